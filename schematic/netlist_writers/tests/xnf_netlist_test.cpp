// The XNF writer's name rules and checks (the whole file is compared with a golden file by the
// digital example in examples/).
#include "capture/message_log.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/xnf_netlist.h"

#include "writer_test_design.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

namespace fs = std::filesystem;

TEST(XnfNetlist, SignalNamesParametersAndInvalidNames) {
    struct nameCase {
        const char* name;
        const char* path;
        bool ok;
        const char* xnf;
    };
    const nameCase names[] = {
        {"D[3]", "", true, "D<3>"},
        {"A[0..7]", "", true, "A<0-7>"},
        {"U1_X.NET", "U1_X.", true, "NET"},
        {"X:Y", "", true, "X-Y"},
        {"[3]D", "", false, nullptr},  // '[' at the start, ']' inside
    };
    for (const nameCase& c : names) {
        std::string out;
        EXPECT_EQ(xilinxNetlist::signalName(c.name, c.path, out), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(out, c.xnf) << c.name;
        }
    }
    EXPECT_EQ(xilinxNetlist::paramText("LOC", "P12"), ", LOC=P12");
    EXPECT_EQ(xilinxNetlist::paramText("loc", "<>P12"), ", LOC<><>P12");
    EXPECT_EQ(xilinxNetlist::paramText("LOC<>", "P3"), ", LOCP3");
    EXPECT_EQ(xilinxNetlist::paramText("FAST", ""), ", FAST");
    EXPECT_EQ(xilinxNetlist::paramText("INIT", "S"), ", INIT=S");
    for (const char* bad : {"", "123", "A B", "N$1.2"})
        EXPECT_TRUE(xilinxNetlist::isInvalidXnfName(bad)) << bad;
    for (const char* good : {"N$12", "A<3>", "_7", "CLK-IN"})
        EXPECT_FALSE(xilinxNetlist::isInvalidXnfName(good)) << good;
    EXPECT_TRUE(xilinxNetlist::isInvalidXnfName(std::string(1025, 'A')));
}

// Every check runs and is reported; a failed run writes no file.
TEST(XnfNetlist, FailedChecksWriteNothing) {
    tsn::test::TempDir dir;
    writertest::sampleDesign design{dir.path().string()};
    flatDesign flat;
    design.flatten(flat);
    messageLog log;
    netlistLog::instance().begin(&log);
    xnfWriterSettings settings;
    settings.topPath = design.path();
    settings.schematicPath = design.path();
    settings.topFpga = settings.schematicFpga = settings.hasImpl = true;
    settings.topImpl = settings.impl = "XC4000";
    settings.topFamily = settings.family = "XC4000";
    xilinxNetlist writer(settings);
    EXPECT_EQ(writer.writeNetlist(flat), xnfcode::failed);
    EXPECT_FALSE(fs::exists(writer.outputFile()));
    std::string codes;
    for (const logRecord& r : log.records)
        codes += std::to_string(r.code) + " " + r.text + "\n";
    // The sample's parts are not FPGA parts, and its GND is a global port.
    EXPECT_NE(codes.find("2506 Not a Xilinx part (U1A)"), std::string::npos) << codes;
    EXPECT_NE(codes.find("2505 Global Ports not supported in Xilinx designs, GND"), std::string::npos) << codes;

    // Not an FPGA schematic: nothing is checked or written.
    settings.schematicFpga = false;
    log.records.clear();
    xilinxNetlist plain(settings);
    EXPECT_EQ(plain.writeNetlist(flat), xnfcode::failed);
    EXPECT_TRUE(log.records.empty());
    netlistLog::instance().clear();
}

} // namespace
} // namespace capture
