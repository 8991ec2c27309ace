// The library flow of the part editor: new, open, the save questions, storing the edited
// symbol with its pin checks, save and save as.
#include "capture/part_editor/sym_commands.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_state.h"
#include "capture/path_search.h"
#include "sym_store.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "platform/held_file_lock.h"
#include "platform/message_box.h"

#include <filesystem>
#include <strings.h>
#include <utility>
#include <system_error>

namespace capture {

namespace fs = std::filesystem;

namespace {


// The library layer's reports of a failed load or save, for the box that tells of it.
std::string reportDetail(const std::string& fallback) {
    std::string detail;
    // With the fallback ` a.slb` and two reports `x` and `y` the result is ` a.slb`, `x` and `y`
    // on three lines; without reports it is the fallback alone.
    for (const logRecord& r : takeLibraryReports())
        detail += (detail.empty() ? "" : "\n") + r.text;
    return detail.empty() ? fallback : fallback + "\n" + detail;
}

zpath pathOf(const std::string& text) {
    zpath p;
    p.constructFromString(text);
    return p;
}

bool nonEmptyFile(const std::string& path) {
    std::error_code ec;
    // The error code is tested last on purpose: a failing file_size returns the largest unsigned
    // value, which would pass the size test by itself.
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// Whether another window or program edits the library file.
bool lockedElsewhere(const symState& state, const std::string& path) {
    return state.lock->isLockedElsewhere(path) != 0;
}

} // namespace

platform::MbResult askBox(const std::string& text, int captionId, platform::MbButtons buttons,
                          platform::MbResult batch) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = resText(captionId);
    box.buttons = buttons;
    box.icon = platform::MbIcon::Question;
    // The answer used when nobody can be asked. The callers here pass No or Cancel, so a batch run
    // neither saves nor overwrites on the strength of a question.
    box.batchAnswer = batch;
    return platform::messageBox(box);
}

std::string libraryFileWith(const std::string& path, const char* extension) {
    // Only the last extension is replaced: `a/parts.slb` gives `a/parts.plb`, `parts` gives
    // `parts.plb`, and `parts.v2` also gives `parts.plb`.
    return fs::path(path).replace_extension(extension).string();
}

// The edited symbol (a copy apart from the library) stored under the name: the library's
// definition of that name takes its content, or a new one is made.
int putSymbolInto(symlib& library, symdef& edited, const std::string& name) {
    symdef* target = nullptr;
    if (library.index().find(name.c_str()) && library.findSymbol(name.c_str(), &target) == 0 && target) {
        // A base dropped in the Definition dialog goes from the stored symbol too.
        if (!edited.isDerived() && target->isDerived())
            target->dropBase(true);
        target->clearPins();
        target->assignFrom(edited, &library);
    } else {
        // An index entry whose definition cannot be fetched also ends up here, so the name is
        // cleared before a new definition is made under it.
        library.deleteEntry(name.c_str());
        auto copy = std::make_unique<symdef>(name.c_str());
        copy->assignFrom(edited, &library);
        // The library takes ownership of the copy; `target` only points at it from here on, and
        // null means it was not accepted.
        target = static_cast<symdef*>(library.adoptDefinition(std::move(copy)));
        if (!target)
            return symmsg::libraryInitError;
    }
    // The entry's names and hidden flag come from the edited copy (the Definition dialog).
    if (edited.entry() && target->entry() && edited.entry() != target->entry())
        target->entry()->setAliases(edited.entry()->aliases(), &library);
    target->setBasePart(edited.isBasePart());
    target->markModified();
    return target->store(nullptr, nullptr, nullptr);
}

// The hooks are function-local statics, so they exist as soon as someone asks for them, even
// during static initialization. Each is returned by reference to be assigned, and must be tested
// before a call, because calling an empty std::function throws.
std::function<bool(const std::string&)>& openSchematicListsLibraryHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// Runs after a successful save or save as, and before the title is updated, so the title shows
// whatever the hook changes in the state.
std::function<void(symState&)>& librarySavedHook() {
    static std::function<void(symState&)> hook;
    return hook;
}

// Receives the symbol library path and the package library path beside it; a result other than 0
// abandons the open.
std::function<int(const std::string&, const std::string&)>& autosaveRecoveryHook() {
    static std::function<int(const std::string&, const std::string&)> hook;
    return hook;
}

symCommands::symCommands(symHost& host) : host_(host) { symmsg::registerPartEditorStrings(); }

std::string symCommands::titleOf(const symState& state) const {
    const std::string path = state.libraryPath();
    const std::string library = path.empty() ? resText(symmsg::newTitle) : fs::path(path).filename().string();
    const std::string name = state.symbolName();
    const std::string symbol = name.empty() ? resText(symmsg::newTitle) : name;
    const bool mark = state.libraryDirty() || state.symbolModified();
    // A changed symbol `R1` in `/lib/parts.slb` reads `*parts.slb: R1`; an unnamed symbol in a
    // library without a path reads `<new>: <new>`, with the star if either is modified.
    return (mark ? "*" : "") + library + ": " + symbol;
}

void symCommands::updateTitle(const symState& state) { host_.setTitle(titleOf(state)); }

// Returns 1 when the user cancels or a requested save does not succeed, and then keeps the current
// library. A cancelled symbol question skips the library question. With `askFirst` false the
// current edits are dropped without asking.
int symCommands::newSymbolLibrary(symState& state, bool askFirst) {
    if (askFirst && (askSaveSymbol(state, false) || askSaveLibrary(state, false)))
        return 1;
    state.releaseLibraries();
    state.library = std::make_unique<symlib>();
    state.packages = std::make_unique<pkglib>();
    state.startEmptySymbol();
    state.configureAsked = false;
    updateTitle(state);
    host_.redraw();
    return 0;
}

// Reads the symbols, then the packages, then takes the lock, all into local objects, so any error
// return leaves the state's libraries as they were. Returns 0 or the error already shown to the
// user.
int symCommands::loadLibraryFile(symState& state, const std::string& path) {
    auto library = std::make_unique<symlib>();
    // Drops reports left from earlier work, so that the error box tells only of this load.
    takeLibraryReports();
    if (const int err = library->load(pathOf(path))) {
        errorReporter::showError(err, 0, reportDetail(" " + path).c_str());
        return err;
    }
    auto packages = std::make_unique<pkglib>();
    const std::string packagePath = libraryFileWith(path, ".plb");
    // A missing or empty package file is no error: the fresh package library stays in use, and
    // writeLibraries derives its path from the symbol library's.
    if (nonEmptyFile(packagePath)) {
        if (const int err = packages->load(pathOf(packagePath))) {
            // A damaged package library does not keep the symbols from being edited: an empty
            // one takes its place, and the file stays as it is until a save.
            errorReporter::showError(err, 0, reportDetail(" " + packagePath).c_str());
            packages = std::make_unique<pkglib>();
        }
    }
    std::unique_ptr<platform::HeldFileLock> lock;
    if (state.lock->holds(path)) {
        // Opening the library again: the lock passes on, never let go in between.
        lock = std::move(state.lock);
        // The state's lock is used without a null test throughout, so a new object takes the place
        // of the one moved out.
        state.lock = std::make_unique<platform::HeldFileLock>();
    } else {
        lock = std::make_unique<platform::HeldFileLock>();
        // Here 0 means the lock was not obtained. The earlier check in openSymbolLibrary is not
        // enough, since another program can take the file while the save questions are open.
        if (lock->lock(path, false) == 0) {
            errorReporter::showError(symmsg::libraryInUse, 0, path.c_str());
            return symmsg::libraryInUse;
        }
    }
    // Nothing after this point reports failure, so the old libraries are let go only now. The new
    // lock goes in after the release, not before it.
    state.releaseLibraries();
    state.library = std::move(library);
    state.packages = std::move(packages);
    state.lock = std::move(lock);
    state.startEmptySymbol();
    state.configureAsked = false;
    return 0;
}

namespace {

// A stored path may use either separator and another case than the file's.
std::string nativeLibraryPath(const std::string& text) {
    // Empty text stays empty, which makes openSymbolLibrary ask for a file.
    if (text.empty())
        return text;
    return pathOf(text).existingNativePath().string();
}

} // namespace

// Returns 0 when the library is open, 1 when the user cancels or a hook stops it, otherwise an
// error code. The file and its lock are checked before the save questions, so nobody is asked to
// save for an open that cannot go ahead.
int symCommands::openSymbolLibrary(symState& state, const std::string& given) {
    std::string path = nativeLibraryPath(given);
    if (path.empty()) {
        std::error_code ec;
        path = host_.chooseOpenFile(resText(symmsg::openTitle), resText(symmsg::libraryFilter), fs::current_path(ec).string());
        if (path.empty())
            return 1;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        errorReporter::showError(symmsg::cannotOpenLibrary, 0, path.c_str());
        return symmsg::cannotOpenLibrary;
    }
    if (lockedElsewhere(state, path)) {
        errorReporter::showError(symmsg::libraryInUse, 0, path.c_str());
        return symmsg::libraryInUse;
    }
    if (askSaveSymbol(state, false) || askSaveLibrary(state, false))
        return 1;
    // Copies left by a session that ended without saving are offered before the library is
    // read; never for the library this editor has open, whose copies are its own, nor for one
    // another editor holds (checked above), whose copies are that editor's.
    if (autosaveRecoveryHook() && !state.lock->holds(path) &&
        autosaveRecoveryHook()(path, libraryFileWith(path, ".plb")) != 0)
        return 1;
    // The state keeps what it has until the new library is read whole.
    if (const int err = loadLibraryFile(state, path))
        return err;
    updateTitle(state);
    host_.redraw();
    return 0;
}

// Tries the name as given, then the library search path with `.slb`, and only then starts an empty
// library under that name. With `parts` found nowhere and `/work` as the current directory, the
// new library gets the path `/work/parts.slb`.
int symCommands::openOrStartSymbolLibrary(symState& state, const std::string& name) {
    std::error_code ec;
    if (fs::is_regular_file(nativeLibraryPath(name), ec))
        return openSymbolLibrary(state, name);
    zpath found;
    if (findFileOnPath(".", cfg::LIBPATH.c_str(), name.c_str(), ".slb", found))
        return openSymbolLibrary(state, found.fullPath());
    const std::string path = libraryFileWith(fs::absolute(name, ec).string(), ".slb");
    errorReporter::showError(symmsg::startingAnew, 0, (" " + path).c_str());
    if (const int err = newSymbolLibrary(state, false))
        return err;
    // Setting the paths writes nothing to disk, but lets the first save go to these files without
    // a Save As question.
    state.library->setPath(pathOf(path));
    state.packages->setPath(pathOf(libraryFileWith(path, ".plb")));
    updateTitle(state);
    return 0;
}

// A save question: Yes saves (1 when the save fails), No goes on, Cancel (offered unless
// `noCancel`) answers 1.
int symCommands::askSave(symState& state, const std::string& text, bool noCancel) {
    const auto answer = askBox(text, symmsg::editorCaption,
                               noCancel ? platform::MbButtons::YesNo : platform::MbButtons::YesNoCancel,
                               noCancel ? platform::MbResult::No : platform::MbResult::Cancel);
    if (answer == platform::MbResult::Cancel)
        return 1;
    if (answer == platform::MbResult::Yes)
        return saveLibraries(state) != 0 ? 1 : 0;
    return 0;
}

int symCommands::askSaveSymbol(symState& state, bool noCancel) {
    if (!state.symbolModified())
        return 0;
    return askSave(state, messageText(symmsg::saveSymbolQuestion, {state.symbolName()}), noCancel);
}

int symCommands::askSaveLibrary(symState& state, bool noCancel) {
    if (!state.libraryDirty())
        return 0;
    return askSave(state, messageText(symmsg::saveLibraryQuestion, {state.libraryPath()}), noCancel);
}

int symCommands::mayClose(symState& state) {
    // The sense is turned round here: the questions answer 0 to go on, while this returns 1 when
    // closing is allowed.
    return askSaveSymbol(state, false) == 0 && askSaveLibrary(state, false) == 0 ? 1 : 0;
}

// Returns 0 to go on with the store and 1 to stop it. A code without a case, 0 among them, goes on
// without a question; for the others the user may accept the fault named in the message.
int symCommands::checkPinsBeforeStore(symState& state) {
    std::string pinName;
    takeLibraryReports();
    const int code = state.symbol->checkPins(static_cast<int32_t>(cfg::GRIDSIZE.value), &pinName);
    int message = 0;
    switch (code) {
    case 1: message = symmsg::pinOffGrid; break;
    case 2: message = symmsg::duplicatePinName; break;
    case 4: message = symmsg::duplicatePinNumber; break;
    case 8: message = symmsg::coincidentPins; break;
    case 16: message = symmsg::pinNameFar; break;
    default: return 0;
    }
    // A batch run never writes a symbol that fails its pin checks.
    const auto answer = askBox(messageText(message, {pinName}), symmsg::warningCaption, platform::MbButtons::YesNo,
                               platform::MbResult::No);
    return answer == platform::MbResult::Yes ? 0 : 1;
}

// Puts the edited symbol into the library in memory; writeLibraries does the writing to disk.
// Having nothing to store counts as success. Otherwise 1 means the user declined or the name was
// refused, and other values are errors already shown.
int symCommands::storeEditedSymbol(symState& state) {
    if (!state.symbol || !state.symbolModified() || !state.library)
        return 0;
    symdef& edited = *state.symbol;
    std::string name = state.symbolName();
    if (name.empty()) {
        const auto answer = host_.askText(resText(symmsg::saveAsTitle), resText(symmsg::enterSymbolName), "");
        if (!answer || answer->empty())
            return 1;
        if (const int err = checkLibraryName(answer->c_str())) {
            errorReporter::showError(err, 0, (" " + *answer).c_str());
            return 1;
        }
        // A name the library has for another symbol would replace that symbol.
        if (state.library->index().find(answer->c_str()) &&
            askBox(resText(symmsg::duplicateName), symmsg::duplicateNameCaption, platform::MbButtons::YesNo,
                   platform::MbResult::No) != platform::MbResult::Yes)
            return 1;
        name = *answer;
        edited.entry()->setName(name.c_str(), nullptr);
        state.unnamed = false;
    }
    if (checkPinsBeforeStore(state))
        return 1;
    symlib& library = *state.library;
    symdef* stored = nullptr;
    // Until the store below, a renamed symbol is still in the library under its old name, so its
    // former pins have to be looked up there.
    const std::string storedName = state.renamedFrom.empty() ? name : state.renamedFrom;
    if (state.packages && library.index().find(storedName.c_str()) &&
        library.findSymbol(storedName.c_str(), &stored) == 0 && stored)
        if (const int err = renamePackagePins(*state.packages, *stored, edited)) {
            errorReporter::showError(err, 0, reportDetail(" " + name).c_str());
            return err;
        }
    if (const int err = putSymbolInto(library, edited, name)) {
        // The text of libraryInitError is complete in itself, so it gets no name or reports added.
        errorReporter::showError(err, 0, err == symmsg::libraryInitError ? "" : reportDetail(" " + name).c_str());
        return err;
    }
    library.modified = true;
    edited.state = defState::stored;
    // The old entry goes only after the new one is stored, so a failed store never costs the
    // library its symbol.
    dropRenamedEntry(state, name);
    return 0;
}

// After a rename the old entry goes, unless other symbols derive from it: they keep their base.
void symCommands::dropRenamedEntry(symState& state, const std::string& name) {
    // The old name is cleared even when its entry is kept, so a later store does not treat the
    // symbol as just renamed.
    const std::string old = std::exchange(state.renamedFrom, std::string());
    // The comparison ignores case because a change from `nand` to `NAND` names the entry just
    // stored, and deleting it would lose the symbol.
    if (old.empty() || strcasecmp(old.c_str(), name.c_str()) == 0 || state.library->hasAlias(old.c_str()))
        return;
    state.library->deleteEntry(old.c_str());
}

// A null `newPath` saves in place and writes only the libraries that changed; a given path writes
// both, changed or not. Returns 0 also when there was nothing to write.
int symCommands::writeLibraries(symState& state, const std::string* newPath) {
    const std::string libraryPath = newPath ? libraryFileWith(*newPath, ".slb") : state.libraryPath();
    std::string packagePath = libraryFileWith(libraryPath, ".plb");
    // When saving in place, a package library that has its own path keeps it; otherwise it is
    // written beside the symbol library with `.plb`.
    if (!newPath && state.packages->getPath().fullPath().size())
        packagePath = state.packages->getPath().fullPath();
    const bool writeLibrary = newPath || state.library->modified || state.library->state == libState::changed;
    const bool writePackages =
        newPath || state.packages->modified || state.packages->state == libState::changed;
    if (!writeLibrary && !writePackages) {
        host_.setPrompt(resText(symmsg::notModified));
        return 0;
    }
    takeLibraryReports();
    if (writeLibrary) {
        const zpath target = pathOf(libraryPath);
        if (const int err = state.library->saveAs(&target)) {
            errorReporter::showError(err, 0, reportDetail(" " + libraryPath).c_str());
            return 1;
        }
        // Each flag is cleared right after its own file is written, so a package save that fails
        // next leaves the package flag set for another try.
        state.library->modified = false;
    }
    if (writePackages) {
        const zpath target = pathOf(packagePath);
        if (const int err = state.packages->saveAs(&target)) {
            errorReporter::showError(err, 0, reportDetail(" " + packagePath).c_str());
            return 1;
        }
        state.packages->modified = false;
    }
    // A library written for the first time (or under a new name) is held from now on.
    if (!state.lock->holds(libraryPath))
        state.lock->lock(libraryPath, false);
    // A save that writes only the packages does not make this call.
    if (writeLibrary && libraryWritten)
        libraryWritten(libraryPath);
    return 0;
}

int symCommands::saveLibraries(symState& state) {
    if (!state.library)
        return 1;
    if (state.libraryPath().empty())
        return saveSymbolLibraryAs(state, true, "");
    // Storing comes first because it can change both libraries and set the flags by which
    // writeLibraries decides what to write.
    if (const int err = storeEditedSymbol(state))
        return err;
    const int result = writeLibraries(state, nullptr);
    // The autosave copies go only after a successful write, so they outlast a failed save.
    if (result == 0)
        removeAutosave(state);
    if (result == 0 && librarySavedHook())
        librarySavedHook()(state);
    updateTitle(state);
    return result;
}

// The given path is used unasked only if `askAlways` is false and its folder exists; otherwise the
// host asks, with that path or the current one as the suggestion. Returns 0 only when both
// libraries are written.
int symCommands::saveSymbolLibraryAs(symState& state, bool askAlways, const std::string& given) {
    if (!state.library)
        return 1;
    auto folderMissing = [](const std::string& path) {
        std::error_code ec;
        const fs::path folder = fs::path(path).parent_path();
        // A bare file name has no parent path and means the current directory, so it does not
        // count as missing.
        return !folder.empty() && !fs::is_directory(folder, ec);
    };
    std::string path = given;
    if (!path.empty() && !askAlways && folderMissing(path)) {
        errorReporter::showError(symmsg::noFolder, 0, path.c_str());
        askAlways = true;
    }
    if (path.empty() || askAlways) {
        path = host_.chooseSaveFile(resText(symmsg::saveAsTitle), resText(symmsg::libraryFilter),
                                    path.empty() ? state.libraryPath() : path);
        if (path.empty())
            return 1;
        if (folderMissing(path)) {
            errorReporter::showError(symmsg::noFolder, 0, path.c_str());
            return 1;
        }
    }
    // The extension is settled before the lock check, so the check is made on the very file that
    // will be written.
    const std::string libraryPath = libraryFileWith(path, ".slb");
    if (lockedElsewhere(state, libraryPath)) {
        errorReporter::showError(symmsg::libraryInUse, 0, libraryPath.c_str());
        return 1;
    }
    if (const int err = storeEditedSymbol(state))
        return err;
    if (writeLibraries(state, &libraryPath))
        return 1;
    if (librarySavedHook())
        librarySavedHook()(state);
    updateTitle(state);
    return 0;
}

} // namespace capture
