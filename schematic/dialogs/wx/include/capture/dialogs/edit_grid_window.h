#pragma once
// The editable table of the dialogs and panes (alias, option, library and pin grids) as the
// toolkit's grid over an `editGridModel`: the grid reads the model cell by cell through a table
// of its own (no copy), a click on a column's title sorts by it (numeric columns by their first
// number), a click on a cell of a row already selected edits it at once, and an edit the model
// refuses shows its message and leaves the cell as it was.

#include "capture/dialogs/edit_grid.h"

#include <wx/grid.h>

#include <vector>

namespace capture::wxui {

class EditGridWindow : public wxGrid {
public:
    EditGridWindow(wxWindow* parent, editGridModel& model, multilineEditGrid rules = {});
    ~EditGridWindow() override;

    multilineEditGrid& rules() { return rules_; }
    // The model row shown at a grid row.
    int modelRow(int shownRow) const;
    // Sorts the rows by a column (as a click on its title does, which also flips the order).
    void sortBy(int column, bool ascending);
    // Shows the model's rows again (after the model changed its row count).
    void reload();

private:
    class table;
    void onCellClick(wxGridEvent& event);
    void onLabelClick(wxGridEvent& event);
    editGridModel& model_;
    multilineEditGrid rules_;
    table* table_ = nullptr;
    std::vector<int> order_;
    int sortColumn_ = -1;
    bool ascending_ = true;
};

} // namespace capture::wxui
