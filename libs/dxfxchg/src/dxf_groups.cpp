/*
 * Appends DXF groups to an output string, each as a code line followed by a value line.
 */
#include "dxfxchg/dxf_groups.h"

#include <charconv>
#include <cstdio>

namespace dxfxchg {

namespace {

// Right-aligns the code in three columns: 0 becomes two spaces and "0", while 1000 takes four.
std::string codeText(int code) {
    char b[16];
    const int n = std::snprintf(b, sizeof b, "%3d\n", code);
    return std::string(b, size_t(n));
}

} // namespace

void GroupText(std::string& out, int code, const std::string& value) {
    out += codeText(code);
    out += EscapeDxfText(value);
    out += '\n';
}

void GroupReal(std::string& out, int code, double value) {
    out += codeText(code);
    char b[64];
    // to_chars ignores the locale, so the decimal sign stays a point; 16 significant digits are
    // the most written. The value is then padded on the left to three characters, as with 5.
    const auto r = std::to_chars(b, b + sizeof b, value, std::chars_format::general, 16);
    const size_t n = size_t(r.ptr - b);
    if (n < 3)
        out.append(3 - n, ' ');
    out.append(b, n);
    out += '\n';
}

void GroupInt(std::string& out, int code, int value) {
    out += codeText(code);
    out += std::to_string(value);
    out += '\n';
}

std::string EscapeDxfText(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '^')
            s += "^ ";
        else if (c < 0x20 || c == 0x7F) {
            s += '^';
            // A line feed, 10, becomes "^J" because 10 + 64 is 'J'. A literal caret gets a space
            // after it to tell it from these pairs.
            s += c == 0x7F ? '?' : char(c + 64);
        } else
            s += ch;
    }
    return s;
}

void GroupFixed(std::string& out, int code, double value, int decimals) {
    out += codeText(code);
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, value, std::chars_format::fixed, decimals);
    out.append(b, size_t(r.ptr - b));
    out += '\n';
}

} // namespace dxfxchg
