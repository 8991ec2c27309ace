#pragma once
// A toolbar that lives inside a pane or a dialog rather than in a main frame, and the separator
// line and section caption of the dialogs.
//
// `DialogToolBar` asks its host, never the frame, whether a button is enabled or ticked: a
// button the host has no rule for follows the host's setting for unhandled buttons, whatever the
// frame would say about the same command. Clicks go to the host's `run`. A button with a
// drop-down menu carries no command of its own: a click shows the menu, whose entries run as
// the host's commands with the state the host gives them (`answerMenuStates`).

#include "platform/ui/menus.h"

#include <wx/panel.h>
#include <wx/toolbar.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

struct ToolButton {
    int command = 0;       // the host's command; ignored for a drop-down button
    std::string label;     // the text under the picture, UTF-8
    std::string tooltip;   // also the status prompt
    std::vector<MenuEntry> dropDown; // non-empty: a menu button
};

struct ButtonState {
    bool enabled = false;
    bool checked = false;
};

// The host's update handler: the state of a command it handles, nothing for one it does not.
using ButtonUpdate = std::function<std::optional<ButtonState>(int command)>;

// What a button shows: the host's answer, or for a command the host does not handle, enabled
// unless `disableUnhandled`.
ButtonState resolveButtonState(const ButtonUpdate& update, int command, bool disableUnhandled);

// Makes `invoker` answer, from the host's rules, the update requests of the items of `commands`
// in the menus it pops up. Before a menu shows, the toolkit asks the window that pops it up about
// every item; a request nobody answers there goes on to the frame, whose rules know nothing of a
// pane's own commands and would decide what the pane's menu shows. Requests of other ids go on
// as before.
void answerMenuStates(wxWindow& invoker, std::vector<int> commands, ButtonUpdate update,
                      bool disableUnhandled = true);

class DialogToolBar : public wxToolBar {
public:
    // Creates the toolbar as child `id` of `host` with its buttons; locked (the user does not
    // rearrange it).
    DialogToolBar(wxWindow* host, int id, std::vector<ToolButton> buttons, ButtonUpdate update,
                  std::function<void(int command)> run, bool disableUnhandled = true);

    // Asks the host for every button's state (also done in idle time).
    void refreshStates();
    // The state a button (or a drop-down entry) shows now.
    ButtonState shownState(int command) const;
    // Runs a button's or a drop-down entry's command as a click does; false when it is disabled
    // or not on the toolbar.
    bool click(int command);
    // The height the toolbar takes in a horizontal row (its fixed layout size).
    int fixedHeight() const;
    // Places the toolbar at (x, y) as wide as `width` and as high as `fixedHeight`; returns the
    // height.
    int placeAt(int x, int y, int width);
    // The menu of the drop-down button, with each entry's state from the host; the caller owns it.
    wxMenu* dropDownMenu() const;
    const std::vector<ToolButton>& buttons() const { return buttons_; }
    // Called when a drop-down menu is about to show (tests answer it instead of a pop-up).
    std::function<bool(wxMenu&)> showMenu;

private:
    // The state of the tool with toolkit id `toolId`; nothing for an id that is no tool's.
    std::optional<ButtonState> toolState(int toolId) const;
    void onTool(wxCommandEvent& event);
    std::vector<ToolButton> buttons_;
    ButtonUpdate update_;
    std::function<void(int)> run_;
    bool disableUnhandled_;
    int dropDownId_ = wxID_NONE;
};

// The separator line of a dialog's section: one pixel row in the shadow colour at the top of
// its rectangle, whatever the height it is given.
class StaticLine : public wxWindow {
public:
    StaticLine(wxWindow* parent, int id, const wxPoint& at, const wxSize& size);
    wxSize DoGetBestSize() const override { return {40, 1}; }
    bool AcceptsFocus() const override { return false; }
};

// A section's caption over the left end of its line: the dialog's text colour on the parent's
// own background, so that it interrupts the line.
class StaticGroupLabel : public wxPanel {
public:
    StaticGroupLabel(wxWindow* parent, int id, const std::string& text, const wxPoint& at = wxDefaultPosition);
    const wxString& text() const { return text_; }
    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return false; }

private:
    wxString text_;
};

} // namespace platform::ui
