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

const char* parseReal(const char* text, double* value) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    double sign = 1;
    if (*p == '+' || *p == '-') {
        if (*p == '-')
            sign = -1;
        ++p;
    }
    double v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        v = v * 10 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        double scale = 0.1;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            v += (*p++ - '0') * scale;
            scale /= 10;
        }
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
        }
        int n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && n < 10000)
            n = n * 10 + (*p++ - '0');
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        for (int i = 0; i < n; ++i)
            v *= negative ? 0.1 : 10;
    }
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (value)
        *value = v * sign;
    return p;
}

double parseRealValue(const char* text) {
    double v = 0;
    if (text)
        parseReal(text, &v);
    return v;
}

char* formatFixed(double value, int decimals, char* buffer) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 9)
        decimals = 9;
    double power = std::pow(10.0, decimals);
    long long whole = static_cast<long long>(value);
    // Rounding the scaled value keeps 8.05 from printing as 8.04 (8.05 is 8.0499... in binary).
    long long frac = std::llround(value * power) - whole * static_cast<long long>(power);
    if (frac < 0)
        frac = -frac;
    if (frac >= static_cast<long long>(power)) {
        frac -= static_cast<long long>(power);
        whole += value < 0 ? -1 : 1;
    }
    if (decimals == 0)
        std::sprintf(buffer, "%lld", whole);
    else
        std::sprintf(buffer, "%s%lld.%0*lld", (value < 0 && whole == 0) ? "-" : "", whole, decimals, frac);
    return buffer;
}

int countDecimals(const char* text) {
    if (!text)
        return 0;
    const char* dot = std::strchr(text, '.');
    if (!dot)
        return 0;
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(dot[1 + n])))
        ++n;
    return n;
}

double diffWithTolerance(double a, double b, double tolerance) {
    double d = a - b;
    if (d != 0 && std::fabs(d) < tolerance)
        return 0;
    return d;
}

int intHypot(int dx, int dy) {
    int32_t a = dx < 0 ? -dx : dx;
    int32_t b = dy < 0 ? -dy : dy;
    int32_t c = 4 * (a * a + b * b);
    int32_t d = 2 * (a > b ? a : b) + (a > b ? b : a);
    while (d * d > c)
        d -= 2;
    while (d * d < c)
        d += 1;
    return d / 2;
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
