#include "platform/ui/dialog_toolbar.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <memory>

namespace platform::ui {

ButtonState resolveButtonState(const ButtonUpdate& update, int command, bool disableUnhandled) {
    if (update)
        if (const std::optional<ButtonState> s = update(command))
            return *s;
    return {!disableUnhandled, false};
}

namespace {

constexpr int pictureSize = 16;

void setStates(wxMenu& menu, const ButtonUpdate& update, bool disableUnhandled) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->IsSubMenu()) {
            setStates(*item->GetSubMenu(), update, disableUnhandled);
            continue;
        }
        const ButtonState s = resolveButtonState(update, commandOf(item->GetId()), disableUnhandled);
        item->Enable(s.enabled);
        if (item->IsCheckable())
            item->Check(s.checked);
    }
}

bool inMenu(const std::vector<MenuEntry>& entries, int command) {
    for (const MenuEntry& e : entries)
        if ((e.command == command && (e.command != 0 || !e.text.empty())) || inMenu(e.submenu, command))
            return true;
    return false;
}

void addCommands(const std::vector<MenuEntry>& entries, std::vector<int>& out) {
    for (const MenuEntry& e : entries) {
        if (e.command != 0)
            out.push_back(e.command);
        addCommands(e.submenu, out);
    }
}

} // namespace

void answerMenuStates(wxWindow& invoker, std::vector<int> commands, ButtonUpdate update, bool disableUnhandled) {
    invoker.Bind(wxEVT_UPDATE_UI, [commands = std::move(commands), update = std::move(update),
                                   disableUnhandled](wxUpdateUIEvent& e) {
        const int command = commandOf(e.GetId());
        if (std::find(commands.begin(), commands.end(), command) == commands.end()) {
            e.Skip();
            return;
        }
        const ButtonState s = resolveButtonState(update, command, disableUnhandled);
        e.Enable(s.enabled);
        if (e.IsCheckable())
            e.Check(s.checked);
    });
}

DialogToolBar::DialogToolBar(wxWindow* host, int id, std::vector<ToolButton> buttons, ButtonUpdate update,
                             std::function<void(int)> run, bool disableUnhandled)
    : wxToolBar(host, id, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER),
      buttons_(std::move(buttons)), update_(std::move(update)), run_(std::move(run)),
      disableUnhandled_(disableUnhandled) {
    SetToolBitmapSize({pictureSize, pictureSize});
    for (const ToolButton& b : buttons_) {
        const wxString tip = wxString::FromUTF8(b.tooltip);
        if (!b.dropDown.empty()) {
            // The menu button has an id of the toolkit's own: it runs no command.
            dropDownId_ = wxWindow::NewControlId();
            AddTool(dropDownId_, wxString::FromUTF8(b.label), commandBitmap(0, b.label, pictureSize),
                    wxNullBitmap, wxITEM_DROPDOWN, tip, tip);
            SetDropdownMenu(dropDownId_, buildMenu(b.dropDown));
        } else {
            AddTool(toolkitId(b.command), wxString::FromUTF8(b.label),
                    commandBitmap(b.command, b.label, pictureSize), tip, wxITEM_NORMAL);
        }
    }
    Realize();
    Bind(wxEVT_TOOL, &DialogToolBar::onTool, this);
    Bind(wxEVT_MENU, &DialogToolBar::onTool, this);
    Bind(wxEVT_TOOL_DROPDOWN, [this](wxCommandEvent&) {
        std::unique_ptr<wxMenu> menu(dropDownMenu());
        if (showMenu && showMenu(*menu))
            return;
        PopupMenu(menu.get());
    });
    // The host's rules, not the frame's: the toolbar answers the update requests of its own
    // buttons and of its drop-down's entries. The toolbar window's own request (its id is no
    // button's) is left to the toolkit: answered by a rule, it would disable the whole bar.
    std::vector<int> entries;
    for (const ToolButton& b : buttons_)
        addCommands(b.dropDown, entries);
    answerMenuStates(*this, std::move(entries), update_, disableUnhandled_);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const std::optional<ButtonState> s = toolState(e.GetId());
        if (!s) {
            e.Skip();
            return;
        }
        e.Enable(s->enabled);
        e.Check(s->checked);
    });
    refreshStates();
}

std::optional<ButtonState> DialogToolBar::toolState(int toolId) const {
    if (toolId == dropDownId_)
        return ButtonState{true, false};
    for (const ToolButton& b : buttons_)
        if (b.dropDown.empty() && toolkitId(b.command) == toolId)
            return resolveButtonState(update_, b.command, disableUnhandled_);
    return std::nullopt;
}

void DialogToolBar::refreshStates() {
    for (const ToolButton& b : buttons_)
        if (b.dropDown.empty())
            EnableTool(toolkitId(b.command), toolState(toolkitId(b.command))->enabled);
}

ButtonState DialogToolBar::shownState(int command) const {
    for (const ToolButton& b : buttons_)
        if (b.dropDown.empty() && b.command == command)
            return {GetToolEnabled(toolkitId(command)), false};
    return resolveButtonState(update_, command, disableUnhandled_);
}

bool DialogToolBar::click(int command) {
    bool known = false;
    for (const ToolButton& b : buttons_)
        known = known || (b.dropDown.empty() ? b.command == command : inMenu(b.dropDown, command));
    if (!known || !resolveButtonState(update_, command, disableUnhandled_).enabled)
        return false;
    if (run_)
        run_(command);
    return true;
}

void DialogToolBar::onTool(wxCommandEvent& event) {
    if (event.GetId() == dropDownId_) {
        // The menu button's own click shows its menu too.
        wxCommandEvent drop(wxEVT_TOOL_DROPDOWN, dropDownId_);
        drop.SetEventObject(this);
        ProcessWindowEvent(drop);
        return;
    }
    click(commandOf(event.GetId()));
}

int DialogToolBar::fixedHeight() const {
    return GetBestSize().GetHeight();
}

int DialogToolBar::placeAt(int x, int y, int width) {
    const int height = fixedHeight();
    SetSize(x, y, width, height);
    Refresh();
    return height;
}

wxMenu* DialogToolBar::dropDownMenu() const {
    for (const ToolButton& b : buttons_)
        if (!b.dropDown.empty()) {
            wxMenu* menu = buildMenu(b.dropDown);
            setStates(*menu, update_, disableUnhandled_);
            return menu;
        }
    return nullptr;
}

StaticLine::StaticLine(wxWindow* parent, int id, const wxPoint& at, const wxSize& size)
    : wxWindow(parent, id, at, size, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxSize s = GetClientSize();
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        // One row, at the top, across the whole width.
        const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(shadow));
        dc.DrawRectangle(0, 0, s.GetWidth(), 1);
    });
}

StaticGroupLabel::StaticGroupLabel(wxWindow* parent, int id, const std::string& text, const wxPoint& at)
    : wxPanel(parent, id, at, wxDefaultSize, wxBORDER_NONE), text_(wxString::FromUTF8(text)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(DoGetBestSize());
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        // The parent's own background, so that the caption interrupts the line under it.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(text_, 0, 0);
    });
}

wxSize StaticGroupLabel::DoGetBestSize() const {
    wxClientDC dc(const_cast<StaticGroupLabel*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(text_) + wxSize(4, 0);
}

} // namespace platform::ui
