// draw_page, the program `make run` uses: the bundled three-page schematic's first page drawn
// as an image, a print and a DXF file, each read back by another program.

#include "ink.h"

#include "capture/display_layer.h"
#include "capture/page.h"
#include "capture/picture.h"
#include "capture/sch_graph.h"
#include "capture/schematic.h"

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

// A 24-bit bitmap of a red left half and a teal right half (colours the page has nowhere else),
// bottom row first.
std::string redTealBitmap(int32_t width, int32_t height) {
    const auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
        return out;
    };
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    std::string bits;
    for (int32_t y = 0; y < height; ++y) {
        std::string row;
        for (int32_t x = 0; x < width; ++x)
            row += x < width / 2 ? std::string("\x00\x00\xff", 3) : std::string("\xc8\xc8\x00", 3);
        row.resize(static_cast<size_t>(stride), '\0');
        bits += row;
    }
    return "BM" + le(54 + uint32_t(bits.size()), 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(uint32_t(width), 4) +
           le(uint32_t(height), 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(uint32_t(bits.size()), 4) +
           le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + bits;
}

// Where an image holds the colour: the bounds of its pixels of exactly that colour.
zbox boundsOf(const deviceContext& image, colorref color) {
    zbox b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < image.caps().pixelHeight; ++y)
        for (int32_t x = 0; x < image.caps().pixelWidth; ++x)
            if (image.pixel(x, y) == color)
                b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x + 1), std::max(b.y2, y + 1)};
    return b;
}

// The picture's two halves side by side, each half the box wide and the box high, in an image
// of one pixel a unit.
void expectHalvesOf(const deviceContext& image, const zbox& box, const char* which) {
    SCOPED_TRACE(which);
    const zbox red = boundsOf(image, rgbColor(255, 0, 0)), teal = boundsOf(image, rgbColor(0, 200, 200));
    EXPECT_NEAR(red.x2 - red.x1, box.width() / 2, 2);
    EXPECT_NEAR(red.y2 - red.y1, box.height(), 2);
    EXPECT_NEAR(teal.x2 - teal.x1, box.width() / 2, 2);
    EXPECT_NEAR(teal.x1, red.x2, 2) << "teal right of red (a reader may blend the seam)";
    EXPECT_EQ(teal.y1, red.y1);
}

// A picture placed on the page is drawn in the image and the print, where it lies, its halves in
// their colours; the print is read by another program. The bitmap is ours; the metafiles were
// written by another program (tests/pictures/README.md), whose text the print keeps as text.
TEST(DrawPage, APictureOnThePageIsDrawnInTheImageAndThePrint) {
    TSN_REQUIRE_TOOL("pdftoppm");
    TSN_REQUIRE_TOOL("pdftotext");
    const std::filesystem::path pictures = std::filesystem::path(TSN_PROJECT_SOURCE_DIR) / "schematic/drawing/tests/pictures";
    struct row {
        const char* file;
        const char* from; // the file the picture is made of; none for our bitmap
        const char* text; // the text the picture draws, found in the print
    };
    // The metafiles' texts with the characters of markup: "<&>" and e acute in code page 1252,
    // "]]>" (which ends the character data the enhanced metafile's player writes).
    const row rows[] = {{"halves.bmp", nullptr, nullptr},
                        {"halves-placeable.wmf", "halves-placeable.wmf", "Logo"},
                        {"halves-standard.wmf", "halves-standard.wmf", "Logo"},
                        {"halves.emf", "halves.emf", "Logo"},
                        {"markup.wmf", "halves-placeable.wmf", "<&>\xC3\xA9"},
                        {"markup.emf", "halves.emf", "]]>x"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        tsn::test::TempDir dir;
        for (const char* name : {"preamp.sch", "preamp.slb", "preamp.plb"})
            std::filesystem::copy_file(preampSchematic.parent_path() / name, dir / name);
        if (!r.from) {
            tsn::test::writeFile(dir / r.file, redTealBitmap(60, 40));
        } else {
            std::string bytes = tsn::test::readFile(pictures / r.from);
            // A Windows metafile's text is in code page 1252, an enhanced metafile's in UTF-16.
            const bool enhanced = std::string_view(r.file).ends_with(".emf");
            const std::string logo = enhanced ? std::string("L\0o\0g\0o\0", 8) : "Logo";
            if (const size_t at = bytes.find(logo); std::string_view(r.text) != "Logo") {
                ASSERT_NE(at, std::string::npos);
                bytes.replace(at, logo.size(), enhanced ? std::string("]\0]\0>\0x\0", 8) : "<&>\xE9");
            }
            tsn::test::writeFile(dir / r.file, bytes);
        }
        const zbox box{210, 290, 330, 370};
        {
            schematic design;
            ASSERT_EQ(design.load((dir / "preamp.sch").string().c_str()), 0);
            page* pg = nullptr;
            ASSERT_EQ(design.loadPage(1, &pg, 0), 0);
            const std::unique_ptr<zPicture> picture = makePicture((dir / r.file).string(), LAYER_ANN_GRAPHICS);
            ASSERT_TRUE(picture);
            picture->corner1 = {box.x1, box.y1};
            picture->corner2 = {box.x2, box.y2};
            auto* item = new schGraph(*picture);
            item->addToPage(pg, nullptr);
            pg->markModified(1);
            ASSERT_EQ(design.save((dir / "preamp.sch").string().c_str()), 0);
        }
        const tsn::test::ToolResult run =
            tsn::test::runTool({DRAW_PAGE_PROGRAM, (dir / "preamp.sch").string(), "1", (dir / "out").string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto image = deviceContext::loadPng(dir / "out/preamp-page1.png");
        ASSERT_TRUE(image);
        expectHalvesOf(*image, box, "image");

        // The print at 100 dots per inch: one unit a dot.
        const std::string pdf = (dir / "out/preamp-page1.pdf").string();
        const tsn::test::ToolResult raster =
            tsn::test::runTool({"pdftoppm", "-r", "100", "-png", "-singlefile", pdf, (dir / "print").string()});
        ASSERT_EQ(raster.exitCode, 0) << raster.output;
        auto print = deviceContext::loadPng(dir / "print.png");
        ASSERT_TRUE(print);
        expectHalvesOf(*print, box, "print");
        if (r.text) {
            const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", pdf, "-"});
            ASSERT_EQ(text.exitCode, 0) << text.output;
            EXPECT_NE(text.output.find(r.text), std::string::npos) << text.output;
        }
    }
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
