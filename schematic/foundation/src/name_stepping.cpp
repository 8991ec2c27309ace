/*
 * Steps names and labels up or down in place and compares names in natural order. incrementName
 * and decrementName work on a number at the end or in final brackets through stepNumbered; the
 * label functions hand such endings to them and step a final letter themselves. Steppers return 1
 * on failure, and store refuses a result that does not fit, leaving the caller's buffer as it was.
 */
#include "capture/name_stepping.h"

#include "platform/text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace capture {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int store(char* name, size_t size, const std::string& result) {
    // The extra one is the terminator: "A10" needs a size of at least 4.
    if (result.size() + 1 > size)
        return 1;
    std::memcpy(name, result.c_str(), result.size() + 1);
    return 0;
}

// The bracketed number of a name ending in "]": the position of its last "[" and whether the
// content is a (possibly empty) digit run.
bool bracketDigits(const std::string& s, size_t* open, long long* value, bool* empty) {
    size_t o = s.rfind('[');
    if (o == std::string::npos)
        return false;
    // Leaves out both brackets: "D[12]" has 5 characters and o = 1, so 2 are taken from position
    // 2.
    std::string inner = s.substr(o + 1, s.size() - o - 2);
    *open = o;
    *empty = inner.empty();
    *value = 0;
    for (char c : inner) {
        if (!isDigit(c))
            return false;
        *value = *value * 10 + (c - '0');
        if (*value > 1000000000000LL)
            return false;
    }
    return true;
}

size_t trailingDigitsStart(const std::string& s) {
    size_t i = s.size();
    while (i > 0 && isDigit(s[i - 1]))
        --i;
    return i;
}

long long digitValue(const std::string& s, size_t from) {
    long long v = 0;
    for (size_t i = from; i < s.size(); ++i) {
        v = v * 10 + (s[i] - '0');
        // Stopping beyond 10^12 keeps a long digit run from overflowing the value.
        if (v > 1000000000000LL)
            break;
    }
    return v;
}

// Steps a name that ends in "]" or a digit; answers -1 when the ending is another kind.
int stepNumbered(char* name, size_t size, int delta) {
    std::string s = name;
    if (s.empty())
        return -1;
    if (s.back() == ']') {
        size_t open = 0;
        long long n = 0;
        bool empty = false;
        bool digits = bracketDigits(s, &open, &n, &empty);
        if (delta > 0) {
            if (open == 0 && s.rfind('[') == std::string::npos)
                return 1;
            // Empty or non-numeric brackets start at 1, so "D[]" and "D[x]" both become "D[1]",
            // while "D[7]" becomes "D[8]".
            long long next = digits ? n + 1 : 1;
            return store(name, size, s.substr(0, open + 1) + std::to_string(next) + "]");
        }
        // Stepping down needs a real number to lower, so "D[]" is refused, and so is "D[0]" just
        // below.
        if (!digits || empty)
            return 1;
        if (n - 1 < 0)
            return 1;
        return store(name, size, s.substr(0, open + 1) + std::to_string(n - 1) + "]");
    }
    if (isDigit(s.back())) {
        size_t from = trailingDigitsStart(s);
        long long n = digitValue(s, from);
        // The number is written back without padding: "A09" becomes "A10", but "A007" becomes
        // "A8".
        if (delta > 0)
            return store(name, size, s.substr(0, from) + std::to_string(n + 1));
        // "A10" goes to "A9", but "A1" and "A0" lose their digits and become "A".
        if (n >= 2)
            return store(name, size, s.substr(0, from) + std::to_string(n - 1));
        return store(name, size, s.substr(0, from));
    }
    return -1;
}

} // namespace

int incrementName(char* name, size_t size) {
    if (!name)
        return 1;
    std::string s = name;
    // A closing bracket with no opening one is treated as ordinary text: "A]" becomes "A]1".
    // stepNumbered would refuse it.
    if (!s.empty() && s.back() == ']' && s.rfind('[') == std::string::npos)
        return store(name, size, s + "1");
    int r = stepNumbered(name, size, 1);
    if (r >= 0)
        return r;
    return store(name, size, s + "1");
}

int decrementName(char* name, size_t size) {
    if (!name)
        return 1;
    int r = stepNumbered(name, size, -1);
    // The -1 for a name without a number becomes a failure here, whereas incrementName starts such
    // a name at 1.
    return r >= 0 ? r : 1;
}

int incrementLabel(char* name, size_t size) {
    if (!name || !*name)
        return 1;
    std::string s = name;
    char last = s.back();
    if (last == ']' || isDigit(last))
        return incrementName(name, size);
    if (last == 'z' || last == 'Z') {
        char a = last == 'z' ? 'a' : 'A';
        // The last letter wraps and one more is added: "z" becomes "aa" and "bZ" becomes "bAA".
        s.back() = a;
        s.push_back(a);
        return store(name, size, s);
    }
    if (isLetter(last)) {
        s.back() = static_cast<char>(last + 1);
        return store(name, size, s);
    }
    return 1;
}

int decrementLabel(char* name, size_t size) {
    if (!name || !*name)
        return 1;
    std::string s = name;
    char last = s.back();
    if (last == ']' || isDigit(last))
        return decrementName(name, size);
    if (last == 'a' || last == 'A') {
        char z = last == 'a' ? 'z' : 'Z';
        if (s.size() < 2 || !isLetter(s[s.size() - 2]))
            return 0;
        char before = s[s.size() - 2];
        // "aa" shrinks to "z", undoing what incrementLabel does at "z"; with another letter before
        // it the length stays, so "ca" becomes "bz".
        if (before == 'a' || before == 'A') {
            s.pop_back();
            s.back() = z;
        } else {
            s.back() = z;
            s[s.size() - 2] = static_cast<char>(before - 1);
        }
        return store(name, size, s);
    }
    if (isLetter(last)) {
        s.back() = static_cast<char>(last - 1);
        return store(name, size, s);
    }
    return 1;
}

// Ignores ASCII case and returns a negative, zero or positive value. "A2" comes before "A10"
// because its digit run is shorter, and "A02" equals "A2". Both arguments must be non-null.
int naturalCompare(const char* a, const char* b) {
    auto rank = [](char c) -> int {
        // Places '$' directly after the letters instead of before the digits, where its character
        // code would put it.
        if (c == '$')
            return 'z' + 1;
        return static_cast<unsigned char>(platform::asciiLower(c));
    };
    while (*a && *b) {
        if (isDigit(*a) && isDigit(*b)) {
            // Digit runs compare by value, however long: leading zeros skipped, then the
            // longer run is the larger number, else the first digit that differs decides.
            while (*a == '0' && isDigit(a[1]))
                ++a;
            while (*b == '0' && isDigit(b[1]))
                ++b;
            const char* endA = a;
            const char* endB = b;
            while (isDigit(*endA))
                ++endA;
            while (isDigit(*endB))
                ++endB;
            if (endA - a != endB - b)
                return endA - a < endB - b ? -1 : 1;
            for (; a != endA; ++a, ++b)
                if (*a != *b)
                    return *a < *b ? -1 : 1;
            b = endB;
            continue;
        }
        int d = rank(*a) - rank(*b);
        if (d)
            return d;
        ++a;
        ++b;
    }
    // At least one text has ended here. Its terminator ranks lowest, so a name that is the
    // beginning of the other sorts first.
    return rank(*a) - rank(*b);
}

} // namespace capture
