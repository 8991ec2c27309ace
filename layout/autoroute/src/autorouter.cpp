#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"

#include "autoroute_internal.h"
#include "pcb/autoroute/clean_routes.h"
#include "pcb/autoroute/fanout_stages.h"
#include "pcb/autoroute/free_vias.h"
#include "pcb/autoroute/heuristic_route.h"
#include "pcb/autoroute/pass_kinds.h"
#include "pcb/autoroute/pick.h"
#include "pcb/autoroute/rank_routes.h"
#include "pcb/autoroute/straighten.h"
#include "pcb/autoroute/sweep_save.h"
#include "pcb/autoroute/zoom_to_conn.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/wave.h"
#include "pcb/shove/shove.h"

#include "pcb/batch.h"
#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace autoroute_detail {
namespace {
DbRec headerCopy;
std::array<uint8_t, SfRec::size> strategyCopy{};
} // namespace

DbRec& header() { return headerCopy; }
void readHeader() { DbGet(&headerCopy); }
std::array<uint8_t, SfRec::size>& strategy() { return strategyCopy; }
void readStrategy() { SfGet(strategyCopy.data()); }
void writeStrategy() { SfPut(strategyCopy.data()); }
int passWord(int pass) {
    return getField(element(strategyCopy.data(), SfRec::passWords, std::clamp(pass, 0, 4)), RecField<int16_t>{0});
}
int passByte(RecArray array, int pass) { return *element(strategyCopy.data(), array, std::clamp(pass, 0, 4)); }

int installChecked(int32_t connId, int objIndex, uint8_t* conn) {
    AltPush();
    AltPut(DbKind::Conn, connId, objIndex, conn);
    if (RouteInstallCheck() != 1) {
        AltPop(0);
        return 0;
    }
    AltMapOld(1);
    AltMapAll(0);
    AltPop(1);
    return 1;
}

bool hasUnroutedSegment(const uint8_t* c) {
    const int n = ccount(c);
    for (int i = 0; i + 1 < n; ++i)
        if (clayer(c, i) == 0)
            return true;
    return false;
}
} // namespace autoroute_detail

namespace {

BatchSwitches batch;
RouteStatistics statistics;
std::vector<std::string> messages;
std::vector<int32_t> skipped;

constexpr int kRipBackMarker = 4;

void setPassWord(int pass, int value) {
    setField(element(strategy().data(), SfRec::passWords, pass), RecField<int16_t>{0}, int16_t(value));
}

// Milliseconds of a steady clock: the run's elapsed time is real time, whatever the host's tick
// count does (the headless host's moves on at each read so that timed waits end).
int64_t now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A router inconsistency ends the run with a message instead of the process.
template <class F> int guarded(F&& f, int failure) {
    try {
        return f();
    } catch (const RouterError& e) {
        char text[160];
        std::snprintf(text, sizeof text, "The autorouter stopped: internal error %d (%d)", e.code, e.value);
        autorouteReport(text);
        engine().idleStep = nullptr;
        engine().toolCallback = nullptr;
        routeSwitches().mapValid = 0;
        UrResetLists();
        while (AltGetDepth() > 0)
            AltPop(0);
        mzGoal().connId = 0;
        return failure;
    }
}

// Moves a windowed map so that its lower left corner is at (x, y) (on a pair of grid steps),
// keeping its size or taking W by H grid steps; the design records the window as its visible
// one. 1 when the map is ready.
int placeWindow(int32_t x, int32_t y, int32_t W, int32_t H) {
    const int32_t grid = std::max(mazeGeometry().grid, 1);
    readHeader();
    header().batchWindow[0] = x + W * grid / 2;
    header().batchWindow[1] = y + H * grid / 2;
    DbPut(&header());
    UrResetLists();
    mzClose();
    MazeWindowOverride(true, x - x % (2 * grid), y - y % (2 * grid), W, H);
    const int ok = mzInit(1);
    MazeWindowOverride(false);
    if (!ok)
        return 0;
    PrepCost(0);
    routeSwitches().windowedMap = 1;
    return 1;
}

// Loads the routing window's objects and its map. A window that holds more objects than the
// router's list is split: a window of half its size at the same corner, until the objects fit
// or the map is as small as a window gets; the sweep then steps by the smaller window.
int validateWindow() {
    for (;;) {
        if (UrObjValidate(0) == 1)
            return 1;
        const MazeGeometry& geo = mazeGeometry();
        constexpr int32_t smallest = 40;
        if (AskInterrupt() || !urObjOverflowed() || !geo.windowed || (geo.W <= smallest && geo.H <= smallest))
            return 0;
        LogStr("Routing window split: it holds more objects than the router's list");
        if (!placeWindow(geo.originX, geo.originY, std::max(geo.W / 2, smallest),
                         std::max(geo.H / 2, smallest)))
            return 0;
    }
}

int loopIdle() { return batchRouteLoop(); }
int choiceCallback(int command) { return batchRouteChoice(command); }

void installRun() {
    engine().toolCallback = choiceCallback;
    engine().idleStep = loopIdle;
}

void removeRun() {
    engine().idleStep = nullptr;
    engine().toolCallback = nullptr;
    // The panes show the routed board.
    UNotifyPanes(cmd::Refresh);
}

// Maps a connection's stretch back into the routing map after an attempt took it out.
void remapCurrent() {
    MzGoal& g = mzGoal();
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    if (g.objIndex == 0)
        g.objIndex = uint16_t(UrObjFindConn(g.connId));
    if (g.objIndex && urObjValid())
        ConnMap(c.data(), g.objIndex, g.crn1Index, std::min<int>(g.crn2Index, connCount(c.data()) - 1), 0);
}

// The pass's rip-back marker: set while a second chance routes on from what the connection kept,
// so that a path whose shove fails is kept as the best partial path.
void setRipBackMarker(bool on) {
    const int word = passWord(mzGoal().pass);
    setPassWord(mzGoal().pass, on ? (word | kRipBackMarker) : (word & ~kRipBackMarker));
}

// A path whose shove failed, offered as the best partial path while the marker is set.
void offerNearest(const uint8_t* path) {
    const MzGoal& g = mzGoal();
    if ((passWord(g.pass) & kRipBackMarker) || g.attemptKind == 0)
        NearestSave(path);
}

// The tidying of an installation's level before its final check.
void tidyInstallation() {
    StraightenAlt();
    if (!(routeSwitches().optionBits & kOptNoCleanAlt))
        CleanAlt();
}

// Prepares the connection `connId` for its attempts. The batch searches with the fast
// expansion (see `UrStartRun`), which alone must not cut the attempts: a connection of a pass
// that is not "Fast" gets the pass's "Route Attempt" (`iterateLimit`), and two only once a
// "Fast" pass has run in this run.
int startBatchConn() {
    MzGoal& g = mzGoal();
    if (passWord(g.pass) & kPassFast)
        batch.fastPassRun = 1;
    const int r = startConn();
    if (r == 1 && !batch.fastPassRun)
        routeSwitches().attemptsLeft = g.iterateLimit;
    return r;
}

// Starts the attempts on the connection `connId` of pass `pass`: the memory heuristic first
// when the pass asks for it, then the maze.
int beginConnection() {
    MzGoal& g = mzGoal();
    const int word = passWord(g.pass);
    if (word & kPassHeuristics) {
        const int h = heurAttempt();
        if (h == 3) {
            ++g.routedCount;
            batch.passMapLoaded = 0;
            g.connId = 0;
            return 2;
        }
    }
    if (!(word & kPassMaze))
        return 0;
    setRipBackMarker(false);
    NearestReset();
    return startBatchConn();
}

// Routes pass work over the ranked list: 1 when an attempt was started (or a route installed).
int takeNextRanked() {
    MzGoal& g = mzGoal();
    RouteFindNext();
    if (g.connId == 0)
        return 0;
    --g.remainingCount;
    const int r = beginConnection();
    if (r == 1 || r == 2)
        return 1;
    g.connId = 0;
    return 1;
}

int windowEnd();

int passEnd() {
    MzGoal& g = mzGoal();
    g.connId = 0;
    g.ripBack = 1;
    if (nextPass() == 1)
        return 1;
    return windowEnd();
}

int windowEnd() {
    MzGoal& g = mzGoal();
    // A mapping stopped by ESC does not finish the window.
    if (AskInterrupt()) {
        batchRouteChoice(CmdCancel);
        return 1;
    }
    if (g.connId != 0)
        routerFatal(53566);
    ++batch.windowsDone;
    if (Flags['w' - 'a']) {
        trace("routeLoop: -w");
        showStatistics();
        batchRouteChoice(CmdCancel);
        UPostCommand(30116);
        return 1;
    }
    if (g.attemptKind == int32_t(AttemptKind::Window) || g.attemptKind == int32_t(AttemptKind::Component)) {
        trace("routeLoop: completed Window or Comp");
        showStatistics();
        batchRouteChoice(CmdCancel);
        return 1;
    }
    BatchWindowBackup();
    g.ripBack = 1;
    for (;;) {
        const int moved = nextWindow();
        if (moved != 1) {
            g.ripBack = 1;
            return nextSweep();
        }
        writeStrategy();
        UrZoomToWindow();
        if (AskInterrupt()) {
            batchRouteChoice(CmdCancel);
            return 1;
        }
        if (validateWindow() == 1) {
            g.pass = 0;
            batch.passMapLoaded = 1;
            if (nextPass() != 1)
                return nextSweep();
            return 1;
        }
        if (AskInterrupt()) {
            batchRouteChoice(CmdCancel);
            return 1;
        }
    }
}

int loopStep() {
    MzGoal& g = mzGoal();
    RouteSwitches& sw = routeSwitches();
    trace("routeLoop: connIndex=%d", g.connId);
    // ESC between steps stops the run as the key reaching the call-back would: a pass, window or
    // sweep is never finished by an interrupted mapping.
    if (AskInterrupt()) {
        batchRouteChoice(CmdCancel);
        return 1;
    }
    if (g.connId) {
        const int r = oneAttempt();
        switch (r) {
        case 0:
            return 1;
        case 3:
            WaveReset();
            ++g.routedCount;
            batch.secondChance = batch.secondChanceStep = 0;
            batch.passMapLoaded = 0;
            g.connId = 0;
            return 1;
        case 4:
            batchRouteChoice(CmdCancel);
            batch.secondChanceStep = 0;
            return 1;
        default:
            break;
        }
        // Given up.
        const bool fast = (passWord(g.pass) & kPassFast) != 0;
        if (!batch.secondChance && !batch.secondChanceStep && g.attemptKind != 0 &&
            g.attemptKind != int32_t(AttemptKind::OneConnection) && passByte(SfRec::attempts, g.pass) > 25 && !fast) {
            batch.secondChance = batch.secondChanceStep = 1;
            WaveReset();
            if (MapAll() == 1) {
                // The second chance pushes harder (shove level 400).
                sw.secondChance = 1;
                setRipBackMarker(!(passWord(g.pass) & kPassViaReduce));
                NearestReset();
                if (startBatchConn() == 1)
                    return 1;
            }
        }
        batch.secondChance = batch.secondChanceStep = 0;
        if (passWord(g.pass) & kRipBackMarker) {
            g.useNearest = 1;
            if (NearestRestore(workBuffer()) && InstallPath() == 1) {
                ++g.routedCount;
                batch.passMapLoaded = 0;
                g.connId = 0;
                return 1;
            }
        }
        if (passWord(g.pass) & (kPassViaReduce | kPassAutoDfm))
            KeepRouteAfterGiveUp();
        remapCurrent();
        WaveReset();
        g.connId = 0;
        return 1;
    }
    trace("routeLoop: completed conn");
    if (g.attemptKind == int32_t(AttemptKind::OneConnection)) {
        batchRouteChoice(CmdCancel);
        return 1;
    }
    if (g.attemptKind == int32_t(AttemptKind::SweepNoWindows)) {
        if (--g.remainingCount >= 0 && NextUnroutedConn()) {
            g.ripBack = 1;
            if (UrZoomToConn()) {
                if (g.pass == 0 || !(passWord(g.pass) & kPassEnabled))
                    nextPass();
                const int r = beginConnection();
                if (r == 1 || r == 2)
                    return 1;
            } else {
                char text[128];
                std::snprintf(text, sizeof text, "Connection %d skipped: it lies outside the routing map", g.connId);
                autorouteReport(text);
            }
            g.connId = 0;
            return 1;
        }
        return nextSweep();
    }
    if (!sw.mapValid) {
        LogStr("Skipped window due to overload");
        autorouteReport("Skipped window due to overload: the routing window could not be mapped");
        return windowEnd();
    }
    switch (RunPassOperation(passWord(g.pass))) {
    case PassOperation::Done: return passEnd();
    case PassOperation::Stopped: return 1;
    case PassOperation::NotOne: break;
    }
    if (batch.rankPending) {
        RouteFindNext();
        return 1;
    }
    if (g.nextObj)
        return takeNextRanked();
    return passEnd();
}

} // namespace

BatchSwitches& batchSwitches() { return batch; }
const RouteStatistics& lastStatistics() { return statistics; }
const std::vector<std::string>& autorouteMessages() { return messages; }
void autorouteMessagesClear() {
    messages.clear();
    skipped.clear();
}

void autorouteSkip(int32_t connId, const char* why) {
    if (std::find(skipped.begin(), skipped.end(), connId) != skipped.end())
        return;
    skipped.push_back(connId);
    char text[256];
    std::snprintf(text, sizeof text, "Connection %d skipped: %s", connId, why);
    autorouteReport(text);
}

void autorouteReport(const std::string& text) {
    messages.push_back(text);
    LogStr(text.c_str());
    UStatusShow(text);
}

int UrStartRun() {
    MzGoal& g = mzGoal();
    batch.runStart = now();
    AskInterruptReset();
    g.routedCount = 0;
    g.connId = 0;
    g.ripBack = 1;
    // The batch searches with the fast expansion, as a single connection does: the maze's
    // cost-ordered expansion gives up on connections that the fast one routes.
    g.fastSearch = 1;
    batch.secondChance = batch.secondChanceStep = 0;
    batch.windowsDone = 0;
    batch.fastPassRun = 0;
    NextUnroutedConnReset();
    const EngineWindow* w = engine().currentWindow;
    if (!w || w->mode != ModeRoute) {
        autorouteReport("The autorouter runs in route mode only");
        return 0;
    }
    readHeader();
    // A board saved before designs got default passes has none in its own strategy.
    if (header().strategyIndex == 0)
        sweepZeroDefaultPasses();
    readStrategy();
    if (validateWindow() == 1) {
        g.pass = 0;
        batch.passMapLoaded = 1;
        if (!nextPass()) {
            UMessageInfo(engineText(53541));
            // A batch sweep without a pass to run is finished, so that the batch goes on.
            if (header().strategyIndex != 0)
                nextSweep();
            return 0;
        }
    }
    installRun();
    return 1;
}

int batchRouteLoop() {
    return guarded([] { return loopStep(); }, 0);
}

int batchRouteChoice(int command) {
    trace("routeChoice: entering");
    MzGoal& g = mzGoal();
    switch (command) {
    case cmd::PointerMoved:
        return 0;
    case CmdCancel:
    case cmd::LetGo: {
        trace("routeChoice: LET-GO");
        WaveReset();
        Flags['b' - 'a'] = 0;
        if (g.connId)
            remapCurrent();
        PrepCost(0);
        if (g.attemptKind == int32_t(AttemptKind::SweepWindows) || g.attemptKind == int32_t(AttemptKind::Window))
            if (!Flags['w' - 'a'] && statistics.line1.empty())
                showStatistics();
        if (urObjValid())
            UrObjConnFlagsClear(kObjInRun);
        g.pathCost = g.routedCount = g.remainingCount = g.connId = 0;
        g.objIndex = 0;
        batch.secondChance = 0;
        routeSwitches().repeats = 0;
        removeRun();
        readHeader();
        if (header().strategyIndex != 0) {
            // The batch stops: the sweep stays recorded in the design so that 30280 resumes it.
            header().strategyIndex = 0;
            DbPut(&header());
            readStrategy();
            if (engine().currentWindow)
                URestartMode();
        }
        return 1;
    }
    case cmd::RedrawTemp:
        if (!urObjValid()) {
            UrObjValidate(0);
            g.objIndex = uint16_t(UrObjFindConn(g.connId));
        }
        return 1;
    case cmd::EraseTemp:
    case cmd::ContextMenu:
        return 1;
    default:
        return 0;
    }
}

void RouteFindNext() {
    MzGoal& g = mzGoal();
    if (g.nextObj && urObjValid()) {
        g.objIndex = uint16_t(g.nextObj);
        if (urObj(g.objIndex).kind != ObjConn)
            routerFatal(53597, g.objIndex);
        g.connId = urObj(g.objIndex).id;
        g.nextObj = int16_t(std::max(rankNext(g.objIndex), 0));
        g.crn1Index = 0;
        ConnBuffer c;
        ConnGet(g.connId, c.data());
        g.crn2Index = int16_t(connCount(c.data()) - 1);
        return;
    }
    trace("RouteFindNext: new pass");
    if (!urObjValid() && validateWindow() != 1) {
        g.nextObj = 0;
        batch.rankPending = 0;
        return;
    }
    AltPush();
    RankRoutes();
    AltPop(1);
    g.connId = 0;
    g.objIndex = 0;
    batch.rankPending = 0;
}

int nextPass() {
    MzGoal& g = mzGoal();
    trace("nextPass: completed pass %d", g.pass);
    readStrategy();
    for (;;) {
        ++g.pass;
        if (g.pass > 4) {
            batch.resumePass = 0;
            return 0;
        }
        const int word = passWord(g.pass);
        if (!(word & kPassEnabled) || (word & kPassDone) || (word & kPassFanout))
            continue;
        if (g.attemptKind == int32_t(AttemptKind::SweepNoWindows) && !(word & kPassMaze))
            continue;
        const int pass = g.pass;
        PrepCost(pass);
        g.pass = int16_t(pass);
        g.connId = 0;
        if (!(word & kPassWorkMask))
            continue;
        if (!batch.passMapLoaded && MapAll() != 1) {
            batch.resumePass = 0;
            return 0;
        }
        g.nextObj = 0;
        g.connId = 0;
        batch.resumePass = g.pass;
        batch.rankPending = 1;
        return 1;
    }
}

int nextWindow() {
    MzGoal& g = mzGoal();
    (void)g;
    const MazeGeometry& geo = mazeGeometry();
    trace("nextWindow: completed window at [%d,%d]", geo.originX, geo.originY);
    mzGoal().connId = 0;
    UrResetLists();
    readHeader();
    readStrategy();
    if (!geo.windowed)
        return 0; // the map covers the whole board: one window is the sweep
    const int32_t grid = std::max(header().gridDiv, 1);
    // The window is the route box with the map's border of 14 steps (or a part of it when the box
    // held more objects than the router's list); windows overlap by 12 steps.
    const int32_t stepX = std::max(geo.W - 26, 1) * grid, stepY = std::max(geo.H - 26, 1) * grid;
    uint8_t* primary = strategy().data() + SfBatch::directionState.offset;
    uint8_t* secondary = strategy().data() + SfBatch::directionState2.offset;
    const uint8_t startPrimary = getField(strategy().data(), SfBatch::direction);
    const uint8_t startSecondary = getField(strategy().data(), SfBatch::direction2);
    int32_t x = geo.originX, y = geo.originY;
    const int32_t w = geo.W * grid, h = geo.H * grid;
    const int32_t startX = header().checkWindow[2] - w / 2, startY = header().checkWindow[3] - h / 2;
    // The board's edges the sweep runs to: nothing beyond the outline is routed.
    const DbBox board = routingExtents(header());
    auto valid = [](int d) { return d == 1 || d == 2 || d == 4 || d == 8; };
    // One axis: moves (x or y) by the direction, or reports the axis done.
    auto axis = [&](uint8_t* dir, uint8_t start, bool isPrimary) -> bool {
        for (int turn = 0; turn < 2; ++turn) {
            switch (*dir & 0x1F) {
            case 1:
                if (y + h < board.top) {
                    y += stepY;
                    return true;
                }
                y = startY;
                *dir = 2;
                if (start == 2)
                    return false;
                continue;
            case 2:
                if (board.bottom < y) {
                    y -= stepY;
                    return true;
                }
                y = startY;
                *dir = 1;
                if (start == 1 || y + h >= board.top)
                    return false;
                y = startY + stepY;
                return true;
            case 4:
                if (board.left < x) {
                    x -= stepX;
                    return true;
                }
                x = startX;
                *dir = 8;
                if (start == 8)
                    return false;
                continue;
            case 8:
                if (x + w < board.right) {
                    x += stepX;
                    return true;
                }
                x = startX;
                *dir = 4;
                if (start != 4 && board.left < x) {
                    x = startX - stepX;
                    return true;
                }
                return false;
            default:
                (void)isPrimary;
                return false;
            }
        }
        return false;
    };
    if (!valid(*primary & 0x1F) || !valid(*secondary & 0x1F)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The strategy's sweep directions %d and %d are not 1, 2, 4 or 8: the sweep ends here",
                      *primary & 0x1F, *secondary & 0x1F);
        autorouteReport(text);
        return 0;
    }
    if (!axis(primary, startPrimary & 0x1F, true)) {
        // The primary axis starts again at the start; the secondary axis moves one step.
        const bool primaryVertical = (*primary & 0x03) != 0;
        if (primaryVertical)
            y = startY;
        else
            x = startX;
        if (!axis(secondary, startSecondary & 0x1F, false))
            return 0;
    }
    writeStrategy();
    return placeWindow(x, y, geo.W, geo.H);
}

int nextSweep() {
    readHeader();
    trace("nextSweep: completed Sweep %d", header().strategyIndex);
    removeRun();
    showStatistics();
    readStrategy();
    for (int p = 1; p <= 4; ++p)
        if (passWord(p) & kPassEnabled)
            setPassWord(p, passWord(p) | kPassDone);
    writeStrategy();
    BatchSweepSave(header().strategyIndex);
    UPostCommand(30280);
    return 1;
}

int RouteSweepStart(int operation) {
    return guarded(
        [operation] {
            readHeader();
            if (header().strategyIndex == 0) {
                autorouteReport("A route sweep cannot start outside a batch run");
                return 0;
            }
            char text[64];
            std::snprintf(text, sizeof text, "Routing sweep %d", header().strategyIndex);
            UStatusShow(text);
            statistics = {};
            MzGoal& g = mzGoal();
            g.attemptKind = operation == 5 ? int32_t(AttemptKind::SweepNoWindows) : int32_t(AttemptKind::SweepWindows);
            // A sweep over windows starts (and a resumed one starts again) at its start centre.
            const MazeGeometry& geo = mazeGeometry();
            if (operation != 5 && geo.windowed && header().checkWindow[2] != NoBatchCentre) {
                const int32_t grid = std::max(geo.grid, 1);
                if (!placeWindow(header().checkWindow[2] - geo.W * grid / 2,
                                 header().checkWindow[3] - geo.H * grid / 2, geo.W, geo.H)) {
                    // The sweep ends so that the batch goes on with the next one.
                    autorouteReport("The routing window at the sweep's start cannot be mapped: the sweep ends");
                    nextSweep();
                    return 0;
                }
            }
            const int started = UrStartRun();
            if (operation == 5 && started) {
                g.remainingCount = 0;
                ConnBuffer c;
                for (int32_t id = 1; id <= header().connCount; ++id) {
                    ConnGet(id, c.data());
                    if (!(getField(c.data(), ConnRec::flags) & ConnFlagNotSelectable) && hasUnroutedSegment(c.data()))
                        ++g.remainingCount;
                }
            }
            return started;
        },
        0);
}

RouteStatistics countRouted() {
    RouteStatistics s;
    readHeader();
    ConnBuffer c;
    for (int32_t id = 1; id <= header().connCount; ++id) {
        ConnGet(id, c.data());
        if (getField(c.data(), ConnRec::flags) & ConnFlagNotSelectable)
            continue;
        ++s.total;
        if (!hasUnroutedSegment(c.data()))
            ++s.routed;
    }
    return s;
}

std::string routedLine(int routed, double seconds) {
    char line[128];
    if (routed < 1)
        std::snprintf(line, sizeof line, "No connection was routed");
    else if (seconds > 7200)
        std::snprintf(line, sizeof line, "%d connections routed in %.2f hours", routed, seconds / 3600.0);
    else if (seconds > 120)
        std::snprintf(line, sizeof line, "%d connections routed in %.2f minutes", routed, seconds / 60.0);
    else
        std::snprintf(line, sizeof line, "%d connections routed in %.0f seconds", routed, seconds);
    return line;
}

void showStatistics() {
    trace("showStatistics: calculating");
    RouteStatistics s = countRouted();
    s.routedThisRun = mzGoal().routedCount;
    s.seconds = double(now() - batch.runStart) / 1000.0;
    s.line1 = routedLine(s.routedThisRun, s.seconds);
    char line[256];
    if (s.total == 0)
        std::snprintf(line, sizeof line, "The design has no connection to route");
    else
        std::snprintf(line, sizeof line, "%d of %d connections routed (%d%%)", s.routed, s.total, s.routed * 100 / s.total);
    s.line2 = line;
    LogStr(s.line1.c_str());
    LogStr(s.line2.c_str());
    if (!Flags['b' - 'a'])
        UMessageInfo(s.line1 + "\n" + s.line2);
    statistics = s;
}

int AutorouteServices::modeCommand(int mode, int command) {
    // A run's commands reach its call-back first; the rest goes to route mode.
    return next().modeCommand(mode, command);
}

int AutorouteServices::routerAlloc() {
    const int r = next().routerAlloc();
    DbRec h;
    DbGet(&h);
    if (r == 1 || h.strategyIndex == 0)
        return r;
    // The sweep's router cannot be set up (its strategy has values the router refuses): the
    // sweep is skipped with a message and the batch goes on with the next one.
    const int sweep = h.strategyIndex;
    char text[320];
    std::snprintf(text, sizeof text, "Sweep %d skipped: %s", sweep,
                  routerMessage().empty() ? "the router could not be started" : routerMessage().c_str());
    autorouteReport(text);
    readStrategy();
    for (int p = 1; p <= 4; ++p)
        if (passWord(p) & kPassEnabled)
            setPassWord(p, passWord(p) | kPassDone);
    writeStrategy();
    UPostCommand(30280);
    return 0;
}

void AutorouteServices::freeViaRemoveDuplicates() {
    if (designOpen() && FrViaRemoveDuplicates())
        UrResetLists();
    next().freeViaRemoveDuplicates();
}

namespace {
std::unique_ptr<AutorouteServices> installed;
} // namespace

void installAutorouter(bool on) {
    if (on) {
        installRouter(true);
        installShove(true);
        setInstallTidyHook(tidyInstallation);
        setPathRefusedHook(offerNearest);
        installFanoutPath(true);
        installed = std::make_unique<AutorouteServices>(&services());
        setServices(installed.get());
    } else {
        setServices(nullptr);
        setInstallTidyHook(nullptr);
        setPathRefusedHook(nullptr);
        installFanoutPath(false);
        installShove(false);
        installRouter(false);
        installed.reset();
    }
}

int runBatch(EngineHost& h, int limit) {
    int steps = 0;
    while (steps < limit) {
        if (engine().idleStep) {
            engine().idleStep();
            ++steps;
            continue;
        }
        if (h.posted.empty())
            break;
        const int command = h.posted.front();
        if (command == cmd::CloseProgram)
            break; // the program closes (switch k after its save): the batch is over
        h.posted.erase(h.posted.begin());
        h.command(command);
    }
    return steps;
}

} // namespace pcb
