#pragma once
// The lines that item readers refuse while a page is read. While a reader holds a
// refusedLines, the attribute readers hand it each line they cannot take and read on, so that
// one bad line never loses the rest of a page; the page reader reports them. Without one, a
// refused line ends the read with its error, as the readers of symbols and libraries expect.

#include <string>
#include <string_view>
#include <vector>

namespace capture {

class refusedLines {
public:
    refusedLines();
    ~refusedLines();
    refusedLines(const refusedLines&) = delete;
    refusedLines& operator=(const refusedLines&) = delete;

    // The innermost one in force, or null.
    static refusedLines* current();
    void add(int code, std::string_view line) { entries.push_back({code, std::string(line)}); }

    struct entry {
        int code;
        std::string line;
    };
    std::vector<entry> entries;

private:
    refusedLines* previous_;
};

} // namespace capture
