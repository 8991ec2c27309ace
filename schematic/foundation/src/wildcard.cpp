/*
 * Matches names against patterns with '*' and '?', ignoring ASCII case, and builds new names from
 * the parts the wildcards cover. A backslash makes the next pattern character literal.
 * Substitution calls the matcher to find where a wildcard's part of the name ends.
 */
#include "capture/wildcard.h"

#include "platform/text.h"

#include <cstring>

namespace capture {

namespace {

bool sameChar(char a, char b) {
    return platform::asciiLower(a) == platform::asciiLower(b);
}

} // namespace

int hasWildcard(const char* text) {
    return text && (std::strchr(text, '?') || std::strchr(text, '*')) ? 1 : 0;
}

int wildcardMatch(const char* p, const char* t) {
    if (!p || !t)
        return 0;
    while (*p && *t) {
        if (*p == '\\' && p[1]) {
            if (!sameChar(p[1], *t))
                return 0;
            p += 2;
            ++t;
            continue;
        }
        if (*p == '?') {
            ++p;
            ++t;
            continue;
        }
        if (*p == '*') {
            if (!p[1])
                return 1;
            // The star is tried against ever longer stretches, starting with none, by matching the
            // rest of the pattern at each position: "a*c" accepts "ac" as well as "abbc".
            for (const char* from = t; *from; ++from)
                if (wildcardMatch(p + 1, from))
                    return 1;
            // No split point worked: judge as if the text had run out here.
            t += std::strlen(t);
            break;
        }
        if (!sameChar(*p, *t))
            return 0;
        ++p;
        ++t;
    }
    // With the text used up, the pattern must be finished too or have a single star left, so "ab*"
    // accepts "ab".
    if (!*t)
        return (!*p || (p[0] == '*' && !p[1])) ? 1 : 0;
    return 0;
}

// Returns 0 or the error number 1405. Of the replacement, only the text before its first wildcard
// is copied; after that the wildcards' parts of the name are appended, until the replacement runs
// out. Name "data1", pattern "d*1" and replacement "x*" give "xata". dest must not overlap the
// inputs, as it is emptied before they are read.
int wildcardSubstitute(const char* name, const char* pattern, const char* replacement, char* dest,
                       size_t size) {
    constexpr int bad = 1405;
    if (!name || !pattern || !replacement || !dest || size == 0)
        return bad;
    size_t used = 0;
    dest[0] = '\0';
    auto appendText = [&](const char* s, size_t n) {
        // Equality is refused as well, to leave room for the terminator: a size of 4 takes three
        // characters.
        if (used + n >= size)
            return false;
        std::memcpy(dest + used, s, n);
        used += n;
        dest[used] = '\0';
        return true;
    };
    const char* r = replacement;
    size_t lead = std::strcspn(r, "*?");
    if (!appendText(r, lead))
        return bad;
    r += lead;
    const char* p = pattern;
    const char* n = name;
    while (*p && *n) {
        if (!*r)
            return 0;
        if (*p == '\\' && p[1]) {
            if (sameChar(p[1], *n))
                ++n;
            p += 2;
            continue;
        }
        if (*p == '*' || *p == '?') {
            if (!p[1]) {
                if (!appendText(n, std::strlen(n)))
                    return bad;
                return 0;
            }
            // Starting one past n means a wildcard here takes at least one character, which also
            // guarantees that the loop advances through the name.
            const char* end = n + 1;
            while (*end && !wildcardMatch(p + 1, end))
                ++end;
            if (!appendText(n, static_cast<size_t>(end - n)))
                return bad;
            n = end;
            ++p;
            ++r;
            continue;
        }
        if (sameChar(*p, *n))
            ++n;
        ++p;
    }
    // Replacement characters left over had no wildcard in the pattern to use them up, so the pair
    // is rejected.
    return *r ? bad : 0;
}

} // namespace capture
