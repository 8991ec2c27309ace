/*
 * Tests a name filter in which * stands for any run of characters, ? for exactly one, and letters
 * match in either case. An anchored pattern has to cover the whole name, while an unanchored one
 * may match anywhere inside it. The filter offers both a regular expression and its own matcher,
 * so fixed tables check each separately and random input then checks one against the other.
 */
#include "capture/wizards/wildcard_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace capture {
namespace {

// Each literal character gets a bracket class of its own, which keeps characters such as . and (
// from acting as operators. An empty pattern gives an empty expression even when anchored, not ^$,
// which would accept only empty names.
TEST(WildcardNameFilter, PatternsBecomeClassesAndRuns) {
    struct row {
        const char* pattern;
        bool anchored;
        const char* expression;
    } rows[] = {
        {"R*", true, "^[Rr].*$"},
        {"SO?8", true, "^[Ss][Oo].[8]$"},
        {"DIP.3", true, "^[Dd][Ii][Pp][\\.][3]$"},
        {"*", true, "^.*$"},
        {"14", false, "[1][4]"},
        {"", true, ""},
        {"a(+)\\", false, "[Aa][\\(][\\+][\\)][\\\\]"},
    };
    for (const row& r : rows) {
        wildcardNameFilter f(r.pattern, r.anchored);
        EXPECT_EQ(f.toRegularExpression(), r.expression) << r.pattern;
    }
}

// In the rows with \xce\xa9, the name's literal is split before 10k because a hex escape takes in
// all hex digits that follow, and would swallow the 1 and 0.
TEST(WildcardNameFilter, MatchesNamesAsTheUserMeansThem) {
    struct row {
        const char* pattern;
        bool anchored;
        const char* name;
        bool matches;
    } rows[] = {
        {"", true, "", true},
        {"", true, "anything", true},
        {"*", true, "", true},
        {"*", true, "DIP14", true},
        {"plcc*", true, "PLCC20", true},
        {"SO?", true, "SO8", true},
        {"SO?", true, "SO14", false},
        {"DIP", true, "dip", true},
        {"DIP", true, "DIP14", false},
        {"DIP*", true, "DIP14", true},
        {"DIP*", true, "dip8", true},
        {"14", false, "DIP14", true},
        {"14", false, "SO14W", true},
        {"14", false, "SO8", false},
        {"DIP.3", true, "DIPx3", false},
        {"DIP.3", true, "dip.3", true},
        {"R(1)+[2]", true, "r(1)+[2]", true},
        {"R(1)+[2]", true, "R11+2", false},
        {"a\\b", true, "A\\B", true},
        {"\xce\xa9*", true,
         "\xce\xa9"
         "10k",
         true},
        {"\xce\xa9*", true, "O10k", false},
        {"*74*00", true, "SN74LS00", true},
        {"*74*00", true, "SN74LS01", false},
    };
    for (const row& r : rows) {
        wildcardNameFilter f;
        ASSERT_TRUE(f.setPattern(r.pattern, r.anchored)) << r.pattern;
        EXPECT_EQ(f.matches(r.name), r.matches) << r.pattern << " / " << r.name;
        // A copy compiles the pattern again and answers the same.
        wildcardNameFilter copy(f);
        EXPECT_EQ(copy.matches(r.name), r.matches) << r.pattern;
    }
}

// The filter's own matcher against the standard engine on its expression, on short random
// patterns and names over a small alphabet where the runs and classes interact.
TEST(WildcardNameFilter, AgreesWithTheStandardEngineOnRandomPatterns) {
    // The fixed seed gives the same patterns and names on each run, so a failure can be repeated.
    std::mt19937 rng(97);
    const std::string patternChars = "aB1*?.-";
    // The x is in no pattern, so only a wildcard can match it.
    const std::string nameChars = "abAB1.-x";
    for (int i = 0; i < 3000; ++i) {
        std::string pattern, name;
        // The length is drawn once, in the loop's start: 0 to 5 characters here and 0 to 7 for the
        // name, so empty strings are covered too.
        for (int n = static_cast<int>(rng() % 6); n > 0; --n)
            pattern += patternChars[rng() % patternChars.size()];
        for (int n = static_cast<int>(rng() % 8); n > 0; --n)
            name += nameChars[rng() % nameChars.size()];
        const bool anchored = rng() % 2;
        wildcardNameFilter f(pattern, anchored);
        const std::string re = f.toRegularExpression();
        // A search is enough because anchored expressions carry their own ^ and $. An empty
        // expression counts as matching every name.
        const bool expected = re.empty() || std::regex_search(name, std::regex(re));
        ASSERT_EQ(f.matches(name), expected) << pattern << " / " << name << " anchored " << anchored;
    }
}

// The standard engine recurses once per character and overflows the stack on long names; a
// name read from a library can be that long.
TEST(WildcardNameFilter, AMegabyteNameIsMatchedWithoutRunningOutOfStack) {
    const std::string name = "a" + std::string(1 << 20, 'x') + "b";
    EXPECT_TRUE(wildcardNameFilter("A*B", true).matches(name));
    // The name holds no c, so the matcher has to give up after the long run. The next pattern, xb,
    // occurs only in the last two characters.
    EXPECT_FALSE(wildcardNameFilter("A*C", true).matches(name));
    EXPECT_TRUE(wildcardNameFilter("xb", false).matches(name));
}

} // namespace
} // namespace capture
