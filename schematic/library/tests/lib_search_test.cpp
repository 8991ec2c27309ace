// The search language of the part search: words, '&', quoted phrases, wildcards, left-to-right
// evaluation.

#include "capture/lib_search.h"

#include <gtest/gtest.h>

using namespace capture;

namespace {

// One search: the expression, the text it is tried on and the expected result, 1 for a match and 0
// for none.
struct searchCase {
    const char* expression;
    const char* candidate;
    int expected;
};

TEST(LibSearch, ExpressionsMatchAsTheLanguageSays) {
    const char* resistor = "RES resistor, 1/4W";
    // A plain word must equal a whole word of the candidate, letter case aside. Each '?' stands
    // for exactly one character: "74?00" misses 74LS00, which has two between the digits, but
    // finds 74H00. An expression without any words matches nothing.
    const searchCase cases[] = {
        {"resistor", resistor, 1},
        {"resis", resistor, 0},
        {"resis*", resistor, 1},
        {"1/4w", resistor, 0}, // the slash cuts the candidate into 1 and 4W
        {"4w", resistor, 1},
        {"74?00", "quad nand 74LS00 gate", 0},
        {"74??00", "quad nand 74LS00 gate", 1},
        {"74?00", "74H00 and 74LS00", 1},
        {"a b", "the word a only", 1},
        {"a b", "nothing here", 0},
        {"a & b", "a alone", 0},
        {"a & b", "b and a", 1},
        {"a &b", "b and a", 1},
        {"a& b", "b and a", 1},
        {"a b & c", "b c", 1},
        {"a b & c", "a", 0},
        {"c & a b", "b", 1}, // (c and a) or b
        {"\"quad nand\"", "Quad NAND gate", 1},
        {"\"quad nand\"", "nand quad gate", 0},
        {"\"quad  nand\"", "QUAD  NAND", 0}, // the candidate's blanks collapse, the phrase's do not
        {"", "anything", 0},
        {"   ", "anything", 0},
        {"\"\"", "anything", 0},
    };
    for (const searchCase& c : cases) {
        libSearchExpressions e(c.expression);
        EXPECT_EQ(e.matches(c.candidate), c.expected) << "'" << c.expression << "' on '" << c.candidate << "'";
    }
}

TEST(LibSearch, TermsCarryTheirOperatorsAndCompareIgnoringCase) {
    libSearchExpressions e("a b & c*");
    ASSERT_EQ(e.terms().size(), 3u);
    // The first term has no operator of its own, so it carries the marker first. A blank between
    // words means or.
    EXPECT_EQ(e.terms()[0].oper, searchPattern::first);
    EXPECT_EQ(e.terms()[1].oper, searchPattern::orOp);
    EXPECT_EQ(e.terms()[2].oper, searchPattern::andOp);
    EXPECT_EQ(e.terms()[2].wildcard, 1);
    // Letter case and the blanks around '&' make no difference, but a changed operator does, as
    // the next check shows.
    EXPECT_EQ(e.equals(libSearchExpressions("A B &C*")), 1);
    EXPECT_EQ(e.equals(libSearchExpressions("A B C*")), 0);
    libSearchExpressions copy;
    copy.copyFrom(e);
    EXPECT_EQ(copy.equals(e), 1);

    searchTerm term(0, e);
    // Evaluated from the left: a fails, b is found, and c1 fits c*, so the result is 1. The same
    // text gives 0 when match gets 1 where the term was made with 0.
    EXPECT_EQ(term.match(0, "b c1"), 1);
    EXPECT_EQ(term.match(1, "b c1"), 0);
    EXPECT_EQ(searchTerm(0, libSearchExpressions("")).match(0, "x"), 0);
}

TEST(LibSearch, LongTextsAreCutNotOverrun) {
    std::string big(5000, 'x');
    libSearchExpressions e(big.c_str());
    ASSERT_EQ(e.terms().size(), 1u);
    // A term keeps at most 1024 characters. The 5000-character candidate still matches, although a
    // plain word must equal the whole word, so the long word has to be compared in its cut form as
    // well.
    EXPECT_EQ(e.terms()[0].text.size(), 1024u);
    EXPECT_EQ(e.matches(big.c_str()), 1);
}

} // namespace
