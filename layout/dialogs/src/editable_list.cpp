/*
 * Implements a table whose columns each have a kind, such as text, number, check box or colour.
 * Typed text enters through edit, which selects the rows and converts the text by column kind.
 * OnEndLabelEdit then applies the result to each target row through SetCellText or SetCellValue,
 * while check boxes go through toggleCheck. By default cells live in itemTexts; a table with its
 * own data, like the drill chart, supplies its own GetCellText and SetCellText.
 */
#include "pcb/dialogs/editable_list.h"

#include "pcb/dialogs/colour_palette.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pcb::dialogs {

std::string formatCellNumber(double v, int decimals, const std::string& unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), v);
    return unit.empty() ? std::string(buf) : std::string(buf) + " " + unit;
}

// The whole text has to be the number: "1.5" passes and "1.5mm" does not. Leading white space is
// refused by hand because strtod would skip it.
std::optional<double> parseCellNumber(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The finite test is needed because strtod also accepts words such as "inf" and "nan".
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        return std::nullopt;
    // The rounded value goes into a 32-bit cell value.
    if (std::fabs(v) >= 2147483647.0)
        return std::nullopt;
    return v;
}

// Gives 1 for yes, 0 for no and -1 for anything else. White space is dropped even inside the text,
// case is ignored, and an empty text counts as no.
int parseCheckText(const std::string& text) {
    std::string t;
    for (char ch : text)
        if (!std::isspace(static_cast<unsigned char>(ch)))
            t += char(std::tolower(static_cast<unsigned char>(ch)));
    if (t == "yes" || t == "1" || t == "on" || t == "true" || t == "x")
        return 1;
    if (t == "no" || t == "0" || t == "off" || t == "false" || t.empty())
        return 0;
    return -1;
}

// Returns the new column's index, which is how the other methods refer to it.
int CEditableListCtrl::AddColumn(const std::string& name, int32_t kind) {
    ListColumn c;
    c.name = name;
    c.kind = kind;
    columns_.push_back(c);
    return int(columns_.size()) - 1;
}

// Replaces the previous selection; row numbers outside the table are dropped.
void CEditableListCtrl::select(const std::vector<int>& rows) {
    selected_.clear();
    for (int r : rows)
        if (r >= 0 && r < rowCount())
            selected_.insert(r);
}

// An edit on a selected row reaches the whole selection, and one on an unselected row reaches that
// row alone. The list is a copy, so a handler that changes the selection during an edit does not
// disturb the caller's loop.
std::vector<int> CEditableListCtrl::targetRows(int row) const {
    if (isSelected(row))
        return {selected_.begin(), selected_.end()};
    return {row};
}

bool CEditableListCtrl::toggleCheck(int row, int column) {
    const int now = GetCheckState(row, column);
    // States 0 and 2 become 1, state 1 becomes 0, and any other state stays. The new state comes
    // from the clicked row and is given to all target rows: with states 1, 0, 0 selected, a click
    // on the first clears all three instead of flipping each.
    const int next = now == 0 || now == 2 ? 1 : now == 1 ? 0 : now;
    OnEditBegin(EditToggling, column);
    bool changed = false;
    for (int r : targetRows(row)) {
        if (GetCellInfo(r, column).disabled || !IsCheckEnabled(r, column))
            continue;
        SetCheckState(r, column, next);
        changed = true;
    }
    // Called even when no row could change, since it also puts the edit state back to idle.
    OnEditEnd(EditToggling, column, false, changed);
    return changed;
}

// False means that the cell's setter refused the value. A disabled cell, an edit without text and
// an unreadable number all count as done, so they do not stop the edit for the remaining rows.
bool CEditableListCtrl::applyTo(int row, const ListColumn& c, const EndLabelEdit& result) {
    if (GetCellInfo(row, result.column).disabled)
        return true;
    switch (c.kind) {
    case CellText:
    case CellCombo:
    case CellReadOnly:
        return !result.text || SetCellText(row, result.column, *result.text);
    case CellNumber: {
        if (!result.text)
            return true;
        const auto v = parseCellNumber(*result.text);
        if (!v)
            return true; // not a number: the cell keeps its value
        CellInfo info;
        info.number = *v;
        // The setter gets both the exact number and its rounded form: 2.5 arrives as 2.5 and as 3.
        // The limit in parseCellNumber keeps the rounded value within 32 bits.
        info.value = int32_t(std::lround(*v));
        return SetCellValue(row, result.column, info);
    }
    case CellCheck:
        return true;
    // Colours, fill patterns and line styles arrive as a code in param, and their text is not used
    // here.
    default: {
        CellInfo info;
        info.value = result.param;
        return SetCellValue(row, result.column, info);
    }
    }
}

bool CEditableListCtrl::OnEndLabelEdit(const EndLabelEdit& result) {
    if (result.column < 0 || result.column >= columnCount() || result.row < 0 || result.row >= rowCount())
        return true;
    // A copy, so it stays valid even if a cell setter adds a column and the vector reallocates.
    const ListColumn c = columns_[size_t(result.column)];
    OnEditBegin(EditApplying, result.column);
    bool ok = true;
    for (int r : targetRows(result.row))
        if (!applyTo(r, c, result)) {
            ok = false;
            break;
        }
    modified = modified || ok;
    OnEditEnd(EditApplying, result.column, false, true);
    return ok;
}

void CEditableListCtrl::OnEditEnd(int state, int column, bool, bool changed) {
    // The state goes back to idle before the callback runs, so a callback that looks at it sees
    // the edit as finished.
    editState_ = EditIdle;
    if (rowCount() > 0 && onItemChanged)
        onItemChanged(state, column, changed);
}

// The default stores numbers only, as text without the unit, which cellText adds for display. For
// other kinds it accepts the value and stores nothing, so a table with colour, pattern or style
// columns has to override it. A column out of range throws from at().
bool CEditableListCtrl::SetCellValue(int row, int column, const CellInfo& value) {
    if (columns_.at(size_t(column)).kind == CellNumber)
        return SetCellText(row, column,
                           formatCellNumber(value.number, columns_[size_t(column)].decimals, {}));
    return true;
}

// Rows may have different lengths, so a cell that was not written yet reads as empty.
std::string CEditableListCtrl::GetCellText(int row, int column) const {
    if (row < 0 || size_t(row) >= itemTexts.size() || column < 0 ||
        size_t(column) >= itemTexts[size_t(row)].size())
        return {};
    return itemTexts[size_t(row)][size_t(column)];
}

// Storage grows on demand: writing row 3 first creates rows 0 to 3, with the earlier ones empty.
bool CEditableListCtrl::SetCellText(int row, int column, const std::string& text) {
    if (row < 0 || column < 0)
        return false;
    if (itemTexts.size() <= size_t(row))
        itemTexts.resize(size_t(row) + 1);
    auto& r = itemTexts[size_t(row)];
    if (r.size() <= size_t(column))
        r.resize(size_t(column) + 1);
    r[size_t(column)] = text;
    return true;
}

namespace {

std::string colourText(int32_t colour) {
    return colourHexText(uint32_t(colour));
}

// "#RRGGBB" or "No Fill" (-2) typed into a colour cell; nothing when it is neither.
std::optional<int32_t> parseColourText(const std::string& text, bool noFill) {
    std::string lower;
    for (char ch : text)
        lower += char(std::tolower(static_cast<unsigned char>(ch)));
    // "No Fill" is accepted in any case, but only for columns that allow it; elsewhere it has to
    // parse as a hex colour and is refused.
    if (noFill && lower == "no fill")
        return NoColour;
    if (const std::optional<uint32_t> colour = colourFromHexText(text))
        return int32_t(*colour);
    return std::nullopt;
}

} // namespace

// The text as displayed, with the unit, colour or check state worked in. Cells that are not
// editable give an empty text.
std::string CEditableListCtrl::cellText(int row, int column) const {
    if (column < 0 || column >= columnCount() || !IsCellEditable(row, column))
        return {};
    const ListColumn& c = columns_[size_t(column)];
    const CellInfo info = GetCellInfo(row, column);
    std::string content;
    switch (c.kind) {
    case CellCheck:
        break;
    case CellNumber:
        content = formatCellNumber(info.number, c.decimals, c.unit);
        break;
    case CellColour:
        content = colourText(info.value);
        break;
    case CellColourNoFill:
        content = info.value == NoColour ? "No Fill" : colourText(info.value);
        break;
    case CellTextColour:
        content = GetCellText(row, column) + " " + colourText(info.value);
        break;
    case CellFillPattern:
        content = fillPatternName(info.value);
        break;
    case CellLineStyle:
        content = lineStyleName(info.value);
        break;
    default:
        content = GetCellText(row, column);
    }
    if (!c.hasCheckBox() || !IsCheckEnabled(row, column))
        return content;
    // Only state 1 reads as "Yes". The box comes first, so a checked cell holding "GND" reads "Yes
    // GND".
    const std::string box = GetCheckState(row, column) == 1 ? "Yes" : "No";
    return content.empty() ? box : box + " " + content;
}

// Tells the window how to draw a cell; whatever matches no branch keeps the default look,
// including a check cell whose box is not enabled.
CellLook CEditableListCtrl::look(int row, int column) const {
    CellLook l;
    if (column < 0 || column >= columnCount() || !IsCellEditable(row, column))
        return l;
    const ListColumn& c = columns_[size_t(column)];
    if (c.kind == CellCheck && IsCheckEnabled(row, column)) {
        l.kind = CellLook::Check;
        l.on = GetCheckState(row, column) == 1;
    } else if (c.kind == CellColour || c.kind == CellColourNoFill) {
        const CellInfo info = GetCellInfo(row, column);
        l.kind = CellLook::Colour;
        // Negative values such as NoColour leave the look without a colour of its own.
        if (info.value >= 0)
            l.colour = uint32_t(info.value);
    } else if (c.kind == CellCombo) {
        l.kind = CellLook::List;
        GetComboStrings(column, l.options);
    }
    return l;
}

std::string CEditableListCtrl::colourEditText(uint32_t colour) const {
    return colourText(int32_t(colour));
}

bool CEditableListCtrl::numericColumn(int column) const {
    return column >= 0 && column < columnCount() && columns_[size_t(column)].kind == CellNumber;
}

// Always returns false, so that a caller can report and fail in one statement. Without a callback
// the refusal is silent.
bool CEditableListCtrl::refuse(const std::string& text) const {
    if (message)
        message(text);
    return false;
}

std::vector<std::string> CEditableListCtrl::columns() const {
    std::vector<std::string> names;
    for (const ListColumn& c : columns_)
        names.push_back(c.name);
    return names;
}

bool CEditableListCtrl::editable(int row, int column) const {
    if (readOnly || column < 0 || column >= columnCount() || !IsCellEditable(row, column) ||
        GetCellInfo(row, column).disabled)
        return false;
    // A read-only column still counts as editable when it has a check box, because the box can be
    // switched although the text cannot.
    return columns_[size_t(column)].kind != CellReadOnly || columns_[size_t(column)].hasCheckBox();
}

// The given rows become the selection, and the first of them stands for the edited cell, so
// targetRows later spreads the entry over all of them.
bool CEditableListCtrl::edit(const std::vector<int>& rows, int column, const std::string& text) {
    if (rows.empty() || column < 0 || column >= columnCount())
        return false;
    select(rows);
    const ListColumn& c = columns_[size_t(column)];
    if (c.kind == CellCheck || (c.hasCheckBox() && c.kind == CellReadOnly)) {
        const int want = parseCheckText(text);
        if (want < 0)
            return refuse("Please enter Yes or No.");
        if (GetCheckState(rows.front(), column) != want)
            toggleCheck(rows.front(), column);
        modified = true;
        return true;
    }
    EndLabelEdit result{rows.front(), column, text, 0};
    if (c.kind == CellColour || c.kind == CellColourNoFill || c.kind == CellTextColour) {
        const auto colour = parseColourText(text, c.kind == CellColourNoFill);
        if (!colour)
            return refuse(c.kind == CellColourNoFill ? "Please enter a colour as #RRGGBB, or No Fill."
                                                     : "Please enter a colour as #RRGGBB.");
        // Without text, only the parsed colour in param goes on to applyTo.
        result.text.reset();
        result.param = *colour;
    } else if (c.kind == CellFillPattern || c.kind == CellLineStyle) {
        // The bounds follow the name tables below: patterns run from -1 to 5 and styles from 0 to
        // 4. An entry may be the exact name or its number, so "Cross" and "4" both give pattern 4.
        // The starting value -100 lies outside both ranges and marks no match. A new name needs
        // these bounds widened too.
        const int last = c.kind == CellFillPattern ? 5 : 4, first = c.kind == CellFillPattern ? -1 : 0;
        int found = -100;
        for (int v = first; v <= last; ++v)
            if (text == (c.kind == CellFillPattern ? fillPatternName(v) : lineStyleName(v)) ||
                text == std::to_string(v))
                found = v;
        if (found == -100)
            return refuse("Please choose one of the column's entries.");
        result.param = found;
    } else if (c.kind == CellNumber && !parseCellNumber(text)) {
        // Reported here because applyTo would keep the old value without a word.
        return refuse("Please enter a number.");
    }
    return OnEndLabelEdit(result);
}

std::string fillPatternName(int32_t pattern) {
    static const char* const names[] = {
        "None", "Horizontal", "Vertical", "Forward Diagonal", "Backward Diagonal", "Cross", "Diagonal Cross"};
    // Names start at pattern -1, so the index is one higher: pattern 0 is names[1], "Horizontal".
    // A code outside the table is shown as its number.
    return pattern >= -1 && pattern <= 5 ? names[pattern + 1] : std::to_string(pattern);
}

std::string lineStyleName(int32_t style) {
    static const char* const names[] = {"Solid", "Dash", "Dot", "Dash-Dot", "Dash-Dot-Dot"};
    return style >= 0 && style <= 4 ? names[style] : std::to_string(style);
}

} // namespace pcb::dialogs
