#include "capture/cstring_helpers.h"

#include "capture/string_table.h"

#include <cctype>
#include <cstring>

namespace capture {

int cstrFindChar(const std::string& s, int start, char c) {
    if (s.empty() || start < 0 || start >= static_cast<int>(s.size()))
        return -1;
    size_t at = s.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int cstrFindText(const std::string& s, int start, const char* text) {
    if (s.empty() || !text || !*text || start < 0 || start > static_cast<int>(s.size()))
        return -1;
    size_t at = s.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int cstrFindOneOfFrom(const std::string& s, int start, const char* set) {
    if (s.empty() || start < 0 || start >= static_cast<int>(s.size()) || !set)
        return -1;
    size_t at = s.find_first_of(set, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int cstrErase(std::string& s, int count, int start) {
    if (s.empty())
        return 0;
    if (count <= 0 || start < 0 || static_cast<size_t>(start) + static_cast<size_t>(count) > s.size())
        return -1;
    s.erase(static_cast<size_t>(start), static_cast<size_t>(count));
    return 0;
}

void cstrReplaceChar(std::string& s, char from, char to) {
    for (char& c : s)
        if (c == from)
            c = to;
}

void cstrRemoveChar(std::string& s, char c) {
    std::erase(s, c);
}

void cstrRemoveChars(std::string& s, const char* set) {
    if (!set)
        return;
    std::erase_if(s, [set](char c) { return c && std::strchr(set, c); });
}

void cstrRemoveWhitespace(std::string& s) {
    std::erase_if(s, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

void cstrCollapseWhitespace(std::string& s) {
    std::string out;
    bool pendingBlank = false;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank)
            out.push_back(' ');
        pendingBlank = false;
        out.push_back(c);
    }
    s = out;
}

void cstrTranslate(std::string& s, const char* fromSet, const char* toSet) {
    if (!fromSet || !toSet || std::strlen(fromSet) != std::strlen(toSet))
        return;
    for (char& c : s) {
        if (!c)
            continue;
        if (const char* at = std::strchr(fromSet, c))
            c = toSet[at - fromSet];
    }
}

std::string cstrLoadResource(int id) {
    return resText(id);
}

} // namespace capture
