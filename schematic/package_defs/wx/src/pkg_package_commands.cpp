// The Packaging menu's package commands over the legacy Package Definition dialog: Edit
// Package (the edited symbol's package), Get Package (one chosen in the Get chooser) and New
// Package (a name asked in the editor's prompt).
#include "capture/package_defs/wx/pkg_def_window.h"

#include "capture/package_defs/pkg_edit_package.h"
#include "capture/package_defs/wx/pkg_legacy_window.h"
#include "capture/panes/part_choosers.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"

#include <wx/app.h>

namespace capture::wxui {

namespace {

wxWindow* topWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// The legacy dialog as a window, and the creation wizard for a symbol with or without pins.
editPackageRunners legacyRunners(const symState& state) {
    editPackageRunners run;
    run.dialog = [](mgrPkg& logic) { return runLegacyPackageWindow(topWindow(), logic); };
    const bool symbolHasPins = state.symbol && !state.symbol->pins.empty();
    run.wizard = [symbolHasPins](pkgdef& made, pkglib& library) {
        return runPackageCreationWizard(made, library, !symbolHasPins);
    };
    return run;
}

} // namespace

void installPackageLibraryCommands() {
    editPackageRunner() = [](symEditor& editor) {
        symState& state = editor.state;
        if (!state.symbol || !state.packages)
            return 1;
        return editSymbolPackage(*state.symbol, *state.packages, legacyRunners(state));
    };
    partDialogRunner(symcmd::getPackage) = [](symEditor& editor) {
        symState& state = editor.state;
        if (!state.packages)
            return 1;
        editPackageRunners run = legacyRunners(state);
        run.choose = [](pkglib& packages) -> std::optional<std::string> {
            mgrParts chooser(&packages, "Get Package Definition", "Pkg Name:");
            if (chooser.run() != dlgid::ok)
                return std::nullopt;
            return chooser.resultName;
        };
        return getPackage(*state.packages, run);
    };
    partDialogRunner(symcmd::newPackage) = [](symEditor& editor) {
        symState& state = editor.state;
        if (!state.packages)
            return 1;
        editPackageRunners run = legacyRunners(state);
        run.askName = [&editor](const std::string& offered) {
            return editor.commands.host().askText("New Package", "Pkg Name:", offered);
        };
        return newPackage(*state.packages, run);
    };
}

} // namespace capture::wxui
