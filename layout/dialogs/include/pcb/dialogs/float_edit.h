#pragma once
// The numeric edit of the layout dialogs and its spin button, without a window: the edit holds a
// value with a range, shows it in a fixed format with an optional unit suffix, lets only a
// well-formed number be typed and keeps the suffix in place; the spin steps its buddy within its
// own range. A window back end passes the keys, the selection and the focus changes through.

#include <functional>
#include <string>

namespace pcb::dialogs {

class CFloatEdit {
public:
    void setUnits(const std::string& text);
    // Clamped to the range; the text is not touched.
    void setValue(double x);
    // Shows the value (blank or formatted, then the units); the value stays as it was.
    void refreshText();
    // Reads the text back into the value (called on every text change).
    void parseText();
    // Appends the units when the text lacks them, keeping the selection.
    void ensureUnits();
    // Characters before and after the first point, without the units and one leading '-'.
    void countDigits(int& before, int& after) const;
    // The fewest decimals (1..11) that show the value exactly, else 12.
    int neededDecimals() const;

    // A typed character (Backspace is 8); the text and the selection follow the rules.
    void onChar(int ch);
    // Delete (true) or Backspace (false) pressed as a key: the suffix stays where it is.
    void onDeleteKey(bool forward);
    // The focus left: a present value outside the range is brought to its bound.
    void onKillFocus();
    // Text set from outside (a paste or the window): re-parsed.
    void setText(const std::string& text);

    const std::string& text() const { return text_; }
    int selStart() const { return selStart_; }
    int selEnd() const { return selEnd_; }
    void setSelection(int start, int end);

    double value = 0.0;
    double minimum = -1000000.0, maximum = 1000000.0;
    int width = 3, decimals = 2;
    std::string units;
    bool hasPoint = false, present = false, allowNegative = false, passChanges = false;
    bool blank = false, autoDecimals = false;
    // Told of each text change when passChanges is set (the parent dialog's notification).
    std::function<void()> onChange;

private:
    void replaceSelection(const std::string& with);
    void changed();
    std::string text_;
    int selStart_ = 0, selEnd_ = 0;
};

class CFloatSpin {
public:
    explicit CFloatSpin(bool focusMoves = false) : moveFocus(focusMoves) {}
    // Copies the spin's range into a float edit buddy.
    void pushRange();
    double readBuddy() const;
    void writeBuddy(double v);
    // A step: delta <= 0 raises, > 0 lowers; a step that would leave the range is dropped.
    // Answers 1 (refused) without a buddy, else 0.
    int onDeltaPos(int delta);

    CFloatEdit* buddy = nullptr;      // a float edit, or
    std::string* plainBuddy = nullptr; // the text of any other window (gets whole numbers)
    double step = 0.5, minimum = 0.0, maximum = 100.0;
    bool held = false, moveFocus = false;
    // Gives the focus to the buddy's parent (while held, around each step).
    std::function<void()> focusParent;
};

} // namespace pcb::dialogs
