// NimbPCB's window on a fresh install: a box over the parts selects them with Move Part, a box
// after Free Via Array stitches vias in it, the view menu's new-shape item (31208, "Copy") after
// a box over empty board makes the box's rectangle in the Copper tool; the Copper Pour tool's
// corners clicked make a pour, not another kind of shape; Board Outline resizes the board by its
// corners and edges; Ctrl+E marks a marker good; Fanout Part starts in artwork mode. Each saved
// board is read by the editing tests' reader outside the suite.
#include "program_hand.h"
#include "saved_board.h"
#include "walk_board.h"

#include "pcb/cleanup/fanout.h"
#include "pcb/engine_state.h"
#include "pcb/pour_fill.h"
#include "pcb/preferences.h"
#include "pcb/shell/ribbon.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace pcb::wxui {
namespace {

using namespace boarddb;

struct BoxWalk : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(f.session.ok()) << "no display";
        board = boardCopy(f.dir, "box.qel");
        ASSERT_TRUE(f.start({board}));
        ASSERT_TRUE(outlineBox(low, high)) << "the flow's board has an outline";
        hand.key(WXK_HOME); // the whole board in view
    }
    // A point of the board at fractions (fx, fy) of the outline's box.
    Corner at(double fx, double fy) const {
        return {int32_t(low.x + (high.x - low.x) * fx), int32_t(low.y + (high.y - low.y) * fy)};
    }

    ProgramFixture f;
    Hand hand{f, {}};
    std::string board;
    Corner low{}, high{};
};

TEST_F(BoxWalk, ABoxOverThePartsSelectsEveryPartThatIsNotFixed) {
    // Every part's extents, and the one part made FIXED.
    DbRec h;
    DbGet(&h);
    ASSERT_GT(h.compCount, 2);
    Corner lo{INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN};
    uint8_t c[CompRec::size];
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, c);
        const DbBox b = getBox(c, CompRec::extents);
        lo = {std::min(lo.x, b.left), std::min(lo.y, b.bottom)};
        hi = {std::max(hi.x, b.right), std::max(hi.y, b.top)};
    }
    CompGet(1, c);
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateFixed));
    CompPut(1, c);
    ASSERT_TRUE(f.window().runMenuCommand(32797)) << "Move Part";
    const int32_t margin = std::max(hi.x - lo.x, hi.y - lo.y) / 40 + 1;
    ASSERT_TRUE(hand.drag(lo.x - margin, lo.y - margin, hi.x + margin, hi.y + margin));
    std::vector<int> held;
    for (int id = 1; id <= h.compCount; ++id)
        if (AltFind(DbKind::Comp, id) > 0)
            held.push_back(id);
    EXPECT_EQ(int(held.size()), h.compCount - 1) << "every part but the FIXED one";
    EXPECT_TRUE(std::find(held.begin(), held.end(), 1) == held.end()) << "the FIXED part stays out";
    EXPECT_EQ(f.design().engineView().pointer.boxShown, 0) << "a box that was taken is not left drawn";
    settleWindows(5);
    EXPECT_TRUE(f.frame().frameState(32790).enabled) << "Delete takes the held parts";
    hand.key(WXK_ESCAPE);
}

// The design view's raster, pixel by pixel.
std::vector<uint32_t> designPixels(ProgramFixture& f) {
    wxEngineWindow& view = *f.design().window();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < view.clientHeight(); ++y)
        for (int x = 0; x < view.clientWidth(); ++x)
            pixels.push_back(view.backing().pixel(x, y) & 0xffffff);
    return pixels;
}

TEST_F(BoxWalk, FreeViaArrayStitchesTheBoxAndNewAfterABoxMakesItsRectangle) {
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 32834)) << "Free Via Array";
    const size_t before = f.boxes.size();
    const Corner from = at(0.1, 0.1), to = at(0.3, 0.3);
    // Zoomed to the box, where the vias show as more than a dot.
    f.frame().getActiveView()->zoomToArea((from.x + to.x) / 2, (from.y + to.y) / 2, (to.x - from.x) * 2,
                                          (to.y - from.y) * 2);
    settleWindows();
    ASSERT_TRUE(hand.drag(from.x, from.y, to.x, to.y));
    for (size_t i = before; i < f.boxes.size(); ++i)
        ADD_FAILURE() << "the box was refused: " << f.boxes[i];
    // The vias show as soon as they are stitched: a redraw changes nothing.
    const std::vector<uint32_t> stitched = designPixels(f);
    f.artefact(f.window(), "nimbpcb_stitched_vias.png");
    ASSERT_TRUE(f.window().runMenuCommand(32819)) << "Redraw";
    settleWindows();
    const std::vector<uint32_t> redrawn = designPixels(f);
    ASSERT_EQ(stitched.size(), redrawn.size());
    int differing = 0;
    for (size_t i = 0; i < stitched.size(); ++i)
        differing += stitched[i] != redrawn[i];
    EXPECT_EQ(differing, 0) << "pixels the redraw changed";
    hand.key(WXK_ESCAPE);
    hand.key(WXK_HOME);

    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 33021)) << "Copper";
    hand.key('1');
    const Corner a = at(0.6, 0.6), b = at(0.8, 0.8);
    ASSERT_TRUE(hand.drag(a.x, a.y, b.x, b.y));
    EXPECT_TRUE(hand.menuChoice(b.x, b.y, "Copy")) << hand.lastMenu; // 31208: new from the box
    hand.key(WXK_ESCAPE);
    ASSERT_TRUE(savedWithCtrlS(f, board));
    // Free vias are parts of the free-via kind; the new copper is the box's closed rectangle.
    const std::string vias = savedBoard(
        board, "sum(1 for c in board_records.read(sys.argv[2], True)['comps'] if c['kinds'] & 1) > 0");
    EXPECT_EQ(vias, "True\n") << "vias were stitched in the box";
    const std::string copper =
        savedBoard(board, "[(o['kind'], len(o['corners'])) for o in b['obs'] if o['kind'] == 1]");
    EXPECT_EQ(copper, "[(1, 5)]\n");
}

TEST_F(BoxWalk, TheCopperPourToolsClickedCornersMakeAPour) {
    // Auto Select off.
    if (preferences().AUTOTOOL != 0) {
        ASSERT_TRUE(f.window().runMenuCommand(32794));
    }
    ASSERT_EQ(preferences().AUTOTOOL, 0);
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 33020)) << "Copper Pour";
    hand.key('1');
    const std::vector<Corner> corners = {at(0.2, 0.2), at(0.2, 0.8), at(0.8, 0.8), at(0.8, 0.2), at(0.2, 0.2)};
    f.boxes.clear();
    for (size_t i = 0; i < corners.size(); ++i) {
        hand.click(corners[i].x, corners[i].y);
        // The overview draws the pour being drawn too: as its outline, not as a fill refused
        // for the outline it has so far.
        EXPECT_EQ(f.boxes, std::vector<std::string>{}) << "after click " << i;
    }
    hand.key(WXK_ESCAPE);
    EXPECT_EQ(f.boxes, std::vector<std::string>{});
    DbRec h;
    DbGet(&h);
    uint8_t pour[ObsRec::bufferSize];
    ObsGet(h.obsCount, pour);
    ASSERT_EQ(getField(pour, ObsRec::obsKind), ObsKindCopperPour);
    settleWindows(10);
    const PourFillRec* fill = PourCacheFind(getField(pour, ObsRec::uid));
    ASSERT_NE(fill, nullptr) << "the closed pour is drawn filled";
    EXPECT_TRUE(fill->flags & PourFillFilled);
    ASSERT_TRUE(savedWithCtrlS(f, board));
    EXPECT_EQ(savedBoard(board, "[(o['kind'], o['layer'], len(o['corners'])) for o in b['obs'] "
                                "if o['kind'] not in (4, 7, 10, 11)]"),
              "[(18, 1, 5)]\n")
        << "one pour on the top layer, no free trace or second outline";
    // Closed on its first corner: no corner repeats the one before it.
    EXPECT_EQ(savedBoard(board, "[any((a['x'], a['y']) == (b['x'], b['y']) for a, b in zip(o['corners'], o['corners'][1:])) "
                                "for o in b['obs'] if o['kind'] == 18]"),
              "[False]\n");
}

// Board Outline: a corner dragged carries both its edges, an edge dragged moves parallel to
// itself, and a corner clicked, carried and clicked again moves the same way; the outline stays a
// rectangle of four corners and its closing one.
TEST_F(BoxWalk, TheBoardOutlineIsResizedByItsCornersAndEdges) {
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 33019)) << "Board Outline";
    const int32_t d = (high.x - low.x) / 10, midY = (low.y + high.y) / 2;
    ASSERT_TRUE(hand.drag(high.x, high.y, high.x + d, high.y + d));
    ASSERT_TRUE(hand.drag(low.x, midY, low.x - d, midY + d / 2));
    EXPECT_EQ(engine().toolCallback, nullptr) << "the release drops the outline";
    hand.click(low.x - d, low.y);
    hand.moveTo(low.x - 2 * d, low.y - d);
    hand.click(low.x - 2 * d, low.y - d);
    EXPECT_EQ(engine().toolCallback, nullptr) << "the second click drops it";
    ASSERT_TRUE(savedWithCtrlS(f, board));
    EXPECT_EQ(savedBoard(board, "[(sorted(set((c['x'], c['y']) for c in o['corners'])), len(o['corners'])) "
                                "for o in b['obs'] if o['kind'] == 4]"),
              "[([(" + std::to_string(low.x - 2 * d) + ", " + std::to_string(low.y - d) + "), (" +
                  std::to_string(low.x - 2 * d) + ", " + std::to_string(high.y + d) + "), (" +
                  std::to_string(high.x + d) + ", " + std::to_string(low.y - d) + "), (" +
                  std::to_string(high.x + d) + ", " + std::to_string(high.y + d) + ")], 5)]\n")
        << "one outline, the grown rectangle";
}

// Select Error Marker, a click on a marker, Ctrl+E: the marker is saved marked good.
TEST_F(BoxWalk, CtrlEMarksTheClickedMarkerGood) {
    const Corner mid = at(0.5, 0.5);
    uint8_t m[ErrorRec::size] = {};
    setField(m, ErrorRec::x, mid.x);
    setField(m, ErrorRec::y, mid.y);
    setField(m, ErrorRec::layer, uint8_t(1));
    setField(m, ErrorRec::errorType, uint8_t(1));
    ASSERT_EQ(DbErrorPut(DbErrorCreate(), m), 1);
    ASSERT_TRUE(f.window().runMenuCommand(32805)) << "Select Error Marker";
    hand.key('1');
    hand.click(mid.x, mid.y);
    ASSERT_GE(AltGetDepth(), 1) << "the click holds the marker: " << hand.status();
    const size_t boxes = f.boxes.size();
    hand.key('e', wxMOD_CONTROL);
    for (size_t i = boxes; i < f.boxes.size(); ++i)
        ADD_FAILURE() << "Ctrl+E answered: " << f.boxes[i];
    ASSERT_TRUE(savedWithCtrlS(f, board));
    EXPECT_EQ(savedBoard(board, "[e['flags'] & 1 for e in board_records.read(sys.argv[2], True)['errors']]"),
              "[1]\n");
}

TEST_F(BoxWalk, FanoutPartStartsFromTheRibbonInArtworkMode) {
    ASSERT_EQ(f.design().view().engineWindow().mode, ModeArtwork) << "a design opens in artwork mode";
    ASSERT_TRUE(f.window().runMenuCommand(32898)) << "Fanout Part";
    EXPECT_EQ(engine().toolCallback, &FanoutPartPick) << "the fan-out waits for a part";
    hand.key(WXK_ESCAPE);
    EXPECT_EQ(engine().toolCallback, nullptr);
}

} // namespace
} // namespace pcb::wxui
