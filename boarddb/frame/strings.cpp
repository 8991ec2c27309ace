// Text helpers bounded at 255 characters, natural-order comparison and wildcard matching.
#include "frame/text_chars.h"
#include "boarddb/strings.h"

#include "platform/text.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kMax = 255;

// The value of the digit run of `text` that contains position `at`; 64 bits so that long runs
// cannot overflow (they saturate).
int64_t runValue(const char* text, size_t at) {
    size_t start = at;
    while (start > 0 && boarddb::isAsciiDigit(text[start - 1]))
        --start;
    int64_t value = 0;
    for (size_t i = start; boarddb::isAsciiDigit(text[i]); ++i)
        value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (text[i] - '0');
    return value;
}

} // namespace

char* lstrCpy(char* destination, const char* source) {
    size_t n = 0;
    while (n < kMax && source[n]) {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
    return destination + n;
}

void lstrCat(char* destination, const char* source) {
    const size_t length = std::strlen(destination);
    if (length >= kMax)
        return;
    size_t n = 0;
    while (length + n < kMax && source[n]) {
        destination[length + n] = source[n];
        ++n;
    }
    destination[length + n] = '\0';
}

int32_t lstrAlphaCmp(const char* a, const char* b) {
    size_t i = 0;
    while (a[i] && a[i] == b[i])
        ++i;
    if (a[i] == b[i])
        return 0;
    if (boarddb::isAsciiDigit(a[i]) && boarddb::isAsciiDigit(b[i])) {
        const int64_t d = runValue(a, i) - runValue(b, i);
        return d < 0 ? (d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d))
                     : (d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d));
    }
    return static_cast<int32_t>(static_cast<signed char>(a[i])) - static_cast<signed char>(b[i]);
}

void LstrToUpper(char* destination, const char* source) {
    size_t n = 0;
    for (; source[n]; ++n)
        destination[n] = platform::asciiUpper(source[n]);
    destination[n] = '\0';
}

int32_t LstrWildMatch(const char* text, const char* pattern) {
    const char* p = pattern;
    for (const char* t = text; *t; ++t) {
        if (!*p)
            return 0;
        if (*p == '?') {
            ++p;
            continue;
        }
        if (*p == '*' && p[1] == '\0')
            return 1;
        if (platform::asciiUpper(*p) != platform::asciiUpper(*t))
            return 0;
        ++p;
    }
    while (*p == '?' || *p == '*')
        ++p;
    return *p == '\0' ? 1 : 0;
}

char* LstrTrim(char* destination, const char* source) {
    while (*source == ' ')
        ++source;
    size_t n = std::strlen(source);
    while (n > 0 && source[n - 1] == ' ')
        --n;
    if (n > kMax)
        n = kMax;
    std::memmove(destination, source, n);
    destination[n] = '\0';
    return destination;
}

int32_t LstrIsNumber(const char* text) {
    if (!*text)
        return 0;
    for (; *text; ++text)
        if (!boarddb::isAsciiDigit(*text))
            return 0;
    return 1;
}

char* LstrTrimRtn(char* text) {
    size_t n = std::strlen(text);
    if (n > kMax) {
        n = kMax;
        text[n] = '\0';
    }
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
    char* first = text;
    while (*first == ' ')
        ++first;
    return first;
}
