// NimbPCB's window as a designer uses it under Xvfb: the design view's scroll bars show and move
// the visible part of the board; the footprint editor's Close on its ribbon category brings the
// design view back (and View > Footprint Libraries the footprint view again), and the board saved
// with Ctrl+S is read by an independent reader.
#include "program_fixture.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/ribbon.h"

#include "pcb/commands.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"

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

// Clicks a ribbon button of a category by its command, as the pointer does (the category's tab
// first, unless it is the one shown).
void clickRibbonButton(MainFrameWindow& w, int category, int command) {
    wxUIActionSimulator sim;
    if (w.shownCategory() != category) {
        const wxRect tab = w.ribbon().tabRect(category);
        sim.MouseMove(
            w.ribbon().bar()->ClientToScreen(tab.GetPosition() + wxPoint(tab.width / 2, tab.height / 2)));
        settleWindows(5);
        sim.MouseClick();
        settleWindows();
    }
    ASSERT_EQ(w.shownCategory(), category);
    wxRibbonButtonBar* bar = w.ribbon().buttonBarOf(category, command);
    ASSERT_NE(bar, nullptr) << command;
    const wxRect item = bar->GetItemRect(platform::ui::toolkitId(command));
    ASSERT_FALSE(item.IsEmpty()) << command;
    sim.MouseMove(bar->ClientToScreen(item.GetPosition() + wxPoint(item.width / 2, item.height / 2)));
    settleWindows(5);
    sim.MouseClick();
    settleWindows();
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
    wxUIActionSimulator sim;
    const ViewRequest before = viewRequest();
    const wxSize hs = h->GetSize(), vs = v->GetSize();
    sim.MouseMove(h->ClientToScreen(wxPoint(hs.x - 4, hs.y / 2)));
    settleWindows(5);
    sim.MouseClick();
    settleWindows();
    const ViewRequest right = viewRequest();
    EXPECT_GT(right.centreX, before.centreX);
    EXPECT_EQ(right.centreY, before.centreY);
    EXPECT_EQ(right.width, before.width) << "scrolling keeps the zoom";
    EXPECT_GT(h->GetThumbPosition(), middle) << "the bar follows the view";
    sim.MouseMove(v->ClientToScreen(wxPoint(vs.x / 2, 4)));
    settleWindows(5);
    sim.MouseClick();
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
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clickRibbonButton(w, ribboncat::View, 32786); // View > Footprint Libraries
        ASSERT_EQ(f.frame().tabView().activeViewIndex(), 1);
        ASSERT_EQ(w.shownCategory(), ribboncat::FootprintEditor);
        settleWindows();
        EXPECT_FALSE(blank(*f.window().viewWindow(1).window())) << "the footprint view shows";
        clickRibbonButton(w, ribboncat::FootprintEditor, 33048); // Close Footprint Editor
        settleWindows(30);
        EXPECT_EQ(f.frame().tabView().activeViewIndex(), 0);
        EXPECT_EQ(w.tabs()->GetCurrentPage(), w.viewWindow(0).container()->GetParent());
        EXPECT_TRUE(w.viewWindow(0).window()->IsShownOnScreen());
        EXPECT_FALSE(blank(*w.viewWindow(0).window())) << "the design view shows the board";
        f.artefact(w, "nimbpcb_after_footprint_close_" + std::to_string(round) + ".png");
    }
    w.viewWindow(0).window()->SetFocus();
    settleWindows();
    wxUIActionSimulator sim;
    sim.Char('s', wxMOD_CONTROL);
    settleWindows();
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
} // namespace pcb::wxui
