// The DXF environment: the bundled page written as a release 12 drawing that ezdxf reads
// strictly and audits clean, colour indexes, line and polyline forms, clipping, texts and
// filled polygons.

#include "bundled_page.h"

#include <capture/gr_dxf.h>
#include <capture/zfile.h>

#include <platform/atomic_file.h>

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

namespace capture {
namespace {

// Draws through a DXF environment of scale 0.01 into a file; answers the file's text.
std::string writeDxf(const std::filesystem::path& file, const std::function<void(grDXF&)>& draw,
                     zbox limits = {0, 0, 800, 600}) {
    {
        // The environment writes through the file, so it is declared after it and destroyed before
        // it. The inner block ends both before the text is read back; reading inside the block
        // could meet an unfinished file.
        zfile out(file.string(), "w");
        grDXF env(&out, 0.01);
        // Drawing code that is handed no environment, such as the bundled page's draw(), reaches
        // this one through the scope.
        currentDrawenv scope(&env);
        env.beginDraw(drawNow, &limits, nullptr);
        // The page opened here is closed by the endPage below. A callback that starts further
        // pages therefore has to leave its last one open.
        env.beginPage();
        env.setVisibleArea(zpoint{0, 0}, zpoint{800, 600});
        draw(env);
        env.endPage();
        env.endDraw(false, false);
    }
    return tsn::test::readFile(file);
}

// The entities of a drawing as ezdxf reads it: one line per entity with its type, layer and
// colour, then the audit's error count.
std::string readWithEzdxf(const std::filesystem::path& file) {
    // Each entity prints as type, layer and colour, parted by one blank. The extra part brings its
    // own leading blank, so a text has two blanks after its colour, and the expected strings below
    // repeat that. The %g format prints a rotation of 0.0 as 0 and 90.0 as 90.
    const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    extra = ''
    if e.dxftype() == 'TEXT':
        extra = ' ' + e.dxf.text + ' rot=%g' % e.dxf.rotation
    if e.dxftype() in ('ARC', 'CIRCLE'):
        extra = ' r=%g' % e.dxf.radius
    print(e.dxftype(), e.dxf.layer, e.dxf.color, extra)
auditor = doc.audit()
print('layers', ' '.join(sorted(l.dxf.name for l in doc.layers)))
print('audit errors', len(auditor.errors))
)";
    const tsn::test::ToolResult r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, file.string()});
    // A failed script is reported here with its output, but the listing is still returned, so the
    // caller's own checks run on whatever was printed.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

int countOf(const std::string& listing, const std::string& prefix) {
    std::istringstream in(listing);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

TEST(DxfBackEnd, TheBundledPageReadsStrictlyAndAuditsClean) {
    TSN_REQUIRE_PYTHON("ezdxf");
    const auto file = tsn::test::artefactDir() / "bundled_page.dxf";
    test::bundledPage page;
    // The callback ignores the environment it is given, since the page draws into the current one.
    writeDxf(file, [&](grDXF&) { page.draw(); });
    const std::string listing = readWithEzdxf(file);
    EXPECT_NE(listing.find("audit errors 0"), std::string::npos) << listing;
    // The layer names are sorted, so this matches when layer 0 comes first in the list.
    EXPECT_NE(listing.find("layers 0"), std::string::npos) << listing;
    // Lower bounds are used where the page may gain outlines or fills; the arc and the circle are
    // counted exactly.
    EXPECT_GE(countOf(listing, "LINE 0"), 10) << "outlines, leads and the wire" << listing;
    EXPECT_EQ(countOf(listing, "ARC 0"), 1) << listing;
    EXPECT_EQ(countOf(listing, "CIRCLE 0"), 1) << listing;
    EXPECT_GE(countOf(listing, "SOLID 0"), 2) << "the filled box and the arrow head" << listing;
    for (const char* t : {"TEXT 0 5  Drawing test rot=0", "TEXT 0 5  Turned rot=90", "TEXT 0 5  R1 rot=0"})
        EXPECT_NE(listing.find(t), std::string::npos) << t << "\n" << listing;
}

// Pins the mapping from RGB to the drawing's colour numbers. Pure colours take 1 to 6, but black
// gives 249 and not 0. Greys go to the nearest step: 250 already counts as white and gives 7,
// while 230 gives 255.
TEST(DxfBackEnd, ColourIndexes) {
    struct colourCase {
        colorref color;
        int32_t index;
    } const cases[] = {
        {rgbColor(0, 0, 0), 249},     {rgbColor(255, 255, 255), 7},   {rgbColor(128, 128, 128), 252},
        {rgbColor(255, 0, 0), 1},     {rgbColor(255, 255, 0), 2},     {rgbColor(0, 255, 0), 3},
        {rgbColor(0, 255, 255), 4},   {rgbColor(0, 0, 255), 5},       {rgbColor(255, 0, 255), 6},
        {rgbColor(250, 250, 250), 7}, {rgbColor(230, 230, 230), 255}, {rgbColor(255, 128, 0), 30},
        {rgbColor(0, 64, 128), 154},  {rgbColor(64, 0, 255), 180},
    };
    for (const colourCase& c : cases)
        EXPECT_EQ(dxfColorIndex(c.color), c.index) << std::hex << c.color;
}

TEST(DxfBackEnd, LinesBecomePolylinesWhenTheyHaveAWidth) {
    tsn::test::TempDir dir;
    const std::string thin = writeDxf(dir / "thin.dxf", [](grDXF& env) {
        env.setLineWidth(1);
        env.drawLine(zpoint{0, 0}, zpoint{100, 0});
        // Top and bottom are both 10, so the four sides fall together and one LINE is expected.
        // With the line above that makes two.
        env.drawRect(zbox{0, 10, 100, 10});
    });
    EXPECT_EQ(thin.find("POLYLINE"), std::string::npos);
    size_t lines = 0;
    // The line ends on both sides of the word keep the SOLIDLINE line type from being counted as
    // an entity.
    for (size_t at = thin.find("\nLINE\n"); at != std::string::npos; at = thin.find("\nLINE\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << "a rectangle of zero height is one LINE";

    const std::string wide = writeDxf(dir / "wide.dxf", [](grDXF& env) {
        env.setLineWidth(2);
        env.drawLine(zpoint{0, 0}, zpoint{100, 0});
    });
    // Groups 40 and 41 carry the polyline's start and end width, equal for an even line. The whole
    // run of groups is compared, so a change in order or number format fails here too.
    EXPECT_NE(wide.find("POLYLINE\n  8\n0\n  6\nSOLIDLINE\n 62\n7\n 66\n  1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                        " 40\n0.01\n 41\n0.01\n"),
              std::string::npos)
        << wide;
}

TEST(DxfBackEnd, ClippingMovesLinesButDropsShapesOutside) {
    tsn::test::TempDir dir;
    const std::string out = writeDxf(dir / "clip.dxf", [](grDXF& env) {
        env.setClipRect(zbox{0, 0, 100, 100});
        env.drawLine(zpoint{50, 50}, zpoint{500, 50});
        // The circle reaches from 290 to 310 on both axes, wholly beyond the clip box that ends at
        // 100. A dropped shape answers 0 and leaves nothing in the file.
        EXPECT_EQ(env.drawCircle(zpoint{300, 300}, 10), 0);
        EXPECT_EQ(env.drawArc(zpoint{300, 300}, zpoint{310, 290}, zpoint{320, 300}), 0);
        EXPECT_EQ(env.drawText("outside", 300, 300, 100, 'l', 'b', 0, false), 0);
    });
    // The line ends on the clip box: x 100 → 1.0; y 50 turned over in a page of 600 → 5.5.
    EXPECT_NE(out.find(" 11\n1\n 21\n5.5\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("CIRCLE"), std::string::npos);
    EXPECT_EQ(out.find("outside"), std::string::npos);
}

TEST(DxfBackEnd, PicturesAreColouredBoxes) {
    tsn::test::TempDir dir;
    const uint32_t pixel = 0xff00ff00;
    // The same picture goes through both calls, so the differing colours below can only come from
    // the kind of call, not from the pixel.
    const pictureImage picture{1, 1, &pixel};
    const std::string out = writeDxf(dir / "pictures.dxf", [&](grDXF& env) {
        env.drawBitmap(picture, zbox{0, 0, 10, 10});
        env.drawMetafile(picture, zbox{20, 0, 30, 10});
    });
    EXPECT_NE(out.find("SOLID\n  8\n0\n  6\nSOLIDLINE\n 62\n5\n"), std::string::npos) << "blue for a bitmap";
    EXPECT_NE(out.find("SOLID\n  8\n0\n  6\nSOLIDLINE\n 62\n1\n"), std::string::npos) << "red for a metafile";
}

TEST(DxfBackEnd, PolygonsFillAsTrianglesAndACrossedOneAsItsLoops) {
    TSN_REQUIRE_PYTHON("ezdxf");
    tsn::test::TempDir dir;
    const auto file = dir / "polygons.dxf";
    writeDxf(file, [](grDXF& env) {
        env.setLineWidth(0);
        const colorref green = rgbColor(0, 255, 0);
        // The fifth point repeats the first. Without it four corners remain, which make two
        // triangles.
        const zpoint square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
        env.fillPolygon(square, 5, &green);
        // The edges (200,0)-(300,100) and (300,0)-(200,100) cross at (250,50), leaving one
        // triangular loop on the left and one on the right.
        const zpoint bowTie[] = {{200, 0}, {300, 100}, {300, 0}, {200, 100}};
        env.fillPolygon(bowTie, 4, &green);
    });
    const std::string listing = readWithEzdxf(file);
    EXPECT_NE(listing.find("audit errors 0"), std::string::npos) << listing;
    // The prefix holds layer 0 and colour 3, the index of pure green, so fills in the wrong colour
    // are not counted.
    EXPECT_EQ(countOf(listing, "SOLID 0 3"), 4)
        << "two triangles for the square (its repeated point dropped), "
           "one for each loop of the bow tie\n"
        << listing;
}

TEST(DxfBackEnd, PagesStackUpwardAndAFailedSaveKeepsTheOldFile) {
    tsn::test::TempDir dir;
    const auto file = dir / "pages.dxf";
    tsn::test::writeFile(file, "old drawing");
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Flush,
                      platform::AtomicWriteStep::Rename}) {
        // The fault is declared outside the inner block so that it is still in force when the file
        // object is destroyed. It ends with each turn of the loop, so the write after the loop
        // meets none.
        platform::AtomicWriteFault fault(step);
        {
            zfile out(file.string(), "w");
            grDXF env(&out, 0.01);
            zbox limits{0, 0, 100, 100};
            env.beginDraw(drawNow, &limits, nullptr);
            env.drawLine(zpoint{0, 0}, zpoint{10, 10});
            env.endDraw(false, false);
        }
        // Checked first, because an unchanged file proves nothing unless the fault really struck.
        EXPECT_EQ(fault.fired(), 1) << static_cast<int>(step);
        EXPECT_EQ(tsn::test::readFile(file), "old drawing") << static_cast<int>(step);
    }

    const std::string out = writeDxf(file, [](grDXF& env) {
        env.drawLine(zpoint{0, 600}, zpoint{10, 600});
        // Closes the page writeDxf opened and starts a second one, which writeDxf then closes. The
        // offset is in drawing units, the 600 of the page height, not the scaled 6.
        env.endPage();
        env.beginPage();
        EXPECT_EQ(env.pageOffset(), 600) << "the next page stands on top of the first";
    });
    EXPECT_NE(out.find("$ACADVER\n 1\nAC1009\n"), std::string::npos);
    // The expected ending is 19 characters long, so this also shows that nothing follows the EOF
    // mark.
    EXPECT_EQ(out.substr(out.size() - 19), "  0\nENDSEC\n  0\nEOF\n");
}

// With a null file the start and the drawing calls answer 0, yet endDraw still answers 1.
TEST(DxfBackEnd, WithoutAFileNothingIsWritten) {
    grDXF env(nullptr, 0.01);
    zbox limits{};
    EXPECT_EQ(env.beginDraw(drawNow, &limits, nullptr), 0);
    EXPECT_EQ(env.drawLine(zpoint{0, 0}, zpoint{1, 1}), 0);
    EXPECT_EQ(env.fillRect(zbox{0, 0, 1, 1}, nullptr), 0);
    EXPECT_EQ(env.endDraw(false, false), 1);
}

TEST(DxfBackEnd, TextMeasuresFromItsHeightAndKeepsToOneLine) {
    grDXF env(nullptr, 0.01);
    const fontSpec font{"Arial", 10, 0};
    const textMetrics m = env.measureText("abcd", 100, 0, &font);
    EXPECT_EQ(m.height, 10);
    EXPECT_EQ(m.avgCharWidth, 6);
    // Four characters at the average width of 6 make 24. A font of height 0, below, gives width 0.
    EXPECT_EQ(m.width, 24);
    const fontSpec none{"Arial", 0, 0};
    EXPECT_EQ(env.measureText("abcd", 100, 0, &none).width, 0);

    tsn::test::TempDir dir;
    const std::string out = writeDxf(
        dir / "text.dxf", [](grDXF& e) { e.drawText("two\nlines", 100, 100, 100, 'l', 'b', 0, false); });
    // The format pairs a line holding a group code with a line holding its value. A raw line end
    // in the text would make "lines" stand where the next code is expected, so it becomes a blank.
    EXPECT_NE(out.find("\n  1\ntwo lines\n"), std::string::npos) << "a line end would break the drawing";
}

} // namespace
} // namespace capture
