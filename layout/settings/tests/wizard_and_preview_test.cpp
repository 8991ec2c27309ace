// The float property and the Quick Edit gallery, and the board preview's geometry, plot capture
// and printing on the flow's board.
#include "settings_fixture.h"

#include "board_generator.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/settings/board_preview.h"
#include "pcb/settings/prop_float.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/reports.h"

#include <algorithm>
#include <array>

#include <random>

namespace {

using namespace pcb::settings;
using namespace boarddb;

TEST(PropFloat, RangeDecimalsUnitAndTheGallery) {
    CPropFloatItem count("Pins", 1, 1, 3200, 1, 8, 0);
    // The cases share one item, so a refused text leaves the value of the last accepted one: "nan"
    // keeps 3200. Trailing letters are tolerated here, unlike in the grid, and "12abc" reads as
    // 12.
    for (const auto& [typed, ok, kept] : std::vector<std::tuple<const char*, bool, double>>{
             {"0", false, 1}, {"3201", false, 1}, {"3200", true, 3200}, {"nan", false, 3200}, {"12abc", true, 12}}) {
        EXPECT_EQ(count.TextToVar(typed), ok) << typed;
        EXPECT_EQ(count.value, kept) << typed;
    }
    // 7 is within the range, so the refusal comes from the validator, and the 12 accepted before
    // stays.
    count.validator = [](double v) { return int(v) % 2 == 0; };
    EXPECT_FALSE(count.TextToVar("7"));
    EXPECT_EQ(count.value, 12);

    CPropFloatItem pitch("Pitch", 1.5, 0, 10, 0.25, 3, 2, "mm");
    EXPECT_EQ(pitch.FormatProperty(), "1.50 mm");
    pcb::dialogs::CFloatEdit edit = pitch.CreateInPlaceEdit();
    EXPECT_EQ(edit.text(), "1.50 mm");
    pcb::dialogs::CFloatSpin spin = pitch.CreateSpinControl(edit);
    // A negative delta steps the value up: 1.50 plus the step of 0.25 gives 1.75, and the edit
    // keeps its decimals and unit.
    spin.onDeltaPos(-1);
    EXPECT_EQ(edit.text(), "1.75 mm");

    CQuickEditListButton gallery;
    EXPECT_EQ(gallery.SelectedCommand(), 0);
    EXPECT_TRUE(gallery.choose(10));
    EXPECT_EQ(gallery.SelectedCommand(), 32801) << "Move: Free Via";
    // The gallery's 24 items are numbered from 0, so 23 is the last that can be chosen. Before any
    // choice the command is 0.
    EXPECT_FALSE(gallery.choose(24));
    size_t items = 0;
    for (const auto& g : quickEditGroups())
        items += g.items.size();
    EXPECT_EQ(items, 24u);
}

TEST(BoardPreview, ZoomKeepsThePointUnderThePointerAndPanStaysInsideTheExtents) {
    CIPC2581Preview p;
    p.initialise({0, 0, 10000, 5000}, {0, 0, 10000, 5000});
    // The margin is 5 %, taken in two steps: 0 less 500 gives -500, then the widened span of 10500
    // adds 525 to the upper side.
    EXPECT_EQ(p.extents().x1, -500);
    EXPECT_EQ(p.extents().x2, 10525) << "the upper side pads from the lowered lower side";
    EXPECT_DOUBLE_EQ(p.zoomFactor(), 1.0);
    p.setClientSize(600, 401);
    // The fixed seed repeats the same 200 zooms on each run with the same library.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(0, 599), py(0, 400), notches(-3, 3);
    for (int i = 0; i < 200; ++i) {
        // A wheel notch is 120, so one step zooms by up to three notches either way, or not at
        // all.
        const int x = px(rng), y = py(rng), d = notches(rng) * 120;
        const auto before = p.boardAt(x, y);
        const double f = p.zoomFactor();
        p.ZoomAtPoint(d, x, y);
        // One notch forward lowers the factor by 0.05, from 1.0 to 0.95. A notch back from 1.0
        // would give 1.05 and is held at 1.0.
        const double expected = std::clamp(f - d * 0.05 / 120, 0.02, 1.0);
        ASSERT_NEAR(p.zoomFactor(), expected, 1e-12);
        const auto after = p.boardAt(x, y);
        ASSERT_NEAR(before.first, after.first, 1e-6);
        ASSERT_NEAR(before.second, after.second, 1e-6);
    }
    p.SetZoomFactor(0.001);
    EXPECT_DOUBLE_EQ(p.zoomFactor(), 0.02);
    // The slider works in whole percent, so the smallest factor, 0.02, is position 2.
    EXPECT_EQ(p.sliderPosition(), 2);
    p.SetZoomFactor(0.25);
    for (int i = 0; i < 100; ++i)
        p.panStep(300, 200, 599, 0); // far right and up
    // With 600 pixels across, x 600 is the right edge of the view. Pixel row 0 maps to the largest
    // board y, so board y grows upwards while pixel y grows downwards.
    const auto [right, top] = p.boardAt(600, 0);
    EXPECT_NEAR(right, p.extents().x2, 1e-6);
    EXPECT_NEAR(top, p.extents().y2, 1e-6);

    CIPC2581Preview empty;
    // Rectangles without any area leave nothing to scale; the notch that would otherwise give 0.95
    // keeps the factor at 1.
    empty.initialise({5, 5, 5, 5}, {5, 5, 5, 5});
    empty.setClientSize(100, 100);
    empty.ZoomAtPoint(120, 10, 10);
    EXPECT_DOUBLE_EQ(empty.zoomFactor(), 1.0) << "an empty design does nothing";
}

// The first picture is the board outline with its 5 % margin, at the factor of its share of the
// padded design; zooming out reaches the whole design.
TEST(BoardPreview, TheFirstViewIsTheOutlineWithItsMargin) {
    CIPC2581Preview p;
    p.initialise({0, 0, 20000, 10000}, {5000, 2500, 15000, 7500});
    EXPECT_EQ(p.extents().x1, -1000);
    EXPECT_EQ(p.extents().x2, 21050);
    // Outline padded: x 4500..15525, y 2250..7762.
    EXPECT_DOUBLE_EQ(p.viewWidth, 11025);
    // Fractions are dropped: the upper margin is 5 % of 5250, or 262, so the height is 7762 less
    // 2250. The centres below use halves cut to whole numbers in the same way.
    EXPECT_DOUBLE_EQ(p.viewHeight, 5512);
    EXPECT_DOUBLE_EQ(p.centreX, 4500 + 5512);
    EXPECT_DOUBLE_EQ(p.centreY, 2250 + 2756);
    // The smaller share decides: 5512 of 11025 is just under the 0.5 that the width takes of
    // 22050.
    EXPECT_DOUBLE_EQ(p.zoomFactor(), std::min(5512.0 / 11025, 11025.0 / 22050));
    p.SetZoomFactor(1.0);
    EXPECT_DOUBLE_EQ(p.viewWidth, 22050);
}

class BoardPreviewCapture : public settingstest::SettingsFixture {};

TEST_F(BoardPreviewCapture, EachLayerIsWhatThePlotLibraryDrawsAndTheRulesComeBack) {
    DbRec h{};
    DbGet(&h);
    // Kept for the end of the test, where the count is read again after the captures.
    const int rulesBefore = h.colourCount;
    ASSERT_GE(h.layerCount, 2);
    const auto names = previewLayerNames();
    ASSERT_EQ(int(names.size()), h.layerCount);
    // rfind with position 0 tests the prefix alone, so the first name must begin with the number
    // of its layer.
    EXPECT_EQ(names[0].rfind("1 ", 0), 0u);
    const auto top = capturePreviewLayer(1);
    EXPECT_FALSE(top.empty());
    for (const PreviewShape& s : top)
        if (s.kind == PreviewShape::Line) {
            ASSERT_GE(s.points.size(), 2u);
            for (const auto& [x, y] : s.points) {
                // The limits are deliberately wide; they catch coordinates in a wrong scale or
                // origin, not small offsets.
                EXPECT_GE(x, h.minX - 100000);
                EXPECT_LE(x, h.maxX + 100000);
            }
        }
    EXPECT_TRUE(capturePreviewLayer(h.layerCount + 1).empty());
    // h is a copy, so it has to be fetched again before the count can show a change.
    DbGet(&h);
    EXPECT_EQ(h.colourCount, rulesBefore) << "the design's colour rules are put back";
}

// The flow's board: its outline is its first view, inside the design's extents.
TEST_F(BoardPreviewCapture, ExtentsComeFromTheObstaclesAndTheOutline) {
    const PreviewExtents e = previewExtents();
    ASSERT_FALSE(e.outline.empty());
    EXPECT_LE(e.design.x1, e.outline.x1);
    EXPECT_LE(e.design.y1, e.outline.y1);
    EXPECT_GE(e.design.x2, e.outline.x2);
    EXPECT_GE(e.design.y2, e.outline.y2);
}

// Each layer is drawn from its film as the IPC-2581 export writes it: a film that hides TOP
// leaves both the preview's TOP and the file's TOP empty; a film that shows the bottom's pads on
// TOP shows those there, in the preview and in the file (read by the export's own lxml reader).
TEST_F(BoardPreviewCapture, EachLayerIsDrawnFromItsFilmAsTheExportWritesIt) {
    TSN_REQUIRE_PYTHON("lxml");
    namespace fs = std::filesystem;
    DbRec h{};
    DbGet(&h);
    const int32_t top = LevNickFind("TOP"), bot = LevNickFind("BOT"), drill = LevNickFind("DRL");
    ASSERT_EQ(top, 1);
    ASSERT_GT(bot, 0);
    // Both layers are captured before any film is added, as the reference for the film cases
    // below.
    const auto unfilmedTop = capturePreviewLayer(top);
    const auto unfilmedBot = capturePreviewLayer(bot);
    ASSERT_FALSE(unfilmedTop.empty());
    const auto films = [&](std::vector<std::array<uint32_t, 4>> topFilm) {
        // Counting down reaches every report even if a deletion moves the later ones to lower
        // numbers.
        for (int32_t id = GetReportMax(); id >= 1; --id)
            DbReportDelete(id);
        for (int32_t l = 1; l <= h.layerCount; ++l) {
            if (l == drill)
                continue;
            // Every layer but the drill layer gets a film; just TOP's carries rules, the others
            // are empty.
            pcbgen::addFilm(l == top ? topFilm : std::vector<std::array<uint32_t, 4>>{});
        }
    };
    // The file's count of pads and other features on a layer.
    const auto exported = [&](const std::string& layer) {
        const fs::path xml = fs::path(dir.path()) / "board.xml";
        pcb::Ipc2581ExportOptions plain;
        // The reader is given the plain XML file, so the export must not pack it.
        plain.zip = false;
        EXPECT_TRUE(pcb::ExportIpc2581ToFile(xml.string(), plain).ok);
        const auto c = tsn::test::runTool({tsn::test::pythonProgram(),
                                           (tsn::test::projectDir() / "layout/ipc_export/tests/read_ipc2581.py").string(),
                                           "count", xml.string()});
        EXPECT_EQ(c.exitCode, 0) << c.output;
        const size_t at = c.output.find("\"" + layer + "\": {");
        // A layer the reader does not list counts as having nothing on it.
        if (at == std::string::npos)
            return std::pair{0, 0};
        const auto figure = [&](const std::string& what) {
            // The search starts at the layer's own entry, so the figure belongs to that layer. The
            // size plus 4 skips the two quotes, the colon and the blank: 8 characters for pads.
            return std::atoi(c.output.c_str() + c.output.find("\"" + what + "\": ", at) + what.size() + 4);
        };
        return std::pair{figure("pads") + figure("vias"), figure("features")};
    };
    const auto before = exported("TOP");
    // TOP must have pads to begin with, or the zeros expected under the hiding film would prove
    // nothing.
    ASSERT_GT(before.first, 0);

    films({{ColorClassLayerDefault, 0, uint32_t(top), ColorRec::hiddenBits}});
    EXPECT_TRUE(capturePreviewLayer(top).empty());
    EXPECT_EQ(exported("TOP"), std::pair(0, 0));

    films({{ColorClassPad, 0, uint32_t(bot), 0}});
    const auto shown = capturePreviewLayer(top);
    ASSERT_FALSE(shown.empty());
    size_t botPads = 0;
    // Discs, boxes and rings are counted as pads; a line on the bottom must not appear on TOP
    // under this film.
    for (const PreviewShape& b : unfilmedBot)
        botPads += b.kind == PreviewShape::Disc || b.kind == PreviewShape::Box || b.kind == PreviewShape::Ring;
    EXPECT_EQ(shown.size(), botPads);
    for (const PreviewShape& s : shown)
        EXPECT_TRUE(std::any_of(unfilmedBot.begin(), unfilmedBot.end(), [&](const PreviewShape& b) {
            return b.kind == s.kind && b.x == s.x && b.y == s.y && b.width == s.width;
        })) << "a pad of the bottom at " << s.x << "," << s.y;
    // The file has to agree with the preview: pads are present on TOP and its other features are
    // gone.
    const auto file = exported("TOP");
    EXPECT_GT(file.first, 0);
    EXPECT_EQ(file.second, 0);
    EXPECT_EQ(capturePreviewLayer(bot).size(), unfilmedBot.size()) << "an empty film shows the layer's own";
}

// Printing from the preview: the shown layer, every layer with one Print/Plot dialog (a file per
// layer), the chosen range; a cancelled dialog prints nothing further.
TEST_F(BoardPreviewCapture, PrintingGivesAPagePerLayerWithOneDialog) {
    TSN_REQUIRE_TOOL("pdfinfo");
    DbRec h{};
    DbGet(&h);
    namespace fs = std::filesystem;
    const fs::path file = fs::path(dir.path()) / "preview.pdf";
    const auto printTo = [&](pcb::dialogs::LayoutDialog& d) {
        // A click toggles the box, so it is made just when printing to a file is not yet chosen.
        if (!d.controls.checked(pcb::dialogs::PpToFile))
            pcb::dialogs::click(d, pcb::dialogs::PpToFile);
        d.controls.setText(pcb::dialogs::PpFile, file.string());
        return pcb::dialogs::press(d, pcb::dialogs::IdOk);
    };
    const auto page = [&](int layer) {
        // The layer number is added to the name typed in the dialog: preview.pdf becomes
        // preview-L2.pdf for layer 2.
        return fs::path(dir.path()) / ("preview-L" + std::to_string(layer) + ".pdf");
    };
    host.scripts.push_back(printTo);
    // The result is the number of pages printed, and the missing file for layer 1 shows that the
    // others were left alone.
    EXPECT_EQ(PreviewPrint(host, PrintThisPage, 2), 1);
    EXPECT_TRUE(fs::exists(page(2)));
    EXPECT_FALSE(fs::exists(page(1)));

    // Cleared so that the count of dialogs below covers this run alone.
    host.shown.clear();
    host.scripts.push_back(printTo);
    EXPECT_EQ(PreviewPrint(host, PrintAllPages, 1), h.layerCount);
    EXPECT_EQ(host.shown.size(), 1u) << "one dialog for all pages";
    for (int layer = 1; layer <= h.layerCount; ++layer) {
        // A file that merely exists is not enough; pdfinfo has to be able to read each page's
        // file.
        const auto info = tsn::test::runTool({"pdfinfo", page(layer).string()});
        EXPECT_EQ(info.exitCode, 0) << layer << info.output;
    }
    // No script is queued any more, so the host answers each further dialog with a cancel and
    // nothing is printed.
    EXPECT_EQ(PreviewPrint(host, PrintAllPages, 1), 0) << "the dialog cancelled";
    EXPECT_EQ(PreviewPrint(host, PrintPageRange, 1), 0) << "the layer list cancelled";
    EXPECT_EQ(PreviewPrint(host, PrintThisPage, int16_t(h.layerCount + 1)), 0) << "no such layer";
}

} // namespace
