/*
 * Turns a written measure such as "1 1/2 in" into a whole number of base units, and a layer
 * nickname into its layer number. parseMeasure consumes the text from the front: sign, whole part,
 * then decimals or a fraction, until only the unit is left for unitOf. The amount is scaled by the
 * unit and the caller's MeasureUnits, range-checked by fitted, and given its sign last. Failures
 * come back as InvalidMeasure or LayerNone, without a message from here.
 */
#include "asciixchg/measure.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace asciixchg {

namespace {

enum class MeasureUnit { User, Mils, Inches, Centimetres, Millimetres, Microns, Base, Unknown };

// Digits beyond these add nothing a 32-bit result can show; leaving them out keeps the
// fraction's numerator and denominator within 64 bits.
constexpr int kSignificantDigits = 18;

// A cursor over the text: each reader removes what it has used from the front of rest, so the
// order of calls in parseMeasure defines the accepted syntax.
struct MeasureText {
    std::string_view rest;
    void skipBlanks() {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
    }
    bool startsWithDigit() const { return !rest.empty() && rest.front() >= '0' && rest.front() <= '9'; }
    // The digits at the start and how many there were.
    std::pair<int64_t, int> digits() {
        int64_t value = 0;
        int count = 0;
        while (startsWithDigit()) {
            // Digits past the limit are consumed but not added, which keeps value below 10^18 and
            // so within 64 bits. The count includes them, so a caller that needs the scale must
            // cap it at the same limit.
            if (count < kSignificantDigits)
                value = value * 10 + (rest.front() - '0');
            ++count;
            rest.remove_prefix(1);
        }
        return {value, count};
    }
};

// Normalises the unit before comparing: trailing blanks, then one full stop, then letter case,
// then a plural S. "mils." becomes "MIL". Blanks must go first, or they would hide the full stop.
MeasureUnit unitOf(std::string_view text, bool metric) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    std::string unit;
    for (char c : text)
        unit += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    // A single S is a unit of its own, so the plural ending is removed only from longer words.
    if (unit.size() > 1 && unit.back() == 'S')
        unit.pop_back();
    // A bare number is in microns in a metric design and in mils otherwise.
    if (unit.empty())
        return metric ? MeasureUnit::Microns : MeasureUnit::Mils;
    if (unit == "UU")
        return MeasureUnit::User;
    if (unit == "MIL" || unit == "M")
        return MeasureUnit::Mils;
    if (unit == "IN" || unit == "\"")
        return MeasureUnit::Inches;
    if (unit == "CM")
        return MeasureUnit::Centimetres;
    if (unit == "MM")
        return MeasureUnit::Millimetres;
    if (unit == "U")
        return MeasureUnit::Microns;
    if (unit == "S" || unit == "BU")
        return MeasureUnit::Base;
    return MeasureUnit::Unknown;
}

int32_t fitted(double value) {
    // Written as a negated "less than" so that NaN, for which every comparison is false, is
    // refused as well. The test has to come before the cast, since converting a double outside the
    // range of int32_t is undefined.
    if (!(std::fabs(value) < double(InvalidMeasure)))
        return InvalidMeasure;
    return int32_t(value);
}

} // namespace

int32_t parseMeasure(std::string_view text, const MeasureUnits& units) {
    MeasureText in{text};
    in.skipBlanks();
    bool negative = false;
    if (!in.rest.empty() && in.rest.front() == '-') {
        negative = true;
        in.rest.remove_prefix(1);
        in.skipBlanks();
    }
    // Empty text, blanks and a lone minus sign end here.
    if (in.rest.empty())
        return InvalidMeasure;

    int64_t integer = in.digits().first;
    int64_t numerator = 0;
    int64_t denominator = 1;
    in.skipBlanks();
    if (!in.rest.empty() && in.rest.front() == '.') {
        in.rest.remove_prefix(1);
        // "1.25" gives value 25 and count 2, hence 25/100. The denominator grows by the digits
        // kept rather than those read; at 18 digits it is 10^18, which still fits in int64_t.
        const auto [value, count] = in.digits();
        numerator = value;
        for (int i = 0; i < std::min(count, kSignificantDigits); ++i)
            denominator *= 10;
    } else if (!in.rest.empty() && in.rest.front() == '/') {
        in.rest.remove_prefix(1);
        // The number already read turns out to be the numerator, so "3/4" becomes 0 + 3/4.
        numerator = integer;
        integer = 0;
        denominator = in.digits().first;
    } else if (in.startsWithDigit()) {
        // A second number after blanks starts a mixed fraction: "1 1/2" becomes 1 + 1/2.
        numerator = in.digits().first;
        in.skipBlanks();
        if (!in.rest.empty() && in.rest.front() == '/') {
            in.rest.remove_prefix(1);
            denominator = in.digits().first;
        }
    }
    in.skipBlanks();
    // Catches both "3/0" and "3/", because digits() yields 0 when no digit follows the slash.
    if (denominator == 0)
        return InvalidMeasure;

    // Inches divided by inchFactor give base units, so the factor is the length of one base unit
    // in inches. The other physical units scale it first: by 1000 for mils, 2.54 for centimetres,
    // and so on.
    const double amount = double(numerator) / double(denominator) + double(integer);
    const double f = units.inchFactor;
    int32_t result = InvalidMeasure;
    switch (unitOf(in.rest, units.metric)) {
    case MeasureUnit::User: {
        const double u = units.userUnits;
        // Whole part and fraction are truncated separately. With 1.5 units per user unit, "1 1/2"
        // gives 1 + 0 = 1, where a single product of 2.25 would give 2.
        result =
            fitted(std::trunc(u * double(integer)) + std::trunc(u * double(numerator) / double(denominator)));
        break;
    }
    case MeasureUnit::Mils:
        // Adding 0.4999 before the cast in fitted rounds to the nearest unit, with an exact half
        // going down. With an inchFactor of 0.001, 7.6 mils become 8.0999 and so 8, while 2.5
        // become 2.9999 and so 2.
        result = fitted(amount / (f * 1000) + 0.4999);
        break;
    case MeasureUnit::Inches:
        result = fitted(amount / f + 0.4999);
        break;
    case MeasureUnit::Centimetres:
        result = fitted(amount / (f * 2.54) + 0.4999);
        break;
    case MeasureUnit::Millimetres:
        result = fitted(amount / (f * 2.54 * 10) + 0.4999);
        break;
    case MeasureUnit::Microns:
        result = fitted(amount / (f * 2.54 * 10000) + 0.4999);
        break;
    case MeasureUnit::Base:
        // Already in base units, so no factor applies. The fraction is cut off, not rounded: "7/2
        // BU" gives 3.
        result = fitted(double(integer) + std::trunc(double(numerator) / double(denominator)));
        break;
    case MeasureUnit::Unknown:
        return InvalidMeasure;
    }
    // Must come before the sign is applied: a negated InvalidMeasure would look like a real
    // measure to the caller.
    if (result == InvalidMeasure)
        return InvalidMeasure;
    // Rounding was done on the magnitude, so a negative text gives exactly the negative of its
    // positive counterpart.
    return negative ? -result : result;
}

int16_t layerFromNickname(std::string_view nickname) {
    // The position in the table plus one is the layer number: TOP is 1, IN1 is 5 and I12 is 16, so
    // the order must not change. Every nickname has three characters, which is why the zero-free
    // I10 form follows IN9. The comparison is exact, so lower-case names give LayerNone.
    static constexpr std::array<std::string_view, 16> kNicknames = {"TOP", "BOT", "GND", "PWR", "IN1", "IN2",
                                                                    "IN3", "IN4", "IN5", "IN6", "IN7", "IN8",
                                                                    "IN9", "I10", "I11", "I12"};
    for (size_t i = 0; i < kNicknames.size(); ++i)
        if (kNicknames[i] == nickname)
            return int16_t(i + 1);
    return LayerNone;
}

} // namespace asciixchg
