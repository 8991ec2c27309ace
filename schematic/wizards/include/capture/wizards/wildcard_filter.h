#pragma once
// Filters names (footprint names, part names) against a pattern typed with the wildcards "*"
// (any run) and "?" (one character). The pattern becomes a regular expression once, when it
// is set; letters match either case, every other character matches only itself. Anchored,
// the whole name must match; otherwise any part of it may.
//
// The expression is parsed by the standard regular-expression engine, which tells whether it
// is well formed; names are matched against the same expression held as a list of steps
// (one character of a class, any one character, any run), without recursion, so a name of any
// length is matched in bounded stack (the standard engine recurses once per character).

#include <string>
#include <vector>

namespace capture {

class wildcardNameFilter {
public:
    explicit wildcardNameFilter(const std::string& pattern = "", bool anchored = true);
    wildcardNameFilter(const wildcardNameFilter& other);
    wildcardNameFilter& operator=(const wildcardNameFilter& other);

    // Stores both and compiles the pattern: false when the expression cannot be parsed (the
    // pattern text is kept, and nothing matches it).
    bool setPattern(const std::string& pattern, bool anchored);
    std::string toRegularExpression() const;
    // True for every text while the pattern is empty.
    bool matches(const std::string& text) const;

    const std::string& pattern() const { return pattern_; }
    bool anchored() const { return anchored_; }

private:
    std::string pattern_;
    bool anchored_ = true;
    struct step {
        enum kind { oneOf, anyOne, anyRun } what = oneOf;
        std::string chars; // oneOf: the characters that match
    };
    bool compiled_ = false;
    std::vector<step> steps_;
};

} // namespace capture
