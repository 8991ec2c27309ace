#pragma once
// The editor in the program's windows: every child frame gets an action handler fed by its
// drawing window's mouse, wheel and key events, the selection feedback drawn over its paint, and
// the editing commands in the main frame's menus (Edit; Print and Export in File; the zoom and
// pan picks in View), which run through the command object.

#include "capture/editor/sch_act.h"
#include "capture/editor/window_input.h"

#include <functional>
#include <memory>
#include <string>

class wxMenuBar;

namespace capture {

class CChildFrame;
class schCommands;

// The host of the editor in a child frame: prompts on the main frame's status line, the cursor
// of the drawing window, Alt from the keyboard state, files from a file dialog.
class wxEditorHost : public editorHost {
public:
    explicit wxEditorHost(CChildFrame& frame) : frame_(&frame) {}
    void setPrompt(const std::string& text) override;
    void setCursor(int index) override;
    bool altDown() override;
    std::string chooseSaveFile(const std::string& title, const std::string& proposed,
                               const std::string& filter) override;
    void redrawViews() override;

private:
    CChildFrame* frame_;
};

// What answers the file dialogs instead of the user (tests); an empty one restores the dialog.
using saveFileChooser = std::function<std::string(const std::string& title, const std::string& proposed)>;
void setSaveFileChooser(saveFileChooser chooser);

// The editor of one child frame; the frame's drawing window owns it.
class editorBinding {
public:
    explicit editorBinding(CChildFrame& frame);
    ~editorBinding();
    schAct& act() { return *act_; }
    windowInput& input() { return *input_; }

private:
    CChildFrame* frame_;
    std::unique_ptr<wxEditorHost> host_;
    std::unique_ptr<schAct> act_;
    std::unique_ptr<windowInput> input_;
};

// The editor of a child frame, or null.
editorBinding* editorOf(CChildFrame& frame);
// The command object shared by every window.
schCommands& editorCommands();
// Adds the editor's menus to a menu bar (once).
void addEditorMenus(wxMenuBar& bar);
// Makes every child frame built from now on editable.
void installEditor();

} // namespace capture
