// Text helpers bounded at 255 characters, natural-order comparison and wildcard matching.
#include "boarddb/strings.h"
#include "frame/text_chars.h"

#include "platform/text.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kMax = 255;

// The digits of the run of `text` that contains position `at`, without leading zeros.
std::string_view runDigits(const char* text, size_t at) {
    // Position `at` may be anywhere in the run, so the search goes both ways: in "R0012" with at =
    // 4 it spans "0012" and returns "12".
    size_t start = at;
    while (start > 0 && boarddb::isAsciiDigit(text[start - 1]))
        --start;
    size_t end = at;
    while (boarddb::isAsciiDigit(text[end]))
        ++end;
    // Stops one short of the end, so a run of zeros such as "000" still gives "0" and not an empty
    // view.
    while (start + 1 < end && text[start] == '0')
        ++start;
    return std::string_view(text + start, end - start);
}

// Runs of up to 18 significant digits have exact 64-bit values.
constexpr size_t kExactDigits = 18;

// Callers must keep to kExactDigits digits; more could overflow the 64-bit value.
int64_t runValue(std::string_view digits) {
    int64_t value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// The first run minus the second, as far as it fits an int32; longer runs compare by their
// length, then digit by digit, giving -1 or 1.
int32_t compareRuns(std::string_view a, std::string_view b) {
    if (a.size() <= kExactDigits && b.size() <= kExactDigits) {
        // Clamped and not just cast: 3000000000 against 1 would wrap to a negative int32 and
        // reverse the order.
        const int64_t d = runValue(a) - runValue(b);
        return d < 0 ? (d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d))
                     : (d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d));
    }
    // Leading zeros are gone by now, so the longer run is the larger number.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return (c > 0) - (c < 0);
}

} // namespace

// Needs room for 256 bytes. Returns the address of the terminator, so a caller can go on writing
// from there.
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
    // A destination already at the bound is left as it is, terminator included.
    if (length >= kMax)
        return;
    size_t n = 0;
    while (length + n < kMax && source[n]) {
        destination[length + n] = source[n];
        ++n;
    }
    destination[length + n] = '\0';
}

// Finds the first difference, and if both strings have a digit there, compares the whole runs
// around it: "R19" and "R12" differ at index 2 but give 19 - 12 = 7. "R9" comes before "R10", and
// "a01" equals "a1".
int32_t lstrAlphaCmp(const char* a, const char* b) {
    size_t i = 0;
    while (a[i] && a[i] == b[i])
        ++i;
    if (a[i] == b[i])
        return 0;
    if (boarddb::isAsciiDigit(a[i]) && boarddb::isAsciiDigit(b[i]))
        return compareRuns(runDigits(a, i), runDigits(b, i));
    // Bytes above 127 count as negative here, so they sort before ASCII.
    return static_cast<int32_t>(static_cast<signed char>(a[i])) - static_cast<signed char>(b[i]);
}

void LstrToUpper(char* destination, const char* source) {
    size_t n = 0;
    for (; source[n]; ++n)
        destination[n] = platform::asciiUpper(source[n]);
    destination[n] = '\0';
}

// Ignores ASCII case. '?' takes one character, and '*' takes the rest only as the last pattern
// character; before that it has to equal the text's character.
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
    // The text has run out, so leftover wildcards match nothing: "ab" matches "AB?*".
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
    // memmove lets a caller trim a string in place, where source and destination overlap.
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

// Writes into the caller's buffer and returns a pointer past its leading blanks, so the result
// lives as long as that buffer.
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
