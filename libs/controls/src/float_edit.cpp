/*
 * Keeps a field's text, selection and parsed value in step as keys, outside text and program
 * values arrive. Each change of the text runs through setText(), which parses it at once, so
 * value_, valid_ and hasPoint_ follow what is shown; refreshText() then puts the unrounded value
 * back. A typed character is tried on the text and undone when the digits no longer fit the
 * format. setValue() and leave() apply the range, but typing does not, so a number may pass
 * through values outside it on the way.
 */
#include "controls/float_edit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace controls {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The largest double has 309 digits before the point, so with a sign, the point and at most 20
// decimals it fits the 400 characters.
std::string fixed(double v, int precision) {
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                                         std::clamp(precision, 0, 20));
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

} // namespace

double leadingNumber(const std::string& text) {
    size_t n = 0;
    if (n < text.size() && text[n] == '-')
        ++n;
    const size_t digitsFrom = n;
    while (n < text.size() && isDigit(text[n]))
        ++n;
    size_t end = n;
    if (n < text.size() && text[n] == '.') {
        ++n;
        while (n < text.size() && isDigit(text[n]))
            ++n;
        // The end moves past the point and its decimals: "12.5 mils" gives "12.5", while "1e300"
        // gives "1" because an exponent is not taken in.
        end = n;
    }
    // A sign or a point alone is no number.
    const std::string_view number(text.data(), end);
    if (number.find_first_of("0123456789", digitsFrom) == std::string_view::npos)
        return 0;
    double v = 0;
    const auto [end2, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    (void)end2;
    // More digits than a double holds: the largest value of that sign, clamped on leaving.
    if (ec == std::errc::result_out_of_range)
        return number.front() == '-' ? -std::numeric_limits<double>::max()
                                     : std::numeric_limits<double>::max();
    return v;
}

void CFloatEdit::setUnits(const std::string& text) {
    units_ = !text.empty() && text.front() != ' ' ? " " + text : text;
}

double CFloatEdit::clamped(double x) const {
    // A range given upside down keeps to its minimum; not a number becomes the minimum.
    if (std::isnan(x))
        return minimum_;
    // std::clamp needs a lower bound that is not above the upper one; a range of 5 to 1 becomes 5
    // to 5, so 3 gives 5.
    return std::clamp(x, minimum_, std::max(minimum_, maximum_));
}

void CFloatEdit::setValue(double x) {
    value_ = clamped(x);
    valid_ = true;
}

void CFloatEdit::setFormat(int width, int precision) {
    width_ = width;
    precision_ = precision;
}

void CFloatEdit::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void CFloatEdit::refreshText() {
    // setText() parses the rounded text over the value: 3.14159 shown as 3.14 would otherwise
    // become 3.14.
    const double saved = value_;
    const bool savedValid = valid_;
    std::string text = fixed(value_, precision_);
    std::erase(text, ' ');
    setText(text);
    field_.selStart = field_.selEnd = int(text.size());
    appendUnitWhenMissing();
    value_ = saved;
    valid_ = savedValid;
}

bool CFloatEdit::getValue(double& out, bool reparse) {
    if (!valid_)
        return false;
    if (reparse)
        parse();
    // Parsing an empty text clears valid_, as after setValue() without refreshText().
    if (!valid_)
        return false;
    out = value_;
    return true;
}

bool CFloatEdit::setText(const std::string& text) {
    field_.text = text;
    const int n = int(text.size());
    field_.selStart = std::min(field_.selStart, n);
    field_.selEnd = std::min(field_.selEnd, n);
    parse();
    return rejectFlag_;
}

void CFloatEdit::setSelection(int start, int end) {
    const int n = int(field_.text.size());
    field_.selStart = std::clamp(std::min(start, end), 0, n);
    field_.selEnd = std::clamp(std::max(start, end), 0, n);
}

void CFloatEdit::parse() {
    hasPoint_ = field_.text.find('.') != std::string::npos;
    if (field_.text.empty()) {
        value_ = 0;
        valid_ = false;
        return;
    }
    valid_ = true;
    value_ = leadingNumber(field_.text);
}

size_t CFloatEdit::unitStart() const {
    // An empty unit would be found at offset 0, and typeChar() would then refuse keys at any later
    // caret.
    return units_.empty() ? std::string::npos : field_.text.find(units_);
}

void CFloatEdit::appendUnitWhenMissing() {
    if (units_.empty() || field_.text.find(units_) != std::string::npos)
        return;
    const FieldText keep = field_;
    // The blank that starts a unit ends the number, so parsing again gives the same value. A unit
    // alone, left once the last digit is deleted, parses as a valid 0.
    setText(field_.text + units_);
    field_.selStart = keep.selStart;
    field_.selEnd = keep.selEnd;
}

// The width limits only the digits before the point and the precision those after it. With 3 and
// 2, "-123.45 mils" fits and "1.257 mils" does not.
bool CFloatEdit::fitsFormat() const {
    std::string number = field_.text;
    if (const size_t at = unitStart(); at != std::string::npos)
        number.erase(at, units_.size());
    if (!number.empty() && number.front() == '-')
        number.erase(0, 1);
    const size_t point = number.find('.');
    const std::string before = number.substr(0, point);
    const std::string after = point == std::string::npos ? std::string() : number.substr(point + 1);
    const auto digits = [](const std::string& s) { return std::count_if(s.begin(), s.end(), isDigit); };
    return digits(before) <= width_ && digits(after) <= precision_;
}

bool CFloatEdit::typeChar(char c) {
    if (!isDigit(c) && c != '-' && c != '.')
        return false;
    if (c == '-' && !allowNegative_)
        return false;
    const std::string& t = field_.text;
    const bool startsNegative = !t.empty() && t.front() == '-';
    if (c == '-' && (startsNegative || field_.selStart != 0))
        return false;
    // A digit never goes in front of the sign, nor over the sign alone.
    if (isDigit(c) && startsNegative && field_.selStart == 0 && field_.selEnd <= 1)
        return false;
    if (c == '.') {
        const size_t point = t.find('.');
        if (point != std::string::npos && !(int(point) >= field_.selStart && int(point) < field_.selEnd))
            return false;
    }
    // Taken before the selection is cut at the unit, so that a refused key gives back the full
    // selection.
    const FieldText before = field_;
    // In "12 mils" the unit starts at 2: a caret at 2 still types, one at 4 is refused, and a
    // selection of 1 to 5 shrinks to 1 to 2.
    if (const size_t at = unitStart(); at != std::string::npos) {
        if (field_.selStart > int(at))
            return false;
        field_.selEnd = std::min(field_.selEnd, int(at));
    }
    std::string text = field_.text;
    text.replace(size_t(field_.selStart), size_t(field_.selEnd - field_.selStart), 1, c);
    const int caret = field_.selStart + 1;
    setText(text);
    field_.selStart = field_.selEnd = caret;
    if (!fitsFormat()) {
        setText(before.text);
        field_.selStart = before.selStart;
        field_.selEnd = before.selEnd;
        return false;
    }
    appendUnitWhenMissing();
    return true;
}

bool CFloatEdit::deleteKey(bool back) {
    std::string text = field_.text;
    int from = field_.selStart, to = field_.selEnd;
    if (const size_t at = unitStart(); at != std::string::npos) {
        const int unitFrom = int(at), unitTo = int(at + units_.size());
        if (back && to > unitFrom && to <= unitTo)
            return false;
        // With the unit taken out and the offsets limited to the number's length, the deletion
        // cannot reach the unit: Delete over 1 to 5 of "12 mils" removes just the "2".
        text.erase(at, units_.size());
        const int n = int(text.size());
        from = std::min(from, n);
        to = std::min(to, n);
    }
    if (from == to) {
        if (back && from > 0)
            --from;
        else if (!back && to < int(text.size()))
            ++to;
    }
    const bool changed = from != to;
    text.erase(size_t(from), size_t(to - from));
    setText(text);
    field_.selStart = field_.selEnd = from;
    appendUnitWhenMissing();
    return changed;
}

void CFloatEdit::leave() {
    // A value within the range leaves the text as typed, without formatting it.
    if (valid_ && (value_ < minimum_ || value_ > maximum_ || std::isnan(value_))) {
        value_ = clamped(value_);
        refreshText();
    }
}

} // namespace controls
