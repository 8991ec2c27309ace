/*
 * Tests names against patterns in which * stands for any run of characters and ? for a single one,
 * ignoring the case of ASCII letters. The pattern is first written out as a regular expression,
 * which is compiled only to check it and then broken into a list of steps that matches() walks.
 * Constructors and assignment all go through setPattern, which keeps the pattern, the anchoring
 * and the steps in agreement.
 */
#include "capture/wizards/wildcard_filter.h"

#include <cctype>
#include <regex>

namespace capture {

wildcardNameFilter::wildcardNameFilter(const std::string& pattern, bool anchored) {
    setPattern(pattern, anchored);
}

wildcardNameFilter::wildcardNameFilter(const wildcardNameFilter& other) {
    setPattern(other.pattern_, other.anchored_);
}

wildcardNameFilter& wildcardNameFilter::operator=(const wildcardNameFilter& other) {
    if (this != &other)
        setPattern(other.pattern_, other.anchored_);
    return *this;
}

// Letters become a class of both cases, so the text needs no case folding later. For example, the
// anchored pattern R?1* gives ^[Rr].[1].*$.
std::string wildcardNameFilter::toRegularExpression() const {
    std::string out;
    for (const char ch : pattern_) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isdigit(c)) {
            out += '[';
            out += ch;
            out += ']';
        } else if (c < 0x80 && std::isalpha(c)) {
            out += '[';
            out += static_cast<char>(std::toupper(c));
            out += static_cast<char>(std::tolower(c));
            out += ']';
        } else if (ch == '*') {
            out += ".*";
        } else if (ch == '?') {
            out += '.';
        } else if (c >= 0x80) {
            // A byte of a multi-byte character stands for itself inside a class.
            out += '[';
            out += ch;
            out += ']';
        } else {
            out += "[\\";
            out += ch;
            out += ']';
        }
    }
    // An empty pattern stays empty even when anchored; setPattern relies on that to recognise it.
    if (!out.empty() && anchored_)
        out = "^" + out + "$";
    return out;
}

bool wildcardNameFilter::setPattern(const std::string& pattern, bool anchored) {
    pattern_ = pattern;
    anchored_ = anchored;
    compiled_ = false;
    steps_.clear();
    const std::string re = toRegularExpression();
    // compiled_ stays false here, which does no harm because matches() tests for an empty pattern
    // first and accepts every text.
    if (re.empty())
        return true;
    try {
        std::regex check(re, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        // With compiled_ still false, matches() turns down every text until a valid pattern is
        // set.
        return false;
    }
    // The same expression as steps: "^" and "$" become the anchoring, ".*" a run, "." one
    // character, "[..]" (with "\" escaping inside) one character of the class.
    if (!anchored_)
        steps_.push_back({step::anyRun, {}});
    for (size_t i = anchored_ ? 1 : 0; i < re.size() - (anchored_ ? 1 : 0); ++i) {
        if (re[i] == '.') {
            if (i + 1 < re.size() && re[i + 1] == '*') {
                steps_.push_back({step::anyRun, {}});
                ++i;
            } else {
                steps_.push_back({step::anyOne, {}});
            }
        } else if (re[i] == '[') {
            step s{step::oneOf, {}};
            for (++i; i < re.size() && re[i] != ']'; ++i) {
                // The escaped character is taken as it is, so in [\]] the first ] joins the class
                // and only the second one ends it.
                if (re[i] == '\\' && i + 1 < re.size())
                    ++i;
                s.chars += re[i];
            }
            steps_.push_back(std::move(s));
        }
    }
    if (!anchored_)
        steps_.push_back({step::anyRun, {}});
    compiled_ = true;
    return true;
}

bool wildcardNameFilter::matches(const std::string& text) const {
    if (pattern_.empty())
        return true;
    if (!compiled_)
        return false;
    // Greedy matching that backs up to the last run on a mismatch: O(steps x text), no
    // recursion.
    size_t s = 0, t = 0;
    // Remembers the last run and where its text began. With a*bc against abbc, the run first takes
    // nothing and b matches, then c fails on the second b. The run grows by one character,
    // matching resumes at that b, and the name is accepted.
    size_t runStep = std::string::npos, runText = 0;
    while (t < text.size()) {
        if (s < steps_.size() && steps_[s].what == step::anyRun) {
            runStep = s++;
            runText = t;
        } else if (s < steps_.size() &&
                   (steps_[s].what == step::anyOne || steps_[s].chars.find(text[t]) != std::string::npos)) {
            ++s;
            ++t;
        } else if (runStep != std::string::npos) {
            s = runStep + 1;
            t = ++runText;
        } else {
            return false;
        }
    }
    // Runs left over at the end may match nothing, so ab* accepts ab.
    while (s < steps_.size() && steps_[s].what == step::anyRun)
        ++s;
    return s == steps_.size();
}

} // namespace capture
