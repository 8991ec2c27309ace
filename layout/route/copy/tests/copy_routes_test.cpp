// Copy routes through the headless host in route mode: a routed group of pads (a 45-degree bend,
// a via, an arc) copied onto a matching group, turned, mirrored and moved to another layer; the
// refusals; the tool's preview drawn and removed in pairs; random groups copied onto shifted and
// turned twins, judged outside by shapely (spacing) and networkx (the pads joined).
#include "copy_board.h"
#include "copy_session.h"

#include "pcb/messages.h"
#include "pcb/route/copy/copy_route_hooks.h"
#include "pcb/route/copy/copy_routes.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/edit_store.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace copytest {
namespace {


// The pads of one group: p[i] at (ox, oy) + offsets[i], nets joining pairs.
struct Group {
    std::vector<int32_t> pads;
};

class CopyRoutes : public CopySession {
protected:
    void TearDown() override {
        pcb::routeModeHooks().dragBox = nullptr;
        pcb::routeModeHooks().paintConn = nullptr;
        pcb::engine().toolCallback = nullptr;
        CopySession::TearDown();
    }
    void enterRouteMode() {
        CopySession::enterRouteMode();
        pcb::routeModeHooks().paintConn = [this](const uint8_t* c) {
            const auto* k = element(c, ConnRec::corners, 0);
            const auto* e = element(c, ConnRec::corners, getField(c, ConnRec::cornerCount) > 1 ? 1 : 0);
            ++painted[{getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(e, ConnCorner::x),
                       getField(e, ConnCorner::y)}];
        };
    }
    void setBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        pcb::routeModeHooks().dragBox = [=](int32_t box[4], bool* shown) {
            box[0] = x1, box[1] = y1, box[2] = x2, box[3] = y2;
            *shown = true;
            return true;
        };
    }
    void pointer(int32_t x, int32_t y) {
        host->window().snapX = x;
        host->window().snapY = y;
    }
    // Every segment drawn as often as removed: nothing of the preview is left on the screen.
    void expectPreviewGone() {
        for (const auto& [seg, n] : painted)
            EXPECT_EQ(n % 2, 0) << std::get<0>(seg) << "," << std::get<1>(seg);
    }
    static int32_t connCount() {
        DbRec h;
        DbGet(&h);
        return h.connCount;
    }
    // The routed connections of a net (every segment routed).
    static std::vector<std::vector<C>> routedOf(int32_t net) {
        std::vector<std::vector<C>> out;
        std::vector<uint8_t> r(ConnRec::bufferSize);
        for (int32_t k = 1; k <= connCount(); ++k) {
            ConnGet(k, r.data());
            if (getField(r.data(), ConnRec::net) != net)
                continue;
            const auto cs = cornersOf(k);
            bool routed = cs.size() >= 2;
            for (size_t i = 0; i + 1 < cs.size(); ++i)
                routed = routed && cs[i].layer != 0;
            if (routed)
                out.push_back(cs);
        }
        return out;
    }
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int> painted;
};

// The source group: A (10,10) to B (14,14) by a 45-degree bend on L1; C (10,20) to D (16,20)
// over a via to L2. The target group the same pads 20 steps to the right, unrouted.
struct TwoGroups {
    int32_t a, b, c, d, ta, tb, tc, td, netAB, netCD, netT1, netT2;
};

TwoGroups twoGroups(int32_t shift = 20 * g) {
    startBoard();
    TwoGroups t{};
    t.netAB = net("AB"), t.netCD = net("CD"), t.netT1 = net("T1"), t.netT2 = net("T2");
    t.a = pad(10 * g, 10 * g), t.b = pad(14 * g, 14 * g), t.c = pad(10 * g, 20 * g), t.d = pad(16 * g, 20 * g);
    conn(t.netAB, t.a, t.b, {{10 * g, 10 * g, 1}, {12 * g, 10 * g, 1}, {14 * g, 12 * g, 1}, {14 * g, 14 * g, 0}});
    conn(t.netCD, t.c, t.d, {{10 * g, 20 * g, 1}, {13 * g, 20 * g, 2, 1}, {16 * g, 20 * g, 0}});
    t.ta = pad(10 * g + shift, 10 * g), t.tb = pad(14 * g + shift, 14 * g);
    t.tc = pad(10 * g + shift, 20 * g), t.td = pad(16 * g + shift, 20 * g);
    conn(t.netT1, t.ta, t.tb, {{10 * g + shift, 10 * g, 0}, {14 * g + shift, 14 * g, 0}});
    conn(t.netT2, t.tc, t.td, {{10 * g + shift, 20 * g, 0}, {16 * g + shift, 20 * g, 0}});
    finish(0, 0, 60 * g, 40 * g);
    return t;
}

TEST_F(CopyRoutes, RoutesOfAGroupAreStampedOntoAMatchingGroup) {
    const TwoGroups t = twoGroups();
    enterRouteMode();
    setBox(9 * g, 9 * g, 17 * g, 21 * g);
    pointer(10 * g, 10 * g);
    EXPECT_EQ(host->command(31208), 1);
    ASSERT_EQ(pcb::copyRoutesState().copies.size(), 2u);
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::CopyRoutesCallback);
    // Follow the pointer to the target group, a few units off the pad centre, and pick.
    pointer(30 * g + 7, 10 * g - 5);
    EXPECT_EQ(host->command(pcb::cmd::PointerMoved), 1);
    EXPECT_EQ(host->command(pcb::cmd::Pick), 1);
    EXPECT_EQ(pcb::copyRoutesState().placed, 2);

    auto ab = routedOf(t.netT1), cd = routedOf(t.netT2);
    ASSERT_EQ(ab.size(), 1u);
    ASSERT_EQ(cd.size(), 1u);
    ASSERT_EQ(ab[0].size(), 4u);
    if (ab[0][0].x != 30 * g) // stored from the far end
        std::reverse(ab[0].begin(), ab[0].end());
    EXPECT_EQ(ab[0][0].x, 30 * g) << "snapped onto the pad centre";
    EXPECT_EQ(ab[0][0].y, 10 * g);
    EXPECT_EQ(ab[0][2].x, 34 * g) << "the 45-degree bend kept";
    EXPECT_EQ(ab[0][2].y, 12 * g);
    EXPECT_EQ(ab[0][3].x, 34 * g);
    EXPECT_EQ(ab[0][3].y, 14 * g);
    ASSERT_EQ(cd[0].size(), 3u);
    EXPECT_EQ(cd[0][1].via, 1) << "the via copied";
    EXPECT_EQ(judge(dir.path(), {{t.a, t.b}, {t.c, t.d}, {t.ta, t.tb}, {t.tc, t.td}}), "ok\n");

    // Undo takes the placed routes back and gathers the copies again from the same box.
    EXPECT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_TRUE(routedOf(t.netT1).empty()) << "the copy is undone";
    EXPECT_TRUE(routedOf(t.netT2).empty());
    EXPECT_EQ(routedOf(t.netAB).size(), 1u) << "the source stays";
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::CopyRoutesCallback) << "gathered again";
    EXPECT_EQ(pcb::copyRoutesState().copies.size(), 2u);
    // The copies stay for another place; cancelling takes the tool and its outline away.
    EXPECT_EQ(host->command(pcb::cmd::Cancel), 1);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_TRUE(pcb::copyRoutesState().copies.empty());
    expectPreviewGone();
}

// The source group's C-D route split at its via into a free via, and a spare pad the designer
// moves in one installed edit before copying.
struct FreeViaGroups {
    TwoGroups t;
    int32_t spare = 0;
};

FreeViaGroups freeViaGroups() {
    FreeViaGroups f{twoGroups(), 0};
    f.spare = pad(50 * g, 35 * g);
    DbCalcMinMax(0, 0);
    DbRec h;
    DbGet(&h);
    for (int32_t k = 1; k <= h.connCount; ++k) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(k, r.data());
        if (getField(r.data(), ConnRec::net) == f.t.netCD) {
            EXPECT_EQ(FrViaConvertCompleteConnToFree(k, FrViaMaskBoth, 0), 1);
            break;
        }
    }
    EXPECT_EQ(FrViaGetCount(0, FrViaMaskBoth), 1);
    return f;
}

void moveSpare(int32_t id, int32_t x) {
    std::vector<uint8_t> r(CompRec::size);
    AltPush();
    AltGet(DbKind::Comp, id, r.data());
    setField(r.data(), CompRec::x, x);
    AltPut(DbKind::Comp, id, 0, r.data());
    AltPop(1);
}

int32_t compX(int32_t id) {
    std::vector<uint8_t> r(CompRec::size);
    CompGet(id, r.data());
    return getField(r.data(), CompRec::x);
}

// Gathering routes split by free vias joins them only for the look: a cancelled copy leaves the
// designer's Undo taking back their own last edit, with the free vias as they were; a copy
// placed is taken back by one Undo.
TEST_F(CopyRoutes, FreeViasJoinedForTheGatheringLeaveTheDesignersUndo) {
    const FreeViaGroups f = freeViaGroups();
    enterRouteMode();
    const std::string split = describe({});
    moveSpare(f.spare, 52 * g);
    const std::string moved = describe({});
    setBox(9 * g, 9 * g, 17 * g, 21 * g);
    pointer(10 * g, 10 * g);
    ASSERT_EQ(host->command(31208), 1);
    ASSERT_EQ(pcb::copyRoutesState().copies.size(), 2u) << "C-D gathered whole across its free via";
    EXPECT_EQ(describe({}), moved) << "gathering changed nothing";
    EXPECT_EQ(host->command(pcb::cmd::Cancel), 1);
    EXPECT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(compX(f.spare), 50 * g) << "the designer's move is taken back";
    EXPECT_EQ(describe({}), split) << "and the free via stays split off";

    // Carried through: the copies placed, then one Undo takes back the whole placement.
    moveSpare(f.spare, 52 * g);
    ASSERT_EQ(host->command(31208), 1);
    pointer(30 * g, 10 * g);
    host->command(pcb::cmd::PointerMoved);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(pcb::copyRoutesState().placed, 2);
    ASSERT_EQ(routedOf(f.t.netT1).size(), 1u);
    EXPECT_NE(describe({}), moved);
    EXPECT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(describe({}), moved) << "the placement undone as one step";
    EXPECT_EQ(host->command(pcb::cmd::Cancel), 1);
    EXPECT_EQ(describe({}), moved);
    expectPreviewGone();
}

// Nothing in the box, pads of two nets under a copy's ends, and no pads at all: a message each
// and the design as it was.
TEST_F(CopyRoutes, NothingToCopyOrNoMatchingPadsChangesNothing) {
    const TwoGroups t = twoGroups();
    enterRouteMode();
    const std::string before = describe({});
    setBox(40 * g, 30 * g, 45 * g, 35 * g);
    pointer(40 * g, 30 * g);
    EXPECT_EQ(host->command(31208), 1);
    EXPECT_EQ(host->lastMessage(), "Unable to find valid tracks to copy.");
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);

    setBox(9 * g, 9 * g, 15 * g, 15 * g); // only A-B
    pointer(10 * g, 10 * g);
    EXPECT_EQ(host->command(31208), 1);
    ASSERT_EQ(pcb::copyRoutesState().copies.size(), 1u);
    for (const auto& [x, y] : {std::pair{45 * g, 35 * g}, std::pair{30 * g, 20 * g}}) {
        // No pad; then the start on T2's pad with the end on nothing of T2's net.
        pointer(x, y);
        host->command(pcb::cmd::PointerMoved);
        host->command(pcb::cmd::Pick);
        EXPECT_EQ(host->lastMessage(), "Unable to copy tracks at this location.") << x << "," << y;
    }
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(describe({}), before);
    expectPreviewGone();
    // A mode change in the middle of the gesture takes the tool and its outline away too.
    setBox(9 * g, 9 * g, 21 * g, 21 * g);
    EXPECT_EQ(host->command(31208), 1);
    ASSERT_FALSE(pcb::copyRoutesState().copies.empty());
    pcb::uigraph_initMenu(pcb::cmd::ModeEnd);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_TRUE(pcb::copyRoutesState().copies.empty());
    expectPreviewGone();
    EXPECT_EQ(describe({}), before);
    (void)t;
}

// A connection that may not be selected is never copied; one routed from both ends with a gap
// gives two partial copies, and a partial copy placed on a pin becomes a route from it that
// ends unrouted back at the pin.
TEST_F(CopyRoutes, PartialAndUnselectableRoutes) {
    startBoard();
    const int32_t n = net("N"), m = net("M");
    const int32_t a = pad(10 * g, 10 * g), b = pad(20 * g, 10 * g), ta = pad(10 * g, 30 * g), tb = pad(20 * g, 30 * g);
    conn(n, a, b, {{10 * g, 10 * g, 1}, {13 * g, 10 * g, 0}, {17 * g, 10 * g, 1}, {20 * g, 10 * g, 0}});
    const int32_t u = pad(10 * g, 20 * g), v = pad(20 * g, 20 * g);
    // A connection of a disabled net may not be selected.
    const int32_t hiddenNet = net("H");
    uint8_t nr[NetRec::size];
    NetGet(hiddenNet, nr);
    setField(nr, NetRec::flags, uint16_t(getField(nr, NetRec::flags) | NetFlagDisabled));
    NetPut(hiddenNet, nr);
    conn(hiddenNet, u, v, {{10 * g, 20 * g, 1}, {20 * g, 20 * g, 0}});
    conn(m, ta, tb, {{10 * g, 30 * g, 0}, {20 * g, 30 * g, 0}});
    finish(0, 0, 40 * g, 40 * g);
    enterRouteMode();
    setBox(9 * g, 9 * g, 21 * g, 21 * g);
    pointer(10 * g, 10 * g);
    host->command(31208);
    const auto& copies = pcb::copyRoutesState().copies;
    ASSERT_EQ(copies.size(), 2u) << "two partial copies and nothing of the unselectable route";
    EXPECT_TRUE(copies[0].partial);
    EXPECT_TRUE(copies[1].partial);
    pointer(10 * g, 30 * g);
    host->command(pcb::cmd::PointerMoved);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(pcb::copyRoutesState().placed, 2) << "each copy starts on a pin of M";
    // After the net is reconnected the two routed stubs and the gap between them remain.
    bool found = false;
    for (int32_t k = 1; k <= connCount(); ++k) {
        const auto cs = cornersOf(k);
        std::string line;
        for (const C& c : cs)
            line += std::to_string(c.x / g) + "," + std::to_string(c.y / g) + "," + std::to_string(c.layer) + " ";
        if (line == "10,30,1 13,30,0 17,30,1 20,30,0 " || line == "20,30,1 17,30,0 13,30,1 10,30,0 ")
            found = true;
    }
    EXPECT_TRUE(found);
    host->command(pcb::cmd::Cancel);
}

// The copies' own shape changes, without placing: four quarter turns come back exactly, a free
// turn keeps an arc's ends at one radius, a mirror twice is the identity, and a layer change
// drops the vias except those made from free vias; a layer number past the design's is not taken.
TEST_F(CopyRoutes, TurnsMirrorsAndLayers) {
    startBoard();
    finish(0, 0, 40 * g, 40 * g);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setCorners(r.data(), {{1000, 2000, 1}, {5000, 2000, 1, 0, 0}, {5000, 6000, 1, 0, ConnCornerArcCentre},
                          {9000, 6000, 2, 1}, {9000, 9000, 2, 2, 0x1000}, {12000, 9500, 0, 1}});
    const auto before = r;
    for (int k = 0; k < 4; ++k)
        pcb::CopyRotate(r.data(), 777, -333, 5400);
    EXPECT_EQ(r, before);
    pcb::CopyRotate(r.data(), 777, -333, 1234);
    auto at = [&](int i) {
        const uint8_t* e = element(r.data(), ConnRec::corners, i);
        return std::pair{double(getField(e, ConnCorner::x)), double(getField(e, ConnCorner::y))};
    };
    const auto [ox, oy] = at(2);
    const double r1 = std::hypot(at(1).first - ox, at(1).second - oy), r3 = std::hypot(at(3).first - ox, at(3).second - oy);
    EXPECT_NEAR(r1, r3, 2.0) << "the arc's ends at one radius";
    r = before;
    pcb::CopyMirror(r.data(), 4321);
    pcb::CopyMirror(r.data(), 4321);
    EXPECT_EQ(r, before);
    pcb::CopySetLayer(r.data(), 2);
    const auto cs = [&] {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < 6; ++i) {
            const uint8_t* e = element(r.data(), ConnRec::corners, i);
            out.emplace_back(getField(e, ConnCorner::layer), getField(e, ConnCorner::via));
        }
        return out;
    }();
    EXPECT_EQ(cs, (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 1}}));

    enterRouteMode();
    pcb::engine().toolCallback = &pcb::CopyRoutesCallback;
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(pcb::CopyRoutesCallback(30640 + h.layerCount), 1);
    EXPECT_EQ(pcb::CopyRoutesCallback(30641 + h.layerCount), 0) << "past the design's layers";
    pcb::CopyRoutesCallback(pcb::cmd::Cancel);
}

// Copies whose copper is shared and runs opposite ways, cornered at different places (two
// connections of a net meeting in a T, as a route ended on another one's copper leaves them), and
// a copy with a via in its middle: the preview, drawn in the toggling mode, draws every stretch of
// copper and every via once, whichever copy comes first.
TEST_F(CopyRoutes, ThePreviewDrawsSharedCopperAndViasOnce) {
    for (const bool teeFirst : {true, false}) {
        SCOPED_TRACE(teeFirst ? "the branch stored first" : "the branch stored last");
        startBoard();
        const int32_t n = net("N"), v = net("V");
        const int32_t r1 = pad(8 * g, 20 * g), r2 = pad(20 * g, 20 * g), r3 = pad(20 * g, 4 * g);
        const auto branch = [&] {
            conn(n, r3, r2, {{20 * g, 4 * g, 1}, {14 * g, 10 * g, 1}, {14 * g, 23 * g, 1}, {17 * g, 23 * g, 1},
                             {20 * g, 20 * g, 0}});
        };
        if (teeFirst)
            branch();
        conn(n, r2, r1, {{20 * g, 20 * g, 1}, {17 * g, 23 * g, 1}, {11 * g, 23 * g, 1}, {8 * g, 20 * g, 0}});
        if (!teeFirst)
            branch();
        conn(v, pad(30 * g, 5 * g), pad(36 * g, 5 * g), {{30 * g, 5 * g, 1}, {33 * g, 5 * g, 2, 1}, {36 * g, 5 * g, 0}});
        finish(0, 0, 40 * g, 40 * g);
        enterRouteMode();
        // What the toggling drawing shows: how often each point of the copper (the middles of
        // half-grid steps along every drawn stretch) and each via is drawn.
        std::map<std::pair<int64_t, int64_t>, int> covered;
        std::map<std::pair<int32_t, int32_t>, int> vias;
        const auto cover = [](std::map<std::pair<int64_t, int64_t>, int>& into, int32_t ax, int32_t ay, int32_t bx,
                              int32_t by) {
            const int64_t steps = std::max(std::abs(int64_t(bx) - ax), std::abs(int64_t(by) - ay)) / (g / 2);
            for (int64_t k = 0; k < steps; ++k)
                ++into[{2 * ax + (2 * k + 1) * (int64_t(bx) - ax) / steps, 2 * ay + (2 * k + 1) * (int64_t(by) - ay) / steps}];
        };
        pcb::routeModeHooks().paintConn = [&](const uint8_t* c) {
            const int count = getField(c, ConnRec::cornerCount);
            for (int i = 0; i < count; ++i) {
                const uint8_t* k = element(c, ConnRec::corners, i);
                if (getField(k, ConnCorner::via))
                    ++vias[{getField(k, ConnCorner::x), getField(k, ConnCorner::y)}];
                if (i + 1 < count) {
                    const uint8_t* e = element(c, ConnRec::corners, i + 1);
                    cover(covered, getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(e, ConnCorner::x),
                          getField(e, ConnCorner::y));
                }
            }
        };
        setBox(6 * g, 3 * g, 37 * g, 24 * g);
        pointer(20 * g, 4 * g);
        EXPECT_EQ(host->command(31208), 1);
        ASSERT_EQ(pcb::copyRoutesState().copies.size(), 3u);
        std::map<std::pair<int64_t, int64_t>, int> copper;
        for (const auto& copy : pcb::copyRoutesState().copies)
            for (int i = 0; i + 1 < getField(copy.rec.data(), ConnRec::cornerCount); ++i) {
                const uint8_t* k = element(copy.rec.data(), ConnRec::corners, i);
                const uint8_t* e = element(copy.rec.data(), ConnRec::corners, i + 1);
                cover(copper, getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(e, ConnCorner::x),
                      getField(e, ConnCorner::y));
            }
        EXPECT_EQ(covered.size(), copper.size()) << "all the copper of the copies drawn";
        for (const auto& [at, times] : covered)
            EXPECT_EQ(times, 1) << double(at.first) / (2 * g) << "," << double(at.second) / (2 * g);
        ASSERT_EQ(vias.size(), 1u);
        EXPECT_EQ(vias.begin()->second, 1) << "the via drawn once";
        EXPECT_EQ(host->command(pcb::cmd::Cancel), 1);
        pcb::routeModeHooks().paintConn = nullptr;
        nextDesign();
    }
}

// A connection holds at most 999 corners: a partial copy of a full record takes no extra corner,
// and a corner index outside the record is refused rather than written.
TEST_F(CopyRoutes, CornerDuplicationStopsAtTheRecordsLimit) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    std::vector<C> cs;
    for (int i = 0; i < 998; ++i)
        cs.push_back({i * 100, (i % 2) * 100, 1});
    setCorners(r.data(), cs);
    EXPECT_EQ(pcb::ConnCrnDup(r.data(), 997), 1);
    EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), 999);
    EXPECT_EQ(pcb::ConnCrnDup(r.data(), 998), 0) << "full";
    EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), 999);
    setCorners(r.data(), {{0, 0, 1}, {100, 0, 0}});
    EXPECT_EQ(pcb::ConnCrnDup(r.data(), 2), 0);
    EXPECT_EQ(pcb::ConnCrnDup(r.data(), -1), 0);
    EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), 2);
}

// Random groups of pads with 45-degree routes copied onto a twin group that is shifted, turned
// by quarter turns and mirrored the same way: the twin's pads end up joined pair by pair and
// every spacing holds (networkx and shapely).
TEST_F(CopyRoutes, RandomGroupsCopiedOntoTurnedTwins) {
    std::mt19937_64 rng(17107);
    auto pick = [&](int lo, int hi) { return lo + int(rng() % uint64_t(hi - lo + 1)); };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        startBoard();
        const int turns = pick(0, 3);
        const bool mirror = pick(0, 1);
        const int32_t cx0 = 12 * g, cy0 = 12 * g, cx1 = 40 * g, cy1 = 30 * g;
        // A point of the twin: mirrored about x = 0 of the group, turned, moved.
        auto twin = [&](int32_t dx, int32_t dy) {
            int32_t x = mirror ? -dx : dx, y = dy;
            for (int k = 0; k < turns; ++k)
                std::tie(x, y) = std::pair{-y, x};
            return std::pair{cx1 + x, cy1 + y};
        };
        std::vector<std::pair<int32_t, int32_t>> joins;
        for (int row = 0; row < 3; ++row) {
            const int32_t dy = (row - 1) * 5 * g, len = pick(3, 6) * g, rise = pick(-1, 1) * g;
            const int32_t sx = -4 * g, ex = sx + len + std::abs(rise) * 2;
            const int32_t a = pad(cx0 + sx, cy0 + dy), b = pad(cx0 + ex, cy0 + dy + 2 * rise);
            conn(net("S" + std::to_string(row)), a, b,
                 {{cx0 + sx, cy0 + dy, 1},
                  {cx0 + sx + g, cy0 + dy, 1},
                  {cx0 + sx + g + std::abs(rise), cy0 + dy + rise, 1},
                  {cx0 + ex - g - std::abs(rise), cy0 + dy + rise, 1},
                  {cx0 + ex - g, cy0 + dy + 2 * rise, 1},
                  {cx0 + ex, cy0 + dy + 2 * rise, 0}});
            const auto [tax, tay] = twin(sx, dy);
            const auto [tbx, tby] = twin(ex, dy + 2 * rise);
            const int32_t ta = pad(tax, tay), tb = pad(tbx, tby);
            conn(net("T" + std::to_string(row)), ta, tb, {{tax, tay, 0}, {tbx, tby, 0}});
            joins.push_back({a, b});
            joins.push_back({ta, tb});
        }
        finish(0, 0, 60 * g, 50 * g);
        enterRouteMode();
        setBox(cx0 - 8 * g, cy0 - 8 * g, cx0 + 12 * g, cy0 + 12 * g);
        pointer(cx0, cy0);
        ASSERT_EQ(host->command(31208), 1);
        ASSERT_EQ(pcb::copyRoutesState().copies.size(), 3u);
        if (mirror)
            host->command(30220);
        for (int k = 0; k < turns; ++k)
            host->command(30224);
        pointer(cx1, cy1);
        host->command(pcb::cmd::PointerMoved);
        host->command(pcb::cmd::Pick);
        EXPECT_EQ(pcb::copyRoutesState().placed, 3);
        EXPECT_EQ(judge(dir.path(), joins), "ok\n");
        host->command(pcb::cmd::Cancel);
        expectPreviewGone();
        painted.clear();
        nextDesign();
    }
}

} // namespace
} // namespace copytest
