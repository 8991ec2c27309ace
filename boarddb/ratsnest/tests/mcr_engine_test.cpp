// The minimum-connection engine through its drivers, on small boards.
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "ratsnest_fixture.h"

#include <algorithm>
#include <map>
#include <set>

#include <cmath>

namespace ratsnest_test {
namespace {

class McrEngine : public RatsnestDb {};

TEST_F(McrEngine, UnroutedPadsInARowJoinTheirNeighbours) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(9000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, c, 1, b, 1);
    ratsnestLine(n, a, 1, b, 1);
    DbCalcMinMax(0, 0);
    TraceNetReconn(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 2u);
    EXPECT_DOUBLE_EQ(unroutedLength(conns), 9000);
    EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}, {c, 1}}));
    for (const Conn& k : conns)
        EXPECT_TRUE(k.unrouted());
}

TEST_F(McrEngine, FullyRoutedConnectionIsWrittenBackPadToPad) {
    const int32_t a = pad(0, 0), b = pad(6000, 0);
    const int32_t n = addNet("N");
    route(n, a, 1, b, 1, {{0, 0}, {2000, 2000}, {6000, 2000}, {6000, 0}});
    DbCalcMinMax(0, 0);
    TraceNetReconn(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_TRUE(conns[0].routed());
    EXPECT_EQ(inOrderFrom(conns[0], {0, 0}),
              (std::vector<Point>{{0, 0}, {2000, 2000}, {6000, 2000}, {6000, 0}}));
}

TEST_F(McrEngine, NetRepairOfDbRepairReconnectsTheNets) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(9000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, c, 1, b, 1);
    DbRec h;
    DbGet(&h);
    h.flags |= DbRepairNet;
    DbPut(&h);
    DbRepair();
    const auto conns = connsOf(n);
    EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}, {c, 1}}));
    EXPECT_DOUBLE_EQ(unroutedLength(conns), 9000);
}

TEST_F(McrEngine, PartlyRoutedNetKeepsItsCopper) {
    const int32_t a = pad(0, 0), b = pad(9000, 0);
    const int32_t n = addNet("N");
    // Routed from a to (4000, 0), then unrouted to b.
    auto r = connection(n, a, 1, b, 1, {{0, 0}, {4000, 0}, {9000, 0}}, 100);
    setField(elementOf(r, ConnRec::corners, 1), ConnCorner::layer, uint8_t(0));
    r.resize(ConnRec::bufferSize);
    ConnPut(ConnCreate(), r.data());
    DbCalcMinMax(0, 0);
    TraceNetReconn(n);
    const auto conns = connsOf(n);
    ASSERT_FALSE(conns.empty());
    bool copper = false;
    for (const Conn& k : conns)
        for (size_t i = 0; i + 1 < k.corners.size(); ++i)
            copper |= k.layers[i] == 1 &&
                      std::minmax(k.corners[i], k.corners[i + 1]) == std::minmax(Point{0, 0}, Point{4000, 0});
    EXPECT_TRUE(copper);
    EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}}));
    EXPECT_DOUBLE_EQ(unroutedLength(conns), 5000);
}

TEST_F(McrEngine, HighSpeedNetRunsSourceLoadsTerminator) {
    // The terminator sits next to the source; the loads lie beyond.
    const int32_t src = rolePad(0, 0, 1), t = rolePad(0, 1000, 4), l1 = rolePad(3000, 0, 2),
                  l2 = rolePad(6000, 0, 2);
    const int32_t n = addNet("ECL", NetStyleOrthogonal | NetStyleEclTree);
    ratsnestLine(n, src, 1, t, 1);
    ratsnestLine(n, t, 1, l1, 1);
    ratsnestLine(n, l1, 1, l2, 1);
    DbCalcMinMax(0, 0);
    TraceNetReconn(n);
    // One chain: from the source through both loads to the terminator.
    std::map<int32_t, std::vector<int32_t>> next;
    for (const Conn& k : connsOf(n)) {
        next[k.fromComp].push_back(k.toComp);
        next[k.toComp].push_back(k.fromComp);
    }
    ASSERT_EQ(next[src].size(), 1u);
    std::vector<int32_t> order{src};
    for (int32_t prev = 0, at = src; order.size() < 5;) {
        const auto& nb = next[at];
        const auto it = std::find_if(nb.begin(), nb.end(), [&](int32_t c) { return c != prev; });
        if (it == nb.end())
            break;
        prev = at;
        at = *it;
        order.push_back(at);
    }
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), t);
    EXPECT_EQ(std::set<int32_t>(order.begin() + 1, order.begin() + 3), (std::set<int32_t>{l1, l2}));
}

// A component moved in an edit: between the others (within the extents the edit covers), and
// beyond everything else without its extents brought up to date, where the edit puts it.
TEST_F(McrEngine, ReconnAltNetFollowsAMovedComponent) {
    const struct {
        int32_t x, y;
        double unrouted; // a-b and the moved c to its nearest
    } cases[] = {{1000, 0, 3000}, {40000, 25000, 3000 + std::hypot(37000.0, 25000.0)}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.x);
        TearDown();
        SetUp();
        const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(9000, 0);
        const int32_t n = addNet("N");
        ratsnestLine(n, a, 1, b, 1);
        ratsnestLine(n, b, 1, c, 1);
        DbCalcMinMax(0, 0);
        AltPush();
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, c, comp);
        setField(comp, CompRec::x, k.x);
        setField(comp, CompRec::y, k.y);
        AltPut(DbKind::Comp, c, 0, comp);
        holdConnections(n);
        EXPECT_NE(ReconnAltNet(n), 0);
        AltPop(1);
        const auto conns = connsOf(n);
        EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}, {c, 1}}));
        EXPECT_DOUBLE_EQ(unroutedLength(conns), k.unrouted);
    }
}

// Four pins whose shortest ratsnest is a star around c, connected as a chain a-b-c-d: the
// recompute re-points the connections without adding any, from the edit store or the design by
// either method, also where the pins' padstack has no copper on any layer (a padstack never
// given pads, or pads only on layers that are not copper): such pins are still pins of the net.
TEST_F(McrEngine, AChainOfFourPinsBecomesTheStar) {
    for (const int32_t copperLayers : {26, 0})
        for (const int driver : {0, 1, 2}) { // the edit store, the design, the segment method
            SCOPED_TRACE(testing::Message() << copperLayers << " copper layers, driver " << driver);
            TearDown();
            SetUp();
            auto ps = roundPadstack("PS", 30, copperLayers);
            const int32_t padstack = ThruCreate();
            ThruPut(padstack, ps.data());
            auto fp = footprint("PIN", {{0, 0}}, padstack);
            const int32_t sym = SymCreate();
            SymPut(sym, fp.data());
            auto at = [&](const char* name, int32_t x, int32_t y) {
                auto c = component(name, sym, x, y);
                const int32_t id = CompCreate();
                CompPut(id, c.data());
                return id;
            };
            const int32_t a = at("A", -3000, 0), b = at("B", 0, 3000), c = at("C", 0, 0),
                          d = at("D", 3000, 0);
            const int32_t n = addNet("N");
            ratsnestLine(n, a, 1, b, 1);
            ratsnestLine(n, b, 1, c, 1);
            ratsnestLine(n, c, 1, d, 1);
            DbCalcMinMax(0, 0);
            if (driver == 0) {
                AltPush();
                holdConnections(n);
                EXPECT_NE(ReconnAltNet(n), 0);
                AltPop(1);
            } else if (driver == 1) {
                TraceNetReconn(n);
            } else {
                ReconnNet(n);
            }
            const auto conns = connsOf(n);
            EXPECT_EQ(conns.size(), 3u);
            EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}, {c, 1}, {d, 1}}));
            EXPECT_DOUBLE_EQ(unroutedLength(conns), 9000);
        }
}

// The windowed recompute offers only the net's connections with a corner in the window; the
// others stay as they were, though the job covers the whole design.
TEST_F(McrEngine, TheWindowedRecomputeLeavesConnectionsOutsideTheWindowAlone) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(6000, 0), d = pad(20000, 0), e = pad(26000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, c, 1, b, 1);
    ratsnestLine(n, e, 1, d, 1);
    DbCalcMinMax(0, 0);
    TraceNetReconnWin(n, -100, -100, 7000, 100);
    std::vector<Conn> inside;
    int outside = 0;
    for (const Conn& k : connsOf(n)) {
        if (k.fromComp == e && k.toComp == d) {
            ++outside;
            EXPECT_EQ(k.corners, (std::vector<Point>{{26000, 0}, {20000, 0}})) << "taken and rewritten";
        } else {
            inside.push_back(k);
        }
    }
    EXPECT_EQ(outside, 1);
    EXPECT_TRUE(joinsAll(inside, {{a, 1}, {b, 1}, {c, 1}}));
    EXPECT_DOUBLE_EQ(unroutedLength(inside), 6000) << "a-c and c-b become a-b and b-c";
}

// The windowed recompute from an edit level offers only the held connections with a corner in
// the window, yet marks every held connection of the net as seen.
TEST_F(McrEngine, TheWindowedAltRecomputeMarksTheWholeNetSeen) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(6000, 0), d = pad(20000, 0), e = pad(26000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, c, 1, b, 1);
    const int32_t far = ratsnestLine(n, e, 1, d, 1);
    DbCalcMinMax(0, 0);
    AltPush();
    holdConnections(n);
    const int32_t held = AltGetMax();
    constexpr uint16_t seen = 0x80; // the mark a reconnection leaves on the entries it looked at
    EXPECT_EQ(ReconnAltNetWin(n, -100, -100, 7000, 100), 1);
    for (int32_t p = 1; p <= held; ++p) {
        AltView view;
        GetAltView(p, &view);
        EXPECT_TRUE(view.flags & seen) << view.id;
        EXPECT_EQ(bool(view.flags & kAltViewDelete), view.id != far) << view.id;
    }
    AltPop(1);
    std::vector<Conn> inside;
    for (const Conn& k : connsOf(n))
        if (!(k.fromComp == e && k.toComp == d))
            inside.push_back(k);
    EXPECT_EQ(inside.size() + 1, connsOf(n).size()) << "e-d stays";
    EXPECT_TRUE(joinsAll(inside, {{a, 1}, {b, 1}, {c, 1}}));
    EXPECT_DOUBLE_EQ(unroutedLength(inside), 6000);
}

// The nearest-pad search of a component drag: the pads at the ends of the net's connections,
// but the dragged component's, where the edit has put their components.
TEST_F(McrEngine, TheNearestPadSearchSkipsTheDraggedComponentAndFollowsMovedOnes) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(9000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, b, 1);
    ratsnestLine(n, b, 1, c, 1);
    const int32_t self = part(20000, 0, {{0, 0}, {1000, 0}});
    const int32_t alone = addNet("ALONE");
    ratsnestLine(alone, self, 1, self, 2);
    DbCalcMinMax(0, 0);

    AltPush();
    uint8_t comp[CompRec::size];
    AltGet(DbKind::Comp, c, comp);
    setField(comp, CompRec::x, 9500);
    AltPut(DbKind::Comp, c, 0, comp);
    ASSERT_EQ(SetupNewNearestPad(n, b) & 0xFF, 1);
    const struct {
        int32_t x;
        int32_t comp, px;
    } cases[] = {{2900, a, 0}, {8000, c, 9500}, {-5000, a, 0}};
    for (const auto& k : cases) {
        int16_t foundComp = 0, foundPin = 0;
        int32_t px = -1, py = -1;
        ASSERT_EQ(NewNearestPad(k.x, 0, thru, &foundComp, &foundPin, &px, &py), 1) << k.x;
        EXPECT_EQ(foundComp, k.comp) << k.x << ": never the dragged component b";
        EXPECT_EQ(foundPin, 1);
        EXPECT_EQ(Point(px, py), Point(k.px, 0)) << k.x;
    }
    CleanupNewNearestPad();

    EXPECT_EQ(SetupNewNearestPad(alone, self) & 0xFF, 0) << "every pin is the dragged component's";
    int16_t foundComp = 0, foundPin = 0;
    int32_t px = 0, py = 0;
    EXPECT_EQ(NewNearestPad(20000, 0, thru, &foundComp, &foundPin, &px, &py), 0);
    CleanupNewNearestPad();
    AltPop(0);
}

// The shared-copper sequence a caller runs by hand: the records it takes are marked deleted in
// the edit level, and the engine writes its results there too, under ids above the design's
// connections and the level's entries; the design changes only when the level is installed.
TEST_F(McrEngine, SharedCopperGoesThroughTheEditLevel) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(6000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, c, 1, b, 1);
    DbCalcMinMax(0, 0);
    const auto before = connsOf(n);

    AltPush();
    holdConnections(n);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(MCRInitialize(n, h.minX - 1, h.minY - 1, h.maxX + 1, h.maxY + 1), 0);
    MCRSetCurrentObjectId(0);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    const int32_t held = AltGetMax();
    for (int32_t p = 1; p <= held; ++p) {
        AltView view;
        ASSERT_NE(GetAltView(p, &view), 0);
        AltLoad(p, &view, r.data());
        if ((MCRAddConnView(view.id, view.id, r.data()) & 0xFF) == 1)
            view.flags = uint16_t(view.flags | kAltViewDelete);
        AltStore(&view, r.data());
    }
    EXPECT_EQ(MCRReconnectSharedCopper(), 1);
    MCRCleanup();

    EXPECT_EQ(connsOf(n).size(), before.size()) << "nothing reaches the design before the install";
    std::vector<int32_t> written;
    for (int32_t p = held + 1; p <= AltGetMax(); ++p) {
        AltView view;
        GetAltView(p, &view);
        if (view.kind == DbKind::Conn && !(view.flags & kAltViewDelete))
            written.push_back(view.id);
    }
    ASSERT_EQ(written.size(), 2u);
    for (const int32_t id : written)
        EXPECT_GT(id, 2 + held) << "above the design's connections and the level's entries";

    AltPop(1);
    const auto after = connsOf(n);
    EXPECT_TRUE(joinsAll(after, {{a, 1}, {b, 1}, {c, 1}}));
    EXPECT_DOUBLE_EQ(unroutedLength(after), 6000);
}

// A changed track's sequence in parts: a connection offered as frozen comes out as it went in,
// and copper added under an owner's id leaves the job with that owner, its pads staying.
TEST_F(McrEngine, FrozenCopperStaysAsItWasAndAnOwnersCopperLeavesTheJob) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(6000, 0), d = pad(9000, 0);
    const int32_t n = addNet("N");
    const int32_t frozen = route(n, a, 1, b, 1, {{0, 0}, {1500, 500}, {3000, 0}});
    const int32_t owned = route(n, b, 1, c, 1, {{3000, 0}, {6000, 0}});
    ratsnestLine(n, c, 1, d, 1);
    DbCalcMinMax(0, 0);
    const std::vector<Point> frozenCorners = connsOf(n)[size_t(frozen - 1)].corners;

    AltPush();
    holdConnections(n);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(MCRInitialize(n, h.minX - 1, h.minY - 1, h.maxX + 1, h.maxY + 1), 0);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    const int32_t held = AltGetMax();
    for (int32_t p = 1; p <= held; ++p) {
        AltView view;
        GetAltView(p, &view);
        AltLoad(p, &view, r.data());
        MCRSetCurrentObjectId(view.id == owned ? 7 : view.id == frozen ? frozen : 0);
        const int16_t taken = view.id == frozen ? MCRAddFrozenConnView(view.id, view.id, r.data())
                                                : MCRAddConnView(view.id, view.id, r.data());
        if (view.id != frozen && (taken & 0xFF) == 1) {
            view.flags = uint16_t(view.flags | kAltViewDelete);
            AltStore(&view, r.data());
        }
    }
    MCRSetCurrentObjectId(0);
    EXPECT_GT(MCRDeleteObjectId(reinterpret_cast<void*>(intptr_t(7)), 0), 0);
    MCRReconnectSharedCopper();
    MCRCleanup();
    AltPop(1);

    const auto after = connsOf(n);
    EXPECT_TRUE(joinsAll(after, {{a, 1}, {b, 1}, {c, 1}, {d, 1}}));
    EXPECT_DOUBLE_EQ(unroutedLength(after), 6000) << "b-c lost its copper with its owner";
    int keptAsItWas = 0;
    for (const Conn& k : after)
        keptAsItWas += k.routed() && k.corners == frozenCorners;
    EXPECT_EQ(keptAsItWas, 1);
    for (const Segment& seg : routedSegments(after))
        EXPECT_FALSE(seg.a.second == 0 && seg.b.second == 0) << "no copper left along y = 0";
}

// Whether a via would overlap one of the job: drill radii plus 4 mils apart at most; a design
// without a drill layer has no drills to overlap.
TEST_F(McrEngine, AViaOverlapsAnotherWithinTheDrillsAndFourMils) {
    const int32_t a = pad(0, 0), b = pad(9000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, b, 1);
    DbCalcMinMax(0, 0);
    const auto overlaps = [&](int32_t x) {
        DbRec h;
        DbGet(&h);
        MCRInitialize(n, h.minX - 1, h.minY - 1, h.maxX + 1, h.maxY + 1);
        MCRAddVia(thru, 4000, 0, 100, 1, 0);
        const int32_t answer = MCRViaOverlapsAnotherVia(x, 0, thru);
        MCRCleanup();
        return answer;
    };
    const int32_t drill = LevNickFind("DRL");
    ASSERT_GT(drill, 0) << "the default layers have a drill layer";
    ASSERT_LE(drill, 26) << "within the padstack's layers";
    // Drill radius 30 each, 4 mils of 60 base units: 300 apart at most.
    EXPECT_EQ(overlaps(4100), 1);
    EXPECT_EQ(overlaps(4000 - 250), 1);
    EXPECT_EQ(overlaps(5000), 0);
    EXPECT_EQ(overlaps(4000 - 400), 0);
    std::vector<uint8_t> layer(LevRec::size);
    LevGet(drill, layer.data());
    setField(layer, LevRec::nickname, int32_t(NameCreate("NODRL")));
    LevPut(drill, layer.data());
    EXPECT_EQ(overlaps(4000), 0) << "without a drill layer";
}

// Edits between intake and reconnection at a via corner: a missing via is added only where
// tracks of different layers meet without one; stretching moves the touching track ends.
TEST_F(McrEngine, AMissingViaIsAddedOnceAndTrackEndsStretchToANewPoint) {
    const int32_t a = pad(0, 0), b = pad(3000, 3000);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, b, 1);
    DbCalcMinMax(0, 0);
    const auto corner = [&](int32_t x, int32_t y) {
        std::vector<uint8_t> c(ConnCorner::size);
        setField(c.data(), ConnCorner::x, x);
        setField(c.data(), ConnCorner::y, y);
        setField(c.data(), ConnCorner::width, 100);
        setField(c.data(), ConnCorner::via, uint8_t(thru));
        setField(c.data(), ConnCorner::layer, uint8_t(1));
        return c;
    };
    const auto openWithTracks = [&](int32_t secondLayer) {
        DbRec h;
        DbGet(&h);
        MCRInitialize(n, h.minX - 1, h.minY - 1, h.maxX + 1, h.maxY + 1);
        MCRAddSeg(0, 0, 3000, 0, 100, MCRLayerMask(1), 0);
        MCRAddSeg(3000, 0, 3000, 3000, 100, MCRLayerMask(secondLayer), 0);
    };

    openWithTracks(2);
    const auto bend = corner(3000, 0);
    EXPECT_EQ(MCRReplaceMissingVias(bend.data()), 1) << "layers 1 and 2 meet without a via";
    EXPECT_EQ(MCRReplaceMissingVias(bend.data()), 0) << "the via is there now";
    MCRCleanup();
    openWithTracks(1);
    EXPECT_EQ(MCRReplaceMissingVias(bend.data()), 0) << "one layer needs no via";

    int32_t moved[2] = {2500, 200}; // inside the job's area: copper beyond it is cut at its edge
    EXPECT_EQ(MCRStretchSegments(bend.data(), moved), 2);
    EXPECT_EQ(MCRStretchSegments(bend.data(), moved), 0) << "nothing ends at the old point any more";
    const auto there = corner(2500, 200);
    int32_t back[2] = {3000, 0};
    EXPECT_EQ(MCRStretchSegments(there.data(), back), 2);
    MCRCleanup();
}

// Layer masks of the engine: bit l-1 for layer l, layer 0 on bit 31; and back to the lowest.
TEST(McrLayers, MasksAndTheirLowestLayer) {
    EXPECT_EQ(MCRLayerMask(1), 1);
    EXPECT_EQ(MCRLayerMask(26), 1 << 25);
    EXPECT_EQ(uint32_t(MCRLayerMask(0)), 0x80000000u);
    EXPECT_EQ(MCRLayerFromBitset(0), 0);
    EXPECT_EQ(MCRLayerFromBitset(0b1100), 3);
    EXPECT_EQ(MCRLayerFromBitset(int32_t(0x80000000u)), 32);
}

} // namespace
} // namespace ratsnest_test
