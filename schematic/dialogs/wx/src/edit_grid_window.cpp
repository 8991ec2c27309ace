/*
 * Shows an editable model as a grid whose rows can be sorted by clicking a column heading. The
 * nested table answers the grid from the model and sends each shown row through order_, which
 * holds the model row behind every shown one. The grid keeps its own row count, so reload() has to
 * run when the model gains or loses rows.
 */
#include "capture/dialogs/edit_grid_window.h"

#include "capture/dialogs/message_boxes.h"

#include <numeric>

namespace capture::wxui {

class EditGridWindow::table : public wxGridTableBase {
public:
    explicit table(EditGridWindow& owner) : owner_(owner) {}
    int GetNumberRows() override { return owner_.model_.rowCount(); }
    int GetNumberCols() override { return owner_.model_.columnCount(); }
    wxString GetValue(int row, int col) override {
        return wxString::FromUTF8(owner_.model_.cellText(owner_.modelRow(row), col));
    }
    void SetValue(int row, int col, const wxString& value) override {
        // The model decides whether the text is taken: a non-empty answer is the reason it was
        // refused, shown as a warning.
        const std::string refused = owner_.model_.setCellText(owner_.modelRow(row), col, value.utf8_string());
        if (!refused.empty())
            showWarning(refused);
    }
    wxString GetColLabelValue(int col) override { return wxString::FromUTF8(owner_.model_.columnTitle(col)); }
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }

private:
    EditGridWindow& owner_;
};

EditGridWindow::EditGridWindow(wxWindow* parent, editGridModel& model, multilineEditGrid rules)
    : wxGrid(parent, wxID_ANY), model_(model), rules_(std::move(rules)) {
    table_ = new table(*this);
    // No table is attached yet, so this call only fills order_, which the table needs as soon as
    // SetTable() lets the grid ask for cells. The `true` there gives the table to the grid, which
    // deletes it.
    reload();
    SetTable(table_, true, wxGridSelectRows);
    HideRowLabels();
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &EditGridWindow::onCellClick, this);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &EditGridWindow::onLabelClick, this);
}

EditGridWindow::~EditGridWindow() = default;

int EditGridWindow::modelRow(int shownRow) const {
    // A row outside order_ comes back unchanged, so the -1 of a click beside the cells stays -1.
    return shownRow >= 0 && shownRow < static_cast<int>(order_.size()) ? order_[static_cast<size_t>(shownRow)]
                                                                       : shownRow;
}

void EditGridWindow::reload() {
    if (sortColumn_ >= 0) {
        order_ = sortedRows(rules_, model_, sortColumn_, ascending_);
    } else {
        order_.resize(static_cast<size_t>(std::max(0, model_.rowCount())));
        std::iota(order_.begin(), order_.end(), 0);
    }
    if (GetTable()) {
        // The grid's cached count is compared with the model's, and the difference is reported at
        // the end: with 5 rows shown and 3 now, 2 rows are deleted from position 3.
        const int shown = GetNumberRows(), now = model_.rowCount();
        if (now > shown) {
            wxGridTableMessage added(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, now - shown);
            ProcessTableMessage(added);
        } else if (now < shown) {
            wxGridTableMessage removed(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, now, shown - now);
            ProcessTableMessage(removed);
        }
        ForceRefresh();
    }
}

void EditGridWindow::sortBy(int column, bool ascending) {
    if (column < 0 || column >= model_.columnCount())
        return;
    // An open edit ends while order_ still maps its row to the model row it began on; after the
    // sort the same shown row may be another one.
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    sortColumn_ = column;
    ascending_ = ascending;
    order_ = sortedRows(rules_, model_, column, ascending);
    SetSortingColumn(column, ascending);
    ClearSelection();
    ForceRefresh();
}

void EditGridWindow::onLabelClick(wxGridEvent& event) {
    if (event.GetRow() >= 0 || event.GetCol() < 0) {
        event.Skip();
        return;
    }
    // A new column starts ascending; a further click on the sorted column flips the direction.
    sortBy(event.GetCol(), sortColumn_ == event.GetCol() ? !ascending_ : true);
}

void EditGridWindow::onCellClick(wxGridEvent& event) {
    const int row = event.GetRow(), col = event.GetCol();
    const bool onCell = row >= 0 && col >= 0;
    const int m = modelRow(row);
    const bool selected = onCell && IsInSelection(row, col);
    SetFocus();
    if (onCell && !rules_.multipleRows && (event.ControlDown() || event.ShiftDown())) {
        // One row at a time: a click with Ctrl or Shift selects only its row.
        SetGridCursor(row, col);
        SelectRow(row, false);
        return;
    }
    if (multilineEditGrid::click(onCell, selected, onCell && model_.rowEnabled(m),
                                 onCell && model_.cellEnabled(m, col)) !=
        multilineEditGrid::clickAction::edit) {
        // Skipping leaves the click to the grid's own handling, which moves the cursor and
        // selects.
        event.Skip();
        return;
    }
    // A cell of the selected row: made current and edited at once.
    SetGridCursor(row, col);
    EnableCellEditControl();
}

} // namespace capture::wxui
