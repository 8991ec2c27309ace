// Shoving through the headless engine host: a path laid beside another net's track pushes that
// track aside, and the outside checks (shapely, networkx) read the records afterwards.
#include "route_fixture.h"
#include "saved_board.h"
#include "fast_pass.h"
#include "track_board.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/route_score.h"
#include "pcb/shove/shove.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obstacles.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace shovetest {
namespace {

using namespace boarddb;
using namespace routetest;

int cornerCount(const std::vector<uint8_t>& r) { return getField(r.data(), ConnRec::cornerCount); }

std::vector<uint8_t> storedConn(int32_t id) {
    auto r = connRecord(id);
    r.resize(size_t(ConnRec::sizeFor(cornerCount(r))));
    return r;
}

std::vector<std::vector<uint8_t>> allConns() {
    DbRec h;
    DbGet(&h);
    std::vector<std::vector<uint8_t>> out;
    for (int32_t c = 1; c <= h.connCount; ++c)
        out.push_back(storedConn(c));
    return out;
}

// Every component and obstacle record of the board, byte for byte.
std::vector<std::vector<uint8_t>> compsAndObstacles() {
    DbRec h;
    DbGet(&h);
    std::vector<std::vector<uint8_t>> out;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        std::vector<uint8_t> r(CompRec::size);
        CompGet(c, r.data());
        out.push_back(r);
    }
    for (int32_t o = ObsBoardFirst(); o > 0; o = ObsNext(o)) {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        ObsGet(o, r.data());
        out.push_back(r);
    }
    return out;
}

std::string outsideCheck(const std::filesystem::path& folder, int32_t conn, const char* name, const char* before = nullptr) {
    const auto input = folder / name;
    tsn::test::writeFile(input, describeForClearance(conn));
    std::vector<std::string> args{tsn::test::pythonProgram(), (tsn::test::sourceDir() / "shove_check.py").string(),
                                  input.string()};
    if (before)
        args.push_back((folder / before).string());
    const auto result = tsn::test::runTool(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}
// The two ends of the connection to route: its first two corners, x and y of each.
std::array<int32_t, 4> routeEnds(const std::vector<uint8_t>& route) {
    auto at = [&](int i, bool y) {
        return getField(element(route.data(), ConnRec::corners, i), y ? ConnCorner::y : ConnCorner::x);
    };
    return {at(0, false), at(0, true), at(1, false), at(1, true)};
}

std::string groupsOf(const std::string& out) { return out.substr(out.find("groups")); }

enum class Blocker { None, LockedTrack, PadBehind, PadWall, LockedBehind, ViaBehind, Diagonal, Shavable, ViaStart, LockedViaStart };
struct ShoveCase {
    const char* name;
    Blocker blocker;
    int32_t offset; // the path's vertical run, right of the other net's track
    bool installs;
    bool rip = false;   // connections that cannot move may be ripped
    int hops = 0;       // connections in the hop table afterwards
    uint16_t design = 0; // the design's option bits
    bool fixed = false;  // the blocking components are fixed
    int16_t shoveLevel = 300; // below 100 a pushed connection's vias are not moved first
    bool bySamples = false;   // installed only by samples that push what is beside them
};
// A case whose run is rebuilt beside what cannot move by samples that push: in a fast pass,
// where samples never push, the same path is refused.
ShoveCase bySamples(ShoveCase c) {
    c.bySamples = true;
    return c;
}

// The path's vias found off the places it asked for: where a locked track leaves no room for
// them, they are walked away from it.
int viasMovedOff(const std::vector<uint8_t>& installed, const std::vector<uint8_t>& asked) {
    int moved = 0;
    for (int i = 0; i < cornerCount(asked); ++i) {
        const uint8_t* a = element(asked.data(), ConnRec::corners, i);
        if (!getField(a, ConnCorner::via))
            continue;
        bool kept = false;
        for (int k = 0; k < cornerCount(installed); ++k) {
            const uint8_t* b = element(installed.data(), ConnRec::corners, k);
            kept = kept || (getField(b, ConnCorner::via) && getField(b, ConnCorner::x) == getField(a, ConnCorner::x) &&
                            getField(b, ConnCorner::y) == getField(a, ConnCorner::y));
        }
        moved += kept ? 0 : 1;
    }
    return moved;
}

void PrintTo(const ShoveCase& c, std::ostream* os) { *os << c.name; }

class ShoveBeside : public RouteFixture, public ::testing::WithParamInterface<ShoveCase> {};

// The other net's track runs along x = 20 grid steps over nearly the whole board height; the
// path crosses it on layer 2 and runs beside it on layer 1 for six steps. Where what stands
// behind the track cannot move, the run is rebuilt beside it by samples that push.
TEST_P(ShoveBeside, PushesTheTrackAsideOrLeavesTheBoardAlone) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const ShoveCase sc = GetParam();
    BoardSpec spec = bareBoard();
    int32_t track = 0;
    const int32_t X = 20 * kGrid;
    const RouteBoard b = start(spec, [&] {
        const int32_t net = addNet("T");
        const int32_t p1 = addPad(X, kGrid), p2 = addPad(X, 29 * kGrid);
        const int lock = sc.blocker == Blocker::LockedTrack ? ConnCornerLocked : 0;
        const int32_t y0 = getField(element(connRecord(1).data(), ConnRec::corners, 0), ConnCorner::y);
        const int32_t ylow = y0 < 15 * kGrid ? y0 : y0 - 6 * kGrid;
        if (sc.blocker == Blocker::Diagonal) {
            // Comes up left of the path and bends diagonally into the line beside its run.
            const int32_t d1 = addPad(X - 3 * kGrid, kGrid);
            track = addTrack(net, d1, p2,
                             {{X - 3 * kGrid, kGrid, 1, 0, 0}, {X - 3 * kGrid, ylow + kGrid, 1, 0, 0},
                              {X, ylow + 4 * kGrid, 1, 0, 0}, {X, 29 * kGrid, 0, 0, 0}});
        } else if (sc.blocker == Blocker::ViaStart || sc.blocker == Blocker::LockedViaStart) {
            // Starts at a via beside the path's run, reached from its pad by a ratsnest line:
            // the bend that shifts the run drags the via along.
            const int32_t d1 = addPad(X - 6 * kGrid, ylow + 2 * kGrid);
            const int viaLock = sc.blocker == Blocker::LockedViaStart ? ConnCornerLocked : 0;
            track = addTrack(net, d1, p2,
                             {{X - 6 * kGrid, ylow + 2 * kGrid, 0, 0, 0}, {X, ylow + 2 * kGrid, 1, 1, viaLock},
                              {X, 29 * kGrid, 0, 0, 0}});
        } else {
            track = addTrack(net, p1, p2, {{X, kGrid, 1, 0, lock}, {X, 29 * kGrid, 0, 0, lock}});
        }
        if (sc.blocker == Blocker::PadBehind) {
            const int32_t n2 = addNet("U");
            // Beside the middle of the path's vertical run, where the pushed track must go.
            const int32_t ymid = y0 < 15 * kGrid ? y0 + 3 * kGrid : y0 - 3 * kGrid;
            const int32_t q1 = addPad(X - kGrid, ymid), q2 = addPad(X - kGrid, ymid + 2 * kGrid);
            if (sc.fixed)
                for (const int32_t q : {q1, q2})
                    fixComponent(q);
            addTrack(n2, q1, q2, {{X - kGrid, ymid, 0, 0, 0}, {X - kGrid, ymid + 2 * kGrid, 0, 0, 0}});
        }
        if (sc.blocker == Blocker::PadWall) {
            // A column of one-pad components where the pushed track must go, too close together
            // to be gone around.
            for (int k = 2; k <= 4; ++k) {
                const int32_t q = addPad(X - kGrid, ylow + k * kGrid);
                if (sc.fixed)
                    fixComponent(q);
            }
        }
        if (sc.blocker == Blocker::ViaBehind) {
            // A locked via of another net where the pushed track must go, reached on layer 2.
            const int32_t n2 = addNet("V");
            const int32_t yv = ylow + 3 * kGrid;
            const int32_t q1 = addPad(X - 6 * kGrid, yv), q2 = addPad(X - 6 * kGrid, yv + 3 * kGrid);
            addTrack(n2, q1, q2, {{X - 6 * kGrid, yv, 2, 0, 0}, {X - kGrid, yv, 0, 1, ConnCornerLocked},
                                  {X - 6 * kGrid, yv + 3 * kGrid, 0, 0, 0}});
        }
        if (sc.blocker == Blocker::LockedBehind) {
            const int32_t n2 = addNet("U");
            // Locked beside the middle of the path's run, where the pushed track must go.
            const int32_t y1 = ylow + 2 * kGrid, y2 = ylow + 4 * kGrid;
            const int32_t q1 = addPad(X - kGrid, y1), q2 = addPad(X - kGrid, y2);
            addTrack(n2, q1, q2, {{X - kGrid, y1, 1, 0, ConnCornerLocked}, {X - kGrid, y2, 0, 0, ConnCornerLocked}});
        }
        if (sc.blocker == Blocker::Shavable)
            addObstacle(19, 1, X - 3 * kGrid, ylow + 2 * kGrid, X - kGrid - 400, ylow + 4 * kGrid);
        DbRec h;
        DbGet(&h);
        h.flags = uint16_t(h.flags | sc.design);
        DbPut(&h);
        DbCalcMinMax(0, 0);
    });
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    const auto route = connRecord(b.conn);
    const auto [ax, ay, bx, by] = routeEnds(route);
    const int32_t ym = ay < 15 * kGrid ? ay + 6 * kGrid : ay - 6 * kGrid;
    const int32_t xp = X + sc.offset;
    std::vector<uint8_t> path = route;
    setCorners(path.data(), {{ax, ay, 2, 0, 0}, {xp, ay, 1, b.via, 0}, {xp, ym, 2, b.via, 0}, {bx, ym, 2, 0, 0},
                             {bx, by, 0, 0, 0}});
    const auto before = allConns();
    const auto placedBefore = compsAndObstacles();
    const std::string checkBefore = outsideCheck(dir.path(), b.conn, "before.txt");

    if (sc.bySamples) {
        {
            const FastPass fast;
            EXPECT_EQ(pcb::ShoveRoute(b.conn, path.data()), 0) << "a fast pass shoves no sample";
        }
        EXPECT_EQ(allConns(), before) << "a refused shove changes nothing";
        pcb::mzGoal().fastSearch = 1; // the maze's fast search is no fast pass: the shove pushes
    }
    pcb::shoveCtx().ripSwitch = sc.rip ? 1 : 0;
    pcb::mzGoal().hopCount = 0;
    const int16_t level = pcb::mzGoal().shoveLevel;
    pcb::mzGoal().shoveLevel = sc.shoveLevel;
    const int installed = pcb::ShoveRoute(b.conn, path.data());
    pcb::mzGoal().shoveLevel = level;
    pcb::shoveCtx().ripSwitch = 0;

    if (!sc.installs) {
        EXPECT_EQ(installed, 0);
        EXPECT_FALSE(pcb::shoveMessage().empty());
        EXPECT_EQ(allConns(), before) << "a refused shove changes nothing";
        EXPECT_EQ(compsAndObstacles(), placedBefore);
        return;
    }
    ASSERT_EQ(installed, 1) << pcb::shoveMessage();
    if (sc.blocker == Blocker::LockedTrack) {
        EXPECT_EQ(storedConn(track), before[size_t(track - 1)]) << "a locked track never moves";
        EXPECT_EQ(viasMovedOff(connRecord(b.conn), path), 2);
    } else {
        EXPECT_NE(storedConn(track), before[size_t(track - 1)]) << "the track was moved or ripped";
    }
    EXPECT_EQ(pcb::mzGoal().hopCount, sc.hops);
    EXPECT_EQ(compsAndObstacles() != placedBefore, sc.design != 0 && !sc.fixed) << "components or obstacles moved";
    const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(groupsOf(out), groupsOf(checkBefore)) << "the same pads stay joined";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShoveBeside,
                         ::testing::Values(ShoveCase{"free", Blocker::None, 400, true},
                                           ShoveCase{"onTop", Blocker::None, 0, true},
                                           ShoveCase{"locked", Blocker::LockedTrack, 400, false},
                                           ShoveCase{"padGoneAround", Blocker::PadBehind, 400, true},
                                           bySamples(ShoveCase{"padWall", Blocker::PadWall, 400, true}),
                                           ShoveCase{"viaGoneAround", Blocker::ViaBehind, 400, true},
                                           bySamples(ShoveCase{"lockedBehind", Blocker::LockedBehind, 400, true}),
                                           ShoveCase{"diagonal", Blocker::Diagonal, 400, true},
                                           ShoveCase{"lockedBehindRipped", Blocker::LockedBehind, 400, true, true, 1},
                                           ShoveCase{"lockedNotRipped", Blocker::LockedTrack, 400, false, true},
                                           ShoveCase{"viasWalkOffALockedTrack", Blocker::LockedTrack, 1000, true},
                                           ShoveCase{"padsPushed", Blocker::PadWall, 400, true, false, 0,
                                                     pcb::kDesignPushComponents},
                                           bySamples(ShoveCase{"fixedPadsStay", Blocker::PadWall, 400, true, false, 0,
                                                               pcb::kDesignPushComponents, true}),
                                           ShoveCase{"obstacleShaved", Blocker::Shavable, 400, true, false, 0,
                                                     pcb::kDesignPushObstacles},
                                           bySamples(ShoveCase{"obstacleKept", Blocker::Shavable, 400, true}),
                                           ShoveCase{"viaMovedFirst", Blocker::ViaStart, 400, true},
                                           ShoveCase{"viaDraggedByTheBend", Blocker::ViaStart, 400, true, false, 0, 0,
                                                     false, 0},
                                           bySamples(ShoveCase{"lockedViaNotDragged", Blocker::LockedViaStart, 400, true,
                                                               false, 0, 0, false, 0})),
                         [](const ::testing::TestParamInfo<ShoveCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace shovetest

namespace shovetest {
namespace {

// The generated board's connection, planned as a path up from its first end for eight steps,
// across and to its second end; yp is a grid line half way up the first run. The board is
// closed again, for the test to build it anew with what it puts beside the run.
struct RunPlan {
    std::vector<uint8_t> route;
    int32_t ax, ay, bx, by, ym, yp;
};
class RunPastFixedPads : public RouteFixture {
protected:
    RunPlan plan() {
        const RouteBoard first = start(bareBoard(), [&] { DbCalcMinMax(0, 0); });
        RunPlan p{connRecord(first.conn), 0, 0, 0, 0, 0, 0};
        const auto ends = routeEnds(p.route);
        p.ax = ends[0], p.ay = ends[1], p.bx = ends[2], p.by = ends[3];
        p.ym = p.ay < 15 * kGrid ? p.ay + 8 * kGrid : p.ay - 8 * kGrid;
        p.yp = (p.ay + p.ym) / 2 / kGrid * kGrid;
        TearDown();
        SetUp();
        return p;
    }
    // The plan's path: up from the first end, across, down to the second end, all on layer 1.
    static std::vector<uint8_t> runPath(const RunPlan& p) {
        std::vector<uint8_t> path = p.route;
        setCorners(path.data(), {{p.ax, p.ay, 1, 0, 0}, {p.ax, p.ym, 1, 0, 0}, {p.bx, p.ym, 1, 0, 0}, {p.bx, p.by, 0, 0, 0}});
        return path;
    }
    // A fixed pad of another net 18 mils right of (x, y), its connection to a pad eight steps
    // right of the point not routed.
    static void fixedPadRightOf(int32_t x, int32_t y) {
        const int32_t pad = addPad(x + 18 * kMil, y), far = addPad(x + 8 * kGrid, y);
        fixComponent(pad);
        addTrack(addNet("U"), pad, far, {{x + 18 * kMil, y, 0, 0, 0}, {x + 8 * kGrid, y, 0, 0, 0}});
    }
    // Sets and clears bits of the design header's option word.
    static void designFlags(uint16_t on, uint16_t off = 0) {
        DbRec h;
        DbGet(&h);
        h.flags = uint16_t((h.flags | on) & ~off);
        DbPut(&h);
    }
};

// The path's first run passes a fixed pad of another net 18 mils beside its line: the
// pad cannot move, so the run is rebuilt from track samples that step aside of it and jog back.
// The sample beside the pad stands half a step off the grid (a first run is not snapped): on a
// design that routes on the grid only it is left out, the run cannot pass the pad, and the path
// is refused with the board unchanged.
TEST_F(RunPastFixedPads, ARunBesideAPadThatCannotMoveJogsAroundIt) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool onGridOnly : {false, true}) {
        int32_t pad = 0;
        const RunPlan rp = plan();
    const auto& [route, ax, ay, bx, by, ym, yp] = rp;
        const RouteBoard b = start(bareBoard(), [&, ax = ax, yp = yp] {
            const int32_t n2 = addNet("U");
            pad = addPad(ax + 18 * kMil, yp);
            fixComponent(pad);
            const int32_t far = addPad(ax + 8 * kGrid, yp);
            addTrack(n2, pad, far, {{ax + 18 * kMil, yp, 0, 0, 0}, {ax + 8 * kGrid, yp, 0, 0, 0}});
            designFlags(onGridOnly ? 0x01 : 0);
            DbCalcMinMax(0, 0);
        });
        const std::vector<uint8_t> path = runPath(rp);
        const std::string checkBefore = outsideCheck(dir.path(), b.conn, "before.txt");
        const auto placed = compsAndObstacles();
        const auto conns = allConns();
        ASSERT_EQ(pcb::ShoveRoute(b.conn, path.data()), onGridOnly ? 0 : 1) << pcb::shoveMessage();
        EXPECT_EQ(compsAndObstacles(), placed) << "the fixed pad stays";
        if (onGridOnly) {
            EXPECT_EQ(allConns(), conns) << "a refused shove changes nothing";
        } else {
            const auto installed = connRecord(b.conn);
            const int n = cornerCount(installed);
            EXPECT_GT(n, 4) << "the run jogs";
            for (int k = 0; k + 1 < n; ++k) {
                const uint8_t* p0 = element(installed.data(), ConnRec::corners, k);
                const uint8_t* p1 = element(installed.data(), ConnRec::corners, k + 1);
                const int32_t dx = std::abs(getField(p1, ConnCorner::x) - getField(p0, ConnCorner::x));
                const int32_t dy = std::abs(getField(p1, ConnCorner::y) - getField(p0, ConnCorner::y));
                EXPECT_TRUE(dx == 0 || dy == 0 || dx == dy) << "segment " << k << " is orthogonal or diagonal";
            }
            const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
            EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
            EXPECT_EQ(groupsOf(out), groupsOf(checkBefore)) << "the same pads stay joined";
        }
        TearDown();
        SetUp();
    }
}

// Two fixed pads of another net 20 mils left and 30 mils right of the path's first run: no
// half step clears the run, but the middle of the gap between them (5 mils right) does, when
// the design allows off-grid routing; with on-grid routing only the path is refused.
TEST_F(RunPastFixedPads, ARunBetweenTwoPadsThatCannotMoveIsCentredInTheGapWhenOffGridIsAllowed) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool onGridOnly : {false, true}) {
        const RunPlan rp = plan();
    const auto& [route, ax, ay, bx, by, ym, yp] = rp;
        const RouteBoard b = start(bareBoard(), [&, ax = ax, yp = yp] {
            const int32_t n2 = addNet("U");
            const int32_t left = addPad(ax - 20 * kMil, yp), right = addPad(ax + 30 * kMil, yp);
            fixComponent(left);
            fixComponent(right);
            addTrack(n2, left, right, {{ax - 20 * kMil, yp, 0, 0, 0}, {ax + 30 * kMil, yp, 0, 0, 0}});
            designFlags(onGridOnly ? 0x01 : 0, onGridOnly ? 0 : 0x01);
            DbCalcMinMax(0, 0);
        });
        const std::vector<uint8_t> path = runPath(rp);
        const int installed = pcb::ShoveRoute(b.conn, path.data());
        EXPECT_EQ(installed, onGridOnly ? 0 : 1) << pcb::shoveMessage();
        if (installed) {
            const auto got = connRecord(b.conn);
            bool centred = false;
            for (int k = 0; k < cornerCount(got); ++k)
                centred = centred || getField(element(got.data(), ConnRec::corners, k), ConnCorner::x) == ax + 5 * kMil;
            EXPECT_TRUE(centred) << "the run passes through the middle of the gap";
            const std::string out = outsideCheck(dir.path(), b.conn, "between.txt");
            EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
        }
        TearDown();
        SetUp();
    }
}

bool hasCornerAtX(const std::vector<uint8_t>& r, int32_t x) {
    for (int k = 0; k < cornerCount(r); ++k)
        if (getField(element(r.data(), ConnRec::corners, k), ConnCorner::x) == x)
            return true;
    return false;
}

bool hasViaAt(const std::vector<uint8_t>& r, int32_t x, int32_t y) {
    for (int k = 0; k < cornerCount(r); ++k) {
        const uint8_t* c = element(r.data(), ConnRec::corners, k);
        if (getField(c, ConnCorner::via) && getField(c, ConnCorner::x) == x && getField(c, ConnCorner::y) == y)
            return true;
    }
    return false;
}

// What stands on the line of the path's first run at yp, and where the run must pass it: a via
// of another net (reached on layer 2) 14 mils left of the line beside a fixed pad 18 mils right with its track
// right of it, so that no half step clears the run and it jumps a whole step past the via; a
// pad of another net alone on the line, jumped over.
struct JumpCase {
    const char* name;
    bool via;
    int32_t passAt; // the run's x beside the blocker, from the line
};
class RunJumpsPast : public RunPastFixedPads, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(RunJumpsPast, TheRunJumpsPastTheBlockerAndKeepsClear) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const JumpCase jc = GetParam();
    const RunPlan rp = plan();
    const auto& [route, ax, ay, bx, by, ym, yp] = rp;
    const RouteBoard b = start(bareBoard(), [&, ax = ax, yp = yp] {
        const int32_t n2 = addNet("U");
        if (jc.via) {
            const int32_t pad = addPad(ax + 18 * kMil, yp);
            fixComponent(pad);
            const int32_t far = addPad(ax + 8 * kGrid, yp);
            addTrack(n2, pad, far, {{ax + 18 * kMil, yp, 1, 0, 0}, {ax + 8 * kGrid, yp, 0, 0, 0}});
            const int32_t n3 = addNet("V");
            const int32_t q1 = addPad(ax - 6 * kGrid, yp), q2 = addPad(ax - 6 * kGrid, yp + 2 * kGrid);
            addTrack(n3, q1, q2, {{ax - 6 * kGrid, yp, 2, 0, 0}, {ax - 14 * kMil, yp, 2, 1, 0},
                                  {ax - 6 * kGrid, yp + 2 * kGrid, 0, 0, 0}});
        } else {
            fixComponent(addPad(ax, yp));
        }
        DbCalcMinMax(0, 0);
    });
    const std::vector<uint8_t> path = runPath(rp);
    const std::string before = outsideCheck(dir.path(), b.conn, "before.txt");
    ASSERT_EQ(pcb::ShoveRoute(b.conn, path.data()), 1) << pcb::shoveMessage();
    const auto installed = connRecord(b.conn);
    EXPECT_TRUE(hasCornerAtX(installed, ax + jc.passAt)) << "the run passes a whole step beyond the blocker";
    const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(groupsOf(out), groupsOf(before)) << "the same pads stay joined";
}

INSTANTIATE_TEST_SUITE_P(Blockers, RunJumpsPast,
                         ::testing::Values(JumpCase{"viaBesideAFixedPad", true, -50 * kMil},
                                           JumpCase{"padAloneOnTheLine", false, 50 * kMil}),
                         [](const ::testing::TestParamInfo<JumpCase>& p) { return std::string(p.param.name); });

// The run goes up on layer 1 between two vias, arriving and leaving on layer 2 across it; a
// fixed pad of another net 18 mils right of the run one step above the lower via pushes the
// run aside. The whole run moves over, its vias with it, rather than jogging off a via that
// stays: the run stays one straight segment. The same where the design keeps tracks 20 mils
// from pads on layer 1 but vias only 8 mils, and the fixed pad stands 34 mils right of the
// lower via: the via has its room, but not the track that leaves it, so the first sample (at
// the via) must step aside to find room, and it takes the via along.
TEST_F(RunPastFixedPads, ViasAtTheRunsEndsMoveWithTheirSamples) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool besideTheVia : {false, true}) {
        const auto [route, ax, ay, bx, by, ym, yp] = plan();
        const int32_t up = ym > ay ? kGrid : -kGrid, xv = ax + 3 * kGrid;
        const RouteBoard b = start(bareBoard(), [&, ay = ay] {
            if (besideTheVia) {
                fixComponent(addPad(xv + 34 * kMil, ay));
                uint8_t lev[LevRec::size];
                LevGet(1, lev);
                setField(lev, LevRec::length(1), 20 * kMil); // track to pad
                LevPut(1, lev);
            } else {
                fixedPadRightOf(xv, ay + up);
            }
            DbCalcMinMax(0, 0);
        });
        std::vector<uint8_t> path = route;
        setCorners(path.data(), {{ax, ay, 2, 0, 0}, {xv, ay, 1, b.via, 0}, {xv, ym, 2, b.via, 0}, {bx, ym, 2, 0, 0},
                                 {bx, by, 0, 0, 0}});
        const std::string before = outsideCheck(dir.path(), b.conn, "before.txt");
        ASSERT_EQ(pcb::ShoveRoute(b.conn, path.data()), 1) << pcb::shoveMessage();
        const auto got = connRecord(b.conn);
        EXPECT_EQ(cornerCount(got), 5) << "no jog";
        EXPECT_TRUE(hasViaAt(got, xv - kGrid, ay) && hasViaAt(got, xv - kGrid, ym)) << "both vias moved a step left";
        const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
        EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
        EXPECT_EQ(groupsOf(out), groupsOf(before));
        TearDown();
        SetUp();
    }
}

// A run up on layer 1 between two vias on lines of a two-step grid, arriving and leaving on
// layer 2; a fixed pad of another net 18 mils right of it a step above the lower via, and a
// track of another net 12 mils left of the grid line a step left of the run, over the middle of
// its length. The run's track and vias can be aligned on that line only by pushing the track
// aside, and they are: the run stays one straight segment. With a via grid of two steps, which
// that line is not on, the vias stay where they are and the run jogs.
TEST_F(RunPastFixedPads, AligningTheRunPushesWhatStandsOnTheAlignedLine) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool viaGrid : {false, true}) {
        const auto [route, ax, ay, bx, by, ym, yp] = plan();
        const int32_t up = ym > ay ? kGrid : -kGrid;
        const int32_t y1 = (ay + up) % (2 * kGrid) == 0 ? ay + up : ay + 2 * up, y2 = y1 + 6 * up;
        const int32_t xv = (ax + 3 * kGrid) % (2 * kGrid) == 0 ? ax + 3 * kGrid : ax + 4 * kGrid;
        const int32_t xo = xv - kGrid - 12 * kMil;
        int32_t other = 0;
        const RouteBoard b = start(bareBoard(), [&] {
            const int32_t n2 = addNet("U");
            const int32_t pad = addPad(xv + 18 * kMil, y1 + up), far = addPad(xv + 8 * kGrid, y1 + up);
            fixComponent(pad);
            addTrack(n2, pad, far, {{xv + 18 * kMil, y1 + up, 0, 0, 0}, {xv + 8 * kGrid, y1 + up, 0, 0, 0}});
            const int32_t n3 = addNet("V");
            const int32_t p1 = addPad(xv - 4 * kGrid, y1 + 2 * up), p2 = addPad(xv - 4 * kGrid, y2 - 2 * up);
            other = addTrack(n3, p1, p2, {{xv - 4 * kGrid, y1 + 2 * up, 1, 0, 0}, {xo, y1 + 2 * up, 1, 0, 0},
                                          {xo, y2 - 2 * up, 1, 0, 0}, {xv - 4 * kGrid, y2 - 2 * up, 0, 0, 0}});
            if (viaGrid) {
                DbRec h;
                DbGet(&h);
                h.viaGrid = 2 * kGrid;
                DbPut(&h);
            }
            DbCalcMinMax(0, 0);
        });
        const auto otherBefore = connRecord(other);
        std::vector<uint8_t> path = route;
        setCorners(path.data(), {{ax, ay, 2, 0, 0}, {ax, y1, 2, 0, 0}, {xv, y1, 1, b.via, 0}, {xv, y2, 2, b.via, 0},
                                 {bx, y2, 2, 0, 0}, {bx, by, 0, 0, 0}});
        const std::string before = outsideCheck(dir.path(), b.conn, "before.txt");
        ASSERT_EQ(pcb::ShoveRoute(b.conn, path.data()), 1) << pcb::shoveMessage();
        const auto got = connRecord(b.conn);
        if (viaGrid) {
            EXPECT_TRUE(hasViaAt(got, xv, y1) && hasViaAt(got, xv, y2)) << "the vias stay on the via grid";
            EXPECT_GT(cornerCount(got), 6) << "the run jogs";
        } else {
            EXPECT_EQ(cornerCount(got), 6) << "no jog";
            EXPECT_TRUE(hasViaAt(got, xv - kGrid, y1) && hasViaAt(got, xv - kGrid, y2)) << "both vias moved a step left";
            EXPECT_NE(connRecord(other), otherBefore) << "the other track was pushed aside";
        }
        const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
        EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
        EXPECT_EQ(groupsOf(out), groupsOf(before));
        TearDown();
        SetUp();
    }
}

// The run of the test above with its vias locked and without the track on the left: the
// sample beside the fixed pad, a step left, is joined by 45-degree jogs. A track of another
// net on layer 1 ends beside the upper jog, clear of every sample, and crosses the line of the
// L that would pass it; pushing the jog's middle point cannot move it out of the way. Where
// the goal may rip, the jog's box is pushed with ripping allowed: the track is ripped into the
// hop table and the jog is kept. Otherwise nothing makes room and the path is refused.
TEST_F(RunPastFixedPads, ABlockedJogRipsWhatIsInItsBoxWhereTheGoalMayRip) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool rip : {false, true}) {
        const auto [route, ax, ay, bx, by, ym, yp] = plan();
        const int32_t up = ym > ay ? kGrid : -kGrid, s = up / kGrid;
        const int32_t y1 = ay + up, y2 = y1 + 6 * up, xv = ax + 3 * kGrid;
        const RouteBoard b = start(bareBoard(), [&] {
            const int32_t n2 = addNet("U");
            const int32_t pad = addPad(xv + 18 * kMil, y1 + up), far = addPad(xv + 8 * kGrid, y1 + up);
            fixComponent(pad);
            addTrack(n2, pad, far, {{xv + 18 * kMil, y1 + up, 0, 0, 0}, {xv + 8 * kGrid, y1 + up, 0, 0, 0}});
            const int32_t n3 = addNet("V"), yt = y1 + s * 75 * kMil;
            const int32_t q1 = addPad(xv - 2 * kGrid, yt), q2 = addPad(xv - 2 * kGrid, y1 + 3 * up);
            addTrack(n3, q1, q2, {{xv - 2 * kGrid, yt, 1, 0, 0}, {xv - 15 * kMil, yt, 0, 0, 0},
                                  {xv - 2 * kGrid, y1 + 3 * up, 0, 0, 0}});
            DbCalcMinMax(0, 0);
        });
        std::vector<uint8_t> path = route;
        const int32_t locked = ConnCornerLocked;
        setCorners(path.data(), {{ax, ay, 2, 0, 0}, {ax, y1, 2, 0, 0}, {xv, y1, 1, b.via, locked},
                                 {xv, y2, 2, b.via, locked}, {bx, y2, 2, 0, 0}, {bx, by, 0, 0, 0}});
        const std::string before = outsideCheck(dir.path(), b.conn, "before.txt");
        pcb::shoveCtx().ripSwitch = rip ? 1 : 0;
        pcb::mzGoal().hopCount = 0;
        const int installed = pcb::ShoveRoute(b.conn, path.data());
        pcb::shoveCtx().ripSwitch = 0;
        ASSERT_EQ(installed, rip ? 1 : 0) << pcb::shoveMessage();
        if (!rip) {
            TearDown();
            SetUp();
            continue;
        }
        const auto got = connRecord(b.conn);
        auto at = [&](int k, bool y) {
            return getField(element(got.data(), ConnRec::corners, k), y ? ConnCorner::y : ConnCorner::x);
        };
        bool jogKept = false;
        for (int k = 0; k + 1 < cornerCount(got); ++k)
            jogKept = jogKept || (at(k, false) == xv - kGrid && at(k, true) == y1 + up && at(k + 1, false) == xv &&
                                  at(k + 1, true) == y1 + 2 * up);
        EXPECT_TRUE(jogKept) << "the upper jog stays at 45 degrees";
        EXPECT_EQ(pcb::mzGoal().hopCount, 1) << "the track was ripped";
        const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
        EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
        TearDown();
        SetUp();
    }
}

// The same run, but the path changes from layer 2 to layer 1 at its lower end without a via:
// the connection's tidying puts the layers' via there, and the run is installed joined through it.
TEST_F(RunPastFixedPads, ALayerChangeWithoutAViaGetsTheVia) {
    const auto [route, ax, ay, bx, by, ym, yp] = plan();
    const int32_t up = ym > ay ? kGrid : -kGrid, xv = ax + 3 * kGrid;
    const RouteBoard b = start(bareBoard(), [&, ay = ay] {
        fixedPadRightOf(xv, ay + up);
        DbCalcMinMax(0, 0);
    });
    std::vector<uint8_t> path = route;
    setCorners(path.data(), {{ax, ay, 2, 0, 0}, {xv, ay, 1, 0, 0}, {xv, ym, 2, b.via, 0}, {bx, ym, 2, 0, 0},
                             {bx, by, 0, 0, 0}});
    ASSERT_EQ(pcb::ShoveRoute(b.conn, path.data()), 1) << pcb::shoveMessage();
    const auto got = connRecord(b.conn);
    int changes = 0;
    for (int k = 1; k + 1 < cornerCount(got); ++k) {
        const int before = getField(element(got.data(), ConnRec::corners, k - 1), ConnCorner::layer);
        const uint8_t* at = element(got.data(), ConnRec::corners, k);
        if (before == 0 || getField(at, ConnCorner::layer) == 0 || before == getField(at, ConnCorner::layer))
            continue;
        ++changes;
        EXPECT_EQ(getField(at, ConnCorner::via), b.via) << "corner " << k << " changes layer without the via";
    }
    EXPECT_GE(changes, 2) << "the route still changes layer at both ends of its run";
}

// Two pairs of fixed pads 20 mils left and 30 mils right of the run, at yp and a step above,
// on a design that routes on the grid only: neither sample finds room. When the attempt may
// not shove after a failure, the first is pushed in vain (its cells marked 27 beyond its
// corridor) and the second given up at once (mark 28), so that the next search avoids both.
TEST_F(RunPastFixedPads, FailedSamplesAreMarkedInTheMaze) {
    const RunPlan rp = plan();
    const auto& [route, ax, ay, bx, by, ym, yp] = rp;
    const int32_t up = ym > ay ? kGrid : -kGrid;
    const RouteBoard b = start(bareBoard(), [&, ax = ax, yp = yp] {
        const int32_t n2 = addNet("U");
        for (const int32_t y : {yp, yp + up}) {
            const int32_t left = addPad(ax - 20 * kMil, y), right = addPad(ax + 30 * kMil, y);
            fixComponent(left);
            fixComponent(right);
            addTrack(n2, left, right, {{ax - 20 * kMil, y, 0, 0, 0}, {ax + 30 * kMil, y, 0, 0, 0}});
        }
        designFlags(0x01);
        DbCalcMinMax(0, 0);
    });
    const std::vector<uint8_t> path = runPath(rp);
    pcb::shoveCtx().attemptOptions = 0x1000;
    const int installed = pcb::ShoveRoute(b.conn, path.data());
    pcb::shoveCtx().attemptOptions = 0;
    EXPECT_EQ(installed, 0);
    auto code = [&](int32_t x, int32_t y) { return pcb::MazeCellGet(pcb::cellX(x), pcb::cellY(y), 1) & 0x1F; };
    EXPECT_EQ(code(ax, yp), pcb::kCellMark27);
    EXPECT_EQ(code(ax, yp + up), pcb::kCellMark28);
    EXPECT_EQ(code(ax - kGrid / 2, yp), pcb::kCellMark27) << "widened by half a step where the push did not fail";
    EXPECT_NE(code(ax, yp + 2 * up), pcb::kCellMark28) << "the samples that found room are not marked";
}

// A fixed pad of another net 18 mils right of the run two steps below yp, so that the run
// cannot be pushed clear as a whole (its right side fails first) and is rebuilt by samples;
// at yp and a step above, pads of another net 18 mils left and 28 mils right of the run, too
// close for a track between them. The right ones are fixed, the left ones are not: pushing
// tracks cannot free those samples, only moving the left components can. The path installs
// when the design lets the shove move components, the left components moved further left;
// otherwise it is refused and nothing moves.
TEST_F(RunPastFixedPads, ASampleBetweenPadsIsFreedByMovingAComponent) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool components : {false, true}) {
        const RunPlan rp = plan();
    const auto& [route, ax, ay, bx, by, ym, yp] = rp;
        const int32_t up = ym > ay ? kGrid : -kGrid;
        std::vector<int32_t> left;
        const RouteBoard b = start(bareBoard(), [&, ax = ax, yp = yp] {
            const int32_t n2 = addNet("U");
            const int32_t pad = addPad(ax + 18 * kMil, yp - 2 * up), far = addPad(ax + 8 * kGrid, yp - 2 * up);
            fixComponent(pad);
            addTrack(n2, pad, far, {{ax + 18 * kMil, yp - 2 * up, 0, 0, 0}, {ax + 8 * kGrid, yp - 2 * up, 0, 0, 0}});
            for (const int32_t y : {yp, yp + up}) {
                left.push_back(addPad(ax - 18 * kMil, y));
                const int32_t right = addPad(ax + 28 * kMil, y);
                fixComponent(right);
                addTrack(n2, left.back(), right, {{ax - 18 * kMil, y, 0, 0, 0}, {ax + 28 * kMil, y, 0, 0, 0}});
            }
            designFlags(components ? pcb::kDesignPushComponents : 0, components ? 0 : pcb::kDesignPushComponents);
            DbCalcMinMax(0, 0);
        });
        const std::vector<uint8_t> path = runPath(rp);
        const auto placed = compsAndObstacles();
        const std::string before = outsideCheck(dir.path(), b.conn, "before.txt");
        ASSERT_EQ(pcb::ShoveRoute(b.conn, path.data()), components ? 1 : 0) << pcb::shoveMessage();
        if (components) {
            for (const int32_t id : left) {
                uint8_t c[CompRec::size];
                CompGet(id, c);
                EXPECT_LT(getField(c, CompRec::x), ax - 18 * kMil) << "the left component moved away";
            }
            const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
            EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
            EXPECT_EQ(groupsOf(out), groupsOf(before));
        } else {
            EXPECT_EQ(compsAndObstacles(), placed) << "a refused shove moves nothing";
        }
        TearDown();
        SetUp();
    }
}

// The path of the plan with a fixed pad of another net 18 mils right of its first run and
// one 18 mils right of its last run, half way along each: both runs are rebuilt beside their
// pads. While the attempt prevents a loop (the same path found again and again), the first
// rebuilt run latches the second to fail: the path is refused and the second run's cells are
// marked for the next search to avoid; otherwise the path installs.
TEST_F(RunPastFixedPads, UnderLoopPreventionOnlyOneRunIsRebuilt) {
    for (const bool loop : {false, true}) {
        const RunPlan rp = plan();
        const auto& [route, ax, ay, bx, by, ym, yp] = rp;
        const int32_t yl = (by + ym) / 2 / kGrid * kGrid;
        const RouteBoard b = start(bareBoard(), [&, ax = ax, bx = bx, yp = yp] {
            fixedPadRightOf(ax, yp);
            fixedPadRightOf(bx, yl);
            DbCalcMinMax(0, 0);
        });
        const std::vector<uint8_t> path = runPath(rp);
        pcb::RouteSwitches& sw = pcb::routeSwitches();
        const uint16_t saved = sw.optionBits;
        sw.optionBits = uint16_t(loop ? saved | pcb::kOptLoopPrevent : saved & ~pcb::kOptLoopPrevent);
        const int installed = pcb::ShoveRoute(b.conn, path.data());
        sw.optionBits = saved;
        EXPECT_EQ(installed, loop ? 0 : 1) << pcb::shoveMessage();
        if (loop) {
            EXPECT_EQ(pcb::MazeCellGet(pcb::cellX(bx), pcb::cellY(yl), 1) & 0x1F, pcb::kCellMark27);
        }
        TearDown();
        SetUp();
    }
}

// The path goes up from its first end for four steps, then at 45 degrees for six steps
// towards the middle of the board (diagonals allowed by the strategy), then across and to its
// second end. A fixed pad stands at the diagonal's fourth sample (s3) or 35 and 15 mils
// beside the third step, off the line's other side, where it cannot be pushed away. Beside
// the line, the blocked step turns into an L round the pad and the diagonal on either side
// stays one segment. On the line, no jog reaches s3: the path is refused, the sample's cell
// is marked in the maze, and the diagonal as rebuilt runs to s2, unrouted past the pad to s4
// and on to its end.
TEST_F(RunPastFixedPads, ABlockedDiagonalIsStitchedFromItsSamples) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool onTheLine : {false, true}) {
        const auto [route, ax, ay, bx, by, ym, yp] = plan();
        const int32_t up = ym > ay ? 1 : -1, sx = ax < 20 * kGrid ? 1 : -1;
        const int32_t y0 = ay + 4 * up * kGrid;
        auto sample = [&, ax = ax](int k) { return std::array<int32_t, 2>{ax + sx * k * kGrid, y0 + up * k * kGrid}; };
        const auto s3 = sample(3), s6 = sample(6);
        const RouteBoard b = start(bareBoard(), [&] {
            const int32_t px = onTheLine ? s3[0] : s3[0] - sx * 15 * kMil;
            const int32_t py = onTheLine ? s3[1] : s3[1] - up * 35 * kMil;
            fixComponent(addPad(px, py));
            std::vector<uint8_t> sf(SfRec::size);
            SfGet(sf.data());
            setField(sf.data(), SfRec::diagonal, int16_t(getField(sf.data(), SfRec::diagonal) | 1));
            SfPut(sf.data());
            DbCalcMinMax(0, 0);
        });
        std::vector<uint8_t> path = route;
        setCorners(path.data(), {{ax, ay, 1, 0, 0}, {ax, y0, 1, 0, 0}, {s6[0], s6[1], 1, 0, 0}, {bx, s6[1], 1, 0, 0},
                                 {bx, by, 0, 0, 0}});
        const std::string before = outsideCheck(dir.path(), b.conn, "before.txt");
        ASSERT_EQ(pcb::ShoveRoute(b.conn, path.data()), onTheLine ? 0 : 1) << pcb::shoveMessage();
        auto corners = [](const std::vector<uint8_t>& r) {
            std::vector<std::array<int32_t, 3>> out;
            for (int k = 0; k < cornerCount(r); ++k) {
                const uint8_t* c = element(r.data(), ConnRec::corners, k);
                out.push_back({getField(c, ConnCorner::x), getField(c, ConnCorner::y), getField(c, ConnCorner::layer)});
            }
            return out;
        };
        using C = std::array<int32_t, 3>;
        const auto s2 = sample(2), s4 = sample(4);
        if (!onTheLine) {
            const auto got = corners(connRecord(b.conn));
            ASSERT_GE(got.size(), 6u);
            const std::vector<C> diag(got.begin() + 1, got.begin() + 6);
            EXPECT_EQ(diag, (std::vector<C>{{ax, y0, 1}, {s2[0], s2[1], 1}, {s2[0], s3[1], 1}, {s3[0], s3[1], 1},
                                            {s6[0], s6[1], 1}}))
                << "an L round the pad, one segment on either side";
            const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
            EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
            EXPECT_EQ(groupsOf(out), groupsOf(before));
        } else {
            EXPECT_EQ(pcb::MazeCellGet(pcb::cellX(s3[0]), pcb::cellY(s3[1]), 1) & 0x1F, pcb::kCellMark27)
                << "the failed sample's cell is marked";
            pcb::UrObjValidate(0);
            const int goal = pcb::UrObjFindConn(b.conn);
            pcb::mzGoal().connId = int16_t(b.conn);
            pcb::mzGoal().objIndex = uint16_t(goal);
            pcb::pushFramesAlloc();
            AltPush();
            EXPECT_EQ(pcb::clearDiagSeg(path.data(), 1, goal), 0);
            pcb::AltMap();
            AltPop(0);
            pcb::mzGoal() = pcb::MzGoal{};
            const auto got = corners(path);
            ASSERT_GE(got.size(), 5u);
            const std::vector<C> diag(got.begin() + 1, got.begin() + 5);
            EXPECT_EQ(diag, (std::vector<C>{{ax, y0, 1}, {s2[0], s2[1], 0}, {s4[0], s4[1], 1}, {s6[0], s6[1], 1}}))
                << "joined unrouted past the pad";
        }
        TearDown();
        SetUp();
    }
}

// A seed of the generated board, and the design's option bits for the shove.
using RouterCase = std::tuple<uint64_t, uint16_t>;
class ShoveInRouter : public RouteFixture, public ::testing::WithParamInterface<RouterCase> {};

// The router installs its paths through the shove: whatever it moves (tracks, and where the
// design allows it components and shavable obstacles), every record of the board keeps the
// spacing rules and the same pads stay joined.
TEST_P(ShoveInRouter, RoutedBoardKeepsSpacingAndConnectivity) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    BoardSpec spec;
    spec.seed = std::get<0>(GetParam());
    const uint16_t design = std::get<1>(GetParam());
    const RouteBoard b = start(spec, [&] {
        DbRec h;
        DbGet(&h);
        h.flags = uint16_t(h.flags | design);
        DbPut(&h);
    });
    pcb::installShove(true);
    const std::string before = outsideCheck(dir.path(), b.conn, "before.txt");
    const int outcome = route(b.conn);
    pcb::installShove(false);
    if (outcome != 3)
        GTEST_SKIP() << "not routed: " << pcb::routerMessage();
    const std::string out = outsideCheck(dir.path(), b.conn, "after.txt", "before.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(groupsOf(out), groupsOf(before));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShoveInRouter,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
                                            ::testing::Values(uint16_t(0), uint16_t(pcb::kDesignPushComponents |
                                                                                   pcb::kDesignPushObstacles))));

} // namespace
} // namespace shovetest

namespace shovetest {
namespace {

class ShoveAcross : public RouteFixture, public ::testing::WithParamInterface<uint64_t> {};

// A path laid as an L straight across a generated board with other nets' tracks on the way
// (those it crosses may be ripped into the hop table): the shove either installs it, every
// record then keeping the spacing rules by shapely's reading and the same pads joined, or
// refuses it with every record as it was.
TEST_P(ShoveAcross, InstallsWithEveryRecordClearOrChangesNothing) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    BoardSpec spec;
    spec.seed = GetParam();
    spec.keepouts = spec.otherPads = 0;
    spec.otherTracks = 16;
    const RouteBoard b = start(spec);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    const auto route = connRecord(b.conn);
    const auto [ax, ay, bx, by] = routeEnds(route);
    std::vector<uint8_t> path = route;
    setCorners(path.data(), {{ax, ay, 1, 0, 0}, {bx, ay, 2, b.via, 0}, {bx, by, 0, 0, 0}});
    const auto before = allConns();
    const auto placedBefore = compsAndObstacles();
    const std::string checkBefore = outsideCheck(dir.path(), b.conn, "before.txt");
    pcb::shoveCtx().ripSwitch = 1;
    const int installed = pcb::ShoveRoute(b.conn, path.data());
    pcb::shoveCtx().ripSwitch = 0;
    if (!installed) {
        EXPECT_FALSE(pcb::shoveMessage().empty());
        EXPECT_EQ(allConns(), before) << "a refused shove changes nothing";
        EXPECT_EQ(compsAndObstacles(), placedBefore);
        return;
    }
    const std::string out = outsideCheck(dir.path(), b.conn, "after.txt", "before.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(groupsOf(out), groupsOf(checkBefore));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShoveAcross, ::testing::Range(uint64_t(1), uint64_t(13)));

} // namespace
} // namespace shovetest

namespace shovetest {
namespace {

// Adds `flags` to layer 2's flags (0x08 makes it a jumper layer).
void flagLayer2(int16_t flags) {
    uint8_t lev[LevRec::size];
    LevGet(2, lev);
    setField(lev, LevRec::flags, int16_t(getField(lev, LevRec::flags) | flags));
    LevPut(2, lev);
}

// The runs of a connection record on layer 2: each one straight between two vias, or not.
struct Layer2Run {
    int32_t x1, y1, x2, y2;
    bool vias;
};
std::vector<Layer2Run> layer2Runs(const std::vector<uint8_t>& r) {
    std::vector<Layer2Run> out;
    for (int i = 0; i + 1 < cornerCount(r); ++i) {
        const uint8_t* k = element(r.data(), ConnRec::corners, i);
        const uint8_t* e = element(r.data(), ConnRec::corners, i + 1);
        if (getField(k, ConnCorner::layer) == 2)
            out.push_back({getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(e, ConnCorner::x),
                           getField(e, ConnCorner::y), getField(k, ConnCorner::via) && getField(e, ConnCorner::via)});
    }
    return out;
}

struct JumperCase {
    const char* name;
    int16_t layerFlags; // of layer 2, the jumper layer
    bool installs;
    std::vector<int32_t> lengths = {}; // the lengths the jumper layer allows
    int32_t wantLength = 6 * kGrid;    // of the installed jumper
};
void PrintTo(const JumperCase& c, std::ostream* os) { *os << c.name; }

class JumperClear : public RouteFixture, public ::testing::WithParamInterface<JumperCase> {};

// The path jumps on layer 2 from one via to another 600 units to the side and 6 grids up or
// down: the jumper is straightened onto the jumper grid (half the routing grid) and brought to
// an allowed length of its layer where it can be (the shorter one first, else the longer), or
// refused where the layer allows no jumper at all. A length that cannot be reached keeps the
// jumper as straightened, and the route score then counts it as unallowed.
TEST_P(JumperClear, StraightensTheJumperOrRefusesIt) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const JumperCase jc = GetParam();
    BoardSpec spec = bareBoard();
    const RouteBoard b = start(spec, [&] {
        flagLayer2(jc.layerFlags);
        for (size_t k = 0; k < jc.lengths.size(); ++k) {
            uint8_t a[AttrRec::size] = {};
            setField(a, AttrRec::key, AttrKeyJumperLength);
            setField(a, AttrRec::majorKind, uint8_t(DbKind::Lev));
            setField(a, AttrRec::majorId, int16_t(2));
            setField(a, AttrRec::minorId, int16_t(k + 1));
            setField(a, AttrRec::number, jc.lengths[k]);
            AttrPut(a);
        }
    });
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    const auto route = connRecord(b.conn);
    const auto [ax, ay, bx, by] = routeEnds(route);
    const int32_t xj = 20 * kGrid, ym = ay < 15 * kGrid ? ay + 6 * kGrid : ay - 6 * kGrid;
    std::vector<uint8_t> path = route;
    setCorners(path.data(), {{ax, ay, 1, 0, 0}, {xj, ay, 2, b.via, 0}, {xj + 600, ym, 1, b.via, 0}, {bx, ym, 0, 0, 0},
                             {bx, by, 0, 0, 0}});
    const auto before = allConns();
    const std::string checkBefore = outsideCheck(dir.path(), b.conn, "before.txt");
    const int installed = pcb::ShoveRoute(b.conn, path.data());
    if (!jc.installs) {
        EXPECT_EQ(installed, 0);
        EXPECT_EQ(allConns(), before) << "a refused shove changes nothing";
        return;
    }
    ASSERT_EQ(installed, 1) << pcb::shoveMessage();
    const auto done = connRecord(b.conn);
    const auto runs = layer2Runs(done);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].x1, runs[0].x2) << "one straight jumper";
    EXPECT_EQ(runs[0].x1 % (kGrid / 2), 0) << "on the jumper grid";
    EXPECT_EQ(std::abs(runs[0].y2 - runs[0].y1), jc.wantLength);
    EXPECT_TRUE(runs[0].vias);
    const bool allowed = jc.lengths.empty() ||
                         std::find(jc.lengths.begin(), jc.lengths.end(), jc.wantLength) != jc.lengths.end();
    EXPECT_EQ(pcb::routeScore(done.data()) >= 20000000, !allowed) << "the score's unallowed-length term";
    const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(groupsOf(out), groupsOf(checkBefore));
}

INSTANTIATE_TEST_SUITE_P(Cases, JumperClear,
                         ::testing::Values(JumperCase{"straightened", 0x08, true},
                                           JumperCase{"noJumperAllowed", 0x0308, false},
                                           JumperCase{"shortenedToAllowed", 0x08, true, {8 * kGrid, 5 * kGrid, 4 * kGrid}, 5 * kGrid},
                                           JumperCase{"lengthenedToAllowed", 0x08, true, {10 * kGrid, 8 * kGrid + kGrid / 2}, 8 * kGrid + kGrid / 2},
                                           JumperCase{"lengthOffTheGridKept", 0x08, true, {6 * kGrid + 7}, 6 * kGrid}),
                         [](const ::testing::TestParamInfo<JumperCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace shovetest

namespace shovetest {
namespace {

enum class OtherJumper { Free, FromPad, Locked };
struct JumperPushCase {
    const char* name;
    OtherJumper other;
    bool movesOther;
};
void PrintTo(const JumperPushCase& c, std::ostream* os) { *os << c.name; }

class JumperPush : public RouteFixture, public ::testing::WithParamInterface<JumperPushCase> {};

// The path jumps straight up on layer 2 (a jumper layer) 400 units beside another net's
// jumper: that jumper moves whole, its end vias with it, and short pieces on layer 1 join its
// old places to the new ones; one that starts at its pad or is locked cannot move, and the
// path's run is rebuilt beside it instead by samples that push (refused in a fast pass).
TEST_P(JumperPush, MovesTheOtherJumperWholeOrPassesBesideIt) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const JumperPushCase jc = GetParam();
    BoardSpec spec = bareBoard();
    const int32_t xj = 20 * kGrid, xo = xj + 400;
    int32_t other = 0, y1 = 0, y2 = 0;
    const RouteBoard b = start(spec, [&] {
        flagLayer2(0x08);
        const int32_t y0 = getField(element(connRecord(1).data(), ConnRec::corners, 0), ConnCorner::y);
        const int32_t ylow = y0 < 15 * kGrid ? y0 : y0 - 6 * kGrid;
        y1 = ylow + 2 * kGrid;
        y2 = ylow + 4 * kGrid;
        const int32_t net = addNet("J");
        const int32_t xq = xj + 4 * kGrid;
        const int lock = jc.other == OtherJumper::Locked ? ConnCornerLocked : 0;
        if (jc.other == OtherJumper::FromPad) {
            const int32_t q1 = addPad(xo, y1), q2 = addPad(xq, y2);
            other = addTrack(net, q1, q2, {{xo, y1, 2, 0, 0}, {xo, y2, 1, 1, 0}, {xq, y2, 0, 0, 0}});
        } else {
            const int32_t q1 = addPad(xq, y1), q2 = addPad(xq, y2);
            other = addTrack(net, q1, q2,
                             {{xq, y1, 1, 0, 0}, {xo, y1, 2, 1, lock}, {xo, y2, 1, 1, lock}, {xq, y2, 0, 0, 0}});
        }
        DbCalcMinMax(0, 0);
    });
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    const auto route = connRecord(b.conn);
    const auto [ax, ay, bx, by] = routeEnds(route);
    const int32_t ym = ay < 15 * kGrid ? ay + 6 * kGrid : ay - 6 * kGrid;
    std::vector<uint8_t> path = route;
    setCorners(path.data(), {{ax, ay, 1, 0, 0}, {xj, ay, 2, b.via, 0}, {xj, ym, 1, b.via, 0}, {bx, ym, 0, 0, 0},
                             {bx, by, 0, 0, 0}});
    const auto before = allConns();
    const std::string checkBefore = outsideCheck(dir.path(), b.conn, "before.txt");
    if (!jc.movesOther) {
        {
            const FastPass fast;
            EXPECT_EQ(pcb::ShoveRoute(b.conn, path.data()), 0) << "a fast pass shoves no sample";
        }
        EXPECT_EQ(allConns(), before) << "a refused shove changes nothing";
        pcb::mzGoal().fastSearch = 1; // the maze's fast search is no fast pass: the shove pushes
    }
    const int installed = pcb::ShoveRoute(b.conn, path.data());
    ASSERT_EQ(installed, 1) << pcb::shoveMessage();
    if (!jc.movesOther) {
        EXPECT_EQ(storedConn(other), before[size_t(other - 1)]) << "the jumper that cannot move stays";
        const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
        EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
        EXPECT_EQ(groupsOf(out), groupsOf(checkBefore));
        return;
    }
    const auto runs = layer2Runs(storedConn(other));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].x1, runs[0].x2) << "still one straight jumper";
    EXPECT_GT(runs[0].x1, xo) << "moved away from the path";
    EXPECT_EQ((runs[0].x1 - xo) % kGrid, 0) << "by whole grid steps";
    EXPECT_EQ(std::minmax(runs[0].y1, runs[0].y2), std::minmax(y1, y2)) << "the same span";
    EXPECT_TRUE(runs[0].vias);
    const std::string out = outsideCheck(dir.path(), b.conn, "after.txt", "before.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
    EXPECT_EQ(groupsOf(out), groupsOf(checkBefore));
}

INSTANTIATE_TEST_SUITE_P(Cases, JumperPush,
                         ::testing::Values(JumperPushCase{"movesWhole", OtherJumper::Free, true},
                                           JumperPushCase{"startsAtItsPad", OtherJumper::FromPad, false},
                                           JumperPushCase{"locked", OtherJumper::Locked, false}),
                         [](const ::testing::TestParamInfo<JumperPushCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace shovetest

namespace shovetest {
namespace {

class ShoveOneSegment : public RouteFixture, public ::testing::WithParamInterface<bool> {};

// The router's segment clearing hands one segment over, a horizontal one transposed: the track
// beside the vertical run is pushed in the level either way, and dropping the level leaves it.
TEST_P(ShoveOneSegment, ClearsTheSegmentInBoardCoordinates) {
    const bool transposed = GetParam();
    BoardSpec spec = bareBoard();
    int32_t track = 0;
    const int32_t X = 20 * kGrid;
    const RouteBoard b = start(spec, [&] {
        const int32_t net = addNet("T");
        track = addTrack(net, addPad(X, kGrid), addPad(X, 29 * kGrid), {{X, kGrid, 1, 0, 0}, {X, 29 * kGrid, 0, 0, 0}});
        DbCalcMinMax(0, 0);
    });
    pcb::UrObjValidate(0);
    const int goal = pcb::UrObjFindConn(b.conn);
    ASSERT_GT(goal, 0);
    pcb::mzGoal().connId = int16_t(b.conn);
    pcb::mzGoal().objIndex = uint16_t(goal);
    pcb::pushFramesAlloc();
    const auto stored = storedConn(track);
    const int32_t x = X + 400, y1 = 10 * kGrid, y2 = 16 * kGrid;
    std::vector<uint8_t> seg = connRecord(b.conn);
    if (transposed)
        setCorners(seg.data(), {{y1, x, 1, 0, 0}, {y2, x, 0, 0, 0}});
    else
        setCorners(seg.data(), {{x, y1, 1, 0, 0}, {x, y2, 0, 0, 0}});
    AltPush();
    EXPECT_EQ(pcb::ShoveClearStraight(seg.data(), transposed ? 1 : 0, 0), 1);
    std::vector<uint8_t> inLevel(ConnRec::bufferSize);
    AltGet(DbKind::Conn, track, inLevel.data());
    inLevel.resize(size_t(ConnRec::sizeFor(cornerCount(inLevel))));
    EXPECT_NE(inLevel, stored) << "the track beside the run was pushed";
    pcb::AltMap();
    AltPop(0);
    EXPECT_EQ(storedConn(track), stored);
    pcb::mzGoal() = pcb::MzGoal{};
}

INSTANTIATE_TEST_SUITE_P(Frames, ShoveOneSegment, ::testing::Bool());

} // namespace
} // namespace shovetest

namespace shovetest {
namespace {

class ChannelRoute : public RouteFixture {};

// Route Connection on the channel board: the router's single connection searches fast, which is
// no FAST pass, so its samples step half a step aside up the channel and push what is beside
// them; the saved board, read on its own, keeps the rules and joins the two pads. The straight
// path up the channel, shoved in a FAST pass, is refused: no sample may push there.
TEST_F(ChannelRoute, RouteConnectionStepsAsideUpTheChannelWhereAFastPassCannot) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "the straight path in a fast pass" : "route connection");
        ChannelBoard c;
        start(bareBoard(), [&] { c = buildChannelBoard(); });
        pcb::installShove(true);
        struct Uninstall {
            ~Uninstall() { pcb::installShove(false); }
        } uninstall;
        if (fast) {
            std::vector<uint8_t> path = connRecord(c.conn);
            setCorners(path.data(), {{c.x, c.y1 - 4 * kGrid, 1, 0, 0}, {c.x, c.y2 + 4 * kGrid, 0, 0, 0}});
            const auto before = allConns();
            const FastPass fastPass;
            EXPECT_EQ(pcb::ShoveRoute(c.conn, path.data()), 0) << "a fast pass shoves no sample";
            EXPECT_EQ(allConns(), before);
            continue;
        }
        ASSERT_EQ(route(c.conn), 3) << pcb::routerMessage();
        const std::string check = savedBoardCheck(dir.path());
        EXPECT_EQ(check.substr(0, 3), "ok\n") << check;
        EXPECT_EQ(farthestRightOf(check, c.net, c.x), 25) << "half a step aside: " << check;
        TearDown();
        SetUp();
    }
}


// The vias of a path found where the maze put them: a locked track of another net runs on
// layer 1 20 mils beside the first via, on the side away from its run, close enough to break
// the via's spacing but not the tracks'. An unlocked via steps aside; a locked one may not, and
// then only a goal that forgives failures installs the path, broken beside the via. A goal that
// gives up shoving after a failure takes the second via without a search: it is dropped too.
struct ViaCase {
    const char* name;
    bool locked;      // the first via is locked
    bool ownNet;      // the pad is of the path's own net
    int forgive;      // 0 none, 1 the goal's best partial path, 2 a fast pass's attempt
    bool noShove;     // the goal gives up shoving after a failure
    int installs;     // ShoveRoute's result
    int viasLeft;     // vias of the installed route
    int viasMoved;    // of those asked for, not where they were asked
    bool broken;      // the installed route has an unrouted piece
    bool pocket = false;  // the track is a pocket round the via, open only along its run, whose
                          // arms end 80 mils on: its place is four half steps on
    int viaGridMils = 0;  // the design's via grid
};
void PrintTo(const ViaCase& c, std::ostream* os) { *os << c.name; }

int viaCount(const std::vector<uint8_t>& r) {
    int n = 0;
    for (int i = 0; i < cornerCount(r); ++i)
        n += getField(element(r.data(), ConnRec::corners, i), ConnCorner::via) ? 1 : 0;
    return n;
}
bool hasUnroutedPiece(const std::vector<uint8_t>& r) {
    for (int i = 0; i + 1 < cornerCount(r); ++i)
        if (!getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer))
            return true;
    return false;
}

class ViaClearing : public RouteFixture, public ::testing::WithParamInterface<ViaCase> {};

TEST_P(ViaClearing, AViaStepsAsideOrThePathIsBrokenBesideIt) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const ViaCase vc = GetParam();
    const int32_t xp = 20 * kGrid;
    int32_t ax = 0, ay = 0, bx = 0, by = 0, ym = 0;
    const RouteBoard b = start(bareBoard(), [&] {
        const auto ends = routeEnds(connRecord(1));
        ax = ends[0], ay = ends[1], bx = ends[2], by = ends[3];
        ym = ay < 15 * kGrid ? ay + 6 * kGrid : ay - 6 * kGrid;
        const int32_t away = ym > ay ? -1 : 1, py = ay + away * 20 * kMil, leg = py + away * 100 * kMil;
        const int32_t x1 = xp - 100 * kMil, x2 = xp + 100 * kMil;
        const int32_t net = vc.ownNet ? getField(connRecord(1).data(), ConnRec::net) : addNet("U");
        const int L = ConnCornerLocked;
        if (vc.pocket) {
            const int32_t end = ay - away * 80 * kMil, a1 = xp - 20 * kMil, a2 = xp + 20 * kMil;
            const int32_t q1 = addPad(x1 - kGrid, end), q2 = addPad(x2 + kGrid, end);
            addTrack(net, q1, q2, {{x1 - kGrid, end, 1, 0, L}, {a1, end, 1, 0, L}, {a1, py, 1, 0, L}, {a2, py, 1, 0, L},
                                   {a2, end, 1, 0, L}, {x2 + kGrid, end, 0, 0, L}});
        } else {
            const int32_t q1 = addPad(x1, leg), q2 = addPad(x2, leg);
            addTrack(net, q1, q2, {{x1, leg, 1, 0, L}, {x1, py, 1, 0, L}, {x2, py, 1, 0, L}, {x2, leg, 0, 0, L}});
        }
        DbRec h;
        DbGet(&h);
        h.viaGrid = vc.viaGridMils * kMil;
        DbPut(&h);
        DbCalcMinMax(0, 0);
    });
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    std::vector<uint8_t> path = connRecord(b.conn);
    setCorners(path.data(), {{ax, ay, 2, 0, 0}, {xp, ay, 1, b.via, vc.locked ? ConnCornerLocked : 0},
                             {xp, ym, 2, b.via, 0}, {bx, ym, 2, 0, 0}, {bx, by, 0, 0, 0}});
    const auto before = allConns();
    pcb::RouteSwitches& sw = pcb::routeSwitches();
    pcb::mzGoal().useNearest = vc.forgive == 1;
    pcb::mzGoal().noShove = vc.noShove;
    sw.acceptCheckFailures = vc.forgive == 2;
    const int installed = pcb::ShoveRoute(b.conn, path.data());
    sw.acceptCheckFailures = 0;
    pcb::mzGoal().useNearest = pcb::mzGoal().noShove = 0;

    EXPECT_EQ(installed, vc.installs) << pcb::shoveMessage();
    if (!installed) {
        EXPECT_EQ(allConns(), before) << "a refused path changes nothing";
        return;
    }
    const auto route = storedConn(b.conn);
    EXPECT_EQ(viaCount(route), vc.viasLeft);
    EXPECT_EQ(viasMovedOff(route, path), vc.viasMoved);
    EXPECT_EQ(hasUnroutedPiece(route), vc.broken);
    for (int i = 0; vc.viaGridMils && i < cornerCount(route); ++i) {
        const uint8_t* k = element(route.data(), ConnRec::corners, i);
        if (getField(k, ConnCorner::via)) {
            EXPECT_TRUE(getField(k, ConnCorner::x) % (vc.viaGridMils * kMil) == 0 &&
                        getField(k, ConnCorner::y) % (vc.viaGridMils * kMil) == 0)
                << "a via off the via grid at corner " << i;
        }
    }
    const std::string out = outsideCheck(dir.path(), b.conn, "after.txt");
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViaClearing,
    ::testing::Values(ViaCase{"stepsAside", false, false, 0, false, 1, 2, 1, false},
                      ViaCase{"ownNetOnlyAcceptedWhereItStands", false, true, 0, false, 1, 2, 0, false},
                      ViaCase{"lockedIsRefused", true, false, 0, false, 0, 0, 0, false},
                      ViaCase{"lockedForgivenForTheBestPartialPath", true, false, 1, false, 1, 1, 1, true},
                      ViaCase{"lockedForgivenInAFastPass", true, false, 2, false, 1, 1, 1, true},
                      ViaCase{"noShoveDropsTheNextViaUnsearched", true, false, 1, true, 1, 0, 2, true},
                      ViaCase{"outOfAPocketOnTheSecondSearch", false, false, 0, false, 1, 2, 1, false, true},
                      ViaCase{"onlyOnTheViaGrid", false, false, 0, false, 1, 2, 2, false, false, 100}),
    [](const ::testing::TestParamInfo<ViaCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace shovetest
