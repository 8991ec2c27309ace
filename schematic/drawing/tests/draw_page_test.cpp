// draw_page, the program `make run` uses: the bundled three-page schematic's first page drawn
// as an image, a print and a DXF file, each read back by another program.

#include "ink.h"

#include "capture/display_layer.h"
#include "capture/page.h"
#include "capture/picture.h"
#include "capture/sch_graph.h"
#include "capture/schematic.h"

#include <graphics/device_context.h>

#include <tsn_test/metafiles.h>
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <iostream>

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

// The bundled schematic copied into `dir` with the picture of `file` placed on its first page in
// `box`, saved, and drawn by draw_page into `dir`/out (preamp-page1.png and .pdf).
void drawPageWithPicture(const std::filesystem::path& dir, const std::filesystem::path& file, const zbox& box) {
    for (const char* name : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(preampSchematic.parent_path() / name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
    {
        schematic design;
        ASSERT_EQ(design.load((dir / "preamp.sch").string().c_str()), 0);
        page* pg = nullptr;
        ASSERT_EQ(design.loadPage(1, &pg, 0), 0);
        const std::unique_ptr<zPicture> picture = makePicture(file.string(), LAYER_ANN_GRAPHICS);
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
    // halves-rle.bmp: our bitmap as ImageMagick writes it run-length encoded (8 bits a pixel).
    const row rows[] = {{"halves.bmp", nullptr, nullptr},
                        {"halves-rle.bmp", nullptr, nullptr},
                        {"halves-placeable.wmf", "halves-placeable.wmf", "Logo"},
                        {"halves-standard.wmf", "halves-standard.wmf", "Logo"},
                        {"halves.emf", "halves.emf", "Logo"},
                        {"markup.wmf", "halves-placeable.wmf", "<&>\xC3\xA9"},
                        {"markup.emf", "halves.emf", "]]>x"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        tsn::test::TempDir dir;
        if (std::string_view(r.file) == "halves-rle.bmp") {
            tsn::test::writeFile(dir / "plain.bmp", redTealBitmap(60, 40));
            const tsn::test::ToolResult made = tsn::test::runTool(
                {"convert", (dir / "plain.bmp").string(), "-type", "Palette", "-compress", "RLE",
                 "BMP3:" + (dir / r.file).string()});
            if (made.exitCode != 0 || tsn::test::readFile(dir / r.file).size() < 34 ||
                tsn::test::getU32(tsn::test::readFile(dir / r.file).data(), 30) != 1) {
                std::cout << "[  SKIPPED ] no ImageMagick to write a run-length bitmap (scripts/bootstrap installs it)\n";
                continue;
            }
        } else if (!r.from) {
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
        ASSERT_NO_FATAL_FAILURE(drawPageWithPicture(dir.path(), dir / r.file, box));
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

// The pixels of exactly the colour inside the box.
int32_t countOf(const deviceContext& image, const zbox& box, colorref color) {
    int32_t n = 0;
    for (int32_t y = box.y1; y < box.y2; ++y)
        for (int32_t x = box.x1; x < box.x2; ++x)
            n += image.pixel(x, y) == color;
    return n;
}

// A drawing converted by inkscape into a Windows metafile (placeable, its header's size word
// counting the placeable header too, which the holder once refused) and an enhanced one, each
// drawn by draw_page in the image and the print: its pale rectangle, its red circle in their own
// colours, its open zigzag stroked and never filled.
TEST(DrawPage, AMetafileInkscapeWroteIsDrawnInItsOwnColours) {
    TSN_REQUIRE_TOOL("inkscape");
    TSN_REQUIRE_TOOL("pdftoppm");
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "drawing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">
<rect x="5" y="5" width="190" height="110" fill="#ffe0a0" stroke="#000080" stroke-width="3"/>
<circle cx="60" cy="60" r="35" fill="#ff4040" stroke="black" stroke-width="2"/>
<polyline points="110,100 130,20 150,100 170,20 190,100" fill="none" stroke="#008000" stroke-width="4"/>
</svg>)");
    const zbox box{210, 290, 410, 410};
    const colorref pale = rgbColor(0xff, 0xe0, 0xa0), red = rgbColor(0xff, 0x40, 0x40);
    for (const char* kind : {"wmf", "emf"}) {
        SCOPED_TRACE(kind);
        const std::filesystem::path file = dir / (std::string("drawing.") + kind);
        const tsn::test::ToolResult made =
            tsn::test::runTool({"env", "HOME=" + dir.path().string(), "inkscape", (dir / "drawing.svg").string(),
                                std::string("--export-type=") + kind, "--export-filename=" + file.string()});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        const std::string bytes = tsn::test::readFile(file);
        if (std::string_view(kind) == "wmf") {
            ASSERT_EQ(uint64_t{tsn::test::getU32(bytes.data(), 22 + 6)} * 2, bytes.size())
                << "inkscape's size word counts its placeable header";
        }
        ASSERT_NO_FATAL_FAILURE(drawPageWithPicture(dir.path(), file, box));
        auto image = deviceContext::loadPng(dir / "out/preamp-page1.png");
        ASSERT_TRUE(image);
        const std::string pdf = (dir / "out/preamp-page1.pdf").string();
        ASSERT_EQ(tsn::test::runTool({"pdftoppm", "-r", "100", "-png", "-singlefile", pdf, (dir / "print").string()})
                      .exitCode,
                  0);
        auto print = deviceContext::loadPng(dir / "print.png");
        ASSERT_TRUE(print);
        for (const deviceContext* drawn : {image.get(), print.get()}) {
            SCOPED_TRACE(drawn == image.get() ? "image" : "print");
            // The rectangle where the box lies (the drawing's 5..195 by 5..115 in 200 x 120), and
            // the circle's inside (about 3,500 pixels), in their colours.
            const zbox rect = boundsOf(*drawn, pale);
            EXPECT_NEAR(rect.width(), 190, 12);
            EXPECT_NEAR(rect.height(), 110, 12);
            EXPECT_GT(countOf(*drawn, rect, red), 2500);
            // Inside the zigzag's teeth: the rectangle, not a fill of the line.
            EXPECT_EQ(drawn->pixel(rect.x1 + 123, rect.y1 + 75), pale);
            EXPECT_EQ(drawn->pixel(rect.x1 + 163, rect.y1 + 75), pale);
        }
    }
}

// What a metafile's texts and faces say reaches the print as text (read by pdftotext) and as the
// face (pdffonts), however much it reads like markup or a style: a Windows metafile's text of 200
// characters once ended the program, "font-size 900" was drawn "font-size 200.00", a text
// "font-family:Mono;" took the face's name, and an enhanced metafile's face wrote itself into the
// document (a black box) or made it unreadable.
TEST(DrawPage, TextsAndFacesOfAMetafileReachThePrintAsWritten) {
    TSN_REQUIRE_TOOL("pdftotext");
    TSN_REQUIRE_TOOL("pdffonts");
    TSN_REQUIRE_TOOL("pdftoppm");
    const std::filesystem::path pictures = std::filesystem::path(TSN_PROJECT_SOURCE_DIR) / "schematic/drawing/tests/pictures";
    const std::string attack = "\"/><circle r=\"999\"/><text a=\"";
    struct row {
        const char* what;
        std::string face;
        std::string text;
        int16_t height;   // of the Windows metafile's font, in a window 1200 x 300
        bool enhanced;    // halves.emf with the face set, its text "Logo"
        const char* font; // in the print's font list
    };
    // A face of no installed font is drawn in the nearest, whatever it names.
    const row rows[] = {
        {"a style in a text", "DejaVu Serif", "font-family:Mono;", 80, false, "DejaVuSerif"},
        {"a size in a text", "DejaVu Sans", "font-size 900", 80, false, "DejaVuSans"},
        {"a long text", "DejaVu Sans", std::string(200, 'A'), 9, false, nullptr},
        {"markup in a face", "DejaVu Sans & Co", "Co", 80, false, nullptr},
        {"markup in a face", "DejaVu Serif & Co", "Logo", 0, true, nullptr},
        {"a face that ends the attribute", attack, "Logo", 0, true, nullptr},
        // libemf2svg writes an 8-bit text's bytes into CDATA, which "]]>" ended.
        {"an 8-bit text that ends character data", "DejaVu Sans", "]]>x", 0, true, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + (r.enhanced ? " (enhanced)" : " (Windows)"));
        tsn::test::TempDir dir;
        std::string bytes;
        if (r.enhanced) {
            bytes = tsn::test::readFile(pictures / "halves.emf");
            // The face of the file's one font: at byte 40 of its record, 32 UTF-16 units.
            const size_t face = bytes.find(std::string("D\0e\0j\0a\0V\0u\0", 12));
            ASSERT_NE(face, std::string::npos);
            std::string units;
            for (const char c : r.face.substr(0, 31))
                units += std::string{c, '\0'};
            units.resize(64, '\0');
            bytes.replace(face, 64, units);
            if (r.text != "Logo") {
                // The text record (EMR_EXTTEXTOUTW, "Logo") made an 8-bit one of the row's text.
                const size_t logo = bytes.find(std::string("L\0o\0g\0o\0", 8));
                ASSERT_NE(logo, std::string::npos);
                // Its string follows the record's 76 bytes of fields.
                const size_t record = logo - 76;
                ASSERT_EQ(tsn::test::getU32(bytes.data() + record, 0), 84u);
                ASSERT_EQ(tsn::test::getU32(bytes.data() + record, 48), 76u);
                tsn::test::putU32(bytes.data() + record, 0, 83);
                bytes.replace(logo, 8, r.text + std::string(8 - r.text.size(), '\0'));
            }
        } else {
            // A frame around the window, so that the player's drawing is the whole window.
            bytes = tsn::test::windowsMetafile()
                        .window(1200, 300)
                        .record(0x041B, {300, 1200, 0, 0})
                        .font(r.face, r.height)
                        .text(20, 120, r.text)
                        .file(true);
        }
        const std::filesystem::path file = dir / (r.enhanced ? "text.emf" : "text.wmf");
        tsn::test::writeFile(file, bytes);
        // The enhanced metafile in the shape it was drawn in, so that its letters stand together.
        const zbox box = r.enhanced ? zbox{210, 290, 330, 370} : zbox{210, 290, 450, 350};
        ASSERT_NO_FATAL_FAILURE(drawPageWithPicture(dir.path(), file, box));
        const std::string pdf = (dir / "out/preamp-page1.pdf").string();
        const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", pdf, "-"});
        ASSERT_EQ(text.exitCode, 0) << text.output;
        EXPECT_NE(text.output.find(r.text), std::string::npos) << text.output;
        if (r.font) {
            const tsn::test::ToolResult fonts = tsn::test::runTool({"pdffonts", pdf});
            EXPECT_NE(fonts.output.find(r.font), std::string::npos) << fonts.output;
        }
        // No black box over the picture: the image's box is mostly paper or the picture's colours.
        auto image = deviceContext::loadPng(dir / "out/preamp-page1.png");
        ASSERT_TRUE(image);
        EXPECT_LT(countOf(*image, box, rgbColor(0, 0, 0)), box.width() * box.height() / 4);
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
