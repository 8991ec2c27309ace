#pragma once
// A multiple-selection list box of a legacy dialog shown as a table: each row is a list of cell
// texts drawn as tab-separated columns, a cell cut to its column's width with an asterisk. The
// rows are kept sorted by one column (natural order: case ignored, digit runs as numbers) or,
// without a sort column, each goes after the selected row. The control keeps its own copy of
// every cell, so rows can be searched and read back by row and column. The wizard pages use it.

#include <memory>
#include <string>
#include <vector>

namespace capture {

class dialog;

class columnListBox {
public:
    // A sort column below -1 or past the last column sorts by column 0.
    columnListBox(int itemId, dialog& owner, int columnCount, int sortColumn);

    // Replaces a column's definition (and its cells); -1 for a column outside the table.
    int defineColumn(int column, int firstTabStop, int secondTabStop, int width);
    // Inserts the row (missing cells count as empty); its row number.
    int addRow(const std::vector<std::string>& cells);
    // -1 when the row does not exist.
    int deleteRow(int row);
    // Frees every cell; the list box itself is the caller's to empty.
    void clearCells();
    // The stored cell, or null for an undefined column or a row it has no cell for.
    const std::string* cellText(int row, int column) const;
    // The selected row when exactly one is selected, else -1.
    int singleSelection() const;
    int setSelection(const std::vector<int>& rows);
    int rowCount() const;
    // The tab stops set when the first row went into an empty list (two per defined column).
    const std::vector<int>& tabStops() const { return tabStops_; }
    int sortColumn() const { return sort_; }
    // The text a row shows: for each defined column a tab, the cell (cut to width - 1
    // characters and an asterisk when longer than the width) and a tab; at most 1023 characters.
    std::string rowText(const std::vector<std::string>& cells) const;

private:
    struct columnDef {
        int firstTab = 0, secondTab = 0, width = 0;
        std::vector<std::string> cells;
    };
    int itemId_;
    dialog& owner_;
    int sort_;
    std::vector<std::unique_ptr<columnDef>> columns_;
    std::vector<int> tabStops_;
};

} // namespace capture
