/*
 * Shows a TableModel as a wxGrid and sends what the user does back to the model. Grid rows are
 * display positions, and order_ maps each to a model row, so a row number passes through
 * modelRow() before it reaches the model. Typed text, box clicks, Space and palette picks all end
 * in commit(), which works out the rows reached, edits the model and refills the grid. Because
 * fill() rebuilds order_ and can move rows, a grid row number taken before it may mean another
 * model row afterwards.
 */
#include "pcb/dialogs/wx/table_grid.h"

#include "pcb/dialogs/wx/colour_palette_window.h"
#include "pcb/dialogs/wx/colour_swatch.h"

#include "platform/ui/grid_rows.h"

#include <algorithm>
#include <numeric>

namespace pcb::dialogs::wxui {


TableGrid::TableGrid(wxWindow* parent, int id, TableModel& model, const wxSize& size)
    : wxGrid(parent, id, wxDefaultPosition, size), model_(model) {
    const std::vector<std::string> titles = model_.columns();
    CreateGrid(0, int(titles.size()));
    SetRowLabelSize(0);
    for (size_t i = 0; i < titles.size(); ++i)
        SetColLabelValue(int(i), wxString::FromUTF8(titles[i]));
    fill();

    Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        commit(e.GetRow(), e.GetCol(), GetCellValue(e.GetRow(), e.GetCol()).utf8_string());
    });
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &TableGrid::onCellClick, this);
    // The cursor moved onto a group's header by the keys selects the group too, once the grid
    // has made its own selection; the cursor stays on the header, so that the keys go on past it.
    Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
        e.Skip();
        const int row = e.GetRow(), col = e.GetCol();
        // The check runs again in the deferred call because a refill or another key press may come
        // between the event and the call. If the cursor has left the row by then, nothing is
        // selected.
        if (row >= 0 && row < GetNumberRows() && !model_.groupRows(modelRow(row)).empty())
            CallAfter([this, row, col] {
                if (row < GetNumberRows() && GetGridCursorRow() == row)
                    selectGroup(row, col, false, false);
            });
    });
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
        // A row of -1 with a column of 0 or more means a column title. Without Skip() the grid's
        // own handling of the click does not run.
        if (e.GetRow() < 0 && e.GetCol() >= 0 && model_.sortable()) {
            sortBy(e.GetCol());
            return;
        }
        e.Skip();
    });
    // Space turns the current check box over, in every selected row.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        const int row = GetGridCursorRow(), col = GetGridCursorCol();
        if (e.GetKeyCode() == WXK_SPACE && !e.HasAnyModifiers() && row >= 0 && col >= 0 &&
            row < GetNumberRows() && model_.look(modelRow(row), col).kind == CellLook::Check &&
            model_.editable(modelRow(row), col)) {
            toggle(row, col);
            return;
        }
        e.Skip();
    });
}

// A row outside order_ comes back unchanged. With order_ {2, 0, 1}, grid row 0 gives model row 2,
// and row -1 stays -1.
int TableGrid::modelRow(int row) const {
    return row >= 0 && size_t(row) < order_.size() ? order_[size_t(row)] : row;
}

// An edit reaches the whole selection only when its own row is selected; otherwise it reaches that
// row alone. The result holds model rows, so it stays valid when the grid is sorted again.
std::vector<int> TableGrid::rowsReached(int row) const {
    const std::vector<int> chosen = platform::ui::selectedGridRows(*this);
    std::vector<int> rows;
    if (std::find(chosen.begin(), chosen.end(), row) != chosen.end())
        for (const int r : chosen)
            rows.push_back(modelRow(r));
    else
        rows.push_back(modelRow(row));
    return rows;
}

void TableGrid::cancelEdit() {
    if (!IsCellEditControlShown())
        return;
    // GetCellEditor() hands out a counted reference, hence the DecRef(). Reset() comes before the
    // control closes, because closing it saves the text in the editor.
    if (wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol())) {
        editor->Reset();
        editor->DecRef();
    }
    DisableCellEditControl();
}

void TableGrid::sortBy(int column) {
    if (column < 0 || column >= GetNumberCols())
        return;
    // A second click on the same title reverses the order, and another title starts ascending:
    // column 2, 2, 3 gives up, down, up.
    ascending_ = sortColumn_ == column ? !ascending_ : true;
    sortColumn_ = column;
    // The selection is kept by grid position and would cover other model rows once the order
    // changes.
    ClearSelection();
    fill();
    SetSortingColumn(column, ascending_);
}

void TableGrid::fill() {
    const int n = model_.rowCount();
    BeginBatch();
    // Rows are rebuilt only when their number changes, so an edit that keeps the count also keeps
    // the cursor and the selection.
    if (GetNumberRows() != n) {
        if (GetNumberRows() > 0)
            DeleteRows(0, GetNumberRows());
        AppendRows(n);
    }
    order_.resize(size_t(std::max(n, 0)));
    std::iota(order_.begin(), order_.end(), 0);
    if (sortColumn_ >= 0 && model_.sortable()) {
        const bool numeric = model_.numericColumn(sortColumn_);
        std::vector<std::string> keys;
        for (int r = 0; r < n; ++r)
            keys.push_back(model_.cell(r, sortColumn_));
        // Equal keys keep the model's order in both directions, since the comparison is reversed
        // and not the result. Keys b, a, b give rows 1, 0, 2 ascending and 0, 2, 1 descending.
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const int c = compareCellTexts(keys[size_t(a)], keys[size_t(b)], numeric);
            return ascending_ ? c < 0 : c > 0;
        });
    }
    for (int r = 0; r < n; ++r) {
        const int m = order_[size_t(r)];
        for (int c = 0; c < GetNumberCols(); ++c) {
            const CellLook look = model_.look(m, c);
            const bool editable = model_.editable(m, c);
            // SetAttr() takes over this reference, so each cell gets an attribute of its own and
            // nothing here releases it.
            auto* attr = new wxGridCellAttr;
            switch (look.kind) {
            case CellLook::Check:
                attr->SetRenderer(new wxGridCellBoolRenderer);
                attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
                attr->SetReadOnly(true); // a click or Space turns it over (onCellClick)
                SetAttr(r, c, attr);
                SetCellValue(r, c, look.on ? "1" : "");
                break;
            case CellLook::Colour:
                attr->SetRenderer(makeSwatchRenderer(look.colour));
                attr->SetReadOnly(true); // a click opens the palette
                SetAttr(r, c, attr);
                SetCellValue(r, c, "");
                break;
            case CellLook::List: {
                wxArrayString options;
                for (const std::string& o : look.options)
                    options.Add(wxString::FromUTF8(o));
                attr->SetEditor(new wxGridCellChoiceEditor(options, false));
                attr->SetReadOnly(!editable);
                SetAttr(r, c, attr);
                SetCellValue(r, c, wxString::FromUTF8(model_.cell(m, c)));
                break;
            }
            case CellLook::Text:
                attr->SetReadOnly(!editable);
                SetAttr(r, c, attr);
                SetCellValue(r, c, wxString::FromUTF8(model_.cell(m, c)));
                break;
            }
        }
    }
    EndBatch();
}

// The rows are resolved before the edit, while order_ still matches the screen. The refill then
// shows the model's own text, so a value the model did not take disappears from the cell.
void TableGrid::commit(int row, int column, const std::string& text) {
    if (row < 0 || row >= GetNumberRows())
        return;
    if (beforeEdit)
        beforeEdit();
    model_.edit(rowsReached(row), column, text);
    fill();
    if (edited)
        edited();
}

void TableGrid::toggle(int row, int column) {
    const CellLook look = model_.look(modelRow(row), column);
    // The row acted on decides for the whole selection: if its box is on, every row reached gets
    // "No", even those already off.
    commit(row, column, look.on ? "No" : "Yes");
}

void TableGrid::pickColour(int row, int column) {
    const CellLook look = model_.look(modelRow(row), column);
    const wxRect cell = CellToRect(row, column);
    // CellToRect() counts from the grid's origin, so the scroll offset is taken off before
    // converting to screen coordinates.
    const wxPoint under = GetGridWindow()->ClientToScreen(CalcScrolledPosition(cell.GetBottomLeft()));
    if (const std::optional<uint32_t> chosen = choosePaletteColour(this, under, look.colour))
        commit(row, column, model_.colourEditText(*chosen));
}

bool TableGrid::selectGroup(int row, int col, bool add, bool moveCursor) {
    const std::vector<int> group = model_.groupRows(modelRow(row));
    if (group.empty())
        return false;
    // The header's rows are selected whole, the first of them taking the cursor after a click;
    // Ctrl adds them to the rows already selected.
    if (!add)
        ClearSelection();
    for (size_t i = 0; i < group.size(); ++i) {
        const auto shown = std::find(order_.begin(), order_.end(), group[i]);
        // A group row that is not in order_ has no place on screen and is passed over.
        if (shown == order_.end())
            continue;
        const int r = int(shown - order_.begin());
        if (i == 0 && moveCursor)
            SetGridCursor(r, col);
        SelectRow(r, true);
    }
    return true;
}

void TableGrid::onCellClick(wxGridEvent& e) {
    const int row = e.GetRow(), col = e.GetCol();
    if (row >= 0 && col >= 0 && row < GetNumberRows() && col < GetNumberCols() && !e.ShiftDown() &&
        selectGroup(row, col, e.ControlDown(), true))
        return;
    if (row < 0 || col < 0 || row >= GetNumberRows() || col >= GetNumberCols() || e.ControlDown() || e.ShiftDown()) {
        e.Skip();
        return;
    }
    const std::vector<int> chosen = platform::ui::selectedGridRows(*this);
    const bool inSelection = std::find(chosen.begin(), chosen.end(), row) != chosen.end();
    const int m = modelRow(row);
    const CellLook look = model_.look(m, col);
    const bool editable = model_.editable(m, col);
    if ((look.kind == CellLook::Check || look.kind == CellLook::Colour) && editable) {
        // A box or a swatch acts at once: over the selection when the row is in it, else on its
        // row alone.
        if (!inSelection)
            ClearSelection();
        SetGridCursor(row, col);
        if (look.kind == CellLook::Check)
            toggle(row, col);
        else
            CallAfter([this, row, col] { pickColour(row, col); });
        return;
    }
    if (inSelection && chosen.size() > 1) {
        // The selection stays: the cell clicked is edited for all of its rows.
        SetGridCursor(row, col);
        if (editable)
            CallAfter([this] {
                if (CanEnableCellControl())
                    EnableCellEditControl();
            });
        return;
    }
    e.Skip();
}

} // namespace pcb::dialogs::wxui
