// NimbDesign: the launcher of the suite's programs and the library import.
#include "launcher/launcher.h"
#include "launcher/wx/launcher_windows.h"

#include "interchange/converter.h"
#include "platform/process.h"
#include "platform/ui/splash_window.h"
#include "platform/ui/toolkit.h"

#include "boarddb/database.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace {

// Owns the one library converter and lends it by reference. The app object outlives OnInit, so the
// callback that captures this stays usable after OnInit has returned.
class LauncherApp : public wxApp {
public:
    bool OnInit() override {
        platform::ui::installMessageBoxDialogs();
        // Only 1 counts as success. Returning false from OnInit makes wxWidgets end the program
        // without entering the event loop, so the message box is all the user sees.
        if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "NimbDesign") != 1) {
            wxMessageBox("The layout database could not be started.", "NimbDesign", wxOK | wxICON_ERROR);
            return false;
        }
        if (const std::string problem = launcher::launcherSettingsProblem(); !problem.empty()) {
            wxMessageBox("INI file is missing or its format is incorrect\n\n" + wxString::FromUTF8(problem),
                         "NimbDesign", wxOK | wxICON_ERROR);
            return false;
        }
        // The splash stands until the main window shows; without its picture there is none.
        const auto splash = launcher::wxui::showSplash();
        // The functions fill LaunchHost by position: start, warn, info, open. warn and info have
        // the same signature, so swapping them would compile and only show the wrong icon.
        launcher::LaunchHost host{
            [](const std::vector<std::string>& command) { return platform::startDetached(command).started; },
            [](const std::string& text) {
                wxMessageBox(wxString::FromUTF8(text), "NimbDesign", wxOK | wxICON_WARNING);
            },
            [](const std::string& text) {
                wxMessageBox(wxString::FromUTF8(text), "NimbDesign", wxOK | wxICON_INFORMATION);
            },
            [](const std::string& target) { return platform::openWithDefaultProgram(target); }};
        // Not deleted here: a wxWidgets top-level window is deleted by the toolkit once it is
        // destroyed.
        auto* frame = new launcher::wxui::LauncherFrame(
            host, [this]() -> interchange::Converter& { return converter_; });
        frame->Show();
        return true;
    }

private:
    interchange::Converter converter_;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(LauncherApp);

// The display is checked before wxEntry, so a start without one ends with a line on stderr and
// exit code 1.
int main(int argc, char** argv) {
    if (!platform::ui::displayAvailable()) {
        std::fprintf(stderr, "NimbDesign needs a display.\n");
        return 1;
    }
    platform::ui::logToolkitAssertions();
    return wxEntry(argc, argv);
}
