#pragma once
// CFloatEdit: the one numeric field of both programs' dialogs (NimbCapture's dialog framework
// wraps it as a control of its dialogs): a one-line numeric field that keeps a floating-point value within a
// range, shows it in a fixed format followed by a unit, and filters typing so that the text stays a number.
// This is the field's whole behaviour without a window: a window back end hands it the text and
// selection before each key and shows what it answers.

#include <string>

namespace controls {

// The text of a field and its selection (character offsets; start == end is a caret).
struct FieldText {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
    friend bool operator==(const FieldText&, const FieldText&) = default;
};

class CFloatEdit {
public:
    // A nonempty unit that does not begin with a blank gets one in front.
    void setUnits(const std::string& text);
    // The value limited to the range (not a number: the minimum); the field then holds a value.
    void setValue(double x);
    void setFormat(int width, int precision);
    void allowNegative(bool on) { allowNegative_ = on; }
    // On: the field's changes go on to its parent (notify() tells after each change).
    void setRejectFlag(bool on) { rejectFlag_ = on; }
    void setRange(double minimum, double maximum);
    // The value in the field's format, blanks removed, followed by the unit; the caret at the
    // end of the number. The value itself is kept as it was (the text could round it).
    void refreshText();
    // False when the field holds no value; otherwise (reparsing the text first when asked)
    // the value.
    bool getValue(double& out, bool reparse = false);

    // The text as typed or set from outside: parsed at once. Returns whether the change goes
    // on to the parent.
    bool setText(const std::string& text);
    void setSelection(int start, int end);
    const FieldText& field() const { return field_; }

    // A typed printable character: true when it was taken; a refused one changes nothing.
    // Control keys are the window's own (Backspace and Delete: deleteKey).
    bool typeChar(char c);
    // Backspace (back = true) or Delete; the unit always stays at the end.
    bool deleteKey(bool back);
    // The field loses the focus: a value outside the range becomes that bound.
    void leave();

    double value() const { return value_; }
    bool valid() const { return valid_; }
    bool hasPoint() const { return hasPoint_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    int width() const { return width_; }
    int precision() const { return precision_; }
    const std::string& units() const { return units_; }
    bool negativeAllowed() const { return allowNegative_; }
    bool notifiesParent() const { return rejectFlag_; }

private:
    double clamped(double x) const;
    void parse();
    // Where the unit starts in the text, or npos.
    size_t unitStart() const;
    void appendUnitWhenMissing();
    bool fitsFormat() const;

    FieldText field_;
    double value_ = 0;
    double minimum_ = -1000000.0;
    double maximum_ = 1000000.0;
    int width_ = 3;
    int precision_ = 2;
    std::string units_;
    bool hasPoint_ = false;
    bool valid_ = false;
    bool allowNegative_ = false;
    bool rejectFlag_ = false;
};

// The longest decimal number at the start of the text (an optional '-', digits, a point and
// digits); 0 when there is none, the largest double of its sign when it has too many digits.
double leadingNumber(const std::string& text);

} // namespace controls
