// Route mode's commands through the headless host: the context menu, the snap toggle, the zoom
// request, the end of a pick, undo, and the colour-rule value of the maze layers.
#include "route_fixture.h"

#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/colour_rules.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <functional>
#include <initializer_list>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

// Starts route mode on a board without keepouts, other tracks or other pads, and keeps the built
// board so that the tests can address its connection as board.conn. The host pointer is empty
// until start() has run, so a test calls startEmpty() or start() before it touches the window or
// sends commands.
class RouteMode : public RouteFixture {
protected:
    void startEmpty() {
        BoardSpec spec;
        spec.keepouts = spec.otherTracks = spec.otherPads = 0;
        board = start(spec);
        ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    }
    // The angle mode is held in four separate preferences. All four are written on each call, so
    // nothing stays on from an earlier call, and four zeros mean that no angle mode is chosen.
    void setAngleMode(int any, int d45, int d90, int curve) {
        pcb::Preferences& p = pcb::preferences();
        p.ANYANGLEROUTING = any, p.DEGREE45ROUTING = d45, p.DEGREE90ROUTING = d90, p.CURVEROUTING = curve;
    }
    // Reads the connection back from the database, not from the working set. The count includes
    // both ends: an unrouted connection gives 2 and a routed one with bends gives more.
    int cornerCount(int32_t conn) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conn, r.data());
        return getField(r.data(), ConnRec::cornerCount);
    }
    RouteBoard board;
};

TEST_F(RouteMode, ContextMenuFollowsTheToolTheDragBoxAndTheAngleMode) {
    startEmpty();
    // The three lists are emptied first, so they hold the items of this one menu. The caller gets
    // a copy of the item list, while the ticked and resource lists stay on the host for the checks
    // that follow.
    auto menu = [&] {
        host->menu.clear();
        host->checkedMenu.clear();
        host->resourceMenu.clear();
        host->command(pcb::cmd::ContextMenu);
        return host->menu;
    };
    // A 0 stands for a separator. The one at the end belongs to the angle items and goes away with
    // them.
    const std::vector<int> angles = {30966, 30968, 30954, 30470, 0};
    std::vector<int> plain = {34442, 30015, 30368, 30432, 0};
    plain.insert(plain.end(), angles.begin(), angles.end());
    plain.push_back(30254);

    setAngleMode(0, 1, 0, 0);
    pcb::preferences().SNAPTOGRIDROUTING = 1;
    EXPECT_EQ(menu(), plain);
    EXPECT_EQ(host->checkedMenu, (std::vector<int>{30432, 30966}))
        << "the snap and the angle mode in use are ticked";
    // Switching the snap off changes the ticks but not the items: 30432 stays in the menu without
    // its tick.
    pcb::preferences().SNAPTOGRIDROUTING = 0;
    EXPECT_EQ(menu(), plain);
    EXPECT_EQ(host->checkedMenu, (std::vector<int>{30966}));

    // Without an angle mode the angle items and their separator are left out.
    setAngleMode(0, 0, 0, 0);
    EXPECT_EQ(menu(), (std::vector<int>{34442, 30015, 30368, 30432, 0, 30254}));

    // A drag box offers the area commands and drops 30015.
    setAngleMode(1, 0, 0, 0);
    // This switch is reached through a global accessor and TearDown does not set it back itself,
    // so the test clears it when done, as it does with componentMoving below.
    pcb::routeSwitches().dragBoxShown = 1;
    std::vector<int> boxed = {30268, 31208, 30230, 30260, 30262, 34442, 30368, 30432, 0};
    boxed.insert(boxed.end(), angles.begin(), angles.end());
    boxed.push_back(30254);
    EXPECT_EQ(menu(), boxed);
    pcb::routeSwitches().dragBoxShown = 0;

    // The component tool with something picked: its own two items, one while it moves.
    host->window().tool = 30414;
    EXPECT_EQ(menu(), plain) << "an empty working set gives the mode's menu";
    // The connection is copied into a new working-set level unchanged. Its presence there is
    // enough to count as something picked; no edit is needed.
    AltPush();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    AltGet(DbKind::Conn, board.conn, r.data());
    AltPut(DbKind::Conn, board.conn, 0, r.data());
    EXPECT_EQ(menu(), (std::vector<int>{31208, 31210}));
    EXPECT_EQ(host->resourceMenu, (std::vector<int>{31208, 31210})) << "named by their window commands";
    pcb::routeSwitches().componentMoving = 1;
    EXPECT_EQ(menu(), (std::vector<int>{31210}));
    EXPECT_TRUE(host->resourceMenu.empty());
    pcb::routeSwitches().componentMoving = 0;
    // Closes the level opened above, so the test ends with no level left open.
    AltPop(0);
    host->window().tool = 0;
}

TEST_F(RouteMode, SnapToggleSetsTheCursorStepFromTheRealRoutingGrid) {
    startEmpty();
    DbRec h;
    DbGet(&h);
    h.gridDiv = 1500;
    h.resolution = 60;
    DbPut(&h);
    // The cursor steps expected with the snap on and off. For the halved grid, 750 = 12 * 60 + 30,
    // so the fine step drops from 60 to 30.
    struct Case {
        int doubled;
        int32_t on, off;
    };
    // 1500 divides evenly by 60: off gives the fine grid; halved to 750 it leaves 30.
    for (const Case c : {Case{0, 1500, 60}, Case{1, 750, 30}}) {
        pcb::dispatchState().routeGridDoubled = c.doubled;
        // The command is sent at least once per round, so the step is worked out anew after
        // routeGridDoubled changes, even if the preference already has the wanted value. The
        // second case starts with the snap at 1: one toggle gives 0, so a second is needed to
        // reach 1. The later rounds need one toggle.
        for (const int want : {1, 0, 1}) {
            host->command(30432);
            if (pcb::preferences().SNAPTOGRIDROUTING != want)
                host->command(30432);
            ASSERT_EQ(pcb::preferences().SNAPTOGRIDROUTING, want);
            const int32_t step = want ? c.on : c.off;
            EXPECT_EQ(host->window().gridX, step) << "doubled " << c.doubled << " snap " << want;
            EXPECT_EQ(host->window().gridY, step);
        }
    }
    pcb::dispatchState().routeGridDoubled = 0;
}

TEST_F(RouteMode, PendingZoomIsPostedOnceAfterTheRedraw) {
    startEmpty();
    // Drops what starting the mode may have posted, so the list shows the redraws alone.
    host->posted.clear();
    host->command(pcb::cmd::RedrawTemp);
    EXPECT_TRUE(host->posted.empty());
    // Two redraws follow a single request. The first posts 30324 and clears the switch, so the
    // second finds nothing to do.
    pcb::routeSwitches().zoomPending = 1;
    host->command(pcb::cmd::RedrawTemp);
    host->command(pcb::cmd::RedrawTemp);
    EXPECT_EQ(host->posted, std::vector<int>{30324});
    EXPECT_EQ(pcb::routeSwitches().zoomPending, 0);
}

int cancels = 0;
// Adds 1 for a cancel and 0 for other commands, so unrelated calls do not disturb the count. The
// counter lives outside the test because this plain function cannot capture a local.
int countingCallback(int command) {
    cancels += command == pcb::CmdCancel;
    return 1;
}

TEST_F(RouteMode, EndOfPickCancelsTheToolCallbackExceptForTheKeepingTools) {
    startEmpty();
    // 0 and 30422 are told of the cancel; 30424, 30426 and 30428 lose their callback without a
    // call.
    for (const int tool : {0, 30422, 30424, 30426, 30428}) {
        cancels = 0;
        host->window().tool = tool;
        // Installed again in each round, because the end of a pick removes the callback for all
        // five tools.
        pcb::engine().toolCallback = countingCallback;
        // A non-empty prompt, so that the 0 found afterwards proves the text was cleared.
        host->window().textBlock->prompt[0] = 'x';
        pcb::UrEndPick();
        EXPECT_EQ(pcb::engine().toolCallback, nullptr);
        EXPECT_EQ(cancels, tool >= 30424 ? 0 : 1) << "tool " << tool;
        EXPECT_EQ(host->window().textBlock->prompt[0], 0);
    }
    host->window().tool = 0;
}

TEST_F(RouteMode, UndoTakesBackARouteAndInvalidatesTheRouter) {
    startEmpty();
    ASSERT_EQ(route(board.conn), 3) << pcb::routerMessage();
    ASSERT_GT(cornerCount(board.conn), 2);
    // Brings the router's object lists up to date first. Without this, the invalid state checked
    // after the undo could have been left by the route itself.
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    ASSERT_TRUE(pcb::urObjValid());

    EXPECT_EQ(pcb::uigraph_modeCommand(pcb::cmd::Undo), 1);
    EXPECT_EQ(cornerCount(board.conn), 2) << "the route is taken back";
    EXPECT_EQ(AltGetDepth(), 0) << "the undo level is closed";
    EXPECT_FALSE(pcb::urObjValid());
    EXPECT_EQ(pcb::routeSwitches().mapValid, 0);

    // The router rebuilds its lists and routes the connection again.
    EXPECT_EQ(route(board.conn), 3) << pcb::routerMessage();
}

TEST_F(RouteMode, UndoWithAnOpenLevelAbandonsItAndAnInactiveRouterDeclines) {
    startEmpty();
    AltPush();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    AltGet(DbKind::Conn, board.conn, r.data());
    // Corners are indexed from 0, so the last one is at cornerCount - 1. It is moved by one grid
    // step in the working set, while the database keeps the old x.
    uint8_t* last = element(r.data(), ConnRec::corners, getField(r.data(), ConnRec::cornerCount) - 1);
    const int32_t x = getField(last, ConnCorner::x);
    setField(last, ConnCorner::x, x + kGrid);
    AltPut(DbKind::Conn, board.conn, 0, r.data());
    EXPECT_EQ(pcb::routeModeCommand(pcb::cmd::Undo), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    // Reads the database again into the same buffer, replacing the edited copy, so the comparison
    // is with the stored corner.
    ConnGet(board.conn, r.data());
    EXPECT_EQ(getField(element(r.data(), ConnRec::corners, getField(r.data(), ConnRec::cornerCount) - 1), ConnCorner::x), x)
        << "the open edit is dropped, not installed";

    // With the router closed the same command returns 0, meaning not handled, where it returned 1
    // before.
    pcb::UrClose();
    EXPECT_EQ(pcb::routeModeCommand(pcb::cmd::Undo), 0);
}

TEST_F(RouteMode, LayerColourValueTakesTheLastMatchingRule) {
    startEmpty();
    // Appends one colour rule to the design. Creation order matters here, since a later matching
    // rule overrides an earlier one.
    auto rule = [](uint8_t cls, uint8_t layer, bool hidden) {
        uint8_t r[ColorRec::size] = {};
        setField(r, ColorRec::objectClass, cls);
        setField(r, ColorRec::layer, layer);
        setField(r, ColorRec::value, hidden ? ColorRec::hiddenBits | 0xFF : 0xFF00u);
        DbColorPut(DbColorCreate(), r);
    };
    // Replaces the design's colour rules by the given ones, rebuilds the maze layers from them and
    // returns the value of layers 1 and 2. The rebuild has to come after the rules are added, or
    // the layers would show the previous set.
    auto coloured = [](std::initializer_list<std::function<void()>> rules) {
        DbRec h;
        DbGet(&h);
        while (h.colourCount > 0) {
            DbColorDelete(h.colourCount);
            // h is a local copy that a deletion does not change. Reading it again lowers the
            // count, which both ends the loop and gives the next last rule.
            DbGet(&h);
        }
        for (const auto& add : rules)
            add();
        pcb::MazeLayersBuild();
        return std::vector<int>{pcb::mazeLayers()[1].coloured, pcb::mazeLayers()[2].coloured};
    };
    const uint8_t every = ColorRec::everyLayer;
    EXPECT_EQ(coloured({}), (std::vector<int>{0, 0})) << "no rule hides";
    EXPECT_EQ(coloured({[&] { rule(ColorClassLayerDefault, every, false); }}), (std::vector<int>{1, 1}));
    // The default rule shows both layers, then the net rule hides layer 2 alone, so {1, 1} becomes
    // {1, 0}.
    EXPECT_EQ(coloured({[&] { rule(ColorClassLayerDefault, every, false); }, [&] { rule(ColorClassNet, 2, true); }}),
              (std::vector<int>{1, 0}));
    // The net rule on every layer comes last and shows layer 2 again.
    EXPECT_EQ(coloured({[&] { rule(ColorClassLayerDefault, 2, true); }, [&] { rule(ColorClassNet, every, false); }}),
              (std::vector<int>{1, 1}));
    // Other classes do not count.
    EXPECT_EQ(coloured({[&] { rule(ColorClassLayerDefault, every, false); }, [&] { rule(ColorClassPad, 1, true); },
                        [&] { rule(ColorClassVia, every, true); }}),
              (std::vector<int>{1, 1}));
}

class RouteModeHooked : public RouteMode {
protected:
    // The hooks are global and many capture a test's locals by reference. Those locals are gone
    // once the test body returns, so the hooks are cleared before the base class closes the router
    // and the host.
    void TearDown() override {
        pcb::routeModeHooks() = {};
        pcb::routePreview() = {};
        // Switching editing modes (30446) also flips the on-line check.
        pcb::preferences().ACTIVATE_ON_LINE_DRC = 0;
        RouteMode::TearDown();
    }
};

TEST_F(RouteModeHooked, MenuCommandsRunTheirHooksOrSayTheyAreNotAvailable) {
    startEmpty();
    struct Case {
        int command;
        // A pointer to member lets the table name the hook that serves a command. Several commands
        // share one hook, which tells them apart by its argument.
        std::function<int(int)> pcb::RouteModeHooks::*hook;
    };
    using H = pcb::RouteModeHooks;
    const std::vector<Case> cases = {
        {30244, &H::cleanupDesign}, {30246, &H::designCheck}, {30286, &H::designCheck}, {30288, &H::designCheck},
        {30298, &H::designCheck},   {30554, &H::viaStitching}, {30556, &H::viaStitching}, {30958, &H::fanout},
        {30962, &H::fanout},        {30964, &H::fanout},       {30270, &H::autoroute},    {30272, &H::autoroute},
        {30276, &H::autoroute},     {30274, &H::routeCheck},   {30284, &H::routeCheck},   {30294, &H::routeCheck},
    };
    for (const Case& c : cases) {
        // All hooks are emptied in each round, so the command meets first no hook at all and then
        // just the one it should run.
        pcb::routeModeHooks() = {};
        const int refusalsBefore = int(host->boxes.size());
        EXPECT_EQ(pcb::routeModeCommand(unsigned(c.command)), 1) << c.command;
        EXPECT_NE(pcb::routerMessage().find("not available"), std::string::npos) << c.command;
        EXPECT_EQ(int(host->boxes.size()), refusalsBefore) << "no box: the status line says it";

        // Holding the commands in a list checks two things at once: the hook ran exactly once, and
        // it was given the command that was sent.
        std::vector<int> seen;
        pcb::routeModeHooks().*c.hook = [&seen](int command) {
            seen.push_back(command);
            return 1;
        };
        EXPECT_EQ(pcb::routeModeCommand(unsigned(c.command)), 1);
        EXPECT_EQ(seen, std::vector<int>{c.command});
    }
    // The window check hands the tool back after the check.
    host->window().tool = 30422;
    // The tool is checked from inside the hook, the one moment when it is put aside. After the
    // command returns it is 30422 again.
    pcb::routeModeHooks().routeCheck = [this](int) {
        EXPECT_EQ(host->window().tool, 0) << "the tool is put aside during the check";
        return 1;
    };
    pcb::routeModeCommand(30284);
    EXPECT_EQ(host->window().tool, 30422);
    host->window().tool = 0;
}

TEST_F(RouteModeHooked, AutorouteWithoutABoardOutlineAsksForOne) {
    startEmpty();
    DbRec h;
    DbGet(&h);
    // Going down from the highest id means those still to visit are lower than the one deleted, so
    // the count read once is enough.
    for (int32_t id = h.obsCount; id >= 1; --id)
        if (getField(static_cast<const uint8_t*>(ObsGetPtr(id)), ObsRec::obsKind) == ObsKindBoardOutline)
            ObsDelete(id);
    ASSERT_FALSE(pcb::BoardOutlineExists());
    int runs = 0;
    pcb::routeModeHooks().autoroute = [&runs](int) { return ++runs; };
    // The command still returns 1, as handled, although the hook does not run and a box is shown
    // instead.
    EXPECT_EQ(pcb::routeModeCommand(30270), 1);
    EXPECT_EQ(runs, 0);
    ASSERT_FALSE(host->boxes.empty());
    EXPECT_EQ(host->boxes.back().text, "Please draw the board outline ");
    EXPECT_EQ(host->boxes.back().caption, "Information");
}

TEST_F(RouteModeHooked, ModeEndedBitFollowsTheModeAndAFailedStartReturnsToArtwork) {
    startEmpty();
    EXPECT_EQ(pcb::routeModeEnded(), 0);
    EXPECT_EQ(host->window().routeChosen, 1) << "the next switch of editing modes goes to artwork";
    host->command(pcb::CmdModeEnd);
    EXPECT_EQ(pcb::routeModeEnded(), 1);
    host->command(pcb::CmdModeStart);
    EXPECT_EQ(pcb::routeModeEnded(), 0);

    // A routing grid of 0 cannot start the router: the window goes to artwork mode.
    DbRec h;
    DbGet(&h);
    h.gridDiv = 0;
    DbPut(&h);
    pcb::URestartMode();
    EXPECT_EQ(host->window().mode, pcb::ModeArtwork);
    EXPECT_EQ(pcb::routeSwitches().routerActive, 0);
}

TEST_F(RouteModeHooked, BatchStartUpSwitchRoutesTheBoardOnceRouteModeStarts) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    for (const bool preventing : {false, true}) {
        std::memset(Flags, 0, 26);
        // start() runs this after building the board and before route mode begins, so the switches
        // are already set when the mode looks at them. They are indexed by letter: b is 1, i is 8
        // and p is 15.
        board = start(spec, [preventing] {
            Flags['b' - 'a'] = Flags['i' - 'a'] = 1;
            Flags['p' - 'a'] = preventing;
        });
        const bool posted = std::find(host->posted.begin(), host->posted.end(), 30280) != host->posted.end();
        EXPECT_EQ(posted, !preventing) << "switch p " << preventing;
        // Switch i is cleared when the routing command is posted. With p set nothing is posted and
        // i keeps its 1.
        EXPECT_EQ(Flags['i' - 'a'], preventing ? 1 : 0) << "the switch is used once";
        // Called by hand so that the second round starts without the first host and database. The
        // test framework calls it once more at the end, when the empty host pointer makes it skip
        // the router part.
        TearDown();
    }
    std::memset(Flags, 0, 26);
}

TEST_F(RouteModeHooked, RoutePreviewIsDrawnAtTheStartAndErasedAtTheEnd) {
    startEmpty();
    std::vector<int> corners;
    // Notes how many corners the connection has whenever it is painted, which tells an unrouted
    // shape from a routed one.
    pcb::routeModeHooks().paintConn = [&corners](const uint8_t* c) {
        corners.push_back(getField(c, ConnRec::cornerCount));
    };
    // The option off: nothing is drawn.
    ASSERT_EQ(route(board.conn), 3) << pcb::routerMessage();
    EXPECT_TRUE(corners.empty());
    // Takes the route back so that the next attempt starts from the two-corner connection again.
    EXPECT_EQ(pcb::uigraph_modeCommand(pcb::cmd::Undo), 1);

    pcb::routePreview().option = true;
    ASSERT_EQ(route(board.conn), 3) << pcb::routerMessage();
    // The unrouted connection is drawn when the attempt starts and drawn again (erased) at the end.
    EXPECT_EQ(corners, (std::vector<int>{2, 2}));
    EXPECT_FALSE(pcb::routePreview().drawn);
}

TEST_F(RouteModeHooked, UndoRefillsPoursAndRedrawsTheOnlineMarkersItTookBack) {
    startEmpty();
    pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
    // The mark starts at -1, meaning not yet taken. The hooks receive pointers to these two
    // locals, so the undo reads and writes them directly.
    int32_t mark = -1, drawn = 0;
    std::vector<int32_t> shown;
    int refills = 0;
    pcb::RouteModeHooks& k = pcb::routeModeHooks();
    k.onlineMark = &mark;
    k.onlineDrawn = &drawn;
    k.onlineShowErrors = [&shown](int, int32_t lastId, int) { shown.push_back(lastId); };
    // The comma expression counts the call and returns 1, which reports a refill; the undo then
    // repaints the window.
    k.pourObstaclesChanged = [&refills] { return ++refills, 1; };
    k.poursChanged = [](int) { return 0; };
    DbRec h;
    DbGet(&h);
    const int32_t errors = h.errorCount;

    ASSERT_EQ(route(board.conn), 3) << pcb::routerMessage();
    // Taken after the route, so that just the repaints of the undo are compared.
    const int repaints = host->repaints;
    EXPECT_EQ(pcb::routeModeCommand(pcb::cmd::Undo), 1);
    EXPECT_EQ(mark, errors) << "the first undo takes the design's count as its mark";
    EXPECT_EQ(shown, std::vector<int32_t>{errors}) << "no marker drawn, none taken back: drawn again";
    EXPECT_EQ(refills, 1);
    EXPECT_GT(host->repaints, repaints) << "a refill repaints the window";

    // The markers drawn do not match the count any longer: they are forgotten.
    drawn = 3;
    ASSERT_EQ(route(board.conn), 3) << pcb::routerMessage();
    EXPECT_EQ(pcb::routeModeCommand(pcb::cmd::Undo), 1);
    EXPECT_EQ(drawn, 0);
    // Still the single entry from the first undo: with 3 markers noted as drawn, the second undo
    // sets the number to 0 and draws nothing.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(RouteModeHooked, MoreThan250EditedConnectionsRestartTheMode) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    // Adds 260 copies of connection 1 before the router starts, so ids 1 to 251 exist for the
    // larger round.
    board = start(spec, [] {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(1, r.data());
        for (int i = 0; i < 260; ++i)
            ConnPut(ConnCreate(), r.data());
    });
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    int painted = 0;
    pcb::routeModeHooks().paintWorkingSet = [&painted] { ++painted; };
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (const int entries : {250, 251}) {
        // 123 is a marker value. A restart of the mode sets the level to 300, so finding 300
        // afterwards shows that it restarted.
        pcb::mzGoal().shoveLevel = 123;
        AltPush();
        for (int32_t id = 1; id <= entries; ++id) {
            AltGet(DbKind::Conn, id, r.data());
            AltPut(DbKind::Conn, id, 0, r.data());
        }
        host->command(30050);
        AltPop(0);
        EXPECT_EQ(pcb::mzGoal().shoveLevel == 300, entries > 250) << entries << " entries";
        // The counter is not reset between rounds: the 250 entries paint once, and the 251 entries
        // restart the mode without painting, so it stays at 1.
        EXPECT_EQ(painted, 1) << "250 connections are followed and painted";
    }
}

TEST_F(RouteModeHooked, ComponentsEnterTheWorkingSetAfterAFootprintOrPadstackChange) {
    startEmpty();
    // No level is open yet, so the call throws. The helper below opens one before it calls.
    EXPECT_THROW(pcb::CompsToAlt(DbKind::Sym, 1), pcb::RouterError) << "only at depth 1";
    DbRec h;
    DbGet(&h);
    uint8_t comp[CompRec::size];
    CompGet(1, comp);
    const int16_t footprint = getField(comp, CompRec::footprint);
    // Counts the components that share the footprint of component 1, the number the first
    // expectation needs. It is at least 1, as component 1 counts itself.
    int withFootprint = 0;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        withFootprint += getField(comp, CompRec::footprint) == footprint;
    }
    // Opens a level, lets CompsToAlt fill it and counts the component entries. Positions run from
    // 1 up to and including AltGetMax(), and the level is closed again so that the next call also
    // works at depth 1.
    auto entered = [](int kind, int16_t id) {
        AltPush();
        pcb::CompsToAlt(kind, id);
        int n = 0;
        for (int p = 1; p <= AltGetMax(); ++p) {
            AltView v{};
            GetAltView(p, &v);
            n += v.kind == DbKind::Comp;
        }
        AltPop(0);
        return n;
    };
    EXPECT_EQ(entered(DbKind::Sym, footprint), withFootprint);
    EXPECT_EQ(entered(DbKind::Sym, int16_t(footprint + 100)), 0);
    // A padstack change brings in all components, whatever their footprint, while a connection
    // brings in none.
    EXPECT_EQ(entered(DbKind::Thru, 1), h.compCount);
    EXPECT_EQ(entered(DbKind::Conn, 1), 0);
}

} // namespace
} // namespace routetest
