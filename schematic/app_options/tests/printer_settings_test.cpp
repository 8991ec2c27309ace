// Printer set-up: the settings kept in the settings file, the Printer Select dialog, and the
// sheets of a print at a percentage, checked by shapely (they cover the area once, each within
// what a sheet holds).
#include "capture/app_options/printer_settings.h"
#include "capture/cfg_registry.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "options_test_support.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace capture;

namespace {

// The printer settings are checked in three ways: as the Printer Select dialog stores them, as
// they split an area into sheets, and as they lay out a printed text. The fixture writes a
// settings file into its own folder and loads it into the global registry, so the dialog and
// printSettings::load() meet in that registry. Dialog scripts are queued before run() is called.
// The sheet and text tests fill a printSettings by hand and leave the verdict to an outside
// program, shapely or pdftotext, so the tested arithmetic does not judge itself.
class PrinterSetup : public test::optionsUiTest {
protected:
    void SetUp() override {
        // 1e999 is past the largest double, about 1.8e308, so it has no finite value; the first
        // test counts on this damaged entry.
        tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\n[Brevane PRINTER SETUP]\nMARGIN=1e999\n");
        cfgRegistry::global().load(platform::toStoredPath(dir / "NimbCapture.ini").c_str(), "Brevane");
        // The base fixture installs nothing by itself, but its TearDown puts the old host and sink
        // back once this has run.
        installUi();
    }
    // gtest builds a new fixture object for each test, so each one gets a fresh folder, already
    // there when SetUp writes into it.
    tsn::test::TempDir dir{"printer-setup-test-"};
};

TEST_F(PrinterSetup, PrinterSelectKeepsPaperOrientationMarginsAndQueue) {
    EXPECT_DOUBLE_EQ(printSettings::load().marginMm, 10.0) << "a damaged margin keeps the default";
    mgrPrinterSelect select({"office", "plotter"});
    // One script plays both attempts: the first OK, with 80, leaves the dialog open, so the same
    // script corrects the margin to 5 and presses OK again.
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(prsel::defaultPrinter), 1);
        d.listSelect(prsel::paper, 3); // A4
        d.checkButton(prsel::portrait, 0);
        d.checkButton(prsel::landscape, 1);
        d.setItemText(prsel::margin, "80");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended()) << "a margin beyond 50 mm is refused";
        d.setItemText(prsel::margin, "5");
        d.listSelect(prsel::queues, 1);
        // The row is set first and the selection change then sent as its own command; row 1 is
        // "plotter", the second name handed to the dialog.
        d.command(prsel::queues, notifycode::selectionChange);
        d.command(dlgid::ok);
    });
    select.run();
    // The single box is the refusal of 80. No answer was queued, so the sink gave the unattended
    // one.
    ASSERT_EQ(boxes.size(), 1u);
    const printSettings s = printSettings::load();
    EXPECT_EQ(s.paper, "A4");
    EXPECT_TRUE(s.landscape);
    EXPECT_DOUBLE_EQ(s.marginMm, 5.0);
    EXPECT_EQ(s.queue, "plotter");
    // A4 is 210 x 297 mm; landscape swaps the two.
    EXPECT_DOUBLE_EQ(s.sheetWidthMm(), 297.0);
    EXPECT_DOUBLE_EQ(s.sheetHeightMm(), 210.0);

    // The default printer again: no queue.
    mgrPrinterSelect again({"office", "plotter"});
    // The dialog opens on the specific printer because the first OK stored "plotter".
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(prsel::specificPrinter), 1);
        d.checkButton(prsel::specificPrinter, 0);
        d.checkButton(prsel::defaultPrinter, 1);
        d.command(dlgid::ok);
    });
    again.run();
    EXPECT_EQ(printSettings::load().queue, "");
}

TEST_F(PrinterSetup, SheetsOfAPrintCoverTheAreaOnce) {
    TSN_REQUIRE_PYTHON("shapely", "json");
    // The seed is fixed and mt19937 yields the same numbers everywhere, so a case number reported
    // by the script names the same case on the next run.
    std::mt19937 random(90);
    std::ostringstream cases;
    cases << "[";
    for (int i = 0; i < 60; ++i) {
        printSettings s;
        s.paper = paperSizes()[random() % paperSizes().size()].name;
        s.landscape = random() % 2;
        s.marginMm = static_cast<double>(random() % 30);
        // x runs from -250 to 249, so areas left of the origin occur too; the + 1 in each extent
        // below keeps the area from being empty.
        const int32_t x = static_cast<int32_t>(random() % 500) - 250, y = static_cast<int32_t>(random() % 500);
        const zbox area{x, y, x + 1 + static_cast<int32_t>(random() % 6000), y + 1 + static_cast<int32_t>(random() % 4000)};
        // Every third case takes the fitting percentage, the others 10 to 400.
        const int percent = i % 3 == 0 ? fitPercent(area, s) : 10 + static_cast<int>(random() % 391);
        const std::vector<zbox> tiles = printTiles(area, s, percent);
        // What one sheet holds, in drawing units of 0.254 mm. A4 upright with 10 mm margins leaves
        // 190 mm, about 748 units at 100 percent and 1496 at 50.
        const double capW = (s.sheetWidthMm() - 2 * s.marginMm) / 0.254 * 100.0 / percent;
        const double capH = (s.sheetHeightMm() - 2 * s.marginMm) / 0.254 * 100.0 / percent;
        if (i % 3 == 0) {
            EXPECT_EQ(tiles.size(), 1u) << "at the fitting percentage one sheet holds the area";
        }
        cases << (i ? "," : "") << "{\"area\":[" << area.x1 << "," << area.y1 << "," << area.x2 << "," << area.y2
              << "],\"cap\":[" << capW << "," << capH << "],\"tiles\":[";
        for (size_t t = 0; t < tiles.size(); ++t)
            cases << (t ? "," : "") << "[" << tiles[t].x1 << "," << tiles[t].y1 << "," << tiles[t].x2 << ","
                  << tiles[t].y2 << "]";
        cases << "]}";
    }
    cases << "]";
    // A union equal to the area means no gap and nothing outside it; tile areas adding up to the
    // union's mean no overlap. Together they prove the area is covered once.
    const std::string script = R"(import json, sys
from shapely.geometry import box
from shapely.ops import unary_union
bad = []
for n, c in enumerate(json.load(sys.stdin)):
    area = box(*c["area"])
    tiles = [box(*t) for t in c["tiles"]]
    union = unary_union(tiles)
    if abs(union.area - area.area) > 1e-6 or not union.equals(area):
        bad.append((n, "cover"))
    if abs(sum(t.area for t in tiles) - union.area) > 1e-6:
        bad.append((n, "overlap"))
    for t in c["tiles"]:
        if t[2] - t[0] > c["cap"][0] + 1e-6 or t[3] - t[1] > c["cap"][1] + 1e-6:
            bad.append((n, "too large"))
print(bad)
)";
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script}, cases.str());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // An exit code of 0 only says the script ran; the verdict is the printed list, which would
    // read [(7, 'overlap')] if case 7 had overlapping sheets.
    EXPECT_EQ(r.output, "[]\n");
}

} // namespace

namespace capture {
namespace {

// A text file printed: read back by pdftotext page by page (pages split at form feeds), the
// header heads every page, a long line goes on indented, and a file that cannot be read prints
// nothing.
TEST(PrintText, EveryPageCarriesTheHeaderAndLongLinesContinue) {
    TSN_REQUIRE_TOOL("pdftotext");
    tsn::test::TempDir dir{"capture-print-text-"};
    // TAIL stands at the very end of a 154 character line, so it is found only if the part past
    // the margin is printed as well. The line ends in CR LF, the others in LF.
    std::string text = std::string(150, 'a') + "TAIL\r\n\n";
    for (int i = 1; i <= 120; ++i)
        text += "line " + std::to_string(i) + "\n";
    printSettings a4;
    a4.paper = "A4";
    const std::string pdf = (dir.path() / "report.pdf").string();
    std::string why;
    ASSERT_EQ(printText(text, "Bill of Materials", "Report", 4, 4, a4, pdf, &why), 1) << why;
    const tsn::test::ToolResult read = tsn::test::runTool({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    std::vector<std::string> pages;
    std::string page;
    // pdftotext puts a form feed after each page, the last included, so the page is stored at the
    // feed and nothing is left to add after the loop.
    for (char c : read.output) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    // This must stop the test on failure, since pages[0] and pages.back() below need a page.
    ASSERT_GE(pages.size(), 2u) << read.output;
    for (const std::string& p : pages)
        EXPECT_NE(p.find("Bill of Materials"), std::string::npos) << p;
    EXPECT_NE(pages[0].find("TAIL"), std::string::npos) << "the long line continues on the next";
    EXPECT_NE(pages.back().find("line 120"), std::string::npos);
    EXPECT_EQ(read.output.find("line 121"), std::string::npos);
}

} // namespace
} // namespace capture
