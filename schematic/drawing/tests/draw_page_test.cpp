// draw_page, the program `make run` uses: the bundled three-page schematic's first page drawn
// as an image, a print and a DXF file, each read back by another program.

#include "ink.h"

#include <graphics/device_context.h>

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

const std::filesystem::path preampSchematic =
    std::filesystem::path(TSN_PROJECT_SOURCE_DIR) / "examples/preamp/preamp.sch";

TEST(DrawPage, TheExamplesFirstPageReadsBackInEveryFormat) {
    TSN_REQUIRE_TOOL("pdftotext");
    TSN_REQUIRE_PYTHON("ezdxf");
    tsn::test::TempDir dir;
    const tsn::test::ToolResult run =
        tsn::test::runTool({DRAW_PAGE_PROGRAM, preampSchematic.string(), "1", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* extension : {".png", ".pdf", ".dxf"})
        EXPECT_NE(run.output.find((dir / (std::string("preamp-page1") + extension)).string()),
                  std::string::npos)
            << extension << " is named in\n"
            << run.output;

    auto image = deviceContext::loadPng(dir / "preamp-page1.png");
    ASSERT_TRUE(image);
    const test::inkMap ink =
        test::inkIn(*image, zbox{0, 0, image->caps().pixelWidth, image->caps().pixelHeight});
    EXPECT_GT(ink.count(), 1000) << "the border, the parts and the title block";
    EXPECT_GE(ink.width, image->caps().pixelWidth - 4) << "the frame fills the image";

    const tsn::test::ToolResult text =
        tsn::test::runTool({"pdftotext", (dir / "preamp-page1.pdf").string(), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    for (const char* expected : {"C1", "R1", "R2"})
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected << " in\n" << text.output;

    const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
texts = sorted(e.dxf.text for e in doc.modelspace() if e.dxftype() == 'TEXT')
print('texts', ' '.join(texts))
print('audit errors', len(doc.audit().errors))
lo, hi = doc.header['$LIMMIN'], doc.header['$LIMMAX']
ys = [p[1] for e in doc.modelspace() if e.dxftype() == 'LINE' for p in (e.dxf.start, e.dxf.end)]
print('lines', len(ys), 'outside', sum(1 for y in ys if not lo[1] - 1e-6 <= y <= hi[1] + 1e-6))
)";
    const tsn::test::ToolResult dxf =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, (dir / "preamp-page1.dxf").string()});
    ASSERT_EQ(dxf.exitCode, 0) << dxf.output;
    EXPECT_NE(dxf.output.find("audit errors 0"), std::string::npos) << dxf.output;
    EXPECT_NE(dxf.output.find(" C1"), std::string::npos) << dxf.output;
    EXPECT_NE(dxf.output.find(" outside 0"), std::string::npos) << "inside the header's limits\n" << dxf.output;
}

// A junction naming a pin the resistor's symbol does not have is dropped as the page is read and
// the part joined again where it stands (2809): the program shows that page, and so does the tool.
TEST(DrawPage, APageWhoseJunctionWasRepairedIsDrawn) {
    TSN_REQUIRE_TOOL("pdftotext");
    tsn::test::TempDir dir;
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(preampSchematic.parent_path() / f, dir.path() / f);
    const std::filesystem::path file = dir.path() / "preamp.sch";
    std::string text = tsn::test::readFile(file);
    const size_t at = text.find("+ p 2 2\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "+ p 2 9\n");
    tsn::test::writeFile(file, text);
    const tsn::test::ToolResult run =
        tsn::test::runTool({DRAW_PAGE_PROGRAM, file.string(), "1", (dir.path() / "out").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const tsn::test::ToolResult printed =
        tsn::test::runTool({"pdftotext", (dir.path() / "out" / "preamp-page1.pdf").string(), "-"});
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    for (const char* expected : {"C1", "R1", "R2"})
        EXPECT_NE(printed.output.find(expected), std::string::npos) << expected << " in\n" << printed.output;
}

TEST(DrawPage, APageThatIsNotThereIsRefused) {
    tsn::test::TempDir dir;
    const tsn::test::ToolResult run =
        tsn::test::runTool({DRAW_PAGE_PROGRAM, preampSchematic.string(), "9", dir.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("has no page 9"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "preamp-page9.png"));
}

} // namespace
} // namespace capture
