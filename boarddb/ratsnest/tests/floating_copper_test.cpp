// Copper of a net that reaches no pad: the engine keeps it as free-trace obstacles, in the
// design or in the open edit level, up to the obstacles a design holds.
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "ratsnest_fixture.h"

#include <cmath>
#include <functional>
#include <string>

namespace ratsnest_test {
namespace {

class FloatingCopper : public RatsnestDb {};

struct ObsCornerRead {
    int32_t x, y, width, via, layer, flags;
};
struct ObsRead {
    int32_t kind, layer, flags, net;
    std::vector<ObsCornerRead> corners;
};

std::vector<ObsRead> obstacles(int32_t from = 1) {
    std::vector<ObsRead> out;
    std::vector<uint8_t> r(static_cast<size_t>(ObsRec::bufferSize));
    DbRec h;
    DbGet(&h);
    for (int32_t id = from; id <= h.obsCount; ++id) {
        ObsGet(id, r.data());
        ObsRead o{getField(r.data(), ObsRec::obsKind), getField(r.data(), ObsRec::layer),
                  getField(r.data(), ObsRec::flags), getField(r.data(), ObsRec::net), {}};
        for (int32_t i = 0, n = getField(r.data(), ObsRec::cornerCount); i < n; ++i) {
            const uint8_t* c = elementOf(r, ObsRec::corners, i);
            o.corners.push_back({getField(c, ObsCorner::x), getField(c, ObsCorner::y), getField(c, ObsCorner::width),
                                 getField(c, ObsCorner::via), getField(c, ObsCorner::layer),
                                 getField(c, ObsCorner::flags)});
        }
        out.push_back(o);
    }
    return out;
}

// One job through the exports over copper that touches no pad: each piece becomes a free-trace
// obstacle made from a connection, without a net. An arc keeps its centre between its ends and
// the way it turns; a via keeps its padstack.
TEST_F(FloatingCopper, CopperWithoutPadsBecomesObstaclesThroughTheExports) {
    const int32_t n = addNet("N");
    DbRec h;
    DbGet(&h);
    struct Piece {
        const char* what;
        std::function<void()> add;
        size_t obstacles;
        size_t corners; // of the first obstacle
    };
    const Piece cases[] = {
        {"two segments",
         [] {
             MCRAddSeg(0, 0, 3000, 0, 600, MCRLayerMask(1), 0);
             MCRAddSeg(0, 6000, 3000, 6000, 600, MCRLayerMask(1), 0);
         },
         2, 2},
        // From (3000, 0) round the centre (0, 0) to (0, 3000): a quarter turned anticlockwise.
        {"an arc", [] { MCRAddArc(3000, 0, 0, 0, 0, 3000, 600, MCRLayerMask(2), 0); }, 1, 3},
        {"a via", [this] { MCRAddVia(thru, 6000, 6000, 600, 1, 0); }, 1, 1},
    };
    for (const Piece& k : cases) {
        SCOPED_TRACE(k.what);
        DbGet(&h);
        const int32_t first = h.obsCount + 1;
        MCRInitialize(n, -10000, -10000, 10000, 10000);
        k.add();
        MCReconnect();
        MCRCleanup();
        const auto got = obstacles(first);
        ASSERT_EQ(got.size(), k.obstacles);
        for (const ObsRead& o : got) {
            EXPECT_EQ(o.kind, ObsKindFreeTrace);
            EXPECT_TRUE(o.flags & ObsFlagFromConnection);
            EXPECT_EQ(o.net, ObsRec::noNet) << "net 0 is stored as no net";
        }
        ASSERT_EQ(got[0].corners.size(), k.corners);
        if (k.corners == 3) {
            EXPECT_TRUE(got[0].flags & ObsFlagArcs) << "the arc is kept as an arc";
            const ObsCornerRead& c = got[0].corners[1];
            EXPECT_EQ(std::pair(c.x, c.y), std::pair(0, 0));
            // The turn from the first corner to the last about the centre, in y-up coordinates.
            const ObsCornerRead &a = got[0].corners[0], &b = got[0].corners[2];
            const double turn = double(a.x) * b.y - double(a.y) * b.x;
            EXPECT_EQ(c.flags, ConnCornerArcCentre | (turn > 0 ? ObsCornerCounterClockwise : ObsCornerClockwise));
            EXPECT_EQ(a.layer, 2);
        }
        if (k.corners == 1) {
            EXPECT_EQ(got[0].corners[0].via, thru);
            EXPECT_EQ(std::pair(got[0].corners[0].x, got[0].corners[0].y), std::pair(6000, 6000));
        }
        EXPECT_EQ(connsOf(n).size(), 0u);
    }
}

// A design at the obstacle limit: the copper that no longer fits is dropped, the design and the
// process go on.
TEST_F(FloatingCopper, TheObstacleLimitDropsWhatNoLongerFits) {
    const int32_t n = addNet("N");
    DbRec h;
    DbGet(&h);
    while (h.obsCount < 31999) {
        ObsCreate();
        DbGet(&h);
    }
    MCRInitialize(n, -10000, -10000, 10000, 10000);
    MCRAddSeg(0, 0, 3000, 0, 600, MCRLayerMask(1), 0);
    MCRAddSeg(0, 6000, 3000, 6000, 600, MCRLayerMask(1), 0);
    MCReconnect();
    MCRCleanup();
    DbGet(&h);
    EXPECT_EQ(h.obsCount, 32000);
    EXPECT_EQ(obstacles(32000).at(0).corners.size(), 2u);
}

// A routed track of a net without pads in an edit level (the copper left of parts the level
// deletes), reconnected there: the level creates its obstacles and takes the track, and the
// install keeps both.
TEST_F(FloatingCopper, CopperWithoutPadsInAnEditLevelBecomesObstaclesOfTheLevel) {
    const int32_t n = addNet("N");
    auto track = connection(n, 0, 0, 0, 0, {{0, 0}, {3000, 0}, {3000, 3000}}, 100);
    for (int32_t i = 0; i < 2; ++i)
        setField(elementOf(track, ConnRec::corners, i), ConnCorner::layer, uint8_t(1));
    track.resize(ConnRec::bufferSize);
    pad(9000, 9000); // the design's extents
    DbCalcMinMax(0, 0);
    DbRec h;
    DbGet(&h);
    const int32_t before = h.obsCount;
    AltPush();
    const int32_t position = AltPut(DbKind::Conn, h.connCount + 1, 0, track.data());
    AltView view;
    AltLoad(position, &view, track.data());
    view.flags = uint16_t(view.flags | kAltViewNew);
    AltStore(&view, track.data());
    EXPECT_NE(ReconnAltNet(n), 0);
    DbGet(&h);
    EXPECT_EQ(h.obsCount, before) << "nothing is installed before the level closes";
    AltPop(1);
    const auto got = obstacles(before + 1);
    ASSERT_EQ(got.size(), 2u);
    for (const ObsRead& o : got) {
        EXPECT_TRUE(o.flags & ObsFlagFromConnection);
        ASSERT_EQ(o.corners.size(), 2u);
        EXPECT_EQ(o.corners[0].layer, 1);
    }
    EXPECT_EQ(connsOf(n).size(), 0u);
}

} // namespace
} // namespace ratsnest_test
