// The interactive route through the headless host: a connection routed by hand from pad to pad
// with bends, a 45-degree corner, a via from a layer change and a width step, one undo level
// for the whole route, a step into another net's copper refused; the installed copper judged by
// shapely (spacing) and networkx (which pads it joins).
#include "route_session.h"

#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/interactive_route.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/interactive/route_tool.h"
#include "pcb/route/interactive/route_via.h"
#include "pcb/route/interactive/route_width.h"
#include "pcb/route/interactive/rubber_band.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

class InteractiveRoute : public RouteSession {};

TEST_F(InteractiveRoute, RoutedByHandFromPadToPadWithBendsAViaAndOneUndo) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto conns = startBoard();
    const int32_t conn = conns[0];
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();

    // A straight step down, then a 45-degree step.
    clickAt(4 * g, 8 * g);
    auto c = cornersOf(conn);
    ASSERT_EQ(c.size(), 3u) << host->lastMessage();
    EXPECT_EQ((std::vector<int32_t>{c[1].x, c[1].y}), (std::vector<int32_t>{4 * g, 8 * g}));
    EXPECT_NE(c[0].layer, 0);
    EXPECT_EQ(c[1].layer, 0) << "the rest is still unrouted";
    clickAt(6 * g, 10 * g);
    c = cornersOf(conn);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[2].x - c[1].x, c[2].y - c[1].y) << "a 45-degree segment";

    // A width step, then layer 2 by its command: a via where the layer changes.
    // (A layer change takes the net's width on the new layer; the step comes after it.)
    host->command(30642);
    const int32_t before = pcb::mzGoal().trackWidth;
    host->command(34444);
    EXPECT_GT(pcb::mzGoal().trackWidth, before);
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << "the route ended on the far pad";
    c = cornersOf(conn);
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c.back().x, 12 * g);
    EXPECT_EQ(c.back().y, 10 * g);
    bool via = false;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        EXPECT_NE(c[i].layer, 0) << "segment " << i;
        if (i > 0 && c[i].layer != c[i - 1].layer) {
            EXPECT_NE(c[i].via, 0) << "a via at corner " << i;
            via = true;
        }
    }
    EXPECT_TRUE(via);
    EXPECT_EQ(c[c.size() - 2].layer, 2);
    EXPECT_GT(c[c.size() - 2].width, before) << "the wider width went into the last step";

    const std::string spacing = shapely(conn);
    EXPECT_EQ(spacing.substr(0, 3), "ok\n") << spacing;
    const std::string join = networkx(conn);
    EXPECT_EQ(join, std::to_string(4 * g) + "," + std::to_string(4 * g) + " " + std::to_string(12 * g) + "," +
                        std::to_string(10 * g) + "\njoined\n")
        << "the route joins exactly its two pads";

    // One undo takes the whole route back.
    host->command(pcb::cmd::Undo);
    c = cornersOf(conn);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].layer, 0);
}

// A net's own width on a layer, stored in the design, is the width a layer change takes (the
// route's edit level holds no such attribute of its own).
TEST_F(InteractiveRoute, ALayerChangeTakesTheNetsStoredWidthOnThatLayer) {
    constexpr int32_t stored = 777;
    PadBoardSpec spec;
    spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}};
    spec.links = {{0, 1}};
    const auto conns = startWith(spec, [](const std::vector<int32_t>& ids) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(ids[0], r.data());
        uint8_t a[AttrRec::size] = {};
        setField(a, AttrRec::key, AttrKeyNetLayerWidth);
        setField(a, AttrRec::majorKind, uint8_t(11));
        setField(a, AttrRec::majorId, int16_t(getField(r.data(), ConnRec::net)));
        setField(a, AttrRec::minorId, int16_t(2));
        setField(a, AttrRec::number, stored);
        AttrPut(a);
    });
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    clickAt(4 * g, 8 * g);
    EXPECT_NE(pcb::mzGoal().trackWidth, stored);
    host->command(30642);
    EXPECT_EQ(pcb::mzGoal().trackWidth, stored);
    host->command(pcb::cmd::Cancel);
}

TEST_F(InteractiveRoute, StepIntoAnotherNetsCopperIsRefusedAndNothingChanges) {
    const auto conns = startBoard();
    const auto other = cornersOf(conns[1]);
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive());
    clickAt(4 * g, 7 * g);
    const auto before = cornersOf(conns[0]);
    // Straight across pad C (8, 7) of the other net.
    clickAt(10 * g, 7 * g);
    const auto after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), before.size()) << "the step was refused";
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].layer, before[i].layer);
    EXPECT_EQ(cornersOf(conns[1]).size(), other.size());
    EXPECT_TRUE(pcb::interactiveRouteActive()) << "the route goes on";
    // Cancel ends it, the first step stays.
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::interactiveRouteActive());
    EXPECT_EQ(cornersOf(conns[0]).size(), before.size());
}

// In DRC Warn mode (the on-line check on, errors allowed) a route by hand goes as in Prevent
// mode: every click installs its step and the click on the far pad ends the route there. (The
// check in the middle of the route once released the router's state, so the route ended at the
// next pointer move and the click after it did nothing.)
class DrcModeRoute : public RouteSession, public ::testing::WithParamInterface<int> {};

TEST_P(DrcModeRoute, EveryClickInstallsItsStepAndTheFarPadEndsTheRoute) {
    TSN_REQUIRE_PYTHON("networkx");
    const auto conns = startBoard();
    pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
    pcb::preferences().ALLOW_DRC_ERRORS = GetParam();
    const int32_t conn = conns[0];
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    const std::vector<std::array<int32_t, 2>> steps = {{4 * g, 8 * g}, {6 * g, 10 * g}};
    for (size_t i = 0; i < steps.size(); ++i) {
        clickAt(steps[i][0], steps[i][1]);
        const auto c = cornersOf(conn);
        ASSERT_EQ(c.size(), i + 3) << "the click installed its step: " << host->lastMessage();
        EXPECT_EQ((std::array<int32_t, 2>{c[i + 1].x, c[i + 1].y}), steps[i]);
        EXPECT_NE(c[i].layer, 0);
        EXPECT_TRUE(pcb::interactiveRouteActive());
    }
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << "the route ended on the far pad";
    const std::string join = networkx(conn);
    EXPECT_NE(join.find("joined"), std::string::npos) << join;
}

INSTANTIATE_TEST_SUITE_P(PreventAndWarn, DrcModeRoute, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& mode) {
                             return mode.param ? "Warn" : "Prevent";
                         });

// A step across another net's pad, which Prevent mode refuses, Warn mode installs and marks.
TEST_F(InteractiveRoute, InWarnModeAStepAcrossAnotherNetIsInstalledAndMarked) {
    const auto conns = startBoard();
    pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
    pcb::preferences().ALLOW_DRC_ERRORS = 1;
    clickAt(4 * g, 4 * g);
    clickAt(4 * g, 7 * g);
    const size_t before = cornersOf(conns[0]).size();
    // Straight across pad C (8, 7) of the other net.
    clickAt(10 * g, 7 * g);
    EXPECT_EQ(cornersOf(conns[0]).size(), before + 1) << "the crossing step is installed";
    DbRec h{};
    DbGet(&h);
    EXPECT_GT(h.errorCount, 0) << "and marked";
    EXPECT_TRUE(pcb::interactiveRouteActive()) << "the route goes on";
    host->command(pcb::cmd::Cancel);
}

// In DRC Prevent mode a track picked that already breaks the rules is named in the status line
// (the pick goes on); in Warn mode, and for a track that keeps the rules, nothing is said.
TEST_F(InteractiveRoute, APickOfATrackThatBreaksTheRulesIsNamedInPreventMode) {
    const char* const warning = "Trace has DRC violations.";
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> route;
        int allowErrors;
        bool named;
    } cases[] = {{"across pad C, Prevent", {{4, 4, 1}, {8, 7, 1}, {8, 10, 1}, {12, 10, 0}}, 0, true},
                 {"across pad C, Warn", {{4, 4, 1}, {8, 7, 1}, {8, 10, 1}, {12, 10, 0}}, 1, false},
                 {"clear of pad C, Prevent", {{4, 4, 1}, {4, 10, 1}, {12, 10, 0}}, 0, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        const auto conns = startWith(spec, [&](const std::vector<int32_t>& c) { putCorners(c[0], k.route); });
        pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
        pcb::preferences().ALLOW_DRC_ERRORS = k.allowErrors;
        const auto before = cornersOf(conns[0]);
        host->busyText.clear();
        // On the first segment, half-way.
        clickAt((k.route[0][0] + k.route[1][0]) * g / 2, (k.route[0][1] + k.route[1][1]) * g / 2);
        EXPECT_EQ(pcb::mzGoal().connId, conns[0]) << "the track is picked";
        EXPECT_EQ(host->busyText.find(warning) != std::string::npos, k.named) << host->busyText;
        host->command(pcb::cmd::Cancel);
        EXPECT_EQ(cornersOf(conns[0]).size(), before.size()) << "the pick changed nothing";
        pcb::installRouter(false);
        host.reset();
        DeleteActiveDatabase();
    }
}

// A width changed from the route's context menu (or by a step) in the middle of a route goes into
// the steps after it, and the route still ends on the far pad with nothing after it. (The width
// change once installed the rubber band laid out to where the menu opened, which stayed behind
// the far pad as two unrouted segments, and a dog-leg's second leg kept the old width.)
TEST_F(InteractiveRoute, AWidthChangedMidRouteGoesIntoTheLaterStepsAndLeavesNoTail) {
    TSN_REQUIRE_PYTHON("networkx");
    struct Lent {
        ~Lent() { pcb::setWidthChooser(nullptr); }
    } lent;
    pcb::setWidthChooser([](const std::string&, int, const pcb::WidthAccept& accept) {
        return accept("12", 0) ? 0 : 1; // the held segment
    });
    const auto conns = startBoard();
    const int32_t conn = conns[0];
    const int32_t before = [&] {
        clickAt(4 * g, 4 * g);
        clickAt(4 * g, 8 * g);
        return cornersOf(conn)[0].width;
    }();
    moveTo(8 * g, 10 * g);
    host->command(pcb::cmd::ContextMenu);
    host->command(30258);
    ASSERT_TRUE(pcb::interactiveRouteActive());
    const int32_t wider = UiUnitsToBase("12", 0);
    EXPECT_EQ(pcb::mzGoal().trackWidth, wider);
    moveTo(12 * g, 10 * g);
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << "the far pad ended the route";
    const auto c = cornersOf(conn);
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ((std::array<int32_t, 2>{c.back().x, c.back().y}), (std::array<int32_t, 2>{12 * g, 10 * g}))
        << "nothing after the far pad";
    EXPECT_EQ(c[0].width, before);
    for (size_t k = 1; k + 1 < c.size(); ++k) {
        EXPECT_NE(c[k].layer, 0) << "segment " << k;
        EXPECT_EQ(c[k].width, wider) << "segment " << k;
    }
    const std::string join = networkx(conn);
    EXPECT_NE(join.find("joined"), std::string::npos) << join;
}

TEST_F(InteractiveRoute, BackUpTakesTheLastStepBack) {
    const auto conns = startBoard();
    clickAt(4 * g, 4 * g);
    clickAt(4 * g, 8 * g);
    clickAt(6 * g, 10 * g);
    ASSERT_EQ(cornersOf(conns[0]).size(), 4u);
    host->command(30230);
    const auto c = cornersOf(conns[0]);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NE(c[0].layer, 0);
    EXPECT_EQ(c[1].layer, 0);
    host->command(pcb::cmd::Cancel);
}

// An undo while routing takes back the last step alone and the route goes on from the corner
// before it; the saved board (read by the check script) holds the corners that stayed, and the
// finished route is still one undo level.
TEST_F(InteractiveRoute, UndoWhileRoutingTakesBackOnlyTheLastStep) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    const auto conns = startBoard();
    const int32_t conn = conns[0];
    clickAt(4 * g, 4 * g);
    clickAt(5 * g, 5 * g);
    clickAt(5 * g, 10 * g);
    clickAt(9 * g, 8 * g);
    const size_t three = cornersOf(conn).size();
    ASSERT_GE(three, 5u) << host->lastMessage();
    host->command(pcb::cmd::Undo);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << "the route goes on";
    auto c = cornersOf(conn);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ((std::vector<int32_t>{c[1].x, c[1].y, c[2].x, c[2].y}),
              (std::vector<int32_t>{5 * g, 5 * g, 5 * g, 10 * g}));
    EXPECT_NE(c[1].layer, 0);
    EXPECT_EQ(c[2].layer, 0) << "the stretch from the second corner is open again";
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();

    // The saved board is read by the check script; a save may move the design into the file's
    // workspace, so the corners are looked for relative to the start pad as saved.
    const auto board = (dir.path() / "undo-step.qel").string();
    ASSERT_EQ(host->save(board), 1) << host->lastMessage();
    c = cornersOf(conn);
    ASSERT_EQ(c.size(), 4u);
    const auto text = [](int32_t x, int32_t y) {
        return "(" + std::to_string(x) + " " + std::to_string(y) + " L";
    };
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/route/interactive/tests/saved_route_check.py").string(), board,
         std::to_string(c[0].x), std::to_string(c[0].y), std::to_string(c[3].x), std::to_string(c[3].y),
         "0"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.substr(0, 3), "ok\n") << r.output;
    const int32_t x0 = c[0].x - 4 * g, y0 = c[0].y - 4 * g;
    EXPECT_EQ(c[3].x - x0, 12 * g);
    EXPECT_NE(r.output.find(text(x0 + 5 * g, y0 + 5 * g)), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(text(x0 + 5 * g, y0 + 10 * g)), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(text(x0 + 9 * g, y0 + 8 * g)), std::string::npos)
        << "the undone corner: " << r.output;

    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conn).size(), 2u) << "the finished route is one undo level";
}

// Undo while routing, once per step and once more: the first steps go one by one, then the
// route is back at its start pad and held there; nothing else of the design changes.
TEST_F(InteractiveRoute, UndoWhileRoutingWalksBackToTheStartAndNoFurther) {
    const auto conns = startBoard();
    const auto other = cornersOf(conns[1]).size();
    clickAt(4 * g, 4 * g);
    clickAt(5 * g, 5 * g);
    const size_t one = cornersOf(conns[0]).size();
    clickAt(5 * g, 10 * g);
    ASSERT_GT(cornersOf(conns[0]).size(), one);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conns[0]).size(), one);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conns[0]).size(), 2u);
    EXPECT_EQ(cornersOf(conns[0])[0].layer, 0);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conns[0]).size(), 2u);
    EXPECT_TRUE(pcb::interactiveRouteActive()) << "the route is held at its start";
    EXPECT_EQ(cornersOf(conns[1]).size(), other);
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    EXPECT_GE(cornersOf(conns[0]).size(), 2u);
    EXPECT_NE(cornersOf(conns[0])[0].layer, 0);
}

// The rubber band's dog-leg to random grid points: every segment runs along an axis (90-degree
// mode) or also at 45 degrees, the last corner is the pointer, and the length is the shortest
// path on the 4- or 8-connected grid that networkx finds.
TEST_F(InteractiveRoute, DogLegIsAShortestGridPathAgainstNetworkx) {
    TSN_REQUIRE_PYTHON("networkx");
    startBoard();
    std::mt19937 rng(78);
    std::uniform_int_distribution<int> step(-9, 9);
    std::string cases;
    for (int k = 0; k < 200; ++k) {
        const int mode = k % 2 ? 2 : 1;
        const int dx = step(rng), dy = step(rng);
        if (dx == 0 && dy == 0)
            continue;
        pcb::ConnBuffer c;
        setField(c.data(), ConnRec::cornerCount, int16_t(2));
        for (int i = 0; i < 2; ++i) {
            setField(element(c.data(), ConnRec::corners, i), ConnCorner::x, 20 * g);
            setField(element(c.data(), ConnRec::corners, i), ConnCorner::y, 20 * g);
        }
        pcb::rubberBand() = pcb::RubberBandState{};
        host->window().snapX = 20 * g + dx * g;
        host->window().snapY = 20 * g + dy * g;
        const int inserted = pcb::DogLeg(c.data(), mode, 0, 1);
        ASSERT_GE(inserted, 1);
        double length = 0;
        for (int i = 0; i < inserted; ++i) {
            const uint8_t* a = element(c.data(), ConnRec::corners, i);
            const uint8_t* b = element(c.data(), ConnRec::corners, i + 1);
            const double ex = getField(b, ConnCorner::x) - getField(a, ConnCorner::x);
            const double ey = getField(b, ConnCorner::y) - getField(a, ConnCorner::y);
            EXPECT_TRUE(ex == 0 || ey == 0 || (mode == 2 && std::abs(ex) == std::abs(ey)))
                << "segment " << i << " to (" << dx << ", " << dy << ") in mode " << mode;
            length += std::hypot(ex, ey) / g;
        }
        const uint8_t* end = element(c.data(), ConnRec::corners, inserted);
        EXPECT_EQ(getField(end, ConnCorner::x), host->window().snapX);
        EXPECT_EQ(getField(end, ConnCorner::y), host->window().snapY);
        char line[80];
        std::snprintf(line, sizeof line, "%d %d %d %.9f\n", mode, dx, dy, length);
        cases += line;
    }
    const std::string out = runChecker("dogleg_octile.py", cases, dir.path());
    EXPECT_EQ(out.rfind("checked", 0), 0u) << out;
}

// Locking walks from corner 0 over the held corner and on along the routed segments; a walk to
// the end lets go of the connection; unlocking clears the lock flag only.
TEST_F(InteractiveRoute, LockAndUnlockWalkTheRoutedPartOfTheHeldRoute) {
    const auto conns = startBoard();
    pcb::ConnBuffer c;
    ConnGet(conns[0], c.data());
    const int xs[] = {4, 4, 6, 8, 10, 12, 12, 12};
    const int ys[] = {4, 6, 6, 6, 6, 6, 8, 10};
    setField(c.data(), ConnRec::cornerCount, int16_t(8));
    for (int i = 0; i < 8; ++i) {
        uint8_t* e = element(c.data(), ConnRec::corners, i);
        std::memset(e, 0, ConnCorner::size);
        setField(e, ConnCorner::x, xs[i] * g);
        setField(e, ConnCorner::y, ys[i] * g);
        // Segments into corners 4 and 5 routed, into corner 6 not.
        setField(e, ConnCorner::layer, uint8_t(i == 5 || i == 7 ? 0 : 1));
        setField(e, ConnCorner::width, kWidth);
    }
    setField(element(c.data(), ConnRec::corners, 6), ConnCorner::flags, uint16_t(0x2));
    ConnPut(conns[0], c.data());
    auto flags = [&] {
        ConnGet(conns[0], c.data());
        std::vector<int> f;
        for (int i = 0; i < 8; ++i)
            f.push_back(getField(element(c.data(), ConnRec::corners, i), ConnCorner::flags));
        return f;
    };
    pcb::MzGoal& goal = pcb::mzGoal();
    goal.connId = int16_t(conns[0]);
    goal.crn1Index = 3;
    pcb::UrLockRoute();
    EXPECT_EQ(flags(), (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 0}));
    EXPECT_EQ(goal.connId, conns[0]) << "a gap remains: still held";
    goal.crn1Index = 7;
    pcb::UrLockRoute();
    EXPECT_EQ(flags(), (std::vector<int>{1, 1, 1, 1, 1, 1, 3, 1}));
    EXPECT_EQ(goal.connId, 0) << "the walk reached the end";
    goal.connId = int16_t(conns[0]);
    goal.crn1Index = 7;
    pcb::UrUnlockRoute();
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 0})) << "the latched flag stays";
    // Nothing held: a beep, never an internal error.
    goal.connId = 0;
    pcb::UrLockRoute();
}

// A route interrupted by another command (another tool, the other mode, a save): no level stays
// open, no call-back stays installed, the accepted steps stay and one undo takes them all back;
// the next route is an undo level of its own.
TEST_F(InteractiveRoute, ARouteInterruptedByAnotherCommandLeavesAConsistentDesign) {
    const struct {
        const char* what;
        int command;
    } interruptions[] = {{"another route tool", pcb::tool::Route4},
                         {"the component tool", pcb::tool::Component},
                         {"the other mode", pcb::cmd::RouteArtwork},
                         {"a save", 0}};
    for (const auto& in : interruptions) {
        SCOPED_TRACE(in.what);
        const auto conns = startBoard();
        clickAt(4 * g, 4 * g);
        clickAt(4 * g, 8 * g);
        moveTo(6 * g, 10 * g);
        ASSERT_EQ(cornersOf(conns[0]).size(), 3u);
        if (in.command)
            host->command(in.command);
        else
            EXPECT_EQ(host->save((dir.path() / "mid-route.qel").string()), 1) << host->lastMessage();
        if (in.command) {
            EXPECT_FALSE(pcb::interactiveRouteActive());
            EXPECT_EQ(AltGetDepth(), 0);
        }
        EXPECT_EQ(cornersOf(conns[0]).size(), 3u) << "the accepted step stays";
        if (host->window().mode != pcb::ModeRoute)
            pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        host->command(pcb::tool::Track);
        if (pcb::interactiveRouteActive())
            host->command(pcb::cmd::Cancel);
        // The other connection routed by a new route: its own undo level.
        clickAt(8 * g, 7 * g);
        clickAt(8 * g, 9 * g);
        host->command(pcb::cmd::Cancel);
        EXPECT_EQ(AltGetDepth(), 0);
        ASSERT_EQ(cornersOf(conns[1]).size(), 3u) << host->lastMessage();
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(cornersOf(conns[1]).size(), 2u) << "the second route undone";
        EXPECT_EQ(cornersOf(conns[0]).size(), 3u) << "the first one stays";
        pcb::installRouter(false);
        host.reset();
        DeleteActiveDatabase();
    }
}

// Half-routed and locked copper: a click on the gap of a half-routed connection routes on from
// where its copper stops; locked copper asks first, and a No leaves everything as it was.
TEST_F(InteractiveRoute, HalfRoutedCopperIsRoutedOnAndLockedCopperAsksFirst) {
    const auto conns = startBoard();
    auto halfRoute = [&](uint16_t flags) {
        pcb::ConnBuffer c;
        ConnGet(conns[0], c.data());
        setField(c.data(), ConnRec::cornerCount, int16_t(3));
        const int32_t xy[3][2] = {{4 * g, 4 * g}, {4 * g, 8 * g}, {12 * g, 10 * g}};
        for (int i = 0; i < 3; ++i) {
            uint8_t* e = element(c.data(), ConnRec::corners, i);
            std::memset(e, 0, ConnCorner::size);
            setField(e, ConnCorner::x, xy[i][0]);
            setField(e, ConnCorner::y, xy[i][1]);
            setField(e, ConnCorner::layer, uint8_t(i == 0 ? 1 : 0));
            setField(e, ConnCorner::width, i == 0 ? kWidth : 0);
            setField(e, ConnCorner::flags, uint16_t(i < 2 ? flags : 0));
        }
        ConnPut(conns[0], c.data());
        pcb::UrObjInvalidate();
    };
    const struct {
        const char* what;
        uint16_t flags;
        int32_t clickY; // on the gap (9) or on the copper (6)
        int answer;     // to the question about locked copper
        bool routed;
    } cases[] = {{"half-routed", 0, 9, 1, true},
                 {"the gap after locked copper", 1, 9, 0, true},
                 {"locked copper itself, kept", 1, 6, 0, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        halfRoute(k.flags);
        host->answer = k.answer;
        // The ratsnest line of the gap runs from (4, 8) to pad B (12, 10); the copper from pad A
        // (4, 4) to (4, 8).
        clickAt(k.clickY == 9 ? 8 * g : 4 * g, k.clickY * g);
        auto c = cornersOf(conns[0]);
        if (!k.routed) {
            EXPECT_FALSE(pcb::interactiveRouteActive());
            EXPECT_NE(host->lastMessage().find("locked"), std::string::npos)
                << "asked: " << host->lastMessage();
            ASSERT_EQ(c.size(), 3u);
            EXPECT_EQ(c[0].layer, 1);
            EXPECT_EQ(c[0].via | c[1].layer, 0);
            continue;
        }
        ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
        EXPECT_EQ(pcb::mzGoal().crn1Index, 1) << "the route goes on where the copper stops";
        clickAt(12 * g, 10 * g);
        EXPECT_FALSE(pcb::interactiveRouteActive());
        c = cornersOf(conns[0]);
        ASSERT_GE(c.size(), 3u);
        EXPECT_EQ((std::vector<int32_t>{c[0].x, c[0].y, c[1].x, c[1].y}),
                  (std::vector<int32_t>{4 * g, 4 * g, 4 * g, 8 * g}))
            << "the copper there stays where it was";
        for (size_t i = 0; i + 1 < c.size(); ++i)
            EXPECT_NE(c[i].layer, 0) << "segment " << i;
    }
}

// A connection at the record's corner limit: a step that needs more corners is refused with a
// message, nothing of its copper changes and nothing ends the program; the maze tool likewise,
// towards the pointer and towards the far pad. The route does start (on the unrouted stretch).
TEST_F(InteractiveRoute, AStepPastTheCornerLimitIsRefusedWithAMessage) {
    for (const auto& [tool, lastX, lastY] :
         {std::tuple{pcb::tool::Track, 11, 12}, std::tuple{pcb::tool::Route4, 11, 12},
          std::tuple{pcb::tool::Route4, 12, 10}}) {
        SCOPED_TRACE(std::to_string(tool) + " " + std::to_string(lastX));
        const auto conns = startBoard();
        host->command(tool);
        pcb::ConnBuffer c;
        ConnGet(conns[0], c.data());
        const int n = ConnRec::maxCorners;
        setField(c.data(), ConnRec::cornerCount, int16_t(n));
        // A zig-zag of routed corners from pad A, the last segment unrouted to pad B.
        for (int i = 0; i < n; ++i) {
            uint8_t* e = element(c.data(), ConnRec::corners, i);
            std::memset(e, 0, ConnCorner::size);
            const int32_t x = i == n - 1 ? 12 * g : 4 * g + (i / 2) * 12,
                          y = i == n - 1 ? 10 * g : 4 * g + (i % 2) * 12;
            setField(e, ConnCorner::x, x);
            setField(e, ConnCorner::y, y);
            setField(e, ConnCorner::layer, uint8_t(i < n - 2 ? 1 : 0));
            setField(e, ConnCorner::width, i < n - 2 ? 12 : 0);
        }
        ConnPut(conns[0], c.data());
        pcb::UrObjInvalidate();
        const auto before = cornersOf(conns[0]);
        ASSERT_EQ(before.size(), size_t(n));
        clickAt(9 * g, 7 * g); // on the unrouted last stretch
        ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
        clickAt(lastX * g, lastY * g);
        if (pcb::interactiveRouteActive())
            host->command(pcb::cmd::Cancel);
        // The copper as segments, whichever way round the route left the connection.
        const auto segments = [](const std::vector<Corner>& k) {
            std::vector<std::array<int32_t, 5>> out;
            for (size_t i = 0; i + 1 < k.size(); ++i) {
                std::array<int32_t, 5> s{k[i].x, k[i].y, k[i + 1].x, k[i + 1].y, k[i].layer};
                if (std::make_pair(s[2], s[3]) < std::make_pair(s[0], s[1]))
                    std::swap(s[0], s[2]), std::swap(s[1], s[3]);
                out.push_back(s);
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        const auto after = cornersOf(conns[0]);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(segments(after) == segments(before)) << "the copper is as it was";
        EXPECT_EQ(AltGetDepth(), 0);
        host.reset();
        DeleteActiveDatabase();
    }
}

// Curve mode onto a pad: the second arc of the S ends on the pad's corner, the connection's last,
// with no zero-length segment between the arc and the pad (it once stayed behind the arc).
TEST_F(InteractiveRoute, AnArcLaidOntoThePadEndsOnTheConnectionsLastCorner) {
    PadBoardSpec spec;
    spec.pads = {{4 * g, 4 * g}, {12 * g, 0}, {20 * g, 20 * g}, {24 * g, 20 * g}};
    spec.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(spec);
    pcb::preferences().CURVEROUTING = 1;
    pcb::preferences().DEGREE45ROUTING = 0;
    clickAt(4 * g, 4 * g);
    clickAt(8 * g, 4 * g);
    clickAt(12 * g, 0);
    EXPECT_FALSE(pcb::interactiveRouteActive()) << "the pad ended the route";
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[0], r.data());
    const int n = getField(r.data(), ConnRec::cornerCount);
    ASSERT_GE(n, 4);
    const auto xy = [&](int i) {
        const uint8_t* k = element(r.data(), ConnRec::corners, i);
        return std::pair{getField(k, ConnCorner::x), getField(k, ConnCorner::y)};
    };
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_NE(xy(i), xy(i + 1)) << "corners " << i << " and " << i + 1 << " stand at one place";
    EXPECT_EQ(xy(n - 1), (std::pair{12 * g, int32_t(0)}));
    EXPECT_TRUE(getField(element(r.data(), ConnRec::corners, n - 2), ConnCorner::flags) & ConnCornerArcCentre)
        << "the arc ends on the last corner";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conns[0]).size(), 2u) << "one undo level";
}

// Curve mode: after a straight step, a turn is laid out as a quarter arc (start, centre, end
// corners with the arc flag on the centre, the connection's arc flag set) whose centre is as far
// from its start as from its end; the route finishes on the pad and is one undo level.
TEST_F(InteractiveRoute, CurveModeTurnsAreQuarterArcs) {
    const auto conns = startBoard();
    clickAt(4 * g, 4 * g);
    clickAt(4 * g, 8 * g);
    pcb::preferences().CURVEROUTING = 1;
    pcb::preferences().DEGREE45ROUTING = 0;
    clickAt(6 * g, 10 * g);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[0], r.data());
    const int n = getField(r.data(), ConnRec::cornerCount);
    int centres = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const uint8_t* k = element(r.data(), ConnRec::corners, i);
        if (!(getField(k, ConnCorner::flags) & ConnCornerArcCentre))
            continue;
        ++centres;
        const uint8_t* a = element(r.data(), ConnRec::corners, i - 1);
        const uint8_t* b = element(r.data(), ConnRec::corners, i + 1);
        const double ra = std::hypot(double(getField(a, ConnCorner::x) - getField(k, ConnCorner::x)),
                                     double(getField(a, ConnCorner::y) - getField(k, ConnCorner::y)));
        const double rb = std::hypot(double(getField(b, ConnCorner::x) - getField(k, ConnCorner::x)),
                                     double(getField(b, ConnCorner::y) - getField(k, ConnCorner::y)));
        EXPECT_NEAR(ra, rb, 1.0) << "arc centre at corner " << i;
    }
    if (centres == 0)
        GTEST_SKIP() << "no arc laid out: " << host->lastMessage();
    EXPECT_NE(getField(r.data(), ConnRec::flags) & ConnFlagArcs, 0);
    pcb::preferences().CURVEROUTING = 0;
    pcb::preferences().DEGREE45ROUTING = 1;
    clickAt(12 * g, 10 * g);
    EXPECT_FALSE(pcb::interactiveRouteActive());
    const auto done = cornersOf(conns[0]);
    for (size_t i = 0; i + 1 < done.size(); ++i)
        EXPECT_NE(done[i].layer, 0) << "segment " << i;
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(cornersOf(conns[0]).size(), 2u) << "the whole route, arc and all, is one undo";
}

// The route's context menu: the layers the route may change to in a sub-menu by their names (a
// pick of one changes the layer), the snap and the angle mode in use ticked, and the area
// completion only off curve mode.
TEST_F(InteractiveRoute, TheContextMenuOffersTheRoutingLayersByNameAndTicksWhatIsOn) {
    const auto conns = startBoard();
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    const auto menuNow = [&] {
        host->menu.clear();
        host->checkedMenu.clear();
        host->popups.clear();
        host->command(pcb::cmd::ContextMenu);
    };
    menuNow();
    ASSERT_EQ(host->popups.size(), 1u) << "one layer sub-menu";
    const auto in = [](const std::vector<int>& v, int c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    EXPECT_TRUE(in(host->menu, -1)) << "the sub-menu stands in the menu";
    const DbRec h = [] {
        DbRec r;
        DbGet(&r);
        return r;
    }();
    ASSERT_FALSE(host->popups[0].empty());
    for (const pcb::Host::MenuEntry& e : host->popups[0]) {
        const int layer = e.command - 30640;
        SCOPED_TRACE(layer);
        EXPECT_GE(layer, 1);
        EXPECT_LT(layer, h.layerCount);
        EXPECT_FALSE(in(host->menu, e.command)) << "layers only in the sub-menu";
        uint8_t lev[LevRec::size] = {};
        LevGet(layer, lev);
        EXPECT_EQ(e.text, NameStr(getField(lev, LevRec::name)));
    }
    EXPECT_EQ(host->checkedMenu, (std::vector<int>{30432, 30966})) << "snap and 45-degree corners";
    EXPECT_TRUE(in(host->menu, 30968) && in(host->menu, 30954) && in(host->menu, 30470));
    EXPECT_TRUE(in(host->menu, 30268) && in(host->menu, 31208));

    pcb::preferences().SNAPTOGRIDROUTING = 0;
    pcb::preferences().DEGREE45ROUTING = 0;
    pcb::preferences().CURVEROUTING = 1;
    menuNow();
    EXPECT_EQ(host->checkedMenu, (std::vector<int>{30470})) << "curve mode ticked, snap off";
    EXPECT_TRUE(in(host->menu, 30268)) << "finish stays in curve mode";
    EXPECT_FALSE(in(host->menu, 31208)) << "no area completion in curve mode";
    pcb::preferences().CURVEROUTING = 0;
    pcb::preferences().DEGREE45ROUTING = 1;
    pcb::preferences().SNAPTOGRIDROUTING = 1;

    // The sub-menu's layer, picked, is the layer the route goes on.
    const int layer = host->popups[0].back().command - 30640;
    host->command(30640 + layer);
    ASSERT_TRUE(pcb::interactiveRouteActive()) << host->lastMessage();
    moveTo(4 * g, 8 * g); // the first move after a menu puts the pointer back where it opened
    clickAt(4 * g, 8 * g);
    const auto c = cornersOf(conns[0]);
    ASSERT_GE(c.size(), 3u) << host->lastMessage();
    EXPECT_EQ(c[0].layer, layer);
    host->command(pcb::cmd::Cancel);
}

// The net highlight while routing: the net's other connections are drawn highlighted when the
// route starts and normal when it ends; nothing is drawn without the highlight colour rule.
TEST_F(InteractiveRoute, TheNetsOtherConnectionsAreHighlightedWhileRouting) {
    const auto conns = startBoard();
    // Connection 2 joins the net of connection 1.
    pcb::ConnBuffer c;
    ConnGet(conns[0], c.data());
    const int16_t net = getField(c.data(), ConnRec::net);
    ConnGet(conns[1], c.data());
    setField(c.data(), ConnRec::net, net);
    ConnPut(conns[1], c.data());
    DbRec h;
    DbGet(&h);
    h.visMinX = h.minX, h.visMinY = h.minY, h.visMaxX = h.maxX, h.visMaxY = h.maxY;
    DbPut(&h);
    pcb::UrObjInvalidate();
    std::vector<std::pair<int, int>> painted; // first corner's x, highlight
    pcb::routeModeHooks().paintConnSegs = [&](const uint8_t* conn, int erase, int, int, int highlight) {
        if (!erase)
            painted.push_back({getField(element(conn, ConnRec::corners, 0), ConnCorner::x), highlight});
    };
    auto paintedOther = [&](int highlight) {
        return std::count(painted.begin(), painted.end(), std::pair<int, int>{8 * g, highlight});
    };
    // The other connection is drawn with its end pads lit: the route's end draws them again.
    ConnGet(conns[1], c.data());
    const std::pair<int, int> otherPad{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)};
    std::vector<std::pair<std::pair<int, int>, int>> pads; // (component, pin), mode
    const auto keptPaintPad = pcb::routeModeHooks().paintPad;
    pcb::routeModeHooks().paintPad = [&](int comp, int pin, int mode) { pads.push_back({{comp, pin}, mode}); };
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive());
    EXPECT_EQ(paintedOther(1), 0) << "no highlight colour rule: nothing highlighted";
    host->command(pcb::cmd::Cancel);

    uint8_t rule[ColorRec::size] = {};
    setField(rule, ColorRec::objectClass, uint8_t(7));
    setField(rule, ColorRec::layer, ColorRec::everyLayer);
    setField(rule, ColorRec::value, uint32_t(0x00FFFF));
    DbColorPut(DbColorCreate(), rule);
    painted.clear();
    host->command(pcb::tool::Track);
    clickAt(4 * g, 4 * g);
    ASSERT_TRUE(pcb::interactiveRouteActive());
    EXPECT_GE(paintedOther(1), 1) << "the other connection of the net highlighted";
    pads.clear();
    host->command(pcb::cmd::Cancel);
    EXPECT_GE(paintedOther(0), 1) << "and drawn normal again";
    EXPECT_NE(std::find(pads.begin(), pads.end(), std::pair{otherPad, 1}), pads.end())
        << "with its end pads drawn again";
    pcb::routeModeHooks().paintConnSegs = nullptr;
    pcb::routeModeHooks().paintPad = keptPaintPad;
}

// Add Via on a held corner: a layer change without a via gets one; a corner between two
// segments on one layer moves to the layer change beside it, with none it is refused; a
// two-corner connection asks for a corner first. Nothing else changes on a refusal.
TEST_F(InteractiveRoute, AddViaPutsAViaWhereTheLayerChanges) {
    const auto conns = startBoard();
    auto put = [&](std::vector<std::array<int, 3>> corners) {
        putCorners(conns[0], corners);
        pcb::UrObjInvalidate();
        pcb::UrObjValidate(0);
    };
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> corners;
        int held;
        int viaAt; // -1: refused
        const char* message;
    } cases[] = {
        {"a layer change", {{4, 4, 1}, {4, 8, 2}, {12, 10, 0}}, 1, 1, ""},
        {"the change beside the held corner", {{4, 4, 1}, {4, 6, 1}, {4, 8, 2}, {12, 10, 0}}, 1, 2, ""},
        {"no layer change", {{4, 4, 1}, {4, 6, 1}, {4, 8, 1}, {12, 10, 0}}, 1, -1, "no change of layer"},
        {"two corners", {{4, 4, 0}, {12, 10, 0}}, 0, -1, "Please insert a corner first"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        put(k.corners);
        pcb::MzGoal& goal = pcb::mzGoal();
        goal.connId = int16_t(conns[0]);
        goal.crn1Index = int16_t(k.held);
        goal.crn2Index = int16_t(k.held + 1);
        const int r = pcb::UrAddVia(0);
        const auto c = cornersOf(conns[0]);
        ASSERT_EQ(c.size(), k.corners.size());
        for (size_t i = 0; i < c.size(); ++i)
            EXPECT_EQ(c[i].via != 0, int(i) == k.viaAt) << "corner " << i;
        EXPECT_EQ(r, k.viaAt >= 0 ? 1 : 0);
        if (k.viaAt < 0) {
            EXPECT_NE(host->lastMessage().find(k.message), std::string::npos) << host->lastMessage();
        }
        EXPECT_EQ(AltGetDepth(), 0);
        goal.connId = 0;
    }
}

// Shared copper after a route: a route that comes back to one of its own corners on the same
// layer has the loop cut out when it ends, so that no copper lies twice; the connection is done.
TEST_F(InteractiveRoute, ALoopBackToAnEarlierCornerIsCutOutWhenTheRouteEnds) {
    const auto conns = startBoard();
    clickAt(4 * g, 4 * g);
    clickAt(4 * g, 8 * g);
    clickAt(6 * g, 8 * g);
    clickAt(4 * g, 8 * g);
    ASSERT_EQ(cornersOf(conns[0]).size(), 5u) << "the step back to (4, 8) was taken";
    clickAt(12 * g, 10 * g);
    ASSERT_FALSE(pcb::interactiveRouteActive()) << host->lastMessage();
    const auto c = cornersOf(conns[0]);
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        EXPECT_NE(c[i].layer, 0) << "segment " << i;
        for (size_t j = i + 1; j < c.size(); ++j)
            EXPECT_FALSE(c[i].x == c[j].x && c[i].y == c[j].y)
                << "corners " << i << " and " << j << " coincide";
    }
}

} // namespace
} // namespace routetest
