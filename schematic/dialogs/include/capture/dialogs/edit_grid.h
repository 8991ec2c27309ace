#pragma once
// The rules of the editable table controls of the dialogs and panes (alias, formatting,
// library and pin grids): columns chosen as numeric sort by the first number their texts
// contain (U12A as 12, a text without digits as 0), the others by text; a click on a cell of
// a row that is already selected edits the cell at once, any other click only selects.

#include <cstdint>
#include <set>
#include <string>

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
};

} // namespace capture
