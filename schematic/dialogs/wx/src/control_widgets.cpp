/*
 * Builds the widgets for a dialog's drop lists, number edits, spins, virtual lists, tab strips,
 * group labels, hosted windows and separators, and keeps them in step with the dialog's control
 * store. User events go to the store or to the control's model and, for some kinds, on to the
 * command sink; new state comes back through `showControlState`, which fills the drop lists, tab
 * strips and hosted places that `makeControlWidget` leaves empty. The interactive widgets keep a
 * reference to the dialog and a control id and look the model up at each use, so a model may be
 * attached after its widget exists, but the dialog must outlive the widgets.
 */
#include "control_widgets.h"
#include "tabbed_text.h"

#include "capture/dialogs/hosted_window.h"
#include "capture/dialogs/wx_visual_styles.h"

#include "capture/dialogs/number_edit.h"
#include "capture/dialogs/vlist.h"

#include "platform/ui/spin_arrows.h"

#include <wx/dcbuffer.h>
// The toolkit's inline code trips the null-dereference analysis; it is not ours to mend.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <wx/odcombo.h>
#pragma GCC diagnostic pop
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace capture::wxui {

namespace {

// Red sits in the lowest byte: 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF. The top byte is
// dropped, so -1 comes out white.
wxColour colourOf(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return wxColour(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

// An arrow head at `tip` pointing along +x (dir 1) or -x (dir -1), drawn by type: 1 filled,
// 2 hollow with the shaft through it, 3 open, 4 hollow without the shaft.
void drawHead(wxDC& dc, wxPoint tip, int dir, int type, int length, int half) {
    // With the tip at (100, 20), dir 1, length 10 and half 5, the base runs from (90, 15) to (90,
    // 25) and its middle is (90, 20). The outline uses whatever pen the caller has set.
    const wxPoint back(tip.x - dir * length, tip.y);
    const wxPoint pts[3] = {tip, wxPoint(back.x, tip.y - half), wxPoint(back.x, tip.y + half)};
    if (type == 3) {
        dc.DrawLine(pts[1], tip);
        dc.DrawLine(pts[2], tip);
        return;
    }
    dc.SetBrush(type == 1 ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
    dc.DrawPolygon(3, pts);
    // The shaft has to follow the polygon, whose white fill would otherwise cover it.
    if (type == 2)
        dc.DrawLine(back, tip);
}

// One entry drawn by the list's look: the picture of its value and/or its name.
void drawEntry(wxDC& dc, const wxRect& r, entryLook look, const listEntry& e) {
    // The flags choose the parts: bit 1 the picture, bit 2 the name. A row 20 high leaves a
    // picture 14 high, 3 pixels clear above and below.
    wxRect picture = r.Deflate(2, 3);
    const bool withName = (e.flags & 2) && !e.name.empty();
    // Beside a name the picture shrinks to two thirds of the row height (13 pixels in a row of 20,
    // never under 4). Alone, or when the name is empty, it keeps the row's full width.
    if ((e.flags & 1) && withName)
        picture.width = std::max(r.height * 2 / 3, 4);
    if (e.flags & 1) {
        const int mid = picture.y + picture.height / 2;
        dc.SetPen(*wxBLACK_PEN);
        switch (look) {
        case entryLook::color:
        case entryLook::text:
            dc.SetBrush(wxBrush(colourOf(e.value)));
            dc.DrawRectangle(picture);
            break;
        case entryLook::width: {
            // Value 0 draws 1 pixel and value 4 draws 5, up to the picture's height. The inner
            // `max` keeps the upper bound from falling below the lower one, which `std::clamp`
            // requires.
            const int thickness = std::clamp(static_cast<int>(e.value) + 1, 1, std::max(picture.height, 1));
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(picture.x, mid - thickness / 2, picture.width, thickness);
            break;
        }
        case entryLook::lineStyle: {
            static const wxPenStyle styles[3] = {wxPENSTYLE_SOLID, wxPENSTYLE_SHORT_DASH, wxPENSTYLE_DOT};
            // A value outside 0 to 2 falls back to the solid line rather than reading past the
            // table.
            dc.SetPen(wxPen(*wxBLACK, 1, styles[e.value >= 0 && e.value < 3 ? e.value : 0]));
            dc.DrawLine(picture.x, mid, picture.GetRight(), mid);
            break;
        }
        case entryLook::arrowStyle:
            dc.DrawLine(picture.x, mid, picture.GetRight(), mid);
            // The value tells which ends carry a filled head: 1 the left, 2 the right, 3 both; any
            // other value leaves a bare line.
            if (e.value == 1 || e.value == 3)
                drawHead(dc, wxPoint(picture.x, mid), -1, 1, 8, 4);
            if (e.value == 2 || e.value == 3)
                drawHead(dc, wxPoint(picture.GetRight(), mid), 1, 1, 8, 4);
            break;
        case entryLook::arrowType:
            // The shaft stops 10 pixels short, at the base of the head, because `drawHead` decides
            // by type whether a line runs through it.
            dc.DrawLine(picture.x, mid, picture.GetRight() - 10, mid);
            drawHead(dc, wxPoint(picture.GetRight(), mid), 1, e.value, 10, 5);
            break;
        case entryLook::arrowSize: {
            // Extent and breadth scale with the picture's height less 2. At a height of 14, an
            // extent and breadth of 0.5 give a head 6 long and 3 to each side of the shaft; the
            // minimums of 2 and 1 keep a tiny one visible.
            const int length = std::max(2, static_cast<int>(e.extent * (picture.height - 2)));
            const int half = std::max(1, static_cast<int>(e.breadth * (picture.height - 2) / 2));
            dc.DrawLine(picture.x, mid, picture.GetRight() - length, mid);
            drawHead(dc, wxPoint(picture.GetRight(), mid), 1, 1, length, half);
            break;
        }
        }
    }
    if (withName) {
        // The name starts just right of the picture, or 2 pixels in from the row's edge when there
        // is none.
        const int x = (e.flags & 1) ? picture.GetRight() + 4 : r.x + 2;
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        dc.DrawText(wxString::FromUTF8(e.name), x, r.y + (r.height - dc.GetCharHeight()) / 2);
    }
}

// A drop-down list whose entries are drawn from the store by the control's look.
class DrawnList : public wxOwnerDrawnComboBox {
public:
    // Starts without strings; `showControlState` supplies them. The strings only give the list its
    // count and text, while the drawing reads the store's entries.
    DrawnList(wxWindow* parent, int wid, const wxPoint& at, const wxSize& size, dialog& dlg, int id)
        : wxOwnerDrawnComboBox(parent, wid, wxEmptyString, at, size, 0, nullptr, wxCB_READONLY), dlg_(dlg),
          id_(id) {}

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const override {
        // Look and entry are fetched at each draw, so a repaint is enough to show a change in the
        // store. A control or entry that is not found draws nothing.
        const controlState* s = dlg_.controls().find(id_);
        const listEntry* e = dlg_.listEntryAt(id_, item);
        if (!s || !e)
            return;
        drawEntry(dc, rect, s->look, *e);
    }
    wxCoord OnMeasureItem(size_t) const override { return 20; }

private:
    dialog& dlg_;
    int id_;
};

// The number edit: typed characters and Delete go to its filter, which decides the text.
wxWindow* makeNumberEdit(wxWindow* parent, dialog& dlg, const controlDef& c, const wxPoint& at,
                         const wxSize& size, int wid) {
    auto* t = new wxTextCtrl(parent, wid, wxEmptyString, at, size);
    const int id = c.id;
    // Shared by the two key handlers below, which live on after this function returns.
    auto selection = std::make_shared<std::pair<int, int>>(0, 0);
    t->Bind(wxEVT_KEY_DOWN, [t, selection](wxKeyEvent& event) {
        long from = 0, to = 0;
        t->GetSelection(&from, &to);
        *selection = {static_cast<int>(from), static_cast<int>(to)};
        // Without the skip the toolkit would not go on to produce the character event that the
        // next handler waits for.
        event.Skip();
    });
    t->Bind(wxEVT_CHAR, [&dlg, id, t, selection](wxKeyEvent& event) {
        const std::pair<int, int> selectionAtKey = *selection;
        auto* edit = dynamic_cast<CFloatEdit*>(dlg.modelOf(id));
        const int key = event.GetKeyCode();
        // Backspace, Delete and printable ASCII without Ctrl or Alt belong to the filter.
        // Everything else, such as Ctrl+C or the arrows, is skipped on to the toolkit, as are all
        // keys while no `CFloatEdit` is attached.
        const bool typed = key == WXK_BACK || key == WXK_DELETE ||
                           (key >= 32 && key < 127 && !event.ControlDown() && !event.AltDown());
        if (!edit || !typed) {
            event.Skip();
            return;
        }
        // The selection as the key went down: the toolkit may have acted on it since.
        edit->setSelection(selectionAtKey.first, selectionAtKey.second);
        // A key handled here is not skipped, so the toolkit does not insert or delete a second
        // time; the filter's text is the only result.
        if (key == WXK_DELETE)
            edit->deleteKey();
        else
            edit->typeChar(key == WXK_BACK ? '\b' : static_cast<char>(key));
        // `ChangeValue` raises no text event, so the filter's own result is not fed back to it as
        // an outside change. The selection is set last because replacing the text moves the caret.
        if (t->GetValue().utf8_string() != edit->text())
            t->ChangeValue(wxString::FromUTF8(edit->text()));
        t->SetSelection(edit->selectionStart(), edit->selectionEnd());
    });
    // A paste or anything else that changed the text behind the filter's back.
    t->Bind(wxEVT_TEXT, [&dlg, id, t](wxCommandEvent&) {
        // Without a `CFloatEdit` there is no filter to tell, and the text goes straight into the
        // store.
        if (auto* edit = dynamic_cast<CFloatEdit*>(dlg.modelOf(id)))
            edit->textChanged(t->GetValue().utf8_string());
        else
            dlg.controls().at(id).text = t->GetValue().utf8_string();
    });
    // The skip lets the toolkit finish its own focus handling after the control has been left.
    t->Bind(wxEVT_KILL_FOCUS, [&dlg, id](wxFocusEvent& event) {
        leaveControl(dlg, id);
        event.Skip();
    });
    return t;
}

// The virtual list's window: the page painted row by row, a scroll bar from 0 to 100, the
// keys and clicks handed to the control.
class PageList : public wxWindow {
public:
    PageList(wxWindow* parent, int wid, const wxPoint& at, const wxSize& size, dialog& dlg, int id)
        : wxWindow(parent, wid, at, size, wxBORDER_SUNKEN | wxWANTS_CHARS), dlg_(dlg), id_(id) {
        // `wxAutoBufferedPaintDC` requires this style; `onPaint` then clears the background
        // itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        bar_ = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        // The bar must not take the focus, or the keys would stop reaching the list's handlers.
        bar_->SetCanFocus(false);
        // A range of 101 with a thumb of 1 lets the position run from 0 to 100.
        bar_->SetScrollbar(0, 1, 101, 10);
        Bind(wxEVT_PAINT, &PageList::onPaint, this);
        // The bar is placed and the page refitted on each resize, since the number of whole rows
        // may have changed.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            placeBar();
            fit();
            e.Skip();
        });
        // A click takes the focus even below the last row, where `rowAt` gives -1 and no row is
        // clicked.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            SetFocus();
            if (vlistControl* l = list(); l && rowAt(e.GetY()) >= 0)
                l->clickRow(rowAt(e.GetY()));
        });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
            if (vlistControl* l = list(); l && rowAt(e.GetY()) >= 0)
                l->doubleClickRow(rowAt(e.GetY()));
        });
        // Each wheel event moves by one line whatever its rotation, with the same codes as the
        // bar's line up (0) and line down (1).
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
            if (vlistControl* l = list())
                l->vscroll(e.GetWheelRotation() > 0 ? 0 : 1, 0);
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            // Toolkit key codes paired with the numbers the control's `keyDown` takes. A key found
            // here is used up; with no list attached, or for another key, the event is skipped so
            // that characters still arrive below.
            static const std::pair<int, int> keys[] = {{WXK_PAGEUP, 33}, {WXK_PAGEDOWN, 34}, {WXK_END, 35},
                                                       {WXK_HOME, 36},   {WXK_LEFT, 37},     {WXK_UP, 38},
                                                       {WXK_RIGHT, 39},  {WXK_DOWN, 40}};
            vlistControl* l = list();
            for (const auto& [wxKey, virtualKey] : keys)
                if (l && e.GetKeyCode() == wxKey) {
                    l->keyDown(virtualKey);
                    return;
                }
            e.Skip();
        });
        Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
            const int key = e.GetKeyCode();
            // Letters are passed in upper case, so 'a' (97) arrives as 65. Space and keys held
            // with Ctrl are left to the toolkit.
            if (vlistControl* l = list(); l && key > 32 && key < 127 && !e.ControlDown())
                l->keyDown(std::toupper(key));
            else
                e.Skip();
        });
        // The bar's events become the scroll codes of `vscroll`, passed with the bar's position.
        // The loop copies `code` by name because a structured binding cannot be captured plainly
        // before C++20.
        const std::pair<wxEventTypeTag<wxScrollEvent>, int> scrolls[] = {
            {wxEVT_SCROLL_LINEUP, 0},   {wxEVT_SCROLL_LINEDOWN, 1},     {wxEVT_SCROLL_PAGEUP, 2},
            {wxEVT_SCROLL_PAGEDOWN, 3}, {wxEVT_SCROLL_THUMBRELEASE, 4}, {wxEVT_SCROLL_THUMBTRACK, 5},
            {wxEVT_SCROLL_TOP, 6},      {wxEVT_SCROLL_BOTTOM, 7}};
        for (const auto& [type, code] : scrolls)
            bar_->Bind(type, [this, code = code](wxScrollEvent& e) {
                if (vlistControl* l = list())
                    l->vscroll(code, e.GetPosition());
            });
    }

    bool AcceptsFocus() const override { return true; }

    // The fit comes first so that the bar's state is read after any new layout.
    void show() {
        fit();
        if (vlistControl* l = list()) {
            bar_->Show(l->barShown());
            bar_->Enable(l->barEnabled());
            bar_->SetThumbPosition(l->thumb());
        }
        Refresh();
    }

private:
    // Null while no model is attached, or when it is of another type; callers must check.
    vlistControl* list() const { return dynamic_cast<vlistControl*>(dlg_.modelOf(id_)); }
    int rowHeight() const { return GetCharHeight() + 4; }
    // Gives an index within the shown page, not the whole list: with rows 20 high, y = 45 is row
    // 2. It is -1 past the last row or without a list.
    int rowAt(int y) const {
        const vlistControl* l = list();
        const int row = y / rowHeight();
        return l && row >= 0 && row < static_cast<int>(l->page().size()) ? row : -1;
    }
    void placeBar() {
        const wxSize client = GetClientSize();
        const int w = bar_->GetBestSize().x;
        bar_->SetSize(client.x - w, 0, w, client.y);
    }
    // The page holds the whole rows that fit.
    void fit() {
        vlistControl* l = list();
        const int height = GetClientSize().y;
        // A height of 110 with rows of 20 holds 5 rows, and the last 10 pixels stay blank. The
        // comparison avoids a new layout when the count is unchanged, and a window without height
        // yet is left alone.
        if (l && height > 0 && l->pageSize() != height / rowHeight())
            l->layout(height, rowHeight());
    }
    void onPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
        dc.Clear();
        const vlistControl* l = list();
        if (!l)
            return;
        // A hidden bar takes no width, so the highlight then reaches the right edge.
        const int width = GetClientSize().x - (bar_->IsShown() ? bar_->GetSize().x : 0);
        dc.SetFont(GetFont());
        const auto& page = l->page();
        for (size_t p = 0; p < page.size(); ++p) {
            const wxRect r(0, static_cast<int>(p) * rowHeight(), width, rowHeight());
            // The selection is compared with the position on the page, the same index `clickRow`
            // is given.
            const bool chosen = static_cast<int>(p) == l->selection();
            if (chosen) {
                dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(r);
            }
            dc.SetTextForeground(
                wxSystemSettings::GetColour(chosen ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
            drawTabbedText(dc, *GetParent(), page[p].text, r.x + 3, r.y + 2, l->tabStops());
        }
    }

    dialog& dlg_;
    int id_;
    wxScrollBar* bar_;
};

// A tab strip: one toggle button per page in a row; the pressed one is the shown page.
class TabStrip : public wxWindow {
public:
    TabStrip(wxWindow* parent, int wid, const wxPoint& at, const wxSize& size, dialog& dlg, int id,
             commandSink command)
        : wxWindow(parent, wid, at, size), dlg_(dlg), id_(id), command_(std::move(command)) {}

    void show(const controlState& s) {
        // Buttons are made anew only when the number of pages changes; otherwise just the pressed
        // state is updated.
        if (buttons_.size() != s.items.size()) {
            for (wxToggleButton* b : buttons_)
                b->Destroy();
            buttons_.clear();
            // Pages share the width equally, 75 pixels each for 4 pages in 300. The test for an
            // empty list avoids a division by zero.
            const int width = s.items.empty() ? 0 : GetClientSize().x / static_cast<int>(s.items.size());
            for (size_t i = 0; i < s.items.size(); ++i) {
                auto* b = new wxToggleButton(this, wxID_ANY, wxString::FromUTF8(s.items[i]),
                                             wxPoint(static_cast<int>(i) * width, 0),
                                             wxSize(width, GetClientSize().y));
                // The order matters: `tabChanging` goes out while the store still holds the old
                // page, and `tabChanged` once it holds the new one.
                b->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) {
                    command_(id_, notifycode::tabChanging);
                    dlg_.listSelect(id_, static_cast<int>(i));
                    command_(id_, notifycode::tabChanged);
                });
                buttons_.push_back(b);
            }
        }
        // `SetValue` raises no toggle event, so showing the state does not start another page
        // change. A selection of -1 leaves every button up.
        for (size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->SetValue(static_cast<int>(i) == s.selection);
    }

private:
    dialog& dlg_;
    int id_;
    commandSink command_;
    std::vector<wxToggleButton*> buttons_;
};

// The place of a hosted control: its window is made once the dialog has attached the model
// (after the dialog's window exists), and shown again, once per burst of changes, after the
// event that changed the model has run its course.
class HostedPlace : public wxPanel {
public:
    HostedPlace(wxWindow* parent, int wid, const wxPoint& at, const wxSize& size, dialog& dlg, int id,
                commandSink command)
        : wxPanel(parent, wid, at, size), dlg_(dlg), id_(id), command_(std::move(command)) {
        // The sizer stretches the hosted window over the whole place, which is why its maker need
        // not position it.
        SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void show() {
        // The first call that finds a model makes the window and stops there. If there is no
        // model, or no window could be made, `content_` stays null and the next call tries again.
        if (!content_) {
            controlModel* model = dlg_.modelOf(id_);
            if (!model)
                return;
            content_ = makeHostedWindow(this, *model, [this](int code) { command_(id_, code); });
            if (content_) {
                GetSizer()->Add(content_, 1, wxEXPAND);
                Layout();
            }
            return;
        }
        if (pending_)
            return;
        // Later calls return early until the queued one has run, so ten changes within one event
        // cost one refresh.
        pending_ = true;
        // The flag is cleared before `fromModel`, so a change reported during the refresh queues
        // another instead of being lost. The toolkit drops queued calls when their handler is
        // destroyed, so the captured `this` stays valid.
        CallAfter([this] {
            pending_ = false;
            // The window is known only as a `wxWindow`; one that does not also derive from
            // `HostedWindow` is simply not refreshed.
            if (auto* shown = dynamic_cast<HostedWindow*>(content_))
                shown->fromModel();
        });
    }
    wxWindow* content() const { return content_; }

private:
    dialog& dlg_;
    int id_;
    commandSink command_;
    // A child of this panel, destroyed with it by the toolkit.
    wxWindow* content_ = nullptr;
    bool pending_ = false;
};

} // namespace

// Returns a new child of `parent`, or null for a kind not made here, which the caller must handle.
// The event handlers keep their own copies of `command`.
wxWindow* makeControlWidget(wxWindow* parent, dialog& dlg, const controlDef& c, const wxPoint& at,
                            const wxSize& size, commandSink command) {
    // Only ids from 1 to 0x6FFF serve as window ids; others get one from the toolkit. The store
    // and model are still looked up by `c.id`, so such a control works alike.
    const int wid = c.id > 0 && c.id < 0x7000 ? c.id : wxID_ANY;
    switch (c.kind) {
    case controlKind::dropList: {
        // The -1 leaves the height to the toolkit; only the template's width is used.
        auto* list = new DrawnList(parent, wid, at, wxSize(size.x, -1), dlg, c.id);
        list->Bind(wxEVT_COMBOBOX, [&dlg, list, id = c.id, command](wxCommandEvent&) {
            // The store takes the choice before the command goes out, so the dialog's handler
            // already reads the new selection.
            dlg.listSelect(id, list->GetSelection());
            command(id, notifycode::selectionChange);
        });
        return list;
    }
    case controlKind::numberEdit:
        return makeNumberEdit(parent, dlg, c, at, size, wid);
    case controlKind::spin: {
        // The suite's arrows: both drawn whole in the few dialog units a template gives them.
        auto* spin = new platform::ui::SpinArrows(parent, wid, at, size);
        spin->onStep = [&dlg, id = c.id](int delta) {
            // Steps reach only a `CFloatSpin` model; with none attached a click on the arrows does
            // nothing.
            if (auto* s = dynamic_cast<CFloatSpin*>(dlg.modelOf(id)))
                s->deltaPos(delta);
        };
        return spin;
    }
    case controlKind::virtualList:
        return new PageList(parent, wid, at, size, dlg, c.id);
    case controlKind::tabs:
        return new TabStrip(parent, wid, at, size, dlg, c.id, command);
    case controlKind::groupLabel: {
        auto* label = new wxStaticText(parent, wid, wxString::FromUTF8(c.text), at, size);
        label->SetFont(label->GetFont().Bold());
        // The look may carry no text colour, and the label then keeps the toolkit's. One that is
        // given has red in its lowest byte.
        const groupLabelLook look = groupLabelLookFor(wid);
        if (look.textColor)
            label->SetForegroundColour(wxColour(*look.textColor & 0xFF, (*look.textColor >> 8) & 0xFF,
                                                (*look.textColor >> 16) & 0xFF));
        return label;
    }
    case controlKind::hosted:
        return new HostedPlace(parent, wid, at, size, dlg, c.id, command);
    case controlKind::separator:
        // Themed: the top edge of a group box frame; else the toolkit's etched line.
        if (IsAppThemed())
            return new ThemedLine(parent, wid, at, wxSize(size.x, std::max(size.y, 2)));
        return new wxStaticLine(parent, wid, at, wxSize(size.x, 1), wxLI_HORIZONTAL);
    default:
        return nullptr;
    }
}

// True means the widget now shows the state; false means the kind is not handled here or the
// widget is not of the type `makeControlWidget` makes for it.
bool showControlState(wxWindow* widget, dialog& dlg, int id, const controlState& s) {
    switch (s.kind) {
    case controlKind::dropList: {
        auto* list = dynamic_cast<DrawnList*>(widget);
        if (!list)
            return false;
        wxArrayString names;
        for (const std::string& item : s.items)
            names.Add(wxString::FromUTF8(item));
        // `Set` drops the current selection, so the strings are replaced only when they differ,
        // and the selection is compared and restored afterwards.
        if (list->GetStrings() != names)
            list->Set(names);
        if (list->GetSelection() != s.selection)
            list->SetSelection(s.selection);
        // Values, flags or the look may have changed while the names stayed equal, so the list is
        // repainted in any case.
        list->Refresh();
        return true;
    }
    case controlKind::numberEdit: {
        auto* t = dynamic_cast<wxTextCtrl*>(widget);
        if (!t)
            return false;
        // Text that already matches is left alone to keep the caret in place, and `ChangeValue`
        // keeps the update from coming back as a user's edit.
        if (t->GetValue().utf8_string() != s.text)
            t->ChangeValue(wxString::FromUTF8(s.text));
        // The filter's selection is applied only while the user is in the field.
        if (auto* edit = dynamic_cast<CFloatEdit*>(dlg.modelOf(id)); edit && t->HasFocus())
            t->SetSelection(edit->selectionStart(), edit->selectionEnd());
        return true;
    }
    case controlKind::virtualList:
        if (auto* list = dynamic_cast<PageList*>(widget)) {
            list->show();
            return true;
        }
        return false;
    case controlKind::tabs:
        if (auto* strip = dynamic_cast<TabStrip*>(widget)) {
            strip->show(s);
            return true;
        }
        return false;
    case controlKind::hosted:
        if (auto* place = dynamic_cast<HostedPlace*>(widget)) {
            place->show();
            return true;
        }
        return false;
    // These two have no state to show, so they count as done.
    case controlKind::spin:
    case controlKind::separator:
        return true;
    default:
        return false;
    }
}

} // namespace capture::wxui
