// Prints to a PDF file through the print manager device and the print job: the title in the
// document's metadata (pdfinfo), the watermark in its text (pdftotext), pages that render
// (pdftoppm), the page tiling, and a failed print that leaves the old file.
#include "plot_fixture.h"

#include "pcb/plot/plot_commands.h"
#include "pcb/plot/plot_log.h"
#include "pcb/plot/print_job.h"
#include "pcb/plot/print_manager.h"

#include "platform/atomic_file.h"

#include "tsn_test/support.h"

namespace {

using namespace plottest;
namespace fs = std::filesystem;

class PrintTest : public PlotTest {};

TEST_F(PrintTest, TheFlowBoardPrintsWithTitleAndWatermarkAndRenders) {
    TSN_REQUIRE_TOOL("pdftotext");
    TSN_REQUIRE_TOOL("pdfinfo");
    TSN_REQUIRE_TOOL("pdftoppm");
    tsn::test::TempDir dir("plot-print-");
    ASSERT_TRUE(loadFlowBoard(dir.path()));
    pcb::plotShowLayers({{0, 0x808080}, {1, 0x0000c0}, {2, 0xc00000}});
    const fs::path pdf = dir / "flow.pdf";
    ASSERT_TRUE(pcb::printPdf(pdf.string(), "A flow board whose name is longer than thirty-one", true));
    const auto info = tsn::test::runTool({"pdfinfo", pdf.string()});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("A flow board whose name is long\n"), std::string::npos) << info.output;
    const auto text = tsn::test::runTool({"pdftotext", "-raw", pdf.string(), "-"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.output.find(pcb::WatermarkText), std::string::npos) << text.output;
    const auto png = tsn::test::runTool({"pdftoppm", "-r", "50", "-png", "-f", "1", "-l", "1", pdf.string(),
                                         (tsn::test::artefactDir() / "flow-print").string()});
    EXPECT_EQ(png.exitCode, 0) << png.output;
    // Without the watermark the text holds no watermark.
    ASSERT_TRUE(pcb::printPdf(pdf.string(), "plain", false));
    EXPECT_EQ(tsn::test::runTool({"pdftotext", pdf.string(), "-"}).output.find(pcb::WatermarkText), std::string::npos);
}

TEST_F(PrintTest, APlotLargerThanThePageTilesColumnByColumnWithOverlap) {
    buildSmallBoard();
    pcb::plotShowLayers({{1, 0}, {2, 0}});
    tsn::test::TempDir dir("plot-tiles-");
    pcb::PrintHost host;
    host.dpi = 100;
    host.marginMm = 0;
    pcb::OutputDevice settings;
    settings.scaleMul = 4;
    auto pages = [&](double widthMils, double heightMils, int centre) {
        host.pageWidthMm = widthMils / 1000 * 25.4;
        host.pageHeightMm = heightMils / 1000 * 25.4;
        pcb::setPrintHost(&host);
        settings.centerOnPage = centre;
        pcb::printPdf((dir / "tiles.pdf").string(), "tiles", false, settings);
        pcb::setPrintHost(nullptr);
        return pcb::printPageState().pages;
    };
    ASSERT_EQ(pages(20000, 20000, 0), 1);
    // The board at four times its size, kept for a look.
    std::filesystem::copy_file(dir / "tiles.pdf", tsn::test::artefactDir() / "small-board-x4.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    const double w = pcb::printPageState().plotWidth, h = pcb::printPageState().plotHeight;
    ASSERT_GT(h, 2600) << "the scaled plot is more than two and a half inches high";
    // One inch wider and taller than the page: two columns of two pages.
    EXPECT_EQ(pages(w - 1000, h - 1000, 0), 4);
    EXPECT_EQ(pages(20000, 20000, 1), 1);
    // A page of half an inch or less is refused rather than counted for ever.
    pcb::plotMessagesClear();
    EXPECT_EQ(pages(500, 20000, 0), 0);
    EXPECT_FALSE(pcb::plotMessages().empty());
}

// A printer dialog that chose a page range.
struct RangeHost : pcb::PrintHost {
    uint32_t from = 0, to = 0;
    bool printDialog(const pcb::OutputDevice& d, pcb::PrintInfo& info) override {
        const bool ok = PrintHost::printDialog(d, info);
        info.fromPage = from;
        info.toPage = to;
        return ok;
    }
};

TEST_F(PrintTest, ThePageRangeOfTheDialogChoosesThePagesPrinted) {
    TSN_REQUIRE_TOOL("pdfinfo");
    buildSmallBoard();
    pcb::plotShowLayers({{1, 0}});
    tsn::test::TempDir dir("plot-range-");
    RangeHost host;
    host.dpi = 100;
    host.marginMm = 0;
    host.pageWidthMm = host.pageHeightMm = 25.4; // one inch: the scaled plot takes several pages
    pcb::OutputDevice settings;
    settings.scaleMul = 4;
    auto printed = [&](uint32_t from, uint32_t to) {
        host.from = from, host.to = to;
        pcb::setPrintHost(&host);
        const fs::path pdf = dir / (std::to_string(from) + "-" + std::to_string(to) + ".pdf");
        const bool written = pcb::printPdf(pdf.string(), "range", false, settings);
        pcb::setPrintHost(nullptr);
        if (!written)
            return 0;
        const auto info = tsn::test::runTool({"pdfinfo", pdf.string()});
        const size_t at = info.output.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
    };
    const int all = printed(0, 0);
    ASSERT_GT(all, 2) << "from and to left at 0 print every page";
    EXPECT_EQ(all, pcb::printPageState().pages);
    EXPECT_EQ(printed(2, 3), 2);
    EXPECT_EQ(printed(3, 2), 0) << "from after to prints nothing";
}

TEST_F(PrintTest, ACancelledDialogOrAFailingFileLeavesTheOldFile) {
    buildSmallBoard();
    pcb::plotShowLayers({{1, 0}});
    tsn::test::TempDir dir("plot-printfail-");
    const fs::path pdf = dir / "old.pdf";
    tsn::test::writeFile(pdf, "old");
    pcb::PrintHost host;
    host.cancel = true;
    pcb::setPrintHost(&host);
    EXPECT_FALSE(pcb::printPdf(pdf.string(), "x", true));
    pcb::setPrintHost(nullptr);
    {
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_FALSE(pcb::printPdf(pdf.string(), "x", true));
    }
    EXPECT_EQ(tsn::test::readFile(pdf), "old");
    EXPECT_FALSE(pcb::printPdf((dir / "missing" / "x.pdf").string(), "x", false));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
