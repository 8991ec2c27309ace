/*
 * Checks the command line parser and the file name helpers against small tables of cases. The
 * command line tests parse a list of elements and then read BoardDb's shared buffers, so they end
 * with ParseClose to leave nothing to the next test. The file name tests work on plain strings and
 * need no such step.
 */
#include "toolshell/command_line.h"
#include "toolshell/file_dialogs.h"

#include "boarddb/args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace toolshell;

CommandLineResult parseElements(std::vector<std::string> elements) {
    // The program name takes index 0, which the parser skips. It goes in before the pointers are
    // collected, because inserting moves the strings.
    elements.insert(elements.begin(), "AsciiXchg");
    std::vector<const char*> argv;
    for (const std::string& e : elements)
        argv.push_back(e.c_str());
    return parseToolCommandLine(int(argv.size()), argv.data());
}

std::vector<std::string> fileNames() {
    // Call this only between a parse and ParseClose, while the pointers refer to buffers.
    return {LoadFilename, SaveFilename, StratFilename, FourthFilename, FifthFilename, SixthFilename};
}

TEST(ToolCommandLine, TakesArgumentsElementByElement) {
    struct Case {
        std::vector<std::string> argv;
        std::string switches; // letters given
        std::vector<std::string> names;
    };
    // In the third row the quotes are dropped and a word that merely begins with D does not set
    // switch d; in the fourth, -1 is no switch and leaves the name "1".
    const Case cases[] = {
        // An absolute path is a file name, not switch d followed by a name.
        {{"-b", "/data/board.asc", "/data/Board Out.mnl"}, "b", {"/data/board.asc", "/data/Board Out.mnl"}},
        {{"/k", "-S", "in.asc"}, "ks", {"in.asc"}},
        {{"\"quoted name.asc\"", "-DebugExport=x"}, "", {"quoted name.asc"}},
        // A switch joined to a name; '/' alone is a path; an empty element holds its place.
        {{"-bk", "/", "", "-1"}, "b", {"k", "/", "", "1"}},
        {{"a", "b", "c", "d", "e", "f", "g"}, "", {"a", "b", "c", "d", "e", "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.front());
        // No ParseClose between rows: each parse must also clear what the row before it left, such
        // as switch b of the first row.
        ASSERT_TRUE(parseElements(c.argv).ok);
        for (char letter = 'a'; letter <= 'z'; ++letter)
            EXPECT_EQ(switchGiven(letter), c.switches.find(letter) != std::string::npos) << letter;
        std::vector<std::string> expected = c.names;
        // Pads with empty names, so the one name of the second row also requires the other five
        // buffers to be empty.
        expected.resize(6);
        EXPECT_EQ(fileNames(), expected);
    }
    ParseClose();
}

TEST(ToolCommandLine, RefusesANameTooLongForItsBuffer) {
    EXPECT_TRUE(parseElements({std::string(size_t(ToolFileNameMax), 'x')}).ok);
    // The long name comes second: one bad element refuses the command line even after a good one.
    const CommandLineResult result = parseElements({"in.asc", std::string(size_t(ToolFileNameMax) + 1, 'x')});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("longer than 512"), std::string::npos);
    ParseClose();
}

TEST(ToolFileNames, ExtensionsKeepTheNamesCase) {
    struct Case {
        std::string path;
        std::string appended; // after UAppendExtension(".asc")
        std::string stripped; // after UStripExtension
    };
    // In "olddir.x/board" the backward scan meets the separator before the dot, so the name has no
    // extension; in ".profile" it stops before index 0.
    const Case cases[] = {
        {"Board.qel", "Board.qel", "Board"},
        {"c:\\work\\board", "c:\\work\\board.asc", "c:\\work\\board"},
        {"olddir.x\\board", "olddir.x\\board.asc", "olddir.x\\board"},
        {"olddir.x/board", "olddir.x/board.asc", "olddir.x/board"},
        {"a.b.c", "a.b.c", "a.b"},
        {"b", "b.asc", "b"},
        {".profile", ".profile.asc", ".profile"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string appended = c.path;
        UAppendExtension(appended, ".asc");
        EXPECT_EQ(appended, c.appended) << c.path;
        std::string stripped = c.path;
        UStripExtension(stripped);
        EXPECT_EQ(stripped, c.stripped) << c.path;
    }
}

TEST(ToolFileNames, FilterDescriptionsBecomePairs) {
    const std::vector<FileFilter> two = UMakeFilter("Netlist|*.mnl|Binary|*.qel;*.tpl");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].description, "Netlist");
    EXPECT_EQ(two[0].pattern, "*.mnl");
    EXPECT_EQ(two[1].pattern, "*.qel;*.tpl");
    EXPECT_TRUE(UMakeFilter("No bars at all").empty());
    // No bar follows "Dangling", so the loop ends after the pair ASCII and *.asc.
    EXPECT_EQ(UMakeFilter("ASCII|*.asc|Dangling").size(), 1u);
}

} // namespace
