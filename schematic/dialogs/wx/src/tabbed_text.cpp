/*
 * Draws tab-separated text in columns for labels and list boxes, and makes the widgets that use
 * it. drawTabbedText() places each piece with nextStop(), which converts stops from dialog units
 * to pixels using the parent dialog as its measure. ChoiceList writes the user's choice into the
 * control store and then reports a command, while show() carries the store's state back to the
 * list. The host reaches both widgets through makeTabbedWidget() and showTabbedState().
 */
#include "tabbed_text.h"

#include "capture/dialogs/choice_list.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/vlbox.h>

#include <algorithm>

namespace capture::wxui {

namespace {

constexpr int defaultStop = 32; // dialog units

int pixels(const wxWindow& units, int dialogUnits) {
    return const_cast<wxWindow&>(units).ConvertDialogToPixels(wxPoint(dialogUnits, 0)).x;
}

// The first stop (pixels from the text's left edge) past `pen`.
int nextStop(const wxWindow& units, const std::vector<int>& stops, int pen) {
    // Stops are expected in ascending order, since the first one past the pen is taken. If a unit
    // is 2 pixels wide, stops 40 and 100 stand at 80 and 200: a pen at 90 goes to 200, and a pen
    // at 210 goes on from unit 100 to 132, at 264. A pen exactly on a stop moves to the following
    // one.
    for (int stop : stops)
        if (pixels(units, stop) > pen)
            return pixels(units, stop);
    int unitsAt = stops.empty() ? 0 : stops.back();
    while (pixels(units, unitsAt) <= pen)
        unitsAt += defaultStop;
    return pixels(units, unitsAt);
}

// The units of a control are those of the dialog it sits on.
const wxWindow& unitsOf(const wxWindow& control) {
    // A control without a parent is measured by its own units.
    return control.GetParent() ? *control.GetParent() : control;
}

// A label whose text is drawn in columns (the heading of a list with tab stops).
class TabbedLabel : public wxWindow {
public:
    TabbedLabel(wxWindow* parent, int wid, const wxPoint& at, const wxSize& size, const controlDef& c)
        : wxWindow(parent, wid, at, size), text_(c.text), stops_(c.tabStops) {
        // wxAutoBufferedPaintDC requires this background style; the paint handler then clears the
        // whole area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
            dc.Clear();
            dc.SetFont(GetFont());
            dc.SetTextForeground(
                wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
            drawTabbedText(dc, unitsOf(*this), text_, 0, 0, stops_);
        });
    }
    // A heading takes no input, so it stays out of keyboard navigation.
    bool AcceptsFocus() const override { return false; }
    void show(const controlState& s) {
        if (s.text != text_) {
            text_ = s.text;
            Refresh();
        }
    }

private:
    std::string text_;
    std::vector<int> stops_;
};

} // namespace

ChoiceList::ChoiceList(wxWindow* parent, int wid, const wxPoint& at, const wxSize& size, dialog& dlg,
                     const controlDef& c, std::function<void(int id, int code)> command)
    : wxVListBox(parent, wid, at, size, (c.multiple ? wxLB_MULTIPLE : 0) | wxBORDER_SUNKEN), dlg_(dlg), id_(c.id),
      stops_(c.tabStops) {
    Bind(wxEVT_LISTBOX, [this, command](wxCommandEvent&) {
        controlState& state = dlg_.controls().at(id_);
        if (state.multiple) {
            // The selections are rebuilt from the first row to the last, which keeps them
            // ascending as the binary search in show() requires.
            state.selections.clear();
            for (size_t i = 0; i < GetItemCount(); ++i)
                if (IsSelected(i))
                    state.selections.push_back(static_cast<int>(i));
        } else {
            state.selection = GetSelection();
        }
        // The command comes after the store is updated, so the dialog's logic reads the new
        // choice.
        command(id_, notifycode::selectionChange);
    });
    Bind(wxEVT_LISTBOX_DCLICK, [this, command](wxCommandEvent&) { command(id_, notifycode::doubleClick); });
}

void ChoiceList::show(const controlState& s) {
    if (rows_ != s.items) {
        rows_ = s.items;
        SetItemCount(rows_.size());
    }
    if (s.multiple) {
        for (size_t i = 0; i < rows_.size(); ++i) {
            const bool chosen = std::binary_search(s.selections.begin(), s.selections.end(), int(i));
            // Only rows that differ are touched, so showing the state again leaves a matching
            // selection alone.
            if (IsSelected(i) != chosen)
                Select(i, chosen);
        }
    } else if (s.selection != GetSelection()) {
        // A selection past the last row shows as none: 5 in a list of 3 rows becomes -1.
        SetSelection(s.selection < static_cast<int>(rows_.size()) ? s.selection : -1);
    }
    Refresh();
}

const std::string& ChoiceList::rowText(size_t n) const {
    // The result is a reference, so a row out of range needs an empty string that outlives the
    // call.
    static const std::string none;
    return n < rows_.size() ? rows_[n] : none;
}

void ChoiceList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    if (n >= rows_.size())
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(
        wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
    drawTabbedText(dc, unitsOf(*this), rowText(n), rect.x + 3, rect.y + 2, stops_);
}

wxCoord ChoiceList::OnMeasureItem(size_t) const {
    // Leaves 2 pixels above and below the text, matching the offset of 2 in OnDrawItem().
    return GetCharHeight() + 4;
}

void drawTabbedText(wxDC& dc, const wxWindow& units, const std::string& text, int x, int y,
                    const std::vector<int>& stops) {
    int pen = 0;
    size_t from = 0;
    for (bool first = true;; first = false) {
        const size_t tab = text.find('\t', from);
        const wxString piece =
            wxString::FromUTF8(text.substr(from, tab == std::string::npos ? tab : tab - from));
        // The pen stands where the last piece ended, measured from x. An empty piece between two
        // tabs has no width, so the second tab moves on from one stop to the next and leaves a
        // column blank.
        if (!first)
            pen = nextStop(units, stops, pen);
        dc.DrawText(piece, x + pen, y);
        pen += dc.GetTextExtent(piece).x;
        // The last piece has no tab after it and ends the loop; an empty text ends here on the
        // first pass.
        if (tab == std::string::npos)
            return;
        from = tab + 1;
    }
}

// An id outside 1 to 0x6FFF gets a window id from the toolkit. ChoiceList still reports c.id to
// the store and the command.
wxWindow* makeTabbedWidget(wxWindow* parent, dialog& dlg, const controlDef& c, const wxPoint& at,
                           const wxSize& size, commandSink command) {
    // Every list of multiple choice is drawn here, with stops or without: the toolkit's own list
    // loses a first Ctrl+click made before it has held the focus.
    if (c.kind == controlKind::listBox && (c.multiple || !c.tabStops.empty()))
        return new ChoiceList(parent, c.id > 0 && c.id < 0x7000 ? c.id : wxID_ANY, at, size, dlg, c,
                              std::move(command));
    if (c.kind == controlKind::label && !c.tabStops.empty())
        return new TabbedLabel(parent, c.id > 0 && c.id < 0x7000 ? c.id : wxID_ANY, at, size, c);
    return nullptr;
}

bool showTabbedState(wxWindow* widget, const controlState& state) {
    if (auto* list = dynamic_cast<ChoiceList*>(widget)) {
        list->show(state);
        return true;
    }
    if (auto* label = dynamic_cast<TabbedLabel*>(widget)) {
        label->show(state);
        return true;
    }
    // False lets the host try the other kinds of widget.
    return false;
}

} // namespace capture::wxui
