/*
 * Checks both directions of the alias file's line format: how classifyLine sorts and splits a
 * line, and the exact text the writing functions produce. The parameterized table covers lines
 * outside a definition, and separate tests cover the CN value that classifyLine hands back, lines
 * inside a definition and global node names. The writer tests pin the limit of 131 characters per
 * physical line, where a leading "+" counts and the newline does not.
 */
#include "alias_line.h"
#include "line_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aliasserver {
namespace {

struct ClassifyCase {
    std::string line;
    LineKind kind;
    // Left empty, the tokens of the row are not compared at all.
    Tokens tokens;
};

class AliasServerClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(AliasServerClassifyTest, GivesKindAndTokens) {
    const ClassifyCase& c = GetParam();
    std::string cn;
    // The first context flag turns the column-one tests on, the second says that the line lies
    // inside a definition.
    const ClassifiedLine line = classifyLine(c.line, LineContext{true, false}, cn);
    EXPECT_EQ(line.kind, c.kind) << c.line;
    if (!c.tokens.empty()) {
        EXPECT_EQ(line.tokens, c.tokens) << c.line;
    }
}

// Rows that differ by one detail mark the boundaries. A semicolon starts a note only after a
// blank, so "N1;x" stays one token. A CN value runs up to instance_of or the end of the line,
// keeping its blanks and punctuation. "_" in both places gives a node alias, in the first alone a
// part.
INSTANTIATE_TEST_SUITE_P(
    AliasServerLines, AliasServerClassifyTest,
    ::testing::Values(
        ClassifyCase{"  * note", LineKind::Ignored, {}}, ClassifyCase{"; note", LineKind::Ignored, {}},
        ClassifyCase{"", LineKind::Ignored, {}}, ClassifyCase{" \t ", LineKind::Ignored, {}},
        ClassifyCase{"X1 U1(A=N1) ; note", LineKind::Part, {"X1", "U1", "A", "N1"}},
        ClassifyCase{"X1 U1(A=N1)  ;note", LineKind::Part, {"X1", "U1", "A", "N1"}},
        ClassifyCase{"X1 U1(A=N1;x)", LineKind::Part, {"X1", "U1", "A", "N1;x"}},
        ClassifyCase{"X1 U1(A=N1)   ", LineKind::Part, {"X1", "U1", "A", "N1"}},
        ClassifyCase{"X1 U1 ( A = N1 )", LineKind::Part, {"X1", "U1", "A", "N1"}},
        ClassifyCase{"X1 U1(A=N1) CN my cell instance_of AMP",
                     LineKind::Instance,
                     {"X1", "U1", "A", "N1", "CN", "my cell", "instance_of", "AMP"}},
        ClassifyCase{"X1 U1(A=N1) CN a(b)=c", LineKind::Part, {"X1", "U1", "A", "N1", "CN", "a(b)=c"}},
        ClassifyCase{
            "subckt_alias AMP(IN OUT )", LineKind::DefinitionStart, {"subckt_alias", "AMP", "IN", "OUT"}},
        ClassifyCase{"SUB AMP(IN)", LineKind::DefinitionStart, {"SUB", "AMP", "IN"}},
        ClassifyCase{"End_Subckt_Alias", LineKind::DefinitionEnd, {}},
        ClassifyCase{"  End_Subckt_Alias", LineKind::Invalid, {}},
        ClassifyCase{"instance_of AMP", LineKind::Instance, {}},
        ClassifyCase{"_    _(N1=N00123)", LineKind::NodeAlias, {"_", "_", "N1", "N00123"}},
        ClassifyCase{"_    U1(A=N1)", LineKind::Part, {"_", "U1", "A", "N1"}},
        ClassifyCase{"_", LineKind::Part, {"_"}}, ClassifyCase{"X1 U1(A)", LineKind::Invalid, {}},
        ClassifyCase{"X1", LineKind::Invalid, {}}, ClassifyCase{".ALIASESX", LineKind::Ignored, {}},
        ClassifyCase{".endaliases", LineKind::Ignored, {}},
        ClassifyCase{"X1 *note", LineKind::Part, {"X1", "*note"}}));

TEST(AliasServerClassifyLine, CnLineSetsTheCurrentValue) {
    std::string cn;
    // The kind is Ignored although the line has an effect: its value comes back only through cn.
    EXPECT_EQ(classifyLine("CN my cell", LineContext{true, false}, cn).kind, LineKind::Ignored);
    EXPECT_EQ(cn, "my cell");
}

TEST(AliasServerClassifyLine, InsideADefinitionOnlyTheColumnOneEndCounts) {
    std::string cn;
    const LineContext inside{true, true};
    // The same text is Invalid outside a definition, as the table shows; inside one its syntax is
    // not judged.
    EXPECT_EQ(classifyLine("X1 U1(A)", inside, cn).kind, LineKind::Ignored);
    EXPECT_EQ(classifyLine("  End_Subckt_Alias", inside, cn).kind, LineKind::Ignored);
    EXPECT_EQ(classifyLine("End_Subckt_Alias", inside, cn).kind, LineKind::DefinitionEnd);
    // The expansion of stored bodies has no column-one tests.
    EXPECT_EQ(classifyLine("End_Subckt_Alias", LineContext{false, false}, cn).kind, LineKind::Invalid);
}

TEST(AliasServerClassifyLine, GlobalNodeNamesIgnoreCase) {
    // "0" must match whole, while $G_ and $D_ are prefixes that count in either case.
    for (const char* name : {"0", "$G_VCC", "$g_vcc", "$D_HI", "$d_lo"})
        EXPECT_TRUE(isGlobalName(name)) << name;
    for (const char* name : {"00", "N0", "$G", "$X_1", "G_VCC", ""})
        EXPECT_FALSE(isGlobalName(name)) << name;
}

TEST(AliasServerLineWriter, RawLinesWrapAtBlanks) {
    const std::string exact(131, 'a');
    EXPECT_EQ(rawLine(exact), exact + "\n");

    // 100 + 1 + 31 makes 132, one too many. The break replaces the blank, so no blank is left at
    // the end of the first line.
    std::string longer = std::string(100, 'a') + " " + std::string(31, 'b');
    ASSERT_EQ(longer.size(), 132u);
    EXPECT_EQ(rawLine(longer), std::string(100, 'a') + "\n+" + std::string(31, 'b') + "\n");

    // No blank within reach: the first blank decides; no blank at all: the text stays whole.
    const std::string farBlank = std::string(140, 'a') + " " + std::string(140, 'b');
    EXPECT_EQ(rawLine(farBlank), std::string(140, 'a') + "\n+" + std::string(140, 'b') + "\n");
    const std::string noBlank(200, 'c');
    EXPECT_EQ(rawLine(noBlank), noBlank + "\n");

    // Continuation lines hold at most 130 characters after their "+".
    std::string words;
    // Sixty words of five characters, blank included, give 300 characters, enough for more than
    // one break.
    for (int i = 0; i < 60; ++i)
        words += "w" + std::to_string(i % 10) + "xx ";
    const std::string wrapped = rawLine(words);
    size_t start = 0;
    for (size_t end = wrapped.find('\n'); end != std::string::npos; end = wrapped.find('\n', start)) {
        // The distance includes the "+" but not the newline, so 131 allows 130 characters of text
        // on a continuation line.
        EXPECT_LE(end - start, 131u);
        start = end + 1;
    }
}

TEST(AliasServerLineWriter, WritesTheExactLines) {
    // An empty part name is written as "_", and an empty CN value or definition name drops its
    // whole clause. Each pair carries its own blank, which leaves one before the closing
    // parenthesis.
    EXPECT_EQ(partLine("X1", "U1", {{"1", "N1"}, {"2", "N2"}}, "", "AMP"),
              "X1    U1(1=N1 2=N2 ) instance_of AMP\n");
    EXPECT_EQ(partLine("", "U7", {{"1", "N3"}}, "c1", ""), "_    U7(1=N3 ) CN c1\n");
    EXPECT_EQ(nodeAliasLine("N5", "N00123"), "_    _(N5=N00123)\n");
    EXPECT_EQ(definitionStartLine("AMP", {"IN", "OUT"}), "\nSubckt_Alias AMP(IN OUT )\n");
    EXPECT_EQ(definitionEndLine(), "End_Subckt_Alias\n\n");
}

// A piece that would carry its physical line past 131 characters starts a "+" line; one that
// reaches exactly 131 does not.
TEST(AliasServerLineWriter, PiecesContinueOnlyPastTheLimit) {
    // The opening takes 7 characters, so 7 + 60 + 1 + 62 + 1 = 131. With one more "a" the closing
    // parenthesis would be the 132nd and moves to a "+" line by itself.
    const std::string name(60, 'n');
    const std::string fits(62, 'a'); // "_    _(" + name + "=" + alias + ")" is 131 characters
    EXPECT_EQ(nodeAliasLine(name, fits), "_    _(" + name + "=" + fits + ")\n");
    EXPECT_EQ(nodeAliasLine(name, fits + "a"), "_    _(" + name + "=" + fits + "a\n+)\n");

    const std::string pin(115, 'p'); // "Subckt_Alias D(" + pin + " " is 131 characters
    // The leading newline ends an empty line and does not count towards the limit. A pin one
    // character shorter leaves room for the parenthesis.
    EXPECT_EQ(definitionStartLine("D", {pin}), "\nSubckt_Alias D(" + pin + " \n+)\n");
    EXPECT_EQ(definitionStartLine("D", {pin.substr(1)}), "\nSubckt_Alias D(" + pin.substr(1) + " )\n");
}

TEST(AliasServerLineWriter, LongPartLinesContinueBetweenPieces) {
    PinNodePairs pairs;
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("NODE_" + std::to_string(i));
    // All names are in place before views into them are taken, since a growing vector may move its
    // strings and leave earlier views dangling.
    for (int i = 0; i < 20; ++i)
        pairs.emplace_back(std::string_view(names[i]).substr(5), names[i]);
    const std::string line = partLine("X1", "U1", pairs, "my cell", "AMP");
    // Without a continuation the length check below would prove nothing about wrapping.
    ASSERT_NE(line.find("\n+"), std::string::npos);
    size_t start = 0;
    for (size_t end = line.find('\n'); end != std::string::npos; end = line.find('\n', start)) {
        EXPECT_LE(end - start, 131u);
        start = end + 1;
    }
}

} // namespace
} // namespace aliasserver
