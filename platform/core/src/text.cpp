/*
 * Trims blanks, changes and compares the case of ASCII letters, and appends printf-style output to
 * a string.
 */
#include "platform/text.h"

#include <cstdio>
#include <new>

namespace platform {

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiUpper(c);
    return out;
}

int compareNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(asciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(asciiLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With no difference in the common part the shorter text comes first: "ab" before "ABC".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::optional<int> appendFormattedV(std::string& buffer, size_t step, const char* format, va_list args) {
    va_list again;
    // The measuring pass uses up its argument list, so it gets a copy and `args` stays fresh for
    // the real pass.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (n <= 0)
        return 0;
    const size_t at = buffer.size();
    try {
        const size_t need = at + size_t(n) + 1;
        // Capacity is asked for in whole steps: with 10 characters held, 20 to add and a step of
        // 64, need is 31 and 64 is reserved.
        if (step > 0 && buffer.capacity() < need)
            buffer.reserve((need + step - 1) / step * step);
        buffer.resize(at + size_t(n));
    } catch (const std::bad_alloc&) {
        buffer.resize(at);
        return std::nullopt;
    }
    // The terminator falls on the string's own one, just past its size.
    std::vsnprintf(buffer.data() + at, size_t(n) + 1, format, args);
    return n;
}

} // namespace platform
