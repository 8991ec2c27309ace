/*
 * Converts text between code page 1252 and UTF-8, one character at a time through its code point.
 * Both directions share one table for bytes 0x80 to 0x9F, where the code page departs from
 * Latin-1. Neither direction reports failure: what cannot be expressed becomes a replacement
 * character, so a round trip may lose data.
 */
#include "platform/encoding.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Code points of bytes 0x80..0x9F in code page 1252; 0 marks the five unassigned bytes.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The lead byte holds the top bits and each following byte six more. 0x20AC takes the three-byte
// form: 0xE2, 0x82, 0xAC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The inverse of the table: 0x20AC is found at index 0 and gives byte 0x80. Code points 0x80 to
// 0x9F are not passed through, since those bytes mean other characters here.
char toAnsi(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp && cp != 0)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string ansiToUtf8(std::string_view ansi) {
    std::string out;
    // A first estimate; the text grows when bytes of 0x80 and above take two or three bytes.
    out.reserve(ansi.size());
    for (char ch : ansi) {
        auto byte = static_cast<uint8_t>(ch);
        char32_t cp = byte;
        if (byte >= 0x80 && byte < 0xA0)
            cp = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<uint8_t>(utf8[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one '?'
        // per byte.
        if (length == 0 || i + length > utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask strips the length marker from the lead: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9 that leaves 3, and (3 << 6) | 0x29 is 0xE9.
        char32_t cp = length == 1 ? lead : (lead & (0x7F >> length));
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<uint8_t>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        out += valid ? toAnsi(cp) : '?';
        // After a bad sequence only the lead is skipped, so C3 41 gives "?A" and the letter is
        // kept.
        i += valid ? length : 1;
    }
    return out;
}

} // namespace platform
