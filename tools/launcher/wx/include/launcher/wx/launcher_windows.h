#pragma once
// NimbDesign's windows: the main frame (a ribbon over the start page with the recent designs of
// both editors) and the library import dialog. Both are thin: every rule lives in the launcher's
// logic (launcher.h, import_libraries.h).

#include "launcher/import_libraries.h"
#include "launcher/launcher.h"

#include <wx/dialog.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class wxHtmlWindow;
class wxTextCtrl;
class wxButton;
class wxListBox;

namespace platform::ui {
class RibbonWindow;
class SplashWindow;
} // namespace platform::ui

namespace launcher::wxui {

// The ribbon's commands.
enum LauncherCommand : int {
    CmdBrowse = 32850,
    CmdRecent = 32851,
    CmdBoardWizard = 32852,
    CmdCapture = 32853,
    CmdLayout = 32854,
    CmdRouter = 32855,
    CmdUpdates = 32856,
    CmdImport = 32866,
    CmdWebsite = 32857,
    CmdHomePage = 32858,
    CmdBack = 32859,
    CmdForward = 32860,
    CmdDefectReport = 32864,
    CmdForums = 32865,
    CmdLookBlue = 32861,
    CmdLookSilver = 32862,
    CmdLookBlack = 32863,
    CmdOptions = 32847,
    CmdAbout = 57664,
    CmdHelp = 57670,
};

// The Options sheet: the ribbon's command lists ("Popular Commands", "Commands not in the
// Ribbon", "All Commands") in a list look; it changes nothing.
class OptionsDialog : public wxDialog {
public:
    OptionsDialog(wxWindow* parent, const std::vector<std::pair<int, std::string>>& ribbonCommands);
    // The names the list shows for a category (0 popular, 1 not in the ribbon, 2 all).
    std::vector<std::string> commandsOf(int category) const;
    void showCategory(int category);

private:
    std::vector<std::pair<int, std::string>> ribbon_;
    wxListBox* categories_ = nullptr;
    wxListBox* commands_ = nullptr;
};

class ImportLibrariesDialog : public wxDialog {
public:
    ImportLibrariesDialog(wxWindow* parent, interchange::Converter& converter);

    CImportLibrariesDlg& logic() { return logic_; }
    // The controls by their numbers: 1057 path, 1053 Browse, 1058 Start, 1561 Open Log File,
    // 1562 Add Libraries to NimbPCB, 2338 the messages.
    void runButton(int id);
    void fromLogic();
    // How the registration asks and tells (message boxes unless a test sets its own).
    ImportHost host;
    std::function<std::string()> browse; // the file or folder chosen, empty when cancelled
    std::function<void(const std::string&)> openFile;

private:
    CImportLibrariesDlg logic_;
    wxTextCtrl* path_ = nullptr;
    wxHtmlWindow* messages_ = nullptr;
};

class LauncherFrame : public wxFrame {
public:
    LauncherFrame(LaunchHost host, std::function<interchange::Converter&()> converter);
    ~LauncherFrame() override;

    // Runs a ribbon command as its button does.
    void runCommand(int command);
    // Rebuilds the start page (home page address and recent designs).
    void refresh();
    platform::ui::RibbonWindow* ribbon() const { return ribbon_; }
    const std::vector<std::string>& recent() const { return recent_; }
    // The look's command (CmdLookBlue, CmdLookSilver, CmdLookBlack).
    int look() const { return look_; }

    // How the frame's dialogs are run (modal by default; tests replace it).
    std::function<void(wxDialog&)> runDialog;
    std::function<std::string()> chooseDesign; // Browse: the chosen file, empty when cancelled

private:
    LaunchHost host_;
    std::function<interchange::Converter&()> converter_;
    platform::ui::RibbonWindow* ribbon_ = nullptr;
    wxHtmlWindow* page_ = nullptr;
    std::vector<std::string> recent_;
    std::vector<std::pair<int, std::string>> commands_; // the ribbon's buttons, for the Options sheet
    int look_ = 0;
    void setLook(int look);
    void inform(const std::string& text);
    void openTarget(const std::string& target);
};

// The start-up splash: the launcher's picture (splashPicture) with the suite's version and
// vendor lines; no window when the picture cannot be read.
std::unique_ptr<platform::ui::SplashWindow> showSplash();

} // namespace launcher::wxui
