/*
 * Converts sizes between text, floating-point values and whole-number counts. For 'm',
 * parseHundredths and formatHundredths count steps of 0.25, while toHundredths and fromHundredths
 * scale by 25.4, so the counts of the two pairs must not be mixed. For 'i' both pairs count
 * hundredths.
 */
#include "capture/units.h"

#include "capture/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace capture {

// The value is stored even when an error number is returned: "1.239" with 'i' stores 123 and
// returns 1206, and "1.30" with 'm' stores 5 and returns 1207.
int parseHundredths(const char* text, char unit, int* value) {
    if (!text || !value)
        return 0;
    int result = 0;
    const char* dot = std::strchr(text, '.');
    // Far past any size a caller accepts, and clamped so that the arithmetic below cannot
    // overflow on a long run of digits.
    constexpr long limit = 10000000;
    const long whole = std::clamp(std::strtol(text, nullptr, 10), -limit, limit);
    long v = whole * 100;
    if (dot) {
        std::string fraction;
        for (const char* p = dot + 1; *p >= '0' && *p <= '9'; ++p)
            fraction += *p;
        if (fraction.size() > 2) {
            fraction.resize(2);
            result = unit == 'i' ? 1206 : 1207;
        }
        long f = 0;
        if (fraction.size() == 1)
            f = (fraction[0] - '0') * 10;
        else if (fraction.size() == 2)
            f = (fraction[0] - '0') * 10 + (fraction[1] - '0');
        // The sign is read from the text because strtol turns "-0.50" into 0 and loses it; the
        // fraction must still give -50.
        const char* first = text;
        while (*first == ' ' || *first == '\t')
            ++first;
        v += *first == '-' ? -f : f;
    }
    if (unit == 'm') {
        if (v % 25 != 0)
            result = 1207;
        v /= 25;
    }
    *value = static_cast<int>(v);
    return result;
}

// Takes the counts parseHundredths stores: 5 with 'm' is 1.25 and is written as "01.25". The
// buffer must hold the text, a possible minus sign and the terminator.
char* formatHundredths(int value, char unit, char* buffer) {
    double v = unit == 'i' ? value / 100.0 : value * 25 / 100.0;
    // "%05.2f", or "%06.2f" for a negative value: at least two integer digits.
    std::string digits = formatCNumber(v < 0 ? -v : v, 'f', 2);
    if (digits.size() < 5)
        digits = std::string(5 - digits.size(), '0') + digits;
    std::string text = (v < 0 ? "-" : "") + digits;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

void toPinGrid(int p, char unit, int* x, int* y) {
    if (p == 0)
        return;
    // Multiplying before dividing keeps precision in whole numbers: 7 with p 20 and 'i' gives 70 /
    // 20 = 3, where 10 / 20 first would give 0.
    int scale = unit == 'i' ? 10 : 40;
    if (x)
        *x = *x * scale / p;
    if (y)
        *y = *y * scale / p;
}

int toHundredths(double value, char unit) {
    const double hundredths = unit == 'm' ? value * 100.0 / 25.4 : value * 100.0;
    // A typed 0.29 is 28.999999999999996 hundredths in binary: it means 29.
    return static_cast<int>(std::trunc(hundredths + (hundredths < 0 ? -1e-6 : 1e-6)));
}

double fromHundredths(int hundredths, char unit) {
    if (unit != 'm')
        return hundredths / 100.0;
    // The result is cut to two decimals: 1 becomes 25.4, then 25, then 0.25.
    return std::trunc(hundredths * 25.4 + (hundredths < 0 ? -1e-6 : 1e-6)) / 100.0;
}

} // namespace capture
