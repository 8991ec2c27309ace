// The pad bands kept across connections follow a part that moves between two connections: the
// second connection, whose straight way now passes a grid step beside the moved pad, is routed
// as it is when the kept bands are forgotten before every connection. A reset takes back every
// cell of the bands it marked.
#include "route_fixture.h"

#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_goal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

constexpr int32_t kStep = 25 * kMil;

// Two connections along rows ten grid steps apart and a pad of no net (part 5) between them.
PadBoardSpec twoRowsSpec() {
    PadBoardSpec spec;
    spec.grid = kStep;
    spec.padRadius = 15 * kMil;
    const int32_t x = 1000 * kMil, y = 1000 * kMil;
    spec.pads = {{x, y}, {x + 12 * kStep, y}, {x, y + 10 * kStep}, {x + 12 * kStep, y + 10 * kStep}, {x + 6 * kStep, y + 4 * kStep}};
    spec.links = {{0, 1}, {2, 3}};
    return spec;
}

class PadBands : public RouteFixture {
protected:
    // Routes the first connection, moves the pad of no net up to a grid step below the second
    // connection's row, routes the second; the outcomes and the second's record.
    std::vector<uint8_t> routeBoth(bool forgetEachTime, int outcomes[2]) {
        TearDown();
        SetUp();
        const std::vector<int32_t> conns = buildPadBoard(twoRowsSpec());
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        for (int k = 0; k < 2; ++k) {
            if (k == 1)
                movePart(5, 5 * kStep);
            if (forgetEachTime)
                pcb::PadBandsForget(0);
            outcomes[k] = route(conns[size_t(k)]);
        }
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conns[1], r.data());
        r.resize(size_t(ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount))));
        return r;
    }
    // Moves the component up by dy through the edit store, as an editor does; the router follows.
    void movePart(int comp, int32_t dy) {
        AltPush();
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, comp, c);
        setField(c, CompRec::y, getField(c, CompRec::y) + dy);
        AltPut(DbKind::Comp, comp, 0, c);
        host->command(30050);
        AltPop(1);
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    }
};

TEST_F(PadBands, BandsFollowAPartMovedBetweenConnections) {
    int kept[2] = {}, fresh[2] = {};
    const std::vector<uint8_t> keptRoute = routeBoth(false, kept);
    const std::vector<uint8_t> freshRoute = routeBoth(true, fresh);
    EXPECT_EQ(fresh[0], 3);
    EXPECT_EQ(fresh[1], 3) << "the second connection steps round the moved pad";
    EXPECT_GT(getField(freshRoute.data(), ConnRec::cornerCount), 2) << "not straight past the pad";
    EXPECT_EQ(kept[0], fresh[0]);
    EXPECT_EQ(kept[1], fresh[1]);
    EXPECT_EQ(keptRoute, freshRoute);
}

// The bands' marks span several cells of a row; a reset that goes over the rows' written spans
// alone must still clear all of them, or the next connection finds its way blocked.
TEST_F(PadBands, AResetClearsEveryCellOfTheBands) {
    const std::vector<int32_t> conns = buildPadBoard(twoRowsSpec());
    host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    pcb::installRouter(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    ASSERT_EQ(route(conns[0]), 3);
    const pcb::MazeGeometry& g = pcb::mazeGeometry();
    // The cells holding a band's mark, and the longest run of them along a row. Read through the
    // row table, which leaves the rows' written spans as they are.
    auto marks = [&](int* longest) {
        const pcb::MazeRowView v = pcb::mazeRowView();
        EXPECT_NE(v.cells, nullptr);
        int count = 0, run = 0;
        *longest = 0;
        for (int layer = 1; v.cells && pcb::layerRoutable(layer); ++layer)
            for (int y = 0; y < g.FH; ++y)
                for (int x = 0; x < g.FW; ++x, *longest = std::max(*longest, run)) {
                    const uint8_t* row = v.cells[y];
                    const bool marked =
                        row && (row[size_t(pcb::mazeLayers()[size_t(layer)].plane - 1) * size_t(g.FW) + size_t(x)] & 0x1F) ==
                                   pcb::kCellMark27;
                    count += marked;
                    run = marked && x > 0 ? run + 1 : int(marked);
                }
        return count;
    };
    // Twice: the second reset finds every row as the first left it and goes over nothing.
    pcb::MazeReset(1, 0);
    pcb::MazeReset(1, 0);
    int longest = 0;
    ASSERT_EQ(marks(&longest), 0);
    const int32_t box[4] = {g.originX, g.originY, g.originX + g.W * g.grid, g.originY + g.H * g.grid};
    // The bands of the first connection, whose route the list now holds.
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    pcb::mzGoal().objIndex = uint16_t(pcb::urObjFirstConn());
    const int blocked = pcb::PadBandBlock(box, 5 * kMil);
    EXPECT_GT(blocked, 0);
    EXPECT_EQ(marks(&longest), blocked);
    EXPECT_GT(longest, 1) << "the bands reach past the first cell of their rows";
    pcb::MazeReset(1, 0);
    EXPECT_EQ(marks(&longest), 0);
}

} // namespace
} // namespace routetest
