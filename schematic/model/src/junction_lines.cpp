// The "j" line of a junction and the continuation lines of its two sides.

#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/zfile.h"

#include "line_scan.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

namespace {

// Names in continuation lines are read into fields of this many characters; a longer name is
// refused rather than cut.
constexpr size_t kLongestJunctionName = 100;

// The blank-separated words of a line (a line break ends the last one).
std::vector<std::string_view> junctionWords(std::string_view line) {
    // The words are views into the caller's text, which must outlive them; readLine keeps the
    // stripped line in a local string for this reason.
    std::vector<std::string_view> words;
    size_t i = 0;
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool junctionWordFits(std::string_view word) {
    return word.size() <= kLongestJunctionName;
}

// Only the first character is tested. A '+' begins the next side, 'j' or '@' something beyond this
// junction, and null means no line was left; anything else is a member line.
bool endsJunctionGroup(const char* line) {
    return !line || line[0] == 'j' || line[0] == '@' || line[0] == '+';
}

std::string stripLineBreak(const char* line) {
    std::string s = line ? line : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

} // namespace

int junction::writeLine(zfile* file) {
    if (!file)
        return itemerr::dataCorruption;
    if (int rc = file->printf("j %d %d%s", position.x, position.y, "\n"))
        return rc;
    // Sides are written in the order 0, 1, the order in which readLine fills conn. The item writes
    // its own lines, guided by the side's entries.
    for (junctionSide& side : conn) {
        if (!side.item)
            return itemerr::dataCorruption;
        if (int rc = side.item->writeExtraLines(file, side.members.get()))
            return rc;
    }
    return 0;
}

// Takes the "j" line in the buffer and returns the first line it did not use. Null may also just
// mean the input ended, so callers must look at status to recognise a failure; readError then
// holds the detail.
char* junction::readLine(zfile* file, char* line, int size, int* status) {
    readError.clear();
    auto fail = [&](int code, std::string detail) -> char* {
        if (status)
            *status = code;
        readError = std::move(detail);
        return nullptr;
    };
    if (status)
        *status = 0;
    if (!file || !line)
        return fail(itemerr::junctionFormat, "line:\n\t");
    int32_t xy[2] = {0, 0};
    if (scanInts(line, true, xy, 2) != 2 || !isDrawable(xy[0]) || !isDrawable(xy[1]))
        return fail(itemerr::junctionFormat, "line:\n\t" + stripLineBreak(line));
    position = zpoint{xy[0], xy[1]};
    line = nextLine(*file, line, size);

    int sidesRead = 0;
    // Stops early at the next junction or section, leaving sidesRead below 2 for the check at the
    // end.
    for (int s = 0; s < 2 && line && line[0] != 'j' && line[0] != '@'; ++s) {
        junctionSide& side = conn[s];
        side.names = std::make_unique<jconnrArray>();
        const std::string text = stripLineBreak(line);
        const std::vector<std::string_view> words = junctionWords(text);
        // Three words are the minimum: the leading mark, the kind, and an id or name. The fourth,
        // a pin name, is optional.
        if (words.size() < 3 || !junctionWordFits(words[1]) || !junctionWordFits(words[2]) ||
            (words.size() > 3 && !junctionWordFits(words[3])))
            return fail(itemerr::junctionFormat, "line:\n\t" + text);
        const std::string kindWord(words[1]);
        const std::string second(words[2]);
        const std::string third = words.size() > 3 ? std::string(words[3]) : std::string();
        // Only the first letter of the kind counts. It exists, since junctionWords returns no
        // empty words.
        side.kind = kindWord[0];
        side.itemId = kNoJunctionItem;
        // Kind 'n' carries a name in the place where the other kinds have a numeric id, so its
        // itemId stays kNoJunctionItem.
        if (side.kind != 'n') {
            unsigned long value = 0;
            if (std::sscanf(second.c_str(), "%lu", &value) != 1)
                return fail(itemerr::junctionFormat, "line:\n\t" + text);
            side.itemId = static_cast<uint32_t>(value);
        }
        switch (side.kind) {
        case 'p':
        case 'i':
            side.names->appendNames(words.size() > 3 ? third.c_str() : nullptr, nullptr);
            line = nextLine(*file, line, size);
            break;
        case 'n':
            side.names->appendNames(second.c_str(), nullptr);
            line = nextLine(*file, line, size);
            break;
        case 's':
        case 'w':
            side.names->appendNames(nullptr, nullptr);
            line = nextLine(*file, line, size);
            break;
        case 'b':
        case 'S':
        case 'P': {
            // Only 'P' passes on a pin name; for 'b' and 'S' the first name stays absent.
            const char* pinName = side.kind == 'P' && words.size() > 3 ? third.c_str() : nullptr;
            side.names->appendNames(pinName, nullptr);
            bool firstMember = true;
            for (line = nextLine(*file, line, size); !endsJunctionGroup(line);
                 line = nextLine(*file, line, size)) {
                const std::string memberLine = stripLineBreak(line);
                const std::vector<std::string_view> member = junctionWords(memberLine);
                // A line of blanks names the empty member of a name such as "A,,B".
                const bool blank = member.empty() && !memberLine.empty();
                if ((member.empty() && !blank) || (!blank && !junctionWordFits(member[0])))
                    return fail(itemerr::junctionFormat, "line:\n\t" + memberLine);
                const std::string memberName = blank ? std::string() : std::string(member[0]);
                // The pair appended before the loop takes the first member, and later members get
                // pairs of their own. Member lines A0 and A1 thus give two pairs, not three, and a
                // side without member lines still has one pair, lacking its second name.
                if (firstMember) {
                    jconnNames* pair = side.names->namesAt(0);
                    pair->second = memberName;
                    pair->hasSecond = true;
                    firstMember = false;
                } else {
                    side.names->appendNames(pinName, memberName.c_str());
                }
            }
            break;
        }
        default:
            return fail(itemerr::junctionFormat, "junction specification, line = " + text + "\n");
        }
        ++sidesRead;
    }
    // An incomplete junction is not a hard failure: side 0 is emptied and status is set, but the
    // current line is still returned so that reading can go on from it.
    if (sidesRead < 2) {
        conn[0].names.reset();
        conn[0].members.reset();
        if (status)
            *status = itemerr::oddJunction;
        readError = stripLineBreak(line);
    }
    return line;
}

} // namespace capture
