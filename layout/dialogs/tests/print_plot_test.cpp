// The Print/Plot dialog through the scripted host: its enable rules, the file name's extension,
// every refused field, Cancel, the layer batch, and the output it makes compared with the plot
// library's own print (pdftotext) and a DXF read by an outside reader.
#include "dialogs_fixture.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/zoom_layers.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/print_job.h"
#include "pcb/plot/print_manager.h"
#include "pcb/plot/print_preview.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <sstream>

namespace {

using namespace pcb::dialogs;
using dialogstest::BoardFixture;
namespace fs = std::filesystem;

// Each test queues a script that plays the user and then runs the dialog. The choices end up in
// printPlotSettings(), which lives outside the fixture, so tests that depend on certain settings
// set them first.
class PrintPlotTest : public BoardFixture {
protected:
    // Runs the dialog with `script` and answers what PrintPlotRun answered.
    int run(ScriptedLayoutDialogHost::Script script, int32_t* preview = nullptr, int layerBatch = 0) {
        host.scripts.push_back(std::move(script));
        return PrintPlotRun(host, 0, preview, layerBatch);
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(PrintPlotTest, TheDefaultsComeFromTheDesignName) {
    // A design name with a capital shows the difference between two defaults: the title keeps it
    // as "Main", while the file name is lowered to "main.prn".
    fs::copy_file(board(), dir / "Main.qel");
    ASSERT_EQ(engine->open((dir / "Main.qel").string()), 1);
    EXPECT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(PpTitle), "Main");
                  EXPECT_EQ(d.controls.text(PpFile), "main.prn");
                  EXPECT_TRUE(d.controls.checked(PpPrintManager));
                  return press(d, IdCancel);
              }),
              0);
    EXPECT_EQ(host.shown, std::vector<std::string>{"Print/Plot"});
}

TEST_F(PrintPlotTest, TheFormatDrivesTheFileExtensionTheToFileChoiceAndThePrinterList) {
    host.printerNames = {"Office", "Plotter"};
    host.defaultPrinterName = "Plotter";
    run([](LayoutDialog& d) {
        ControlStore& c = d.controls;
        EXPECT_EQ(c.at(PpPrinter).selected, 1) << "the default printer is selected";
        // The braces list the radio buttons of the format group. A change of format swaps the
        // extension of the file name, forces the output to a file for DXF, and disables the fields
        // a DXF plot does not use.
        click(d, PpDxf, {PpDxf, PpPrintManager});
        EXPECT_EQ(c.text(PpFile), "flow.dxf");
        EXPECT_TRUE(c.checked(PpToFile)) << "a DXF plot always goes to a file";
        EXPECT_FALSE(c.enabled(PpToFile));
        EXPECT_FALSE(c.enabled(PpPrinter));
        EXPECT_FALSE(c.enabled(PpTitle));
        click(d, PpPrintManager, {PpDxf, PpPrintManager});
        EXPECT_EQ(c.text(PpFile), "flow.prn");
        EXPECT_FALSE(c.checked(PpToFile)) << "the choice made for the print manager comes back";
        // The round trip is made a second time with the box ticked. Together with the unticked
        // case above it shows that the earlier choice is restored, and not a fixed value.
        click(d, PpToFile);
        click(d, PpDxf, {PpDxf, PpPrintManager});
        click(d, PpPrintManager, {PpDxf, PpPrintManager});
        EXPECT_TRUE(c.checked(PpToFile));
        EXPECT_TRUE(c.enabled(PpFile));
        c.setText(PpFile, "board");
        click(d, PpDxf, {PpDxf, PpPrintManager});
        EXPECT_EQ(c.text(PpFile), "*.dxf") << "a name without a dot";
        // The current view prints what the window shows: no title, scale, shifts or rotation.
        click(d, PpPrintManager, {PpDxf, PpPrintManager});
        click(d, PpCurrentView);
        for (int id : {PpTitle, PpScaleMul, PpScaleDiv, PpShiftX, PpShiftY, PpCenter, PpMirror, PpRotate90,
                       PpPreview, PpKeepDrills})
            EXPECT_FALSE(c.enabled(id)) << id;
        // The second click turns the current view off again. Without it the shift fields would
        // still be disabled by that choice, and the check on centring would prove nothing.
        click(d, PpCurrentView);
        click(d, PpCenter);
        EXPECT_FALSE(c.enabled(PpShiftX)) << "a centred output takes no shift";
        EXPECT_TRUE(c.enabled(PpScaleMul));
        return press(d, IdCancel);
    });
}

TEST_F(PrintPlotTest, EveryRefusedFieldKeepsTheDialogOpenAndCancelThenChangesNothing) {
    PrintPlotDefaults();
    printPlotResetPending() = false;
    // A copy, not a reference: the settings object is shared by all runs, so a reference would
    // change together with what it is compared with.
    const PrintPlotSettings before = printPlotSettings();
    struct Case {
        int control;
        const char* text;
        const char* message; // the start of the message
    };
    // Kept in a variable of its own because the table holds only a pointer to its characters; a
    // temporary string would be gone before the loop reads it.
    const std::string overlong(300, '1');
    // The scale parts accept 1 to 10, so 0 and 11 lie just outside. An empty field, a letter, a
    // negative number and a number with trailing text are refused too.
    const Case cases[] = {
        {PpScaleMul, "0", "The scale ratio"},     {PpScaleMul, "11", "The scale ratio"},
        {PpScaleDiv, "", "The scale ratio"},      {PpScaleDiv, "x", "The scale ratio"},
        {PpScaleDiv, "-1", "The scale ratio"},    {PpScaleMul, "5x", "The scale ratio"},
        {PpShiftX, "abc", "The X shift"},         {PpShiftY, "1..2", "The Y shift"},
        {PpShiftX, overlong.c_str(), "The X shift"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text).substr(0, 20));
        host.messages.clear();
        const int made = run([&](LayoutDialog& d) {
            // Scale 3 and the mirror are valid changes made next to the refused one. If OK stored
            // fields while still checking others, they would show up in the settings compared
            // below.
            d.controls.setText(PpScaleMul, "3");
            d.controls.check(PpMirror, true);
            d.controls.setText(k.control, k.text);
            EXPECT_EQ(press(d, IdOk), 0) << "the dialog stays open";
            EXPECT_EQ(press(d, PpPreview), 0) << "Preview checks as OK does";
            return press(d, IdCancel);
        });
        EXPECT_EQ(made, 0);
        // One message comes from OK and one from Preview, both pressed on the same refused field.
        ASSERT_EQ(host.messages.size(), 2u);
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message begins with the expected words.
        EXPECT_EQ(host.messages[0].rfind(k.message, 0), 0u) << host.messages[0];
        const PrintPlotSettings& now = printPlotSettings();
        EXPECT_EQ(now.device.scaleMul, before.device.scaleMul) << "a refused OK stores no field";
        EXPECT_EQ(now.device.mirror, before.device.mirror);
        EXPECT_EQ(now.device.preview, 0);
    }
    // The bounds pass, and a file name with wild cards or none at all is refused.
    for (const char* scale : {"1", "10"})
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      d.controls.setText(PpScaleDiv, scale);
                      d.controls.check(PpCurrentView, false);
                      // An accepted OK stores the fields, but the script then answers Cancel to
                      // the run, so nothing is printed and the run gives 0. That is why the
                      // divisor of 10 can be read from the settings afterwards.
                      return press(d, IdOk) == ResultOk ? ResultCancel : press(d, IdCancel);
                  }),
                  0);
    EXPECT_EQ(printPlotSettings().device.scaleDiv, 10);
    for (const char* name : {"", "*.prn", "a?.prn"}) {
        host.messages.clear();
        run([&](LayoutDialog& d) {
            d.controls.check(PpToFile, true);
            d.controls.setText(PpFile, name);
            EXPECT_EQ(press(d, IdOk), 0) << name;
            return press(d, IdCancel);
        });
        EXPECT_EQ(host.messages.size(), 1u) << name;
    }
}

TEST_F(PrintPlotTest, TheLayerBatchPrintsInBlackAndWhiteWithoutDxfOrPreview) {
    printPlotResetPending() = false;
    PrintPlotDefaults();
    // The stored format is DXF on purpose: the dialog must open on the print manager all the same,
    // because a layer batch offers no DXF.
    printPlotSettings().device.deviceKind = pcb::DeviceKind::Dxf;
    run(
        [](LayoutDialog& d) {
            EXPECT_FALSE(d.controls.at(PpDxf).visible);
            EXPECT_TRUE(d.controls.checked(PpPrintManager));
            EXPECT_TRUE(d.controls.checked(PpBlackWhite));
            for (int id : {PpBlackWhite, PpPreview, PpCurrentView, PpKeepDrills})
                EXPECT_FALSE(d.controls.enabled(id)) << id;
            return press(d, IdCancel);
        },
        nullptr, 1);
    // Read after a Cancel: for a batch, black and white is set without waiting for OK.
    EXPECT_EQ(printPlotSettings().device.forceBlackAndWhite, 1);
}

// Drops every line that contains "Date", since two PDFs made at different moments differ there.
// Each kept line gets a newline, even a last one that had none, so both sides of a comparison must
// pass through here.
std::string withoutDates(const std::string& pdf) {
    std::istringstream in(pdf);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("Date") == std::string::npos)
            out += line + "\n";
    return out;
}

TEST_F(PrintPlotTest, APrintThroughTheDialogEqualsThePlotLibrarysOwnPrint) {
    TSN_REQUIRE_TOOL("pdftotext");
    pcb::plotShowLayers({{0, 0x808080}, {1, 0x0000c0}, {2, 0xc00000}});
    const fs::path direct = dir / "direct.pdf";
    // These three values repeat what the script chooses in the dialog further down: rotation 90,
    // scale 2 and mirrored. The two prints are comparable only while both places agree.
    pcb::OutputDevice same;
    same.rotation = 90;
    same.scaleMul = 2;
    same.mirror = 1;
    ASSERT_TRUE(pcb::printPdf(direct.string(), "flow", true, same));
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    // The run starts in a folder other than the design's. A relative file name that still lands
    // next to the design shows that it is resolved there and not against the working folder.
    const fs::path old = fs::current_path();
    fs::current_path(elsewhere);
    const int made = run([](LayoutDialog& d) {
        click(d, PpToFile);
        d.controls.setText(PpFile, "dialog.prn");
        click(d, PpRotate90, {PpRotate0, PpRotate90, PpRotate180, PpRotate270});
        d.controls.setText(PpScaleMul, "2");
        click(d, PpMirror);
        return press(d, IdOk);
    });
    EXPECT_EQ(fs::current_path(), elsewhere) << "the working folder comes back";
    // Goes back before the first ASSERT, which would leave the function on failure and keep the
    // whole test process in the other folder.
    fs::current_path(old);
    ASSERT_EQ(made, 1);
    const fs::path printed = dir / "dialog.prn"; // written in the design's folder
    ASSERT_TRUE(fs::exists(printed));
    EXPECT_EQ(withoutDates(tsn::test::readFile(printed)), withoutDates(tsn::test::readFile(direct)));
    const auto a = tsn::test::runTool({"pdftotext", "-raw", printed.string(), "-"});
    const auto b = tsn::test::runTool({"pdftotext", "-raw", direct.string(), "-"});
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.output, b.output);
    // Two pages without text would also compare equal, so one expected word must really be there.
    EXPECT_NE(a.output.find("Tessarine"), std::string::npos);
}

TEST_F(PrintPlotTest, ADxfPlotThroughTheDialogIsReadByAnOutsideReader) {
    TSN_REQUIRE_PYTHON("ezdxf");
    pcb::plotShowLayers({{1, 0x0000c0}});
    const int made = run([](LayoutDialog& d) {
        click(d, PpDxf, {PpDxf, PpPrintManager});
        return press(d, IdOk);
    });
    ASSERT_EQ(made, 1) << (host.messages.empty() ? "" : host.messages[0]);
    EXPECT_EQ(printPlotSettings().device.units, 2);
    const fs::path dxf = dir / "flow.dxf";
    ASSERT_TRUE(fs::exists(dxf));
    // The path goes in as an argument of the Python program, after the code, and is read as
    // sys.argv[1], so no character in it needs quoting. The program prints the number of entities
    // in the model space.
    const auto read = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); print(len(list(d.modelspace())))", dxf.string()});
    // Must hold before the output is turned into a number: std::stoi throws when the text is an
    // error message.
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_GT(std::stoi(read.output), 0);
}

TEST_F(PrintPlotTest, PreviewClosesTheDialogAndAsksForThePreview) {
    // The run reports the wish for a preview through this variable, and the stored device settings
    // carry the same flag.
    int32_t preview = 0;
    run([](LayoutDialog& d) { return press(d, PpPreview); }, &preview);
    EXPECT_EQ(preview, 1);
    EXPECT_EQ(printPlotSettings().device.preview, 1);
}

// The preview shows the pages the printer gets: as many as the PDF the print writes has (read by
// pdfinfo), each with the board drawn on it; its Print button opens the dialog again, which
// prints.
TEST_F(PrintPlotTest, ThePreviewShowsThePagesOfThePrintAndItsPrintButtonPrints) {
    TSN_REQUIRE_TOOL("pdfinfo");
    pcb::plotShowLayers({{0, 0x808080}, {1, 0x0000c0}, {2, 0xc00000}});
    int32_t preview = 0;
    run(
        [](LayoutDialog& d) {
            d.controls.setText(PpScaleMul, "4"); // over several pages
            return press(d, PpPreview);
        },
        &preview);
    ASSERT_EQ(preview, 1);
    // The call-backs the dialog's run installed outlive its record of the device.
    const int32_t counted = pcb::PrintPreview().pageCount();
    pcb::printManagerEnd();
    // More than one page is needed here, or the checks on page numbers and the count in the PDF
    // would say little. The scale of 4 set in the dialog provides for it.
    EXPECT_GT(counted, 1);
    std::vector<int> inked;
    host.previewed = [&](const pcb::PrintPreview& pages) {
        EXPECT_EQ(pages.pageCount(), counted);
        EXPECT_EQ(pages.paperWidth(), 850);
        EXPECT_EQ(pages.paperHeight(), 1100);
        // Pages are numbered from 1 to pageCount(); a number on either side of that range gives no
        // image.
        EXPECT_EQ(pages.render(0), nullptr);
        EXPECT_EQ(pages.render(pages.pageCount() + 1), nullptr);
        for (int32_t n = 1; n <= pages.pageCount(); ++n) {
            const auto image = pages.render(n);
            // A failed ASSERT leaves only this call-back, not the test. The number of entries in
            // inked is compared with the page count later, which shows whether the loop reached
            // the last page.
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->caps().pixelWidth, 850);
            int ink = 0;
            // Looks at every second pixel in both directions, a quarter of the page, to save time.
            // Each comparison adds 1 for a pixel that is not white.
            for (int32_t y = 0; y < image->caps().pixelHeight; y += 2)
                for (int32_t x = 0; x < image->caps().pixelWidth; x += 2)
                    ink += image->pixel(x, y) != 0xffffff;
            inked.push_back(ink);
            if (n == 1)
                image->writePng(tsn::test::artefactDir() / "print_preview_page1.png");
        }
    };
    // The answer stands for the preview's Print button. PrintPreviewRun then opens the Print/Plot
    // dialog, so the script queued next must be there before the call.
    host.previewAnswers = {PreviewPrintAsked};
    host.scripts.push_back([](LayoutDialog& d) {
        click(d, PpToFile);
        d.controls.setText(PpFile, "previewed.prn");
        return press(d, IdOk);
    });
    EXPECT_EQ(PrintPreviewRun(host), 1);
    EXPECT_EQ(host.previews, 1);
    ASSERT_EQ(inked.size(), size_t(counted));
    // The largest count is tested, so one page with ink is enough; a page of the spread may show
    // an empty part of the board.
    EXPECT_GT(*std::max_element(inked.begin(), inked.end()), 0) << "the board is drawn";
    const fs::path printed = dir / "previewed.prn";
    ASSERT_TRUE(fs::exists(printed));
    const auto info = tsn::test::runTool({"pdfinfo", printed.string()});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    const size_t at = info.output.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info.output;
    // "Pages:" is 6 characters long, and std::stoi skips the blanks that follow it and stops after
    // the digits.
    EXPECT_EQ(std::stoi(info.output.substr(at + 6)), counted) << info.output;
}

TEST_F(PrintPlotTest, ThePreviewOfTheViewOnOnePageOrADxfPlotIsNotShown) {
    run([](LayoutDialog& d) {
        click(d, PpDxf, {PpDxf, PpPrintManager});
        return press(d, IdOk);
    });
    EXPECT_EQ(PrintPreviewRun(host), 0);
    // Puts the format back to the print manager, so the second refusal can come only from the
    // current view setting.
    printPlotSettings().device.deviceKind = pcb::DeviceKind::PrintManager;
    printPlotSettings().currentViewOnly = 1;
    EXPECT_EQ(PrintPreviewRun(host), 0);
    EXPECT_EQ(host.previews, 0);
}

} // namespace

namespace {

using namespace boarddb;

// Colour rules are numbered from 1. Whole records are copied, so comparing two results covers the
// number of rules as well as every byte in them.
std::vector<std::vector<uint8_t>> colourRules() {
    DbRec h{};
    DbGet(&h);
    std::vector<std::vector<uint8_t>> rules;
    for (int32_t i = 1; i <= h.colourCount; ++i) {
        rules.emplace_back(ColorRec::size);
        DbColorGet(i, rules.back().data());
    }
    return rules;
}

} // namespace

// The layers chosen print one after another with one Print/Plot dialog: each into a file of its
// own that a PDF reader opens, and the design's colour rules are as before afterwards.
TEST_F(PrintPlotTest, TheLayerByLayerPrintAsksOnceWritesAFilePerLayerAndKeepsTheColourRules) {
    TSN_REQUIRE_TOOL("pdfinfo");
    const auto rulesBefore = colourRules();
    host.scripts.push_back([](LayoutDialog& d) {
        // The cast is right only because the layer list is the first dialog PrintSelectedLayers
        // opens; the scripts are used in the order they were queued.
        auto& layers = static_cast<CSelectLayersDlg&>(d);
        // Only the rows 0 and 1 stay checked, which gives the 2 printed layers and the files for
        // layers 1 and 2 below.
        for (int row = 2; row < layers.list().rowCount(); ++row)
            layers.list().checked[size_t(row)] = 0;
        return press(d, IdOk);
    });
    const fs::path file = dir / "layers.pdf";
    host.scripts.push_back([&](LayoutDialog& d) {
        EXPECT_FALSE(d.controls.at(PpDxf).visible) << "one layer of a batch";
        // A click toggles the box, and the settings may already have it ticked from an earlier
        // run, so it is clicked only when clear.
        if (!d.controls.checked(PpToFile))
            click(d, PpToFile);
        d.controls.setText(PpFile, file.string());
        return press(d, IdOk);
    });
    EXPECT_EQ(PrintSelectedLayers(host), 2);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Select Layers for Printing", "Print/Plot"}))
        << "the pages after the first take the first page's settings";
    for (int layer : {1, 2}) {
        // The layer goes in front of the extension: "layers.pdf" becomes "layers-L1.pdf" and
        // "layers-L2.pdf".
        const fs::path page = dir / ("layers-L" + std::to_string(layer) + ".pdf");
        // The lambda lists the files that do exist. It runs only when the check fails, as gtest
        // evaluates the message only then.
        ASSERT_TRUE(fs::exists(page)) << page << [&] {
            std::string names;
            for (const auto& e : fs::recursive_directory_iterator(dir / ""))
                names += " " + e.path().string();
            return names;
        }();
        const auto info = tsn::test::runTool({"pdfinfo", page.string()});
        EXPECT_EQ(info.exitCode, 0) << info.output;
        EXPECT_NE(info.output.find("Pages:"), std::string::npos) << info.output;
    }
    EXPECT_FALSE(fs::exists(file)) << "no page went to the unnumbered name";
    EXPECT_EQ(colourRules(), rulesBefore);
    EXPECT_FALSE(pcb::multiLayerPrint().open) << "the job is over";

    // Cancel in the layer list or the first Print/Plot dialog prints nothing.
    host.shown.clear();
    // No script is queued, which the host treats as a Cancel of the layer list.
    EXPECT_EQ(PrintSelectedLayers(host), 0);
    host.scripts.push_back([](LayoutDialog& d) { return press(d, IdOk); });
    EXPECT_EQ(PrintSelectedLayers(host), 0);
    // One dialog from the first call and two from the second, where the layer list was accepted
    // and the Print/Plot dialog found no script.
    EXPECT_EQ(host.shown.size(), 3u);
}
