// Print Setup and About through the scripted host: the paper, orientation and file chosen reach
// the next print (its page size read by pdfinfo), an empty file name is refused, and About's link
// opens the maker's web address.
#include "dialogs_fixture.h"

#include "pcb/dialogs/about.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/print_setup.h"
#include "pcb/plot/print_job.h"

#include <cstdio>

namespace {

using namespace pcb::dialogs;
namespace fs = std::filesystem;

// Keeps the shared print host's page size and port file before each test and puts them back
// afterwards, because the dialogs write to that one object and a value left behind would change
// what later prints do. A test queues scripts on the host and then calls the dialog's run
// function; the script works the controls, and the press it returns decides how the dialog ends.
class PrintSetupTest : public dialogstest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        const pcb::PrintHost& p = pcb::printHost();
        kept_ = {p.pageWidthMm, p.pageHeightMm, p.portFile};
        host.printerNames = {"PDF file printer"};
        host.defaultPrinterName = "PDF file printer";
    }
    void TearDown() override {
        pcb::PrintHost& p = pcb::printHost();
        p.pageWidthMm = kept_.pageWidthMm, p.pageHeightMm = kept_.pageHeightMm, p.portFile = kept_.portFile;
        BoardFixture::TearDown();
    }
    // The index counts in paperSizes(), so it is also the list's selected entry only while no
    // "Current" entry stands in front. rfind from position 0 can match nowhere but at the start,
    // which makes it a starts-with check; -1 means no such paper.
    int paperIndex(const std::string& prefix) {
        for (size_t i = 0; i < paperSizes().size(); ++i)
            if (std::string(paperSizes()[i].name).rfind(prefix, 0) == 0)
                return int(i);
        return -1;
    }
    ScriptedLayoutDialogHost host;

private:
    struct Kept {
        double pageWidthMm = 0, pageHeightMm = 0;
        fs::path portFile;
    };
    Kept kept_;
};

// The page size pdfinfo reads, in points: "w x h".
std::string pageSize(const fs::path& pdf) {
    const auto r = tsn::test::runTool({"pdfinfo", pdf.string()});
    const size_t at = r.output.find("Page size:");
    // Without a size line the tool's whole output is returned, so the failed comparison shows what
    // pdfinfo said.
    if (at == std::string::npos)
        return r.output;
    double w = 0, h = 0;
    std::sscanf(r.output.c_str() + at, "Page size: %lf x %lf", &w, &h);
    char text[64];
    // Rounded to whole points: A4 is 210 x 297 mm, or 595.28 x 841.89 points, which in landscape
    // gives "842 x 595".
    std::snprintf(text, sizeof text, "%.0f x %.0f", w, h);
    return text;
}

TEST_F(PrintSetupTest, ThePaperOrientationAndFileChosenReachTheNextPrint) {
    TSN_REQUIRE_TOOL("pdfinfo");
    const struct Case {
        const char* paper;
        bool landscape;
        const char* points;
    } cases[] = {{"A4", true, "842 x 595"}, {"Letter", false, "612 x 792"}, {"A3", false, "842 x 1191"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        const fs::path out = dir / (std::string(c.paper) + ".pdf");
        host.scripts.push_back([&](LayoutDialog& d) {
            d.controls[PsPaper].selected = paperIndex(c.paper);
            click(d, c.landscape ? PsLandscape : PsPortrait, {PsPortrait, PsLandscape});
            d.controls.setText(PsFile, out.string());
            return press(d, IdOk);
        });
        ASSERT_EQ(RunPrintSetup(host), ResultOk);
        // The print that follows goes to the printer, not to a file of its own.
        host.scripts.push_back([](LayoutDialog& d) {
            d.controls.check(PpToFile, false);
            return press(d, IdOk);
        });
        ASSERT_EQ(PrintPlotRun(host, 0, nullptr, 0), 1);
        ASSERT_TRUE(fs::exists(out));
        EXPECT_EQ(pageSize(out), c.points);
    }
    // Opened again, the dialog shows what was chosen last.
    host.scripts.push_back([&](LayoutDialog& d) {
        // The last case was A3 in portrait, and printer 0 is the single name given in SetUp.
        EXPECT_EQ(d.controls.at(PsPaper).selected, paperIndex("A3"));
        EXPECT_TRUE(d.controls.checked(PsPortrait));
        EXPECT_EQ(d.controls.at(PsPrinter).selected, 0);
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunPrintSetup(host), ResultCancel);
}

TEST_F(PrintSetupTest, AnEmptyFileIsRefusedAndAnUnlistedPageIsKept) {
    pcb::PrintHost& p = pcb::printHost();
    // The script leaves the paper list alone, so this size has to survive OK by way of the
    // "Current" entry put in front.
    p.pageWidthMm = 100, p.pageHeightMm = 150;
    const fs::path before = p.portFile;
    host.scripts.push_back([](LayoutDialog& d) {
        EXPECT_EQ(d.controls.at(PsPaper).items.front().rfind("Current (100.0 x 150.0 mm)", 0), 0u);
        d.controls.setText(PsFile, "  ");
        // A press that leaves the dialog open returns 0, so the same script can correct the field
        // and press again.
        EXPECT_EQ(press(d, IdOk), 0) << "the dialog stays open";
        d.controls.setText(PsFile, "kept.pdf");
        return press(d, IdOk);
    });
    EXPECT_EQ(RunPrintSetup(host), ResultOk);
    // The one message belongs to the blank file name; the second OK adds none.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(p.pageWidthMm, 100);
    EXPECT_EQ(p.pageHeightMm, 150);
    EXPECT_EQ(p.portFile, "kept.pdf");
}

TEST_F(PrintSetupTest, AboutsLinkOpensTheMakersWebAddress) {
    host.scripts.push_back([](LayoutDialog& d) {
        EXPECT_EQ(d.caption(), "About NimbPCB");
        EXPECT_EQ(d.controls.text(AbName), "NimbPCB Version 1.0");
        EXPECT_EQ(d.controls.text(AbLine), "second line");
        EXPECT_EQ(press(d, AbLink), 0);
        return press(d, IdOk);
    });
    RunAbout(host, "second line");
    EXPECT_EQ(host.opened, std::vector<std::string>{CAboutDlg::webAddress});
    EXPECT_TRUE(host.messages.empty());
    // The first run left no message, so the single one counted below comes from this failed
    // opening.
    host.openSucceeds = false;
    host.scripts.push_back([](LayoutDialog& d) {
        press(d, AbLink);
        return press(d, IdOk);
    });
    RunAbout(host, "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("could not be opened"), std::string::npos);
}

} // namespace
