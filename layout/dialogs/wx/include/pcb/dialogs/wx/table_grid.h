#pragma once
// A dialog's grid over its table model: cells shown as the model says (text, a check box, a
// colour swatch, a list), an edit reaching every selected row however the rows were selected
// (a click and a Shift+click, Ctrl+clicks, a drag), a click into the selection editing the cell
// clicked while the selection stays, a click on a group's header selecting the group's rows (a
// Ctrl+click adding them), a click on a column's title sorting the rows (numbers by value where
// the model asks).

#include "pcb/dialogs/layout_dialog.h"

#include <wx/grid.h>

#include <functional>
#include <vector>

namespace pcb::dialogs::wxui {

class TableGrid : public wxGrid {
public:
    TableGrid(wxWindow* parent, int id, TableModel& model, const wxSize& size);

    // The model's rows again, in the order shown (a column sorted by stays sorted).
    void fill();
    // The model's row shown as grid row `row`.
    int modelRow(int row) const;
    // The model rows an edit of grid row `row` reaches: the selected rows when it is one of them,
    // else `row` alone.
    std::vector<int> rowsReached(int row) const;
    // Ends the edit of the cell being edited; the cell keeps the value it had.
    void cancelEdit();
    // Sorts the rows by a column, as a click on its title does (a second click turns the order).
    void sortBy(int column);
    int sortColumn() const { return sortColumn_; }
    TableModel& model() { return model_; }

    // Run before an edit reaches the model (the dialog takes its other controls first) and after
    // (it shows what the edit changed elsewhere).
    std::function<void()> beforeEdit, edited;

private:
    void commit(int row, int column, const std::string& text);
    void toggle(int row, int column);
    void pickColour(int row, int column);
    void onCellClick(wxGridEvent& e);
    // A row that stands for a group (its header) chosen: the group's rows selected, added to the
    // selection with `add`, the cursor on the first of them with `moveCursor`; false for a row
    // that stands for itself.
    bool selectGroup(int row, int col, bool add, bool moveCursor);
    TableModel& model_;
    std::vector<int> order_;
    int sortColumn_ = -1;
    bool ascending_ = true;
};

} // namespace pcb::dialogs::wxui
