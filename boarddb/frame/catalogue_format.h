#pragma once
// The message catalogue's file structure and its source text, shared by the reader and by the
// build tool that writes the catalogue.
//
// File: 512-byte blocks, little-endian. Block 0 is the directory (signature, data block
// count n, then n 16-bit entries: the highest message number of each data block). Data block
// k holds the signature, its message count m, m entries of (number, offset, length) and the
// texts, each byte combined by exclusive-or with the key.
//
// Source: one message per line, "number<TAB>arguments<TAB>text", where arguments lists the
// classes of the text's conversions ("d" integer, "f" double, "s" text; "-" for none) and the
// text may use the escapes \n, \t and \\. Lines starting with '#' and empty lines are skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boarddb::catalogue {

inline constexpr uint16_t kSignature = 23161;
inline constexpr int kBlockSize = 512;
inline constexpr int kMaxBlocks = 254;
inline constexpr int kSignatureAt = 0; // every block: uint16 signature
inline constexpr int kCountAt = 2;     // every block: uint16 data blocks (directory) or messages
inline constexpr int kDirectoryAt = 4; // directory: uint16 highest message number per data block
inline constexpr int kDirectoryEntrySize = 2;
inline constexpr int kEntriesAt = 4; // data block: the entries of its messages
inline constexpr int kEntrySize = 6;
inline constexpr int kEntryNumberAt = 0; // entry: uint16 message number
inline constexpr int kEntryOffsetAt = 2; // entry: uint16 offset of the text in the block
inline constexpr int kEntryLengthAt = 4; // entry: uint16 length of the text
inline constexpr uint8_t kKey[8] = {0x5A, 0xC3, 0x17, 0x8E, 0x41, 0xB6, 0x2D, 0x79};

inline uint8_t scramble(uint8_t byte, size_t index) {
    return byte ^ kKey[index % 8];
}

struct SourceMessage {
    int32_t number = 0;
    std::string arguments;
    std::string text;
};

// The classes of the printf conversions in a text ("-" when it has none), or nothing when a
// conversion cannot be read. '*' widths and precisions count as integer arguments.
inline std::optional<std::string> conversionClasses(std::string_view text) {
    std::string classes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (++i >= text.size())
            return std::nullopt;
        if (text[i] == '%')
            continue;
        while (i < text.size() && std::string_view("-+ #0").find(text[i]) != std::string_view::npos)
            ++i;
        auto number = [&] {
            if (i < text.size() && text[i] == '*') {
                classes += 'd';
                ++i;
                return;
            }
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
        };
        number();
        if (i < text.size() && text[i] == '.') {
            ++i;
            number();
        }
        while (i < text.size() && (text[i] == 'h' || text[i] == 'l'))
            ++i;
        if (i >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'c':
            classes += 'd';
            break;
        case 'f':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            classes += 'f';
            break;
        case 's':
            classes += 's';
            break;
        default:
            return std::nullopt;
        }
    }
    return classes.empty() ? std::string("-") : classes;
}

// Parses the source; on a malformed line returns nothing and describes it in `error`.
inline std::optional<std::vector<SourceMessage>> parseSource(std::string_view source, std::string& error) {
    std::vector<SourceMessage> messages;
    int lineNumber = 0;
    while (!source.empty()) {
        const size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            error = "line " + std::to_string(lineNumber) + ": expected number, arguments and text";
            return std::nullopt;
        }
        SourceMessage m;
        const std::string number(line.substr(0, tab1));
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
            number.size() > 5 || std::stol(number) > 65535) {
            error = "line " + std::to_string(lineNumber) + ": bad message number";
            return std::nullopt;
        }
        m.number = static_cast<int32_t>(std::stol(number));
        m.arguments = std::string(line.substr(tab1 + 1, tab2 - tab1 - 1));
        for (size_t i = tab2 + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char c = line[++i];
                m.text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            } else {
                m.text += line[i];
            }
        }
        messages.push_back(std::move(m));
    }
    return messages;
}

} // namespace boarddb::catalogue
