// Autosave of the part editor: while a library has unsaved work, copies of it and of its
// package library, with the edited symbol stored in the copy, are written beside it (".slv",
// ".plv"). A save and a library let go remove them, so copies found at the next open tell of a
// session that ended without saving, and are offered then.
#include "capture/part_editor/sym_commands.h"

#include "capture/part_editor/sym_state.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"
#include "platform/held_file_lock.h"
#include "sym_store.h"

#include <filesystem>
#include <system_error>

namespace capture {

namespace fs = std::filesystem;

namespace {

zpath pathOf(const std::string& text) {
    zpath p;
    p.constructFromString(text);
    return p;
}

// The copies belong to the editor that holds the library: another one's are left alone.
bool ownsCopies(const symState& state) {
    const std::string path = state.libraryPath();
    return !path.empty() && state.lock && state.lock->holds(path) == 1;
}

std::string packagePathOf(const symState& state) {
    if (state.packages && !state.packages->getPath().fullPath().empty())
        return state.packages->getPath().fullPath();
    return libraryFileWith(state.libraryPath(), ".plb");
}

} // namespace

void removeAutosaveCopies(const symState& state) {
    if (!ownsCopies(state))
        return;
    std::error_code ec;
    fs::remove(libraryFileWith(state.libraryPath(), ".slv"), ec);
    fs::remove(libraryFileWith(packagePathOf(state), ".plv"), ec);
}

void symCommands::removeAutosave(symState& state) { removeAutosaveCopies(state); }

int symCommands::autosave(symState& state) {
    if (!state.library || !ownsCopies(state))
        return 0;
    const bool symbolWork = state.symbolModified();
    const bool libraryWork = state.library->modified || state.library->state == libState::changed;
    const bool packageWork =
        state.packages && (state.packages->modified || state.packages->state == libState::changed);
    if (!symbolWork && !libraryWork && !packageWork)
        return 0;
    const std::string symbolCopy = libraryFileWith(state.libraryPath(), ".slv");
    // The library as it stands in memory, written whole or not at all.
    if (const int err = state.library->writeCopyTo(pathOf(symbolCopy)))
        return err;
    if (symbolWork) {
        // The edited symbol goes into the copy, never into the library itself.
        symlib copy;
        if (const int err = copy.load(pathOf(symbolCopy)))
            return err;
        const std::string name = state.symbolName().empty() ? "newsym" : state.symbolName();
        if (const int err = putSymbolInto(copy, *state.symbol, name))
            return err;
        copy.modified = true;
        if (const int err = copy.save())
            return err;
    }
    if (packageWork) {
        if (const int err = state.packages->writeCopyTo(pathOf(libraryFileWith(packagePathOf(state), ".plv"))))
            return err;
    }
    return 0;
}

} // namespace capture
