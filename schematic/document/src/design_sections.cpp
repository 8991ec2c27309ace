/*
 * Holds one keyword's section of a design file as plain lines, to be looked up as "key=value" or
 * written back. Reading hands back the first line it does not own, one starting with '@' or '*' or
 * one without the keyword, so section readers can be chained.
 */
#include "capture/design_sections.h"

#include "capture/zfile.h"

#include <cstring>
#include <strings.h>

namespace capture {

char* keptSection::readSection(zfile& file, char* line, int size, int* error) {
    if (error)
        *error = 0;
    if (!line || strncasecmp(line, keyword_, std::strlen(keyword_)) != 0)
        return line;
    present_ = true;
    // A repeated section replaces the lines of the earlier one.
    lines_.clear();
    for (;;) {
        char* next = file.getLine(line, size, error);
        if (!next)
            return nullptr;
        if (next[0] == '@' || next[0] == '*')
            return next;
        lines_.emplace_back(next);
    }
}

int keptSection::writeSection(zfile& file) const {
    if (!present_ && !alwaysWritten_)
        return 0;
    if (int rc = file.printf("%s\n", keyword_))
        return rc;
    for (const std::string& l : lines_)
        if (int rc = file.printf("%s\n", l.c_str()))
            return rc;
    return 0;
}

// The first match wins: "Tool" on "TOOL=abc" gives "abc". An absent key and "TOOL=" both give an
// empty string.
std::string keptSection::value(const char* key) const {
    const size_t keyLength = std::strlen(key);
    for (const std::string& l : lines_)
        if (l.size() > keyLength && l[keyLength] == '=' && strncasecmp(l.c_str(), key, keyLength) == 0)
            return l.substr(keyLength + 1);
    return {};
}

void keptSection::setLines(std::vector<std::string> newLines) {
    lines_ = std::move(newLines);
    present_ = true;
    modified_ = true;
}

} // namespace capture
