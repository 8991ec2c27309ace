// The selection gestures and the view picks, print and export, and the edits refused on bad
// input, on a copy of the example in a view on the image back end.
#include "capture/commands.h"
#include "editor_session.h"
#include "schematic_file_check.h"

#include "capture/app_options/printer_settings.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_registry.h"
#include "capture/copper.h"
#include "capture/display_layer.h"
#include "capture/editor/output_dialogs.h"
#include "capture/epart.h"
#include "capture/error_reporter.h"
#include "capture/gr_wprint.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/bom_dialogs.h"
#include "capture/sheet_dialogs/forward_annotate.h"
#include "capture/shell/tool_table.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/textbox.h"
#include "platform/paths.h"

#include <sys/stat.h>

namespace capture {
namespace {

std::vector<uint32_t> selectedIds(schAct& act) {
    std::vector<uint32_t> ids;
    for (schitem* item : act.getState()->selection.items)
        if (!item->getCopperConst() || dynamic_cast<copper*>(item))
            ids.push_back(item->id);
    return ids;
}

bool holds(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(editorSession, BoxControlAndShiftSelection) {
    // A box from empty paper around C1 (id 2) and R1 (id 3).
    dragFromTo({150, 60}, {360, 130});
    std::vector<uint32_t> ids = selectedIds(*act);
    EXPECT_TRUE(holds(ids, 2) && holds(ids, 3)) << ids.size();
    EXPECT_FALSE(holds(ids, 4)) << "R2 lies outside";
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    EXPECT_TRUE(act->getState()->selection.boxShown) << "the rectangle stays as the selection's box";

    click({220, 100}, keyflag::control); // C1 toggled out
    ids = selectedIds(*act);
    EXPECT_FALSE(holds(ids, 2));
    EXPECT_TRUE(holds(ids, 3));
    click({220, 100}, keyflag::control); // and in again
    EXPECT_TRUE(holds(selectedIds(*act), 2));

    // Shift-drag keeps the selection and adds what lies in the new box (R2, id 4).
    dragFromTo({290, 180}, {360, 215}, keyflag::shift);
    ids = selectedIds(*act);
    EXPECT_TRUE(holds(ids, 2) && holds(ids, 3) && holds(ids, 4));

    // A plain click on an unselected part replaces the selection; on empty paper clears it.
    click({120, 200});
    ids = selectedIds(*act);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], 5u);
    click({700, 600});
    EXPECT_TRUE(act->getState()->selection.items.empty());
}

TEST_F(editorSession, ZoomAndPanPicksReturnThroughTheViewStack) {
    const int32_t fitted = image.zoom();
    ASSERT_TRUE(schCommands::runsCommand(cmd::zoomIn)) << "View > Zoom > In is the editor's";
    commands.run(*act, cmd::zoomIn);
    EXPECT_EQ(act->getState()->mode, actmode::zoomIn);
    EXPECT_EQ(image.zoom(), fitted) << "nothing before the click";
    click({300, 200});
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    EXPECT_GT(image.zoom(), fitted);
    ASSERT_TRUE(view->zoomPrevious());
    EXPECT_EQ(image.zoom(), fitted);

    commands.run(*act, cmd::zoomOut);
    click({300, 200});
    EXPECT_LT(image.zoom(), fitted);
    ASSERT_TRUE(view->zoomPrevious());
    EXPECT_EQ(image.zoom(), fitted);

    commands.run(*act, cmd::zoomArea);
    EXPECT_EQ(act->getState()->mode, actmode::zoomAreaStart);
    dragFromTo({200, 80}, {360, 220});
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    EXPECT_GT(image.zoom(), fitted);
    EXPECT_TRUE(act->getState()->selection.items.empty()) << "a zoom area selects nothing";
    ASSERT_TRUE(view->zoomPrevious());
    EXPECT_EQ(image.zoom(), fitted);

    commands.run(*act, cmd::panNewCenter);
    click({400, 300});
    EXPECT_EQ(view->viewCentre(), (zpoint{400, 300}));
    ASSERT_TRUE(view->zoomPrevious());

    // Cancel leaves a pick without changing the view.
    commands.run(*act, cmd::zoomIn);
    commands.run(*act, cmd::cancel);
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    EXPECT_EQ(image.zoom(), fitted);

    // Page Up zooms at once: about the middle of the window when idle, about the pointer while a
    // wire is drawn, whose drawing goes on.
    const auto middle = [&] {
        zpoint origin, extent;
        image.getVisibleArea(&origin, &extent);
        return zpoint{origin.x + extent.x / 2, origin.y + extent.y / 2};
    };
    const zpoint before = middle();
    commands.run(*act, cmd::zoomInAtOnce);
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    EXPECT_GT(image.zoom(), fitted);
    EXPECT_NEAR(middle().x, before.x, 2);
    EXPECT_NEAR(middle().y, before.y, 2);
    ASSERT_TRUE(view->zoomPrevious());
    commands.run(*act, cmd::drawWire);
    clickAt({450, 300});
    pointAt({520, 320});
    commands.run(*act, cmd::zoomInAtOnce);
    EXPECT_EQ(act->getState()->mode, actmode::wireDraw);
    EXPECT_NEAR(middle().x, 520, 2);
    EXPECT_NEAR(middle().y, 320, 2);
    // View > Zoom > In and Out too: in a gesture they pick no point, they zoom about the pointer
    // and the wire goes on.
    const int32_t drawingAt = image.zoom();
    pointAt({480, 340});
    commands.run(*act, cmd::zoomOut);
    EXPECT_EQ(act->getState()->mode, actmode::wireDraw);
    EXPECT_LT(image.zoom(), drawingAt);
    EXPECT_NEAR(middle().x, 480, 2);
    EXPECT_NEAR(middle().y, 340, 2);
    const int32_t zoomedOut = image.zoom();
    commands.run(*act, cmd::zoomIn);
    EXPECT_EQ(act->getState()->mode, actmode::wireDraw);
    EXPECT_GT(image.zoom(), zoomedOut);
    commands.run(*act, cmd::cancel);
}

// Print to File shows its job in the program's progress box: "Initializing printer", then each
// page's prompt; its Cancel ends the job, which leaves no file and says nothing more.
TEST_F(editorSession, PrintToFileShowsItsPagesInTheProgressBoxAndItsCancelWritesNothing) {
    scriptedDialogs dialogs;
    const ownSettingsFile settings(dir.path() / "NimbCapture.ini");
    struct programBox : printProgress {
        std::vector<std::string> prompts;
        size_t cancelAt = 0; // the prompt whose answer is the Cancel; 0 never
        bool pressed() const { return cancelAt && prompts.size() >= cancelAt; }
        void start(const std::string& prompt) override { prompts.push_back(prompt); }
        bool setPrompt(const std::string& prompt) override {
            prompts.push_back(prompt);
            return pressed();
        }
        bool cancelled() override { return pressed(); }
    } box;
    installPrintProgress(&box);
    const std::filesystem::path pdf = dir.path() / "printed.pdf";
    host.answer = pdf.string();
    box.cancelAt = 3; // Cancel while page 2 begins
    dialogs.answer([](dialog&) {});
    commands.run(*act, cmd::print);
    ASSERT_GE(box.prompts.size(), 3u);
    EXPECT_EQ(box.prompts[0], "Initializing printer");
    EXPECT_EQ(box.prompts[1], "PDF on " + pdf.string() + "\nPrinting page 1");
    EXPECT_EQ(box.prompts[2], "PDF on " + pdf.string() + "\nPrinting page 2");
    EXPECT_EQ(box.prompts.size(), 3u) << "no page after the Cancel";
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    box.prompts.clear();
    box.cancelAt = 0;
    dialogs.answer([](dialog&) {});
    commands.run(*act, cmd::print);
    EXPECT_EQ(box.prompts.size(), 4u) << "the three pages of the example";
    EXPECT_TRUE(std::filesystem::exists(pdf));
    installPrintProgress(nullptr);
}

TEST_F(editorSession, PrintFollowsThePrinterSetUpAndSpreadsALargePrintAcrossSheets) {
    TSN_REQUIRE_TOOL("pdfinfo");
    TSN_REQUIRE_TOOL("pdftotext");
    scriptedDialogs dialogs;
    // The printer set-up lives in the settings file: this test's own.
    const ownSettingsFile settings(dir.path() / "NimbCapture.ini");
    printSettings setup;
    setup.paper = "A4";
    setup.landscape = true;
    setup.marginMm = 5;
    ASSERT_TRUE(setup.save());
    const auto info = [&] {
        const tsn::test::ToolResult r = tsn::test::runTool({"pdfinfo", host.answer});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    };
    // Fitted: one A4 landscape sheet per page.
    host.answer = (dir.path() / "fitted.pdf").string();
    dialogs.answer([](dialog&) {});
    commands.run(*act, cmd::print);
    std::string shown = info();
    EXPECT_NE(shown.find("Pages:           3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("841.89 x 595.27"), std::string::npos) << "A4 landscape\n" << shown;

    // Page 1 at 300 %: several sheets, which together still show every part of the page.
    host.answer = (dir.path() / "large.pdf").string();
    dialogs.host.push([](dialog& d) {
        d.listSetSelected(outputid::sheetList, 1, false);
        d.listSetSelected(outputid::sheetList, 2, false);
        d.command(outputid::userScale);
        d.setItemText(outputid::scaleText, "300");
        d.command(dlgid::ok);
    });
    commands.run(*act, cmd::print);
    shown = info();
    const size_t at = shown.find("Pages:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::atoi(shown.c_str() + at + 6), 1) << shown;
    const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", host.answer, "-"});
    for (const char* part : {"R1", "R2", "C1", "R6"})
        EXPECT_NE(text.output.find(part), std::string::npos) << part;
    cfg::prtscaletype.setValue(1);
    cfg::prtscalefactor.setValue(100);
}

// Preview shows every chosen sheet and writes nothing; Print in the preview prints those sheets.
// A scale Preview's own OK step refuses keeps the dialog open, and the OK after it previews.
TEST_F(editorSession, PreviewShowsTheSheetsOfThePrintAndPrintsThemFromThePreview) {
    TSN_REQUIRE_TOOL("pdfinfo");
    scriptedDialogs dialogs;
    const ownSettingsFile settings(dir.path() / "NimbCapture.ini");
    const auto pdfPages = [&] {
        const tsn::test::ToolResult r = tsn::test::runTool({"pdfinfo", host.answer});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const size_t at = r.output.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(r.output.c_str() + at + 6);
    };
    const struct {
        const char* id;
        std::function<void(dialog&)> script;
        bool printFromPreview;
        int sheets;
    } cases[] = {
        {"every page fitted, printed from the preview", [](dialog& d) { d.command(outputid::preview); }, true,
         3},
        {"two pages, only looked at",
         [](dialog& d) {
             d.listSetSelected(outputid::sheetList, 1, false);
             d.command(outputid::preview);
         },
         false, 2},
        {"a refused scale keeps the preview asked for",
         [](dialog& d) {
             d.listSetSelected(outputid::sheetList, 1, false);
             d.listSetSelected(outputid::sheetList, 2, false);
             d.command(outputid::userScale);
             d.setItemText(outputid::scaleText, "9");
             d.command(outputid::preview);
             EXPECT_FALSE(d.ended());
             EXPECT_EQ(errorReporter::takeLastShown(), "Zoom must be between 10% and 400%");
             d.setItemText(outputid::scaleText, "100");
             d.command(dlgid::ok);
         },
         true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        host.answer = (dir.path() / (std::string(c.id) + ".pdf")).string();
        host.printFromPreview = c.printFromPreview;
        host.previewedPages = -1;
        host.previewDrawn = 0;
        dialogs.host.push(c.script);
        commands.run(*act, cmd::print);
        if (c.sheets > 0) {
            EXPECT_EQ(host.previewedPages, c.sheets);
        } else {
            EXPECT_GE(host.previewedPages, 1);
        }
        EXPECT_EQ(host.previewDrawn, host.previewedPages);
        EXPECT_EQ(std::filesystem::exists(host.answer), c.printFromPreview);
        if (c.printFromPreview) {
            EXPECT_EQ(pdfPages(), host.previewedPages);
        }
    }
    cfg::prtscaletype.setValue(1);
    cfg::prtscalefactor.setValue(100);
}

TEST_F(editorSession, PrintAndExportWriteTheChosenPagesForOutsideReaders) {
    TSN_REQUIRE_TOOL("pdftotext");
    TSN_REQUIRE_PYTHON("ezdxf");
    scriptedDialogs dialogs;
    const auto pdfText = [&] {
        const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", host.answer, "-"});
        EXPECT_EQ(text.exitCode, 0) << text.output;
        return text.output;
    };
    const auto dxfText = [&] {
        const tsn::test::ToolResult dxf = tsn::test::runTool(
            {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "check_dxf.py").string(), host.answer});
        EXPECT_EQ(dxf.exitCode, 0) << dxf.output;
        EXPECT_NE(dxf.output.find("audit errors 0"), std::string::npos) << dxf.output;
        return dxf.output;
    };
    // From the reader's report: the height of the drawing's limits, and where a text stands.
    const auto limitsHeight = [](const std::string& report) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::sscanf(report.c_str() + report.find("limits "), "limits %lf %lf %lf %lf", &x1, &y1, &x2, &y2);
        return y2 - y1;
    };
    const auto textY = [](const std::string& report, const std::string& text) {
        const size_t at = report.find("at " + text + " ");
        double x = 0, y = -1e9;
        if (at != std::string::npos)
            std::sscanf(report.c_str() + at + 4 + text.size(), "%lf %lf", &x, &y);
        return y;
    };

    // Print: every sheet is chosen at the start.
    host.answer = (dir.path() / "preamp.pdf").string();
    dialogs.answer([](dialog& d) {
        EXPECT_EQ(d.title(), "Print");
        EXPECT_EQ(d.listSelectedItems(outputid::sheetList), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(d.listText(outputid::sheetList, 1), pageRowText(2, "Amplifier"));
        EXPECT_FALSE(d.isButtonChecked(outputid::selectedArea));
    });
    commands.run(*act, cmd::print);
    std::string text = pdfText();
    for (const char* expected : {"C1", "R1", "R2", "R6", "U1A", "AMPOUT", "VCC", "R5"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;

    // Sheets 1 and 3 alone, at a scale the dialog first refuses.
    host.answer = (dir.path() / "two.pdf").string();
    dialogs.host.push([](dialog& d) {
        d.listSetSelected(outputid::sheetList, 1, false);
        d.command(outputid::userScale);
        EXPECT_TRUE(d.isItemEnabled(outputid::scaleText));
        for (const char* refused : {"9", "401", "x"}) {
            d.setItemText(outputid::scaleText, refused);
            d.command(dlgid::ok);
            EXPECT_FALSE(d.ended()) << refused;
            EXPECT_EQ(errorReporter::takeLastShown(), "Zoom must be between 10% and 400%");
        }
        d.setItemText(outputid::scaleText, "400");
        d.command(dlgid::ok);
        EXPECT_TRUE(d.ended());
    });
    commands.run(*act, cmd::print);
    text = pdfText();
    EXPECT_NE(text.find("R1"), std::string::npos) << text;
    EXPECT_NE(text.find("R5"), std::string::npos) << text;
    EXPECT_EQ(text.find("U1A"), std::string::npos) << "sheet 2 was not chosen\n" << text;
    EXPECT_EQ(cfg::prtscaletype.value, 2);
    EXPECT_EQ(cfg::prtscalefactor.value, 400);
    cfg::prtscaletype.setValue(1);
    cfg::prtscalefactor.setValue(100);

    // Cancel prints nothing.
    host.answer = (dir.path() / "cancelled.pdf").string();
    dialogs.cancel();
    commands.run(*act, cmd::print);
    EXPECT_FALSE(std::filesystem::exists(host.answer));

    // Export: page 1 is chosen at the start, the area check box is off without an area.
    host.answer = (dir.path() / "page1.dxf").string();
    dialogs.answer([](dialog& d) {
        EXPECT_EQ(d.title(), "Brevane Export");
        EXPECT_EQ(d.listSelectedItems(outputid::pageList), std::vector<int>{0});
        EXPECT_FALSE(d.isItemEnabled(outputid::areaOnly));
    });
    commands.run(*act, cmd::exportFile);
    EXPECT_EQ(host.prompt, "Export complete. ");
    std::string dxf = dxfText();
    EXPECT_NE(dxf.find(" R1"), std::string::npos) << dxf;
    EXPECT_EQ(dxf.find(" U1A"), std::string::npos) << dxf;

    // Select All, then page 2 left out: pages 1 and 3 in one drawing.
    // The pages not in memory before are read for the export and let go of after it; each page
    // is announced as it is drawn.
    host.answer = (dir.path() / "pages13.dxf").string();
    dialogs.answer([](dialog& d) {
        d.command(outputid::selectAllPages);
        d.listSetSelected(outputid::pageList, 1, false);
        d.command(outputid::pageList);
    });
    ASSERT_EQ(doc.getSchematic()->unloadPage(3), 0);
    host.prompts.clear();
    host.saveTitles.clear();
    commands.run(*act, cmd::exportFile);
    EXPECT_EQ(host.saveTitles, std::vector<std::string>{"Export File"});
    EXPECT_EQ(host.prompts, (std::vector<std::string>{"Exporting...", "Exporting page 3", "Exporting page 1",
                                                       "Export complete. "}));
    EXPECT_FALSE(doc.getSchematic()->findPageEntry(3)->loaded()) << "read for the export only";
    EXPECT_TRUE(doc.getSchematic()->findPageEntry(1)->loaded()) << "the page shown stays";
    dxf = dxfText();
    EXPECT_NE(dxf.find(" R1"), std::string::npos) << dxf;
    EXPECT_NE(dxf.find(" R5"), std::string::npos) << dxf;
    EXPECT_EQ(dxf.find(" U1A"), std::string::npos) << dxf;
    EXPECT_EQ(host.prompt, "Export complete. ");
    // Page 3 at the bottom, page 1 above it, each inside the drawing's limits.
    EXPECT_NE(dxf.find("outside 0 of"), std::string::npos) << dxf;
    EXPECT_GT(textY(dxf, "R1"), limitsHeight(dxf) / 2) << dxf;
    EXPECT_LT(textY(dxf, "R5"), limitsHeight(dxf) / 2) << dxf;
    EXPECT_GT(textY(dxf, "R5"), 0) << dxf;

    // An inch page and a metric one are exported together all the same, then warned about.
    page* third = nullptr;
    ASSERT_EQ(doc.getSchematic()->loadPage(3, &third, 0), 0);
    third->unit = 'm';
    host.answer = (dir.path() / "mixed.dxf").string();
    dialogs.answer([](dialog& d) {
        d.command(outputid::selectAllPages);
        d.listSetSelected(outputid::pageList, 1, false);
        d.command(outputid::pageList);
    });
    boxes.clear();
    commands.run(*act, cmd::exportFile);
    third->unit = 'i';
    EXPECT_NE(dxfText().find(" R5"), std::string::npos);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Warning: mixed page modes (English/Metric).  Results will be unpredictable. ");

    // Print Selected Area without an area prints the page shown, alone and whole.
    host.answer = (dir.path() / "shown.pdf").string();
    commands.run(*act, cmd::printSelectedArea);
    text = pdfText();
    EXPECT_NE(text.find("R1"), std::string::npos) << text;
    EXPECT_NE(text.find("R6"), std::string::npos) << text;
    EXPECT_EQ(text.find("U1A"), std::string::npos) << text;

    // The selected area alone: R1 inside it, R6 outside, printed and exported.
    dragFromTo({250, 60}, {360, 130});
    host.answer = (dir.path() / "area.pdf").string();
    commands.run(*act, cmd::printSelectedArea);
    text = pdfText();
    EXPECT_NE(text.find("R1"), std::string::npos) << text;
    EXPECT_EQ(text.find("R6"), std::string::npos) << text;
    host.answer = (dir.path() / "area.dxf").string();
    dialogs.answer([](dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(outputid::areaOnly)) << "an area is offered first";
        EXPECT_TRUE(d.listSelectedItems(outputid::pageList).empty());
        // Choosing a page unmarks the area; marking it again drops the pages.
        d.listSetSelected(outputid::pageList, 2, true);
        d.command(outputid::pageList);
        EXPECT_FALSE(d.isButtonChecked(outputid::areaOnly));
        d.checkButton(outputid::areaOnly, 1);
        d.command(outputid::areaOnly);
        EXPECT_TRUE(d.listSelectedItems(outputid::pageList).empty());
        EXPECT_FALSE(d.isItemEnabled(outputid::pageList));
    });
    commands.run(*act, cmd::exportFile);
    dxf = dxfText();
    EXPECT_NE(dxf.find(" R1"), std::string::npos) << dxf;
    EXPECT_EQ(dxf.find(" R6"), std::string::npos) << dxf;
    EXPECT_NE(dxf.find("outside 0 of"), std::string::npos) << "the area where it lies\n" << dxf;
    act->deselectAll();

    // Nothing chosen: OK stays disabled and does nothing.
    host.answer = (dir.path() / "none.dxf").string();
    dialogs.host.push([](dialog& d) {
        d.listSetSelected(outputid::pageList, 0, false);
        d.command(outputid::pageList);
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok));
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        d.command(dlgid::cancel);
    });
    commands.run(*act, cmd::exportFile);
    EXPECT_FALSE(std::filesystem::exists(host.answer));

    host.answer = (dir.path() / "page1.txt").string();
    dialogs.answer([](dialog&) {});
    commands.run(*act, cmd::exportFile);
    EXPECT_FALSE(std::filesystem::exists(host.answer)) << "only a .dxf name is taken";
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("not legal"), std::string::npos) << boxes.back();
}

// On a metric page Display Options and Auto-Repeat show and read their lengths in millimetres
// (quarter millimetres stored), on an inch page in inches.
TEST_F(editorSession, DisplayOptionsAndAutoRepeatUseThePagesUnit) {
    const int64_t gridWas = cfg::GRIDSIZE.value, repeatXWas = cfg::autoRptX.value,
                  repeatYWas = cfg::autoRptY.value;
    cfg::GRIDSIZE.setValue(10);
    cfg::autoRptX.setValue(20);
    cfg::autoRptY.setValue(0);
    const struct {
        int unit;
        const char* label;
        const char* grid;
        const char* repeat;
    } rows[] = {{'m', "mm", "02.50", "05.00"}, {'i', "in", "00.10", "00.20"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        pg().unit = r.unit;
        scriptedDialogs dialogs;
        std::string label, grid, repeat;
        dialogs.answer([&](dialog& d) {
            label = d.getItemText(601);
            grid = d.getItemText(301);
        });
        (void)commands.editOptions(*act->getState(), cmd::displayOptions);
        dialogs.answer([&](dialog& d) {
            repeat = d.getItemText(301);
            d.setItemText(302, r.unit == 'm' ? "2.25" : "0.09");
        });
        (void)commands.editOptions(*act->getState(), cmd::autoRepeat);
        EXPECT_EQ(label, r.label);
        EXPECT_EQ(grid, r.grid);
        EXPECT_EQ(repeat, r.repeat);
        EXPECT_EQ(cfg::autoRptY.value, 9) << "2.25 mm is nine quarter millimetres";
        cfg::autoRptY.setValue(0);
    }
    cfg::GRIDSIZE.setValue(gridWas);
    cfg::autoRptX.setValue(repeatXWas);
    cfg::autoRptY.setValue(repeatYWas);
}

TEST_F(editorSession, MovesPastTheCoordinateRangeAreClampedOrRefused) {
    cfg::rubberband.value = 1;
    cfg::orthogonal.value = 0;
    // Toward the origin the drag stops where the part's body reaches 0.
    click({320, 100});
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    act->getState()->pressPoint = {320, 100};
    act->doAction(actevent::drag, {320 - 5000, 100 - 5000});
    act->doAction(actevent::click, {320 - 5000, 100 - 5000});
    zbox after{};
    ASSERT_NE(partWithId(3), nullptr);
    partWithId(3)->getBounds(&after);
    after.normalize();
    EXPECT_EQ(after.x1, 0);
    EXPECT_GE(after.y1, 0);
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::undo);
    commands.run(*act, cmd::save);
    const std::string before = firstPageText(tsn::test::readFile(file));

    // Past the far edge the drop is refused and nothing changes.
    click({320, 100});
    const int32_t level = pg().undoLevel;
    act->getState()->pressPoint = {320, 100};
    act->doAction(actevent::drag, {320 + 40000, 100});
    act->doAction(actevent::click, {320 + 40000, 100});
    EXPECT_EQ(partWithId(3)->position, (zpoint{300, 100}));
    EXPECT_EQ(pg().undoLevel, level) << "no level was used";

    // A rotation whose turned area leaves the origin is refused with 2689.
    dragFromTo({150, 60}, {360, 130});
    act->getState()->selection.box = zbox{0, 0, 300, 20};
    commands.run(*act, cmd::rotate);
    EXPECT_NE(host.prompt.find("outside of drawing origin"), std::string::npos) << host.prompt;
    EXPECT_EQ(pg().undoLevel, level);

    commands.run(*act, cmd::save);
    EXPECT_EQ(firstPageText(tsn::test::readFile(file)), before) << "the refused edits wrote nothing";
}

TEST_F(editorSession, AFileMadeReadOnlyAfterOpeningIsSavedNowhere) {
    click({320, 100});
    dragFromTo({320, 100}, {320, 60});
    const std::string before = tsn::test::readFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    commands.run(*act, cmd::save);
    EXPECT_EQ(tsn::test::readFile(file), before);
    EXPECT_FALSE(boxes.empty()) << "the failure is reported";
    EXPECT_NE(host.prompt, "Schematic saved.");
    ::chmod(file.c_str(), 0644);
    commands.run(*act, cmd::save);
    EXPECT_NE(tsn::test::readFile(file), before);
    EXPECT_EQ(host.prompt, "Schematic saved.");
}

TEST_F(editorSession, FunctionKeysSwitchModesWithTheirPrompts) {
    const int was = cfg::stayOnGrid.value;
    act->getState()->keyFlags = 0;
    input->onKeyDown(vkey::f6);
    EXPECT_EQ(cfg::stayOnGrid.value, 1);
    EXPECT_EQ(host.prompt, "Stay on grid mode is now on.");
    act->getState()->keyFlags = keyflag::shift;
    input->onKeyDown(vkey::f9);
    EXPECT_EQ(cfg::rubberband.value, 0);
    EXPECT_EQ(host.prompt, "Rubberband mode is now off.");
    cfg::stayOnGrid.value = was;
}

// Reports writes its bill-of-materials netlist as Package Design does and, as it does, hands the
// run's findings to the design's Messages tab: on the unpackaged example they were kept back.
TEST_F(editorSession, ReportsShowsWhatItsNetlistFoundInTheMessages) {
    struct recorder : shell::messageLogger {
        std::vector<shell::msgRecord> records;
        void log(const shell::msgRecord& record) override { records.push_back(record); }
    } recorded;
    doc.log().setSink(&recorded);
    scriptedDialogs dialogs;
    // The report, looked at, saved (a chooser of its own title) and closed.
    host.answer = (dir.path() / "bom.txt").string();
    dialogs.host.push([](dialog& d) {
        d.command(bomid::saveAs);
        d.command(dlgid::cancel);
    });
    host.saveTitles.clear();
    commands.run(*act, cmd::reports);
    doc.log().setSink(nullptr);
    EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Bill of Materials Report"});
    EXPECT_EQ(host.saveTitles, std::vector<std::string>{"Bill Of Materials:  Save As"});
    EXPECT_NE(tsn::test::readFile(host.answer).find("Bill of Materials"), std::string::npos);
    ASSERT_FALSE(recorded.records.empty());
    EXPECT_TRUE(doc.getSchematic()->getMessageLog()->records.empty()) << "all of it went to the tab";
}

// With PROMPT off the window's prompts stay away: Wire and its clicks set none, and a prompt
// shown before stays as it was (nothing clears it either).
TEST_F(editorSession, PromptsShowOnlyWhilePromptIsOn) {
    const int was = cfg::PROMPT.value;
    for (const int on : {1, 0}) {
        SCOPED_TRACE(on);
        cfg::PROMPT.value = on;
        host.prompt = "before";
        commands.run(*act, cmd::drawWire);
        EXPECT_EQ(host.prompt, on ? "Select point to start segment or <ESC> to abort" : "before");
        clickAt({600, 500});
        EXPECT_EQ(host.prompt, on ? "Select point at end segment or <ESC> to abort" : "before");
        commands.run(*act, cmd::cancel);
    }
    cfg::PROMPT.value = was;
}

TEST_F(editorSession, InputDecodingFollowsTheTwoPixelRuleAndDoubleClicks) {
    // A press, a one-pixel move and a release is a click: the machine stays idle.
    const zpoint d = device({320, 100});
    input->onLButtonDown(d.x, d.y, keyflag::left);
    input->onMouseMove(d.x + 1, d.y + 1, keyflag::left);
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    input->onLButtonUp(d.x + 1, d.y + 1, 0);
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    // Cancel during a drag waits for the release in mode 19, then returns to idle.
    input->onLButtonDown(d.x, d.y, keyflag::left);
    input->onMouseMove(d.x, d.y - 20, keyflag::left);
    EXPECT_EQ(act->getState()->mode, actmode::dragSelection);
    act->doAction(actevent::cancel, {});
    EXPECT_EQ(act->getState()->mode, actmode::dragCancelled);
    input->onLButtonUp(d.x, d.y - 20, 0);
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    EXPECT_EQ(partWithId(3)->position, (zpoint{300, 100})) << "a cancelled drag moves nothing";
    EXPECT_EQ(findActRow(actmode::areaSelect, actevent::move), nullptr);
    EXPECT_EQ(findActRow(actmode::idle, actevent::shiftRightPress), nullptr);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// A part whose deletion cannot be recorded for undo: it makes no deleted twin.
class partWithoutTwin : public part {
public:
    using part::part;
    schitem* makeDeletedTwin(pageStore*) override { return nullptr; }
};

// A pin's bias-point current picked alone and deleted is hidden on that pin; the part's own
// attributes are left as they were.
TEST_F(editorSession, DeletingAPinsCurrentHidesItOnThePin) {
    epart* r1 = partWithId(3);
    ASSERT_NE(r1, nullptr);
    attribute current("I", "1.5mA");
    current.setLayers(LAYER_SIM_CURRENTS, 0);
    ASSERT_TRUE(current.showsSimResult());
    r1->setPinAttribute(0, current);
    pinInst* pin = r1->pinAt(0);
    attribute* shown = pin ? pin->findByName("I") : nullptr;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->valueLayer, LAYER_SIM_CURRENTS);
    const int32_t ownBefore = r1->attrs ? r1->attrs->count() : 0;

    act->getState()->selection.selectAttribute(r1, shown, pin);
    commands.run(*act, cmd::del);
    epart* now = partWithId(3);
    ASSERT_NE(now, nullptr);
    attribute* after = now->pinAt(0) ? now->pinAt(0)->findByName("I") : nullptr;
    ASSERT_NE(after, nullptr) << "a simulation result is hidden, not removed";
    EXPECT_EQ(after->valueLayer, 0);
    EXPECT_EQ(now->attrs ? now->attrs->count() : 0, ownBefore) << "nothing is added to the part";
    EXPECT_TRUE(pageValid());
}

TEST_F(editorSession, ADeleteThatCannotBeUndoneIsRolledBackAndReported) {
    epart* r1 = partWithId(3);
    ASSERT_NE(r1, nullptr);
    symdef* sym = r1->getSymbol();
    auto* stuck = new partWithoutTwin(sym->getName(), sym, "h", 600, 600, pg().newItemId(), &pg());
    stuck->addToPage(&pg(), nullptr);
    commands.run(*act, cmd::save);
    const std::string before = firstPageText(tsn::test::readFile(file));
    const int32_t level = pg().undoLevel;

    act->getState()->selection.selectItem(r1);
    act->getState()->selection.selectItem(stuck);
    commands.run(*act, cmd::del);
    EXPECT_NE(partWithId(3), nullptr) << "the part deleted before the failure is back";
    EXPECT_NE(pg().findItemById(stuck->id), nullptr);
    EXPECT_EQ(pg().undoLevel, level);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Delete not done"), std::string::npos) << boxes.back();
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::save);
    EXPECT_EQ(firstPageText(tsn::test::readFile(file)), before);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Delete skipped every selected item that an earlier deletion of the same command had given a
// new version (a wire taken off a part's pin changes the part's junctions): Select All then
// Delete kept C1, R1, R2, R6 and the ports, a box around C1, R1 and their wire kept C1, and a
// Cut then Paste of that box left C1 beside its pasted copy.
TEST_F(editorSession, DeleteAndCutTakeEverySelectedItem) {
    struct gesture {
        const char* what;
        std::function<void()> select;
        bool cutAndPaste;
    } const gestures[] = {
        {"Select All", [&] { commands.run(*act, cmd::selectAll); }, false},
        {"a box around C1, R1 and their wire",
         [&] {
             dragFromTo({150, 60}, {360, 130});
         },
         false},
        {"the same box cut and pasted",
         [&] {
             dragFromTo({150, 60}, {360, 130});
         },
         true},
    };
    for (const gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        g.select();
        std::vector<uint32_t> chosen;
        for (schitem* item : act->getState()->selection.items)
            if (!dynamic_cast<segment*>(item))
                chosen.push_back(item->id);
        ASSERT_TRUE(holds(chosen, 2)) << "C1 is selected";
        const auto capacitorsOnPage = [&] {
            size_t n = 0;
            for (schitem* p : visibleItems(pg().parts))
                n += p->getSymbol() && std::string(p->getSymbol()->name()) == "C";
            return n;
        };
        const size_t capacitors = capacitorsOnPage();
        commands.run(*act, g.cutAndPaste ? cmd::cut : cmd::del);
        for (const uint32_t id : chosen)
            EXPECT_EQ(pg().findItemById(id), nullptr) << "item " << id << " stayed";
        EXPECT_TRUE(pageValid());
        if (g.cutAndPaste) {
            commands.run(*act, cmd::paste);
            input->onMouseMove(device({600, 500}).x, device({600, 500}).y, 0);
            click({600, 500});
            commands.run(*act, cmd::cancel);
            EXPECT_EQ(capacitorsOnPage(), capacitors) << "the pasted copy stands alone";
            EXPECT_TRUE(pageValid());
        }
        ASSERT_TRUE(commands.run(*act, cmd::save));
        const auto run = test::checkSchematicFile(file.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string saved = firstPageText(tsn::test::readFile(file));
        for (const uint32_t id : chosen)
            EXPECT_EQ(saved.find("part " + std::to_string(id) + " "), std::string::npos) << id << "\n"
                                                                                         << saved;
        for (int step = g.cutAndPaste ? 2 : 1; step > 0; --step)
            commands.run(*act, cmd::undo);
        for (const uint32_t id : chosen)
            EXPECT_NE(pg().findItemById(id), nullptr) << "Undo brings item " << id << " back";
        EXPECT_TRUE(pageValid());
        act->deselectAll();
    }
}

TEST_F(editorSession, CopyAndPastePlaceCopiesWhereTheyAreClickedAndUndoTakesThemBack) {
    click({320, 100});
    EXPECT_EQ(commands.run(*act, cmd::copy), true);
    ASSERT_EQ(schCommands::pasteBuffer().items.size(), 1u);
    const int32_t level = pg().undoLevel;
    const size_t partsBefore = visibleItems(pg().parts).size();

    // The copy follows the pointer; each click puts one down, a double-click ends.
    input->onMouseMove(device({500, 500}).x, device({500, 500}).y, 0);
    act->deselectAll();
    click({320, 100});
    commands.run(*act, cmd::paste);
    EXPECT_EQ(act->getState()->mode, actmode::placePasted);
    pointAt({600, 500});
    click({600, 500});
    EXPECT_EQ(visibleItems(pg().parts).size(), partsBefore + 1);
    pointAt({600, 560});
    click({600, 560});
    EXPECT_EQ(visibleItems(pg().parts).size(), partsBefore + 2);
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::cancel);
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    ASSERT_EQ(act->getState()->selection.items.size(), 1u) << "the copy placed last is selected";
    EXPECT_EQ(act->getState()->selection.items[0]->getPos()->y, 560);

    commands.run(*act, cmd::undo);
    commands.run(*act, cmd::undo);
    EXPECT_EQ(visibleItems(pg().parts).size(), partsBefore);
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_TRUE(pageValid());

    // Nothing selected: Copy refuses and keeps the buffer.
    act->deselectAll();
    schState& s = *act->getState();
    EXPECT_EQ(commands.copySelection(s), 1);
    EXPECT_EQ(schCommands::pasteBuffer().items.size(), 1u);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, ResyncFollowsMembersToTheirLiveVersions) {
    schSelection& sel = act->getState()->selection;
    epart* r1 = partWithId(3);
    epart* c1 = partWithId(2);
    ASSERT_TRUE(r1 && c1);
    sel.selectItem(r1);
    sel.selectItem(c1);
    EXPECT_EQ(sel.resync(pg()), 0) << "nothing stale";
    {
        pageTransaction edit(&pg());
        schitem* moved = r1->currentVersion(&pg());
        ASSERT_NE(moved, nullptr);
        moved->moveBy({10, 0});
        ASSERT_NE(pg().deleteItem(c1), nullptr);
        edit.setCommit();
    }
    EXPECT_EQ(sel.resync(pg()), 1);
    ASSERT_EQ(sel.items.size(), 1u) << "the deleted part leaves the selection";
    EXPECT_NE(sel.items[0], r1);
    EXPECT_EQ(sel.items[0]->id, 3u);
    EXPECT_EQ(sel.items[0]->getPos()->x, 310);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, AnAttributePickedAloneMovesWithoutItsPart) {
    epart* r1 = partWithId(3);
    ASSERT_NE(r1, nullptr);
    attribute* refdes = r1->attrs ? r1->attrs->findByName("REFDES") : nullptr;
    ASSERT_NE(refdes, nullptr);
    schSelection& sel = act->getState()->selection;
    sel.selectAttribute(r1, refdes, nullptr);
    sel.offset = {0, -20};
    const int32_t level = pg().undoLevel;
    act->dropSelection(nullptr);
    EXPECT_EQ(pg().undoLevel, level + 1);
    EXPECT_EQ(partWithId(3)->position, (zpoint{300, 100})) << "the part stays";
    ASSERT_EQ(sel.entries.size(), 1u);
    EXPECT_EQ(sel.entries[0]->item, partWithId(3));
    commands.run(*act, cmd::save);
    const std::string moved = firstPageText(tsn::test::readFile(file));
    EXPECT_EQ(moved.find("a 0 ap 9 0 0 -4 hln 100 REFDES=R1"), std::string::npos) << moved;
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::undo);
    commands.run(*act, cmd::save);
    EXPECT_NE(firstPageText(tsn::test::readFile(file)).find("a 0 ap 9 0 0 -4 hln 100 REFDES=R1"),
              std::string::npos);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, ShapesAreDrawnByClicksAndUndone) {
    const size_t before = visibleItems(pg().graphics).size();
    const int32_t level = pg().undoLevel;

    commands.run(*act, cmd::drawBox);
    EXPECT_EQ(host.prompt, "Select point to start a box");
    click({600, 400});
    pointAt({700, 460});
    click({700, 460});
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    ASSERT_EQ(visibleItems(pg().graphics).size(), before + 1);
    EXPECT_EQ(act->getState()->selection.items.size(), 1u) << "the new box is selected";

    commands.run(*act, cmd::drawCircle);
    click({800, 400});
    pointAt({830, 400});
    click({830, 400});
    EXPECT_EQ(visibleItems(pg().graphics).size(), before + 2);

    commands.run(*act, cmd::drawArc);
    click({600, 600});
    click({700, 600});
    pointAt({650, 570});
    click({650, 570});
    EXPECT_EQ(visibleItems(pg().graphics).size(), before + 3);

    commands.run(*act, cmd::drawPolyline);
    click({600, 650});
    pointAt({650, 650});
    click({650, 650});
    pointAt({650, 690});
    commands.run(*act, cmd::cancel); // Cancel keeps the segments drawn
    EXPECT_EQ(visibleItems(pg().graphics).size(), before + 4);

    // A box without area is dropped.
    commands.run(*act, cmd::drawBox);
    click({900, 500});
    click({900, 500});
    EXPECT_EQ(visibleItems(pg().graphics).size(), before + 4);
    EXPECT_TRUE(pageValid());

    commands.run(*act, cmd::save);
    const std::string saved = firstPageText(tsn::test::readFile(file));
    const size_t graphics = saved.find("@graphics\n");
    ASSERT_NE(graphics, std::string::npos);
    EXPECT_GE(std::count(saved.begin() + static_cast<std::ptrdiff_t>(graphics), saved.end(), '\n'), 5)
        << "the four shapes are written: " << saved.substr(graphics);

    for (int i = 0; i < 4; ++i)
        commands.run(*act, cmd::undo);
    EXPECT_EQ(visibleItems(pg().graphics).size(), before);
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_TRUE(pageValid());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, AlignLinesPartsUpAndDropsSegments) {
    schSelection& sel = act->getState()->selection;
    sel.selectItem(partWithId(2)); // C1 at (200, 100)
    sel.selectItem(partWithId(4)); // R2 at (300, 200)
    copper* w =
        pg().wires.items.head ? static_cast<schitem*>(pg().wires.items.head->item)->getCopper() : nullptr;
    ASSERT_NE(w, nullptr);
    sel.selectItem(w->liveSegments().front());
    EXPECT_TRUE(pageValid()) << "before";
    commands.run(*act, cmd::alignVertical);
    EXPECT_EQ(host.prompt, "Cannot align segments (only symbols and attributes.)");
    EXPECT_EQ(partWithId(4)->position, (zpoint{200, 200})) << "R2 moves to the x of the top-most part";
    EXPECT_EQ(partWithId(2)->position, (zpoint{200, 100}));
    EXPECT_TRUE(segmentEndsAt({200, 200})) << "the wire on R2's first pin follows it";
    EXPECT_TRUE(segmentEndsAt({240, 200})) << "the wire on R2's second pin follows it";
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::undo);
    EXPECT_EQ(partWithId(4)->position, (zpoint{300, 200}));
    EXPECT_TRUE(pageValid());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, ABoxIsReshapedByItsCornerHandle) {
    commands.run(*act, cmd::drawBox);
    click({600, 400});
    pointAt({700, 460});
    click({700, 460});
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    const uint32_t id = act->getState()->selection.items[0]->id;
    ASSERT_TRUE(act->handleAt({700, 460}).has_value()) << "the corner carries a handle";

    pointAt({700, 460}); // the hover finds the handle
    dragFromTo({700, 460}, {760, 520});
    EXPECT_EQ(act->getState()->mode, actmode::idle);
    schitem* box = pg().findItemById(id);
    ASSERT_NE(box, nullptr);
    zbox b{};
    box->getGraphic()->getBox(b);
    b.normalize();
    EXPECT_EQ(b, (zbox{600, 400, 760, 520}));
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::undo);
    pg().findItemById(id)->getGraphic()->getBox(b);
    b.normalize();
    EXPECT_EQ(b, (zbox{600, 400, 700, 460}));
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, FourTurnsOrTwoFlipsBringAPartBack) {
    click({320, 100});
    for (int i = 1; i <= 4; ++i) {
        commands.run(*act, cmd::rotate);
        ASSERT_NE(partWithId(3), nullptr);
        EXPECT_EQ(partWithId(3)->getRotation(), (i * 900) % 3600) << i;
        EXPECT_EQ(partWithId(3)->position, (zpoint{300, 100})) << "a part turns about its own position";
    }
    commands.run(*act, cmd::flip);
    EXPECT_EQ(partWithId(3)->getMirror(), 1);
    commands.run(*act, cmd::flip);
    EXPECT_EQ(partWithId(3)->getMirror(), 0);
    EXPECT_TRUE(pageValid());
    EXPECT_EQ(act->getState()->selection.items.size(), 1u) << "the turned part stays selected";
}

TEST_F(editorSession, TheWheelZoomsAboutThePointer) {
    // Zoomed in first, so that the view is clear of the page's origin, where scrolling stops.
    const zpoint centre{320, 100};
    view->zoomIn(&centre);
    view->zoomIn(&centre);
    const zpoint under = device({320, 100});
    input->onMouseMove(under.x, under.y, 0);
    const int32_t before = image.zoom();
    input->onMouseWheel(120);
    EXPECT_GT(image.zoom(), before);
    zpoint back = under;
    {
        currentDrawenv scope(&image);
        image.deviceToLogical(back);
    }
    EXPECT_NEAR(back.x, 320, 2);
    EXPECT_NEAR(back.y, 100, 2);
    input->onMouseWheel(-120);
    EXPECT_LT(image.zoom(), before + 1);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, AnEditorGestureMakesTheDocumentsAutosaveDueAndTheTitleFollows) {
    const std::filesystem::path copy = std::filesystem::path(file).replace_extension(".scv");
    // What the program's autosave round writes for each document.
    EXPECT_FALSE(doc.autosaveDue());
    EXPECT_EQ(doc.autosave(), 0);
    EXPECT_FALSE(std::filesystem::exists(copy)) << "nothing changed, nothing written";
    const int titles = host.titlesRefreshed;
    click({320, 100});
    dragFromTo({320, 100}, {320, 60});
    EXPECT_GT(host.titlesRefreshed, titles) << "the modified mark shows in the title";
    EXPECT_TRUE(doc.autosaveDue()) << "the drag marks the design for the next round";
    EXPECT_EQ(doc.autosave(), 0);
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_NE(firstPageText(tsn::test::readFile(copy)).find("part 3 R 300 60 h"), std::string::npos);
    const auto written = std::filesystem::last_write_time(copy);
    EXPECT_FALSE(doc.autosaveDue()) << "written once until the next change";
    EXPECT_EQ(doc.autosave(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(copy), written);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, TheSelectionStaysWithItsPage) {
    click({320, 100});
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    // The command rules read the selection from the editor's facts.
    const selectionFacts picked = editorFacts(*act->getState());
    EXPECT_EQ(picked.items, 1);
    EXPECT_TRUE(picked.canRotate);
    EXPECT_TRUE(viewCommandState(cmd::del, view.get(), picked).enabled);
    EXPECT_FALSE(viewCommandState(cmd::alignHorizontal, view.get(), picked).enabled) << "one entry";
    ASSERT_TRUE(view->nextPage());
    EXPECT_EQ(editorFacts(*act->getState()).items, 0) << "the selection's page is not shown";
    EXPECT_FALSE(viewCommandState(cmd::del, view.get(), editorFacts(*act->getState())).enabled);
    commands.run(*act, cmd::del);
    EXPECT_TRUE(act->getState()->selection.items.empty()) << "another page shows: the selection is forgotten";
    ASSERT_TRUE(view->previousPage());
    EXPECT_NE(partWithId(3), nullptr) << "nothing of the first page was deleted";
    EXPECT_TRUE(pageValid());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST_F(editorSession, CrossProbingNamesPartsAndRefusesOtherItems) {
    commands.run(*act, cmd::crossProbe);
    EXPECT_EQ(host.prompt, "Select a component or net to hilite in Wendaro");
    click({320, 100});
    EXPECT_EQ(act->getState()->mode, actmode::crossProbe) << "the mode stays until Cancel";
    EXPECT_NE(host.lastProbe.find(file.string()), std::string::npos) << host.lastProbe;
    EXPECT_NE(host.lastProbe.find("R1"), std::string::npos) << host.lastProbe;
    commands.run(*act, cmd::cancel);
    EXPECT_EQ(act->getState()->mode, actmode::idle);

    commands.run(*act, cmd::drawBox);
    click({600, 400});
    pointAt({700, 460});
    click({700, 460});
    host.lastProbe.clear();
    commands.run(*act, cmd::crossProbe);
    click({650, 400});
    EXPECT_TRUE(host.lastProbe.empty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Only parts and wires connected to parts can be cross-probed.");
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// An in-place editor window without a display: what the user "types" is set by the test.
struct typedText {
    static inline std::string typed;
    static inline int opened = 0;
    static inline std::string openedWith;
};
struct fakeTextWindow : textEditWindow {
    std::string text() const override { return typedText::typed; }
    void setText(const std::string& s) override {
        typedText::typed = s;
        typedText::openedWith = s;
    }
    std::vector<int32_t> lineStarts() const override { return {0}; }
};
std::unique_ptr<textEditWindow> makeFakeTextWindow(const textEditSetup&) {
    ++typedText::opened;
    return std::make_unique<fakeTextWindow>();
}

const textbox* textboxOf(page& pg, uint32_t id) {
    schitem* item = pg.findItemById(id);
    return item ? dynamic_cast<const textbox*>(item->getGraphic()) : nullptr;
}

TEST_F(editorSession, TextBoxesAreEditedInPlaceAndTheEditIsUndoable) {
    const textEditMaker makerWas = setTextEditMaker(makeFakeTextWindow);
    typedText::opened = 0;
    const int32_t level = pg().undoLevel;
    const auto doubleClick = [&](zpoint p) {
        click(p);
        input->onLButtonDblClk(device(p).x, device(p).y, 0);
        input->onLButtonUp(device(p).x, device(p).y, 0);
    };

    // A new text box opens its editor at once; a click elsewhere writes the text back.
    commands.run(*act, cmd::drawTextBox);
    click({600, 400});
    input->onMouseMove(device({800, 480}).x, device({800, 480}).y, 0);
    click({800, 480});
    ASSERT_TRUE(act->textEditOpen());
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    const uint32_t id = act->getState()->selection.items.front()->id;
    EXPECT_EQ(typedText::openedWith, "");
    typedText::typed = "Hello\nworld";
    click({950, 650});
    EXPECT_FALSE(act->textEditOpen());
    ASSERT_NE(textboxOf(pg(), id), nullptr);
    EXPECT_EQ(textboxOf(pg(), id)->getContents(), "Hello\nworld");
    const int32_t afterTyping = pg().undoLevel;
    EXPECT_GT(afterTyping, level);

    // A single click inside it, unselected, selects it and opens its editor with its text at
    // once, saying how the entry ends; Cancel keeps the text.
    click({950, 650});
    ASSERT_TRUE(act->getState()->selection.items.empty());
    cfg::PROMPT.value = 1;
    click({700, 440});
    ASSERT_TRUE(act->textEditOpen());
    EXPECT_EQ(typedText::openedWith, "Hello\nworld");
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    EXPECT_EQ(act->getState()->selection.items.front()->id, id);
    EXPECT_EQ(act->getState()->host().prompt, "Ready for text entry.  Press <ESC> or click outside to finish");
    commands.run(*act, cmd::cancel);
    EXPECT_FALSE(act->textEditOpen());
    EXPECT_EQ(pg().undoLevel, afterTyping);

    // A double-click opens it with its text; Escape (Cancel) keeps the text and uses no level.
    doubleClick({700, 440});
    ASSERT_TRUE(act->textEditOpen());
    EXPECT_EQ(typedText::openedWith, "Hello\nworld");
    typedText::typed = "thrown away";
    commands.run(*act, cmd::cancel);
    EXPECT_FALSE(act->textEditOpen());
    EXPECT_EQ(textboxOf(pg(), id)->getContents(), "Hello\nworld");
    EXPECT_EQ(pg().undoLevel, afterTyping);

    // Another command ends the edit first: Save writes the edited text.
    doubleClick({700, 440});
    typedText::typed = "Edited text";
    commands.run(*act, cmd::save);
    EXPECT_FALSE(act->textEditOpen());
    EXPECT_NE(firstPageText(tsn::test::readFile(file)).find("Edited text"), std::string::npos);

    // Undo takes the edits back one at a time: the text, then the typed text, then the box.
    commands.run(*act, cmd::undo);
    ASSERT_NE(textboxOf(pg(), id), nullptr);
    EXPECT_EQ(textboxOf(pg(), id)->getContents(), "Hello\nworld");
    commands.run(*act, cmd::undo);
    ASSERT_NE(textboxOf(pg(), id), nullptr);
    EXPECT_EQ(textboxOf(pg(), id)->getContents(), "");
    EXPECT_TRUE(pageValid());

    // An edit still open when the window shows another page writes nothing there or here.
    doubleClick({700, 440});
    ASSERT_TRUE(act->textEditOpen());
    typedText::typed = "for another page";
    const int32_t levelBefore = pg().undoLevel;
    ASSERT_EQ(view->showPage(2), 0);
    click({950, 650});
    EXPECT_FALSE(act->textEditOpen());
    ASSERT_EQ(view->showPage(1), 0);
    EXPECT_EQ(textboxOf(pg(), id)->getContents(), "");
    EXPECT_EQ(pg().undoLevel, levelBefore);

    // Without an editor window (no display) a double-click opens nothing.
    setTextEditMaker(nullptr);
    doubleClick({700, 440});
    EXPECT_FALSE(act->textEditOpen());
    setTextEditMaker(makerWas);
    // The new box, the single click, and two opens for each double-click (its first click opens
    // the editor, the double-click opens it again over the same text).
    EXPECT_EQ(typedText::opened, 8);
}

} // namespace
} // namespace capture

#include <map>
#include <set>

namespace capture {
namespace {

struct rubberTurnCase {
    const char* what;
    zpoint pick; // a click on the part
    uint32_t partId;
    int command;
    zpoint oldPinEnd; // the hanging wire's end on the pin that moves
    zpoint newPinEnd; // where that pin lies after the command
};

TEST_F(editorSession, WiresHangingOnATurnedPartFollowItsPinsAndTheNetsStay) {
    cfg::rubberband.value = 1;
    ASSERT_TRUE(commands.run(*act, cmd::save));
    const auto netsBefore = savedNets(file);
    ASSERT_FALSE(netsBefore.empty());
    // The page's lines in order (the save may list the items in another order).
    const auto pageLines = [&] {
        std::multiset<std::string> lines;
        std::istringstream in(firstPageText(readText(file)));
        for (std::string line; std::getline(in, line);)
            lines.insert(line);
        return lines;
    };
    const auto pageBefore = pageLines();
    const rubberTurnCase cases[] = {
        {"C1 turned about its position", {220, 100}, 2, cmd::rotate, {240, 100}, {200, 60}},
        {"R6 flipped about its position", {120, 200}, 5, cmd::flip, {140, 200}, {60, 200}},
    };
    for (int orthogonal : {0, 1})
        for (const rubberTurnCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (orthogonal ? ", orthogonal" : ", any angle"));
            cfg::orthogonal.value = orthogonal;
            click(c.pick);
            ASSERT_EQ(selectedIds(*act), std::vector<uint32_t>{c.partId});
            EXPECT_EQ(commands.run(*act, c.command), true);
            epart* part = partWithId(c.partId);
            ASSERT_NE(part, nullptr);
            zpoint pin{};
            ASSERT_EQ(part->pinPosition(1, &pin), 0);
            EXPECT_EQ(pin, c.newPinEnd);
            EXPECT_TRUE(segmentEndsAt(c.newPinEnd)) << "the hanging wire took the pin's new place";
            EXPECT_FALSE(segmentEndsAt(c.oldPinEnd)) << "no wire end stays where the pin was";
            EXPECT_TRUE(pageValid());
            EXPECT_EQ(selectedIds(*act), std::vector<uint32_t>{c.partId})
                << "the wire did not join the selection";
            ASSERT_TRUE(commands.run(*act, cmd::save));
            EXPECT_EQ(savedNets(file), netsBefore) << "the part and its wires stay joined";

            commands.run(*act, cmd::undo);
            EXPECT_TRUE(segmentEndsAt(c.oldPinEnd)) << "undo brings the wire back with the part";
            EXPECT_FALSE(segmentEndsAt(c.newPinEnd));
            ASSERT_TRUE(commands.run(*act, cmd::save));
            EXPECT_EQ(pageLines(), pageBefore);
        }

    // R1 between two wires in its own line: a quarter turn bends the right one up to the pin.
    boxes.clear();
    click({320, 100});
    commands.run(*act, cmd::rotate);
    EXPECT_TRUE(segmentEndsAt({300, 60}));
    EXPECT_TRUE(boxes.empty()) << "no net was joined";
    ASSERT_TRUE(commands.run(*act, cmd::save));
    EXPECT_EQ(savedNets(file), netsBefore);
    EXPECT_TRUE(pageValid());
    // A second quarter turn swaps its pins along their own wires: each wire, following its pin,
    // runs over the other net's wire end. The turn stays (undo takes it back) but says so.
    commands.run(*act, cmd::rotate);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], resText(editmsg::turnJoinedNets));
    commands.run(*act, cmd::undo);
    commands.run(*act, cmd::undo);

    // Without the rubber band only the part turns; its wire keeps its end.
    cfg::rubberband.value = 0;
    click({220, 100});
    commands.run(*act, cmd::rotate);
    EXPECT_EQ(partWithId(2)->getRotation(), 900);
    EXPECT_TRUE(segmentEndsAt({240, 100}));
    EXPECT_FALSE(segmentEndsAt({200, 60}));
    cfg::rubberband.value = 1;
}

// Start New PCB packages the design inside its dialog: the windows showing the design draw the
// designators packaging wrote as soon as it ends, not only where the dialog covered them.
TEST_F(editorSession, StartNewPcbRedrawsTheDesignOncePackaged) {
    loadToolTable();
    scriptedDialogs dialogs;
    int before = -1, afterStart = -1;
    std::string packaged;
    dialogs.host.push([&](dialog& d) {
        before = host.redraws;
        d.command(fwdid::start);
        afterStart = host.redraws;
        packaged = d.getItemText(fwdid::packageCount);
        d.command(dlgid::cancel);
    });
    commands.run(*act, cmd::startNewBoard);
    releaseToolTable();
    EXPECT_EQ(packaged, "0 Errors") << "the package step ran";
    EXPECT_GT(afterStart, before);
}

// Start New PCB and Update Existing PCB on the shipped example, whose parts all carry
// designators: the package step numbers none of them anew, in the schematic it saves or in the
// cross-reference it writes.
TEST_F(editorSession, ForwardAnnotationKeepsTheDesignatorsThePartsCarry) {
    const std::string carried =
        "1 2 C1\n1 3 R1\n1 4 R2\n1 5 R6\n2 34 U1A\n2 35 R3\n2 36 R4\n3 70 C2\n3 71 R5\n";
    ASSERT_EQ(test::designatorsInFile(file).output, carried);
    const std::string board = (dir.path() / "preamp.qel").string();
    tsn::test::writeFile(board, "");
    loadToolTable();
    for (const int command : {cmd::startNewBoard, cmd::updateExistingBoard}) {
        SCOPED_TRACE(command == cmd::startNewBoard ? "Start New PCB" : "Update Existing PCB");
        scriptedDialogs dialogs;
        std::string packaged;
        dialogs.host.push([&](dialog& d) {
            if (command == cmd::updateExistingBoard)
                d.setItemText(fwdid::fileName, board);
            d.command(fwdid::start);
            packaged = d.getItemText(fwdid::packageCount);
            d.command(dlgid::cancel);
        });
        commands.run(*act, command);
        EXPECT_EQ(packaged, "0 Errors");
        const tsn::test::ToolResult saved = test::designatorsInFile(file);
        EXPECT_EQ(saved.exitCode, 0);
        EXPECT_EQ(saved.output, carried) << "as an independent reader reads the saved file";
        const std::string xref = readText(dir.path() / "preamp.xrf");
        for (const char* entry : {"1;5:\tR6:", "2;35:\tR3:", "2;36:\tR4:", "3;71:\tR5:"})
            EXPECT_NE(xref.find(entry), std::string::npos) << entry << "\n" << xref;
        ASSERT_NE(partWithId(5), nullptr);
        EXPECT_STREQ(partWithId(5)->attrs->valueOfKind(akREFDES), "R6") << "the part on the open page";
    }
    releaseToolTable();
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// A text picked alone moves on the text grid (TEXTGRIDSIZE), which may be finer than the
// drawing grid; with textStayOnGrid off it moves as far as it was dragged.
TEST_F(editorSession, AnAttributeTextMovesOnTheTextGrid) {
    struct row {
        int32_t dx;
        int64_t textGrid;
        bool stayOnGrid;
        int32_t moved;
    };
    const int64_t gridWas = cfg::TEXTGRIDSIZE.value;
    const int stayWas = cfg::textStayOnGrid.value;
    for (const row& r : {row{5, 5, true, 5}, row{7, 5, true, 5}, row{8, 5, true, 10}, row{-7, 5, true, -5},
                         row{7, 5, false, 7}, row{12, 1, true, 12}}) {
        SCOPED_TRACE(::testing::Message()
                     << r.dx << " on " << r.textGrid << (r.stayOnGrid ? "" : " off grid"));
        cfg::TEXTGRIDSIZE.value = r.textGrid;
        cfg::textStayOnGrid.value = r.stayOnGrid;
        epart* r1 = partWithId(3);
        ASSERT_NE(r1, nullptr);
        const auto anchorOf = [](epart* part) {
            zpoint at{};
            part->attrs->findByName("REFDES")->placedAnchor(at, {0, 0}, nullptr, 0, false);
            return at;
        };
        const zpoint before = anchorOf(r1);
        schSelection& sel = act->getState()->selection;
        sel.clear();
        sel.selectAttribute(r1, r1->attrs->findByName("REFDES"), nullptr);
        sel.offset = {r.dx, 0};
        act->dropSelection(nullptr);
        EXPECT_EQ(anchorOf(partWithId(3)).x - before.x, r.moved);
        EXPECT_EQ(anchorOf(partWithId(3)).y, before.y);
    }
    cfg::TEXTGRIDSIZE.value = gridWas;
    cfg::textStayOnGrid.value = stayWas;
    EXPECT_TRUE(pageValid());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// What the frame's follower reads of a window's editor moves with a pick and with a mode, and
// stays while nothing changes.
TEST_F(editorSession, TheFollowersStampMovesWithThePickAndTheMode) {
    const auto stampNow = [&] {
        followStamp stamp;
        stampEditor(stamp, *act->getState());
        return stamp;
    };
    const followStamp idle = stampNow();
    EXPECT_EQ(stampNow(), idle);
    click({320, 100});
    ASSERT_EQ(act->getState()->selection.items.size(), 1u);
    const followStamp picked = stampNow();
    EXPECT_NE(picked, idle) << "a pick";
    commands.run(*act, cmd::zoomIn);
    ASSERT_EQ(act->getState()->mode, actmode::zoomIn);
    EXPECT_NE(stampNow(), picked) << "a mode";
}

} // namespace
} // namespace capture
