#pragma once
// The shell's host over wxWidgets: file choosers, the views' context menus, posted commands, the
// status line and title of the main window, the help viewer, the wait cursor and the keyboard
// poll. The cursors of the frame's cursor manager are made here too.

#include "pcb/settings/wx/settings_dialog_host.h"
#include "pcb/shell/cursors.h"
#include "pcb/shell/shell_host.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxCursor;
class wxDialog;
class wxFrame;
class wxWindow;
class wxWindowDisabler;

class wxMenu;

namespace pcb::wxui {

class WxShellHost : public ShellHost, public CursorMaker {
public:
    WxShellHost();
    ~WxShellHost() override;

    // The main window the host's messages go to (null: none yet).
    void setFrameWindow(wxFrame* frame) { frame_ = frame; }
    wxFrame* frameWindow() const { return frame_; }
    // Runs posted commands and messages; the main frame's model takes them.
    void setCommandRunner(std::function<void(int)> run) { run_ = std::move(run); }
    void setMessageRunner(std::function<void(int, int, long)> run) { runMessage_ = std::move(run); }

    std::string promptFile(const FilePrompt& prompt) override;
    int popupMenu(const ContextMenu& menu, int32_t x, int32_t y) override;
    // The context menu while it is open (what a walk reads the ticks from).
    const wxMenu* shownMenu() const { return shownMenu_; }
    void postCommand(int command) override;
    void setStatusText(const std::string& text) override;
    void setTitle(const std::string& title) override;
    bool openDocument(const std::filesystem::path& path) override;
    void beep() override;
    void setWaitCursor(bool on) override;
    bool keyPressedSincePoll(PollKey key) override;
    void postMessage(int message, int wParam, long lParam) override;
    int askWithDontWarn(const std::string& text, const std::string& caption, bool& dontWarn) override;
    int runIdfDialog(bool import) override;
    bool runOrderingWizard(ordering::CPCBOrderingWizardDlg& wizard) override;
    void showStatistics(const std::vector<std::vector<std::string>>& rows) override;
    bool runEngineDialog(RuntimeDialog& dialog) override;
    dialogs::LayoutDialogHost& layoutDialogs() override { return dialogHost_; }
    void openBusyBox(const std::string& title, bool withCancel) override;
    void setBusyBoxText(const std::string& text) override;
    void closeBusyBox() override;
    // The busy box on screen, null when none.
    wxDialog* busyBox() const;

    int makeFromIcon(int iconId, int hotX, int hotY) override;
    void destroy(int cursor) override;
    const wxCursor* cursor(int handle) const;

    // Tests answer file choosers and menus without showing them (empty: show them).
    std::function<std::string(const FilePrompt&)> answerPrompt;
    std::function<int(const ContextMenu&)> answerMenu;
    // The window whose context menu is shown (the active view's).
    std::function<wxWindow*()> menuWindow;
    // Runs once one of the host's dialogs is on screen (tests drive it from there).
    std::function<void(wxDialog&)> whileDialogShown;
    // Answers the IDF dialogs' run instead of showing them (tests); empty: show them.
    std::function<int(bool import)> answerIdf;

private:
    const wxMenu* shownMenu_ = nullptr;
    settings::wxui::SettingsDialogHost dialogHost_;
    wxFrame* frame_ = nullptr;
    std::function<void(int)> run_;
    std::function<void(int, int, long)> runMessage_;

    std::map<int, std::unique_ptr<wxCursor>> cursors_;
    int nextCursor_ = 1;
    int busy_ = 0;
    class BusyBox;
    BusyBox* busyBox_ = nullptr;
    std::unique_ptr<wxWindowDisabler> busyDisabler_;
    void pumpBusyBox();
    std::array<std::chrono::steady_clock::time_point, 7> lastPoll_{};
};

} // namespace pcb::wxui
