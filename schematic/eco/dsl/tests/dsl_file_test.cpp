// DSL source files: the procedure table, a procedure's ports, port names, the check against a
// part's pins, and skeletons appended and read back.
#include "capture/eco/dsl_file.h"

#include "capture/message_log.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Writes each port as "name:type " with a trailing blank, so one string comparison covers names,
// types, order and count.
std::string portsText(const std::vector<dslPin>& ports) {
    std::string out;
    for (const auto& p : ports)
        out += p.name + ":" + static_cast<char>(p.type) + " ";
    return out;
}

// The trailing numbers are the line numbers the tests expect, so a line added or removed here
// shifts them. The 17 lines also fix where an appended procedure starts.
const char* const kSource = "\" counters and decoders\n"              // 1
                            "PROCEDURE count4 ( INPUT clk, rst ;\n"   // 2
                            "   OUTPUT q[0..3] CLOCKED_BY clk ;\n"    // 3
                            "   OUTPUT oe_q ENABLED_BY en ;\n"        // 4
                            "   BIPUT d3, d4 );\n"                    // 5
                            "END count4;\n"                           // 6
                            "procedure\n"                             // 7
                            "  decode(INPUT a, b; OUTPUT y)\n"        // 8: the name on the next line
                            "END decode;\n"                           // 9
                            "COMP_OFF PROCEDURE hidden ( INPUT x )\n" // 10
                            "PROCEDURE alsoHidden\n"                  // 11
                            "COMP_ON\n"                               // 12
                            "\" PROCEDURE commented\n"                // 13
                            "PROCEDURE noports\n"                     // 14
                            "PROCEDURE spread (x0\n"                  // 15: a name before any direction
                            "   ; INPUT s1,\n"                        // 16
                            "   s2 ) \" the end\n";                   // 17

TEST(DslFile, TheTableListsTheProceduresOutsideCommentsAndSwitchedOffText) {
    tsn::test::TempDir dir;
    const auto path = (dir / "logic.dsl").string();
    tsn::test::writeFile(path, kSource);
    dslFile file(path);
    EXPECT_EQ(file.existed(), 1);
    std::string table;
    for (const auto& p : file.procedures())
        table += p.name + "@" + std::to_string(p.line) + " ";
    EXPECT_EQ(table, "count4@2 decode@8 noports@14 spread@15 ");
    EXPECT_EQ(file.procedureLine("DECODE"), 8);
    EXPECT_EQ(file.procedureLine("hidden"), -1);
    // A path without a file still gives a usable object, with an empty table.
    EXPECT_EQ(dslFile((dir / "none.dsl").string()).procedures().size(), 0u);
}

TEST(DslFile, APortListIsReadWithItsDirections) {
    tsn::test::TempDir dir;
    const auto path = (dir / "logic.dsl").string();
    tsn::test::writeFile(path, kSource);
    dslFile file(path);
    // The cases share one dslFile and their order matters: "hidden" is not found, so editorLine
    // still holds the 17 left by "spread".
    struct {
        const char* procedure;
        int result;
        std::string ports;
        int editorLine;
    } cases[] = {
        {"count4", 0, "clk:i rst:i q[0..3]:o oe_q:h d3:b d4:b ", 5},
        {"decode", 0, "a:i b:i y:o ", 8},
        {"noports", 0, "", 14},
        {"spread", 0, "x0:x s1:i s2:i ", 17},
        {"hidden", dslmsg::notFound, "", 17},
    };
    for (const auto& c : cases) {
        // Fresh for each case because selectProcedure adds to the vector it is given.
        std::vector<dslPin> ports;
        EXPECT_EQ(file.selectProcedure(c.procedure, ports), c.result) << c.procedure;
        EXPECT_EQ(portsText(ports), c.ports) << c.procedure;
        EXPECT_EQ(file.editorLine(), c.editorLine) << c.procedure;
    }
    // The table was read before the removal, so count4 is still found and the error comes from
    // opening the file again for its ports.
    std::filesystem::remove(path);
    std::vector<dslPin> ports;
    EXPECT_EQ(file.selectProcedure("count4", ports), dslmsg::fileUnreadable);
}

// Covers both range separators, a single index, a range already in DSL form, and replacement
// before the bracket only. With bus:x[2] the colon becomes '_' and the index loses its brackets,
// giving bus_x2.
TEST(DslFile, PinNamesBecomePortNames) {
    struct {
        const char* pin;
        bool replace;
        const char* port;
    } cases[] = {
        {"A[0:7]", false, "A[0..7]"},    {"D[3]", false, "D3"},        {"A[0-7]", false, "A[0..7]"},
        {"X[1..2]", false, "X[1..2]"},   {"n/rst", true, "n_rst"},     {"n/rst", false, "n/rst"},
        {"a-b[0-3]", true, "a_b[0..3]"}, {"bus:x[2]", true, "bus_x2"}, {"plain", true, "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dslFile::dslName(c.pin, c.replace), c.port) << c.pin;
}

TEST(DslFile, DirectionNamesAndQualifierWords) {
    // The upper-case entries show that the letter is matched by case, unlike the qualifier words
    // below.
    const std::pair<int, const char*> names[] = {{'b', "Bidir"},   {'c', "OC"},       {'e', "OE"},
                                                 {'h', "HighZ"},   {'i', "Input"},    {'o', "Output"},
                                                 {'p', "Power"},   {'x', "Dontcare"}, {'I', "Unknown"},
                                                 {'O', "Unknown"}, {'d', "Unknown"},  {0, "Unknown"}};
    for (const auto& [letter, name] : names)
        EXPECT_STREQ(dslFile::pinTypeName(letter), name) << letter;
    for (const char* word : {"CLOCKED_BY", "latched_by", "Clock_Enabled_By", "NO_REDUCE", "both_edges_of"})
        EXPECT_TRUE(dslFile::isPinQualifier(word)) << word;
    // Only a whole word counts: a shorter or longer one, an empty one or one with a leading blank
    // is refused.
    for (const char* word : {"CLOCKED", "ENABLED", "ENABLED_BYX", "", " RESET_BY"})
        EXPECT_FALSE(dslFile::isPinQualifier(word)) << word;
}

TEST(DslFile, TheCheckReportsEveryPinAndPortThatDoNotMatch) {
    tsn::test::TempDir dir;
    const auto path = (dir / "logic.dsl").string();
    tsn::test::writeFile(path, kSource);
    dslFile file(path);
    messageLog log;
    // Everything matches except oe_q: the port has ENABLED_BY and so reads as 'h', while the pin
    // is a plain output. q[0:3] passes because it is compared as q[0..3].
    std::vector<dslPin> pins = {{"clk", 'i'},  {"rst", 'i'}, {"q[0:3]", 'o'},
                                {"oe_q", 'o'}, {"d3", 'b'},  {"d4", 'b'}};
    EXPECT_EQ(file.checkProcedure("count4", pins, &log, "top.sch", 2, 100, 200), dslmsg::mismatch);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].text, "Checking DSL Procedure  'top.sch'");
    EXPECT_EQ(log.records[1].text,
              "DSL interface:   Pin/port direction mismatch: pin 'oe_q' (Output) does not "
              "match DSL port 'oe_q' (HighZ)");
    // The coordinates given to the check arrive in the record of the mismatch.
    EXPECT_EQ(log.records[1].x, 100);

    log.records.clear();
    // Neither pin exists in decode and none of its ports a, b and y is matched, so the log holds
    // the opening record, two for pins and then three for ports.
    pins = {{"clk", 'i'}, {"extra", 'i'}};
    EXPECT_EQ(file.checkProcedure("decode", pins, &log, "top.sch", 2, 0, 0), dslmsg::mismatch);
    std::vector<std::string> texts;
    for (const auto& r : log.records)
        texts.push_back(r.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "Checking DSL Procedure  'top.sch'", "  DSL procedure does not include pin  'clk'",
                  "  DSL procedure does not include pin  'extra'", "  No corresponding pin for port  'a'",
                  "  No corresponding pin for port  'b'", "  No corresponding pin for port  'y'"}));
    // The record of a missing pin carries a command that leads to the procedure's line in the DSL
    // file.
    EXPECT_NE(log.records[1].command.find("goto 8"), std::string::npos) << log.records[1].command;

    pins = {{"a", 'i'}, {"b", 'i'}, {"y", 'o'}};
    EXPECT_EQ(file.checkProcedure("decode", pins, &log, "top.sch", 2, 0, 0), 0);
    // An unknown procedure gives its own code, not the general mismatch.
    EXPECT_EQ(file.checkProcedure("missing", pins, &log, "top.sch", 2, 0, 0), dslmsg::notFound);
}

TEST(DslFile, AnAppendedSkeletonReadsBackAsThePinsAndChecksClean) {
    tsn::test::TempDir dir;
    const auto path = (dir / "logic.dsl").string();
    tsn::test::writeFile(path, kSource);
    dslFile file(path);
    std::vector<dslPin> pins;
    // Enough names to wrap twice: in_0 to in_10 take 65 characters, in_11 to in_20 take 68 and
    // in_21 to in_29 take 61.
    for (int i = 0; i < 30; ++i)
        pins.push_back({"in_" + std::to_string(i), 'i'});
    // One pin for each of the other directions written; d/io also needs its '/' replaced to become
    // a port name.
    pins.push_back({"q[0:3]", 'o'});
    pins.push_back({"oe", 'h'});
    pins.push_back({"d/io", 'b'});
    messageLog log;
    ASSERT_EQ(file.appendProcedure("wide", pins, &log, "top.sch", 1, 0, 0), 0);
    EXPECT_TRUE(log.records.empty());
    const std::string text = tsn::test::readFile(path);
    // The INPUT list is wrapped into groups of at most 70 characters.
    size_t groups = 0;
    for (size_t at = text.find("\tINPUT in_"); at != std::string::npos;
         at = text.find("\tINPUT in_", at + 1)) {
        ++groups;
        // The 7 is the length of the tab and "INPUT ", so what is measured is the names and their
        // separators up to " ;".
        EXPECT_LE(text.find(" ;", at) - at - 7, 70u);
    }
    EXPECT_GE(groups, 3u);
    const int line = file.procedureLine("wide");
    EXPECT_EQ(line, 19);
    // The editor line is the TODO comment's.
    int todo = 0;
    for (size_t at = 0, n = 1; at < text.size(); ++at) {
        if (text.compare(at, 7, "\" TODO:") == 0) {
            todo = static_cast<int>(n);
            break;
        }
        if (text[at] == '\n')
            ++n;
    }
    EXPECT_EQ(file.editorLine(), todo);

    std::vector<dslPin> ports;
    ASSERT_EQ(file.selectProcedure("wide", ports), 0);
    // All 33 pins come back as ports, the wrapped groups included. The check below also needs oe
    // to read as 'h', though its ENABLED_BY names no signal yet.
    EXPECT_EQ(ports.size(), pins.size());
    EXPECT_EQ(file.checkProcedure("wide", pins, &log, "top.sch", 1, 0, 0), 0);

    // Opening for append creates a file but not its folders, so this path fails.
    EXPECT_EQ(
        dslFile((dir / "no/such/folder.dsl").string()).appendProcedure("x", pins, &log, "top.sch", 1, 0, 0),
        dslmsg::fileUnreadable);
    ASSERT_FALSE(log.records.empty());
    // The last record is examined because the check above has already left one in the log; rfind
    // from position 0 tests for a prefix.
    EXPECT_EQ(log.records.back().text.rfind("  Unable to open DSL file: ", 0), 0u);
}

} // namespace
} // namespace capture
