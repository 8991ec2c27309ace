// Locked routes on generated boards: routing a connection with shove and Cleanup Design never
// move a locked track (its record stays byte for byte). (A step by hand into locked copper is
// refused like any other: InteractiveRoute.StepIntoAnotherNetsCopperIsRefusedAndNothingChanges.)
#include "route_fixture.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/route/map_updates.h"
#include "pcb/shove/shove.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"

#include <map>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

class LockedRoutes : public RouteFixture, public ::testing::WithParamInterface<uint64_t> {
protected:
    void TearDown() override {
        pcb::installShove(false);
        RouteFixture::TearDown();
    }
};

std::vector<uint8_t> record(int32_t id) {
    pcb::ConnBuffer c;
    ConnGet(id, c.data());
    const int n = getField(c.data(), ConnRec::cornerCount);
    return std::vector<uint8_t>(c.data(), c.data() + ConnRec::sizeFor(n));
}

TEST_P(LockedRoutes, AreNeverMovedByRoutingShoveOrCleanup) {
    BoardSpec spec;
    spec.seed = GetParam();
    spec.otherTracks = 14;
    spec.keepouts = 2;
    const RouteBoard b = start(spec);
    pcb::installShove(true);
    // Every routed connection of another net locked.
    DbRec h;
    DbGet(&h);
    std::map<int32_t, std::vector<uint8_t>> locked;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        if (id == b.conn)
            continue;
        pcb::ConnBuffer c;
        ConnGet(id, c.data());
        const int n = getField(c.data(), ConnRec::cornerCount);
        bool routed = false;
        for (int i = 0; i < n; ++i) {
            uint8_t* e = element(c.data(), ConnRec::corners, i);
            routed = routed || getField(e, ConnCorner::layer) != 0;
            setField(e, ConnCorner::flags, uint16_t(getField(e, ConnCorner::flags) | ConnCornerLocked));
        }
        if (!routed)
            continue;
        ConnPut(id, c.data());
        locked[id] = record(id);
    }
    ASSERT_FALSE(locked.empty());
    pcb::UrObjInvalidate();
    auto unmoved = [&](const char* after) {
        for (const auto& [id, bytes] : locked)
            EXPECT_EQ(record(id), bytes) << "locked connection " << id << " after " << after;
    };
    route(b.conn);
    unmoved("routing with shove");
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    pcb::CleanupDesign();
    unmoved("Cleanup Design");
}

INSTANTIATE_TEST_SUITE_P(Generated, LockedRoutes, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
} // namespace routetest
