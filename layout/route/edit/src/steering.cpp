// Steering: the maze router's wavefronts grow in idle steps and the path to the pointer's cell
// is shown; a click installs it.
#include "pcb/route/edit/steering.h"

#include "edit_internal.h"
#include "route_tool_internal.h"

#include "pcb/autoroute/pick_segment.h"
#include "pcb/autoroute/straighten.h"
#include "pcb/drc/online_check.h"
#include "pcb/quad_tree.h"
#include "pcb/route/object_list.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/maze.h"
#include "pcb/route/path_search.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/wave.h"
#include "pcb/selection.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

struct Steer {
    bool active = false;
    int tool = 0;
    int layer = 0;      // the layer of the last layer command, 0 the best one
    int shownLayer = 0; // the layer the shown path reaches the pointer on
    bool shown = false;
    ConnBuffer path;    // the path shown
    bool met = false;   // the fronts have met: the whole path through the meeting is known
    MzGoal metGoal;
    ConnBuffer metPath;
    int latchDepth = 0;  // the edit level that holds the latched corners (30428), 0 none
    int32_t grid[2] = {}; // the window's snap grid before steering
    bool snapSet = false;
    redit::ViewSteps view; // the shown path is off the view while it is repainted
} st;

// Tool 30428 holds the corners before the stretch where they are (corners 0 .. crn1Index - 2 get
// the Latched flag). The flags live in an edit level of their own, open while steering runs: a
// click installs the path inside it and clears them again before the level is installed, so
// they never reach the design outside an undo level and one undo takes the whole step back.
void latchEarlierCorners() {
    MzGoal& g = mzGoal();
    if (st.tool != tool::Route3 || g.crn1Index <= 1 || st.latchDepth)
        return;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    AltPush();
    st.latchDepth = AltGetDepth();
    for (int i = 0; i <= g.crn1Index - 2 && i < ncorners(c.data()); ++i)
        setFlags(c.data(), i, uint16_t(flagsOf(c.data(), i) | ConnCornerLatched));
    putConn(g.connId, c.data());
}

// The latches taken off the held connection again; keep 1 installs their level (with what a
// click installed in it), 0 discards it.
void releaseLatches(int keep) {
    if (!st.latchDepth)
        return;
    while (AltGetDepth() > st.latchDepth)
        AltPop(0);
    const int16_t id = mzGoal().connId;
    if (keep && id >= 1) {
        ConnBuffer c;
        AltGet(DbKind::Conn, id, c.data());
        for (int i = 0; i < ncorners(c.data()); ++i)
            setFlags(c.data(), i, uint16_t(flagsOf(c.data(), i) & ~ConnCornerLatched));
        putConn(id, c.data());
    }
    while (AltGetDepth() >= st.latchDepth)
        AltPop(keep);
    st.latchDepth = 0;
}

// Every edit level above the latches' discarded.
void popToLatches() {
    while (AltGetDepth() > st.latchDepth)
        AltPop(0);
}

// Whether a path routes any length (a pointer on an end's own cell routes nothing).
bool routesSomething(const uint8_t* p) {
    for (int i = 0; i + 1 < ncorners(p); ++i)
        if (layerOf(p, i) != 0 && !samePoint(p, i, i + 1))
            return true;
    return false;
}

void eraseShown() {
    if (st.shown)
        paintRubberBand(0, st.path.data());
}

void showPath(const uint8_t* path) {
    eraseShown();
    connCopy(st.path.data(), path);
    paintRubberBand(1, st.path.data());
    st.shown = true;
}

int steerSeed() {
    st.layer = 0;
    st.shownLayer = 0;
    st.shown = false;
    st.met = false;
    NearestReset();
    WaveReset();
    if (mzSeed() == 1)
        return 1;
    trace("Can't seed path");
    return 0;
}

// The first path once the fronts have met.
void firstPath() {
    MzGoal& g = mzGoal();
    if (g.srcDir == 0 && g.tgtDir == 0) {
        trace("Wavefront exhausted");
        engine().idleStep = nullptr;
        return;
    }
    if (st.met)
        return;
    trace("First path found");
    if (PathFind(workBuffer()) != 1)
        return;
    st.met = true;
    st.metGoal = g;
    connCopy(st.metPath.data(), workBuffer());
    if (!st.shown)
        showPath(workBuffer());
}

// The path to the pointer's cell on layer L: 1 when the cell has been reached there.
int tryLayer(int layer, int cx, int cy) {
    if (!layerRoutable(layer) || (layerFlags(layer) & 0x36))
        return 0;
    const int cell = MazeCellGet(cx, cy, layer) & 0x3F;
    const int code = cell & 0x1F;
    if (!(cell & kSideSource) && (code == 0 || code >= kCellFastFree))
        return 0; // not reached, or blocked
    MzGoal& g = mzGoal();
    g.meetCell[0] = int16_t(cx), g.meetCell[1] = int16_t(cy);
    g.meetLayer = uint8_t(layer);
    const bool fromSource = cell & kSideSource;
    if (fromSource)
        g.srcDir = uint8_t(cell), g.tgtDir = 0;
    else
        g.srcDir = kSideSource, g.tgtDir = uint8_t(cell);
    uint8_t* p = workBuffer();
    if (PathFind(p) != 1)
        return 0;
    // The stretch between the pointer and the end the search has not brought there stays a
    // ratsnest line: only the searched part is routed by a click.
    const int32_t mx = boardX(cx), my = boardY(cy);
    const int n = ncorners(p);
    int meet = -1;
    for (int i = 0; i < n && meet < 0; ++i)
        if (X(p, fromSource ? n - 1 - i : i) == mx && Y(p, fromSource ? n - 1 - i : i) == my)
            meet = fromSource ? n - 1 - i : i;
    if (meet < 0)
        return 0;
    for (int i = fromSource ? meet : 0; i < (fromSource ? n - 1 : meet); ++i) {
        setLayer(p, i, 0);
        setWidth(p, i, 0);
    }
    return 1;
}

void steerToPointer() {
    int32_t x = 0, y = 0;
    snappedPointer(x, y);
    const int cx = cellX(x), cy = cellY(y);
    if (!cellInArea(cx, cy))
        return;
    MzGoal& g = mzGoal();
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    // Where the pointer's cell has not been reached (yet), no path is shown.
    auto none = [] {
        eraseShown();
        st.shown = false;
    };
    if (st.layer) {
        if (!tryLayer(st.layer, cx, cy))
            return none();
        st.shownLayer = st.layer;
        showPath(workBuffer());
        return;
    }
    int32_t best = 999999999;
    int bestLayer = 0;
    MzGoal bestGoal;
    ConnBuffer bestPath;
    for (int l = 1; l <= designHeader().layerCount; ++l) {
        if (!redit::netAllowsLayer(netOf(c.data()), l) || !tryLayer(l, cx, cy))
            continue;
        if (g.pathCost < best) {
            best = g.pathCost, bestLayer = l;
            bestGoal = g;
            connCopy(bestPath.data(), workBuffer());
        }
    }
    if (!bestLayer)
        return none();
    if (!routesSomething(bestPath.data()) && st.met) {
        // The pointer on an end: the whole path through the fronts' meeting.
        bestGoal = st.metGoal;
        connCopy(bestPath.data(), st.metPath.data());
    }
    g = bestGoal;
    connCopy(workBuffer(), bestPath.data());
    st.shownLayer = bestLayer;
    showPath(bestPath.data());
}

// The held stretch prepared and seeded afresh; 0 when that cannot be done.
int restart() {
    MzGoal& g = mzGoal();
    g.attemptKind = 0;
    g.fastSearch = 0;
    g.viasAllowed = st.tool == tool::Route2 ? 1 : 0;
    latchEarlierCorners();
    if (PrepConn(workBuffer()) != 1)
        return 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    paintConnSegs(c.data(), 1, g.crn1Index, g.crn2Index, 0);
    if (steerSeed() != 1)
        return 0;
    engine().idleStep = SteerStep;
    g.shoveLevel = 300;
    return 1;
}

int click() {
    MzGoal& g = mzGoal();
    if (!st.shown) {
        UBeep();
        UStatusShow("No path reaches the pointer yet: move it where the search has been.");
        return 1;
    }
    int32_t x = 0, y = 0;
    snappedPointer(x, y);
    connCopy(workBuffer(), st.path.data());
    eraseShown();
    st.shown = false;
    const int16_t held = g.connId;
    const int net = [&] {
        ConnBuffer c;
        AltGet(DbKind::Conn, held, c.data());
        return netOf(c.data());
    }();
    popToLatches();
    const uint16_t obj = g.objIndex;
    const int16_t c1 = g.crn1Index, c2 = g.crn2Index;
    bool installed = InstallPath() == 1;
    if (!installed) {
        // The best partial path the refused install left, when there is one.
        g.connId = held, g.objIndex = obj, g.crn1Index = c1, g.crn2Index = c2;
        popToLatches();
        installed = NearestRestore(workBuffer()) == 1 && InstallPath() == 1;
    }
    if (installed) {
        releaseLatches(1);
        g.connId = held;
        g.objIndex = objIndexOf(held);
        // Steering goes on with the stretch at the pointer, when one is left.
        if (PickSegment(x, y, net) == 1) {
            trace("Restarting steering");
            MazeReset(1, 0);
            if (restart() == 1)
                return 1;
        }
        SteerEnd(1);
        return 1;
    }
    UBeep();
    UStatusShow("The path could not be installed: the search starts again.");
    popToLatches();
    g.connId = held;
    g.objIndex = objIndexOf(held);
    MazeReset(0, 0);
    if (steerSeed() == 1) {
        engine().idleStep = SteerStep;
        return 1;
    }
    SteerEnd(1);
    return 1;
}

} // namespace

bool steerActive() {
    return st.active;
}

bool steerPathShown() {
    return st.active && st.shown;
}

int SteerInit(int tool) {
    MzGoal& g = mzGoal();
    const RouteSwitches& sw = routeSwitches();
    if (g.connId < 1 || g.connId > designHeader().connCount || !g.objIndex || !sw.routerActive || !sw.mapValid) {
        UBeep();
        return 0;
    }
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int n = ncorners(c.data());
    if (g.crn1Index < 0 || g.crn1Index + 1 >= n || layerOf(c.data(), g.crn1Index) != 0) {
        UStatusBeepTimed(2, "Steering routes a ratsnest line: pick an unrouted stretch.");
        g.connId = 0, g.objIndex = 0;
        return 0;
    }
    g.crn2Index = int16_t(g.crn1Index + 1);
    // Keys pressed before steering started (an Escape that ended the last gesture) do not
    // interrupt its search.
    for (const PollKey k : {PollKey::Escape, PollKey::F1, PollKey::F2, PollKey::F3, PollKey::F9,
                            PollKey::ZoomIn, PollKey::ZoomOut})
        host().keyPressedSincePoll(k);
    AskInterruptReset();
    st = Steer{};
    st.active = true;
    st.tool = tool;
    // The markers of the connection's earlier checks go; what the route breaks as it stands is
    // marked afresh and the prompt names the first error. The rule checks borrow the maze's
    // memory for their tree, so the router's map is loaded again before the search is seeded.
    const int clean = guardedTool(
        [] {
            const MzGoal held = mzGoal();
            ConnBuffer now;
            AltGet(DbKind::Conn, held.connId, now.data());
            SteerClearErrors(held.connId);
            const bool own = mzQTreeValid == 0;
            if (own)
                MzQTreeInit();
            MzQTreeUpdateAlt();
            const int r = SteerCheckConn(held.connId, held.objIndex, now.data());
            if (own)
                MzQTreeClose();
            mzGoal() = held;
            if (!routeSwitches().mapValid || !urObjValid())
                UrObjValidate(0);
            mzGoal().objIndex = objIndexOf(held.connId);
            return r;
        },
        1);
    std::string prompt;
    if (const EngineWindow* w = engine().currentWindow; w && w->textBlock)
        prompt = w->textBlock->prompt.data();
    const int ok = guardedTool(
        [] {
            MazeReset(1, 1);
            ViaReset();
            return restart();
        },
        0);
    if (ok != 1) {
        UStatusBeepTimed(2, "Steering cannot start here: the ends of the stretch cannot be reached.");
        SteerEnd(1);
        return 0;
    }
    trace("SteerInit: Done");
    engine().toolCallback = SteerTool;
    if (clean != 1)
        USetPrompt(prompt);
    // The pointer snaps to the maze's cells: half the route grid.
    if (EngineWindow* w = engine().currentWindow) {
        st.grid[0] = w->gridX, st.grid[1] = w->gridY;
        st.snapSet = true;
        w->gridX = w->gridY = std::max(routeGridInUse() / 2, 1);
    }
    if (clean == 1)
        ShowNetInfoPrompt();
    return 1;
}

int SteerStep() {
    if (!st.active) {
        engine().idleStep = nullptr;
        return 0;
    }
    return guardedTool(
        [] {
            if (!(routeSwitches().optionBits & 0x2) && WaveExpand(100) == 1)
                firstPath();
            else if (waveStats().count == 0)
                engine().idleStep = nullptr;
            return 1;
        },
        0);
}

void DragThru(int layer) {
    MzGoal& g = mzGoal();
    const int layers = designHeader().layerCount;
    char text[160];
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    if (layer < 1 || layer > layers)
        std::snprintf(text, sizeof text, "Choose a layer to go on with the route.");
    else if (!layerRoutable(layer))
        std::snprintf(text, sizeof text, "Layer %d is not a routing layer.", layer);
    else if (layerFlags(layer) & 0x36)
        std::snprintf(text, sizeof text, "Layer %d is a plane or closed to routing.", layer);
    else if (!redit::netAllowsLayer(netOf(c.data()), layer))
        std::snprintf(text, sizeof text, "This net may not be routed on layer %d.", layer);
    else
        text[0] = 0;
    if (text[0]) {
        UStatusBeepTimed(2, text);
        return;
    }
    eraseShown();
    st.shown = false;
    if (st.tool == tool::Route2) {
        st.layer = layer;
        steerToPointer();
        return;
    }
    if (g.srcLayer == 0) {
        trace("DragThru: no start point");
        st.layer = layer;
        return;
    }
    guardedTool(
        [&] {
            engine().idleStep = SteerStep;
            const int cx = cellX(g.srcPoint[0]), cy = cellY(g.srcPoint[1]);
            MazeReset(0, 0);
            if (steerSeed() != 1) {
                SteerEnd(1);
                return 0;
            }
            st.layer = layer;
            const int from = g.srcLayer;
            if (layer == from) {
                trace("DragThru: already on this layer");
            } else if ((MazeCellGet(cx, cy, from) & 0x1F) != kCellSeed) {
                trace("DragThru: start point not seeded");
            } else if (ViaSiteGet(cx, cy, 1) & 0x20) {
                trace("DragThru: via prevented");
            } else if ((MazeCellGet(cx, cy, layer) & 0x3F) == 0) {
                trace("DragThru: Seeding via from [%d,%d]L%d to L%d", cx, cy, from, layer);
                SeedCell(layer, cx, cy, MazePlaneOfLayer(from) | kSideSource, 0, 1);
            }
            return 1;
        },
        0);
}

void SteerEnd(int clear) {
    MzGoal& g = mzGoal();
    eraseShown();
    st.shown = false;
    releaseLatches(0);
    if (EngineWindow* w = engine().currentWindow; w && st.snapSet)
        w->gridX = st.grid[0], w->gridY = st.grid[1];
    guardedTool(
        [] {
            WaveReset();
            return 1;
        },
        0);
    if (g.connId >= 1 && g.connId <= designHeader().connCount) {
        ConnBuffer c;
        AltGet(DbKind::Conn, g.connId, c.data());
        const int n = ncorners(c.data());
        const int a = std::clamp<int>(g.crn1Index, 0, std::max(n - 1, 0)),
                  b = std::clamp<int>(g.crn2Index, 0, std::max(n - 1, 0));
        paintConnSegs(c.data(), 0, a, b, 0);
        if (g.objIndex && routeSwitches().mapValid && b > a)
            guardedTool(
                [&] {
                    ConnMap(c.data(), g.objIndex, a, b, 0);
                    return 1;
                },
                0);
    }
    if (clear) {
        g.connId = 0;
        g.objIndex = 0;
        USetPrompt("");
    }
    st.active = false;
    st.snapSet = false;
    engine().idleStep = nullptr;
    if (engine().toolCallback == SteerTool)
        engine().toolCallback = nullptr;
    UStatusLineUpdate();
}

int SteerTool(int command) {
    switch (st.view.read(command)) {
    case redit::ViewStep::Hide:
        // The painter keeps what it drew: taken off, it is drawn again after the repaint.
        eraseShown();
        return 1;
    case redit::ViewStep::Hidden:
        return 1;
    case redit::ViewStep::Show:
        if (st.shown)
            paintRubberBand(1, st.path.data());
        return 0; // route mode's own step after a repaint
    case redit::ViewStep::Stop:
        SteerEnd(0);
        return 1;
    case redit::ViewStep::StopAndPass:
        SteerEnd(0);
        return 0;
    case redit::ViewStep::Own:
        break;
    }
    switch (command) {
    case cmd::PointerMoved:
        guardedTool(
            [] {
                steerToPointer();
                if (engine().idleStep && WaveExpand(2) == 1)
                    firstPath();
                return 1;
            },
            0);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
    case cmd::Pick:
        return guardedTool(click, 1);
    case cmd::Cancel:
        SteerEnd(1);
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::FinishMenu, 0, cmd::AddVia, cmd::AddFreeVia, cmd::AddTestPoint, cmd::Lock,
                            cmd::Unlock, cmd::ExchangeEnds, cmd::Tack})
            host().contextMenuAdd(c);
        return 1;
    case cmd::ChangeWidth:
        UMessageInfo("Please use one of the manual route modes to change width.");
        return 1;
    default:
        if (command > cmd::FirstLayerKey && command <= cmd::FirstLayerKey + designHeader().layerCount) {
            if (EngineWindow* w = engine().currentWindow) {
                w->secondLayer = w->layer;
                w->layer = uint8_t(command - cmd::FirstLayerKey);
            }
            DragThru(command - cmd::FirstLayerKey);
            return 1;
        }
        return 0;
    }
}

} // namespace pcb
