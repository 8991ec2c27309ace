#pragma once
// A list whose cells are edited in place. Each column has a cell kind that decides what its
// cells show and what a typed value must be; the list owns no data: a subclass supplies and
// stores every cell through the virtual operations, and the list routes each edit to them. As a
// TableModel it is shown by the layout dialogs' grid, whose cell editors and clicks are the
// grid's own.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pcb::dialogs {

enum CellKind : int32_t {
    CellReadOnly = 0,     // text, no editor
    CellText = 1,         // text edit
    CellColour = 2,       // colour swatch, colour button
    CellColourNoFill = 3, // colour swatch or "No Fill" (-2), colour button with "No Fill"
    CellCheck = 4,        // check box only
    CellNumber = 5,       // number with the column's decimals and unit
    CellTextColour = 6,   // text with a swatch at the right end
    CellCombo = 7,        // text chosen from the column's strings
    CellFillPattern = 8,
    CellLineStyle = 9,
};

struct ListColumn {
    std::string name;
    int32_t kind = CellReadOnly;
    bool checkBox = false; // a check box in front of the content
    int decimals = 0;      // CellNumber
    std::string unit;      // CellNumber
    bool hasCheckBox() const { return checkBox || kind == CellCheck; }
};

struct CellInfo {
    int32_t value = 0; // colour, pattern or line style
    double number = 0; // CellNumber
    bool disabled = false;
};

// An edit the list applies: a text (text, combo and number cells), or a value (colour, pattern
// and line style cells) with no text.
struct EndLabelEdit {
    int row = -1, column = -1;
    std::optional<std::string> text;
    int32_t param = 0;
};

// The colour cells' "No Fill".
inline constexpr int32_t NoColour = -2;
// Hatch styles of the fill-pattern cells (-1 no pattern) and pen styles of the line-style cells.
enum FillPattern : int32_t {
    FillNone = -1,
    FillHorizontal,
    FillVertical,
    FillForward,
    FillBackward,
    FillCross,
    FillDiagCross
};
enum LineStyle : int32_t { LineSolid, LineDash, LineDot, LineDashDot, LineDashDotDot };
// Names shown for the values in the grid, and taken when typed.
std::string fillPatternName(int32_t pattern);
std::string lineStyleName(int32_t style);

class CEditableListCtrl : public TableModel {
public:
    enum EditState { EditIdle = 0, EditSelecting = 2, EditToggling = 4, EditApplying = 5 };

    // Adds a column at the end (left aligned; the other fields zero) and answers its index.
    int AddColumn(const std::string& name, int32_t kind);
    ListColumn& column(int index) { return columns_.at(size_t(index)); }
    int columnCount() const { return int(columns_.size()); }

    // The list's selection.
    const std::set<int>& selection() const { return selected_; }
    void select(const std::vector<int>& rows);
    bool isSelected(int row) const { return selected_.count(row) != 0; }

    // An edit, applied to every selected row when the edited row is selected, else
    // to that row alone. False when a row refused the value (its message shown by the
    // subclass); the rows before it keep what they took.
    bool OnEndLabelEdit(const EndLabelEdit& result);

    // What a cell shows as text: its text, its number with decimals and unit, "Yes"/"No" for a
    // check box, "#RRGGBB" or "No Fill" for a colour, the pattern or line style name.
    std::string cellText(int row, int column) const;

    int readOnly = 0;
    int editState() const { return editState_; }
    // Told when an edit ended with rows in the list (the parent's item-changed notification).
    std::function<void(int state, int column, bool changed)> onItemChanged;
    // Where a typed text that the column cannot take is explained (the dialog's host).
    std::function<void(const std::string&)> message;

    // TableModel: the columns' names, every cell's text; a typed text is applied to the rows
    // given (a check box's in each of them), a check box takes Yes/No (also 1/0, on/off,
    // true/false, x).
    std::vector<std::string> columns() const override;
    std::string cell(int row, int column) const override { return cellText(row, column); }
    bool editable(int row, int column) const override;
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;
    // Check boxes as boxes, colours as swatches, combo columns as their lists; number columns
    // sort by value.
    CellLook look(int row, int column) const override;
    std::string colourEditText(uint32_t colour) const override;
    bool numericColumn(int column) const override;

    // The subclass's operations (defaults in brackets of each).
    virtual void Fill() {}
    virtual CellInfo GetCellInfo(int /*row*/, int /*column*/) const { return {}; }
    // [a number column keeps the text of its number]; false when refused.
    virtual bool SetCellValue(int row, int column, const CellInfo& value);
    virtual int GetCheckState(int /*row*/, int /*column*/) const { return 0; }
    virtual void SetCheckState(int /*row*/, int /*column*/, int /*state*/) {}
    virtual std::string GetCellText(int row, int column) const;
    // [keeps the text]; false when refused.
    virtual bool SetCellText(int row, int column, const std::string& text);
    virtual bool IsCheckEnabled(int /*row*/, int /*column*/) const { return true; }
    virtual bool IsCellEditable(int /*row*/, int /*column*/) const { return true; }
    virtual void OnEditBegin(int state, int /*column*/) { editState_ = state; }
    virtual void OnEditEnd(int state, int column, bool selectionClick, bool changed);
    virtual void GetComboStrings(int /*column*/, std::vector<std::string>& /*out*/) const {}
    virtual void OnCellClicked(int /*row*/, int /*column*/, bool /*onCheckBox*/) {}

protected:
    // The texts a list without its own storage keeps (the base's item texts).
    std::vector<std::vector<std::string>> itemTexts;

private:
    bool toggleCheck(int row, int column);
    bool refuse(const std::string& text) const;
    std::vector<int> targetRows(int row) const;
    bool applyTo(int row, const ListColumn& c, const EndLabelEdit& result);

    std::vector<ListColumn> columns_;
    std::set<int> selected_;
    int editState_ = EditIdle;
};

// "%.*f" of a number, with " unit" when the unit is not empty.
std::string formatCellNumber(double v, int decimals, const std::string& unit);
// A whole text that is a finite decimal number inside the 32-bit range, or nothing ("12,5",
// "12x", "", "nan" are not numbers).
std::optional<double> parseCellNumber(const std::string& text);
// Check-box text as a grid types it: 1 for Yes, 0 for No, -1 when it is neither.
int parseCheckText(const std::string& text);

} // namespace pcb::dialogs
