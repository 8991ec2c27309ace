#pragma once
// The search language of the part search, the part browser and the symbol listings: words
// separated by blanks match when any word matches ("or"), words joined with '&' must all match
// ("and"), a phrase in double quotes is looked for as typed, '?' and '*' are wildcards. Terms
// combine strictly left to right: "a b & c" is (a or b) and c.
//
// An expression is built and used by one thread at a time; the part search builds its own on
// its worker thread.

#include <array>
#include <string>
#include <vector>

namespace capture {

// One term of an expression.
struct searchPattern {
    enum op : int { first = 0, andOp = 1, orOp = 2 };

    std::string text;                 // unquoted: trimmed, upper case; quoted: as typed
    std::array<bool, 255> delimiters{}; // unquoted only: characters that cut a candidate into words
    int oper = first;
    int wildcard = 0;
    int quoted = 0;

    bool matches(const std::string& candidate) const;
};

class libSearchExpressions {
public:
    libSearchExpressions() = default;
    explicit libSearchExpressions(const char* text);
    virtual ~libSearchExpressions() = default;

    // 1 when the (white-space collapsed) candidate satisfies the expression; an empty
    // expression matches nothing.
    int matches(const char* candidate) const;
    void copyFrom(const libSearchExpressions& other) { terms_ = other.terms_; }
    // 1 when both hold the same terms: operators, wildcard and quoted marks, texts ignoring case.
    int equals(const libSearchExpressions& other) const;

    const std::vector<searchPattern>& terms() const { return terms_; }

private:
    std::vector<searchPattern> terms_;
};

// An expression and the kind of text it applies to (the part search uses kind 0).
class searchTerm {
public:
    searchTerm(int kind, const libSearchExpressions& expression) : kind_(kind) { expression_.copyFrom(expression); }
    // 0 when the kinds differ or the expression is empty; else the expression's answer.
    int match(int kind, const char* candidate) const;

private:
    int kind_;
    libSearchExpressions expression_;
};

} // namespace capture
