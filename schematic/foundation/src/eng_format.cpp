#include "capture/eng_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace capture {

namespace {

struct engPrefix {
    char letter;
    double scale;
};
// Index 0 is not a prefix: values below femto count from it.
constexpr engPrefix engPrefixes[11] = {{0, 0},      {'f', 1e-15}, {'p', 1e-12}, {'n', 1e-9},
                                       {'u', 1e-6}, {'m', 1e-3},  {' ', 1},     {'K', 1e3},
                                       {'M', 1e6},  {'G', 1e9},   {'T', 1e12}};

// "%.*f" under the C locale; a negative number of decimals counts as none.
std::string fixedText(double v, int decimals) {
    char buf[400];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

bool isCollapsible(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u & 0x80) != 0 || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void writeEngValue(double value, double magnitude, char unit, int precision, char* out, size_t size) {
    if (!out || size == 0)
        return;
    std::string text;
    const double d = magnitude / 0.995;
    if (d < 1e-30 || value == 0) {
        text = "0";
    } else {
        const bool dropZeros = precision < 0;
        const int p = std::abs(precision);
        int k = 0;
        for (int i = 1; i <= 10; ++i)
            if (engPrefixes[i].scale <= d)
                k = i;
        const int e = k == 0 ? 1 : k;
        double v = value / engPrefixes[e].scale;
        double h = magnitude / engPrefixes[e].scale;
        std::string suffix;
        if (k == 0) {
            for (int n = 1; n <= 5; ++n) {
                v *= 1000;
                h *= 1000;
                if (h / 0.995 > 1) {
                    suffix = "e-" + std::to_string(18 + 3 * (n - 1));
                    break;
                }
            }
        } else if (e == 10 && h / 0.995 > 1000) {
            suffix = "e+30";
            for (int n = 1; n <= 6; ++n) {
                v /= 1000;
                h /= 1000;
                if (h / 0.995 < 1000) {
                    suffix = "e+" + std::to_string(15 + 3 * (n - 1));
                    break;
                }
            }
        } else {
            suffix = std::string(1, engPrefixes[e].letter);
        }
        const bool large = std::fabs(h) >= 9.5;
        std::string scratch = fixedText(v, large ? p - 1 : p);
        if (!scratch.empty() && scratch.back() == '5') {
            // Halves are rounded away from zero.
            scratch.back() = '6';
            std::from_chars(scratch.data(), scratch.data() + scratch.size(), v);
        }
        text = fixedText(v, large ? p - 2 : p - 1);
        if (dropZeros && text.find('.') != std::string::npos) {
            while (!text.empty() && text.back() == '0')
                text.pop_back();
            if (!text.empty() && text.back() == '.')
                text.pop_back();
        }
        text += suffix;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
            text.pop_back();
    }
    if (unit != 'x' && unit != ' ' && unit != 0) {
        text += unit;
        if (unit == 'H')
            text += 'z';
    }
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

std::string formatEngString(double value, char unit, int precision) {
    char buf[58];
    writeEngValue(value, std::fabs(value), unit, precision, buf, sizeof buf);
    return buf;
}

void collapseWhiteSpace(char* text) {
    if (!text || !*text)
        return;
    char* to = text;
    bool pending = false;
    for (const char* from = text; *from; ++from) {
        if (isCollapsible(*from)) {
            pending = to != text;
            continue;
        }
        if (pending)
            *to++ = ' ';
        pending = false;
        *to++ = *from;
    }
    *to = 0;
}

} // namespace capture
