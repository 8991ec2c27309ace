// The external pins of FPGA netlists and the newest translated netlist of a folder tree.
#include "capture/si_dialogs/fpga_files.h"

#include "capture/schematic.h"
#include "capture/shell/fpga_models.h"
#include "capture/shell/tool_table.h"

#include <tsn_test/support.h>

#include "example_design.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Tests reading external pins from a netlist, finding the newest copy of a file, matching
// reference types and netlisting a design for XNF. The tests that touch files work in a temporary
// folder of their own, where they write what they read or set up an example design. pinsText
// flattens a pin list into one string of name/kind pairs, each followed by a blank, so names,
// kinds, order and repeats are checked by one comparison.
std::string pinsText(const std::vector<pinEntry>& pins) {
    std::string out;
    for (const pinEntry& p : pins)
        out += p.name + "/" + p.kind + " ";
    return out;
}

TEST(FpgaFiles, ExternalPinsWithBusesStandingForTheirSinglePins) {
    tsn::test::TempDir dir;
    const std::string file = (dir.path() / "top.xnf").string();
    struct row {
        const char* text;
        const char* pins;
    };
    // Names come out in capitals, kinds in small letters, and repeats stay. A bus swallows the
    // single pins in its range wherever they stand: D2 goes although it precedes D<0-3>, while D5
    // stays. EXT must be the first word and a known kind must follow the name, so A, B and the PIN
    // line drop out. The range of a billion pins would be far too long to spell out pin by pin.
    const row rows[] = {
        {"EXT, clk, I\next clk i\n", "CLK/i CLK/i "},
        {"EXT D2 O\nEXT D<0-3> O\nEXT D5 O\n", "D[0:3]/o D5/o "},
        {"EXT Q[3:0] B\nEXT q1 B\n", "Q[3:0]/b "},
        {"SYM x\nEXT A\nEXT B Z\nEXT C I extra\nPIN EXT I\n", "C/i "},
        {"EXT D<0-999999999> O\nEXT D1 O\n", "D[0:999999999]/o "},
        {"", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        tsn::test::writeFile(file, r.text);
        EXPECT_EQ(pinsText(readExtPinList(file)), r.pins);
    }
    EXPECT_TRUE(readExtPinList((dir.path() / "missing.xnf").string()).empty());
}

TEST(FpgaFiles, TheNewestCopyInTheTreeIsFound) {
    tsn::test::TempDir dir;
    fs::create_directories(dir.path() / "impl" / "a");
    fs::create_directories(dir.path() / "impl" / "b");
    const fs::path own = dir.path() / "impl" / "top.xtf";
    const fs::path older = dir.path() / "impl" / "a" / "top.xtf";
    const fs::path newest = dir.path() / "impl" / "b" / "top.xtf";
    for (const fs::path& p : {own, older, newest})
        tsn::test::writeFile(p, "x\n");
    const auto now = fs::file_time_type::clock::now();
    // Files written moments apart can share a time stamp, so the ages are set by hand, an hour
    // apart.
    fs::last_write_time(older, now - std::chrono::hours(2));
    fs::last_write_time(own, now - std::chrono::hours(1));
    fs::last_write_time(newest, now);
    std::string found;
    EXPECT_TRUE(findNewestFile("top.xtf", (dir.path() / "impl").string(), found));
    EXPECT_EQ(found, newest.string());
    found.clear();
    EXPECT_FALSE(findNewestFile("other.xtf", (dir.path() / "impl").string(), found));
    EXPECT_TRUE(found.empty());
    // A missing folder answers true with no path, unlike a folder that lacks the file, so a caller
    // must look at the path too.
    EXPECT_TRUE(findNewestFile("top.xtf", (dir.path() / "nowhere").string(), found));
    EXPECT_TRUE(found.empty());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST(FpgaFiles, ReferencesAreTakenByTypeIgnoringCase) {
    const std::vector<implEntry> refs{{"XILINX", "/d/top.sch", "U1", ""},
                                      {"XILINX", "/d/block", "U2", ""},
                                      {"XILINX", "/d/core.xnf", "U3", ""},
                                      {"MODEL", "/d/other.sch", "U4", ""}};
    EXPECT_TRUE(isReferenceOfType(refs[0], "xilinx"));
    EXPECT_FALSE(isReferenceOfType(refs[3], "xilinx"));
}

TEST(FpgaFiles, CreateAllXnfNetlistsTheFpgaDesignOrSaysThereIsNone) {
    tsn::test::TempDir dir{"capture-xnf-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    if (!toolTable())
        loadToolTable();
    std::vector<std::string> shown;
    fpgaRunHost host;
    host.show = [&](int code, const std::string&) { shown.push_back(std::to_string(code)); };
    EXPECT_EQ(createAllXnf(*preamp.root, host), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"2670"});

    // Marked as an FPGA design, it is netlisted for XNF; its analog parts have no FPGA library, so
    // the netlister refuses and that failure is the command's answer, with no file written.
    preamp.root->setImplementation("XC4000");
    shown.clear();
    const int written = createAllXnf(*preamp.root, host);
    EXPECT_NE(written, 0);
    // 1 is the answer for a design that is not an FPGA, as above, so this failure must have
    // another value.
    EXPECT_NE(written, 1);
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        found = found || entry.path().extension() == ".xnf";
    EXPECT_FALSE(found);
}

} // namespace
} // namespace capture
