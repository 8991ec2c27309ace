/*
 * Keeps the state of the editors opened inside a grid cell, apart from any window. keyDown records
 * how the edit ends, endKey turns that into a code, and finish returns it with the cell's row,
 * column and new text. A cancelled edit carries no text, or no result at all for the value combo.
 */
#include "pcb/dialogs/in_place_editors.h"

#include <algorithm>

namespace pcb::dialogs {

// True means that the key ends the edit. Enter sets no flag, because endKey reports EndEnter when
// nothing else was recorded. With Tab, Shift takes precedence over Ctrl.
bool InPlaceEditor::keyDown(int key, bool shift, bool ctrl) {
    if (key == KeyTab) {
        if (shift)
            shiftTab_ = true;
        else if (ctrl)
            ctrlTab_ = true;
        else
            tab_ = true;
        return true;
    }
    if (key == KeyEscape) {
        cancelled_ = true;
        return true;
    }
    return key == KeyEnter;
}

int32_t InPlaceEditor::endKey() const {
    // Tested first so that Escape wins even if a Tab was recorded too; the flags are not reset
    // here.
    if (cancelled_)
        return EndCancelled;
    if (tab_)
        return EndTab;
    if (shiftTab_)
        return EndShiftTab;
    if (ctrlTab_)
        return EndCtrlTab;
    return EndEnter;
}

bool InPlaceEditor::takesKey(int key, bool ctrl) {
    return ctrl || key == KeyTab || key == KeyEnter || key == KeyEscape || key == KeyDelete;
}

bool CInPlaceEdit::acceptChar(int ch) const {
    if (validChars.empty() || ch == 3 || ch == KeyBackspace || ch == 22 || ch == 24)
        return true;
    // The range test comes before the narrowing to char: code 321 would otherwise turn into 65 and
    // pass as "A".
    return ch > 0 && ch < 256 && validChars.find(char(ch)) != std::string::npos;
}

int CInPlaceEdit::grownWidth(int left, int width, int textWidth, int widestChar, int listRight) {
    // Room for one more of the widest character, so the next one typed fits. With left 100, width
    // 50, text 70, widest 10 and listRight 160, 80 is needed but 60 is given. The width never
    // shrinks.
    const int needed = textWidth + widestChar;
    if (width >= needed)
        return width;
    return std::max(width, std::min(needed, listRight - left));
}

EndLabelEdit CInPlaceEdit::finish() const {
    EndLabelEdit r{row(), column(), std::nullopt, endKey()};
    if (!cancelled())
        r.text = text;
    return r;
}

CInPlaceCombo::CInPlaceCombo(int row, int column, std::vector<std::string> strings, const std::string& current)
    : InPlaceEditor(row, column), items(std::move(strings)), text(current) {
    auto it = std::find(items.begin(), items.end(), current);
    // A current text missing from the list is appended, so selected is valid from the start and
    // the cell's value isn't lost. The iterator is taken anew because push_back may invalidate it.
    if (it == items.end()) {
        items.push_back(current);
        it = items.end() - 1;
    }
    selected = int(it - items.begin());
}

void CInPlaceCombo::choose(int index) {
    if (index < 0 || index >= int(items.size()))
        return;
    selected = index;
    text = items[size_t(index)];
}

EndLabelEdit CInPlaceCombo::finish() const {
    EndLabelEdit r{row(), column(), std::nullopt, endKey()};
    if (!cancelled())
        r.text = text;
    return r;
}

CInPlaceValueCombo::CInPlaceValueCombo(int row, int column, std::vector<int32_t> values, int32_t current)
    : InPlaceEditor(row, column), entries(std::move(values)) {
    const auto it = std::find(entries.begin(), entries.end(), current);
    // Unlike the text combo, an unlisted value is not added. It leaves selected at -1, and finish
    // then returns nothing.
    selected = it == entries.end() ? -1 : int(it - entries.begin());
}

CInPlaceValueCombo CInPlaceValueCombo::fillPattern(int row, int column, int32_t current) {
    return {row, column, {FillNone, FillHorizontal, FillVertical, FillForward, FillBackward, FillCross, FillDiagCross},
            current};
}

CInPlaceValueCombo CInPlaceValueCombo::lineStyle(int row, int column, int32_t current) {
    return {row, column, {LineSolid, LineDash, LineDot, LineDashDot, LineDashDotDot}, current};
}

std::optional<EndLabelEdit> CInPlaceValueCombo::finish() const {
    if (cancelled() || selected < 0)
        return std::nullopt;
    const int32_t v = entries[size_t(selected)];
    return EndLabelEdit{row(), column(), std::to_string(v), v};
}

EndLabelEdit CInPlaceColorPicker::choose(int32_t chosen) {
    colour = chosen;
    // The last field carries the chosen colour here, where the text editors put their end code.
    return {row(), column(), std::nullopt, chosen};
}

std::string fillPatternName(int32_t pattern) {
    static const char* const names[] = {"None", "Horizontal", "Vertical", "Forward Diagonal", "Backward Diagonal",
                                        "Cross", "Diagonal Cross"};
    // Patterns start at -1, hence the shift by one: -1 gives "None" and 5 "Diagonal Cross". Values
    // outside show as numbers.
    return pattern >= -1 && pattern <= 5 ? names[pattern + 1] : std::to_string(pattern);
}

std::string lineStyleName(int32_t style) {
    static const char* const names[] = {"Solid", "Dash", "Dot", "Dash-Dot", "Dash-Dot-Dot"};
    return style >= 0 && style <= 4 ? names[style] : std::to_string(style);
}

} // namespace pcb::dialogs
