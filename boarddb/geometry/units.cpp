// Base units as text in the design's display units, and typed lengths back to base units.
#include "boarddb/units.h"
#include "frame/text_chars.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "frame/db_block.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Rounds a displayed product to a whole count: exact halves go toward zero.
long long roundDisplay(double v) {
    // The addend just under a half decides ties: 12.5 becomes 12.9999999 and is cut to 12, while
    // 12.6 becomes 13.
    return static_cast<long long>(v >= 0 ? v + 0.4999999 : v - 0.4999999);
}

void skipBlanks(const char*& p) {
    while (*p == ' ')
        ++p;
}

// Reads a run of digits; 64 bits, saturating, so that a long run cannot overflow. `count`
// receives the number of digits.
long long readDigits(const char*& p, int& count) {
    // The limit is tested before each multiplication, so the value stays near 10^15 at most.
    // Further digits are still consumed and counted, which leaves p behind the whole run.
    long long value = 0;
    count = 0;
    for (; boarddb::isAsciiDigit(*p); ++p, ++count)
        value = value > 100000000000000LL ? value : value * 10 + (*p - '0');
    return value;
}

// The order matters: the final dot goes first, then case, then the plural, so "Mils." becomes MILS
// and then MIL. Returns -1 for an unknown suffix.
int unitOfSuffix(std::string suffix) {
    if (!suffix.empty() && suffix.back() == '.')
        suffix.pop_back();
    for (char& c : suffix)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // A lone S is kept because it is a unit of its own, whereas "us" is reduced to U.
    if (suffix.size() > 1 && suffix.back() == 'S')
        suffix.pop_back();
    // These numbers are matched against the Display constants in UiUnitsToBase and also index its
    // k array, so all three must stay in step.
    const struct {
        const char* text;
        int unit;
    } table[] = {{"UU", 0}, {"MIL", 1}, {"M", 1}, {"IN", 2}, {"\"", 2},
                 {"CM", 3}, {"MM", 4},  {"U", 5}, {"BU", 6}, {"S", 6}};
    for (const auto& entry : table)
        if (suffix == entry.text)
            return entry.unit;
    return -1;
}

} // namespace

const char* BaseToStr(int32_t value) {
    char* out = MemStr();
    const boarddb::DbBlock* db = boarddb::activeDb();
    if (!db)
        ComErrInt(5222201, 42);
    const DbRec& h = db->header;
    if (h.displayUnit == DisplayBase) {
        std::snprintf(out, MemStrSize, "%ld", static_cast<long>(value));
        return out;
    }
    const double product = value * h.displayFactor;
    if (h.displayFull == 0) {
        std::snprintf(out, MemStrSize, "%lld", roundDisplay(product));
        return out;
    }
    std::snprintf(out, MemStrSize, "%.*f", static_cast<int>(h.displayFull), product);
    size_t length = std::strlen(out);
    // Limits the stripping to the decimals, so zeros before the point are out of reach. Inches
    // hold back three: 90000 at 60000 per inch stays "1.500", while 12.5 mils loses all its zeros.
    int removable = h.displayUnit == DisplayInches ? h.displayFull - 3 : h.displayFull;
    while (removable-- > 0 && length > 0 && out[length - 1] == '0')
        out[--length] = '\0';
    return out;
}

// Unlike BaseToStr, this uses the displayStd decimals and keeps trailing zeros. The width of five
// only pads short numbers; longer ones are written in full.
const char* UiUnitsFromBase(int32_t value) {
    char* out = MemStr();
    DbRec h;
    DbGet(&h);
    const double product = value * h.displayFactor;
    if (h.displayUnit == DisplayBase)
        std::snprintf(out, MemStrSize, "%ld", static_cast<long>(value));
    else if (h.displayStd > 0)
        std::snprintf(out, MemStrSize, "%5.*f", static_cast<int>(h.displayStd), product);
    else
        std::snprintf(out, MemStrSize, "%lld", roundDisplay(product));
    return out;
}

// Accepts a whole number, a decimal, a fraction or a whole number with a fraction, then an
// optional unit. The parts are kept as integers until the unit is known, and the sign is applied
// last, so all rounding works on values of 0 or more.
int32_t UiUnitsToBase(const char* text, int32_t allowMinus) {
    DbRec h;
    DbGet(&h);
    const char* p = text;
    skipBlanks(p);
    bool negative = false;
    if (allowMinus && *p == '-') {
        negative = true;
        ++p;
        skipBlanks(p);
    }
    if (!*p)
        return DbNoValue;
    long long whole = 0, numerator = 0, denominator = 1;
    int digits = 0;
    const long long first = readDigits(p, digits);
    skipBlanks(p);
    if (*p == '.') {
        ++p;
        // "2.54" is held as whole 2, numerator 54 and denominator 100. With no digits after the
        // point, as in "3.", the fraction is 0 over 1.
        whole = first;
        numerator = readDigits(p, digits);
        denominator = 1;
        // The bound of 18 keeps the power of ten within 64 bits.
        for (int i = 0; i < digits && i < 18; ++i)
            denominator *= 10;
    } else if (*p == '/') {
        ++p;
        skipBlanks(p);
        numerator = first;
        denominator = readDigits(p, digits);
    } else if (boarddb::isAsciiDigit(*p)) {
        // A second number after blanks is the numerator of a mixed value: "1 1/2" is whole 1 plus
        // 1 over 2.
        whole = first;
        numerator = readDigits(p, digits);
        skipBlanks(p);
        if (*p == '/') {
            ++p;
            skipBlanks(p);
            denominator = readDigits(p, digits);
        }
    } else {
        whole = first;
    }
    skipBlanks(p);
    std::string suffix(p, std::min<size_t>(std::strlen(p), 255));
    while (!suffix.empty() && suffix.back() == ' ')
        suffix.pop_back();
    int unit = h.displayUnit;
    if (!suffix.empty() && (unit = unitOfSuffix(suffix)) < 0)
        return DbNoValue;
    // Catches "3/" and "3/0" before the integer divisions below, which cannot take a zero divisor.
    if (denominator == 0)
        return DbNoValue;
    double result = 0;
    const double resolution = h.displayResolution > 0 ? h.displayResolution : h.resolution;
    // Number of each unit in one inch, indexed by unit; entry 0 is a placeholder, as the user unit
    // goes by resolution instead.
    const double k[] = {0, 1000, 1, 2.54, 25.4, 25400};
    switch (unit) {
    case DisplayUser: {
        const long long res = static_cast<long long>(resolution);
        result =
            static_cast<double>(whole) * resolution + static_cast<double>((numerator * res) / denominator);
        break;
    }
    case DisplayMils:
    case DisplayInches:
    case DisplayCentimetres:
    case DisplayMillimetres:
    case DisplayMicrons:
        // inchesPerBase times k is the size of a base unit in the typed unit, so dividing by it
        // gives base units. Adding 0.4999 and cutting rounds to nearest with exact halves going
        // down: 2.5 becomes 2.
        result = std::trunc((static_cast<double>(whole) + static_cast<double>(numerator) / denominator) /
                                (h.inchesPerBase * k[unit]) +
                            0.4999);
        break;
    case DisplayBase:
        // Integer division drops a partial base unit, so "7/2 bu" gives 3.
        result = static_cast<double>(whole + numerator / denominator);
        break;
    default:
        ComErrInt(50893, unit);
    }
    // A value beyond the coordinate range cannot be a length: it reads as no value.
    if (!(std::fabs(result) < 2147483647.0))
        return DbNoValue;
    // The range test must come first, since converting a double beyond 32 bits is undefined; it
    // also turns away a result that is not a number.
    const auto base = static_cast<int32_t>(result);
    return negative ? -base : base;
}

// Both results are set to no value before parsing, so a missing half stays that way: "-25" fills
// only x. Either half may be negative.
void UiUnitPairToBase(const char* text, int32_t* x, int32_t* y) {
    std::string copy(text, std::min<size_t>(std::strlen(text), 255));
    *x = *y = DbNoValue;
    if (copy.empty())
        return;
    // Only the first comma separates: in "1,2,3" the second half is "2,3", whose tail is no known
    // unit, so y gets no value.
    const size_t comma = copy.find(',');
    *x = UiUnitsToBase(copy.substr(0, comma).c_str(), 1);
    if (comma != std::string::npos)
        *y = UiUnitsToBase(copy.substr(comma + 1).c_str(), 1);
}

namespace {
// Euclid's remainder loop; b must not be 0, which BaseLCM ensures. For 4 and 6 the remainders are
// 4, 2 and 0, so the result is 2.
int32_t BaseGCD(int32_t a, int32_t b) {
    for (;;) {
        const int32_t r = a % b;
        if (r == 0)
            return b;
        a = b;
        b = r;
    }
}
} // namespace

int32_t BaseLCM(int32_t a, int32_t b) {
    // Grids of 0 or less have no multiple; reporting them like an overflow avoids a division
    // by zero in the remainder loop.
    if (a <= 0 || b <= 0)
        return 0;
    // Dividing before multiplying keeps the intermediate value no larger than a, and the check
    // below lets the product through only when it fits: 4 / 2 = 2, then 2 * 6 = 12.
    const int32_t q = a / BaseGCD(a, b);
    if (2147483647 / q <= b)
        return 0;
    return q * b;
}
