// The segment drag through the headless host: a dragged segment's neighbours follow at their
// angles, a pad end gets a jog, a locked route refuses, a move into another net's copper keeps
// the last good shape; random drags on generated routed boards keep every connection joined
// pad to pad (networkx) and the spacing (shapely), or are refused.
#include "edit_session.h"

#include "pcb/draw/board_view.h"
#include "pcb/draw/draw_route_hooks.h"
#include "pcb/route/edit/corner_move.h"
#include "pcb/route/edit/segment_drag.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"
#include "pcb/runtime_dialogs.h"

#include <algorithm>
#include <map>
#include <random>

namespace routetest {
namespace {

using namespace boarddb;

class SegmentDrag : public EditSession {
protected:
    void startDrag(int32_t x, int32_t y) {
        pcb::preferences().AUTORIP = 0; // a click may move what it picks
        host->window().layer = 1;
        clickAt(x, y);
    }
};

TEST_F(SegmentDrag, TheNeighboursFollowAtTheirAnglesAndAClickInstallsOneUndoLevel) {
    const auto conns = bentBoard();
    const auto before = cornersOf(conns[0]);
    // The vertical (8,6)-(8,8) dragged right by one step: the 45-degree neighbour grows, the
    // horizontal one shrinks. Two steps would shrink the segment to nothing: refused, the last
    // good shape stays.
    startDrag(8 * g, 7 * g);
    ASSERT_TRUE(pcb::dragActive());
    moveTo(9 * g, 7 * g);
    moveTo(10 * g, 7 * g);
    host->command(pcb::cmd::Pick);
    EXPECT_FALSE(pcb::dragActive());
    const auto after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[2].x, 9 * g);
    EXPECT_EQ(after[2].y, 7 * g) << "the joint slid along the 45-degree neighbour";
    EXPECT_EQ(after[3].x, 9 * g);
    EXPECT_EQ(after[3].y, 8 * g) << "the upper joint on the horizontal neighbour";
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    host->command(pcb::cmd::Undo);
    const auto undone = cornersOf(conns[0]);
    ASSERT_EQ(undone.size(), before.size());
    for (size_t i = 0; i < undone.size(); ++i)
        EXPECT_EQ(undone[i].x, before[i].x);
}

// A segment dragged in several steps and dropped leaves the view as a full redraw draws the
// board: no shape shown on the way stays behind; a drag given up puts the view back as it was.
TEST_F(SegmentDrag, ADraggedSegmentLeavesNoShapeOfTheWayOnTheView) {
    const auto conns = bentBoard();
    pcb::ImageView view(400, 300, host->window());
    view.open();
    view.paint();
    pcb::installDrawRouteHooks(true);
    const auto pixels = [&] {
        std::vector<uint32_t> p;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                p.push_back(view.image().pixel(x, y));
        return p;
    };
    const auto redrawn = [&] {
        view.paint();
        return pixels();
    };
    const auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    };
    const std::vector<uint32_t> before = pixels();
    // The horizontal (8,8)-(12,8) taken down in steps and dropped.
    startDrag(10 * g, 8 * g);
    ASSERT_TRUE(pcb::dragActive());
    for (int y : {9, 10, 11})
        moveTo(10 * g, y * g);
    host->command(pcb::cmd::Pick);
    ASSERT_FALSE(pcb::dragActive());
    ASSERT_EQ(cornersOf(conns[0])[4].y, 11 * g);
    const std::vector<uint32_t> dropped = pixels();
    EXPECT_EQ(differing(dropped, redrawn()), 0) << "pixels a redraw changes after the drop";
    // Taken back, dragged again and given up with Escape: the view as it was.
    host->command(pcb::cmd::Undo);
    view.paint();
    startDrag(10 * g, 8 * g);
    ASSERT_TRUE(pcb::dragActive());
    for (int y : {9, 10})
        moveTo(10 * g, y * g);
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(differing(pixels(), before), 0) << "pixels left changed by a drag given up";
    pcb::installDrawRouteHooks(false);
}

TEST_F(SegmentDrag, ASegmentAtAPadGetsAJogThereAndALockedRouteRefuses) {
    const auto conns = bentBoard();
    // The first segment (4,4)-(6,4) moved down one step: the pad end stays, a jog joins it.
    startDrag(5 * g, 4 * g);
    ASSERT_TRUE(pcb::dragActive());
    moveTo(5 * g, 3 * g);
    host->command(pcb::cmd::Pick);
    const auto after = cornersOf(conns[0]);
    EXPECT_EQ(after[0].x, 4 * g);
    EXPECT_EQ(after[0].y, 4 * g);
    EXPECT_EQ(after[1].x, 4 * g);
    EXPECT_EQ(after[1].y, 3 * g) << "the jog at the pad";
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    TearDown();
    SetUp();
    const auto locked = bentBoard(true);
    const auto before = cornersOf(locked[0]);
    host->answer = 0; // keep the lock when asked
    startDrag(8 * g, 7 * g);
    EXPECT_FALSE(pcb::dragActive());
    moveTo(10 * g, 7 * g);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(cornersOf(locked[0]).size(), before.size());
    EXPECT_EQ(cornersOf(locked[0])[2].x, before[2].x);
}

// A grab near the end of a long segment moves only the part beyond the grab point: the corner
// at that end stays where it is and a jog joins the moved part to it. The width steps while
// dragging install the segment at the new width; the any-angle command turns the drag into a
// corner move.
TEST_F(SegmentDrag, AGrabNearAnEndMovesThePartBeyondItWidthStepsInstallAndAnyAngleMovesTheCorner) {
    PadBoardSpec spec;
    spec.pads = {{4 * g, 4 * g}, {20 * g, 10 * g}, {16 * g, 16 * g}, {18 * g, 16 * g}};
    spec.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) {
        putCorners(ids[0], {{4, 4, 1}, {20, 4, 1}, {20, 10, 0}});
    });
    auto has = [&](int32_t x, int32_t y) {
        for (const Corner& c : cornersOf(conns[0]))
            if (c.x == x * g && c.y == y * g)
                return true;
        return false;
    };
    startDrag(19 * g, 4 * g);
    ASSERT_TRUE(pcb::dragActive());
    moveTo(10 * g, 3 * g);
    host->command(pcb::cmd::Pick);
    EXPECT_FALSE(pcb::dragActive());
    EXPECT_TRUE(has(20, 4)) << cornerLine("after", cornersOf(conns[0]));
    EXPECT_TRUE(has(19, 4)) << "the grab point stays with a jog";
    EXPECT_TRUE(has(19, 3));
    EXPECT_TRUE(has(4, 3));
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    EXPECT_EQ(shapely(conns[0]).substr(0, 2), "ok");
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conns[0]).size(), 3u);

    // A width step while dragging the long segment: installed at the new width.
    startDrag(12 * g, 4 * g);
    ASSERT_TRUE(pcb::dragActive());
    host->command(34444);
    EXPECT_FALSE(pcb::dragActive());
    int32_t widest = 0;
    for (const Corner& c : cornersOf(conns[0]))
        widest = std::max(widest, c.width);
    EXPECT_GT(widest, kWidth);

    // The any-angle command: the drag becomes a corner move, here a corner pulled out of the
    // segment where it was grabbed.
    startDrag(20 * g, 7 * g);
    ASSERT_TRUE(pcb::dragActive());
    host->command(30954);
    EXPECT_FALSE(pcb::dragActive());
    ASSERT_TRUE(pcb::moveActive());
    EXPECT_EQ(pcb::preferences().ANYANGLEROUTING, 1);
    moveTo(19 * g, 5 * g);
    host->command(pcb::cmd::Pick);
    EXPECT_TRUE(has(19, 5));
    EXPECT_TRUE(has(20, 4));
    EXPECT_EQ(cornersOf(conns[0]).size(), 4u);
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
}

// A layer command while dragging moves the segment to that layer with the drag installed, one
// undo level: between two corners alone with vias, at a pad with its run; a layer the net may
// not use is refused and changes nothing.
TEST_F(SegmentDrag, ALayerCommandMovesTheDraggedRunAndALayerTheNetMayNotUseIsRefused) {
    const auto conns = bentBoard();
    const auto before = cornersOf(conns[0]);
    startDrag(8 * g, 7 * g);
    ASSERT_TRUE(pcb::dragActive());
    moveTo(9 * g, 7 * g);
    host->command(30640 + 2);
    EXPECT_FALSE(pcb::dragActive());
    // A segment between two corners goes alone, with a via at each end.
    auto after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), before.size()) << cornerLine("after", after);
    for (size_t i = 0; i + 1 < after.size(); ++i)
        EXPECT_EQ(after[i].layer, i == 2 ? 2 : 1) << "segment " << i;
    EXPECT_NE(after[2].via, 0);
    EXPECT_NE(after[3].via, 0);
    EXPECT_EQ(after[2].x, 9 * g) << "the drag is installed with it";
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    EXPECT_EQ(shapely(conns[0]).substr(0, 2), "ok");
    host->command(pcb::cmd::Undo);
    after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].x == before[i].x && after[i].layer == before[i].layer && after[i].via == 0)
            << "corner " << i;
    // The segment at the pad takes its run along: no via on the pad.
    startDrag(5 * g, 4 * g);
    ASSERT_TRUE(pcb::dragActive());
    host->command(30640 + 2);
    EXPECT_FALSE(pcb::dragActive());
    after = cornersOf(conns[0]);
    for (size_t i = 0; i + 1 < after.size(); ++i)
        EXPECT_EQ(after[i].layer, 2) << "segment " << i;
    EXPECT_EQ(after[0].via, 0);
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    host->command(pcb::cmd::Undo);

    // A net with a width of its own on the new layer: the moved copper takes it.
    ConnBuffer held;
    ConnGet(conns[0], held.data());
    const int16_t net = getField(held.data(), ConnRec::net);
    uint8_t rule[AttrRec::size] = {};
    setField(rule, AttrRec::key, uint8_t(AttrKeyNetLayerWidth));
    setField(rule, AttrRec::majorKind, uint8_t(DbKind::Net));
    setField(rule, AttrRec::minorKind, uint8_t(DbKind::Lev));
    setField(rule, AttrRec::majorId, net);
    setField(rule, AttrRec::minorId, int16_t(2));
    setField(rule, AttrRec::number, int32_t(before[2].width + g / 4));
    AttrPut(rule);
    uint8_t n[NetRec::size];
    NetGet(net, n);
    setField(n, NetRec::flags, uint16_t(getField(n, NetRec::flags) | NetFlagLayerWidths));
    NetPut(net, n);
    startDrag(8 * g, 7 * g);
    ASSERT_TRUE(pcb::dragActive());
    host->command(30640 + 2);
    after = cornersOf(conns[0]);
    ASSERT_EQ(after[2].layer, 2);
    EXPECT_EQ(after[2].width, before[2].width + g / 4) << "the net's width on layer 2";
    EXPECT_EQ(after[1].width, before[1].width) << "layer 1 keeps the width it had";
    host->command(pcb::cmd::Undo);

    netOnLayers(conns[0], 1);
    startDrag(8 * g, 7 * g);
    ASSERT_TRUE(pcb::dragActive());
    host->command(30640 + 2);
    EXPECT_TRUE(pcb::dragActive()) << "the drag goes on";
    EXPECT_NE(host->status.find("may not be routed on that layer"), std::string::npos) << host->status;
    host->command(pcb::cmd::Cancel);
    after = cornersOf(conns[0]);
    for (size_t i = 0; i + 1 < after.size(); ++i)
        EXPECT_EQ(after[i].layer, 1) << "segment " << i;

    // Route from the other end (30282) on the first segment: the drag ends with the copper as
    // it was and the route tool goes on with the connection.
    startDrag(5 * g, 4 * g);
    ASSERT_TRUE(pcb::dragActive());
    moveTo(5 * g, 3 * g);
    host->command(30282);
    EXPECT_FALSE(pcb::dragActive());
    host->command(pcb::cmd::Cancel);
    auto points = [](std::vector<Corner> cs) {
        std::vector<std::pair<int32_t, int32_t>> p;
        for (const Corner& c : cs)
            p.push_back({c.x, c.y});
        std::sort(p.begin(), p.end());
        return p;
    };
    EXPECT_EQ(points(cornersOf(conns[0])), points(after));
}

// Generated boards with their connection routed by the router: random drags of random segments
// of routed connections either change nothing or keep the connection's pads joined (networkx)
// and its spacing to every other net (shapely); no other connection changes.
// The pointer snaps to the route grid while dragging (30432 switches to the base grid and back)
// and the window's snap comes back when the drag ends. The width dialog during a drag sets the
// width, and the drag installs its shape at the pointer with it.
TEST_F(SegmentDrag, TheDragSnapsToTheRouteGridAndTheWidthDialogInstallsTheDragAtTheNewWidth) {
    const auto conns = bentBoard();
    const int32_t grid = host->window().gridX;
    DbRec h;
    DbGet(&h);
    startDrag(8 * g, 7 * g);
    ASSERT_TRUE(pcb::dragActive());
    EXPECT_EQ(host->window().gridX, h.gridDiv);
    // The context menu ticks 30432 while the routing snap is on.
    const auto ticked = [&] {
        host->menu.clear();
        host->checkedMenu.clear();
        host->command(pcb::cmd::ContextMenu);
        EXPECT_NE(std::find(host->menu.begin(), host->menu.end(), 30432), host->menu.end());
        return std::find(host->checkedMenu.begin(), host->checkedMenu.end(), 30432) !=
               host->checkedMenu.end();
    };
    EXPECT_TRUE(ticked());
    EXPECT_EQ(host->menu, (std::vector<int>{30268, 30230, 30260, 30262, 0,     30282, 30234, 30258,
                                            30252, 34476, 30296, 0,     34504, 34506, 30264, 0,
                                            30368, 30432, 0,     30966, 30968, 30954, 30470}));
    host->command(30432);
    EXPECT_EQ(host->window().gridX, std::max(h.resolution, 1)) << "the routing snap off: the base grid";
    EXPECT_FALSE(ticked());
    host->command(30432);
    EXPECT_EQ(host->window().gridX, h.gridDiv);
    EXPECT_TRUE(ticked());
    moveTo(9 * g, 7 * g);
    host->dialogSteps.push_back({pcb::DialogStep::Type, 56320, ::BaseToStr(2 * kWidth), 0});
    host->command(30258);
    EXPECT_FALSE(pcb::dragActive());
    EXPECT_EQ(host->window().gridX, grid) << "the window's snap comes back";
    const auto after = cornersOf(conns[0]);
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[2].x, 9 * g) << cornerLine("after", after);
    EXPECT_EQ(after[2].width, 2 * kWidth) << cornerLine("after", after);
    EXPECT_EQ(after[1].width, kWidth) << "only the segment";
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos);

    // A cancelled dialog changes nothing and the drag goes on.
    startDrag(9 * g, 7 * g + g / 2);
    ASSERT_TRUE(pcb::dragActive());
    host->dialogSteps.push_back({pcb::DialogStep::Press, pcb::dlg::CancelButton, "", 0});
    host->command(30258);
    EXPECT_TRUE(pcb::dragActive());
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(cornersOf(conns[0])[2].width, 2 * kWidth);
}

// Two connections of one net run the same copper from pad A: (4,4) right, 45 degrees up to (8,6),
// up to (8,8), right to an arc at (11,8) round (11,9) to (12,9), up to pad B (12,10), where the
// first ends and the second goes on to pad C (16,12). A drag of the shared copper moves both
// connections alike in one undo level: neighbours they share follow, a joint where they part
// (at B) or at an arc keeps a jog in both; shared copper that one of them holds locked refuses.
TEST_F(SegmentDrag, SharedCopperOfSeveralConnectionsMovesTogether) {
    struct Case {
        const char* what;
        int32_t grab[2], to[2]; // in tenths of a grid step
        bool lockSecond;
        std::vector<std::array<int, 2>> present, gone; // corners in both connections afterwards
    };
    const Case cases[] = {
        {"a bend between shared neighbours",
         {80, 70},
         {90, 70},
         false,
         {{9, 7}, {9, 8}, {11, 8}},
         {{8, 6}, {8, 8}}},
        {"a jog at the arc", {100, 80}, {100, 70}, false, {{8, 6}, {8, 7}, {11, 7}, {11, 8}}, {{8, 8}}},
        // The first connection ends at B; the second, which went on from B, turns at the jog
        // straight on to C (the way back to B and out again is a run the tidying takes out).
        {"jogs at the arc and where the routes part at pad B",
         {120, 95},
         {130, 95},
         false,
         {{12, 9}, {13, 9}, {13, 10}},
         {}},
        {"locked shared copper", {80, 70}, {90, 70}, true, {{8, 6}, {8, 8}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PadBoardSpec board;
        board.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {16 * g, 12 * g}};
        board.links = {{0, 1}, {0, 2}};
        const auto conns = startWith(board, [&](const std::vector<int32_t>& ids) {
            const std::vector<std::array<int, 3>> trunk = {{4, 4, 1},  {6, 4, 1},  {8, 6, 1}, {8, 8, 1},
                                                           {11, 8, 1}, {11, 9, 1}, {12, 9, 1}};
            auto first = trunk, second = trunk;
            first.push_back({12, 10, 0});
            second.insert(second.end(), {{12, 10, 1}, {14, 10, 1}, {16, 12, 0}});
            putCorners(ids[0], first);
            putCorners(ids[1], second);
            ConnBuffer r;
            ConnGet(ids[0], r.data());
            const int16_t net = getField(r.data(), ConnRec::net);
            for (const int32_t id : ids) {
                ConnGet(id, r.data());
                setField(r.data(), ConnRec::net, net);
                setField(element(r.data(), ConnRec::corners, 5), ConnCorner::flags,
                         uint16_t(ConnCornerArcCentre));
                if (k.lockSecond && id == ids[1])
                    for (int i = 0; i < 9; ++i) {
                        uint8_t* c = element(r.data(), ConnRec::corners, i);
                        setField(c, ConnCorner::flags,
                                 uint16_t(getField(c, ConnCorner::flags) | ConnCornerLocked));
                    }
                ConnPut(id, r.data());
            }
        });
        auto has = [&](int32_t id, int x, int y) {
            for (const Corner& c : cornersOf(id))
                if (c.x == x * g && c.y == y * g)
                    return true;
            return false;
        };
        // The route tool may turn a connection round when it picks it: compare either way.
        auto route = [&](int32_t id) {
            auto cs = cornersOf(id);
            if (cs.front().x > cs.back().x)
                std::reverse(cs.begin(), cs.end());
            for (Corner& c : cs)
                c.layer = 0, c.width = 0;
            return cornerLine("", cs);
        };
        const std::string before1 = route(conns[0]), before2 = route(conns[1]);
        startDrag(k.grab[0] * g / 10, k.grab[1] * g / 10);
        EXPECT_EQ(pcb::dragActive(), !k.lockSecond);
        moveTo(k.to[0] * g / 10, k.to[1] * g / 10);
        host->command(pcb::cmd::Pick);
        host->command(pcb::cmd::Cancel);
        for (const int32_t id : conns) {
            SCOPED_TRACE(cornerLine("after", cornersOf(id)));
            for (const auto& [x, y] : k.present)
                EXPECT_TRUE(has(id, x, y)) << x << "," << y << " in connection " << id;
            for (const auto& [x, y] : k.gone)
                EXPECT_FALSE(has(id, x, y)) << x << "," << y << " in connection " << id;
            EXPECT_NE(networkx(id).find("joined"), std::string::npos);
            EXPECT_EQ(shapely(id).substr(0, 2), "ok");
        }
        if (!k.lockSecond) {
            EXPECT_NE(route(conns[0]), before1);
            host->command(pcb::cmd::Undo);
        }
        EXPECT_EQ(route(conns[0]), before1) << "one undo level takes both back";
        EXPECT_EQ(route(conns[1]), before2);
        TearDown();
        SetUp();
    }
}

// Random trees of one net: a trunk from pad A to a junction, one branch on to pad B and another
// to pad C, each connection running the trunk (45-degree and axis steps); pads of other nets
// scattered round. Random drags of random
// segments keep each connection's pads joined (networkx) and, where it was clear, its spacing
// (shapely), or are refused.
TEST_F(SegmentDrag, RandomDragsOfSharedCopperKeepEveryConnectionJoinedAndClear) {
    int changedCount = 0;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng{seed};
        const auto walk = [&](std::array<int, 2> from, const std::vector<std::array<int, 2>>& dirs,
                              int segments) {
            std::vector<std::array<int, 3>> out;
            std::array<int, 2> at = from, last{0, 0};
            for (int k = 0; k < segments; ++k) {
                std::array<int, 2> d;
                do
                    d = dirs[std::uniform_int_distribution<size_t>(0, dirs.size() - 1)(rng)];
                while (d == last);
                last = d;
                const int n = std::uniform_int_distribution<int>(1, 3)(rng);
                at = {at[0] + d[0] * n, at[1] + d[1] * n};
                out.push_back({at[0], at[1], 1});
            }
            return out;
        };
        const std::vector<std::array<int, 3>> trunk = walk({4, 4}, {{1, 0}, {1, 1}, {0, 1}}, 3);
        const std::array<int, 2> j{trunk.back()[0], trunk.back()[1]};
        const auto toB = walk(j, {{0, 1}, {-1, 1}}, 2), toC = walk(j, {{1, 0}, {1, -1}}, 2);
        PadBoardSpec board;
        board.pads = {
            {4 * g, 4 * g}, {toB.back()[0] * g, toB.back()[1] * g}, {toC.back()[0] * g, toC.back()[1] * g}};
        for (int k = 0; k < 4; ++k)
            board.pads.push_back({(j[0] + std::uniform_int_distribution<int>(-4, 4)(rng)) * g + g / 2,
                                  (j[1] + std::uniform_int_distribution<int>(-4, 4)(rng)) * g + g / 2});
        board.links = {{0, 1}, {0, 2}, {3, 4}, {5, 6}};
        const auto conns = startWith(board, [&](const std::vector<int32_t>& ids) {
            std::vector<std::array<int, 3>> first{{4, 4, 1}}, second{{4, 4, 1}};
            first.insert(first.end(), trunk.begin(), trunk.end());
            second.insert(second.end(), trunk.begin(), trunk.end());
            first.insert(first.end(), toB.begin(), toB.end());
            second.insert(second.end(), toC.begin(), toC.end());
            putCorners(ids[0], first);
            putCorners(ids[1], second);
            oneNet({ids[0], ids[1]});
        });
        pcb::preferences().AUTORIP = 0;
        host->window().layer = 1;
        std::map<int32_t, std::string> clear;
        for (const int32_t id : {conns[0], conns[1]})
            clear[id] = shapely(id).substr(0, 2);
        for (int n = 0; n < 4; ++n) {
            const int32_t id = conns[size_t(std::uniform_int_distribution<int>(0, 1)(rng))];
            const auto cs = cornersOf(id);
            std::vector<size_t> routed;
            for (size_t i = 0; i + 1 < cs.size(); ++i)
                if (cs[i].layer && !(cs[i].x == cs[i + 1].x && cs[i].y == cs[i + 1].y))
                    routed.push_back(i);
            if (routed.empty())
                break;
            const size_t i = routed[std::uniform_int_distribution<size_t>(0, routed.size() - 1)(rng)];
            const int32_t mx = (cs[i].x + cs[i + 1].x) / 2, my = (cs[i].y + cs[i + 1].y) / 2;
            const std::string before =
                cornerLine("", cornersOf(conns[0])) + cornerLine("", cornersOf(conns[1]));
            clickAt(mx, my);
            std::uniform_int_distribution<int> step(-2, 2);
            moveTo(mx + step(rng) * g, my + step(rng) * g);
            host->command(pcb::cmd::Pick);
            host->command(pcb::cmd::Cancel);
            if (before == cornerLine("", cornersOf(conns[0])) + cornerLine("", cornersOf(conns[1])))
                continue;
            ++changedCount;
            for (const int32_t k : {conns[0], conns[1]}) {
                SCOPED_TRACE(cornerLine("after", cornersOf(k)));
                EXPECT_NE(networkx(k).find("joined"), std::string::npos) << "connection " << k;
                if (clear[k] == "ok") {
                    EXPECT_EQ(shapely(k).substr(0, 2), "ok") << "connection " << k;
                }
            }
        }
        TearDown();
        SetUp();
    }
    EXPECT_GT(changedCount, 3) << "most drags go through";
}

TEST_F(SegmentDrag, RandomDragsOnRoutedBoardsKeepEveryConnectionJoinedAndClearOrAreRefused) {
    int32_t mx = 0, my = 0;
    std::mt19937* random = nullptr;
    const int dragged = randomEditsOnRoutedBoards(
        4, 5,
        [&](std::mt19937& rng) -> int32_t {
            pcb::Preferences& p = pcb::preferences();
            p.DEGREE45ROUTING = 1, p.ANYANGLEROUTING = 0, p.DEGREE90ROUTING = 0, p.CURVEROUTING = 0;
            random = &rng;
            DbRec h;
            DbGet(&h);
            std::vector<std::pair<int32_t, int>> segs;
            for (int32_t id = 1; id <= h.connCount; ++id) {
                const auto cs = cornersOf(id);
                for (size_t i = 0; i + 1 < cs.size(); ++i)
                    if (cs[i].layer)
                        segs.push_back({id, int(i)});
            }
            if (segs.empty())
                return 0;
            const auto [id, i] = segs[std::uniform_int_distribution<size_t>(0, segs.size() - 1)(rng)];
            const auto cs = cornersOf(id);
            mx = (cs[size_t(i)].x + cs[size_t(i) + 1].x) / 2,
            my = (cs[size_t(i)].y + cs[size_t(i) + 1].y) / 2;
            host->window().layer = uint8_t(cs[size_t(i)].layer);
            return id;
        },
        [&] {
            clickAt(mx, my);
            EXPECT_TRUE(pcb::dragActive() || !pcb::engine().toolCallback)
                << "a click on copper drags or does nothing";
            static const int steps[4] = {-2, -1, 1, 2};
            std::uniform_int_distribution<int> four(0, 3);
            moveTo(mx + steps[four(*random)] * g, my + steps[four(*random)] * g);
            host->command(pcb::cmd::Pick);
            host->command(pcb::cmd::Cancel);
        });
    EXPECT_GT(dragged, 4) << "most drags go through";
}

} // namespace
} // namespace routetest
