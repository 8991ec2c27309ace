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

char* strTrimBlanks(char* buffer) {
    if (!buffer)
        return nullptr;
    char* start = buffer;
    while (*start == ' ' || *start == '\t')
        ++start;
    char* out = start;
    for (char* in = start; *in; ++in)
        if (*in != ' ' && *in != '\t')
            *out++ = *in;
    *out = '\0';
    return start;
}

void trimBlanks(char* text) {
    if (!text)
        return;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\n'))
        text[--n] = '\0';
    size_t lead = 0;
    while (text[lead] == ' ' || text[lead] == '\t' || text[lead] == '\n')
        ++lead;
    if (lead)
        std::memmove(text, text + lead, n - lead + 1);
}

char* splitField(const char* text, const char** rest, char separator, char* dest, size_t size) {
    if (!text) {
        if (rest)
            *rest = nullptr;
        return nullptr;
    }
    while (*text == ' ' || *text == '\t')
        ++text;
    if (size > 0)
        dest[0] = '\0';
    if (!*text) {
        if (rest)
            *rest = nullptr;
        return dest;
    }
    const char* end = std::strchr(text, separator);
    size_t len = end ? static_cast<size_t>(end - text) : std::strlen(text);
    if (size > 0) {
        size_t copy = len < size - 1 ? len : size - 1;
        std::memcpy(dest, text, copy);
        dest[copy] = '\0';
        while (copy > 0 && (dest[copy - 1] == ' ' || dest[copy - 1] == '\t'))
            dest[--copy] = '\0';
    }
    if (rest)
        *rest = end ? end + 1 : nullptr;
    return dest;
}

int isInList(const char* word, const char* list, char separator) {
    if (!word || !list)
        return 0;
    char field[1024];
    const char* rest = list;
    while (rest) {
        splitField(rest, &rest, separator, field, sizeof field);
        if (strcasecmp(field, word) == 0)
            return 1;
    }
    return 0;
}

const char* nextToken(const char* source, const char* delimiters, char* dest, size_t size) {
    if (size > 0)
        dest[0] = '\0';
    if (!source)
        return nullptr;
    source += std::strspn(source, delimiters);
    if (!*source)
        return nullptr;
    size_t len = std::strcspn(source, delimiters);
    if (size > 0) {
        size_t copy = len < size - 1 ? len : size - 1;
        std::memcpy(dest, source, copy);
        dest[copy] = '\0';
    }
    return source + len;
}

const char* nextToken(const char* source, const char* delimiters, char* dest) {
    if (!source) {
        dest[0] = '\0';
        return nullptr;
    }
    size_t len = std::strlen(source) + 1;
    return nextToken(source, delimiters, dest, len);
}

} // namespace capture
