/*
 * Checks how netlist text becomes tokens and how measure texts become base units. tokensOf writes
 * its text to a temporary file, opens it as a NetlistInput and pulls tokens until TokEnd, while
 * the callback given to the Tokenizer gathers the errors. The token tests compare whole lists, so
 * a missing or extra token fails as surely as a wrong one. The Measure tests call the parsing
 * functions directly and need no file.
 */
#include "netlist_fixture.h"

#include "asciixchg/measure.h"
#include "asciixchg/tokenizer.h"

namespace asciixchg::test {
namespace {

struct ExpectedToken {
    int32_t kind;
    std::string text;
    int32_t value = 0;
    // All three fields are compared, so a row that leaves the value out demands 0. In 100UF.X read
    // as a name, the value has to be 100.
    bool operator==(const ExpectedToken&) const = default;
};

// gtest finds this through the type's namespace and prints readable tokens when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const ExpectedToken& t) {
    return os << "{" << t.kind << ", \"" << t.text << "\", " << t.value << "}";
}

struct Tokens {
    std::vector<ExpectedToken> tokens;
    std::vector<std::string> errors;
};

// The text as a netlist file the input opens.
void openWith(NetlistInput& input, const std::string& text) {
    // The folder is made on the first call and kept for later ones, so each call overwrites the
    // same file.
    static tsn::test::TempDir dir{"asciixchg-tokens-"};
    const std::filesystem::path file = dir.path() / "text.asc";
    tsn::test::writeFile(file, text);
    // ASSERT_TRUE compiles only in a function returning void, hence the input passed by reference.
    ASSERT_TRUE(input.open(file));
}

Tokens tokensOf(const std::string& text, int32_t mask) {
    NetlistInput input;
    openWith(input, text);
    Tokens out;
    Tokenizer tok(input, [&](const std::string& message) { out.errors.push_back(message); });
    for (;;) {
        tok.getToken(mask);
        if (tok.token().kind == TokEnd)
            return out;
        out.tokens.push_back({tok.token().kind, tok.token().text, tok.token().value});
    }
}

using TokenizerTest = NetlistTest;

TEST_F(TokenizerTest, TokensOfTheGrammar) {
    struct Case {
        std::string input;
        int32_t mask;
        std::vector<ExpectedToken> tokens;
    };
    // The mask decides how a text splits. 100UF.X is a single name when only TokName is asked for,
    // but a number, a name, a point and a name under TokAny. Unquoted names come back in upper
    // case, while quoted text keeps its case.
    const Case cases[] = {
        {"*comp", TokAny, {{TokName, "*COMP"}}},
        {"\"*comp\"", TokAny, {{TokString, "*comp"}}},
        {"\"Quoted\"", TokName, {{TokName, "Quoted"}}},
        {"-A", TokAny, {{TokNumber, "-", 0}, {TokName, "A"}}},
        {"100UF.X", TokName, {{TokName, "100UF.X", 100}}},
        {"100UF.X", TokAny, {{TokNumber, "100", 100}, {TokName, "UF"}, {TokPunct, "."}, {TokName, "X"}}},
        {"A[1 2]", TokAny, {{TokName, "A[1 2]"}}},
        {"A[1=", TokAny, {{TokName, "A[1="}}},
        {"SHAPE=ROUND xoff:", TokAny, {{TokName, "SHAPE="}, {TokName, "ROUND"}, {TokName, "XOFF:"}}},
        {"U1.5", TokAny, {{TokName, "U1"}, {TokPunct, "."}, {TokNumber, "5", 5}}},
        {"u[1-4].2", TokAny, {{TokName, "U[1-4]"}, {TokPunct, "."}, {TokNumber, "2", 2}}},
        {"[10, -3]",
         TokAny,
         {{TokName, "["}, {TokNumber, "10", 10}, {TokPunct, ","}, {TokNumber, "-3", -3}, {TokPunct, "]"}}},
        {"R1 &\n R2", TokAny, {{TokName, "R1"}, {TokName, "R2"}}},
        {"\"two\nlines\"", TokAny, {{TokString, "two lines"}}},
        {"\"text \xb5\"\t \r\n", TokAny, {{TokString, "text \xb5"}}},
    };
    for (const Case& c : cases) {
        const Tokens got = tokensOf(c.input, c.mask);
        EXPECT_EQ(got.tokens, c.tokens) << c.input;
        EXPECT_TRUE(got.errors.empty()) << c.input;
    }
}

TEST_F(TokenizerTest, ContinuationJoinsLinesWithOneBlank) {
    NetlistInput input;
    openWith(input, "AB&\nCD\n");
    std::string chars;
    // The character stays an int until the end test, so a negative end mark can't be confused with
    // a byte such as 0xb5.
    for (int c = input.getChar(); c >= 0; c = input.getChar())
        chars += char(c);
    // The ampersand and its line end give one blank together, and the final line end gives the
    // other.
    EXPECT_EQ(chars, "AB CD ");
    EXPECT_EQ(input.lineNumber(), 2);
}

TEST_F(TokenizerTest, LongLinesAreReadWhole) {
    const std::string pins = std::string(600, ' ') + "U12.3";
    EXPECT_EQ(tokensOf(pins, TokAny).tokens,
              (std::vector<ExpectedToken>{{TokName, "U12"}, {TokPunct, "."}, {TokNumber, "3", 3}}));
}

TEST_F(TokenizerTest, ErrorsAreReportedAndTheTokenStays) {
    // A comma is no number, so one error is reported, yet the comma still arrives as punctuation.
    const Tokens mismatch = tokensOf(",", TokNumber);
    ASSERT_EQ(mismatch.errors.size(), 1u);
    EXPECT_NE(mismatch.errors[0].find(","), std::string::npos);
    EXPECT_EQ(mismatch.tokens, (std::vector<ExpectedToken>{{TokPunct, ","}}));

    const Tokens longName = tokensOf("\"" + std::string(300, 'n') + "\"", TokAny);
    ASSERT_EQ(longName.errors.size(), 1u);
    EXPECT_EQ(longName.tokens.at(0).text.size(), NameTextMax);

    const Tokens overflow = tokensOf("99999999999", TokAny);
    ASSERT_EQ(overflow.errors.size(), 1u);
    EXPECT_EQ(overflow.tokens.at(0).value, INT32_MAX);
    // The lower limit is -INT32_MAX and not INT32_MIN, so the clamped range is symmetric.
    EXPECT_EQ(tokensOf("-99999999999", TokAny).tokens.at(0).value, -INT32_MAX);
}

TEST(Measure, ValuesInBaseUnits) {
    const MeasureUnits english{1.0 / 60000.0, 60, false};
    const MeasureUnits metric{3.937007874016e-8, 1000, true};
    struct Case {
        std::string text;
        MeasureUnits units;
        int32_t expected;
    };
    // English units put 60000 base units in an inch and 60 in a user unit: 12.5 MIL is 750, and 2
    // CM is 2 / 2.54 * 60000, cut to 47244. A number without a unit counts user units, and a
    // second number is added to the first, so "1 3" is 4 * 60 = 240. 99999999 IN exceeds 32 bits
    // and is invalid.
    const Case cases[] = {
        {"1/2 IN", english, 30000},
        {"10", metric, 10000},
        {"5 FOO", english, InvalidMeasure},
        {"-3 MILS", english, -180},
        {"1 3", english, 240},
        {"1 3/4 MIL", english, 105},
        {"12.5 MIL", english, 750},
        {"0.5MM", metric, 500000},
        {"2 CM", english, 47244},
        {"7 UU", english, 420},
        {"40 BU", english, 40},
        {"40 S", english, 40},
        {"1 \"", english, 60000},
        {"1/0", english, InvalidMeasure},
        {"", english, InvalidMeasure},
        {"-", english, InvalidMeasure},
        {"99999999 IN", english, InvalidMeasure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMeasure(c.text, c.units), c.expected) << c.text;
}

TEST(Measure, LayerNicknames) {
    EXPECT_EQ(layerFromNickname("TOP"), 1);
    // Inner layers lie four above their number, 9 giving 13 and 12 giving 16. Two digits need the
    // short prefix I, so IN10 is unknown.
    EXPECT_EQ(layerFromNickname("IN9"), 13);
    EXPECT_EQ(layerFromNickname("I12"), 16);
    EXPECT_EQ(layerFromNickname("IN10"), LayerNone);
    EXPECT_EQ(layerFromNickname("top"), LayerNone);
}

} // namespace
} // namespace asciixchg::test
