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
#include <wx/odcombo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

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
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(read.output.c_str() + read.output.find("limits "), "limits %lf %lf %lf %lf", &x1, &y1,
                          &x2, &y2),
              4);
    const auto band = [&](const std::string& text) {
        const size_t at = read.output.find("at " + text + " ");
        if (at == std::string::npos)
            return -1;
        double x = 0, y = 0;
        std::sscanf(read.output.c_str() + at + 4 + text.size(), "%lf %lf", &x, &y);
        return static_cast<int>((y - y1) / ((y2 - y1) / 3));
    };
    EXPECT_EQ(band("R1"), 2) << read.output;
    EXPECT_EQ(band("U1A"), 1) << read.output;
    EXPECT_EQ(band("R5"), 0) << read.output;

    // The same name again: the completed name exists, so the replacing is asked (and agreed).
    walk.boxes.texts.clear();
    const tsn::test::ToolResult again = exportAs(false);
    EXPECT_EQ(walk.boxes.texts, std::vector<std::string>{"exported.dxf already exists.\nDo you want to replace it?"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find(" R1"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find(" R5"), std::string::npos) << "page 1 alone\n" << again.output;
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
