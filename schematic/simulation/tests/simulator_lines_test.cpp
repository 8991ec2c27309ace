/*
 * Checks the text helpers behind simulator input: wrapping long lines, quoting and cutting include
 * paths, and classifying commands and templates. The writers append to a string, which is compared
 * whole or split into lines first.
 */
#include "capture/simulation/simulator_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace capture {
namespace {

// getline drops the line ends, so a closing newline adds no empty last entry.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Each word takes 10 characters with its blank, so the text has 202. The last blank before column
// 79 is at index 72, which gives a first line of 72 characters and leaves 130 to continue.
TEST(SimulatorLines, WrappingBreaksBeforeColumn79AtABlank) {
    std::string words;
    for (int i = 0; i < 20; ++i)
        words += " word" + std::to_string(i % 10) + "xxxx";
    std::string out;
    writeWrappedLine(out, "R1" + words);
    const auto lines = linesOf(out);
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Continuation lines may be 2 longer because "+ " is put before the text; the blank at the
        // break is kept, hence two blanks before "word".
        EXPECT_LT(lines[i].size(), 79u + (i ? 2 : 0)) << lines[i];
        if (i) {
            EXPECT_EQ(lines[i].rfind("+  word", 0), 0u) << lines[i];
        }
    }

    // The writer adds its own newline even after text that ends in one, so "x\n" gains an empty
    // line.
    struct {
        std::string text, out;
    } cases[] = {
        {std::string(200, 'x'), std::string(200, 'x') + "\n"}, // no place to break
        {"a\n" + std::string(70, 'b') + " c", "a\n" + std::string(70, 'b') + " c\n"}, // a line break restarts
        {"x\n", "x\n\n"},
    };
    for (const auto& c : cases) {
        std::string o;
        writeWrappedLine(o, c.text);
        EXPECT_EQ(o, c.out);
    }
}

TEST(SimulatorLines, IncludeLinesAreQuotedAndCutAt132) {
    struct {
        std::string text, out;
    } cases[] = {
        {".lib nom.lib\n", ".lib \"nom.lib\"\n"},
        {".inc \"a b.inc\"\n", ".inc \"a b.inc\"\n"},
        {".lib\n", ".lib\n\n"},
        {".model D D\n", ".model D D\n\n"},
    };
    for (const auto& c : cases) {
        std::string o;
        writeCommandLine(o, c.text);
        EXPECT_EQ(o, c.out) << c.text;
    }
    std::string out;
    // The path has 300 characters, more than two lines of 132 can hold, so a third is needed. The
    // quote is closed at the cut and opened again after "+ ".
    writeIncludeLine(out, "/" + std::string(299, 'p'));
    const auto lines = linesOf(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_EQ(lines[0].size(), 132u);
    EXPECT_EQ(lines[1].size(), 132u);
    EXPECT_EQ(lines[1].rfind("+ \"", 0), 0u);
    EXPECT_EQ(lines[0].back(), '"');
}

TEST(SimulatorLines, LocalCommandsMultiDeviceTemplatesAndIdentifiers) {
    EXPECT_TRUE(isLocalDotCommand(".MODEL D D", false));
    EXPECT_TRUE(isLocalDotCommand(".PARAM A=1", false));
    EXPECT_FALSE(isLocalDotCommand(".PARAM A=1", true));
    EXPECT_FALSE(isLocalDotCommand(".lib x", false));
    EXPECT_FALSE(isLocalDotCommand("", false));

    // A second device line counts when it uses pin placeholders, even if indented; a .model line
    // or "C1 x y 1n" does not.
    EXPECT_FALSE(isMultiDeviceTemplate("R1 %1 %2 1k\n.model RM RES"));
    EXPECT_TRUE(isMultiDeviceTemplate("R1 %1 %2 1k\n  C1 %2 0 1n"));
    EXPECT_FALSE(isMultiDeviceTemplate("R1 %1 %2 100%%\nC1 x y 1n"));
    EXPECT_FALSE(isMultiDeviceTemplate(""));

    EXPECT_EQ(makeIdentifier("my-amp.v2"), "my_amp_v2");
}

} // namespace
} // namespace capture
