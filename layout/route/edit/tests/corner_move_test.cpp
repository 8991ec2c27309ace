// The corner move through the headless host: a corner dragged in the any-angle mode, a new
// corner pulled out of a segment, a refused move keeping the last good shape, a locked route
// left alone; in curve mode a corner made an arc tangent to its segments (90 and 45-degree
// turns, collinear and odd corners refused) and an arc straightened again; random corner moves
// on generated routed boards keep every connection joined (networkx) and clear (shapely), or
// are refused. The steer-through point makes a segment two ratsnest lines through a point.
#include "edit_session.h"

#include "pcb/route/edit/corner_move.h"
#include "pcb/route/edit/segment_drag.h"
#include "pcb/route/edit/steer_point.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>

namespace routetest {
namespace {

using namespace boarddb;

// A connection buffer of corners given in base units (layer 1 between them).
ConnBuffer shape(const std::vector<std::array<int32_t, 2>>& pts) {
    ConnBuffer c;
    setField(c.data(), ConnRec::cornerCount, int16_t(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        uint8_t* e = element(c.data(), ConnRec::corners, int(i));
        setField(e, ConnCorner::x, pts[i][0]);
        setField(e, ConnCorner::y, pts[i][1]);
        setField(e, ConnCorner::layer, uint8_t(i + 1 < pts.size() ? 1 : 0));
    }
    return c;
}

// The pick may store the connection turned round: its corners read from pad A (4,4) on, each
// with the layer of the segment that starts there, and the flags of each.
std::vector<Corner> fromA(int32_t conn, std::vector<uint16_t>* flags = nullptr) {
    auto cs = cornersOf(conn);
    ConnBuffer r;
    ConnGet(conn, r.data());
    std::vector<uint16_t> f;
    for (size_t i = 0; i < cs.size(); ++i)
        f.push_back(getField(element(r.data(), ConnRec::corners, int(i)), ConnCorner::flags));
    if (!cs.empty() && !(cs.front().x == 4 * kGrid && cs.front().y == 4 * kGrid)) {
        std::reverse(cs.begin(), cs.end());
        std::reverse(f.begin(), f.end());
        for (size_t i = 0; i + 1 < cs.size(); ++i)
            cs[i].layer = cs[i + 1].layer, cs[i].width = cs[i + 1].width;
        cs.back().layer = 0;
    }
    if (flags)
        *flags = f;
    return cs;
}

uint16_t flagsAt(int32_t conn, int i) {
    std::vector<uint16_t> f;
    fromA(conn, &f);
    return f[size_t(i)];
}

// The arc that replaces a corner touches both segments: its centre lies on the normal of each
// segment through the tangent point, as far from both (within rounding).
TEST(ArcGeometry, TheArcAtACornerIsTangentToBothSegmentsOrRefused) {
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 2>> pts;
        int kind;
    };
    const std::vector<Case> cases = {
        {"horizontal 10 then vertical 30", {{0, 0}, {10, 0}, {10, 30}}, 1},
        {"vertical 40 then horizontal 20", {{0, 40}, {0, 0}, {20, 0}}, 1},
        {"horizontal then 45 degrees", {{0, 0}, {1000, 0}, {1700, 700}}, 0},
        {"45 degrees then vertical", {{0, 0}, {600, 600}, {600, 2000}}, 0},
        {"two diagonals at 90 degrees", {{0, 0}, {800, 800}, {1600, 0}}, 0},
        {"a sharp 135-degree turn", {{0, 0}, {1000, 0}, {300, 700}}, 0},
        {"straight on", {{0, 0}, {10, 0}, {30, 0}}, -1},
        {"straight back", {{0, 0}, {30, 0}, {10, 0}}, -1},
        {"another direction", {{0, 0}, {10, 0}, {40, 17}}, -1},
        {"a segment of no length", {{0, 0}, {0, 0}, {0, 10}}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ConnBuffer c = shape(k.pts);
        EXPECT_EQ(pcb::arcTurnClass(c.data(), 1), k.kind);
        pcb::ArcCorners a;
        const int made = pcb::calcArcCoord(c.data(), 1, &a);
        EXPECT_EQ(made, k.kind >= 0 ? 1 : 0);
        if (!made)
            continue;
        const double px = k.pts[1][0], py = k.pts[1][1];
        const double rs = std::hypot(a.startX - a.centreX, a.startY - a.centreY);
        const double re = std::hypot(a.endX - a.centreX, a.endY - a.centreY);
        EXPECT_NEAR(rs, re, 1.5) << "both ends on one circle";
        // The radius at each end is normal to its segment.
        const double ux = px - k.pts[0][0], uy = py - k.pts[0][1];
        const double vx = k.pts[2][0] - px, vy = k.pts[2][1] - py;
        EXPECT_NEAR(((a.centreX - a.startX) * ux + (a.centreY - a.startY) * uy) / std::hypot(ux, uy), 0, 1.5);
        EXPECT_NEAR(((a.centreX - a.endX) * vx + (a.centreY - a.endY) * vy) / std::hypot(vx, vy), 0, 1.5);
        // The centre on the inner side: farther from the corner than the tangent points.
        EXPECT_GT(std::hypot(a.centreX - px, a.centreY - py), std::hypot(a.startX - px, a.startY - py));
    }
    // The short segment's midpoint starts the arc; radius 5 at the 10-by-30 corner.
    pcb::ArcCorners a;
    ASSERT_EQ(pcb::calcArcCoord(shape({{0, 0}, {10, 0}, {10, 30}}).data(), 1, &a), 1);
    EXPECT_EQ((std::array<int32_t, 6>{a.startX, a.startY, a.endX, a.endY, a.centreX, a.centreY}),
              (std::array<int32_t, 6>{5, 0, 10, 5, 5, 5}));
}

TEST(ArcGeometry, TheAngleAtAnArcsEndCountsWhicheverWayRoundTheTurnLies) {
    // Corner 1 the centre, corner 2 the arc's end, corner 3 the next corner.
    struct Case {
        std::array<int32_t, 2> next;
        bool ok;
    };
    // The end (100, 0) seen from the centre (0, 0): the next corner straight up is at 90 degrees
    // to the radius, up and back at 45, straight back along the radius at 180.
    const std::vector<Case> cases = {{{100, 100}, true},  {{100, -100}, true}, {{0, 100}, true},
                                     {{200, 100}, false}, {{0, 0}, false},     {{-50, 0}, false}};
    for (const Case& k : cases) {
        const ConnBuffer c = shape({{0, 100}, {0, 0}, {100, 0}, k.next});
        EXPECT_EQ(pcb::arcEndAngleOk(c.data(), 1), k.ok) << k.next[0] << "," << k.next[1];
    }
}

class CornerMove : public EditSession {
protected:
    void mode(bool curve) {
        pcb::Preferences& p = pcb::preferences();
        p.DEGREE45ROUTING = 0, p.DEGREE90ROUTING = 0, p.ANYANGLEROUTING = curve ? 0 : 1,
        p.CURVEROUTING = curve;
        p.AUTORIP = 0; // a click may move what it picks
        host->window().layer = 1;
    }
    void turnedPickThenUndo(bool preview);
};

TEST_F(CornerMove, ACornerFollowsThePointerAndAClickInstallsItAsOneUndoLevel) {
    const auto conns = bentBoard();
    mode(false);
    const auto before = fromA(conns[0]);
    clickAt(8 * g, 8 * g);
    ASSERT_TRUE(pcb::moveActive());
    moveTo(9 * g, 9 * g);
    // The move's menu: the route commands, the snap ticked while it is on and the angle mode in
    // use ticked.
    host->menu.clear();
    host->checkedMenu.clear();
    host->command(pcb::cmd::ContextMenu);
    const std::vector<int> menu = {30268, 30230, 30260, 30262, 31208, 0,     30234, 30282,
                                   30258, 30252, 34476, 30296, 34504, 34506, 30264, 0,
                                   30368, 0,     30432, 0,     30966, 30968, 30954, 30470};
    EXPECT_EQ(host->menu, menu);
    std::vector<int> ticked;
    if (pcb::preferences().SNAPTOGRIDROUTING)
        ticked.push_back(30432);
    ticked.push_back(30954); // a corner moves at any angle
    EXPECT_EQ(host->checkedMenu, ticked);
    ASSERT_TRUE(pcb::moveActive()) << "the menu leaves the move going";
    moveTo(7 * g, 9 * g);
    EXPECT_EQ(fromA(conns[0])[3].x, 8 * g) << "nothing stored before the click";
    host->command(pcb::cmd::Pick);
    EXPECT_FALSE(pcb::moveActive());
    auto after = fromA(conns[0]);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[3].x, 7 * g);
    EXPECT_EQ(after[3].y, 9 * g);
    for (size_t i : {0u, 1u, 2u, 4u, 5u})
        EXPECT_EQ(after[i].x, before[i].x) << "corner " << i;
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(fromA(conns[0])[3].x, 8 * g);
    EXPECT_EQ(fromA(conns[0])[3].y, 8 * g);

    // A click in the middle of a segment pulls a new corner out of it.
    clickAt(10 * g, 8 * g);
    ASSERT_TRUE(pcb::moveActive());
    moveTo(10 * g, 7 * g);
    host->command(pcb::cmd::Pick);
    after = fromA(conns[0]);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[4].x, 10 * g);
    EXPECT_EQ(after[4].y, 7 * g);
    EXPECT_EQ(after[4].layer, 1);
    EXPECT_EQ(after[4].width, after[3].width);
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);

    // A cancel before the click changes nothing.
    const auto kept = fromA(conns[0]);
    clickAt(8 * g, 6 * g);
    ASSERT_TRUE(pcb::moveActive());
    moveTo(9 * g, 5 * g);
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::moveActive());
    EXPECT_EQ(fromA(conns[0])[2].x, kept[2].x);
    EXPECT_EQ(fromA(conns[0]).size(), kept.size());
}

// A click near the far end of a segment turns the held route round; that turn changes no copper
// and must not take the place of the designer's last edit: when the gesture ends without a move,
// Undo still takes back the corner move before it. `preview` moves the pointer before the end.
void CornerMove::turnedPickThenUndo(bool preview) {
    for (const bool cancelFirst : {true, false}) {
        SCOPED_TRACE(cancelFirst ? "cancelled, then undo" : "undo while the corner is held");
        const auto conns = bentBoard();
        mode(false);
        const auto before = fromA(conns[0]);
        clickAt(8 * g, 8 * g);
        ASSERT_TRUE(pcb::moveActive());
        moveTo(7 * g, 9 * g);
        host->command(pcb::cmd::Pick);
        ASSERT_EQ(fromA(conns[0])[3].x, 7 * g);
        // Corner (12,8) ends the first segment as stored after the move: the pick turns it round.
        const auto stored = cornersOf(conns[0]);
        ASSERT_EQ(stored.front().x, 12 * g) << cornerLine("stored", stored);
        clickAt(12 * g, 8 * g);
        ASSERT_TRUE(pcb::moveActive());
        EXPECT_EQ(cornersOf(conns[0]).front().x, 4 * g) << "the pick turned the route round";
        if (preview)
            moveTo(13 * g, 7 * g);
        if (cancelFirst)
            host->command(pcb::cmd::Cancel);
        host->command(pcb::cmd::Undo);
        EXPECT_FALSE(pcb::moveActive());
        const auto now = fromA(conns[0]);
        ASSERT_EQ(now.size(), before.size()) << cornerLine("after undo", now);
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_TRUE(now[i].x == before[i].x && now[i].y == before[i].y) << "corner " << i;
            EXPECT_EQ(now[i].layer, before[i].layer) << "corner " << i;
            if (i + 1 < now.size()) { // the last corner starts no segment
                EXPECT_EQ(now[i].width, before[i].width) << "corner " << i;
            }
        }
        TearDown();
        SetUp();
    }
}

// While a corner is moved, only the segments the move changes are drawn highlighted; while a
// segment is dragged, only the changed part of the route goes as a rubber band. The rest of the
// route is drawn as it stands (once the whole shape was highlighted).
TEST_F(CornerMove, OnlyTheSegmentsAMoveOrADragChangesAreDrawnApart) {
    struct Lit {
        int first, last, count;
    };
    std::vector<Lit> lit;
    std::vector<int> bands; // the corners of each rubber band drawn
    pcb::RouteModeHooks& hooks = pcb::routeModeHooks();
    const auto kept = hooks.paintConnSegs;
    const auto keptBand = hooks.paintConn;
    struct Restore {
        pcb::RouteModeHooks& hooks;
        decltype(hooks.paintConnSegs) kept;
        decltype(hooks.paintConn) keptBand;
        ~Restore() {
            hooks.paintConnSegs = kept;
            hooks.paintConn = keptBand;
        }
    } restore{hooks, kept, keptBand};
    hooks.paintConnSegs = [&](const uint8_t* conn, int erase, int first, int last, int highlight) {
        if (highlight || (getField(conn, ConnRec::flags) & ConnFlagHighlight)) {
            lit.push_back({first, last, getField(conn, ConnRec::cornerCount)});
        }
        if (kept)
            kept(conn, erase, first, last, highlight);
    };
    hooks.paintConn = [&](const uint8_t* conn) {
        bands.push_back(getField(conn, ConnRec::cornerCount));
        if (keptBand)
            keptBand(conn);
    };
    const auto conns = bentBoard();
    const auto litEnough = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(lit.empty()) << "the changed segments are highlighted";
        for (const Lit& l : lit)
            EXPECT_TRUE(l.first > 0 || l.last < l.count - 1)
                << l.first << ".." << l.last << " of " << l.count;
        lit.clear();
    };
    // The corner at (8, 8) pulled off its axis: its two segments turn oblique.
    mode(false);
    clickAt(8 * g, 8 * g);
    ASSERT_TRUE(pcb::moveActive());
    lit.clear();
    moveTo(9 * g, 10 * g);
    litEnough("a corner moved");
    host->command(pcb::cmd::Cancel);
    // The vertical (8, 6)-(8, 8) dragged right by one step, in the 45-degree mode: the band holds
    // it with its neighbours, not the whole route of six corners.
    pcb::Preferences& p = pcb::preferences();
    p.DEGREE45ROUTING = 1, p.ANYANGLEROUTING = 0, p.CURVEROUTING = 0;
    clickAt(8 * g, 7 * g);
    ASSERT_TRUE(pcb::dragActive());
    bands.clear();
    moveTo(9 * g, 7 * g);
    ASSERT_FALSE(bands.empty()) << "the dragged shape goes as a rubber band";
    for (const int n : bands)
        EXPECT_TRUE(n >= 3 && n < 6) << n << " corners";
    host->command(pcb::cmd::Cancel);
}

TEST_F(CornerMove, APickThatTurnsTheRouteRoundKeepsTheLastMoveForUndo) {
    turnedPickThenUndo(false);
}

// The shown shape of a held corner is checked for the rules in a trial edit level, the outermost
// one when no edit is open; abandoning it must leave the move before it for Undo.
TEST_F(CornerMove, ACornerPreviewedAndCancelledKeepsTheLastMoveForUndo) {
    turnedPickThenUndo(true);
}

// A repaint of the view mid-gesture leaves the gesture going: it moves on after the repaint and
// the click installs it. The route tool's own stop (a change of route tool) still ends it, and so
// does Clear Screen (30044 with no repaint after it) with the next command.
TEST_F(CornerMove, ARepaintOfTheViewLeavesTheMoveOrTheDragGoing) {
    struct Case {
        const char* what;
        bool anyAngle;
        std::array<int32_t, 2> grab, first, last;
        size_t corner;
        std::function<bool()> active;
    };
    const std::vector<Case> cases = {
        {"corner move", true, {8, 8}, {9, 9}, {7, 9}, 3, [] { return pcb::moveActive(); }},
        {"segment drag", false, {8, 7}, {9, 7}, {9, 7}, 2, [] { return pcb::dragActive(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int ending : {0, 1, 2}) {
            SCOPED_TRACE(ending);
            const auto conns = bentBoard();
            mode(false);
            pcb::preferences().ANYANGLEROUTING = c.anyAngle;
            pcb::preferences().DEGREE45ROUTING = !c.anyAngle;
            const auto before = fromA(conns[0]);
            clickAt(c.grab[0] * g, c.grab[1] * g);
            ASSERT_TRUE(c.active());
            moveTo(c.first[0] * g, c.first[1] * g);
            repaintView();
            ASSERT_TRUE(c.active()) << "the repaint left the gesture going";
            if (ending > 0) {
                if (ending == 1) {
                    host->command(pcb::tool::Route1);
                } else {
                    pcb::uigraph_sendCommand(pcb::cmd::EraseTemp);
                    moveTo(c.last[0] * g, c.last[1] * g);
                }
                EXPECT_FALSE(c.active()) << "a change of route tool or Clear Screen ends it";
                EXPECT_EQ(undoDepth(), 0);
                EXPECT_EQ(fromA(conns[0])[c.corner].x, before[c.corner].x);
            } else {
                moveTo(c.last[0] * g, c.last[1] * g);
                host->command(pcb::cmd::Pick);
                EXPECT_FALSE(c.active());
                EXPECT_EQ(fromA(conns[0])[c.corner].x, c.last[0] * g) << cornerLine("after", fromA(conns[0]));
                EXPECT_EQ(fromA(conns[0])[c.corner].y, c.last[1] * g);
                EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
            }
            TearDown();
            SetUp();
        }
    }
}

TEST_F(CornerMove, AMoveOntoAnotherNetsPadKeepsTheLastGoodShapeAndALockedRouteStays) {
    const auto conns = bentBoard();
    mode(false);
    // Corner (12,8) towards pad C (16,16) of the other net: (13,9) is clear, the pad itself not.
    clickAt(12 * g, 8 * g);
    ASSERT_TRUE(pcb::moveActive());
    moveTo(13 * g, 9 * g);
    moveTo(16 * g, 16 * g);
    host->command(pcb::cmd::Pick);
    const auto after = fromA(conns[0]);
    EXPECT_EQ(after[4].x, 13 * g) << "the last shape that kept the rules";
    EXPECT_EQ(after[4].y, 9 * g);
    EXPECT_EQ(shapely(conns[0]).substr(0, 2), "ok");
    TearDown();
    SetUp();
    const auto locked = bentBoard(true);
    mode(false);
    host->answer = 0; // keep the lock when asked
    const auto before = fromA(locked[0]);
    clickAt(8 * g, 8 * g);
    EXPECT_FALSE(pcb::moveActive());
    moveTo(10 * g, 10 * g);
    host->command(pcb::cmd::Pick);
    const auto now = fromA(locked[0]);
    ASSERT_EQ(now.size(), before.size());
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_TRUE(now[i].x == before[i].x && now[i].y == before[i].y) << "corner " << i;
}

TEST_F(CornerMove, InCurveModeACornerBecomesATangentArcAndOutsideItTheArcStraightensAgain) {
    const auto conns = bentBoard();
    mode(true);
    // The corner (12,8) between the horizontal (8,8)-(12,8) and the vertical (12,8)-(12,10):
    // the shorter segment is 2 steps, so the arc runs from (11,8) round (11,9) to (12,9).
    clickAt(12 * g, 8 * g);
    ASSERT_TRUE(pcb::moveActive());
    moveTo(12 * g, 8 * g);
    host->command(pcb::cmd::Pick);
    auto after = fromA(conns[0]);
    ASSERT_EQ(after.size(), 8u) << cornerLine("after", after);
    EXPECT_EQ(after[4].x, 11 * g);
    EXPECT_EQ(after[4].y, 8 * g);
    EXPECT_EQ(after[5].x, 11 * g);
    EXPECT_EQ(after[5].y, 9 * g);
    EXPECT_EQ(flagsAt(conns[0], 5), ConnCornerArcCentre);
    EXPECT_EQ(after[6].x, 12 * g);
    EXPECT_EQ(after[6].y, 9 * g);
    ConnBuffer r;
    ConnGet(conns[0], r.data());
    EXPECT_TRUE(getField(r.data(), ConnRec::flags) & ConnFlagArcs);

    // The 45-degree corner (8,6) between the diagonal and the vertical: a tangent arc too.
    clickAt(8 * g, 6 * g);
    ASSERT_TRUE(pcb::moveActive());
    host->command(pcb::cmd::Pick);
    after = fromA(conns[0]);
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(flagsAt(conns[0], 3), ConnCornerArcCentre);
    const double rs = std::hypot(after[2].x - after[3].x, after[2].y - after[3].y);
    const double re = std::hypot(after[4].x - after[3].x, after[4].y - after[3].y);
    EXPECT_NEAR(rs, re, 2.0);

    const auto kept = fromA(conns[0]);
    // Outside curve mode a click on the first arc makes its centre a plain corner at the pointer.
    mode(false);
    clickAt(11 * g + int32_t(g * 0.7071), 9 * g - int32_t(g * 0.7071));
    ASSERT_TRUE(pcb::moveActive());
    moveTo(12 * g, 8 * g);
    host->command(pcb::cmd::Pick);
    after = fromA(conns[0]);
    EXPECT_EQ(after.size(), kept.size()) << "the arc's three corners stay, as plain corners";
    for (int i = 0; i < int(after.size()); ++i)
        if (after[size_t(i)].x == 12 * g && after[size_t(i)].y == 8 * g) {
            EXPECT_FALSE(flagsAt(conns[0], i) & ConnCornerArcCentre);
        }
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
}

// Corner 1 next to a pad off the route grid: the corner lands on the pad's own coordinate when
// the raw pointer lies past half the way to it, else on the grid point.
TEST_F(CornerMove, ACornerNextToAnOffGridPadIsCaughtOnThePadsCoordinate) {
    const int32_t off = g * 2 / 5;
    PadBoardSpec spec;
    spec.pads = {{4 * g + off, 4 * g}, {12 * g, 10 * g}, {16 * g, 16 * g}, {18 * g, 16 * g}};
    spec.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(spec, [off](const std::vector<int32_t>& ids) {
        putCorners(ids[0], {{4, 4, 1}, {8, 6, 1}, {12, 10, 0}});
        ConnBuffer r;
        ConnGet(ids[0], r.data());
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::x, 4 * g + off);
        ConnPut(ids[0], r.data());
    });
    mode(false);
    for (const bool pastHalf : {true, false}) {
        SCOPED_TRACE(pastHalf);
        const int32_t raw = pastHalf ? 5 * g - off : 5 * g - off / 4;
        pcb::routeModeHooks().rawPointer = [raw](int32_t* x, int32_t* y) {
            *x = raw, *y = 6 * g;
            return true;
        };
        clickAt(8 * g, 6 * g);
        ASSERT_TRUE(pcb::moveActive());
        moveTo(5 * g, 6 * g);
        host->command(pcb::cmd::Pick);
        pcb::routeModeHooks().rawPointer = nullptr;
        const auto after = fromA(conns[0]);
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[1].x, pastHalf ? 4 * g + off : 5 * g);
        EXPECT_EQ(after[1].y, 6 * g);
        host->command(pcb::cmd::Undo);
    }
}

// Generated boards with their connection routed by the router: random corner moves of routed
// connections either change nothing or keep the connection's pads joined (networkx) and its
// spacing to every other net (shapely); no other connection changes.
TEST_F(CornerMove, RandomCornerMovesOnRoutedBoardsKeepEveryConnectionJoinedAndClearOrAreRefused) {
    Corner at{};
    std::mt19937* random = nullptr;
    const int moved = randomEditsOnRoutedBoards(
        1, 6,
        [&](std::mt19937& rng) -> int32_t {
            mode(false);
            random = &rng;
            DbRec h;
            DbGet(&h);
            std::vector<std::pair<int32_t, int>> corners;
            for (int32_t id = 1; id <= h.connCount; ++id) {
                const auto cs = cornersOf(id);
                for (size_t i = 1; i + 1 < cs.size(); ++i)
                    if (cs[i].layer && cs[i - 1].layer)
                        corners.push_back({id, int(i)});
            }
            if (corners.empty())
                return 0;
            const auto [id, i] = corners[std::uniform_int_distribution<size_t>(0, corners.size() - 1)(rng)];
            at = cornersOf(id)[size_t(i)];
            host->window().layer = uint8_t(at.layer);
            return id;
        },
        [&] {
            clickAt(at.x, at.y);
            std::uniform_int_distribution<int> step(-3, 3);
            moveTo(at.x + step(*random) * g, at.y + step(*random) * g);
            host->command(pcb::cmd::Pick);
            host->command(pcb::cmd::Cancel);
            EXPECT_FALSE(pcb::moveActive());
        });
    EXPECT_GE(moved, 3) << "most moves go through";
}

TEST_F(CornerMove, ASteerThroughPointMakesTheSegmentTwoRatsnestLinesThroughTheClick) {
    const auto conns = bentBoard();
    pcb::preferences().AUTORIP = 0;
    host->window().layer = 1;
    const auto before = fromA(conns[0]);
    // On the horizontal (8,8)-(12,8): a point above it.
    moveTo(10 * g, 8 * g);
    host->command(30264);
    ASSERT_TRUE(pcb::bandActive());
    moveTo(10 * g, 9 * g);
    host->command(pcb::cmd::Pick);
    EXPECT_FALSE(pcb::bandActive());
    const auto after = fromA(conns[0]);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[3].layer, 0);
    EXPECT_EQ(after[4].x, 10 * g);
    EXPECT_EQ(after[4].y, 9 * g);
    EXPECT_EQ(after[4].layer, 0);
    EXPECT_EQ(after[5].x, 12 * g);
    EXPECT_EQ(after[2].layer, 1) << "the copper before stays";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(fromA(conns[0]).size(), before.size());
    EXPECT_EQ(fromA(conns[0])[3].layer, 1);
    // A click on the segment's end is refused; a cancel changes nothing either.
    for (const int finish : {int(pcb::cmd::Pick), int(pcb::cmd::Cancel)}) {
        moveTo(10 * g, 8 * g);
        host->command(30264);
        ASSERT_TRUE(pcb::bandActive());
        moveTo(12 * g, 8 * g);
        host->command(finish);
        EXPECT_FALSE(pcb::bandActive());
        const auto now = fromA(conns[0]);
        ASSERT_EQ(now.size(), before.size());
        EXPECT_EQ(now[3].layer, 1);
    }
}

// A via corner is split: the via stays where it stood and a new corner is pulled out of it on the
// picked segment's side, on that segment's layer; the net stays joined (networkx) and clear
// (shapely), and one undo takes it back. Connection: A (4,4) on layer 1 to a via at (8,4), on
// layer 2 diagonally to (12,8) and up to B (12,10).
TEST_F(CornerMove, AViaCornerKeepsItsViaAndANewCornerIsPulledOutOfIt) {
    struct Case {
        const char* what;
        int layer;            // the layer of the picked segment
        int32_t pickX, pickY; // near the via, on the picked segment
        int32_t toX, toY;     // where the new corner goes
        bool branch;          // another connection of the net ends at the via
    };
    const std::vector<Case> cases = {
        {"the segment after the via", 2, 8 * g + g / 4, 4 * g + g / 4, 10 * g, 4 * g, false},
        {"the segment before the via", 1, 8 * g - g / 4, 4 * g, 6 * g, 2 * g, false},
        {"a via another connection ends at", 2, 8 * g + g / 4, 4 * g + g / 4, 10 * g, 4 * g, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PadBoardSpec board;
        board.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {16 * g, 16 * g}, {18 * g, 16 * g}, {8 * g, 0}};
        board.links = {{0, 1}, {2, 3}, {4, 0}};
        const bool branch = k.branch;
        const auto conns = startWith(board, [branch](const std::vector<int32_t>& ids) {
            putCorners(ids[0], {{4, 4, 1}, {8, 4, 2}, {12, 8, 2}, {12, 10, 0}});
            ConnBuffer r;
            ConnGet(ids[0], r.data());
            setField(element(r.data(), ConnRec::corners, 1), ConnCorner::via, uint8_t(1));
            ConnPut(ids[0], r.data());
            if (branch)
                putCorners(ids[2], {{8, 0, 1}, {8, 4, 0}, {4, 4, 0}});
            oneNet({ids[0], ids[2]});
        });
        mode(false);
        const auto before = fromA(conns[0]);
        host->window().layer = uint8_t(k.layer);
        clickAt(k.pickX, k.pickY);
        ASSERT_TRUE(pcb::moveActive()) << host->lastMessage();
        moveTo(k.toX, k.toY);
        host->command(pcb::cmd::Pick);
        EXPECT_FALSE(pcb::moveActive());
        const auto after = fromA(conns[0]);
        SCOPED_TRACE(cornerLine("after", after));
        ASSERT_EQ(after.size(), before.size() + 1);
        int vias = 0, pulled = -1;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i].via) {
                ++vias;
                EXPECT_EQ(after[i].x, 8 * g);
                EXPECT_EQ(after[i].y, 4 * g) << "the via stays where it stood";
            }
            if (after[i].x == k.toX && after[i].y == k.toY)
                pulled = int(i);
        }
        EXPECT_EQ(vias, 1);
        ASSERT_GT(pulled, 0) << "the new corner is where the pointer took it";
        EXPECT_EQ(after[size_t(pulled) - 1].layer, k.layer);
        EXPECT_EQ(after[size_t(pulled)].layer, k.layer) << "both its segments on the picked layer";
        EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
        if (k.branch) {
            EXPECT_EQ(cornersOf(conns[2])[0].layer, 1) << "the branch keeps its copper";
        }
        EXPECT_EQ(shapely(conns[0]).substr(0, 2), "ok");
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(fromA(conns[0]).size(), before.size()) << "one undo level";
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace routetest
