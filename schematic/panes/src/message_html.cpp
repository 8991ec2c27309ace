/*
 * Turns a grid of message records into one HTML page and reads links and jump commands back from
 * text. Each record becomes an escaped, optionally coloured fragment whose anchor carries the
 * record's row index, and the link parser recovers that index when the anchor is followed. A
 * separate parser splits a jump command into design, position and page. The parsers report
 * malformed input through -1 or an empty optional, and no state is kept between calls.
 */
#include "capture/panes/message_html.h"

#include "capture/shell/msg_view.h"

#include <charconv>
#include <cstdio>

namespace capture {

namespace {

// The length of the UTF-8 sequence that starts at `at`, or 0 when it is not one.
size_t utf8Length(std::string_view text, size_t at) {
    // Bytes are compared as unsigned: where char is signed, 0xC3 would be negative and pass for
    // ASCII. The caller must pass `at` below text.size(), as the lead byte is read before any
    // bounds check.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The high bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so 3. A stray continuation
    // byte such as 0x80 fits no pattern and gives 0.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    // A sequence cut off by the end of the text is refused before its missing bytes could be read.
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Returns -1 for levels shown without a font tag; messageFragment tests for a value of 0 or more.
int colourOf(const shell::msgRecord& record) {
    switch (record.level) {
    case shell::severity::warning:
        return kMsgWarningColour;
    case shell::severity::error:
    case shell::severity::fatal:
        return kMsgErrorColour;
    default:
        return -1;
    }
}

// The number after "<key>=" in the command, or nothing.
std::optional<int> numberAfter(std::string_view command, std::string_view key) {
    // A key counts only at the start or after a space, so "X=" inside "MAX=5" is passed over and
    // the search goes on one character later.
    size_t at = command.find(key);
    while (at != std::string_view::npos && at > 0 && command[at - 1] != ' ')
        at = command.find(key, at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    const char* first = command.data() + at + key.size();
    int value = 0;
    // from_chars takes a minus sign but no leading blank, and stops at the first non-digit: "12
    // Y=3" gives 12. A value too large for int is reported as an error and yields nothing.
    const auto [end, error] = std::from_chars(first, command.data() + command.size(), value);
    if (error != std::errc() || end == first)
        return std::nullopt;
    return value;
}

} // namespace

// Works for element text and quoted attributes alike, since both kinds of quote are replaced. The
// loop moves on by whole UTF-8 sequences, so a multi-byte character is copied intact.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
        case '<':
            out += "&lt;";
            ++i;
            continue;
        case '>':
            out += "&gt;";
            ++i;
            continue;
        case '&':
            out += "&amp;";
            ++i;
            continue;
        case '"':
            out += "&quot;";
            ++i;
            continue;
        case '\'':
            out += "&#39;";
            ++i;
            continue;
        default:
            break;
        }
        const size_t length = utf8Length(text, i);
        if (length == 0) {
            // One U+FFFD stands in for one bad byte, and the scan resumes at the very next byte,
            // so "\xC3(" still keeps its bracket.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        // Control characters are dropped, line breaks included; only the tab survives.
        if (length == 1 && static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string messageFragment(const shell::msgRecord& record, int row) {
    std::string text = record.message;
    if (!record.detail.empty())
        text += " (" + record.detail + ")";
    // Escaping comes after the detail is joined on and before any tag is added, so record text is
    // escaped once and the markup not at all.
    std::string body = escapeHtml(text);
    if (const int colour = colourOf(record); colour >= 0) {
        char open[32];
        std::snprintf(open, sizeof open, "<font color=#%06x>", static_cast<unsigned>(colour));
        body = open + body + "</font>";
    }
    const std::string anchor =
        record.location.empty() ? "<A>" : "<A href=\"msg:" + std::to_string(row) + "\">";
    return anchor + body + "</A><br>";
}

std::string messagesHtml(const shell::msgGrid& grid) {
    std::string page = "<html><body bgcolor=\"#ffffff\">";
    // The last row comes first on the page, yet each link keeps its grid index: three rows are
    // written as 2, 1, 0. The test decrements after comparing, so the unsigned counter ends
    // cleanly on an empty grid.
    for (size_t i = grid.rows.size(); i-- > 0;)
        page += messageFragment(grid.rows[i], static_cast<int>(i));
    return page + "</body></html>";
}

int messageLinkRow(std::string_view href) {
    constexpr std::string_view scheme = "msg:";
    if (href.substr(0, scheme.size()) != scheme)
        return -1;
    const std::string_view digits = href.substr(scheme.size());
    int row = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
    // The whole remainder must be a number: "msg:12" gives 12, while "msg:", "msg:12x" and
    // "msg:-3" give -1.
    if (error != std::errc() || end != digits.data() + digits.size() || row < 0)
        return -1;
    return row;
}

std::optional<messagePlace> messagePlaceOf(std::string_view command) {
    constexpr std::string_view verb = "GOTO \"";
    if (command.substr(0, verb.size()) != verb)
        return std::nullopt;
    const size_t close = command.find('"', verb.size());
    if (close == std::string_view::npos)
        return std::nullopt;
    messagePlace place;
    place.design = std::string(command.substr(verb.size(), close - verb.size()));
    // Fields are sought only after the closing quote, so a design name containing " X=5" cannot be
    // taken for a coordinate. With GOTO "top" X=10 Y=-5 PAGE=2 the place is top, 10, -5, page 2;
    // the fields may come in another order, but all three are required.
    const std::string_view rest = command.substr(close + 1);
    const auto x = numberAfter(rest, "X="), y = numberAfter(rest, "Y="), pg = numberAfter(rest, "PAGE=");
    if (!x || !y || !pg)
        return std::nullopt;
    place.x = *x;
    place.y = *y;
    place.page = *pg;
    return place;
}

} // namespace capture
