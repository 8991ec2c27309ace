// The designer's hand never clicks where the walk did not mean it to, and never leaves a walk
// waiting in a menu or dialog that nothing answers.
#include "program_hand.h"

#include <gtest/gtest-spi.h>

namespace pcb::wxui {
namespace {

struct HandGuards : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(f.session.ok()) << "no display";
        ASSERT_TRUE(f.start({boardCopy(f.dir, "hand.qel")}));
        hand.key(WXK_HOME);
    }
    ProgramFixture f;
    Hand hand{f, {}};
};

// A board point the view does not show (here just above it, where the ribbon's buttons are) is
// not clicked: the click would land on another window.
TEST_F(HandGuards, ABoardPointOutsideTheViewIsNotClicked) {
    const EngineCanvas& c = f.design().engineView().canvas;
    const int32_t x = boardX(c, 40), above = boardY(c, -30), below = boardY(c, c.clientHeight + 30);
    const int shown = f.window().shownCategory();
    bool clicked = true;
    EXPECT_NONFATAL_FAILURE(clicked = hand.click(x, above), "outside the design view");
    EXPECT_FALSE(clicked);
    EXPECT_NONFATAL_FAILURE(clicked = clickBoard(f, x, below), "outside the design view");
    EXPECT_FALSE(clicked);
    EXPECT_NONFATAL_FAILURE(hand.menuChoice(x, above, "Cancel"), "outside the design view");
    EXPECT_EQ(f.window().shownCategory(), shown);
    EXPECT_TRUE(hand.click(boardX(c, 40), boardY(c, 40))) << "a point the view shows is clicked";
}

// A click that opens a drop-down list fails the walk, names what the hand was doing, and the list
// is closed so that the walk goes on.
TEST_F(HandGuards, AMenuNothingAnswersFailsTheWalkAndIsClosed) {
    const int category = categoryOf(f.window(), 32934);
    ASSERT_GE(category, 0) << "Panes";
    EXPECT_NONFATAL_FAILURE(clickRibbonButton(f.window(), category, 32934), "a menu opened while clicking");
    // The window answers the hand again: a ribbon button runs its command.
    const int moves = categoryOf(f.window(), 32797);
    ASSERT_TRUE(clickRibbonButton(f.window(), moves, 32797)) << "Move Part";
}

// The 1000-pixel frame collapses the Home page's Edit panel to its label: the hand drops the
// panel down and clicks Move Part there, and the view takes the part tool.
TEST_F(HandGuards, AButtonOfACollapsedPanelIsClickedAfterThePanelDropsDown) {
    wxRibbonButtonBar* bar = f.window().ribbon().buttonBarOf(ribboncat::Home, 32797);
    ASSERT_NE(bar, nullptr);
    clickRibbonTab(f.window(), ribboncat::Home);
    ASSERT_FALSE(bar->IsShownOnScreen()) << "the panel shows at this width: the case is gone";
    f.frame().runCommand(32805); // the error marker tool
    const int before = f.design().engineView().window->tool;
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Home, 32797));
    EXPECT_NE(f.design().engineView().window->tool, before) << "Move Part ran";
}

} // namespace
} // namespace pcb::wxui
