#pragma once
// A designer's hand at NimbPCB's window, for the window walks: clicks, drags and keys through
// the X server at board points of the design view, a context menu's item chosen, ribbon buttons
// clicked where they show, batch runs waited for, the DRC mode chosen in the status bar, and
// Ctrl+S.
#include "program_fixture.h"

#include "pcb/dialogs/controls.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/shell/ribbon.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/status_bar_window.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"

#include <tsn_test/control_points.h>

#include <wx/bookctrl.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/textentry.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pcb::wxui {

// A click or key of the hand that the program answers with a menu the toolkit pops up (a ribbon
// drop-down, a window's own list) or a dialog that nothing in the walk answers would wait for
// the designer for ever. While the hand's action runs, a menu still open after `MenuTicks` looks
// (a walk may answer one itself, with keys sent from a timer) fails the test, naming the action,
// and is closed with Escape; a dialog that came up during the action and is still waiting after
// `DialogTicks` looks is failed and cancelled. Nested actions are watched once.
class ModalWatch final : public wxEventFilter {
public:
    static constexpr int TickMs = 100, MenuTicks = 50, EscapeTicks = 50, DialogTicks = 600;

    explicit ModalWatch(std::string doing) : doing_(std::move(doing)), outer_(depth()++ == 0) {
        if (!outer_)
            return;
        for (wxWindow* w : wxTopLevelWindows)
            before_.push_back(w);
        wxEvtHandler::AddFilter(this);
        timer_.watch = this;
        timer_.Start(TickMs);
    }
    ~ModalWatch() override {
        --depth();
        if (!outer_)
            return;
        timer_.Stop();
        wxEvtHandler::RemoveFilter(this);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    int FilterEvent(wxEvent& e) override {
        if (e.GetEventType() == wxEVT_MENU_OPEN && !menuOpen_) {
            menuOpen_ = true;
            menuTicks_ = 0;
        } else if (e.GetEventType() == wxEVT_MENU_CLOSE) {
            menuOpen_ = false;
        }
        return Event_Skip;
    }

private:
    static int& depth() {
        static int d = 0;
        return d;
    }
    struct Tick : wxTimer {
        ModalWatch* watch = nullptr;
        void Notify() override { watch->tick(); }
    };
    void tick() {
        if (menuOpen_) {
            if (++menuTicks_ == MenuTicks)
                ADD_FAILURE() << "a menu opened while " << doing_
                              << ", and nothing in the walk chooses from it";
            if (menuTicks_ >= MenuTicks && menuTicks_ < MenuTicks + EscapeTicks)
                wxUIActionSimulator().Char(WXK_ESCAPE);
            return;
        }
        wxDialog* waiting = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w);
                d && d->IsModal() && std::find(before_.begin(), before_.end(), w) == before_.end())
                waiting = d;
        dialogTicks_ = waiting && waiting == dialog_ ? dialogTicks_ + 1 : 0;
        dialog_ = waiting;
        if (dialog_ && dialogTicks_ >= DialogTicks) {
            ADD_FAILURE() << "the dialog \"" << dialog_->GetTitle().utf8_string() << "\" opened while "
                          << doing_ << " and waits, and nothing in the walk answers it";
            dialog_->EndModal(wxID_CANCEL);
            dialog_ = nullptr;
            dialogTicks_ = 0;
        }
    }

    std::string doing_;
    bool outer_;
    std::vector<wxWindow*> before_;
    Tick timer_;
    bool menuOpen_ = false;
    int menuTicks_ = 0;
    wxDialog* dialog_ = nullptr;
    int dialogTicks_ = 0;
};

// Lets the window run its idle steps until the batch run under way has ended (a bound on the
// rounds, not on time, so that a loaded machine only takes longer).
inline bool batchEnded(int rounds = 20000) {
    for (int i = 0; i < rounds && engine().idleStep; ++i)
        settleWindows(1);
    settleWindows();
    return engine().idleStep == nullptr;
}

// Runs a ribbon drop-down's command as its menu sends it and lets the batch run it starts end.
inline bool runBatchCommand(ProgramFixture& f, int command) {
    return f.window().runMenuCommand(command) && batchEnded();
}

// Ctrl+S in the design view.
inline void saveWithCtrlS(ProgramFixture& f) {
    const ModalWatch watch("saving with Ctrl+S");
    f.design().window()->SetFocus();
    settleWindows(5);
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    settleWindows();
}

// Ctrl+S in the design view; answers whether it wrote the board file.
inline bool savedWithCtrlS(ProgramFixture& f, const fs::path& board) {
    const auto stamp = fs::last_write_time(board);
    saveWithCtrlS(f);
    return fs::last_write_time(board) != stamp;
}

// A dialog's button pressed or check box ticked, as its click sends it.
inline void pressControl(wxWindow* control, wxEventType type = wxEVT_BUTTON) {
    if (!control)
        return;
    const ModalWatch watch("pressing " + control->GetLabel().utf8_string());
    wxCommandEvent e(type, control->GetId());
    e.SetEventObject(control);
    if (type == wxEVT_CHECKBOX)
        e.SetInt(1);
    control->ProcessWindowEvent(e);
    settleWindows(3);
}

// A status bar button clicked with the pointer, where it shows. What it opens runs before this
// returns: a dialog is answered by whoever watches for it.
inline void clickStatusBarButton(ProgramFixture& f, int id) {
    wxWindow* button = f.window().statusBar().widgetOf(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsShownOnScreen());
    wxUIActionSimulator sim;
    sim.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
    settleWindows(5);
    sim.MouseClick();
    settleWindows();
}

// `text` typed over what a layout dialog's field holds, then its OK pressed.
inline void typeAndPressOk(dialogs::wxui::LayoutDialogWindow& d, wxWindow& field, const std::string& text) {
    const ModalWatch watch("typing " + text + " in " + d.GetTitle().utf8_string());
    field.SetFocus();
    settleWindows(3);
    if (auto* edit = dynamic_cast<wxTextEntry*>(&field))
        edit->SelectAll();
    wxUIActionSimulator().Text(text.c_str());
    settleWindows(5);
    pressControl(d.widget(dialogs::IdOk));
    settleWindows();
}

// Clicks a tool of a pane's toolbar where it shows; fails the test (and clicks nothing) when
// the bar does not show it.
// (`clickToolWithId` takes the toolkit's id: a drop-down button has no command.)
inline bool clickToolWithId(wxToolBar& bar, int toolId) {
    const std::optional<wxPoint> at = tsn::test::window::toolPoint(bar, toolId);
    if (!at || !tsn::test::window::showsPoint(bar, *at)) {
        ADD_FAILURE() << "the toolbar does not show the tool " << toolId << " on the screen";
        return false;
    }
    tsn::test::window::clickAt(bar, *at);
    settleWindows();
    return true;
}
inline bool clickTool(wxToolBar& bar, int command) {
    return clickToolWithId(bar, platform::ui::toolkitId(command));
}

// Clicks a notebook's page tab where it shows.
inline bool clickTab(wxBookCtrlBase& book, int page) {
    const std::optional<wxPoint> at = tsn::test::window::tabPoint(book, page);
    if (!at) {
        ADD_FAILURE() << "the notebook does not show the tab of page " << page;
        return false;
    }
    tsn::test::window::clickAt(book, *at);
    settleWindows();
    return book.GetSelection() == page;
}

// Clicks a ribbon category's tab, as the pointer does.
inline void clickRibbonTab(MainFrameWindow& w, int category) {
    const ModalWatch watch("clicking the ribbon's tab " + std::to_string(category));
    wxUIActionSimulator sim;
    const wxRect tab = w.ribbon().tabRect(category);
    sim.MouseMove(
        w.ribbon().bar()->ClientToScreen(tab.GetPosition() + wxPoint(tab.width / 2, tab.height / 2)));
    settleWindows(5);
    sim.MouseClick();
    settleWindows();
}
// A designer's hand at the design view: keys with the view focused, clicks at board points.
inline void pressKey(ProgramFixture& f, int code, int modifiers = wxMOD_NONE) {
    const ModalWatch watch("pressing the key " + std::to_string(code) + " in the design view");
    f.design().window()->SetFocus();
    settleWindows(3);
    wxUIActionSimulator().Char(code, modifiers);
    settleWindows(10);
}
// Where the design view shows board point (x, y); fails the test and answers nothing when the
// view does not show it (a click there would land on whatever window lies beyond the view).
inline std::optional<wxPoint> shownAt(ProgramFixture& f, int32_t x, int32_t y) {
    const EngineCanvas& c = f.design().engineView().canvas;
    wxWindow& view = *f.design().window();
    const wxPoint at(pixelX(c, x), pixelY(c, y));
    if (!view.IsShownOnScreen() || !wxRect(view.GetClientSize()).Contains(at)) {
        ADD_FAILURE() << "the board point (" << x << ", " << y << ") lies outside the design view (pixel "
                      << at.x << ", " << at.y << " of " << view.GetClientSize().x << " x "
                      << view.GetClientSize().y << "): the hand does not click there";
        return std::nullopt;
    }
    return view.ClientToScreen(at);
}
inline bool clickBoard(ProgramFixture& f, int32_t x, int32_t y, int button = wxMOUSE_BTN_LEFT) {
    const auto at = shownAt(f, x, y);
    if (!at)
        return false;
    const ModalWatch watch("clicking the board at " + std::to_string(x) + ", " + std::to_string(y));
    wxUIActionSimulator sim;
    sim.MouseMove(*at);
    settleWindows(5);
    tsn::test::window::apartFromLastClick(*at);
    sim.MouseClick(button);
    settleWindows(10);
    return true;
}

// The first ribbon category whose panels show `command`, or -1.
inline int categoryOf(MainFrameWindow& w, int command) {
    for (int c = 0; c < ribboncat::Count; ++c)
        if (w.ribbon().buttonBarOf(c, command))
            return c;
    return -1;
}

// The ribbon panel that holds `w`, or null.
inline wxRibbonPanel* ribbonPanelOf(wxWindow* w) {
    for (; w; w = w->GetParent())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(w))
            return panel;
    return nullptr;
}

// A ribbon button clicked where it shows, as the pointer does: its category's tab first (unless
// it is the one shown), then, when a narrow frame has collapsed the button's panel to its
// label, the collapsed panel (which drops its buttons down), then the button. False, with the
// test failed, when the button does not show on the screen: a click there would land on
// whatever lies beyond it.
inline bool clickRibbonButton(MainFrameWindow& w, int category, int command) {
    if (w.shownCategory() != category)
        clickRibbonTab(w, category);
    if (w.shownCategory() != category)
        return false;
    wxRibbonButtonBar* bar = w.ribbon().buttonBarOf(category, command);
    if (!bar)
        return false;
    const std::string what = "the ribbon button " + std::to_string(command);
    if (!bar->IsShownOnScreen()) {
        wxRibbonPanel* panel = ribbonPanelOf(bar);
        if (!panel || !panel->IsMinimised() || !panel->IsShownOnScreen()) {
            ADD_FAILURE() << what << " does not show and lies in no collapsed panel: the hand does not click it";
            return false;
        }
        const ModalWatch watch("dropping down the collapsed ribbon panel of " + what);
        wxUIActionSimulator sim;
        const wxSize size = panel->GetSize();
        sim.MouseMove(panel->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
        settleWindows(5);
        sim.MouseClick();
        settleWindows();
        if (!bar->IsShownOnScreen()) {
            ADD_FAILURE() << "the collapsed ribbon panel of " << what << " did not drop its buttons down";
            return false;
        }
    }
    const wxRect item = bar->GetItemRect(platform::ui::toolkitId(command));
    if (item.IsEmpty()) {
        ADD_FAILURE() << what << " has no place in its button bar";
        return false;
    }
    // The button must lie inside what its bar shows of itself, or the click lands beyond it.
    const wxPoint at = item.GetPosition() + wxPoint(item.width / 4, item.height / 4);
    if (!wxRect(bar->GetClientSize()).Contains(at)) {
        ADD_FAILURE() << what << " lies outside its button bar (" << at.x << ", " << at.y << " of "
                      << bar->GetClientSize().x << " x " << bar->GetClientSize().y << ")";
        return false;
    }
    const ModalWatch watch("clicking " + what);
    wxUIActionSimulator sim;
    // Its upper left quarter: a button with a drop-down keeps the arrow at the bottom (large
    // buttons) or at the right (small ones), and a click there would open the list instead.
    sim.MouseMove(bar->ClientToScreen(at));
    settleWindows(5);
    sim.MouseClick();
    settleWindows();
    return true;
}

// Whether a menu has opened since the object was made (the ribbon's drop-down lists are menus).
struct MenuOpened final : wxEventFilter {
    MenuOpened() { wxEvtHandler::AddFilter(this); }
    ~MenuOpened() override { wxEvtHandler::RemoveFilter(this); }
    MenuOpened(const MenuOpened&) = delete;
    MenuOpened& operator=(const MenuOpened&) = delete;
    int FilterEvent(wxEvent& e) override {
        if (e.GetEventType() == wxEVT_MENU_OPEN)
            open = true;
        return Event_Skip;
    }
    bool open = false;
};

// A ribbon button's drop-down list opened with a click and its `item`-th entry (from 1) chosen
// with the keys, as a designer does; false when no list opened (a greyed button opens none).
// The keys go in once the list has opened and had a moment to take the keyboard, however late a
// loaded machine opens it.
inline bool chooseFromRibbonList(MainFrameWindow& w, int category, int command, int item) {
    MenuOpened list;
    wxTimer keys;
    int ticksOpen = 0;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!list.open || ++ticksOpen != 3)
            return;
        for (int i = 0; i < item; ++i)
            win::pressKey(WXK_DOWN);
        win::pressKey(WXK_RETURN);
    });
    keys.Start(100);
    const bool clicked = clickRibbonButton(w, category, command);
    keys.Stop();
    settleWindows();
    return clicked && list.open;
}

// The DRC box of the status bar, and an item of it chosen as its drop-down list chooses it.
inline wxComboBox* drcBox(ProgramFixture& f) {
    return dynamic_cast<wxComboBox*>(f.window().statusBar().widgetOf(statusid::DrcMode));
}
inline bool chooseDrcMode(ProgramFixture& f, const char* text) {
    wxComboBox* box = drcBox(f);
    const int item = box ? box->FindString(text) : wxNOT_FOUND;
    if (item == wxNOT_FOUND)
        return false;
    box->SetSelection(item);
    wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
    chosen.SetEventObject(box);
    chosen.SetInt(item);
    box->ProcessWindowEvent(chosen);
    settleWindows(10);
    return true;
}

// A designer's hand at the design view: clicks and keys through the X server at board points.
struct Hand {
    ProgramFixture& f;
    wxUIActionSimulator sim;
    std::string lastMenu;

    wxEngineWindow& window() { return *f.design().window(); }
    // The pointer moved to board point (x, y); false (and the test failed) when the view does
    // not show it.
    bool moveTo(int32_t x, int32_t y) {
        const auto at = shownAt(f, x, y);
        if (!at)
            return false;
        sim.MouseMove(*at);
        settleWindows(5);
        return true;
    }
    bool click(int32_t x, int32_t y) {
        if (!moveTo(x, y))
            return false;
        tsn::test::window::apartFromLastClick(*shownAt(f, x, y));
        const ModalWatch watch("clicking the board at " + std::to_string(x) + ", " + std::to_string(y));
        sim.MouseClick(wxMOUSE_BTN_LEFT);
        settleWindows(10);
        return true;
    }
    bool doubleClick(int32_t x, int32_t y) {
        if (!moveTo(x, y))
            return false;
        tsn::test::window::apartFromLastClick(*shownAt(f, x, y));
        const ModalWatch watch("double-clicking the board at " + std::to_string(x) + ", " +
                               std::to_string(y));
        tsn::test::window::doubleClick(wxMOUSE_BTN_LEFT);
        settleWindows(10);
        return true;
    }
    // The left button pressed at board point (x1, y1), carried to (x2, y2) in steps and let go
    // there: a drag box, or whatever the press took carried.
    bool drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        const auto a = shownAt(f, x1, y1), b = shownAt(f, x2, y2);
        if (!a || !b)
            return false;
        const ModalWatch watch("dragging from " + std::to_string(x1) + ", " + std::to_string(y1) + " to " +
                               std::to_string(x2) + ", " + std::to_string(y2));
        sim.MouseMove(*a);
        settleWindows(5);
        sim.MouseDown(wxMOUSE_BTN_LEFT);
        settleWindows(5);
        for (int i = 1; i <= 6; ++i) {
            sim.MouseMove(*a + (*b - *a) * i / 6);
            settleWindows(3);
        }
        sim.MouseUp(wxMOUSE_BTN_LEFT);
        settleWindows(10);
        return true;
    }
    void key(int code, int modifiers = wxMOD_NONE) {
        const ModalWatch watch("pressing the key " + std::to_string(code) + " in the design view");
        window().SetFocus();
        settleWindows(3);
        sim.Char(code, modifiers);
        settleWindows(10);
    }
    // The item of the view's context menu named `text` chosen, the menu opened at (x, y) with
    // the right button; false when the menu had no such item (`lastMenu` then lists its items).
    bool menuChoice(int32_t x, int32_t y, const std::string& text) {
        bool found = false;
        lastMenu.clear();
        f.host->answerMenu = [&](const ContextMenu& menu) {
            for (const MenuItem& item : menu)
                lastMenu += item.text + "|";
            for (const MenuItem& item : menu)
                if (item.text == text) {
                    found = true;
                    return item.id;
                }
            return 0;
        };
        if (moveTo(x, y)) {
            const ModalWatch watch("choosing " + text + " from the view's menu");
            sim.MouseClick(wxMOUSE_BTN_RIGHT);
            settleWindows();
        }
        f.host->answerMenu = nullptr;
        return found;
    }
    // The message the status bar shows.
    std::string status() {
        wxWindow* shown = f.window().statusBar().widgetOf(statusid::Message);
        return shown ? shown->GetLabel().utf8_string() : std::string();
    }
};

} // namespace pcb::wxui
