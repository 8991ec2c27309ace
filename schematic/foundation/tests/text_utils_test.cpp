/*
 * Pins down the text helpers with tables of input and expected output: parsing and formatting of
 * values with scale letters, stepping of numbered names, natural ordering, wildcards, tokens and
 * blanks. Many helpers edit the caller's buffer in place, so the loops copy each literal into a
 * local array first. A nonzero result code reports text that could not be handled.
 */
#include "capture/eng_format.h"
#include "capture/name_stepping.h"
#include "capture/numbers.h"
#include "capture/text_buffers.h"
#include "capture/wildcard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace capture;

TEST(TextUtils, EngineeringValues) {
    // M is milli whatever its case suggests, and only MEG is 1e6. A mil is 25.4e-6, so 5mil gives
    // 0.000127. An unknown trailing letter such as V is ignored.
    struct Case {
        const char* text;
        int result;
        double value;
    } cases[] = {
        {"1M", 0, 0.001},      {"1MEG", 0, 1e6}, {"10k", 0, 1e4},    {"2.2MEG", 0, 2.2e6},
        {"5mil", 0, 0.000127}, {"3.3V", 0, 3.3}, {"100p", 0, 1e-10}, {"-4u", 0, -4e-6},
        {"1e3", 0, 1000},      {"abc", 1404, 0}, {"", 1404, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(parseEngValue(c.text, &v), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_NEAR(v, c.value, std::abs(c.value) * 1e-12) << c.text;
        }
    }
    EXPECT_EQ(parseEngValue(nullptr, nullptr), 1404);
}

TEST(TextUtils, NameStepping) {
    // Digits are read as a number and written back without padding, so R007 becomes R8. Counting
    // down from 1 removes the number (U1 gives U). A label carry stays local: xz becomes xaa, not
    // ya.
    struct Case {
        int (*step)(char*, size_t);
        const char* before;
        int result;
        const char* after;
    } cases[] = {
        {incrementName, "D[7]", 0, "D[8]"}, {incrementName, "D[]", 0, "D[1]"},
        {incrementName, "D[x]", 0, "D[1]"}, {incrementName, "D7", 0, "D8"},
        {incrementName, "D", 0, "D1"},      {incrementName, "R09", 0, "R10"},
        {incrementName, "R007", 0, "R8"},   {decrementName, "D[0]", 1, "D[0]"},
        {decrementName, "D[3]", 0, "D[2]"}, {decrementName, "U1", 0, "U"},
        {decrementName, "U10", 0, "U9"},    {decrementName, "U", 1, "U"},
        {incrementLabel, "A", 0, "B"},      {incrementLabel, "Z", 0, "AA"},
        {incrementLabel, "xz", 0, "xaa"},   {incrementLabel, "A9", 0, "A10"},
        {incrementLabel, "A-", 1, "A-"},    {decrementLabel, "AA", 0, "Z"},
        {decrementLabel, "xaa", 0, "xz"},   {decrementLabel, "ba", 0, "az"},
        {decrementLabel, "b", 0, "a"},      {decrementLabel, "a", 0, "a"},
        {decrementLabel, "1a", 0, "1a"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::strcpy(buffer, c.before);
        EXPECT_EQ(c.step(buffer, sizeof buffer), c.result) << c.before;
        EXPECT_STREQ(buffer, c.after) << c.before;
    }
    // The four bytes are full with R99 and its terminator. R100 would need five, so the call fails
    // and must leave the text unchanged.
    char tight[4] = "R99";
    EXPECT_EQ(incrementName(tight, sizeof tight), 1);
    EXPECT_STREQ(tight, "R99");
}

TEST(TextUtils, NaturalOrder) {
    EXPECT_LT(naturalCompare("C9", "C10"), 0);
    EXPECT_LT(naturalCompare("U2", "U10"), 0);
    // In ASCII the dollar sign comes before Z, so a plain byte comparison would give the opposite
    // sign.
    EXPECT_GT(naturalCompare("R$1", "RZ1"), 0);
    EXPECT_EQ(naturalCompare("a1", "A01"), 0);
    EXPECT_LT(naturalCompare("A1", "AB"), 0);
    // Runs longer than any machine integer still compare by value (they once overflowed).
    EXPECT_LT(naturalCompare("N99999999999999999999", "N100000000000000000000"), 0);
    EXPECT_GT(naturalCompare("N123456789012345678901", "N123456789012345678900"), 0);
    EXPECT_EQ(naturalCompare("N000000000000000000000000042", "N42"), 0);
    // A run made only of zeros still counts as the value 0, which is below 1.
    EXPECT_LT(naturalCompare("N0", "N00001"), 0);
}

TEST(TextUtils, Wildcards) {
    // A backslash makes the star literal, a question mark needs exactly one character, and a
    // double star does not match an empty rest.
    struct Case {
        const char* pattern;
        const char* text;
        int match;
    } cases[] = {
        {"u*", "U12", 1},      {"u?", "U12", 0},   {"a\\*", "a*", 1},  {"a\\*", "ab", 0}, {"a**", "a", 0},
        {"*.sch", "x.SCH", 1}, {"a*c", "abbc", 1}, {"a*c", "abbd", 0}, {"", "", 1},       {"?", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
    char out[32];
    // The star in the second argument captures 00, which replaces the star in the third.
    EXPECT_EQ(wildcardSubstitute("74LS00", "74LS*", "74HC*", out, sizeof out), 0);
    EXPECT_STREQ(out, "74HC00");
    // 74HC00 needs seven bytes with its terminator, so a size of 5 is refused.
    EXPECT_EQ(wildcardSubstitute("74LS00", "74LS*", "74HC*", out, 5), 1405);
    EXPECT_EQ(hasWildcard("a?"), 1);
    EXPECT_EQ(hasWildcard("ab"), 0);
}

TEST(TextUtils, Buffers) {
    char token[16];
    // The returned pointer is where the next call goes on; null means that no token was left.
    const char* next = nextToken("  one two", " ", token);
    EXPECT_STREQ(token, "one");
    next = nextToken(next, " ", token);
    EXPECT_STREQ(token, "two");
    EXPECT_EQ(nextToken(next, " ", token), nullptr);
    char trimmed[] = "\t x y \n";
    trimBlanks(trimmed);
    EXPECT_STREQ(trimmed, "x y");
    char* copy = strDup("dup");
    EXPECT_STREQ(copy, "dup");
    delete[] copy;
    EXPECT_EQ(strDup(nullptr), nullptr);
}

TEST(TextUtils, EngineeringNotation) {
    // A negative digit count drops trailing zeros: 1500 gives 1.50KA with 3 but 1.5KA with -3.
    // Rounding can move a value to the next scale, as 995 becomes 1.00KV. The double nearest 1.005
    // lies slightly below it, yet 1.01V is wanted. Beyond the scale letters an exponent is
    // written, which stops at e+30.
    struct Case {
        double value;
        char unit;
        int digits;
        const char* text;
    } cases[] = {
        {0.00235, 'V', 3, "2.35mV"},  {0.9996, 'V', 4, "1.000V"},
        {1500, 'A', 3, "1.50KA"},     {1500, 'A', -3, "1.5KA"},
        {123.456, 'V', 3, "123.5V"},  {-0.5, 'V', 3, "-500.0mV"},
        {995, 'V', 3, "1.00KV"},      {994, 'V', 3, "994.0V"},
        {1.005, 'V', 3, "1.01V"},     {2e-20, 'V', 3, "20.0e-21V"},
        {1e17, 'V', 3, "100.0e+15V"}, {1e40, 'V', 3, "10000000000.0e+30V"},
        {1e-40, 'V', 3, "0V"},        {0, 'A', 3, "0A"},
        {50, 'H', 3, "50.0Hz"},       {2.2, 'x', 2, "2.2"},
        {2.2, ' ', 2, "2.2"},         {47e-12, 'F', 2, "47pF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatEngString(c.value, c.unit, c.digits), c.text) << c.value;
}

TEST(TextUtils, CollapseWhiteSpace) {
    // Bytes such as 0xa0 and 0xe9 count as white space too. That literal is split before the b
    // because b is a hex digit and would be read as part of the escape.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  a   b\t\tc  ", "a b c"},
        {"\n\r x", "x"},
        {"a\xa0\xe9"
         "b",
         "a b"},
        {"   ", ""},
        {"", ""},
        {"ab", "ab"},
    };
    for (const Case& c : cases) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        collapseWhiteSpace(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
    collapseWhiteSpace(nullptr);
}
