// The Definition dialog's request: filled from the edited symbol, applied after OK.
#include "capture/part_editor/sym_commands.h"

#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_state.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <strings.h>

namespace capture {

// Without a library the candidate list stays as constructed, and without a symbol the rest does
// too, so the dialog can be filled in either state.
partDefinitionRequest symCommands::definitionRequest(const symState& state) const {
    partDefinitionRequest r;
    r.library = state.library.get();
    if (r.library)
        r.baseCandidates = r.library->buildNameTable(false, true);
    if (!state.symbol)
        return r;
    const symdef& s = *state.symbol;
    r.name = state.symbolName();
    if (s.entry())
        r.aliases = s.entry()->aliases();
    r.description = s.description;
    if (const char* base = s.getName())
        r.baseName = base;
    r.typeCode = s.typeLetter;
    r.skipWhenBrowsing = s.isBasePart();
    return r;
}

int symCommands::applyDefinition(symState& state, const partDefinitionRequest& request) {
    if (!state.symbol)
        return 1;
    // Remembered before the first change, so that undo goes back to the symbol as it was before
    // the dialog.
    state.remember();
    symdef& s = *state.symbol;
    const std::string oldName = state.symbolName();
    // An empty or unchanged name renames nothing. With A stored in the library, renaming A to B
    // sets renamedFrom to A; a further rename to C leaves it at A, the entry that has to be
    // replaced.
    if (!request.name.empty() && request.name != oldName) {
        // The library's entry of the old name is replaced when the symbol is stored.
        if (state.renamedFrom.empty() && !oldName.empty() && state.library &&
            state.library->index().find(oldName.c_str()))
            state.renamedFrom = oldName;
        s.entry()->setName(request.name.c_str(), nullptr);
        state.unnamed = false;
    }
    s.entry()->setAliases(request.aliases, nullptr);
    s.description = request.description;
    int result = 0;
    const char* oldBase = s.getName();
    if (!request.baseName || request.baseName->empty()) {
        // The comparison ignores case, so the same base typed in other letters is kept and not
        // resolved again.
        s.dropBase(true);
    } else if (!oldBase || strcasecmp(oldBase, request.baseName->c_str()) != 0) {
        s.dropBase(true);
        takeLibraryReports();
        const char* base = request.baseName->c_str();
        const bool listed = state.library && state.library->index().find(base);
        // The base must be listed in the library, resolve without error and really be attached.
        // Otherwise it is dropped again and the error is returned, yet the type, the base part
        // flag and the redraw below still follow: a non-zero result does not mean that nothing was
        // changed.
        if (!listed || s.resolveBase(base, state.library.get(), nullptr) != 0 || !s.base()) {
            s.dropBase(true);
            errorReporter::showError(libmsg::baseNotFound, 0, request.baseName->c_str());
            result = libmsg::baseNotFound;
        }
    }
    s.setType(request.typeCode);
    s.addTypeAttributes();
    s.setBasePart(request.skipWhenBrowsing);
    s.markModified();
    state.selection.clear();
    updateTitle(state);
    host_.redraw();
    return result;
}

} // namespace capture
