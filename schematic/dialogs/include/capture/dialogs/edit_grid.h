#pragma once
// The rules of the editable table controls of the dialogs and panes (alias, formatting,
// library and pin grids): columns chosen as numeric sort by the first number their texts
// contain (U12A as 12, a text without digits as 0), the others by text; a click on a cell of
// a row that is already selected edits the cell at once, any other click only selects.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace capture {

// The run of decimal digits from the first digit of the text; 0 without one. Runs too long
// for the type stop at its largest value.
int64_t firstNumberIn(const std::string& text);

class multilineEditGrid {
public:
    std::set<int> numericColumns;

    // -1, 0 or 1: the two cells' texts of a column in sort order.
    int compareItems(int column, const std::string& a, const std::string& b) const;

    enum class clickAction { select, edit };
    static clickAction click(bool onCell, bool rowSelected, bool rowEnabled, bool cellEnabled);

    // On: the grid selects whole rows, several at once (the pins grids); off: one row at a time
    // (the option and alias grids).
    bool multipleRows = false;
    void setOptionBit4(bool on) { multipleRows = on; }
};

// The rows a grid shows, read one cell at a time (the window holds no copy). An edit the model
// refuses returns its message and leaves the cell as it was.
class editGridModel {
public:
    virtual ~editGridModel() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual std::string columnTitle(int column) const = 0;
    virtual std::string cellText(int row, int column) const = 0;
    // Empty when taken; else the message shown to the user.
    virtual std::string setCellText(int row, int column, const std::string& text) = 0;
    virtual bool rowEnabled(int) const { return true; }
    virtual bool cellEnabled(int, int) const { return true; }
};

// The model's rows in the order of a column (numbers by their first number where the grid says
// so), ties in model order.
std::vector<int> sortedRows(const multilineEditGrid& grid, const editGridModel& model, int column,
                            bool ascending);

} // namespace capture
