// The FPGA family switch as the program runs it: the families' libraries come from the
// settings' "XILINX" section, a switch replaces the old family's library lines with the new
// family's and opens them, and a block pushed into from an FPGA design takes its family.
#include "capture/hier_path.h"
#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

struct fpgaFamily : ::testing::Test {
    tsn::test::TempDir work{"family "};
    fs::path ini, cwdWas;
    platform::MessageBoxSink oldSink;
    CVschedApp app;

    void SetUp() override {
        oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
        ini = work.path() / "NimbCapture.ini";
        std::string settings = tsn::test::readFile(tsn::test::projectDir() / "data/Tessarine/1.1/NimbCapture.ini");
        // The test's own families in place of the shipped ones.
        const std::string shipped = "[XILINX]\nXC3000=xc3000\nXC4000=xc4000\n";
        const size_t at = settings.find(shipped);
        ASSERT_NE(at, std::string::npos) << "the shipped settings name the families";
        settings.replace(at, shipped.size(), "[XILINX]\nXC4000=xc4000\nXC3000=xc3000;xc3000io\n");
        tsn::test::writeFile(ini, settings);
        for (const char* f : {"digital.sch", "digital.slb"})
            fs::copy_file(tsn::test::projectDir() / "examples/digital" / f, work.path() / f);
        fs::copy_file(tsn::test::projectDir() / "examples/opamp/opamp.sch", work.path() / "opamp.sch");
        // Each family's libraries stand in the design's folder.
        for (const char* lib : {"xc4000", "xc3000", "xc3000io"})
            fs::copy_file(work.path() / "digital.slb", work.path() / (std::string(lib) + ".slb"));
        cwdWas = fs::current_path();
        fs::create_directory(work.path() / "elsewhere");
        fs::current_path(work.path() / "elsewhere");
        ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    }
    void TearDown() override {
        app.ExitInstance();
        fs::current_path(cwdWas);
        platform::setMessageBoxSink(oldSink);
    }
    static std::string linesOf(const schematic& design) {
        std::vector<std::string> lines;
        design.copyLibraryLines(lines);
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        return text;
    }
};

TEST_F(fpgaFamily, SwitchingTheFamilyReplacesItsLibraryLines) {
    CVschedDoc* doc = app.OpenDocumentFile((work.path() / "digital.sch").string());
    ASSERT_NE(doc, nullptr);
    schematic& design = *doc->getSchematic();
    ASSERT_EQ(design.applyFamily("XC4000", 1, 0), 0) << linesOf(design);
    EXPECT_EQ(linesOf(design), "digital [.slb]\nxc4000 [.slb]\n");
    ASSERT_EQ(design.applyFamily("XC3000", 1, 0), 0) << linesOf(design);
    EXPECT_EQ(linesOf(design), "digital [.slb]\nxc3000 [.slb]\nxc3000io [.slb]\n");
    EXPECT_STREQ(design.attributeValue("FAMILY"), "XC3000");
    EXPECT_EQ(design.applyFamily("", 1, 0), -1);
    EXPECT_NE(design.applyFamily("XC9999", 1, 0), 0) << "a family the settings do not know";
    EXPECT_EQ(linesOf(design), "digital [.slb]\nxc3000 [.slb]\nxc3000io [.slb]\n");

    // Saved with the switch: the file holds the new lines.
    ASSERT_EQ(design.applyFamily("XC4000", 0, 1), 0);
    const std::string saved = tsn::test::readFile(work.path() / "digital.sch");
    EXPECT_NE(saved.find("xc4000 [.slb]"), std::string::npos);
    EXPECT_EQ(saved.find("xc3000"), std::string::npos);
}

TEST_F(fpgaFamily, APushedBlockTakesTheFamilyOfTheDesignAboveIt) {
    CVschedDoc* top = app.OpenDocumentFile((work.path() / "opamp.sch").string());
    ASSERT_NE(top, nullptr);
    top->getSchematic()->setAttributeValue("FAMILY", "XC3000");
    hierPath path;
    path.pushLevel("U9");
    CVschedDoc* block = app.openInstance((work.path() / "digital.sch").string(), *top, "U9", path);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->getSchematic()->attributeValue("FAMILY"), "XC3000");
    EXPECT_EQ(linesOf(*block->getSchematic()), "digital [.slb]\nxc3000 [.slb]\nxc3000io [.slb]\n");
}

} // namespace
} // namespace capture
