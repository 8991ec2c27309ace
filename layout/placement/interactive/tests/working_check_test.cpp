// The check after a part was moved outside a drag (a value typed into a pane): the origin goes
// onto the placement grid in route mode with the on-line check on, an overlap refuses the move,
// and a stale placement tree is built afresh before refusing.
#include "place_session.h"

#include "pcb/placement/interactive/working_check.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/preferences.h"

#include "boarddb/edit_store.h"

#include <algorithm>
#include <climits>

namespace placetest {
namespace {

class WorkingCheck : public PlaceSession {
protected:
    void SetUp() override {
        PlaceSession::SetUp();
        openFlow();
        r1 = comp("R1"), r2 = comp("R2");
        dragTo(r1, boardX(700), boardY(1150));
        dragTo(r2, boardX(300), boardY(300));
        host->window().mode = pcb::ModeRoute;
        pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
        grid = pcb::edit::header().placeGrid[0];
        ASSERT_GT(grid, 1);
    }
    void TearDown() override {
        while (AltGetDepth() > 0)
            AltPop(0);
        pcb::preferences().ACTIVATE_ON_LINE_DRC = 0;
        PlaceSession::TearDown();
    }
    // As a pane's write-back does: a level with the part's origin typed in, then the check.
    int typed(int32_t id, int32_t x, int32_t y) {
        AltPush();
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, id, c);
        const int64_t dx = int64_t(x) - getField(c, CompRec::x), dy = int64_t(y) - getField(c, CompRec::y);
        setField(c, CompRec::x, x);
        setField(c, CompRec::y, y);
        // The extents as a pane's write-back leaves them: moved, held within the record's range.
        const DbBox e = getBox(c, CompRec::extents);
        auto at = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        setBox(c, CompRec::extents,
               DbBox{at(int64_t(e.left) + dx), at(int64_t(e.bottom) + dy), at(int64_t(e.right) + dx),
                     at(int64_t(e.top) + dy)});
        AltPut(DbKind::Comp, id, 0, c);
        return pcb::place::CheckWorkingCompPlacement();
    }
    std::pair<int32_t, int32_t> inLevel(int32_t id) {
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, id, c);
        return {getField(c, CompRec::x), getField(c, CompRec::y)};
    }
    int32_t r1 = 0, r2 = 0, grid = 0;
};

TEST_F(WorkingCheck, ATypedPlaceGoesOntoTheGridAndAnOverlapOrTheWorkspaceEdgeIsRefused) {
    const Placed at1 = placedOf(r1);
    struct Case {
        const char* what;
        int32_t x, y;
        int result;
        int32_t wantX, wantY; // where the level holds it after a pass
    };
    const int32_t fx = boardX(1500), fy = boardY(500);
    const Case cases[] = {
        {"on the grid", fx, fy, 1, fx, fy},
        {"a little right and up of a grid point", fx + grid / 3, fy + grid / 3, 1, fx, fy},
        {"a little left and down of a grid point", fx - grid / 3, fy - grid / 3, 1, fx, fy},
        {"beyond the half", fx + grid - grid / 3, fy - grid + grid / 3, 1, fx + grid, fy - grid},
        {"onto R1", at1.x + grid / 3, at1.y, 0, 0, 0},
        {"beyond the workspace", INT32_MAX - 1, fy, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const int r = typed(r2, c.x, c.y);
        EXPECT_EQ(r, c.result) << c.what;
        if (r == 1 && c.result == 1) {
            EXPECT_EQ(inLevel(r2), std::pair(c.wantX, c.wantY)) << c.what;
        }
        AltPop(0);
    }
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(placedOf(r1).x, at1.x) << "a refusal moves nothing";
}

TEST_F(WorkingCheck, OutsideRouteModeOrWithTheOnlineCheckOffTheTypedPlaceStands) {
    const Placed at1 = placedOf(r1);
    for (int variant = 0; variant < 2; ++variant) {
        host->window().mode = variant == 0 ? pcb::ModePlaceReconnect : pcb::ModeRoute;
        pcb::preferences().ACTIVATE_ON_LINE_DRC = variant == 0 ? 1 : 0;
        EXPECT_EQ(typed(r2, at1.x + 7, at1.y), 1) << variant;
        EXPECT_EQ(inLevel(r2), std::pair(at1.x + 7, at1.y)) << "not snapped, " << variant;
        AltPop(0);
    }
}

TEST_F(WorkingCheck, AStalePlacementTreeIsBuiltAfreshBeforeTheMoveIsRefused) {
    const Placed at1 = placedOf(r1);
    // The tree knows R1 where it is; R1 then moves away in an edit the tree never sees.
    pcb::placement::PlTreeInit();
    AltPush();
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, r1, c);
    const int32_t dx = boardX(1500) - at1.x;
    setField(c, CompRec::x, at1.x + dx);
    DbBox b = getBox(c, CompRec::extents);
    b.left += dx, b.right += dx;
    setBox(c, CompRec::extents, b);
    AltPut(DbKind::Comp, r1, 0, c);
    AltPop(1);
    ASSERT_EQ(pcb::placement::PlTreeIsOpen(), 1);
    EXPECT_EQ(typed(r2, at1.x, at1.y), 1) << "R2 takes R1's former place";
    EXPECT_EQ(pcb::placement::PlTreeIsOpen(), 0) << "the tree is left to be built afresh";
}

} // namespace
} // namespace placetest
