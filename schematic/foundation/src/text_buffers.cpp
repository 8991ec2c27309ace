/*
 * Helpers for C strings: copying, trimming in place and cutting off one token at a time. The
 * caller of strDup owns the copy and frees it with delete[].
 */
#include "capture/text_buffers.h"

#include <cstring>
#include <strings.h>

namespace capture {

char* strDup(const char* text) {
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

void trimBlanks(char* text) {
    if (!text)
        return;
    size_t n = std::strlen(text);
    // The tail is cut first so that n is the shortened length when the rest, terminator included,
    // is moved to the front.
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\n'))
        text[--n] = '\0';
    size_t lead = 0;
    while (text[lead] == ' ' || text[lead] == '\t' || text[lead] == '\n')
        ++lead;
    if (lead)
        std::memmove(text, text + lead, n - lead + 1);
}

const char* nextToken(const char* source, const char* delimiters, char* dest, size_t size) {
    if (size > 0)
        dest[0] = '\0';
    if (!source)
        return nullptr;
    source += std::strspn(source, delimiters);
    if (!*source)
        return nullptr;
    // A long token is cut to fit dest, but the result still points past the whole of it:
    // "abcdef,g" with size 4 stores "abc" and returns the comma.
    size_t len = std::strcspn(source, delimiters);
    if (size > 0) {
        size_t copy = len < size - 1 ? len : size - 1;
        std::memcpy(dest, source, copy);
        dest[copy] = '\0';
    }
    return source + len;
}

// dest must have room for the whole remaining source and its terminator, as no size is passed.
const char* nextToken(const char* source, const char* delimiters, char* dest) {
    if (!source) {
        dest[0] = '\0';
        return nullptr;
    }
    size_t len = std::strlen(source) + 1;
    return nextToken(source, delimiters, dest, len);
}

} // namespace capture
