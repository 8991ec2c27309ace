/*
 * Holds the path of a block through the design as a list of named levels, and converts it to and
 * from a counted text form. serialize writes the number of levels, a dash, then for each level its
 * name length, a dash, the name and its separator. Paths are compared level by level, ignoring the
 * case of names but not of separators.
 */
#include "capture/hier_path.h"

#include "line_scan.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace capture {

namespace {

constexpr long kLongestLevelName = 99;
// Level counts beyond this cannot be held by any text; they fail rather than overflow.
constexpr long kLongestCount = 100000000;

// Reads a decimal number of at most maxDigits digits at *pos; false without a digit.
bool readLevelCount(const char** pos, int maxDigits, long& out) {
    const char* p = *pos;
    int digits = 0;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && digits < maxDigits) {
        // Tested before each multiplication: value is at most 100000000 here, so the next step
        // gives at most 1000000009, which fits a 32-bit long.
        if (value > kLongestCount)
            return false;
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (digits == 0)
        return false;
    out = value;
    *pos = p;
    return true;
}

} // namespace

bool hierLevel::equals(const hierLevel& other) const {
    return separator == other.separator && equalNoCase(name, other.name);
}

std::string hierLevel::serialized() const {
    return std::to_string(name.size()) + '-' + name + separator;
}

// Reads one level such as "3-TOP.": length 3, name TOP, separator '.'. *pos moves only on success,
// so after a failure it still points at the level that could not be read.
bool hierLevel::parse(const char** pos, hierLevel& out) {
    const char* p = *pos;
    long length = 0;
    if (!readLevelCount(&p, 3, length) || length < 1 || length > kLongestLevelName)
        return false;
    if (*p++ == '\0')
        return false;
    const size_t n = static_cast<size_t>(length);
    // Counts the separator as well, so neither the name nor p[n] is read past the end of the text.
    if (std::strlen(p) < n + 1)
        return false;
    out.name.assign(p, n);
    out.separator = p[n];
    *pos = p + n + 1;
    return true;
}

const hierLevel& hierPath::errorLevel() {
    static const hierLevel error{"Error!", '.'};
    return error;
}

hierPath::hierPath(const hierPath* other) {
    assign(other);
}

// A null source leaves the present levels as they are; it does not clear them.
void hierPath::assign(const hierPath* other) {
    if (other && other != this)
        levels_ = other->levels_;
}

void hierPath::pushLevel(const char* name) {
    if (!name || !*name)
        return;
    // The new level takes over the separator of the level above it, or '.' when it is the first.
    levels_.push_back({name, lastSeparator()});
}

void hierPath::popLevel() {
    if (!levels_.empty())
        levels_.pop_back();
}

// An index out of range gives the shared error level instead of failing, so the result can always
// be read.
const hierLevel& hierPath::level(int i) const {
    return i >= 0 && i < count() ? levels_[static_cast<size_t>(i)] : errorLevel();
}

std::string hierPath::lastName() const {
    return levels_.empty() ? std::string() : levels_.back().name;
}

char hierPath::lastSeparator() const {
    return levels_.empty() ? '.' : levels_.back().separator;
}

void hierPath::setLastSeparator(char c) {
    if (!levels_.empty())
        levels_.back().separator = c;
}

std::string hierPath::toString() const {
    std::string out;
    for (const hierLevel& l : levels_)
        out += l.text();
    return out;
}

std::string hierPath::serialize() const {
    std::string out = std::to_string(levels_.size()) + '-';
    for (const hierLevel& l : levels_)
        out += l.serialized();
    return out;
}

// Levels are appended to those already held, so start with an empty path. "2-3-TOP.2-A1." gives
// TOP and A1. On failure, levels read so far stay in the path.
int hierPath::deserialize(const char* text, const char** pos) {
    if (!text || !*text || !pos)
        return 0;
    const char* p = text;
    long levelCount = 0;
    if (!readLevelCount(&p, 98, levelCount) || *p == '\0')
        return 0;
    ++p; // the '-'
    *pos = p;
    if (*p == '\0')
        return 0;
    for (long i = 0; i < levelCount; ++i) {
        hierLevel l;
        if (!hierLevel::parse(pos, l))
            return 0;
        levels_.push_back(std::move(l));
    }
    return 1;
}

int hierPath::equals(const hierPath* other) const {
    if (!other || other->count() != count())
        return 0;
    for (size_t i = 0; i < levels_.size(); ++i)
        if (!levels_[i].equals(other->levels_[i]))
            return 0;
    return 1;
}

// True only for a strict descendant: the other path must be shorter and match from the top.
// TOP.A1. lies below TOP. but not below itself.
int hierPath::isBelow(const hierPath* other) const {
    if (!other || other->count() >= count())
        return 0;
    for (size_t i = 0; i < other->levels_.size(); ++i)
        if (!levels_[i].equals(other->levels_[i]))
            return 0;
    return 1;
}

hierPath hierPath::parentPath() const {
    hierPath out(this);
    out.popLevel();
    return out;
}

} // namespace capture
