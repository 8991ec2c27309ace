#pragma once
// The editor in the program's windows: every child frame gets the editor as the input handler
// of its drawing window (the shell's input hook), which turns the window's mouse, wheel and
// keys into gestures, draws the selection feedback over its paint, tells the command rules what
// is selected and runs the editing commands of the view's command table through the command
// object.

#include "capture/editor/sch_act.h"
#include "capture/editor/window_input.h"
#include "capture/shell/window_input.h"

#include <functional>
#include <memory>
#include <string>

class wxMenu;
class wxWindow;
class wxPoint;

namespace capture {

class CChildFrame;
class CMainFrame;
class schCommands;

// The host of the editor in a child frame: prompts on the main frame's status line, the cursor
// of the drawing window, Alt from the keyboard state, files from a file dialog.
class wxEditorHost : public editorHost {
public:
    explicit wxEditorHost(CChildFrame& frame) : frame_(&frame) {}
    void showPrompt(const std::string& text) override;
    void setCursor(int index) override;
    bool altDown() override;
    std::string chooseOpenFile(const std::string& title, const std::string& filter) override;
    // Through the program's file chooser (the toolkit's), which completes a name typed without
    // an extension with the chooser's default one.
    std::string chooseSaveFile(mgrOpen& chooser) override;
    std::string choosePart(const std::string& title, const std::vector<std::string>& names,
                           const std::string& proposed) override;
    bool askLine(const std::string& caption, const std::string& question, std::string& text,
                 size_t maxLength) override;
    // A save dialog without the overwrite question: an existing library is written into.
    std::string chooseLibraryFile(const std::string& title, const std::string& filter,
                                  const std::string& folder) override;
    void redrawViews() override;
    int showPrintPreview(const printPreviewPages& pages) override;
    // The part editor window the program installs (`setPartEditorOpener`) on the symbol.
    void openPartEditor(const std::string& libraryPath, const std::string& symbolName) override;
    // Asks the check the program installs (`setLibraryEditCheck`); none: no window edits it.
    bool libraryOpenInPartEditor(const std::string& path) override;
    // Push opens the child schematic as a document of its own (once per file) and answers its
    // window's editor state; the window comes to the front; it closes after the command.
    schState* pushInto(const pushTarget& target) override;
    void activateWindow() override;
    // The companion windows' rule (wxCompanionWindows::windowFor), a new window following this
    // one's level.
    schState* windowForPage(int pageNumber, bool open) override;
    void refreshTitle() override;
    int windowsShowingPage(int pageNumber) override;
    void closeWindow() override;
    // A double-click on an item with properties: the properties pane shows the selection.
    void showPropertiesPane() override;

private:
    CChildFrame* frame_;
};

// Shows a context menu at a point of the window and answers the chosen item's id (wxID_NONE
// when none was chosen); an empty one restores the popup (tests put their own in its place).
using contextMenuShower = std::function<int(wxWindow& window, wxMenu& menu, const wxPoint& at)>;
void setContextMenuShower(contextMenuShower shower);

// What answers the file dialogs instead of the user (tests); an empty one restores the dialog.
using saveFileChooser = std::function<std::string(const std::string& title, const std::string& proposed)>;
void setSaveFileChooser(saveFileChooser chooser);

// The editor of one child frame: the frame holds it as its input handler.
class editorBinding : public windowInputHandler {
public:
    explicit editorBinding(CChildFrame& frame);
    ~editorBinding() override;
    schAct& act() { return *act_; }
    windowInput& input() { return *input_; }

    bool onMouse(const windowMouse& mouse) override;
    bool onKey(int modifiers, int key) override;
    // An open text edit ends before the scroll bars move the drawing; the window scrolls.
    bool onScroll(const windowScroll& scroll) override;
    selectionFacts commandFacts() const override;
    void stamp(followStamp& stamp) const override;
    bool runCommand(int command) override;
    bool placePart(const std::string& name) override;
    // A companion program's selection (companion_selection.cpp).
    bool selectItems(const std::vector<schitem*>& items, bool clearFirst, zbox* bounds) override;
    std::vector<schitem*> selectedItems() const override;
    std::optional<std::string> hierarchyText() const override;
    void followWindow(windowInputHandler& from) override;
    void windowLeft() override;
    void standBelow(windowInputHandler& from, const std::string& childPath, const std::string& instanceText,
                    const hierPath& path) override;

private:
    // Runs a step of the editor with the window's environment current, and repaints after it.
    void inWindow(const std::function<void()>& step);
    // The menu the selection (or the running gesture) chooses, at a point of the window; the
    // chosen command runs as the menus run it.
    void showContextMenu(const zpoint& at);

    CChildFrame* frame_;
    std::unique_ptr<wxEditorHost> host_;
    std::unique_ptr<schAct> act_;
    std::unique_ptr<windowInput> input_;
    bool leftDown_ = false;
    bool rightDown_ = false;
    bool rightDouble_ = false;
};

// The editor of a child frame, or null.
editorBinding* editorOf(CChildFrame& frame);
// The command object shared by every window.
schCommands& editorCommands();
// The editor of a new child frame: the input handler factory of the main frame.
std::unique_ptr<windowInputHandler> makeEditor(CChildFrame& frame);
// Makes every child frame the main frame opens from now on editable.
void installEditor(CMainFrame& frame);
// What Edit Part opens: the part editor over the main frame on a library and its symbol (the
// libraries it writes reach the designs through CMainFrame::libraryWritten). Without one, Edit
// Part says it is not available.
using partEditorOpener =
    std::function<void(wxWindow* parent, const std::string& libraryPath, const std::string& symbolName)>;
void setPartEditorOpener(partEditorOpener opener);
// Whether a part editor window of the program edits the library file at a path.
void setLibraryEditCheck(std::function<bool(const std::string& libraryPath)> check);
// What shows the properties pane for a window's selection; without one nothing is shown.
void setPropertiesPaneShower(std::function<void(CChildFrame&)> shower);

} // namespace capture
