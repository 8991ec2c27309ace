/*
 * Checks vzq_string against the behaviour of std::string: construction, comparison without regard
 * to case, and a chain of forwarded editing and searching calls in which each step works on the
 * text left by the one before.
 */
#include "wavestore/vzq_string.h"

#include <gtest/gtest.h>
#include <stdexcept>

using wavestore::vzq_string;

TEST(VzqString, FromAStandardStringStopsAtTheFirstNul) {
    // The explicit length keeps the NUL and the two letters after it; the literal alone would end
    // at "ab".
    std::string withNul("ab\0cd", 5);
    EXPECT_EQ(vzq_string(withNul).str(), "ab");
    EXPECT_EQ(vzq_string(withNul.data(), 5).size(), 5u) << "pointer and length keep every byte";
}

TEST(VzqString, CompareNoCaseFoldsAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Vout", "vOUT", 0}, {"apple", "Banana", -1}, {"Banana", "apple", 1}, {"abc", "ABCD", -1},
        {"", "", 0},         {"a_b", "A_B", 0}};
    for (const Case& c : cases) {
        int result = vzq_string(c.a).compare_no_case(vzq_string(c.b));
        // Only the sign of the result is compared, as its size carries no promise.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST(VzqString, ForwardsToTheStandardString) {
    vzq_string s("V(out)");
    EXPECT_EQ(s.find('('), s.find(vzq_string("(")));
    s.append("_1").insert(0, "db ").replace(0, 3, vzq_string("DB:"));
    EXPECT_EQ(s.str(), "DB:V(out)_1");
    EXPECT_EQ(s.substr(3, 6).str(), "V(out)");
    s.erase(0, 3);
    EXPECT_EQ(s.rfind(vzq_string("_")), 6u);
    EXPECT_EQ(s.find_first_of(vzq_string("()")), 1u);
    EXPECT_EQ(s.find_last_not_of(vzq_string("1_")), 5u);
    s.replace(s.begin(), s.begin() + 1, 1, 'I');
    EXPECT_EQ(s.str(), "I(out)_1");
    s += '!';
    EXPECT_EQ(s.compare(vzq_string("I(out)_1!")), 0);
    EXPECT_LT(s.compare(0, 1, vzq_string("J")), 0);
    // Compares "out", three characters from position 2, with the "out" inside "xouty".
    EXPECT_EQ(s.compare(2, 3, vzq_string("xouty"), 1, 3), 0);
    // Position 3 lies beyond the end of "ab", which throws as std::string does.
    EXPECT_THROW(s.compare(0, 1, vzq_string("ab"), 3, 1), std::out_of_range);
    EXPECT_THROW(s.substr(100), std::out_of_range);
}
