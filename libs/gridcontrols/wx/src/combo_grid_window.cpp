/*
 * Draws the cells and their texts, keeps a drop-down window for each cell given a list, and turns
 * mouse, wheel, size and key events into calls on `grid_`. Texts and list windows sit in two
 * vectors of equal length, indexed by `grid_.cell(r, c)`, and only `setShape` resizes them. Keys
 * pass through `gridKey` or `comboKey` to the logic, and `apply` carries out the `KeyOutcome` it
 * answers. When the top row changes, `grid_.scrolled()` has to run before `place()`, which only
 * copies the logic's rectangles and flags onto the windows.
 */
#include "gridcontrols/wx/combo_grid_window.h"

#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <optional>

namespace gridcontrols::wxui {

namespace {

// An empty result marks a key the grid has no use for; the key handlers then skip the event so
// that normal handling goes on.
std::optional<ComboGrid::Key> keyOf(int code) {
    switch (code) {
    case WXK_TAB:
        return ComboGrid::Key::Tab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return ComboGrid::Key::Enter;
    case WXK_ESCAPE:
        return ComboGrid::Key::Escape;
    case WXK_LEFT:
        return ComboGrid::Key::Left;
    case WXK_UP:
        return ComboGrid::Key::Up;
    case WXK_RIGHT:
        return ComboGrid::Key::Right;
    case WXK_DOWN:
        return ComboGrid::Key::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

// `wxWANTS_CHARS` brings Tab, Enter and the arrows here instead of leaving them to dialog
// navigation. A resolution that is not positive counts as 96 DPI.
ComboGridWindow::ComboGridWindow(wxWindow* parent, wxWindowID id, const wxSize& size,
                                 std::function<void(int)> command)
    : wxPanel(parent, id, wxDefaultPosition, size, wxWANTS_CHARS | wxBORDER_SIMPLE),
      grid_(GetDPI().x > 0 ? GetDPI().x : 96, GetDPI().y > 0 ? GetDPI().y : 96),
      command_(std::move(command)) {
    // `wxAutoBufferedPaintDC` in `paint()` requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        const wxSize s = GetClientSize();
        if (grid_.resized(s.x, s.y, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this)))
            place();
        e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (const auto key = keyOf(e.GetKeyCode()))
            gridKey(*key);
        else
            e.Skip();
    });
    // One wheel event moves one row, however far the wheel turned; `scrollTo` clamps the result.
    Bind(wxEVT_MOUSEWHEEL,
         [this](wxMouseEvent& e) { scrollTo(grid_.topRow + (e.GetWheelRotation() < 0 ? 1 : -1)); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // The cell under the pointer becomes the current one.
        const int tppx = grid_.twipsPerPixelX(), tppy = grid_.twipsPerPixelY();
        // The walk starts under the header, at the first scrolled row. With 19-pixel rows and
        // `topRow` 1, a click at y = 45 passes row 1 (19 to 37) and stops at row 2 (38 to 56).
        long r = grid_.topRow;
        int y = grid_.rows() > 0 ? grid_.rowHeightTwips(0) / tppy : 0;
        while (r < grid_.rows() && y + grid_.rowHeightTwips(r) / tppy <= e.GetY())
            y += grid_.rowHeightTwips(r++) / tppy;
        // Takes the last column whose left edge is at or before the pointer, so a click right of
        // the grid counts as the last column.
        long c = 0;
        while (c + 1 < grid_.cols() && grid_.colPosTwips(c + 1) / tppx <= e.GetX())
            ++c;
        // A click on the header or below the last row leaves the current cell alone but still
        // takes the focus.
        if (r < grid_.rows() && e.GetY() >= (grid_.rows() > 0 ? grid_.rowHeightTwips(0) / tppy : 0)) {
            grid_.row = r;
            grid_.col = c;
        }
        SetFocus();
        Refresh();
    });
}

// Starts over with empty texts and no lists. The old list windows are destroyed first, because
// `choices_` holds the only pointers to them here and is overwritten below.
void ComboGridWindow::setShape(long rows, long cols) {
    for (wxChoice* c : choices_)
        if (c)
            c->Destroy();
    grid_.setRows(rows);
    grid_.setCols(cols);
    texts_.assign(static_cast<size_t>(std::max(0L, rows * cols)), std::string());
    choices_.assign(texts_.size(), nullptr);
    // The toolkit's list field decides the row height when it is taller than the grid's own.
    wxChoice probe(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(1, "Xg"));
    grid_.setRowHeightPixels(std::max(ComboGrid::rowPixels, probe.GetBestSize().y));
    const wxSize s = GetClientSize();
    grid_.setWindowSize(s.x, s.y);
    // `resized` answers false for a size it has already handled, so the layout is forgotten first
    // to have the new shape laid out at an unchanged window size.
    grid_.forgetLayout();
    grid_.resized(s.x, s.y, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    Refresh();
}

void ComboGridWindow::setText(long r, long c, const std::string& t) {
    if (r >= 0 && r < grid_.rows() && c >= 0 && c < grid_.cols())
        texts_[static_cast<size_t>(grid_.cell(r, c))] = t;
    Refresh();
}

std::string ComboGridWindow::text(long r, long c) const {
    // Unlike `setText`, which ignores a cell outside the grid, this throws `std::out_of_range`
    // when the cell number lies outside `texts_`.
    return texts_.at(static_cast<size_t>(grid_.cell(r, c)));
}

void ComboGridWindow::setComboData(long r, long c, const std::vector<std::string>& items) {
    if (!grid_.setComboData(r, c, items))
        return;
    const long k = grid_.cell(r, c);
    // A reference into the table, so the window created below is stored there. A second call for
    // the same cell refills the existing window and does not bind its handlers twice.
    wxChoice*& choice = choices_[static_cast<size_t>(k)];
    if (!choice) {
        choice = new wxChoice(this, wxID_ANY);
        // The handlers keep `r`, `c` and `k` by value; these stay right because `setShape`
        // destroys the lists whenever the numbering can change.
        choice->Bind(wxEVT_CHOICE,
                     [this, r, c](wxCommandEvent& e) { grid_.setSelection(r, c, e.GetSelection()); });
        choice->Bind(wxEVT_KEY_DOWN, [this, k](wxKeyEvent& e) {
            if (const auto key = keyOf(e.GetKeyCode()))
                comboKey(k, *key, e.ShiftDown());
            else
                e.Skip();
        });
    }
    choice->Clear();
    for (const std::string& item : grid_.combo(r, c).items)
        choice->Append(wxString::FromUTF8(item));
    choice->SetSelection(grid_.selection(r, c));
    grid_.scrolled();
    place();
}

int ComboGridWindow::selection(long r, long c) const {
    return grid_.selection(r, c);
}

void ComboGridWindow::setSelection(long r, long c, int index) {
    grid_.setSelection(r, c, index);
    // Reads the selection back from the logic, so the window shows what the logic holds and not
    // the index asked for.
    if (wxChoice* choice = comboWindow(r, c))
        choice->SetSelection(grid_.selection(r, c));
}

wxChoice* ComboGridWindow::comboWindow(long r, long c) const {
    const long k = grid_.cell(r, c);
    return k >= 0 && k < static_cast<long>(choices_.size()) ? choices_[static_cast<size_t>(k)] : nullptr;
}

void ComboGridWindow::place() {
    for (long r = 0; r < grid_.rows(); ++r)
        for (long c = 0; c < grid_.cols(); ++c) {
            wxChoice* choice = comboWindow(r, c);
            if (!choice)
                continue;
            const GridCombo& g = grid_.combo(r, c);
            // The selection field fills the cell; the logic's height is the drop-down's.
            const int rowHeight = grid_.rowHeightTwips(r) / grid_.twipsPerPixelY();
            choice->SetSize(g.rect.left, g.rect.top, g.rect.width, rowHeight);
            choice->Show(g.shown);
            choice->Enable(g.enabled);
        }
    Refresh();
}

void ComboGridWindow::apply(const KeyOutcome& outcome) {
    // The command goes out before any focus change; without a `command` callback it is dropped.
    if (outcome.command && command_)
        command_(outcome.command);
    switch (outcome.focus) {
    case KeyOutcome::Focus::Combo:
        // Moving to a cell may have scrolled the grid. The list is placed and shown before it gets
        // the focus, since a hidden window cannot take it.
        grid_.scrolled();
        place();
        if (wxChoice* choice = choices_.at(static_cast<size_t>(outcome.cell)))
            choice->SetFocus();
        break;
    case KeyOutcome::Focus::Grid:
        grid_.scrolled();
        place();
        SetFocus();
        break;
    case KeyOutcome::Focus::NextControl:
        Navigate();
        break;
    case KeyOutcome::Focus::Unchanged:
        break;
    }
    Refresh();
}

void ComboGridWindow::gridKey(ComboGrid::Key key) {
    apply(grid_.gridKey(key));
}

void ComboGridWindow::comboKey(long cell, ComboGrid::Key key, bool shift) {
    if (key == ComboGrid::Key::Tab)
        apply(grid_.comboTab(shift, cell));
    else
        apply(grid_.comboKey(key, false));
}

void ComboGridWindow::scrollTo(long top) {
    // With 8 rows, one of them fixed, 20 becomes 7 and 0 becomes 1.
    top = std::max(grid_.fixedRows, std::min(top, grid_.rows() - 1));
    if (top == grid_.topRow || grid_.rows() == 0)
        return;
    grid_.topRow = top;
    grid_.scrolled();
    place();
}

void ComboGridWindow::paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const int tppx = grid_.twipsPerPixelX(), tppy = grid_.twipsPerPixelY();
    const wxSize size = GetClientSize();
    dc.SetFont(GetFont());
    int y = 0;
    // Draws one row at the running `y` and moves `y` down by its height, so the order of calls
    // decides where rows land. Twips become whole pixels: 285 at 15 per pixel gives 19.
    const auto drawRow = [&](long r) {
        const int h = grid_.rowHeightTwips(r) / tppy;
        for (long c = 0; c < grid_.cols(); ++c) {
            const wxRect cell(grid_.colPosTwips(c) / tppx, y, grid_.colWidthTwips(c) / tppx, h);
            const bool fixed = r < grid_.fixedRows || c < grid_.fixedCols;
            const bool current = r == grid_.row && c == grid_.col;
            dc.SetPen(wxPen(wxColour(192, 192, 192)));
            // Fixed cells stay grey even when one is the current cell.
            dc.SetBrush(fixed     ? wxBrush(wxColour(224, 224, 224))
                        : current ? wxBrush(wxColour(204, 224, 255))
                                  : *wxWHITE_BRUSH);
            dc.DrawRectangle(cell);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(wxString::FromUTF8(texts_[static_cast<size_t>(grid_.cell(r, c))]), cell.x + 3,
                        cell.y + (h - dc.GetCharHeight()) / 2);
        }
        y += h;
    };
    for (long r = 0; r < grid_.fixedRows && r < grid_.rows(); ++r)
        drawRow(r);
    // Scrolled rows follow straight after the fixed ones; the last one drawn may be cut off by the
    // window's edge.
    for (long r = grid_.topRow; r < grid_.rows() && y < size.y; ++r)
        drawRow(r);
}

} // namespace gridcontrols::wxui
