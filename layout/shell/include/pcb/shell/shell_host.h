#pragma once
// What the program's shell asks of the window system: file choosers, the context menu, the
// status line and title, posted commands, opening a document with the desktop's viewer, the
// wait cursor and the keyboard poll of long operations. Message boxes go through
// platform::messageBox. ScriptedShellHost answers in tests and batch runs.

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/host.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace pcb::ordering {
class CPCBOrderingWizardDlg;
}

namespace pcb {

// A file chooser as the document manager asks for it. The filter is in the program's form:
// "Description|*.a;*.b|...||".
struct FilePrompt {
    bool open = true;
    std::string title;
    std::string filter;
    std::string defaultExtension; // save choosers: added to a name typed without one
    std::string fileName;         // the name proposed
    bool mustExist = false;
    bool overwritePrompt = false;
};

// One item of a view's context menu: a separator (id 0 and no text), or a command.
struct MenuItem {
    int id = 0;
    std::string text;
    bool checked = false;
    bool enabled = true;
    std::vector<MenuItem> popup; // a sub-menu: `text` is its title
    bool isSeparator() const { return id == 0 && text.empty() && popup.empty(); }
};
using ContextMenu = std::vector<MenuItem>;

class ShellHost {
public:
    virtual ~ShellHost() = default;
    // The chosen path, or empty when the chooser was cancelled.
    virtual std::string promptFile(const FilePrompt& prompt) = 0;
    // Shows the menu at a client point of the view's window and answers the chosen command
    // (0: none); the shell runs it as the main frame's command.
    virtual int popupMenu(const ContextMenu& menu, int32_t x, int32_t y) = 0;
    // A command for the main frame, run after the current message.
    virtual void postCommand(int command) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setTitle(const std::string& title) = 0;
    // Opens a document (a help manual) with the desktop's viewer; false when it could not.
    virtual bool openDocument(const std::filesystem::path& path) = 0;
    virtual void beep() = 0;
    virtual void setWaitCursor(bool on) = 0;
    // Whether the key was pressed since the last call for it.
    virtual bool keyPressedSincePoll(PollKey key) = 0;
    // A window message for the main frame (CMainFrame::onMessage), run after the current one.
    virtual void postMessage(int message, int wParam, long lParam) = 0;
    // A Yes/No question with the check box "Don't warn me again": 6 Yes, 7 No; `dontWarn`
    // tells whether the box was ticked.
    virtual int askWithDontWarn(const std::string& text, const std::string& caption, bool& dontWarn) = 0;
    // Runs the IDF import or export dialog (layout/idf) for the active design; 1 when it ran.
    virtual int runIdfDialog(bool import) = 0;
    // Shows the design statistics: rows of (label, enabled objects, all objects).
    virtual void showStatistics(const std::vector<std::vector<std::string>>& rows) = 0;
    // Runs the ordering wizard modally until it closes; false when this host shows none.
    virtual bool runOrderingWizard(ordering::CPCBOrderingWizardDlg&) { return false; }
    // Shows a dialog the engine built at run time (pcb/runtime_dialogs.h) until it ends; false
    // when this host shows none, and the engine then takes the dialog's defaults.
    virtual bool runEngineDialog(RuntimeDialog&) { return false; }
    // The host of the layout dialogs (print/plot, design rules ...).
    virtual dialogs::LayoutDialogHost& layoutDialogs() = 0;
    // The engine's modeless box of a long run: "Busy" with a Cancel button (a click on it
    // interrupts the run at its next poll, UBusyCancelled) or "Status" without one, its window
    // text `title` and one line of text; at most one at a time.
    virtual void openBusyBox(const std::string& title, bool withCancel) { (void)title, (void)withCancel; }
    virtual void setBusyBoxText(const std::string& text) { (void)text; }
    virtual void closeBusyBox() {}
};

// The host of tests and batch runs: choosers answer from a queue (cancelled when it is empty),
// menus choose from a queue (none when empty), and everything asked is recorded.
class ScriptedShellHost : public ShellHost {
public:
    std::string promptFile(const FilePrompt& prompt) override;
    int popupMenu(const ContextMenu& menu, int32_t x, int32_t y) override;
    void postCommand(int command) override { posted.push_back(command); }
    void postMessage(int message, int wParam, long lParam) override {
        messages.push_back({message, wParam, lParam});
    }
    int askWithDontWarn(const std::string& text, const std::string& caption, bool& dontWarn) override;
    int runIdfDialog(bool import) override {
        idfDialogs.push_back(import);
        return 1;
    }
    void showStatistics(const std::vector<std::vector<std::string>>& rows) override { statistics = rows; }
    void setStatusText(const std::string& text) override { status = text; }
    void setTitle(const std::string& text) override { title = text; }
    bool openDocument(const std::filesystem::path& path) override {
        opened.push_back(path);
        return true;
    }
    void beep() override { ++beeps; }
    void setWaitCursor(bool on) override { waitCursor = on; }
    bool keyPressedSincePoll(PollKey) override { return false; }
    dialogs::LayoutDialogHost& layoutDialogs() override { return dialogHost; }
    void openBusyBox(const std::string& caption, bool withCancel) override {
        busyBoxes.push_back({caption, withCancel});
        busyBoxText.clear();
    }
    void setBusyBoxText(const std::string& text) override { busyBoxText = text; }
    void closeBusyBox() override { ++busyBoxesClosed; }

    // The layout dialogs: scripts in turn, a dialog without one is cancelled.
    dialogs::ScriptedLayoutDialogHost dialogHost;
    std::deque<std::string> fileAnswers;
    std::deque<int> menuAnswers;
    std::vector<FilePrompt> prompts;
    // The busy boxes opened (title, with Cancel), the last text of the open one, and how many closed.
    std::vector<std::pair<std::string, bool>> busyBoxes;
    std::string busyBoxText;
    int busyBoxesClosed = 0;
    std::vector<ContextMenu> menus;
    std::vector<int> posted;
    struct Message {
        int message;
        int wParam;
        long lParam;
    };
    std::vector<Message> messages;
    // Answers of askWithDontWarn: the button and whether "Don't warn me again" is ticked (an
    // empty queue answers No); the texts asked.
    std::deque<std::pair<int, bool>> questionAnswers;
    std::vector<std::string> questions;
    std::vector<bool> idfDialogs;
    std::vector<std::vector<std::string>> statistics;
    std::vector<std::filesystem::path> opened;
    std::string status, title;
    int beeps = 0;
    bool waitCursor = false;
};

} // namespace pcb
