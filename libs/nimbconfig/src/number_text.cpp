/*
 * Parses with the strto*_l functions and one "C" locale object, created on first use and kept, so
 * the process locale cannot change the decimal point.
 */
#include "number_text.h"

#include <cstdlib>
#include <limits>
#include <locale.h>

namespace nimbconfig {

namespace {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

} // namespace

int32_t leadingInt32(const std::string& text) {
    const long long value = strtoll_l(text.c_str(), nullptr, 10, cLocale());
    // Clamping before the cast turns 99999999999 into 2147483647 instead of a wrapped value.
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double leadingDouble(const std::string& text) {
    return strtod_l(text.c_str(), nullptr, cLocale());
}

} // namespace nimbconfig
