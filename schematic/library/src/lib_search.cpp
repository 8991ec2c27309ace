/*
 * Turns a typed search line into a list of terms joined by "and" or "or", then tests candidate
 * texts against it. The constructor cuts the line at blanks, '&' and quotes and hands each piece
 * to endTerm, which prepares the text and the table of word delimiters. matches collapses the
 * candidate the same way and folds the term results from left to right. searchTerm adds a kind
 * that must agree before the expression is tried.
 */
#include "capture/lib_search.h"

#include "capture/eng_format.h"
#include "capture/wildcard.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace capture {

namespace {

// Applies to the search line and to candidates, so text beyond the first 1024 bytes of a candidate
// is not searched.
constexpr size_t kSearchTextLimit = 1024;

std::string searchUpper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Comparing sizes first avoids making two upper-case copies for words that cannot be equal.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && searchUpper(a) == searchUpper(b);
}

std::string trimmedCopy(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// The text cut to the length the search keeps, white space collapsed.
std::string collapsedCopy(const char* text) {
    std::string s(text ? text : "");
    if (s.size() > kSearchTextLimit)
        s.resize(kSearchTextLimit);
    // collapseWhiteSpace edits a C string in place, hence the writable buffer with its own
    // terminator.
    std::vector<char> buffer(s.begin(), s.end());
    buffer.push_back('\0');
    collapseWhiteSpace(buffer.data());
    return buffer.data();
}

bool isSearchSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Closes the term gathered so far and resets buffer and quoted for the next one. Quoted text is
// kept exactly as typed; other text is trimmed and put in upper case.
void endTerm(std::vector<searchPattern>& terms, std::string& buffer, bool& quoted, int oper) {
    searchPattern term;
    term.oper = oper;
    term.quoted = quoted ? 1 : 0;
    if (quoted) {
        term.text = buffer;
    } else {
        term.wildcard = hasWildcard(buffer.c_str()) ? 1 : 0;
        term.text = searchUpper(trimmedCopy(buffer));
        for (int c = 0; c < 255; ++c) {
            // Letters, digits and '_' make up words and everything else separates them. In a
            // wildcard term '?' and '*' also count as word characters, so they do not split a
            // candidate that contains them.
            bool wordChar = std::isalnum(c) || c == '_' || (term.wildcard && (c == '?' || c == '*'));
            term.delimiters[static_cast<size_t>(c)] = !wordChar;
        }
    }
    buffer.clear();
    quoted = false;
    // A term with nothing in it (blanks around '&', a trailing blank) stands for nothing.
    if (!term.text.empty())
        terms.push_back(std::move(term));
}

} // namespace

// A quoted term is found anywhere in the candidate, even inside a word, while an unquoted one must
// match a whole word: "cap" in quotes finds "capacitor", plain cap does not.
bool searchPattern::matches(const std::string& candidate) const {
    if (quoted)
        return searchUpper(candidate).find(searchUpper(text)) != std::string::npos;
    std::string word;
    auto wordMatches = [&] {
        if (word.empty())
            return false;
        if (wildcard)
            return wildcardMatch(text.c_str(), word.c_str()) != 0;
        return equalIgnoringCase(word, text);
    };
    for (char c : candidate) {
        auto code = static_cast<unsigned char>(c);
        // The delimiter table is filled for codes 0 to 254, so 255 is tested first and simply ends
        // a word.
        if (code >= 255 || delimiters[code]) {
            if (wordMatches())
                return true;
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no delimiter after it and is still waiting to be tested.
    return wordMatches();
}

libSearchExpressions::libSearchExpressions(const char* text) {
    std::string s(text ? text : "");
    if (s.size() > kSearchTextLimit)
        s.resize(kSearchTextLimit);
    // Blanks inside quotes are significant, so a line with any quote is only trimmed at its ends
    // and not collapsed.
    if (s.find('"') != std::string::npos) {
        size_t b = s.find_first_not_of(' ');
        size_t e = s.find_last_not_of(' ');
        s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    } else {
        s = collapsedCopy(s.c_str());
    }
    std::string buffer;
    bool quoted = false;
    int pending = searchPattern::first;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            size_t close = s.find('"', i + 1);
            // A quote that is never closed runs to the end of the line.
            size_t end = close == std::string::npos ? s.size() : close;
            buffer.append(s, i + 1, end - i - 1);
            quoted = true;
            i = end;
        } else if (isSearchSpace(c)) {
            // A blank before '&' belongs to the operator. Ending the term here would make the
            // blank an "or".
            if (i + 1 < s.size() && s[i + 1] == '&')
                continue;
            endTerm(terms_, buffer, quoted, pending);
            pending = searchPattern::orOp;
        } else if (c == '&') {
            endTerm(terms_, buffer, quoted, pending);
            pending = searchPattern::andOp;
            if (i + 1 < s.size() && s[i + 1] == ' ')
                ++i;
        } else {
            buffer += c;
        }
    }
    endTerm(terms_, buffer, quoted, pending);
    // The first term has nothing to its left, so a leading '&' is dropped and "& foo" equals
    // "foo".
    if (!terms_.empty())
        terms_.front().oper = searchPattern::first;
}

int libSearchExpressions::matches(const char* candidate) const {
    if (terms_.empty())
        return 0;
    std::string text = collapsedCopy(candidate);
    bool result = terms_.front().matches(text);
    // "And" has no precedence: "a b & c" means (a or b) and c, so the candidate "a" fails.
    for (size_t i = 1; i < terms_.size(); ++i) {
        bool m = terms_[i].matches(text);
        result = terms_[i].oper == searchPattern::andOp ? (result && m) : (result || m);
    }
    return result ? 1 : 0;
}

// Terms are compared position by position, so the same words in another order count as a different
// expression.
int libSearchExpressions::equals(const libSearchExpressions& other) const {
    if (terms_.size() != other.terms_.size())
        return 0;
    for (size_t i = 0; i < terms_.size(); ++i) {
        const searchPattern& a = terms_[i];
        const searchPattern& b = other.terms_[i];
        if (a.oper != b.oper || a.wildcard != b.wildcard || a.quoted != b.quoted ||
            !equalIgnoringCase(a.text, b.text))
            return 0;
    }
    return 1;
}

int searchTerm::match(int kind, const char* candidate) const {
    if (kind != kind_ || expression_.terms().empty())
        return 0;
    return expression_.matches(candidate);
}

} // namespace capture
