#pragma once
// The grid of the settings pages: rows over records, columns of a few kinds (fixed text, text,
// check box, number with a range, list of choices), group header rows, and an edit that applies
// to the same column of every selected row. A subclass fills the rows and stores each value in
// its record; the grid parses the typed text, clamps numbers to the column's range and shows
// the stored value in each row it changed.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb::settings {

struct GridColumn {
    enum Kind { Fixed, Text, Check, Number, List };
    std::string title;
    Kind kind = Fixed;
    int low = 0, high = 100;          // numbers
    std::vector<std::string> options; // lists
};

// A parsed cell value. `number` is already clamped to the column's range; `typed` is the
// number as typed (before clamping), `index` the list entry chosen.
struct GridValue {
    bool on = false;
    int number = 0, typed = 0, index = -1;
    std::string text;
};

// The text of a check box cell.
inline const char* checkText(bool on) { return on ? "Yes" : "No"; }

class SettingsGrid : public dialogs::TableModel {
public:
    // Where refusals of typed text go (the dialog's host); nothing is shown when unset.
    std::function<void(const std::string&)> inform;

    std::vector<std::string> columns() const override;
    int rowCount() const override { return int(rows_.size()); }
    std::string cell(int row, int column) const override;
    bool editable(int row, int column) const override;
    // The rows of a header row's group are edited with it; header rows themselves never change.
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;
    // Check columns as boxes, list columns as their lists; numbers sort by value; a grid with
    // group rows keeps its order.
    dialogs::CellLook look(int row, int column) const override;
    bool sortable() const override;
    bool numericColumn(int column) const override;
    // A header row stands for the rows under it, up to the next header.
    std::vector<int> groupRows(int row) const override;

    // The data word of a row (0 for a header row) and whether it heads a group.
    uint32_t rowData(int row) const { return rows_.at(size_t(row)).data; }
    bool isHeader(int row) const { return rows_.at(size_t(row)).header; }
    const std::vector<GridColumn>& columnSpecs() const { return cols_; }
    // Sets a cell's shown text (the value a mirrored control wrote into the record).
    void setCell(int row, int column, std::string text) { rows_.at(size_t(row)).cells.at(size_t(column)) = std::move(text); }

protected:
    // Stores `value` of `column` in the record of `row` (rowData names it); answers the text
    // the cell shows afterwards (the value as stored, corrected where it had to be).
    virtual std::string apply(int row, int column, const GridValue& value) = 0;
    // Called once after an edit changed at least one row.
    virtual void edited(int /*column*/) {}

    void addHeader(std::string text);
    void addRow(uint32_t data, std::vector<std::string> cells);
    void clearRows() { rows_.clear(); }
    std::vector<GridColumn> cols_;

private:
    struct Row {
        uint32_t data = 0;
        bool header = false;
        std::vector<std::string> cells;
    };
    std::vector<int> rowsOf(const std::vector<int>& selection) const;
    std::vector<Row> rows_;
};

// Whole-number text as the settings read it: optional sign and digits, blanks around allowed.
bool parseWholeNumber(const std::string& text, int& value);

} // namespace pcb::settings
