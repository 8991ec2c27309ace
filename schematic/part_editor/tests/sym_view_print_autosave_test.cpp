// Fit and Previous, printing scaled and tiled (pages counted by an outside PDF reader), and
// autosave: copies beside the library with the unsaved work, gone after a save or a close,
// offered at the next open, and never touched by a second program on the same library.
#include "part_editor_fixture.h"

#include "capture/gr_wprint.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace capture::test {
namespace {

namespace fs = std::filesystem;
using platform::MbResult;

class viewPrintAutosave : public partEditorTest {
protected:
    ~viewPrintAutosave() override {
        cfg::viewfitpercent.setValue(fitWas);
        autosaveRecoveryHook() = nullptr;
    }
    static std::string bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int64_t fitWas = cfg::viewfitpercent.value;
};

TEST_F(viewPrintAutosave, FitShowsTheSymbolsExtentAndPreviousStepsBackThroughTheViews) {
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    EXPECT_FALSE(editor.enabled(symcmd::zoomPrevious));
    auto fitWith = [&](int64_t percent) {
        cfg::viewfitpercent.setValue(percent);
        EXPECT_EQ(editor.runCommand(symcmd::zoomFit), 0);
        return host.zoomedTo;
    };
    const zbox exact = fitWith(100);
    zbox extent;
    editor.state.symbol->extent(extent, true);
    const zpoint o = editor.state.origin;
    EXPECT_EQ(exact.x1, 0);
    EXPECT_EQ(exact.y1, 0);
    EXPECT_EQ(exact.x2, o.x + std::max(extent.x2, std::min(extent.x1, 0) + editor.state.symbol->width));
    EXPECT_EQ(exact.y2, o.y + std::max(extent.y2, std::min(extent.y1, 0) + editor.state.symbol->height));
    // Out of range percentages are taken as their limits; a smaller share shows more around.
    EXPECT_EQ(fitWith(250).x2, exact.x2);
    const zbox half = fitWith(50);
    EXPECT_EQ(fitWith(10).x2, half.x2);
    EXPECT_GT(half.x2, exact.x2);
    const double w = std::max(extent.x2, editor.state.symbol->width) - std::min(extent.x1, 0);
    EXPECT_NEAR(half.x2 - exact.x2,
                w / std::sqrt(0.5) - w - std::trunc((1 - std::sqrt(0.5)) * std::trunc(w / 2)), 2);

    // Previous walks back through the views in the order they were left.
    ASSERT_EQ(editor.runCommand(symcmd::zoomAll), 0);
    const zbox page = host.zoomedTo;
    ASSERT_EQ(editor.runCommand(symcmd::zoomFit), 0);
    EXPECT_TRUE(editor.enabled(symcmd::zoomPrevious));
    ASSERT_EQ(editor.runCommand(symcmd::zoomPrevious), 0);
    EXPECT_EQ(host.zoomedTo.x2, page.x2);
    EXPECT_EQ(host.zoomedTo.y2, page.y2);
    ASSERT_EQ(editor.runCommand(symcmd::zoomPrevious), 0);
    EXPECT_EQ(host.zoomedTo.x2, half.x2);
}

// The window scrolls by the part editor's own pan steps (a line symFinePanDelta, a page
// symCoarsePanDelta percent of what is shown), never the schematic's; each scroll can be stepped
// back with Previous, and an auto-pan step toward the right stops at the drawing's end.
TEST_F(viewPrintAutosave, ScrollingTakesThePartEditorsPanSteps) {
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    struct kept {
        int64_t fine = cfg::symFinePanDelta.value, coarse = cfg::symCoarsePanDelta.value,
                schFine = cfg::FinePanDelta.value, schCoarse = cfg::CoarsePanDelta.value;
        ~kept() {
            cfg::symFinePanDelta.setValue(fine);
            cfg::symCoarsePanDelta.setValue(coarse);
            cfg::FinePanDelta.setValue(schFine);
            cfg::CoarsePanDelta.setValue(schCoarse);
        }
    } settings;
    cfg::symFinePanDelta.setValue(5);
    cfg::symCoarsePanDelta.setValue(50);
    cfg::FinePanDelta.setValue(25);
    cfg::CoarsePanDelta.setValue(90);
    struct row {
        int hCode, vCode;
        zpoint by;
    };
    const row rows[] = {{scrollcode::lineDown, scrollcode::none, {20, 0}},
                        {scrollcode::pageDown, scrollcode::none, {200, 0}},
                        {scrollcode::none, scrollcode::pageUp, {0, -150}},
                        {scrollcode::none, scrollcode::lineUp, {0, -15}},
                        {scrollcode::top, scrollcode::none, {-100, 0}}};
    for (const row& r : rows) {
        host.zoomedTo = {100, 100, 500, 400}; // 400 by 300 shown
        EXPECT_TRUE(editor.commands.scroll(editor.state, r.hCode, 0, r.vCode, 0, false));
        EXPECT_EQ(host.zoomedTo, (zbox{100 + r.by.x, 100 + r.by.y, 500 + r.by.x, 400 + r.by.y}))
            << r.hCode << " " << r.vCode;
    }
    ASSERT_EQ(editor.runCommand(symcmd::zoomPrevious), 0);
    EXPECT_EQ(host.zoomedTo, (zbox{100, 100, 500, 400})) << "the view before the scroll";

    // The drawing ends left of what is shown: an auto-pan step to the right is not taken, one
    // to the left is.
    const zpoint extent = editor.state.extent();
    host.zoomedTo = {0, 0, extent.x + 10, extent.y + 10};
    EXPECT_FALSE(editor.commands.scroll(editor.state, scrollcode::pageDown, 0, scrollcode::none, 0, true));
    EXPECT_TRUE(editor.commands.scroll(editor.state, scrollcode::pageUp, 0, scrollcode::none, 0, true));
    EXPECT_LT(host.zoomedTo.x1, 0);
}

TEST(symPrintLayoutTest, FitIsOneBelowTheExactShareAndLargeReportsAreTiledColumnByColumn) {
    struct row {
        const char* what;
        int32_t w, h;
        bool fit, landscape;
        int percent;
        int expectPercent;
        std::vector<zbox> tiles;
    };
    // Letter paper, half-inch margins: 750 by 1000 hundredths of an inch to print on.
    const row rows[] = {
        {"small symbol fitted", 100, 50, true, false, 200, 749, {{0, 0, 100, 50}}},
        {"fits one sheet at 100%", 700, 900, false, false, 100, 100, {{0, 0, 700, 900}}},
        {"twice the sheet across",
         1500,
         500,
         false,
         false,
         100,
         100,
         {{0, 0, 750, 500}, {750, 0, 1500, 500}}},
        {"200% doubles it", 750, 400, false, false, 200, 200, {{0, 0, 375, 400}, {375, 0, 750, 400}}},
        {"four tiles, column by column",
         1500,
         2000,
         false,
         false,
         100,
         100,
         {{0, 0, 750, 1000}, {0, 1000, 750, 2000}, {750, 0, 1500, 1000}, {750, 1000, 1500, 2000}}},
        {"landscape turns the sheet", 1000, 700, false, true, 100, 100, {{0, 0, 1000, 700}}},
        {"a percentage past the limits is held to them",
         100,
         100,
         false,
         false,
         5000,
         1000,
         {{0, 0, 75, 100}, {75, 0, 100, 100}}},
    };
    for (const row& r : rows) {
        symPrintJob job;
        job.fit = r.fit;
        job.landscape = r.landscape;
        job.percent = r.percent;
        const symPrintLayout l = layoutPrintedReport(r.w, r.h, job);
        EXPECT_EQ(l.percent, r.expectPercent) << r.what;
        ASSERT_EQ(l.tiles.size(), r.tiles.size()) << r.what;
        for (size_t i = 0; i < l.tiles.size(); ++i) {
            EXPECT_EQ(l.tiles[i].x1, r.tiles[i].x1) << r.what << " tile " << i;
            EXPECT_EQ(l.tiles[i].y1, r.tiles[i].y1) << r.what << " tile " << i;
            EXPECT_EQ(l.tiles[i].x2, r.tiles[i].x2) << r.what << " tile " << i;
            EXPECT_EQ(l.tiles[i].y2, r.tiles[i].y2) << r.what << " tile " << i;
        }
    }
}

// The number of pages of a PDF file as an outside reader counts them.
int pdfPages(const fs::path& file) {
    const auto r = tsn::test::runTool({"pdfinfo", file.string()});
    const size_t at = r.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(r.output.c_str() + at + 6);
}

TEST_F(viewPrintAutosave, ChosenSymbolsPrintTiledAndOnePageNumberPrintsOnlyThatSheet) {
    TSN_REQUIRE_TOOL("pdfinfo");
    TSN_REQUIRE_TOOL("pdftotext");
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    symPrintJob job;
    job.currentOnly = false;
    job.names = {"C", "LM358", "NOSUCH"};
    job.percent = 1000; // large enough to need several sheets each
    const fs::path all = dir / "all.pdf";
    boxes.texts.clear();
    const int sheets = editor.commands.printSymbols(editor.state, job, all.string());
    EXPECT_TRUE(boxes.shown("NOSUCH")) << "the symbol that cannot be read is told of";
    ASSERT_GT(sheets, 2);
    EXPECT_EQ(pdfPages(all), sheets);
    job.page = 2;
    const fs::path one = dir / "one.pdf";
    EXPECT_EQ(editor.commands.printSymbols(editor.state, job, one.string()), 1);
    EXPECT_EQ(pdfPages(one), 1);
    // Fitted, each symbol is one sheet that names it.
    job.page = -2;
    job.fit = true;
    const fs::path fitted = dir / "fitted.pdf";
    EXPECT_EQ(editor.commands.printSymbols(editor.state, job, fitted.string()), 2);
    const auto text = tsn::test::runTool({"pdftotext", "-layout", fitted.string(), "-"});
    EXPECT_NE(text.output.find("LM358"), std::string::npos) << text.output;
    // Nothing chosen: no file.
    job.names.clear();
    const fs::path none = dir / "none.pdf";
    EXPECT_EQ(editor.commands.printSymbols(editor.state, job, none.string()), 0);
    EXPECT_FALSE(fs::exists(none));
    EXPECT_TRUE(editor.state.symbol->reportTexts().empty());
}

// The shipped op-amp's report at 100 percent with every section: the page holds it whole, the
// pin table and the last property line included.
TEST_F(viewPrintAutosave, TheReportPageHoldsTheWholeReport) {
    TSN_REQUIRE_TOOL("pdftotext");
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    symPrintJob job;
    job.percent = 100;
    const fs::path printed = dir / "report.pdf";
    ASSERT_GT(editor.commands.printSymbols(editor.state, job, printed.string()), 0);
    const std::string text = tsn::test::runTool({"pdftotext", "-layout", printed.string(), "-"}).output;
    for (const char* shown : {"Pin Data", "GAIN = 100k", "Description = Dual operational amplifier", "V-"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
}

// The preview shows the sheets the print would have, each as the framework draws a page: on
// the whole paper, the tile standing in from the margins.
TEST_F(viewPrintAutosave, ThePreviewShowsTheSheetsOfThePrintWithinTheMargins) {
    TSN_REQUIRE_TOOL("pdfinfo");
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    symPrintJob job;
    job.percent = 1000;
    job.marginLeft = 100; // one inch
    const fs::path printed = dir / "printed.pdf";
    const int sheets = editor.commands.printSymbols(editor.state, job, printed.string());
    ASSERT_GT(sheets, 1);
    ASSERT_EQ(pdfPages(printed), sheets);

    job.preview = true;
    std::vector<std::unique_ptr<deviceContext>> shown;
    host.previewed = [&](const printPreviewPages& pages) {
        for (int32_t n = 1; n <= pages.count; ++n) {
            // A letter sheet at 100 dots per inch: one unit is one pixel at 100 percent.
            auto image = deviceContext::createImage(850, 1100, 100);
            printerSetup setup;
            setup.pageWidthMm = 215.9, setup.pageHeightMm = 279.4, setup.dpi = 100;
            setup.printableWidth = 850, setup.printableHeight = 1100;
            grWPrint printer(setup);
            printer.holdSchematicRequest({});
            printer.bindPrintDC(image.get());
            currentDrawenv scope(&printer);
            ASSERT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 1);
            printer.beginPage();
            pages.draw(printer, n);
            printer.endPage();
            printer.endDraw(false, false);
            shown.push_back(std::move(image));
        }
    };
    host.asked.clear();
    EXPECT_EQ(editor.commands.printSymbols(editor.state, job, ""), sheets);
    EXPECT_EQ(host.asked, std::vector<std::string>{"Print Preview"}) << "no file is asked for";
    ASSERT_EQ(static_cast<int>(shown.size()), sheets);
    const auto inked = [](const deviceContext& image, int32_t fromX, int32_t toX) {
        int n = 0;
        for (int32_t y = 0; y < image.caps().pixelHeight; ++y)
            for (int32_t x = fromX; x < toX; ++x)
                n += (image.pixel(x, y) & 0xffffff) != 0xffffff ? 1 : 0;
        return n;
    };
    for (const auto& image : shown)
        EXPECT_EQ(inked(*image, 0, 95), 0) << "nothing is drawn on the left margin";
    EXPECT_GT(inked(*shown.front(), 100, 850), 0) << "the first sheet shows the symbol";
    EXPECT_TRUE(editor.state.symbol->reportTexts().empty());

    // Without a preview nothing is shown and nothing printed.
    host.previewed = nullptr;
    EXPECT_EQ(editor.commands.printSymbols(editor.state, job, ""), 0);
}

TEST_F(viewPrintAutosave, AutosaveCopiesTheUnsavedWorkAndASaveOrACloseRemovesIt) {
    TSN_REQUIRE_PYTHON();
    ASSERT_EQ(editor.open(library(), "C"), 0);
    const fs::path copy = dir / "sample.slv";
    EXPECT_EQ(editor.commands.autosave(editor.state), 0);
    EXPECT_FALSE(fs::exists(copy)) << "nothing unsaved, nothing copied";
    const std::string before = bytesOf(dir / "sample.slb");
    ASSERT_EQ(editor.runCommand(symcmd::pin), 0);
    click(at(20, 0));
    editor.runCommand(symcmd::cancel);
    ASSERT_EQ(editor.commands.autosave(editor.state), 0);
    ASSERT_TRUE(fs::exists(copy));
    // The outside reader knows a symbol library by its extension.
    fs::create_directory(dir / "seen");
    fs::copy_file(copy, dir / "seen" / "sample.slb");
    const std::string out = readBack(dir / "seen" / "sample.slb");
    const size_t c = out.find("symbol C box");
    ASSERT_NE(c, std::string::npos) << out;
    EXPECT_NE(out.substr(c, out.find("symbol", c + 1) - c).find("pin 3 3 n 20 0 h"), std::string::npos)
        << out;
    EXPECT_NE(out.find("symbol LM358"), std::string::npos) << "the rest of the library is in the copy";
    // The library itself is untouched and the work is still unsaved.
    EXPECT_EQ(bytesOf(dir / "sample.slb"), before);
    EXPECT_TRUE(editor.state.symbolModified());
    EXPECT_EQ(host.title.substr(0, 1), "*");
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    EXPECT_FALSE(fs::exists(copy)) << "a save removes the copy";

    // Work that is let go without saving takes its copy with it.
    ASSERT_EQ(editor.runCommand(symcmd::pin), 0);
    click(at(30, 0));
    editor.runCommand(symcmd::cancel);
    ASSERT_EQ(editor.commands.autosave(editor.state), 0);
    ASSERT_TRUE(fs::exists(copy));
    boxes.answers = {MbResult::No};
    ASSERT_EQ(editor.runCommand(symcmd::newLibrary), 0);
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(viewPrintAutosave, ACopyLeftBehindIsOfferedAtTheNextOpenAndCancelKeepsTheEditorAsItWas) {
    ASSERT_EQ(editor.open(library(), "C"), 0);
    editor.state.symbol->markModified();
    ASSERT_EQ(editor.commands.autosave(editor.state), 0);
    // A session that ended without letting go: the copy stays behind.
    const std::string left = bytesOf(dir / "sample.slv");
    editor.state.releaseLibraries();
    std::ofstream(dir / "sample.slv", std::ios::binary) << left;

    headlessSymHost otherHost;
    symEditor other(otherHost);
    fs::copy_file(sampleLibrary(), dir / "other.slb");
    ASSERT_EQ(other.open((dir / "other.slb").string(), "R"), 0);
    std::vector<std::pair<std::string, std::string>> offered;
    int answer = 1;
    autosaveRecoveryHook() = [&](const std::string& sym, const std::string& pkg) {
        offered.emplace_back(sym, pkg);
        return answer;
    };
    EXPECT_EQ(other.commands.openSymbolLibrary(other.state, library()), 1);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].first, library());
    EXPECT_EQ(offered[0].second, (dir / "sample.plb").string());
    EXPECT_EQ(other.state.libraryPath(), (dir / "other.slb").string()) << "Cancel keeps what was open";
    answer = 0;
    EXPECT_EQ(other.commands.openSymbolLibrary(other.state, library()), 0);
    // Opening the open library again offers nothing: its copies are its own.
    offered.clear();
    EXPECT_EQ(other.commands.openSymbolLibrary(other.state, library()), 0);
    EXPECT_TRUE(offered.empty());
}

TEST_F(viewPrintAutosave, ASecondProgramOnTheLibraryNeitherOffersNorWritesItsCopies) {
    ASSERT_EQ(editor.open(library(), "C"), 0);
    editor.state.symbol->markModified();
    ASSERT_EQ(editor.commands.autosave(editor.state), 0);
    const std::string copy = bytesOf(dir / "sample.slv");
    ASSERT_FALSE(copy.empty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program: the library is in use, its copies are never offered nor written.
        int offered = 0;
        autosaveRecoveryHook() = [&](const std::string&, const std::string&) { return ++offered, 0; };
        platform::setMessageBoxSink([](const platform::MessageBoxRequest&) { return MbResult::Ok; });
        headlessSymHost otherHost;
        symEditor other(otherHost);
        const int opened = other.open(library(), "C");
        other.commands.autosave(other.state);
        other.state.releaseLibraries();
        _exit(opened == symmsg::libraryInUse && offered == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(bytesOf(dir / "sample.slv"), copy) << "the first program's copy is as it wrote it";
}

} // namespace
} // namespace capture::test
