#include "capture/eng_format.h"

#include "capture/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace capture {

std::string formatEngString(double value, char unit, int precision) {
    static const char suffixes[] = {'f', 'p', 'n', 'u', 'm', 0, 'k', 'M', 'G', 'T'};
    if (precision < 1)
        precision = 1;
    if (precision > 15)
        precision = 15;
    int index = 5;
    double scaled = value;
    if (value != 0 && std::isfinite(value)) {
        int exp3 = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3.0));
        if (exp3 < -5)
            exp3 = -5;
        if (exp3 > 4)
            exp3 = 4;
        scaled = value / std::pow(1000.0, exp3);
        index = 5 + exp3;
        // Rounding to the precision can carry into the next group (999.96 -> 1000).
        double rounded = 0;
        scanDecimal(formatCNumber(scaled, 'g', precision).c_str(), &rounded);
        if (std::fabs(rounded) >= 1000 && index < 9) {
            scaled /= 1000;
            ++index;
        }
    }
    std::string out = formatCNumber(scaled, 'g', precision);
    if (suffixes[index])
        out += suffixes[index];
    if (unit)
        out += unit;
    return out;
}

const char* formatEngValue(double value, char unit, int precision) {
    static std::string ring[8];
    static int next = 0;
    std::string& slot = ring[next];
    next = (next + 1) % 8;
    slot = formatEngString(value, unit, precision);
    return slot.c_str();
}

} // namespace capture
