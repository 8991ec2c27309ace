#pragma once
// The short-lived editors an editable list puts over one cell: a text edit, a combo box, the
// fill-pattern and line-style combos and a colour button. Each lives while it has the focus and
// ends with one result record for the list (EndLabelEdit). Their rules run without a window; a
// window back end feeds them keys and focus changes and draws what they hold.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pcb::dialogs {

// How an editor ended (the value parameter of a text or combo result).
enum EndKey : int32_t {
    EndEnter = 13, // Enter, or the focus went elsewhere
    EndTab = 9,
    EndShiftTab = 0x100009,
    EndCtrlTab = 0x110009,
    EndCancelled = 27, // Escape
};

// Key codes the editors react to.
inline constexpr int KeyTab = 9, KeyEnter = 13, KeyEscape = 27, KeyDelete = 127, KeyBackspace = 8;

// The result an editor hands the list. No text: cancelled (or an editor that reports a value
// only, as the colour button does).
struct EndLabelEdit {
    int row = -1, column = -1;
    std::optional<std::string> text;
    int32_t param = 0;
};

// What every editor shares: its cell and how it ended.
class InPlaceEditor {
public:
    InPlaceEditor(int row, int column) : row_(row), column_(column) {}
    int row() const { return row_; }
    int column() const { return column_; }
    // A key went down. Tab, Enter and Escape end the edit (true: the focus goes to the list);
    // other keys are the control's own.
    bool keyDown(int key, bool shift, bool ctrl);
    // The end key as the result reports it: cancelled first, then the Tab flavours, else Enter.
    int32_t endKey() const;
    bool cancelled() const { return cancelled_; }
    // Keys taken by the editor before the dialog sees them (Tab, Enter, Escape, Delete, and
    // anything with Ctrl held), so Enter and Escape never close the dialog under the editor.
    static bool takesKey(int key, bool ctrl);

private:
    int row_, column_;
    bool cancelled_ = false, tab_ = false, ctrlTab_ = false, shiftTab_ = false;
};

class CInPlaceEdit : public InPlaceEditor {
public:
    CInPlaceEdit(int row, int column, std::string initial) : InPlaceEditor(row, column), text(std::move(initial)) {}
    // A typed character: false (the warning beep) when a valid-characters set is given and the
    // character is not in it; the clipboard keys and Backspace always pass.
    bool acceptChar(int ch) const;
    // The edit's width after growing to fit: the text's width plus the widest character, never
    // narrower than now and never past the list's right edge.
    static int grownWidth(int left, int width, int textWidth, int widestChar, int listRight);
    // Focus lost: the result (no text when Escape ended it).
    EndLabelEdit finish() const;

    std::string text;
    std::string validChars; // empty: every character
};

class CInPlaceCombo : public InPlaceEditor {
public:
    // The column's strings with the current text appended when it is not among them; the
    // current text is selected.
    CInPlaceCombo(int row, int column, std::vector<std::string> strings, const std::string& current);
    // Closing the drop-down copies the chosen entry into the edit part.
    void choose(int index);
    // A focus move into the combo's own edit or list part does not end the edit.
    static bool endsOnFocusTo(bool ownEditPart, bool ownListPart) { return !ownEditPart && !ownListPart; }
    EndLabelEdit finish() const;

    std::vector<std::string> items;
    int selected = -1;
    std::string text;
};

// Hatch styles of the fill-pattern combo (-1 no pattern) and pen styles of the line-style combo.
enum FillPattern : int32_t { FillNone = -1, FillHorizontal, FillVertical, FillForward, FillBackward, FillCross, FillDiagCross };
enum LineStyle : int32_t { LineSolid, LineDash, LineDot, LineDashDot, LineDashDotDot };

// A combo of values (fill patterns or line styles); the result carries "%d" of the value and
// the value itself. Escape keeps the cell's old value: the result then has neither.
class CInPlaceValueCombo : public InPlaceEditor {
public:
    CInPlaceValueCombo(int row, int column, std::vector<int32_t> entries, int32_t current);
    static CInPlaceValueCombo fillPattern(int row, int column, int32_t current);
    static CInPlaceValueCombo lineStyle(int row, int column, int32_t current);
    std::optional<EndLabelEdit> finish() const;

    std::vector<int32_t> entries;
    int selected = -1;
};

// The colour button: each colour chosen while it lives is one result (value only). The "No
// Fill" button, when offered, chooses NoColour.
class CInPlaceColorPicker : public InPlaceEditor {
public:
    static constexpr int32_t NoColour = -2;
    CInPlaceColorPicker(int row, int column, int32_t initial, std::string noFill = {})
        : InPlaceEditor(row, column), colour(initial), noFillCaption(std::move(noFill)) {}
    EndLabelEdit choose(int32_t chosen);
    // The button closes itself when the focus goes anywhere but its pop-up or a button of it.
    static bool closesOnFocusTo(bool ownPopup) { return !ownPopup; }

    int32_t colour;
    std::string noFillCaption; // "No Fill" offers the no-colour button
};

// Names shown for the values in a text grid and the combos.
std::string fillPatternName(int32_t pattern);
std::string lineStyleName(int32_t style);

} // namespace pcb::dialogs
