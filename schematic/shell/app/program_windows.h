#pragma once
// What the program's windows need installed: before its frame opens, the part editor's window,
// the package definition, part dialog and part chooser commands, the footprint browser, the
// sheet dialogs' windows, the block pin editor and the pictures' decoder; on the frame, its panes, the marker colours,
// the ribbon's link to the part editor windows and the package viewer. The program calls both,
// and so do the walks that start the program's frame in their own process.
#include "capture/block.h"
#include "capture/commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/editor/wx/part_chooser.h"
#include "capture/package_defs/pkg_legacy_dialogs.h"
#include "capture/package_defs/wx/pkg_def_window.h"
#include "capture/package_defs/wx/pkg_legacy_window.h"
#include "capture/panes/part_choosers.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/panes/wx/preview_window.h"
#include "capture/part_dialogs/footprint_browser.h"
#include "capture/part_dialogs/part_dialog_commands.h"
#include "capture/part_dialogs/pin_dialogs.h"
#include "capture/part_editor/sym_commands.h"
#include "capture/part_editor/sym_editors.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/part_editor/wx/sym_program_services.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/editor_part_choice.h"
#include "capture/sheet_dialogs/wx/sheet_dialog_windows.h"
#include "capture/shell/autosave_recovery.h"
#include "capture/shell/cmd_line.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/sim_dialogs/wx/marker_colourer.h"
#include "capture/wizards/footprint_browser_hook.h"
#include "capture/wx_picture_decoder.h"

#include "platform/paths.h"

#include <wx/app.h>

#include <functional>
#include <string>

namespace capture {

// A part editor window of the program: every library it writes reaches the open designs and the
// Parts pane through the main frame.
inline CSymFrame* openProgramPartEditor(wxWindow* parent, const std::string& library, const std::string& symbol) {
    CSymFrame* editor = openPartEditorWindow(parent, library, symbol);
    if (editor)
        editor->editor().commands.libraryWritten = [parent](const std::string& written) {
            if (auto* main = dynamic_cast<CMainFrame*>(parent))
                main->libraryWritten(written);
        };
    return editor;
}

inline void installProgramWindows() {
    setPartEditorOpener([](wxWindow* parent, const std::string& library, const std::string& symbol) {
        (void)openProgramPartEditor(parent, library, symbol);
    });
    // Convert Block and Symbolize leave a library alone while a part editor window edits it.
    setLibraryEditCheck(isLibraryOpenForEdit);
    // The sym switch: the part editor window on the library named, over the program's window.
    partEditorStartHook() = [](const std::string& library) {
        return openProgramPartEditor(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, library, "") != nullptr;
    };
    // Autosave copies of a library left by a session that ended without saving.
    autosaveRecoveryHook() = [](const std::string& symbols, const std::string& packages) {
        return recoverAutosavedLibraries(symbols, ".slv", packages, ".plv");
    };
    wxui::installPackageDefinitionCommand();
    installPartDialogCommands();
    installPartChoosers();
    setFootprintBrowser([](dialog& owner, pfpliblist& libraries) {
        mgrFPBrowser browser(libraries);
        return browser.runOver(&owner) == dlgid::ok ? browser.chosenName : std::string();
    });
    wxui::installSheetDialogWindows();
    // A block's pin picked on the page and edited (Edit > Attributes): Change Pin, with the
    // shape, hidden mark and net shown only.
    installedBlockServices().editPin = [](pindef& pin, symdef& symbol) {
        mgrChgP dialog(pin, symbol, 0);
        return dialog.run() == dlgid::ok ? 1 : 0;
    };
    // Get New Part chooses through Place Part, Mark Advanced through the Library Browser.
    installedPartChooser() = chooseEditorPart;
    // The dialogs' symbol previews (Properties table, Place Part) are the Parts pane's control.
    installSymbolPreviewWindow();
    // The pixels of pictures, wherever pages and symbols are drawn (windows, prints, previews).
    installPictureDecoder();
}

inline void installProgramFrame(CMainFrame& frame) {
    installPanes(frame);
    installMarkerColourer(frame);
    // The ribbon's Part Editor category works on the part editor window used last.
    partEditorLink editors;
    editors.open = [] { return activePartEditorWindow() != nullptr; };
    editors.enabled = [](int command) {
        CSymFrame* editor = activePartEditorWindow();
        return editor && editor->editor().enabled(command);
    };
    editors.run = [](int command) {
        if (CSymFrame* editor = activePartEditorWindow())
            editor->runCommand(command == cmd::closePartEditor ? symcmd::close : command);
    };
    editors.addPin = [](int entry) {
        if (CSymFrame* editor = activePartEditorWindow())
            editor->addPin(entry);
    };
    editors.openEmpty = [&frame] { (void)openProgramPartEditor(&frame, "", ""); };
    frame.setPartEditorLink(editors);
    // View Package Definition: each package in the package dialog, read-only.
    frame.setPackageViewer([](wxWindow* parent, pkgdef& package, const std::string& title) {
        mgrPkg logic(package, title, true, nullptr, nullptr);
        (void)wxui::runLegacyPackageWindow(parent, logic);
    });
    installPartEditorServices(frame);
    // A library saved in the part editor that an open schematic names is not offered for the
    // configured list.
    openSchematicListsLibraryHook() = [&frame](const std::string& library) {
        const std::string stored = platform::toStoredPath(library);
        for (const auto& doc : frame.app().documents())
            if (const schematic* design = doc->getSchematic(); design && design->symbolLibraries.findByPath(stored))
                return true;
        return false;
    };
}

} // namespace capture
