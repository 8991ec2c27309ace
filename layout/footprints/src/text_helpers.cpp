/*
 * Helpers for the text and numbers a user types: bounded copies, trimming, angle entry, and
 * lengths turned from display units into base units. parseAngleMinutes() trims its input, splits
 * it into at most two digit groups, and returns minutes of a degree or a message for the user.
 * displayToBase() takes its factor from displayUnits() and yields no value when the result does
 * not fit.
 */
#include "pcb/footprints/text_helpers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pcb::fp {

// Text over the limit is refused, never cut short; text of exactly the limit passes.
std::optional<std::string> boundedCopy(std::string_view text, size_t limit) {
    if (text.size() > limit)
        return std::nullopt;
    return std::string(text);
}

std::string upperCase(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char above 127 may
    // be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string copyTrimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

namespace {

constexpr const char* unexpected = "Unexpected character in angle";
constexpr const char* degreesRange = "Degrees entry out of range. Must be +- 0-360.";
constexpr const char* minutesRange = "Minutes entry out of range. Must be 0-60.";
constexpr const char* minutesMarkRange = "Minutes entry out of range. Must be 0-21600.";
// Digit groups longer than this are refused rather than read with an undefined result.
constexpr size_t maxDigits = 19;

AngleParse refuse(const char* message) {
    return {false, 0, message};
}
// The cast loses nothing as long as callers have checked the range first: 21600 fits in 16 bits.
AngleParse accept(long value) {
    return {true, static_cast<int16_t>(value), {}};
}

long digitsValue(const std::string& digits) {
    // strtol saturates on overflow, so an oversized group still fails the callers' range checks.
    return digits.empty() ? 0 : std::strtol(digits.c_str(), nullptr, 10);
}

// The whole minutes of a decimal fraction of a degree (F x 60 / 10^k, truncated, for the k
// digits of F), worked digit by digit from the last: a group of 19 digits times 60 does not fit
// in 64 bits.
long fractionMinutes(const std::string& digits) {
    long carry = 0;
    // For "75" the last digit gives 5 * 60 / 10 = 30, then (7 * 60 + 30) / 10 = 45 minutes.
    for (auto c = digits.rbegin(); c != digits.rend(); ++c)
        carry = ((*c - '0') * 60 + carry) / 10;
    return carry;
}

} // namespace

AngleParse parseAngleMinutes(std::string_view input) {
    if (input.empty())
        return accept(0);
    const std::string text = copyTrimmed(input);
    enum Mode { None = 0, Decimal = 1, Mark = 2, Blank = 4 };
    int mode = None;
    bool negative = false;
    std::string degrees, second;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A minus standing alone falls through to the refusal at the end.
        if (c == '-' && i == 0 && text.size() >= 2) {
            negative = true;
        } else if (c == '.' && mode == None) {
            mode = Decimal;
        } else if (c == '\'') {
            // Reading stops at the mark, so whatever follows it is ignored.
            mode |= Mark;
            break;
        } else if (c == ' ' && mode == None) {
            mode = Blank;
        } else if (c >= '0' && c <= '9') {
            std::string& group = mode == None ? degrees : second;
            if (group.size() >= maxDigits)
                return refuse(unexpected);
            group += c;
        } else {
            return refuse(unexpected);
        }
    }
    // Entries with punctuation but no digits, such as ".", count as zero.
    if (degrees.empty() && second.empty())
        return accept(0);
    const long d = digitsValue(degrees);
    const long s = digitsValue(second);
    long value = 0;
    if (mode == Mark && !negative) {
        if (d > 21600)
            return refuse(minutesMarkRange);
        return accept(d);
    }
    if (mode & Decimal) {
        if (d > 360)
            return refuse(degreesRange);
        const long minutes = fractionMinutes(second);
        if (minutes > 60)
            return refuse(minutesRange);
        // "12.5" gives 12 * 60 + 30 = 750, the same as "12 30" in the blank form below.
        value = d * 60 + minutes;
    } else if (mode == None) {
        if (d > 360)
            return refuse(degreesRange);
        return accept(negative ? -d * 60 : d * 60);
    } else {
        if (d > 360)
            return refuse(degreesRange);
        if (s > 60)
            return refuse(minutesRange);
        value = d * 60 + s;
    }
    if (negative)
        value = -value;
    // 360 degrees pass the checks above even with minutes added, so 360.5, which is 21630, is
    // caught here.
    if (value < -21600 || value > 21600)
        return refuse(degreesRange);
    return accept(value);
}

DisplayUnits displayUnits(int code) {
    switch (code) {
    case 1:
        return {1, 1000.0, 7, 0, 50.0, "mils", "Mils"};
    case 2:
        return {2, 1.0, 4, 3, 0.01, "in", "Inches"};
    case 3:
        return {3, 2.54, 4, 3, 0.01, "cm", "Centimeters"};
    case 4:
        return {4, 25.4, 5, 3, 0.1, "mm", "Millimeters"};
    default:
        // An unknown code falls back to microns but is kept in the result.
        return {code, 25400.0, 8, 0, 100.0, "u", "Microns"};
    }
}

std::optional<int32_t> displayToBase(double value, double inchesPerBase, int unitCode) {
    // The product is display units per base unit: 100 mils at 1/60000 inch give 100 / (1000 /
    // 60000) = 6000.
    const double q = value / (inchesPerBase * displayUnits(unitCode).perInch);
    if (!std::isfinite(q))
        return std::nullopt;
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3. The range is checked while the value
    // is still a double, because casting one that does not fit is undefined.
    const double rounded = std::trunc(q >= 0 ? q + 0.5 : q - 0.5);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(rounded);
}

} // namespace pcb::fp
