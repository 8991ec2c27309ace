// The results report: what happened to every ECO of a run, appended to a text file.
#include "capture/eco/eco_set.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace capture {

// Lines are cut greedily, and the indent costs width: level 1 starts with 8 blanks and a width of
// 72, and its continuation lines get 16 blanks and 64. Empty text writes nothing and returns 0.
int frsimECO::writeWrapped(zfile* file, const char* text, int level) {
    if (!file || !text)
        return 1;
    std::string indent(static_cast<size_t>(level) * 8, ' ');
    int width = 80 - 8 * level;
    const char* rest = text;
    bool continued = false;
    while (*rest) {
        int len = static_cast<int>(std::strlen(rest));
        if (len <= width)
            return file->printf("%s%s\n", indent.c_str(), rest);
        // Used when no break character is found: the word is cut after width + 1 characters. As
        // len exceeds width here, rest[i] below is never the closing zero, which strchr would also
        // match.
        int take = width + 1;
        // Break after the last blank, tab, comma or line feed at an offset of width or less.
        for (int i = width; i >= 1; --i)
            if (std::strchr(", \t\n", rest[i])) {
                take = i + 1;
                break;
            }
        if (int r = file->printf("%s%.*s\n", indent.c_str(), take, rest))
            return r;
        rest += take;
        // Every line after the first is indented once more, not once more per line.
        if (!continued) {
            continued = true;
            indent += std::string(8, ' ');
            width = std::max(1, width - 8);
        }
    }
    return 0;
}

int frsimECO::writeReport(const std::string& path, int headerTextId, int incorporatedTextId, int noteTextId,
                          std::time_t when) const {
    if (path.empty())
        return 1;
    int error = 0;
    zfile file(path, "a", &error);
    if (file.getState() == 2)
        return 1;
    // Called only for its side effect: resText() below needs the ECO table registered first.
    ecoMessageText(0); // the texts registered
    const std::string header = resText(headerTextId);
    // The body is a lambda so that each early return still reaches the close() below.
    int result = [&]() -> int {
        // The file was opened for appending; it is switched to reading to look at its first line,
        // then back before anything is written.
        if (int r = file.setMode("rt"))
            return r;
        std::string line(4096, '\0');
        int readError = 0;
        const char* first = file.getLine(line.data(), 4096, &readError, 0);
        if (readError)
            return readError;
        // Only the header's first line counts, without its line feed and regardless of case. A
        // file that already starts with it gets just the new run appended.
        const size_t n = header.find('\n') == std::string::npos ? header.size() : header.find('\n');
        const bool missing = !first || strncasecmp(line.c_str(), header.c_str(), n) != 0;
        if (int r = file.setMode("a"))
            return r;
        if (missing)
            if (int r = file.printf("%s", header.c_str()))
                return r;
        std::tm local{};
        if (!localtime_r(&when, &local))
            return 1;
        char date[64];
        std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &local);
        // The date text is the 24-character form with its own line feed.
        const std::string dateLine = std::string(date) + "\n";
        // The finished text is passed as an argument to "%s", so a percent sign in it is printed
        // as it stands.
        if (int r = file.printf("%s", ecoFormat(resText(incorporatedTextId), {dateLine.c_str()}).c_str()))
            return r;
        // An empty list writes neither opening nor closing line. A failing item ends the report at
        // once, before the closing line.
        const auto section = [&](const auto& list, int opening, int closing, bool note) -> int {
            if (list.empty())
                return 0;
            if (int r = file.printf("%s", resText(opening)))
                return r;
            if (note)
                if (int r = file.printf("%s", resText(noteTextId)))
                    return r;
            std::string text(4096, '\0');
            for (const auto& item : list) {
                const ecoObj* e = &*item;
                if (!e->describe(text.data(), 4096))
                    return 1;
                if (int r = writeWrapped(&file, text.c_str(), 1))
                    return r;
            }
            return file.printf("%s", resText(closing));
        };
        std::vector<const ecoObj*> discarded;
        for (const auto& e : discardedList_)
            discarded.push_back(e.get());
        if (int r = section(discarded, 31256, 31257, false))
            return r;
        if (int r = section(automaticList_, 31258, 31259, false))
            return r;
        if (int r = section(manualList_, 31260, 31261, true))
            return r;
        return section(invalidList_, 31262, 31263, true);
    }();
    int closed = file.close();
    // The first write error takes precedence; a failure to close is reported only when the writing
    // itself succeeded.
    return result ? result : closed;
}

} // namespace capture
