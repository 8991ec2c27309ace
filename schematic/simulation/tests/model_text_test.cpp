// A model's text copied out of its library, saved back in place or appended, joined within its
// line width, and AKO references expanded from their base models; the saved library then runs.
#include "capture/simulation/model_text.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <sstream>

namespace capture::modeltext {
namespace {

namespace fs = std::filesystem;

// Drops each carriage return, so text copied out with CRLF line ends can be compared with plain LF
// literals.
std::string lf(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

TEST(ModelText, TheCopiedRangeStartsAfterTheLastStatementOrSeparatorBeforeTheDefinition) {
    tsn::test::TempDir dir;
    std::string lib;
    for (int n = 1; n <= 129; ++n)
        lib += n == 100 ? ".model OTHER D (IS=1e-14)\n" : n == 126 ? "* diode of the line above\n" : "* filler\n";
    lib += ".model DX D (IS=2e-14 RS=1)\n.model DY D (IS=3e-14)\n";
    const fs::path file = dir.path() / "d.lib";
    tsn::test::writeFile(file, lib);

    const definition d = readDefinition(file.string(), 130);
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.startLine, 101) << "line 10 on, reset by the statement on line 100";
    EXPECT_EQ(d.endLine, 130) << "the following statement stays in the file";
    EXPECT_TRUE(d.isModel);
    EXPECT_EQ(lf(d.text).substr(0, 9), "* filler\n");
    // The copied text has one parameter group per line and ends with a separator line, although
    // the library has none between DX and DY.
    EXPECT_NE(d.text.find(".model DX D (\r\nIS=2e-14\r\nRS=1)\r\n*$\r\n"), std::string::npos) << d.text;

    // Saved in place with a new value: the neighbours are untouched.
    std::string edited = d.text;
    edited.replace(edited.find("RS=1"), 4, "RS=2");
    ASSERT_TRUE(replaceRange(file.string(), file.string(), d.startLine, d.endLine, joinForSaving(edited, true)));
    const std::string after = tsn::test::readFile(file);
    EXPECT_NE(after.find(".model OTHER D (IS=1e-14)\n"), std::string::npos);
    // Folding leaves a space after the opening parenthesis and one before the line end. The added
    // separator now stands between DX and DY.
    EXPECT_NE(after.find(".model DX D ( IS=2e-14 RS=2) \n*$\n.model DY D (IS=3e-14)\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("RS=1"), std::string::npos);
}

TEST(ModelText, ASubcircuitKeepsItsTrailingCommentsAndItsSeparatorLine) {
    tsn::test::TempDir dir;
    const fs::path file = dir.path() / "s.lib";
    tsn::test::writeFile(file, "*$\n* amp\n.subckt AMP in out\nR1 in out 1k\n.ends AMP\n* notes\n*$\n.model Q NPN\n");
    const definition d = readDefinition(file.string(), 3, true, "AMP-X");
    ASSERT_EQ(d.status, 0);
    EXPECT_FALSE(d.isModel);
    EXPECT_EQ(d.startLine, 2);
    EXPECT_EQ(d.endLine, 7);
    EXPECT_EQ(lf(d.text), "* amp\n.subckt AMP-X in out\nR1 in out 1k\n.ends\n* notes\n*$\n");
    EXPECT_EQ(statementName(d.text), "AMP-X");
}

TEST(ModelText, ReadFailuresAreTold) {
    tsn::test::TempDir dir;
    EXPECT_EQ(readDefinition((dir.path() / "none.lib").string(), 1).status, msg::cannotOpen);
    // An empty path is no failure, unlike a named file that does not exist.
    EXPECT_EQ(readDefinition("", 1).status, 0);
    const fs::path big = dir.path() / "big.lib";
    std::string lib = ".subckt BIG a b\n";
    // Each line takes about 40 bytes, so the subcircuit reaches some 83,000 bytes, more than the
    // text may hold. Even then the returned text must stay below textCapacity.
    for (int n = 0; n < 2000; ++n)
        lib += "R" + std::to_string(n) + " a b 1k ; a long enough line of text\n";
    tsn::test::writeFile(big, lib + ".ends\n");
    const definition d = readDefinition(big.string(), 1);
    EXPECT_EQ(d.status, msg::tooLarge);
    EXPECT_LT(d.text.size(), textCapacity);
    const fs::path shortLib = dir.path() / "short.lib";
    tsn::test::writeFile(shortLib, ".model A D\n");
    EXPECT_EQ(readDefinition(shortLib.string(), 5).status, msg::notFound);
}

TEST(ModelText, StatementNamesAndParameterGroups) {
    EXPECT_EQ(statementName(".model Q2N D (IS=1)"), "Q2N");
    // Comment lines before the statement are skipped; a text of comments alone, or a keyword
    // without a name, gives an empty name.
    EXPECT_EQ(statementName("* c\r\n.subckt OPA 1 2"), "OPA");
    EXPECT_EQ(statementName("* only a comment\r\n"), "");
    EXPECT_EQ(statementName(".model "), "");
    // DEV and LOT tolerances belong to the parameter before them and start no group of their own.
    // Spaces around the equals sign are kept, a closing parenthesis stays with the last group, and
    // a semicolon ends the parameters.
    const struct {
        const char* line;
        std::vector<std::string> groups;
    } cases[] = {
        {".model Q NPN (BF=100 IS=1e-14)", {"BF=100", "IS=1e-14)"}},
        {"+ RB = 10 DEV=5% LOT=10% RC=1", {"RB = 10 DEV=5% LOT=10%", "RC=1"}},
        {"+ VAF=50 ; EARLY=1 in a comment", {"VAF=50"}},
        {"* BF=1 is a comment", {}},
        {".model D1 D(IS=1)", {"IS=1)"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        // A group is a pair of offsets into the line, with end one past its last character.
        for (const group& g : parameterGroups(c.line))
            got.push_back(std::string(c.line).substr(g.begin, g.end - g.begin));
        EXPECT_EQ(got, c.groups) << c.line;
    }
}

TEST(ModelText, JoinedLinesStayWithinTheWidth) {
    std::string text = "* a transistor\r\n.model QBIG NPN (\r\n";
    // The forty groups come to about 540 characters with their spaces, so a width of 80 needs at
    // least seven lines.
    for (int n = 0; n < 40; ++n)
        text += "P" + std::to_string(n) + "=" + std::to_string(n * 1.5) + "\r\n";
    // This group is 105 characters long and cannot be split, so it is the one case allowed to
    // exceed the width.
    text += "LONGPARAMETER=" + std::string(90, '9') + ")\r\n*$\r\n";
    const std::string joined = joinForSaving(text, true);
    std::istringstream in(joined);
    std::string line;
    int statementLines = 0;
    while (std::getline(in, line)) {
        if (line.find("LONGPARAMETER") != std::string::npos)
            continue; // one group longer than the width stands alone
        EXPECT_LE(line.size(), 80u) << line;
        statementLines += line[0] == '.' || line[0] == '+';
        // Only the first statement line begins with .model; each later one needs the plus sign, or
        // it would no longer continue the statement.
        if (statementLines > 1 && line[0] != '*') {
            EXPECT_EQ(line.substr(0, 2), "+ ");
        }
    }
    EXPECT_EQ(joined.find('\r'), std::string::npos);
    EXPECT_EQ(joined.substr(joined.size() - 3), "*$\n");
    EXPECT_GT(statementLines, 3);
}

TEST(ModelText, AkoReferencesTakeTheBaseParametersTheTextLacks) {
    tsn::test::TempDir dir;
    const fs::path file = dir.path() / "q.lib";
    // A chain of two references: QNEW names QMID, which itself names QBASE, so a single step of
    // expansion would miss IS and VAF.
    tsn::test::writeFile(file, ".model QBASE NPN (BF=100 IS=1e-14 VAF=50)\n.model QMID AKO:QBASE NPN (RB=10)\n");
    std::string text = ".model QNEW AKO:QMID NPN (\r\nBF=250\r\n)\r\n*$\r\n";
    const auto lookup = [&](const std::string& name) {
        return location{file.string(), name == "QBASE" ? 1 : name == "QMID" ? 2 : 0};
    };
    ASSERT_EQ(expandAko(text, lookup), 0);
    EXPECT_NE(text.find("BF=250"), std::string::npos);
    // BF is already 250 in the text, so the 100 of QBASE is not taken over; RB comes from QMID, IS
    // and VAF from QBASE.
    EXPECT_EQ(text.find("BF=100"), std::string::npos) << "the text's own value stays";
    for (const char* wanted : {"RB=10", "IS=1e-14", "VAF=50"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in " << text;

    std::string plain = ".model A D (IS=1)\r\n";
    EXPECT_EQ(expandAko(plain, lookup), msg::noAko);
    std::string lost = ".model A AKO:NOWHERE D (IS=1)\r\n";
    EXPECT_EQ(expandAko(lost, lookup), msg::notFound);
    // A failed expansion leaves the caller's text as it was.
    EXPECT_EQ(lost, ".model A AKO:NOWHERE D (IS=1)\r\n");
    EXPECT_EQ(akoBase("* ako:X is a comment\r\n.model A D"), "");
}

TEST(ModelText, AnAppendedModelRunsInTheSimulator) {
    tsn::test::TempDir dir;
    const fs::path lib = dir.path() / "parts.lib";
    // The last line has no line end on purpose: appending must add one, or the new text would run
    // into the RFILM statement.
    tsn::test::writeFile(lib, "* parts\n.model RFILM RES (R=1 TC1=0)");
    const definition d = readDefinition(lib.string(), 2, true, "RFILM-X");
    ASSERT_EQ(d.status, 0);
    std::string edited = d.text;
    // The new parameter goes on a line of its own, as in the copied text, and joining brings both
    // back into one statement.
    edited.replace(edited.find("TC1=0"), 5, "TC1=0.01\r\nTNOM=-73");
    ASSERT_TRUE(appendToLibrary(lib.string(), joinForSaving(edited, true)));
    const std::string saved = tsn::test::readFile(lib);
    EXPECT_NE(saved.find(".model RFILM RES (R=1 TC1=0)\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(".model RFILM-X RES ( R=1 TC1=0.01 TNOM=-73) \n"), std::string::npos) << saved;

    // Asked for only here, so that the checks of the saved text above do not depend on the
    // simulator.
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::writeFile(dir.path() / "t.cir", "divider\n.lib \"" + lib.string() +
                                                   "\"\nV1 IN 0 DC 10\nR1 IN MID 10k\nR2 MID 0 RFILM-X 4.7k\n.op\n.end\n");
    const tsn::test::ToolResult run =
        tsn::test::runTool({"ngspice", "-b", "-D", "ngbehavior=ps", (dir.path() / "t.cir").string()});
    // At the default 27 degrees R2 is 100 degrees above TNOM, so its factor is 1 + 0.01 * 100 = 2
    // and 4.7k becomes 9.4k. The divider gives 10 * 9.4 / 19.4 = 4.845 V; without the edited
    // values it would be about 3.197 V.
    EXPECT_NE(run.output.find("4.845"), std::string::npos) << "R2 doubled by TC1 over 100 degrees: " << run.output;
}

} // namespace
} // namespace capture::modeltext
