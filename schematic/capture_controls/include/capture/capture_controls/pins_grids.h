#pragma once
// The grids of the part and package dialogs. `CPinsGrid`: a symbol's pins in eleven columns,
// rows tied to pins by a data value; a pin name is checked when its cell is committed, and an
// edit of one of several selected rows goes to all of them. `CAliasesGrid`: a part's aliases in
// one column, a new row typed straight away, names checked as symbol names.
// A refused name puts the previous text back; the pins grid's message waits until the cell
// edit has ended (it is posted to the grid and shown when the grid delivers its posted boxes).

#include "capture/dialogs/dialog.h"
#include "capture/dialogs/edit_grid.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace capture {

namespace pinsgrid {
enum column { pin = 0, show, name, type, orientation, hJust, vJust, size, hidden, net, ercType, count };
inline constexpr const char* pinNameRequired = "Pin name is required";
inline constexpr int stopIcon = 16;
inline constexpr int exclamationIcon = 48;
} // namespace pinsgrid

// A message box waiting for the grid ("MSG_POST_MESSAGEBOX"): the text and the box style.
struct postedBox {
    std::string text;
    int style = 0;
};

// 0 for a valid pin name, else its message: "Pin name is required", or the signal-name check's.
std::string checkPinName(const std::string& name);
// Empty for a valid alias, else "No name specified" or the blanks-and-commas message.
std::string checkAliasName(const std::string& name);

class CPinsGrid : public editGridModel {
public:
    CPinsGrid();
    // The eleven columns; nothing when the grid has columns already.
    void initColumns();
    // A row of eleven empty cells carrying `data` (its pin's index); the row.
    int addRow(int data);
    int rowData(int r) const;
    void setCell(int r, int column, const std::string& text) { cells_.at(r).at(column) = text; }
    void select(const std::set<int>& rows) { selected_ = rows; }
    const std::set<int>& selectedRows() const { return selected_; }
    // The user committed a cell: a refused pin name is put back and its box posted; otherwise
    // every other selected row takes the value, and Hidden opens or closes their Net cells.
    // True when the edit stands.
    bool itemChanged(int r, int column, const std::string& text, const std::string& previous);
    // Shows the boxes posted while a cell was edited ("MSG_POST_MESSAGEBOX").
    void deliverPostedBoxes();
    std::vector<postedBox> posted;
    std::function<void(const postedBox&)> showBox;

    int rowCount() const override { return static_cast<int>(cells_.size()); }
    int columnCount() const override { return static_cast<int>(titles_.size()); }
    std::string columnTitle(int column) const override;
    std::string cellText(int r, int column) const override;
    std::string setCellText(int r, int column, const std::string& text) override;
    bool cellEnabled(int r, int column) const override;
    static int columnWidth(int column);
    // What a column's cells are chosen from: the code tables' grid captions for Type,
    // Orientation, the justifications and ERC Type, Yes and No for Hidden; empty where the
    // user types.
    static std::vector<std::string> columnChoices(int column);

    multilineEditGrid grid; // column 0 sorts by its number; several rows selected at once

private:
    std::vector<std::string> titles_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<int> data_;
    std::set<std::pair<int, int>> disabled_;
    std::set<int> selected_;
};

// On a dialog it is the model of a `hosted` control ("aliasesGrid").
class CAliasesGrid : public editGridModel, public controlModel {
public:
    CAliasesGrid();
    void ensureColumn();
    // Appends a row; with `edit` the row is selected and its cell opened with an empty text.
    int addRow(const std::string& text, bool edit);
    // The user committed the cell: a refused name shows its box and, when the cell had a text,
    // puts it back. True when the edit stands.
    bool itemChanged(int r, const std::string& text, const std::string& previous);
    void select(const std::set<int>& rows) { selected_ = rows; }
    void deleteSelectedRows();
    std::vector<std::string> aliases() const { return rows_; }
    // The row whose cell is open for typing, or -1.
    int editing() const { return editing_; }
    std::function<void(const postedBox&)> showBox;

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return hasColumn_ ? 1 : 0; }
    std::string columnTitle(int) const override { return ""; }
    std::string cellText(int r, int) const override;
    std::string setCellText(int r, int column, const std::string& text) override;
    static constexpr int columnWidth = 265;
    multilineEditGrid grid;
    const char* windowKind() const override { return "aliasesGrid"; }

private:
    bool hasColumn_ = false;
    std::vector<std::string> rows_;
    std::set<int> selected_;
    int editing_ = -1;
};

} // namespace capture
