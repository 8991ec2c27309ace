#include "capture/numbers.h"

#include "platform/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace capture {

int parseEngValue(const char* text, double* value) {
    constexpr int badNumber = 1404;
    if (!value)
        return badNumber;
    if (!text || !*text) {
        *value = 0;
        return badNumber;
    }
    const char* end = scanDecimal(text, nullptr);
    if (end == text)
        return badNumber;
    double v = 0;
    scanDecimal(text, &v);
    double mult = 1;
    if (strncasecmp(end, "mil", 3) == 0)
        mult = 0.0000254;
    else if (strncasecmp(end, "meg", 3) == 0)
        mult = 1e6;
    else {
        switch (platform::asciiLower(*end)) {
        case 'f':
            mult = 1e-15;
            break;
        case 'p':
            mult = 1e-12;
            break;
        case 'n':
            mult = 1e-9;
            break;
        case 'u':
            mult = 1e-6;
            break;
        case 'm':
            mult = 1e-3;
            break;
        case 'k':
            mult = 1e3;
            break;
        case 'g':
            mult = 1e9;
            break;
        case 't':
            mult = 1e12;
            break;
        default:
            break;
        }
    }
    *value = v * mult;
    return 0;
}

const char* scanDecimal(const char* text, double* value) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    const char* start = p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    bool digits = p > start;
    if (*p == '.') {
        const char* frac = ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        digits = digits || p > frac;
    }
    if (!digits)
        return text;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            while (std::isdigit(static_cast<unsigned char>(*e)))
                ++e;
            p = e;
        }
    }
    if (value) {
        double v = 0;
        std::from_chars(start, p, v, std::chars_format::general);
        *value = negative ? -v : v;
    }
    return p;
}

std::string formatCNumber(double value, char conversion, int precision) {
    char buffer[400];
    auto format = conversion == 'f' ? std::chars_format::fixed : std::chars_format::general;
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

} // namespace capture
