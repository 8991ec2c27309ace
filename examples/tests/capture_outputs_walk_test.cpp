// NimbCapture's outputs walked on a fresh install with the mouse and the keys, the preamp in a
// working folder of its own: Sheet > More > Export DXF... of every page, the name typed in the
// toolkit's chooser without its extension, and the drawing read by ezdxf (each page at its own
// place, every point inside the header's limits), then the same name again, whose replacing is
// asked; Page Setup's paper, orientation and margin, then Ctrl+P, OK and a name typed without
// ".pdf", the PDF read by pdfinfo and pdftotext.
#include "capture_walk.h"

#include "capture/editor/output_dialogs.h"
#include "capture/shell/page_setup.h"
#include "capture/shell/ribbon.h"
#include "capture/wx_draw_window.h"

#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/vlbox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <tuple>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

struct outputsWalk : ::testing::Test {
    freshInstall install;
    captureWalk walk;

    void SetUp() override {
        install.copyExample("preamp", {"preamp.sch", "preamp.slb", "preamp.plb"});
        ASSERT_NO_FATAL_FAILURE(walk.start({(install.work / "preamp.sch").string()}));
    }

    // Answers the toolkit's save chooser once it shows: the working folder, the name proposed
    // replaced by `name` as typed, Enter.
    std::unique_ptr<win::DialogAnswer> typeInChooser(const std::string& name, std::string* proposed) {
        return std::make_unique<win::DialogAnswer>([this, name, proposed](wxDialog& d) {
            auto* files = dynamic_cast<wxFileDialog*>(&d);
            ASSERT_NE(files, nullptr) << "the toolkit's chooser";
            *proposed = files->GetFilename().utf8_string();
            files->SetDirectory(wxString::FromUTF8(install.work.string()));
            win::settle(10);
            win::pressKey('a', wxMOD_CONTROL);
            win::typeText(name);
            win::settle(5);
            win::saveShot(win::grabScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize())), "outputs_walk_" + name + ".png");
            win::pressKey(WXK_RETURN);
            win::settleUntil([&] { return !d.IsModal(); });
        });
    }
    void clickButton(wxWindow& dialog, int id) {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        win::clickAt(*button, {button->GetSize().x / 2, button->GetSize().y / 2});
    }
};

// The band, counted from the bottom, in which the DXF checker found `text` in a file of `pages`
// pages stacked; -1 when the text or the limits are not there.
int pageBand(const std::string& checked, const std::string& text, int pages) {
    const size_t limits = checked.find("limits ");
    const size_t at = checked.find("at " + text + " ");
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    if (limits == std::string::npos || at == std::string::npos ||
        std::sscanf(checked.c_str() + limits, "limits %lf %lf %lf %lf", &x1, &y1, &x2, &y2) != 4 ||
        std::sscanf(checked.c_str() + at + 4 + text.size(), "%lf %lf", &x, &y) != 2 || y2 <= y1)
        return -1;
    return static_cast<int>((y - y1) / ((y2 - y1) / pages));
}

// A word of pdftotext's boxes: its left edge.
std::vector<double> wordLefts(const std::string& bbox) {
    std::vector<double> lefts;
    for (size_t at = bbox.find("<word xMin=\""); at != std::string::npos; at = bbox.find("<word xMin=\"", at + 1))
        lefts.push_back(std::atof(bbox.c_str() + at + 12));
    return lefts;
}

TEST_F(outputsWalk, ExportDxfOfEveryPageTypedWithoutItsExtensionPlacesEachPageApart) {
    TSN_REQUIRE_PYTHON("ezdxf");
    // Sheet > More > Export DXF..., every page or the one chosen at the start, OK, the name
    // typed in the chooser; what ezdxf reads of the file written.
    const fs::path dxf = install.work / "exported.dxf";
    const auto exportAs = [&](bool everyPage) {
        std::error_code ec;
        const fs::file_time_type before = fs::last_write_time(dxf, ec);
        std::string proposed;
        std::unique_ptr<win::DialogAnswer> chooser;
        win::DialogAnswer exportDialog([&](wxDialog& d) {
            chooser = typeInChooser("exported", &proposed);
            if (everyPage)
                clickButton(d, outputid::selectAllPages);
            win::settle(5);
            clickButton(d, dlgid::ok);
            settleUntil([&] { return !d.IsModal(); });
        });
        walk.clickRibbon(ribboncat::sheet, cmd::moreSheet, "Export DXF...");
        EXPECT_TRUE(exportDialog.waitUntilAnswered()) << "no export dialog";
        EXPECT_TRUE(chooser && chooser->waitUntilAnswered()) << "no chooser";
        EXPECT_EQ(proposed, "preamp.dxf");
        settleUntil([&] { return fs::exists(dxf) && fs::last_write_time(dxf, ec) != before; });
        return tsn::test::runTool({tsn::test::pythonProgram(),
                                   (tsn::test::projectDir() / "schematic/editor/tests/check_dxf.py").string(),
                                   dxf.string()});
    };
    const tsn::test::ToolResult read = exportAs(true);
    ASSERT_TRUE(fs::exists(dxf)) << "the name typed with the chooser's extension; "
                                 << ::testing::PrintToString(walk.boxes.texts);
    EXPECT_FALSE(fs::exists(install.work / "exported"));
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find("audit errors 0"), std::string::npos) << read.output;
    EXPECT_NE(read.output.find("outside 0 of"), std::string::npos) << read.output;
    // Three pages of one size, the highest first: page 3 at the bottom, page 1 at the top.
    EXPECT_EQ(pageBand(read.output, "R1", 3), 2) << read.output;
    EXPECT_EQ(pageBand(read.output, "U1A", 3), 1) << read.output;
    EXPECT_EQ(pageBand(read.output, "R5", 3), 0) << read.output;

    // The same name again: the completed name exists, so the replacing is asked (and agreed).
    walk.boxes.texts.clear();
    const tsn::test::ToolResult again = exportAs(false);
    EXPECT_EQ(walk.boxes.texts, std::vector<std::string>{"exported.dxf already exists.\nDo you want to replace it?"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find(" R1"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find(" R5"), std::string::npos) << "page 1 alone\n" << again.output;
}

// Pages 1 and 3 of the preamp picked in the Pages list as a designer picks them, with a click
// and a Ctrl+click (and Shift+click for a run of pages), for Sheet > More > Export DXF... and for
// Sheet > Print: ezdxf reads two pages stacked, page 3 below page 1, and pdftotext two pages.
TEST_F(outputsWalk, PagesOneAndThreePickedWithCtrlClickAreExportedAndPrinted) {
    TSN_REQUIRE_PYTHON("ezdxf");
    TSN_REQUIRE_TOOL("pdfinfo");
    TSN_REQUIRE_TOOL("pdftotext");
    // A row of the dialog's page list clicked at its place, a modifier key held over the click.
    const auto clickRow = [](wxDialog& d, int listId, int row, int key) {
        wxWindow* list = d.FindWindow(listId);
        ASSERT_NE(list, nullptr) << listId;
        const int rowHeight = list->GetCharHeight() + 4;
        const wxPoint at(30, row * rowHeight + rowHeight / 2 + 2);
        win::moveTo(*list, at);
        if (key)
            win::holdKey(key);
        win::clickAt(*list, at);
        if (key)
            win::releaseKey(key);
        win::settle(5);
    };
    // The rows the list shows picked.
    const auto pickedRows = [](wxDialog& d, int listId) {
        std::vector<int> rows;
        if (auto* plain = dynamic_cast<wxListBox*>(d.FindWindow(listId))) {
            wxArrayInt chosen;
            plain->GetSelections(chosen);
            rows.assign(chosen.begin(), chosen.end());
        } else if (auto* drawn = dynamic_cast<wxVListBox*>(d.FindWindow(listId))) {
            for (size_t row = 0; row < drawn->GetItemCount(); ++row)
                if (drawn->IsSelected(row))
                    rows.push_back(static_cast<int>(row));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    std::vector<std::vector<int>> picked; // what the list showed picked
    std::string proposed;
    std::unique_ptr<win::DialogAnswer> chooser;
    win::DialogAnswer exportDialog([&](wxDialog& d) {
        chooser = typeInChooser("pages13", &proposed);
        // Page 1 is picked at the start: Shift+click on page 3 picks 1 to 3, a click picks 3
        // alone, and Ctrl+click on page 1 adds it.
        clickRow(d, outputid::pageList, 2, WXK_SHIFT);
        picked.push_back(pickedRows(d, outputid::pageList));
        clickRow(d, outputid::pageList, 2, 0);
        clickRow(d, outputid::pageList, 0, WXK_CONTROL);
        picked.push_back(pickedRows(d, outputid::pageList));
        win::saveShot(win::grabWindow(d), "outputs_walk_export_pages13.png");
        clickButton(d, dlgid::ok);
        settleUntil([&] { return !d.IsModal(); });
    });
    walk.clickRibbon(ribboncat::sheet, cmd::moreSheet, "Export DXF...");
    ASSERT_TRUE(exportDialog.waitUntilAnswered()) << "no export dialog";
    ASSERT_TRUE(chooser && chooser->waitUntilAnswered()) << "no chooser";
    EXPECT_EQ(picked, (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2}}));
    const fs::path dxf = install.work / "pages13.dxf";
    ASSERT_TRUE(settleUntil([&] { return fs::exists(dxf) && fs::file_size(dxf) > 0; }))
        << ::testing::PrintToString(walk.boxes.texts);
    const tsn::test::ToolResult read = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::projectDir() / "schematic/editor/tests/check_dxf.py").string(),
         dxf.string()});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find("audit errors 0"), std::string::npos) << read.output;
    EXPECT_NE(read.output.find("outside 0 of"), std::string::npos) << read.output;
    // Two pages of one size, page 3 in the lower half and page 1 above it; page 2 is left out.
    EXPECT_EQ(pageBand(read.output, "R1", 2), 1) << read.output;
    EXPECT_EQ(pageBand(read.output, "R5", 2), 0) << read.output;
    EXPECT_EQ(pageBand(read.output, "U1A", 2), -1) << read.output;

    // Sheet > Print: the page shown, page 1, is picked at the start; Ctrl+click on page 3.
    picked.clear();
    chooser.reset();
    win::DialogAnswer printDialog([&](wxDialog& d) {
        chooser = typeInChooser("printed13", &proposed);
        clickRow(d, outputid::sheetList, 2, WXK_CONTROL);
        picked.push_back(pickedRows(d, outputid::sheetList));
        clickButton(d, dlgid::ok);
        settleUntil([&] { return !d.IsModal(); });
    });
    walk.clickRibbon(ribboncat::sheet, cmd::printPage);
    ASSERT_TRUE(printDialog.waitUntilAnswered()) << "no print dialog";
    ASSERT_TRUE(chooser && chooser->waitUntilAnswered()) << "no chooser";
    EXPECT_EQ(picked, (std::vector<std::vector<int>>{{0, 2}}));
    const fs::path pdf = install.work / "printed13.pdf";
    ASSERT_TRUE(settleUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }))
        << ::testing::PrintToString(walk.boxes.texts);
    const tsn::test::ToolResult info = tsn::test::runTool({"pdfinfo", pdf.string()});
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    for (const auto& [pageNo, present, absent] :
         {std::tuple{1, "R1", "R5"}, std::tuple{2, "R5", "U1A"}}) {
        const tsn::test::ToolResult text = tsn::test::runTool(
            {"pdftotext", "-f", std::to_string(pageNo), "-l", std::to_string(pageNo), pdf.string(), "-"});
        ASSERT_EQ(text.exitCode, 0) << text.output;
        EXPECT_NE(text.output.find(present), std::string::npos) << pageNo << "\n" << text.output;
        EXPECT_EQ(text.output.find(absent), std::string::npos) << pageNo << "\n" << text.output;
    }
}

TEST_F(outputsWalk, PageSetupsPaperOrientationAndMarginReachThePrintOfANameTypedWithoutItsExtension) {
    TSN_REQUIRE_TOOL("pdfinfo");
    TSN_REQUIRE_TOOL("pdftotext");
    // Page Setup (Ctrl+Shift+P) answered as the designer answers it: A4 picked with the arrow
    // keys from Letter, Landscape clicked, a left margin of two inches typed, OK.
    std::string paper;
    win::DialogAnswer setup([&](wxDialog& d) {
        auto* sizes = dynamic_cast<wxOwnerDrawnComboBox*>(d.FindWindow(pagesetupid::paper));
        ASSERT_NE(sizes, nullptr);
        ASSERT_TRUE(win::giveFocus(*sizes));
        for (int step = 0; step < 3; ++step)
            win::pressKey(WXK_DOWN);
        settleUntil([&] { return sizes->GetValue() == "A4"; });
        paper = sizes->GetValue().utf8_string();
        wxWindow* landscape = d.FindWindow(pagesetupid::landscape);
        ASSERT_NE(landscape, nullptr);
        win::clickAt(*landscape, {6, landscape->GetSize().y / 2});
        wxWindow* left = d.FindWindow(pagesetupid::left);
        ASSERT_NE(left, nullptr);
        win::clickAt(*left, {5, left->GetSize().y / 2});
        win::pressKey('a', wxMOD_CONTROL);
        win::typeText("2");
        clickButton(d, dlgid::ok);
        settleUntil([&] { return !d.IsModal(); });
    });
    walk.hand.key('P', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(setup.waitUntilAnswered()) << "no Page Setup";
    EXPECT_EQ(paper, "A4");

    std::string proposed;
    std::unique_ptr<win::DialogAnswer> chooser;
    win::DialogAnswer printDialog([&](wxDialog& d) {
        chooser = typeInChooser("printout", &proposed);
        clickButton(d, dlgid::ok);
        settleUntil([&] { return !d.IsModal(); });
    });
    walk.hand.key('P', wxMOD_CONTROL);
    ASSERT_TRUE(printDialog.waitUntilAnswered()) << "no print dialog";
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->waitUntilAnswered()) << "no chooser";
    EXPECT_EQ(proposed, "preamp.pdf");
    const fs::path pdf = install.work / "printout.pdf";
    ASSERT_TRUE(settleUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }))
        << ::testing::PrintToString(walk.boxes.texts);
    EXPECT_FALSE(fs::exists(install.work / "printout"));

    const tsn::test::ToolResult info = tsn::test::runTool({"pdfinfo", pdf.string()});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("841.89 x 595.2"), std::string::npos) << "A4 landscape\n" << info.output;
    // Nothing printed within the left margin of 144 points.
    const tsn::test::ToolResult boxes = tsn::test::runTool({"pdftotext", "-bbox", pdf.string(), "-"});
    ASSERT_EQ(boxes.exitCode, 0) << boxes.output;
    const std::vector<double> lefts = wordLefts(boxes.output);
    ASSERT_FALSE(lefts.empty()) << boxes.output;
    EXPECT_GE(*std::min_element(lefts.begin(), lefts.end()), 144.0 - 1.0);
}

} // namespace
} // namespace capture
