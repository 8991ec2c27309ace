// The engine window's input without a display: grid snapping, presses, drags and releases,
// the two cancel and menu buttons, keys, the idle step, auto-pan and the temporary graphics
// around a paint. A stand-in tool records the gesture commands the dispatcher sees.

#include "draw_fixture.h"
#include "stand_in_tool.h"

#include "pcb/draw/engine_window.h"
#include "pcb/draw/zoom.h"

namespace pcbdraw {
namespace {

using pcb::InputEvent;
using pcb::InputKind;

struct EngineWindowTest : DrawFixture {
    void SetUp() override {
        DrawFixture::SetUp();
        newDesign("window.qel");
        DbRec h;
        DbGet(&h);
        h.minX = h.minY = -2000;
        h.maxX = h.maxY = 2000;
        h.gridDiv = 10;
        h.placeGrid[0] = h.placeGrid[1] = 100;
        h.datumX = h.datumY = 0;
        // The header is written before the view is made, since opening the view reads its window
        // and extents from there.
        DbPut(&h);
        host->window().gridX = host->window().gridY = 0; // the design's grid of 100
        makeView(400, 400);
        pcb::ZoomTo(0, 0, 4000, 4000); // 10 units a pixel, (0, 0) at pixel (200, 200)
        // The input state is shared by the whole program, so a press or held key from an earlier
        // test would otherwise carry over.
        pcb::inputState() = pcb::InputState{};
        StandInTool::install();
    }
    // The tool goes first, while the view still exists, and the design last, after view and host
    // have been released.
    void TearDown() override {
        StandInTool::remove();
        DrawFixture::TearDown();
        DeleteActiveDatabase();
    }
    // Positions are window pixels with y counted downward. Pixel (236, 187) is board x 236 * 10 -
    // 2000 = 360 and board y (400 - 187) * 10 - 2000 = 130.
    static InputEvent event(InputKind kind, int32_t x = 0, int32_t y = 0) {
        InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        return e;
    }
    static InputEvent keyDown(int k, bool repeat = false) {
        InputEvent e = event(InputKind::KeyDown);
        e.key = k;
        e.repeat = repeat;
        return e;
    }
    int send(const InputEvent& e) { return pcb::WinGraphWndProc(e); }
    // This is the tool's live list, not a copy, so clearing it starts a new record for the next
    // steps.
    std::vector<int>& seen() { return StandInTool::current().commands; }
};

// The cases cover both sides of the origin, an origin off zero, and an odd step, where 2 of 3 is
// past the half and goes to 3. A step of 0 leaves the position as it is.
TEST(GridSnapTest, HalfAStepGoesToTheLineNearerTheOrigin) {
    struct Case {
        int32_t raw, origin, step, snapped;
    } cases[] = {{150, 0, 100, 100},    {151, 0, 100, 200},   {-150, 0, 100, -100}, {-151, 0, 100, -200},
                 {1050, 1000, 100, 1000}, {949, 1000, 100, 900}, {7, 0, 1, 7},         {20, 5, 0, 20},
                 {2, 0, 3, 3},        {-2, 0, 3, -3},       {4, 0, 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(pcb::snapToGrid(c.raw, c.origin, c.step), c.snapped) << c.raw << " on " << c.step;
}

TEST_F(EngineWindowTest, APressAndReleaseWithinAGridStepIsAPick) {
    send(event(InputKind::LeftDown, 236, 187)); // board (360, 130): snapped (400, 100)
    EXPECT_EQ(seen(), (std::vector<int>{pcb::cmd::PointerMoved, pcb::cmd::ButtonDown}));
    seen().clear();
    // Pixel (238, 186) is board (380, 140), which still snaps to (400, 100). The pointer has moved
    // but its grid point has not, so the release counts as a pick.
    send(event(InputKind::Move, 238, 186));
    send(event(InputKind::LeftUp, 238, 186));
    ASSERT_FALSE(seen().empty());
    EXPECT_EQ(seen().back(), pcb::cmd::Pick);
    EXPECT_EQ(host->window().snapX, 400);
    EXPECT_EQ(host->window().snapY, 100);
    EXPECT_EQ(view->view().pointer.pickX, 400);
}

TEST_F(EngineWindowTest, ADragShowsARubberBandAndEndsAsABoxPick) {
    view->paint();
    // The pixel is read after a paint and before the press, so the later comparisons tell the
    // box's ink from the board's own drawing.
    const auto before = view->image().pixel(250, 150);
    send(event(InputKind::LeftDown, 100, 300)); // board (-1000, -1000)
    seen().clear();
    send(event(InputKind::Move, 250, 150)); // board (500, 500)
    EXPECT_TRUE(StandInTool::current().saw(pcb::cmd::DragStep));
    EXPECT_EQ(view->view().pointer.boxShown, 1);
    EXPECT_NE(view->image().pixel(250, 150), before) << "the box's corner is drawn";
    send(event(InputKind::LeftUp, 250, 150));
    EXPECT_EQ(seen().back(), pcb::cmd::BoxPick);
    const pcb::WindowPointer& p = view->view().pointer;
    EXPECT_EQ(p.pressX, -1000);
    EXPECT_EQ(p.pressY, -1000);
    EXPECT_EQ(p.boxX, 500);
    EXPECT_EQ(p.boxY, 500);
    EXPECT_EQ(p.boxShown, 0);
    EXPECT_EQ(view->image().pixel(250, 150), before) << "the XOR box is gone";
}

// A release where no motion came first still ends the box there.
TEST_F(EngineWindowTest, ADragEndsWhereTheButtonIsLetGo) {
    send(event(InputKind::LeftDown, 100, 300)); // board (-1000, -1000)
    // This motion is enough to start the box, but its corner is far from the release. A box that
    // followed motions alone would end near -250 instead of 500.
    send(event(InputKind::Move, 175, 225));     // board (-250, -250)
    send(event(InputKind::LeftUp, 250, 150));   // board (500, 500), no motion there
    EXPECT_EQ(seen().back(), pcb::cmd::BoxPick);
    const pcb::WindowPointer& p = view->view().pointer;
    EXPECT_EQ(p.boxX, 500);
    EXPECT_EQ(p.boxY, 500);
}

// The box tools ask whether a box exists while the box pick runs, after the drawing is gone; a
// tool that does not take the pick leaves the box drawn, still there for a later command.
TEST_F(EngineWindowTest, ADragBoxExistsApartFromItsDrawingUntilTheNextPressOrCancel) {
    const pcb::WindowPointer& p = view->view().pointer;
    // The unhandled round runs last on purpose: it leaves the box drawn, so the cancel button
    // below has something to remove.
    for (const bool handled : {true, false}) {
        StandInTool::current().handles = handled;
        pcb::preferences().MICROSOFT_STYLE = 0;
        send(event(InputKind::LeftDown, 100, 300));
        EXPECT_EQ(p.boxExists, 0) << "a press starts without a box";
        send(event(InputKind::Move, 250, 150));
        send(event(InputKind::LeftUp, 250, 150));
        EXPECT_EQ(StandInTool::current().boxExistedAtPick, 1) << "handled " << handled;
        EXPECT_EQ(p.boxShown, handled ? 0 : 1) << "an unhandled box is drawn again";
        EXPECT_EQ(p.boxExists, 1) << "handled " << handled;
    }
    send(event(InputKind::RightDown, 200, 200)); // the cancel button
    EXPECT_EQ(p.boxShown, 0);
    EXPECT_EQ(p.boxExists, 0);
    send(event(InputKind::LeftDown, 100, 300));
    send(event(InputKind::Move, 250, 150));
    send(event(InputKind::LeftUp, 250, 150));
    // No motion follows this press, so the box has to end with the press itself and not with a new
    // drag.
    send(event(InputKind::LeftDown, 200, 200));
    EXPECT_EQ(p.boxExists, 0) << "the next press ends the box";
    send(event(InputKind::LeftUp, 200, 200));
}

TEST_F(EngineWindowTest, TheCancelAndMenuButtonsFollowTheStylePreference) {
    struct Case {
        int microsoftStyle;
        InputKind button;
        int command;
    } cases[] = {{1, InputKind::RightDown, pcb::cmd::ContextMenu},
                 {1, InputKind::MiddleDown, pcb::cmd::Cancel},
                 {0, InputKind::RightDown, pcb::cmd::Cancel},
                 {0, InputKind::MiddleDown, pcb::cmd::ContextMenu}};
    // The whole list is compared, so a button that sent a second command besides its own would
    // fail too.
    for (const Case& c : cases) {
        pcb::preferences().MICROSOFT_STYLE = c.microsoftStyle;
        seen().clear();
        send(event(c.button, 200, 200));
        EXPECT_EQ(seen(), std::vector<int>{c.command}) << "style " << c.microsoftStyle;
    }
}

TEST_F(EngineWindowTest, KeysStepThePointerAndRepeatOnlyWhereTheyShould) {
    host->window().operationActive = 1; // nothing follows the pointer
    send(event(InputKind::Move, 200, 200));
    // Held arrow keys step 1, 2, 3 grid steps until a key is released.
    for (int i = 0; i < 3; ++i)
        send(keyDown(pcb::key::Right, i > 0));
    EXPECT_EQ(host->window().snapX, 600);
    EXPECT_EQ(view->device().pointerX, pcb::pixelX(canvas(), 600)) << "the mouse pointer follows";
    // The release sets the step back to one, so the next arrow moves 100 and not 400.
    send(event(InputKind::KeyUp));
    send(keyDown(pcb::key::Up));
    EXPECT_EQ(host->window().snapY, 100);
    seen().clear();
    send(keyDown(pcb::key::Enter));
    send(keyDown(pcb::key::C));
    // The count is taken after the first C because Enter and C have both added commands; the
    // repeat must leave it unchanged.
    const size_t afterFirstC = seen().size();
    send(keyDown(pcb::key::C, true));
    EXPECT_EQ(seen().size(), afterFirstC) << "a held C acts once";
    EXPECT_EQ(seen().front(), pcb::cmd::Finish);
    seen().clear();
    send(keyDown(pcb::key::Delete));
    EXPECT_EQ(seen(), std::vector<int>{31210}) << "a handled Delete is all";
}

TEST_F(EngineWindowTest, AnIdleStepThatArrivesLateIsIgnored) {
    pcb::engine().idleStep = nullptr;
    EXPECT_EQ(pcb::WinGraph(pcb::cmd::IdleStep), 1);
}

TEST_F(EngineWindowTest, ThePointerInTheMarginPansAtMostEvery700Milliseconds) {
    pcb::preferences().AUTOPAN = 1;
    // With no step of its own, the clock moves by just the amounts added here.
    host->tickStep = 0;
    host->now = 10000;
    send(event(InputKind::Move, 200, 200));
    send(event(InputKind::Move, 3, 200)); // into the margin: armed
    EXPECT_TRUE(host->posted.empty());
    // The pointer was armed at 10000 and this motion comes at 10800, past the 700 ms wait, so one
    // pan is posted.
    host->now += 800;
    send(event(InputKind::Move, 4, 200));
    EXPECT_EQ(host->posted, std::vector<int>{34508});
    host->now += 300;
    send(event(InputKind::Move, 5, 200));
    EXPECT_EQ(host->posted.size(), 1u) << "not again within 700 ms";
    send(event(InputKind::Move, 200, 200)); // out of the margin: disarmed
    // By now 1100 ms have passed since the last pan, yet coming back into the margin arms the wait
    // anew and posts nothing.
    host->now += 800;
    send(event(InputKind::Move, 3, 210));
    EXPECT_EQ(host->posted.size(), 1u) << "armed again first";
}

TEST_F(EngineWindowTest, TemporaryGraphicsAreErasedAndRedrawnAroundAPaint) {
    view->paint();
    ASSERT_TRUE(StandInTool::current().lineShown);
    const uint32_t line = view->image().pixel(200, 20);
    EXPECT_NE(line, rgb(canvas().background));
    // Clearing the record here leaves just the second paint's commands, so its first must be the
    // erase and its last the redraw.
    seen().clear();
    view->paint();
    EXPECT_EQ(seen().front(), pcb::cmd::EraseTemp);
    EXPECT_EQ(seen().back(), pcb::cmd::RedrawTemp);
    EXPECT_EQ(view->image().pixel(200, 20), line) << "shown once after the repaint";
    // The erase goes straight to the tool with no paint after it, so the background returns
    // through the tool's own erasing.
    StandInTool::callback(pcb::cmd::EraseTemp);
    EXPECT_EQ(view->image().pixel(200, 20), rgb(canvas().background));
}

} // namespace
} // namespace pcbdraw
