// Connections follow the components an edit moved.
#include "board_fixture.h"

#include "pcb/board_edit/conn_repair.h"
#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/engine_state.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/memory.h"
#include "boarddb/record_field.h"

namespace boardtest {
namespace {

using namespace boarddb;

// Edits the three-part chain inside an open edit level, runs the connection repair on that level,
// and judges the result from the stored records. The order matters: the repair works on the
// level's entries, and AltPop(1) then has to close the level, because conns() and the saved file
// show stored records alone. The expected ends are computed from the parts' stored pads, so they
// hold wherever a part went.
class ConnRepairTest : public ChainFixture {
protected:
    // The component moved by (dx, dy) in the open level, its entry flagged as moved.
    static void move(int comp, int32_t dx, int32_t dy) {
        // A level is pushed just when none is open, so the single AltPop(1) in each test brings
        // the depth back to 0.
        if (AltGetDepth() == 0)
            AltPush();
        std::vector<uint8_t> r(UnionBufferSize);
        AltGet(10, comp, r.data());
        setField(r.data(), CompRec::x, getField(r.data(), CompRec::x) + dx);
        setField(r.data(), CompRec::y, getField(r.data(), CompRec::y) + dy);
        const int32_t pos = AltPut(10, comp, 0, r.data());
        // The flag goes on the entry whose position AltPut returned, so the put has to come first.
        // A move by (0, 0) still leaves a flagged entry.
        pcb::edit::setEntryFlags(pos, 0x20, 0);
    }
    // Every stored connection's pinned ends lie on their pads.
    static void expectEndsOnPads() {
        for (const ConnView& v : conns()) {
            // An empty corner list would make front() and back() undefined; the assertion leaves
            // this helper, not the calling test.
            ASSERT_FALSE(v.corners.empty());
            if (v.fromComp > 0) {
                EXPECT_EQ(v.corners.front().x, padX(v.fromComp, v.fromPin)) << "connection " << v.id;
                EXPECT_EQ(v.corners.front().y, padY(v.fromComp, v.fromPin)) << "connection " << v.id;
            }
            if (v.toComp > 0) {
                EXPECT_EQ(v.corners.back().x, padX(v.toComp, v.toPin)) << "connection " << v.id;
                EXPECT_EQ(v.corners.back().y, padY(v.toComp, v.toPin)) << "connection " << v.id;
            }
        }
    }
};

TEST_F(ConnRepairTest, ConnectionsFollowAMovedPartAndKeepTheirNets) {
    chainBoard();
    // B goes from (0, 5000) to (3000, 6000), so its pin 2 lands on (4000, 6000).
    move(b, 3000, 1000);
    // Three connections touch B (two routed on net N, the ratsnest line of net M).
    EXPECT_EQ(pcb::RepairAltCompConns(), 3);
    AltPop(1);
    ASSERT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(padX(b, 1), 3000);
    expectEndsOnPads();
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1\nnet 2: A.2 B.2\n");
}

TEST_F(ConnRepairTest, AViaOnAPadAtARoutesEndGoesAndTheSegmentIntoThePadIsUnrouted) {
    chainBoard();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(1, r.data());
    setField(element(r.data(), ConnRec::corners, 0), ConnCorner::via, uint8_t(1));
    ConnPut(1, r.data());
    // A stays at (0, 0): the flagged entry alone brings its connections into the repair.
    move(a, 0, 0);
    pcb::RepairAltCompConns();
    AltPop(1);
    ASSERT_EQ(AltGetDepth(), 0);
    const ConnView v = conns(n).front();
    ASSERT_GE(v.corners.size(), 3u);
    EXPECT_EQ(v.corners[0].layer, 0) << "the segment into the pad is unrouted";
    EXPECT_EQ(v.corners[1].layer, 1) << "the route keeps its layer";
    ConnGet(1, r.data());
    for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i)
        EXPECT_EQ(getField(element(r.data(), ConnRec::corners, i), ConnCorner::via), 0) << i;
    expectEndsOnPads();
}

TEST_F(ConnRepairTest, WithTheComponentToolAndNothingMovedTheStoredRoutesComeBack) {
    chainBoard();
    host->command(pcb::tool::Component);
    ASSERT_EQ(pcb::engine().currentWindow->tool, pcb::tool::Component);
    // A drag that came back to its start left a bent copy of connection 1 in the level.
    hold(10, {b});
    std::vector<uint8_t> r(ConnRec::bufferSize);
    AltGet(12, 1, r.data());
    // The stored corner 1 has x 0, so 700 can come only from the level's copy. B is held without
    // the moved flag.
    setField(element(r.data(), ConnRec::corners, 1), ConnCorner::x, int32_t(700));
    AltPut(12, 1, 0, r.data());
    pcb::RepairAltCompConns();
    AltPop(1);
    ASSERT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(conns(n).front().corners[1].x, 0);
    expectEndsOnPads();
}

TEST_F(ConnRepairTest, WithoutALevelNothingHappens) {
    chainBoard();
    const auto before = conns();
    EXPECT_EQ(pcb::RepairAltCompConns(), 0);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(conns().size(), before.size());
}

} // namespace
} // namespace boardtest
