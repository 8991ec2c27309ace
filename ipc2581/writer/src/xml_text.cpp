#include "xml_text.h"

#include <cstdint>

namespace IPC2581ExportModule {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s` (2 to 4), 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s, uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(0);
    std::size_t length = 0;
    uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        codePoint = codePoint << 6 | (byte(i) & 0x3Fu);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isAllowedControl(char c) { return c == '\t' || c == '\n' || c == '\r'; }

} // namespace

bool IsPlainXmlText(std::string_view text, bool attribute) {
    for (char c : text) {
        const auto u = static_cast<uint8_t>(c);
        if (u >= 0x80 || u < 0x20 || c == '&' || c == '<' || c == '>' || (attribute && c == '"'))
            return false;
    }
    return true;
}

bool AppendEscapedXml(std::string& out, std::string_view text, bool attribute) {
    bool replaced = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<uint8_t>(c);
        if (u >= 0x80) {
            uint32_t codePoint = 0;
            std::size_t length = utf8SequenceLength(text.substr(i), codePoint);
            if (length == 0 || codePoint == 0xFFFE || codePoint == 0xFFFF) {
                out += replacementCharacter;
                replaced = true;
                ++i;
                // Skip the continuation bytes of a broken sequence, so that it gives one U+FFFD.
                while (length == 0 && i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0u) == 0x80u)
                    ++i;
                if (length != 0)
                    i += length - 1;
                continue;
            }
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            if (u < 0x20 && !isAllowedControl(c)) {
                out += replacementCharacter;
                replaced = true;
            } else {
                out += c;
            }
        }
        ++i;
    }
    return replaced;
}

} // namespace IPC2581ExportModule
