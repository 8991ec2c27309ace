// NimbCapture: with a display the windows open; without one the start-up runs headless.
#include "capture/editor/wx/editor_binding.h"
#include "capture/editor/wx/part_chooser.h"
#include "capture/package_defs/pkg_legacy_dialogs.h"
#include "capture/package_defs/wx/pkg_def_window.h"
#include "capture/package_defs/wx/pkg_legacy_window.h"
#include "capture/panes/part_choosers.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/part_dialogs/footprint_browser.h"
#include "capture/part_dialogs/part_dialog_commands.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/part_editor/wx/sym_program_services.h"
#include "capture/sheet_dialogs/editor_part_choice.h"
#include "capture/sheet_dialogs/wx/sheet_dialog_windows.h"
#include "capture/shell/autosave_recovery.h"
#include "capture/shell/cmd_line.h"
#include "capture/shell/crash_reporter.h"
#include "capture/shell/headless.h"
#include "capture/shell/wx_app.h"
#include "capture/sim_dialogs/wx/marker_colourer.h"
#include "capture/wizards/footprint_browser_hook.h"

#include "platform/ui/toolkit.h"

#include <wx/app.h>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    capture::installCrashReporter("NimbCapture");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (platform::ui::displayAvailable()) {
        capture::setPartEditorOpener([](wxWindow* parent, const std::string& library,
                                        const std::string& symbol,
                                        std::function<void(const std::string&)> libraryWritten) {
            if (capture::CSymFrame* editor = capture::openPartEditorWindow(parent, library, symbol))
                editor->editor().commands.libraryWritten = std::move(libraryWritten);
        });
        // The sym switch: the part editor window on the library named, over the program's window.
        capture::partEditorStartHook() = [](const std::string& library) {
            return capture::openPartEditorWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, library,
                                                 "") != nullptr;
        };
        // Autosave copies of a library left by a session that ended without saving.
        capture::autosaveRecoveryHook() = [](const std::string& symbols, const std::string& packages) {
            return capture::recoverAutosavedLibraries(symbols, ".slv", packages, ".plv");
        };
        capture::wxui::installPackageDefinitionCommand();
        capture::installPartDialogCommands();
        capture::installPartChoosers();
        capture::setFootprintBrowser([](capture::dialog& owner, capture::pfpliblist& libraries) {
            capture::mgrFPBrowser browser(libraries);
            return browser.runOver(&owner) == capture::dlgid::ok ? browser.chosenName : std::string();
        });
        capture::wxui::installSheetDialogWindows();
        // Get New Part chooses through Place Part, Mark Advanced through the Library Browser.
        capture::installedPartChooser() = capture::chooseEditorPart;
        return capture::runWindowed(argc, argv, capture::makeEditor, [](capture::CMainFrame& frame) {
            capture::installPanes(frame);
            capture::installMarkerColourer(frame);
            // The ribbon's Part Editor category works on the part editor window used last.
            capture::partEditorLink editors;
            editors.open = [] { return capture::activePartEditorWindow() != nullptr; };
            editors.enabled = [](int command) {
                capture::CSymFrame* editor = capture::activePartEditorWindow();
                return editor && editor->editor().enabled(command);
            };
            editors.run = [](int command) {
                if (capture::CSymFrame* editor = capture::activePartEditorWindow())
                    editor->runCommand(command == capture::framecmd::closePartEditor ? capture::symcmd::close
                                                                                     : command);
            };
            editors.addPin = [](int entry) {
                if (capture::CSymFrame* editor = capture::activePartEditorWindow())
                    editor->addPin(entry);
            };
            editors.openEmpty = [&frame] { (void)capture::openPartEditorWindow(&frame, "", ""); };
            frame.setPartEditorLink(editors);
            // View Package Definition: each package in the package dialog, read-only.
            frame.setPackageViewer([](wxWindow* parent, capture::pkgdef& package, const std::string& title) {
                capture::mgrPkg logic(package, title, true, nullptr, nullptr);
                (void)capture::wxui::runLegacyPackageWindow(parent, logic);
            });
            capture::installPartEditorServices(frame);
        });
    }
    return capture::runHeadless(args);
}
