// NimbPCB's window as a designer uses it under Xvfb: the design view's scroll bars show and move
// the visible part of the board; the footprint editor's Close on its ribbon category brings the
// design view back (and View > Footprint Libraries the footprint view again), and the board saved
// with Ctrl+S is read by an independent reader; Check Design from the ribbon verifies a routed
// board with the pour check ticked, All Error Markers and Unroute Board clear it, and Print
// Setup and About show their dialogs.
#include "program_hand.h"

#include "board_generator.h"
#include "saved_copper.h"

#include "pcb/dialogs/about.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/print_setup.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"

#include "pcb/shell/command_map.h"
#include "pcb/shell/frame.h"
#include "pcb/shell/ribbon.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/commands.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"
#include "tsn_test/toolkit_warnings.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace pcb::wxui {
namespace {

// Whether most of the client area is one colour (a view that was never painted shows white).
bool blank(wxWindow& w) {
    const wxImage shot = clientShot(w);
    if (!shot.IsOk() || shot.GetWidth() < 10 || shot.GetHeight() < 10)
        return true;
    const unsigned char* p = shot.GetData();
    const size_t n = size_t(shot.GetWidth()) * size_t(shot.GetHeight());
    size_t same = 0;
    for (size_t i = 0; i < n; ++i)
        same += p[3 * i] == p[0] && p[3 * i + 1] == p[1] && p[3 * i + 2] == p[2];
    return same > n * 99 / 100 && p[0] == 255 && p[1] == 255 && p[2] == 255;
}

TEST(NimbPCBWindowItems, TheScrollBarsShowAndMoveTheVisibleWindow) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "scroll.qel")}));
    ScalableViewWindow& view = f.design();
    // Zoomed in, so that there is room to scroll.
    view.view().zoomIn();
    view.view().zoomIn();
    view.update();
    settleWindows();
    wxScrollBar* h = view.scrollBar(true);
    wxScrollBar* v = view.scrollBar(false);
    ASSERT_TRUE(h->IsShownOnScreen());
    ASSERT_TRUE(v->IsShownOnScreen());
    EXPECT_LT(h->GetThumbSize(), 100) << "the thumb is the visible share of the board";
    EXPECT_EQ(h->GetRange(), 100 + h->GetThumbSize());
    const int middle = h->GetThumbPosition();
    f.artefact(f.window(), "nimbpcb_scroll_bars.png");
    // A click near the right end of the horizontal bar scrolls right; near the top of the
    // vertical one, up.
    const ViewRequest before = viewRequest();
    const wxSize hs = h->GetSize(), vs = v->GetSize();
    win::clickAt(*h, wxPoint(hs.x - 4, hs.y / 2));
    settleWindows();
    const ViewRequest right = viewRequest();
    EXPECT_GT(right.centreX, before.centreX);
    EXPECT_EQ(right.centreY, before.centreY);
    EXPECT_EQ(right.width, before.width) << "scrolling keeps the zoom";
    EXPECT_GT(h->GetThumbPosition(), middle) << "the bar follows the view";
    win::clickAt(*v, wxPoint(vs.x / 2, 4));
    settleWindows();
    EXPECT_GT(viewRequest().centreY, right.centreY);
}

TEST(NimbPCBWindowItems, TheFootprintEditorsCloseBringsTheDesignViewBack) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = boardCopy(f.dir, "close.qel");
    ASSERT_TRUE(f.start({board}));
    MainFrameWindow& w = f.window();
    // The view tabs and the panes change together; the toolkit draws none of them unsized.
    win::ToolkitWarnings warnings;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(clickRibbonButton(w, ribboncat::View, 32786)); // View > Footprint Libraries
        ASSERT_EQ(f.frame().tabView().activeViewIndex(), 1);
        ASSERT_EQ(w.shownCategory(), ribboncat::FootprintEditor);
        settleWindows();
        EXPECT_FALSE(blank(*f.window().viewWindow(1).window())) << "the footprint view shows";
        ASSERT_TRUE(clickRibbonButton(w, ribboncat::FootprintEditor, 33048)); // Close Footprint Editor
        settleWindows(30);
        EXPECT_EQ(f.frame().tabView().activeViewIndex(), 0);
        EXPECT_EQ(w.tabs()->GetCurrentPage(), w.viewWindow(0).container()->GetParent());
        EXPECT_TRUE(w.viewWindow(0).window()->IsShownOnScreen());
        EXPECT_FALSE(blank(*w.viewWindow(0).window())) << "the design view shows the board";
        f.artefact(w, "nimbpcb_after_footprint_close_" + std::to_string(round) + ".png");
    }
    EXPECT_EQ(warnings.count(), 0) << warnings.last();
    w.viewWindow(0).window()->SetFocus();
    settleWindows();
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows();
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

int errorCount() {
    DbRec h;
    DbGet(&h);
    return h.errorCount;
}

// A designer checks a routed board's rules from the ribbon with the copper pour check ticked,
// deletes every marker, unroutes the board and saves it; then looks at Print Setup and About.
TEST(NimbPCBWindowItems, CheckDesignMarkersAndUnrouteBoardReachTheSavedBoardAndTheBackstageDialogsShow) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    ASSERT_TRUE(f.start({}));
    // A generated board with every connection routed, written and opened as a designer's.
    const std::string board = (f.dir / "routed.qel").string();
    {
        pcbgen::BoardShape shape;
        shape.components = 40;
        shape.seed = 7;
        shape.routedShare = 1;
        shape.gapShare = 0;
        pcbgen::newGeneratedBoard(shape);
        ASSERT_EQ(BatchSave(board.c_str()), 1);
        DeleteActiveDatabase();
    }
    ASSERT_GT(pcbshell::savedCopperAndMarkers(board).first, 0);
    ASSERT_EQ(f.frame().document().OnOpenDocument(board), 1);
    settleWindows();
    MainFrameWindow& w = f.window();
    // Wide enough for the Home category's panels to show their buttons.
    w.SetSize(0, 0, 1280, 900);
    settleWindows();
    auto& dialogHost = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    const auto press = [](wxWindow* control, wxEventType type, int id) {
        if (!control)
            return false;
        wxCommandEvent e(type, id);
        e.SetEventObject(control);
        if (type == wxEVT_CHECKBOX)
            e.SetInt(1);
        control->ProcessWindowEvent(e);
        return true;
    };
    std::vector<std::string> titles;

    // Check Design: the rules sheet on its checking page; the pour check ticked, Run Design Rule
    // Check Now, then OK keeps the switch.
    dialogHost.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        titles.push_back(d.GetTitle().utf8_string());
        settleWindows(5);
        auto* pour = dynamic_cast<wxCheckBox*>(d.widget(dialogs::DrPourSpacing));
        if (!pour || !d.widget(dialogs::DrRunCheck)) {
            ADD_FAILURE() << "the sheet lacks its checking switches";
            d.EndModal(wxID_CANCEL);
            return;
        }
        if (!pour->GetValue()) {
            pour->SetValue(true);
            press(pour, wxEVT_CHECKBOX, dialogs::DrPourSpacing);
        }
        settleWindows(3);
        f.artefact(d, "nimbpcb_check_design.png");
        press(d.widget(dialogs::DrRunCheck), wxEVT_BUTTON, dialogs::DrRunCheck);
        if (d.IsModal())
            press(d.FindWindow(wxID_OK), wxEVT_BUTTON, wxID_OK);
    };
    const int checkCategory = categoryOf(w, 32872);
    ASSERT_GE(checkCategory, 0);
    ASSERT_TRUE(clickRibbonButton(w, checkCategory, 32872));
    dialogHost.whileShown = nullptr;
    ASSERT_EQ(titles.size(), 1u) << "category " << checkCategory << ", enabled "
                                 << f.frame().frameState(32872).enabled << ": "
                                 << w.GetStatusBar()->GetStatusText(0).utf8_string()
                                 << (f.boxes.empty() ? "" : f.boxes.back());
    EXPECT_EQ(preferences().DO_COPPER_POUR_CHECK, 1) << "the pour check is one of the run's switches";
    ASSERT_FALSE(f.boxes.empty()) << "the check says what it found";
    const int markers = errorCount();
    EXPECT_GT(markers, 0) << "the generated board's copper breaks its rules: " << f.boxes.back();
    f.artefact(w, "nimbpcb_checked_board.png");

    // All Error Markers and Unroute Board, from the ribbon's drop-downs.
    ASSERT_TRUE(w.runMenuCommand(32975)) << "All Error Markers";
    settleWindows();
    EXPECT_EQ(errorCount(), 0);
    ASSERT_TRUE(w.runMenuCommand(32903)) << "Unroute Board";
    settleWindows();
    const std::string status = w.GetStatusBar()->GetStatusText(0).utf8_string();
    EXPECT_EQ(status.find("not available"), std::string::npos) << status;
    f.artefact(w, "nimbpcb_unrouted_board.png");
    f.design().window()->SetFocus();
    settleWindows();
    win::pressKey('s', wxMOD_CONTROL);
    settleWindows();
    EXPECT_EQ(pcbshell::savedCopperAndMarkers(board), std::make_pair(0, 0))
        << "no copper and no markers saved";

    // Print Setup and About, as the backstage opens them.
    titles.clear();
    dialogHost.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        titles.push_back(d.GetTitle().utf8_string());
        settleWindows(5);
        if (d.widget(dialogs::AbLink)) {
            f.artefact(d, "nimbpcb_about.png");
            wxWindow* line = d.widget(dialogs::AbLine);
            EXPECT_NE(line->GetLabel().Find("NimbPCB is the board layout editor"), wxNOT_FOUND);
            EXPECT_LE(line->GetTextExtent(line->GetLabel()).x, line->GetClientSize().x)
                << "the line shows whole";
            press(d.FindWindow(wxID_OK), wxEVT_BUTTON, wxID_OK);
        } else {
            EXPECT_NE(d.widget(dialogs::PsPrinter), nullptr) << "the printer list";
            f.artefact(d, "nimbpcb_print_setup.png");
            press(d.FindWindow(wxID_CANCEL), wxEVT_BUTTON, wxID_CANCEL);
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    ASSERT_TRUE(w.runMenuCommand(57606)) << "Print Setup";
    settleWindows();
    ASSERT_TRUE(w.runMenuCommand(pcb::ui::About)) << "About";
    settleWindows();
    dialogHost.whileShown = nullptr;
    EXPECT_EQ(titles.size(), 2u) << ::testing::PrintToString(titles);
}

// A designer prices the board: the ordering wizard's terms ticked, Next runs the rule check,
// whose box (the toolkit's own) is answered with Enter; the Errors pane opened and a rescan
// with its box. No window manager keeps the wizard in front of the main frame: after each of
// these it still stands there. Cancel closes it.
TEST(NimbPCBWindowItems, TheOrderingWizardStaysInFrontOfTheFrameAfterItsCheckBox) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "order.qel")}));
    MainFrameWindow& w = f.window();
    settleWindows(30);
    // The toolkit's own box, which is no window of ours: Enter over the middle of the window it
    // stands in front of, until it has gone.
    wxDialog* wizardWindow = nullptr;
    std::vector<std::string> boxes;
    struct Enter : wxTimer {
        wxWindow* over = nullptr;
        void Notify() override {
            const wxPoint back = wxGetMousePosition();
            win::moveToScreen(
                over->ClientToScreen({over->GetClientSize().x / 2, over->GetClientSize().y / 2}));
            win::pressKey(WXK_RETURN);
            win::moveToScreen(back);
        }
    } enter;
    const platform::MessageBoxSink recording =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            enter.over = wizardWindow ? static_cast<wxWindow*>(wizardWindow) : &w;
            enter.Start(300);
            const platform::MbResult answer = f.before(r);
            enter.Stop();
            return answer;
        });
    bool wizardShown = false, inFrontBefore = false;
    std::vector<bool> inFront;
    win::DialogAnswer wizard([&](wxDialog& d) {
        wizardShown = d.GetTitle() == "Tessarine PCB Ordering Wizard";
        if (!wizardShown)
            return;
        wizardWindow = &d;
        inFrontBefore = win::standsAbove(d, w);
        win::clickAt(*d.FindWindow(2676), {6, 6}); // the terms accepted
        win::settleUntil([&] { return d.FindWindow(2667)->IsEnabled(); });
        // Next, the pointer then off to the frame: the rule check and its box.
        {
            wxUIActionSimulator hand;
            hand.MouseMove(win::screenPointOf(*d.FindWindow(2667), {8, 8}));
            hand.MouseClick();
            hand.MouseMove(w.ClientToScreen({w.GetClientSize().x - 20, w.GetClientSize().y - 60}));
        }
        win::settleUntil([&] { return !boxes.empty(); });
        settleWindows(20);
        inFront.push_back(win::standsAbove(d, w));
        win::clickAt(*d.FindWindow(2678), {8, 8}); // Open Errors Pane
        settleWindows(20);
        inFront.push_back(win::standsAbove(d, w));
        win::clickAt(*d.FindWindow(2682), {8, 8}); // Rescan, and its box
        win::settleUntil([&] { return boxes.size() > 1; });
        settleWindows(20);
        inFront.push_back(win::standsAbove(d, w));
        win::saveShot(win::grabScreen(wxRect(0, 0, 1270, 900)), "nimbpcb_ordering_wizard_after_check.png");
        win::clickAt(*d.FindWindow(wxID_CANCEL), {8, 8});
    });
    ASSERT_TRUE(clickRibbonButton(w, ribboncat::Home, 32949)); // Price and Order PCBs
    wizard.waitUntilAnswered();
    platform::setMessageBoxSink(recording);
    EXPECT_TRUE(wizardShown);
    EXPECT_TRUE(inFrontBefore);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Verify Board Design"), std::string::npos) << boxes[0];
    EXPECT_EQ(inFront, (std::vector<bool>{true, true, true})) << "after the box, the Errors pane, the rescan";
}

} // namespace
} // namespace pcb::wxui
