/*
 * Runs route mode: it builds and releases the routing map, routes single connections, follows
 * edits and undo, and answers the mode's commands. Commands come in through the service objects
 * that installRouter sets, and guarded turns a RouterError into a refusal. UrRouteConnection
 * checks a connection and fills the shared goal, UrRouteConn starts the search, and routeLoop
 * carries it on as the engine's idle step until the attempt ends. BoardAlloc must have set
 * routerActive first, since UrRouteConnection refuses without it. Work done by other libraries is
 * reached through the hooks.
 */
#include "pcb/route/route_mode.h"

#include "pcb/route/block_map.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/wave.h"
#include "router_internal.h"

#include "pcb/batch.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/router_services.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_map>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {
// A connId of 0 means that no connection is held. An objIndex of 0 means that its entry in the
// object list is not known; the index is good only as long as that list is.
MzGoal goal;
RouteSwitches switches;
// 0 from the start of a request until the attempt ends, then 3 when the connection was routed, 1
// when it could not be, and 4 when the attempt ended the run itself.
int outcome = 0;
std::string message;
// BoardAlloc compares this count before and after starting the map, to tell whether a reason for
// the failure has already been reported.
int refusals = 0;

constexpr int kPassEnabled = 0x1000;
constexpr int kPassMaze = 0x2, kPassAutoDfm = 0x40, kPassViaReduce = 0x200, kPassFast = 0x400;

// Runs a router entry point, turning an internal inconsistency into a reported failure.
template <class F> int guarded(F&& f, int failure) {
    try {
        return f();
    } catch (const RouterError& e) {
        char text[160];
        std::snprintf(text, sizeof text, "The router stopped: internal error %d (%d)", e.code, e.value);
        refuse(text);
        // The callbacks go first, so that the engine does not step into the broken run again. The
        // object list and the map may be half changed and are dropped, to be rebuilt by the next
        // validation, and open edit levels are abandoned. The caller chooses the failure value: 1
        // for commands, which then count as answered, and 0 for starting the router.
        engine().idleStep = nullptr;
        engine().toolCallback = nullptr;
        switches.mapValid = 0;
        UrObjListReset();
        while (AltGetDepth() > 0)
            AltPop(0);
        return failure;
    }
}

// Puts the router in front of the engine's own handling. A command that the router leaves with 0
// goes on to the base class; any other result is final.
class RouterEngineServices : public EngineServices {
public:
    int modeCommand(int mode, int command) override {
        if (mode == ModeRoute) {
            const int r = guarded([&] { return routeModeCommand(unsigned(command)); }, 1);
            if (r)
                return r;
        }
        // Automatic test points run from artwork mode as from route mode.
        if (mode == ModeArtwork && command == cmd::AssignTestPoints && routeModeHooks().testPoints)
            return guarded([&] { return routeModeHooks().testPoints(command); }, 1);
        // Length tuning from artwork mode (the mode cancelled its tool and checked switch u).
        if (mode == ModeArtwork && command == cmd::TuneLengths && routeModeHooks().tuneLengths)
            return guarded([&] { return routeModeHooks().tuneLengths(command); }, 1);
        return EngineServices::modeCommand(mode, command);
    }
    int routerAlloc() override {
        return guarded([] { return UrAlloc(); }, 0);
    }
    // The route tools of route mode go to the interactive route when it is linked in.
    int toolCommand(int t, int command) override {
        const EngineWindow* w = engine().currentWindow;
        // Only the even tool numbers from Track to Route4 are route tools here; an odd number in
        // that range goes to the base class.
        const bool routeTool = t >= tool::Track && t <= tool::Route4 && t % 2 == 0;
        if (routeTool && w && w->mode == ModeRoute && routeModeHooks().routeTool)
            return guarded([&] { return routeModeHooks().routeTool(t, command); }, 1);
        return EngineServices::toolCommand(t, command);
    }
};

class MazeRouterServices : public RouterServices {
public:
    bool mazeAllocated() override { return mazeGeometry().started != 0; }
    // Outside route mode, or with no window, nothing can be out of date, so the answer is true. In
    // route mode the router must be active and its grid must still match.
    bool routerCurrent() override {
        const EngineWindow* w = engine().currentWindow;
        return !w || w->mode != ModeRoute || (routeSwitches().routerActive && mzGridCurrent());
    }
    void releaseForQuadTree() override {
        WaveReset();
        UrClose();
    }
    // Only route mode needs the map back at once; any other mode builds it when route mode is next
    // started. A failed start is reported but not returned, as this call has no result.
    void reinitialiseAfterQuadTree() override {
        const EngineWindow* w = engine().currentWindow;
        if (w && w->mode == ModeRoute)
            guarded([] { return UrAlloc(); }, 0);
    }
    // Slot 0 of the layer table is not a layer, so layers run from 1 to size minus 1 and others
    // give 0. The class is clamped to 0..3: class 7 reads entry 3 and class -1 reads entry 0.
    int32_t classClearance(int layer, int cls) override {
        const auto& l = mazeLayers();
        if (layer < 1 || layer >= int(l.size()))
            return 0;
        return l[size_t(layer)].classSpacing[std::clamp(cls, 0, 3)];
    }
    int32_t traceClearance(int layer) override { return classClearance(layer, 0); }
    // A layer shown or hidden changes the layer table (its colour-rule value) while the maze runs.
    void mazeLayersUpdate() override {
        if (mazeGeometry().started != 0)
            guarded(
                [] {
                    MazeLayersUpdate();
                    return 0;
                },
                0);
    }
    int32_t viaClearance(int layer) override { return classClearance(layer, 2); }
};

RouterEngineServices engineServices;
MazeRouterServices mazeServices;

} // namespace

namespace route_detail {
std::string& messageStore() {
    return message;
}
int& refusalCounter() {
    return refusals;
}
} // namespace route_detail

MzGoal& mzGoal() {
    return goal;
}
RouteSwitches& routeSwitches() {
    return switches;
}
const std::string& routerMessage() {
    return message;
}
int lastRouteOutcome() {
    return outcome;
}

// Both service objects are static and stay owned here; only their addresses are handed over.
// Switching off passes null for both.
void installRouter(bool on) {
    setServices(on ? &engineServices : nullptr);
    setRouterServices(on ? &mazeServices : nullptr);
}

// The goal's indexes point into the object list, so they are cleared together with it. Keeping
// them would let a later ConnMap use an entry that now belongs to something else.
void UrResetLists() {
    UrObjListReset();
    goal.objIndex = 0;
    goal.nextObj = 0;
    switches.mapValid = 0;
}

// The lists are dropped before the maze is closed. UrAlloc calls this at every start, so it also
// serves when nothing is open. It leaves goal.connId alone, which is why a held connection must be
// let go first.
void UrClose() {
    trace("UrClose: Releasing globals");
    UrResetLists();
    mzClose();
    switches.routerActive = switches.mazeActive = switches.shadowMap = 0;
    switches.lastShoveLevel = -1;
}

// Prepares the strategy, works out from the pass words which parts of the router are needed, then
// starts the maze. Returns 1 when the maze started, which does not mean that routing is possible:
// with no enabled layer routerActive stays 0.
int BoardAlloc() {
    readHeader();
    readStrategy();
    switches.jumperLayers = 0;
    auto& s = strategy();
    for (int l = 1; l <= header().layerCount && l < SfRec::layerSlots; ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        const int16_t flags = getField(lev, LevRec::flags);
        // The two tests are independent. Flags of 0x0A set jumperLayers through 0x8 and also
        // disable the layer through 0x02, which is one of the bits in 0x36.
        if (flags & 0x8)
            switches.jumperLayers = 1;
        if (flags & 0x36)
            *element(s.data(), SfRec::layerEnabled, l) = 0;
    }
    // The layer changes are written and read back before the passes are examined, so the tests
    // below see the stored strategy.
    SfPut(s.data());
    readStrategy();
    switches.windowedMap = 0;
    goal.remainingCount = 0;
    goal.objIndex = 0;
    goal.connId = 0;
    goal.shoveLevel = 300;
    switches.mazeActive = switches.shadowMap = switches.routerActive = 0;
    // Pass 0 takes part only when the strategy index is 0, as modeStart leaves it. With a retry
    // value of 50, a word of 0x1002 sets all three switches and ends the loop. A word of 0x1402
    // has the fast bit, so it sets routerActive and mazeActive only and the loop goes on to the
    // next pass.
    for (int p = header().strategyIndex ? 1 : 0; p <= 4; ++p) {
        const int w = passWord(p);
        if (!(w & kPassEnabled))
            continue;
        switches.routerActive = 1;
        if (w & (kPassMaze | kPassAutoDfm | kPassViaReduce)) {
            switches.mazeActive = 1;
            if (passByte(SfRec::retryValues, p) < 100 && !(w & kPassFast)) {
                switches.shadowMap = 1;
                break;
            }
        }
    }
    // A board whose layers are all disabled has nowhere to route, whatever its passes ask for, so
    // the three switches are cleared again.
    bool anyLayer = false;
    for (int l = 1; l <= header().layerCount && l < SfRec::layerSlots; ++l)
        anyLayer = anyLayer || layerByte(SfRec::layerEnabled, l) != 0;
    if (!anyLayer)
        switches.mazeActive = switches.shadowMap = switches.routerActive = 0;
    if (header().strategyIndex == 0) {
        setField(s.data(), SfBatch::directionState, getField(s.data(), SfBatch::direction));
        SfPut(s.data());
    }
    const int before = refusals;
    if (mzInit(1)) {
        trace("BoardAlloc: mz initialized");
        switches.windowedMap = mazeGeometry().windowed;
        PrepCost(0);
        trace("BoardAlloc: Completed Initialization");
        return 1;
    }
    switches.routerActive = 0;
    UrClose();
    // The general message is given only when mzInit has not reported a reason of its own;
    // otherwise it would hide the exact one.
    if (refusals == before)
        refuse("The router could not be started: not enough memory for the routing map");
    return 0;
}

namespace {
void closePlacementTree() {
    if (routeModeHooks().placementTreeClose)
        routeModeHooks().placementTreeClose();
}
} // namespace

// Starts the router from nothing: the old maps and the placement tree are released before the
// header and strategy are read, so no table outlives the board data it was built from. Returns 0
// when BoardAlloc fails.
int UrAlloc() {
    trace("UrAlloc: Starting");
    UrClose();
    closePlacementTree();
    readHeader();
    readStrategy();
    if (BoardAlloc() != 1)
        return 0;
    // A board opened for a batch run with the start-up switch is routed at once.
    if (Flags && Flags['b' - 'a'] && Flags['i' - 'a'] && !Flags['p' - 'a']) {
        // The switch is used up here, so that a later restart of the router in the same run does
        // not post the routing command again.
        Flags['i' - 'a'] = 0;
        UPostCommand(cmd::ResumeRouting);
    }
    return 1;
}

namespace {
// What an edit made outside the router asks of it, from least to most.
enum class EditFollow { Nothing, Repaint, Reload, FullReset };

// Strategy, layer, Thru and Sym edits can change the basis of the whole map and ask for a full
// reset. Components, nets and colours ask for a reload, while single board objects need little
// more than a repaint.
EditFollow editFollowOf(int kind) {
    switch (kind) {
    case DbKind::Sf:
    case DbKind::Lev:
    case DbKind::Thru:
    case DbKind::Sym:
        return EditFollow::FullReset;
    case DbKind::Comp:
    case DbKind::Net:
    case DbKind::Color:
        return EditFollow::Reload;
    case DbKind::Conn:
    case DbKind::Obs:
    case DbKind::Text:
    case DbKind::Error:
        return EditFollow::Repaint;
    default:
        // Kind 5 and kinds outside 3..19 are no edit the router can follow.
        return kind == DbKind::Name || kind < DbKind::Sf || kind > DbKind::Error ? EditFollow::FullReset
                                                                                 : EditFollow::Nothing;
    }
}

} // namespace

// Looks through the entries of the current edit and does once what the most demanding of them
// needs. An edit of more than 250 entries is not examined at all and counts as a full reset.
void UrAfterEdit() {
    const int n = AltGetMax();
    EditFollow follow = n > 250 ? EditFollow::FullReset : EditFollow::Nothing;
    bool onlyConnections = true;
    AltView last{};
    // The loop stops at the first entry that needs a full reset, so last is that entry. For Conn,
    // Obs, Sym 7, Conn it ends at the third, and CompsToAlt then receives Sym and 7.
    for (int p = 1; p <= n && follow != EditFollow::FullReset; ++p) {
        AltView v{};
        GetAltView(p, &v);
        last = v;
        const EditFollow f = (v.flags & (kAltViewNew | kAltViewDelete | kAltViewCreatedToo))
                                 ? EditFollow::FullReset
                                 : editFollowOf(v.kind);
        onlyConnections = onlyConnections && v.kind == DbKind::Conn;
        // Taking the maximum relies on the enum running from the least to the most work; a new
        // value must be put in at its proper rank.
        follow = std::max(follow, f);
    }
    switch (follow) {
    case EditFollow::Nothing:
        return;
    case EditFollow::FullReset: {
        readHeader();
        // Above 250 entries the loop did not run and last is empty. The depth is tested because
        // CompsToAlt treats any depth other than 1 as fatal.
        if (n <= 250 && AltGetDepth() == 1)
            CompsToAlt(last.kind, last.id);
        UrResetLists();
        closePlacementTree();
        WaveReset();
        EngineWindow* w = engine().currentWindow;
        if (!w)
            return;
        if (!w->drawingEnabled)
            host().invalidateView();
        URestartMode();
        return;
    }
    case EditFollow::Reload:
        UrResetLists();
        closePlacementTree();
        host().invalidateView();
        return;
    case EditFollow::Repaint:
        // Connections alone are followed in the map (their old copies out, the new ones in), so
        // that the next route needs no rebuild; anything else is rebuilt by the next validation.
        if (onlyConnections && switches.routerActive && urObjValid() && switches.mapValid) {
            AltMapOld(1);
            AltMapAll(0);
        } else {
            UrResetLists();
        }
        closePlacementTree();
        if (routeModeHooks().paintWorkingSet)
            routeModeHooks().paintWorkingSet();
        else
            host().invalidateView();
        return;
    }
}

// Answers commands while a connection is being routed, as the tool callback that UrRouteConn
// installs. Returns 1 for a command it has dealt with and 0 for one it leaves to others.
int routeChoice(int command) {
    trace("routeChoice: entering");
    switch (command) {
    case CmdCancel:
    case cmd::LetGo: {
        trace("routeChoice: LET-GO");
        RoutePreviewErase();
        WaveReset();
        // The connection is out of the routing map while it is worked on, so the part between the
        // two corner indexes is entered again. This must come before the goal is cleared below,
        // and it needs a valid object list because objIndex points into it.
        if (goal.connId && goal.objIndex && urObjValid()) {
            ConnBuffer c;
            ConnGet(goal.connId, c.data());
            ConnMap(c.data(), goal.objIndex, goal.crn1Index, goal.crn2Index, 0);
        }
        PrepCost(0);
        if (urObjValid())
            UrObjConnFlagsClear(kObjInRun);
        goal.pathCost = goal.routedCount = goal.remainingCount = goal.connId = 0;
        goal.objIndex = 0;
        switches.secondChance = switches.repeats = 0;
        // With both callbacks gone the engine no longer steps the loop, which ends the run.
        engine().idleStep = nullptr;
        engine().toolCallback = nullptr;
        return 1;
    }
    case cmd::EraseTemp:
        RoutePreviewErase();
        return 1;
    case cmd::ContextMenu:
        return 1;
    case cmd::RedrawTemp:
        // Validation can rebuild the object list in another order, so the connection's index is
        // looked up again and not reused.
        if (!urObjValid()) {
            UrObjValidate(0);
            goal.objIndex = uint16_t(UrObjFindConn(goal.connId));
        }
        return 1;
    default:
        return 0;
    }
}

namespace {
// Does one slice of work for each idle call. It returns 1 even when a connection fails, since the
// failure is told through refuse and outcome; 0 comes only from the guard in routeLoop.
int routeLoopStep() {
    trace("routeLoop: connIndex=%d", goal.connId);
    if (goal.connId) {
        const int r = oneAttempt();
        // 0 means that the attempt needs more steps, 3 that the connection is routed and 4 that
        // the run is to end. Any other value is a failure, after which the old route is put back
        // into the map.
        switch (r) {
        case 0:
            return 1;
        case 3:
            WaveReset();
            ++goal.routedCount;
            goal.connId = 0;
            outcome = 3;
            break;
        case 4:
            outcome = 4;
            routeChoice(CmdCancel);
            return 1;
        default: {
            ConnBuffer c;
            ConnGet(goal.connId, c.data());
            // The index may have been cleared by a list reset since the attempt began, so it is
            // looked up before the connection is mapped. If it is still 0, the mapping is left
            // out.
            if (goal.objIndex == 0)
                goal.objIndex = uint16_t(UrObjFindConn(goal.connId));
            if (goal.objIndex)
                ConnMap(c.data(), goal.objIndex, goal.crn1Index, goal.crn2Index, 0);
            WaveReset();
            char text[96];
            std::snprintf(text, sizeof text, "Connection %d could not be routed", goal.connId);
            refuse(text);
            // Cleared only after the message has used the number. With connId at 0 the CmdCancel
            // below skips its own ConnMap, so the connection is not entered in the map twice.
            goal.connId = 0;
            outcome = 1;
            break;
        }
        }
    }
    trace("routeLoop: completed conn");
    // A single connection ends the run here, which also removes the idle step. For other kinds of
    // attempt the callbacks stay in place.
    if (goal.attemptKind == int32_t(AttemptKind::OneConnection))
        routeChoice(CmdCancel);
    return 1;
}
} // namespace

int routeLoop() {
    return guarded([] { return routeLoopStep(); }, 0);
}

namespace {
// The engine calls the tool callback directly and not through the service objects, so it needs a
// guard of its own.
int routeChoiceGuarded(int command) {
    return guarded([command] { return routeChoice(command); }, 1);
}
int routeLoopIdle() {
    return routeLoop();
}
} // namespace

// Starts the search for the connection already set in goal. Both connId and objIndex must be
// nonzero; a zero is an internal error and not a refusal. Returns 1 once the search is running;
// the rest happens in routeLoopIdle.
int UrRouteConn() {
    if (!goal.connId)
        routerFatal(53589);
    if (!goal.objIndex)
        routerFatal(53592);
    WaveReset();
    goal.attemptKind = int32_t(AttemptKind::OneConnection);
    goal.routedCount = goal.remainingCount = goal.hopCount = 0;
    goal.fastSearch = 1;
    // Marks the connections in the object list as part of the run, then takes the mark off the one
    // being routed. Letting go clears the marks again.
    UrObjConnFlagsSet(kObjInRun);
    UrObjFlagsClear(goal.objIndex, kObjInRun);
    ConnBuffer c;
    ConnGet(goal.connId, c.data());
    // Corners before the routed part are latched so that they keep their place. With crn1Index 4
    // the loop covers corners 0, 1 and 2; with 0 or 1 there is nothing to latch.
    if (goal.crn1Index > 1) {
        for (int i = 0; i <= goal.crn1Index - 2; ++i) {
            uint8_t* k = corner(c.data(), i);
            setField(k, ConnCorner::flags, uint16_t(getField(k, ConnCorner::flags) | ConnCornerLatched));
        }
        ConnPut(goal.connId, c.data());
    }
    if (goal.pass != 0)
        PrepCost(0);
    // The callbacks are installed only when the start succeeded. Otherwise connId is cleared, so
    // that no connection seems to be held, and the result of startConn is passed back.
    const int r = startConn();
    if (r == 1) {
        engine().toolCallback = routeChoiceGuarded;
        engine().idleStep = routeLoopIdle;
        return 1;
    }
    goal.connId = 0;
    return r;
}

namespace {

// Moves the maps to a window around a connection, the view with them: the connection's box
// with a margin of ten grid steps and the map's border.
int routeWindowAround(const uint8_t* conn) {
    readHeader();
    const int32_t g = header().gridDiv;
    // The grid step divides the extents below, so zero or a negative value ends the attempt here.
    if (g <= 0)
        return 0;
    // The sums are done in 64 bits, as the distance between two 32-bit coordinates can be larger
    // than an int32_t holds.
    int64_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
    for (int i = 0; i < connCount(conn); ++i) {
        const int32_t x = getField(corner(conn, i), ConnCorner::x),
                      y = getField(corner(conn, i), ConnCorner::y);
        x1 = std::min<int64_t>(x1, x), y1 = std::min<int64_t>(y1, y);
        x2 = std::max<int64_t>(x2, x), y2 = std::max<int64_t>(y2, y);
    }
    const int64_t margin = 16;
    // With a grid step of 25, a connection from x 1000 to 3000 spans 80 steps and gets 80 + 32 + 2
    // = 114. One only 100 long would get 4 + 34 = 38 and is raised to the minimum of 40.
    const int64_t W = std::max<int64_t>((x2 - x1) / g + 2 * margin + 2, 40),
                  H = std::max<int64_t>((y2 - y1) / g + 2 * margin + 2, 40);
    if (W > kMaxMapSteps || H > kMaxMapSteps) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The connection needs a routing map of %lld by %lld grid steps; it can be at most %d "
                      "steps each way",
                      static_cast<long long>(W), static_cast<long long>(H), kMaxMapSteps);
        refuse(text);
        return 0;
    }
    // The origin is rounded down to a multiple of two grid steps, also below zero. With a step of
    // 25, 130 becomes 100 and -130 becomes -150; plain division would round -130 up to -100.
    const int64_t pair = 2 * int64_t(g);
    auto floorTo = [pair](int64_t v) { return (v >= 0 ? v / pair : -((-v + pair - 1) / pair)) * pair; };
    // Half the window is taken off the centre of the box. For the width of 114 above and a centre
    // of 2000 that is 2000 - 57 * 25 = 575, which rounds down to 550.
    const int64_t ox = floorTo((x1 + x2) / 2 - W / 2 * g), oy = floorTo((y1 + y2) / 2 - H / 2 * g);
    MazeWindowOverride(true, int32_t(ox), int32_t(oy), int32_t(std::min<int64_t>(W, 100000)),
                       int32_t(std::min<int64_t>(H, 100000)));
    // The old lists and maze go before the new map is started, so a failure here leaves no map at
    // all and the router inactive.
    UrResetLists();
    mzClose();
    const int ok = mzInit(1);
    // The override applies to this one start. Left on, it would force the same window on the next
    // one.
    MazeWindowOverride(false);
    if (!ok) {
        switches.routerActive = 0;
        return 0;
    }
    PrepCost(0);
    // Tells later requests that the map covers only part of the board, so that UrRouteConnection
    // checks both ends and moves the window when needed.
    switches.windowedMap = 1;
    switches.routerActive = 1;
    const MazeGeometry& geo = mazeGeometry();
    // The header's visible area is set to the window in board units, as steps times the grid, and
    // stored so that the view follows the map.
    header().visMinX = geo.originX, header().visMaxX = geo.originX + geo.W * g;
    header().visMinY = geo.originY, header().visMaxY = geo.originY + geo.H * g;
    DbPut(&header());
    return 1;
}

} // namespace

// Checks that the connection can be routed with the present map, moves the map if it must, and
// fills goal for UrRouteConn. A result of 1 means only that the search has begun; lastRouteOutcome
// tells how it ended.
int UrRouteConnection(int32_t connId) {
    return guarded(
        [connId] {
            outcome = 0;
            readHeader();
            if (connId < 1 || connId > header().connCount) {
                refuse("There is no such connection to route");
                return 0;
            }
            if (!switches.routerActive) {
                refuse("The router is not active: start route mode first");
                return 0;
            }
            ConnBuffer c;
            ConnGet(connId, c.data());
            const int n = connCount(c.data());
            if (!UrObjValidate(0)) {
                // The board holds more objects than the list: route in a window around the
                // connection instead.
                if (urObjValid() || !routeWindowAround(c.data()) || !UrObjValidate(0))
                    return 0;
            }
            // The From end is the first corner and the To end is corner n - 1.
            auto endInMap = [&](ConnEnd e) {
                const int32_t x = getField(corner(c.data(), e == ConnEnd::From ? 0 : n - 1), ConnCorner::x);
                const int32_t y = getField(corner(c.data(), e == ConnEnd::From ? 0 : n - 1), ConnCorner::y);
                return cellInArea(cellX(x), cellY(y));
            };
            // A window placed for an earlier connection moves to this one.
            if (switches.windowedMap && (!endInMap(ConnEnd::From) || !endInMap(ConnEnd::To)) &&
                (!routeWindowAround(c.data()) || !UrObjValidate(0)))
                return 0;
            // An end with no component has no pad to reach and is not tested. For the others a pad
            // outside the map is refused here, with its position in the message.
            for (ConnEnd e : {ConnEnd::From, ConnEnd::To}) {
                const int comp = getField(c.data(), ConnRec::comp(e));
                if (comp == 0)
                    continue;
                const int32_t x = getField(corner(c.data(), e == ConnEnd::From ? 0 : n - 1), ConnCorner::x);
                const int32_t y = getField(corner(c.data(), e == ConnEnd::From ? 0 : n - 1), ConnCorner::y);
                if (!cellInArea(cellX(x), cellY(y))) {
                    char text[128];
                    std::snprintf(text, sizeof text, "The pad at (%d, %d) lies outside the routing map", x,
                                  y);
                    refuse(text);
                    return 0;
                }
            }
            goal.connId = int16_t(connId);
            goal.objIndex = uint16_t(UrObjFindConn(connId));
            if (!goal.objIndex) {
                refuse("The connection lies outside the routing map");
                goal.connId = 0;
                return 0;
            }
            // The whole connection is to be routed: with five corners the range runs from 0 to 4.
            // A crn1Index of 0 also means that UrRouteConn latches nothing.
            goal.crn1Index = 0;
            goal.crn2Index = int16_t(n - 1);
            goal.ripBack = 1;
            const int r = UrRouteConn();
            if (r != 1) {
                refuse("The connection cannot be routed in this window");
                // The loop was not started and will not set an outcome, so the failure is recorded
                // here.
                outcome = 1;
            }
            return r;
        },
        0);
}

namespace {
// The tools whose call-back an end of pick or an undo removes without cancelling it first.
bool keepsPickOnCancel(int tool) {
    return tool == tool::Route1 || tool == tool::Route2 || tool == tool::Route3;
}

// The callback is copied first because the cancel call may clear or replace the stored one, as
// routeChoice does. It is cleared afterwards in either case, also for the tools that are not sent
// a cancel.
void removeToolCallback() {
    EngineState& e = engine();
    if (!e.toolCallback)
        return;
    const ToolCallback cb = e.toolCallback;
    if (!e.currentWindow || !keepsPickOnCancel(e.currentWindow->tool))
        cb(CmdCancel);
    e.toolCallback = nullptr;
}
} // namespace

namespace {
// The marker counts the undo compares when the check library keeps none of its own.
int32_t ownOnlineMark = -1, ownOnlineDrawn = 0;

// Markers the last on-line check drew are drawn again when the undo took back exactly those.
void undoOnlineMarkers() {
    RouteModeHooks& k = routeModeHooks();
    int32_t& mark = k.onlineMark ? *k.onlineMark : ownOnlineMark;
    int32_t& drawn = k.onlineDrawn ? *k.onlineDrawn : ownOnlineDrawn;
    DbRec h;
    DbGet(&h);
    const int32_t count = h.errorCount;
    // A mark of -1 means that no count has been taken yet. The present count is used, which makes
    // the difference below 0.
    if (mark == -1)
        mark = count;
    if (drawn == count - mark) {
        if (k.onlineShowErrors)
            k.onlineShowErrors(1, count, 0);
    } else {
        drawn = 0;
    }
    mark = count;
}

void restoreCursor() {
    if (!dispatchState().cursorLocked)
        USetCursor(2);
}
} // namespace

// Ends whatever the user holds and leaves the window ready for the next command. The tool is told
// first, while goal still describes its connection.
void UrEndPick() {
    if (preferences().ACTIVATE_ON_LINE_DRC && routeModeHooks().onlineCheck)
        routeModeHooks().onlineCheck();
    removeToolCallback();
    RoutePreviewErase();
    // A callback that was cancelled above has usually put its connection back and cleared connId
    // already. This part serves a pick that is still held, for example with Route1, Route2 or
    // Route3, and maps the connection from its first corner to its last.
    if (goal.connId) {
        // The picked connection was taken out of the routing map while it was held.
        if (goal.objIndex && urObjValid()) {
            ConnBuffer c;
            ConnGet(goal.connId, c.data());
            ConnMap(c.data(), goal.objIndex, 0, connCount(c.data()) - 1, 0);
        }
        goal.objIndex = 0;
        goal.connId = 0;
        host().invalidateView();
    }
    restoreCursor();
    if (EngineWindow* w = engine().currentWindow; w && w->textBlock)
        w->textBlock->prompt[0] = 0;
    UStatusLineUpdate();
}

// Builds the menu from the state of the mode: parts held by the component tool have their own
// short menu, and the drag box adds the commands that act on the route in hand.
void routeContextMenu() {
    Host& h = host();
    const EngineWindow* w = engine().currentWindow;
    // With parts held by the component tool: while they move, Delete only; else Copy and Delete
    // by their window commands' own texts.
    if (w && w->tool == tool::RowColumn && AltGetMax() > 0) {
        if (switches.componentMoving) {
            h.contextMenuAdd(cmd::Delete);
        } else {
            h.contextMenuAddResource(cmd::Add);
            h.contextMenuAddResource(cmd::Delete);
        }
        return;
    }
    if (switches.dragBoxShown)
        for (int c : {cmd::FinishMenu, cmd::Add, cmd::UnrouteSegment, cmd::Unroute, cmd::UnrouteNet})
            h.contextMenuAdd(c);
    h.contextMenuAdd(cmd::SelectNextMenu);
    if (!switches.dragBoxShown)
        h.contextMenuAdd(cmd::ButtonDownAlt);
    h.contextMenuAdd(cmd::MinimiseConnections);
    // The helper returns false when it ended with its own 0 entry, so 0 is added only after the
    // corner items and never twice in a row.
    if (addSnapAndAngleItems())
        h.contextMenuAdd(0);
    h.contextMenuAdd(cmd::Undo);
}

void addCornerItems() {
    Host& h = host();
    const Preferences& p = preferences();
    h.contextMenuAddSwitch(cmd::DiagonalCorners, p.DEGREE45ROUTING != 0);
    h.contextMenuAddSwitch(cmd::OrthogonalCorners, p.DEGREE90ROUTING != 0);
    h.contextMenuAddSwitch(cmd::AnyAngleCorners, p.ANYANGLEROUTING != 0);
    h.contextMenuAddSwitch(cmd::ArcCorners, p.CURVEROUTING != 0);
}

// Adds the snap switch and, if at least one angle mode is on, the four corner switches. The result
// tells the caller whether those corner items were added.
bool addSnapAndAngleItems() {
    Host& h = host();
    const Preferences& p = preferences();
    h.contextMenuAddSwitch(cmd::SnapToGrid, p.SNAPTOGRIDROUTING != 0);
    h.contextMenuAdd(0);
    if (!p.ANYANGLEROUTING && !p.DEGREE45ROUTING && !p.DEGREE90ROUTING && !p.CURVEROUTING)
        return false;
    addCornerItems();
    return true;
}

// Flips the preference and sets the window's cursor grid to suit: the routing grid with snap on, a
// finer step with snap off.
void routeSnapToggle() {
    Preferences& p = preferences();
    p.SNAPTOGRIDROUTING = p.SNAPTOGRIDROUTING ? 0 : 1;
    readHeader();
    // The real routing grid: the header holds it doubled while routing runs on a coarser grid.
    int32_t grid = header().gridDiv;
    if (dispatchState().routeGridDoubled)
        grid /= 2;
    const int32_t fine = header().resolution;
    int32_t step = grid;
    // The remainder is a step that reaches both the routing grid and the resolution points. With a
    // grid of 25 and a resolution of 10 it is 5; with 20 and 10 nothing remains and the resolution
    // of 10 is used. A resolution of 0 keeps the routing grid.
    if (!p.SNAPTOGRIDROUTING && fine > 0)
        step = grid % fine ? grid % fine : fine;
    if (EngineWindow* w = engine().currentWindow; w && step > 0)
        w->gridX = w->gridY = step;
}

// Returns 0 when the router is inactive, which passes the command on to the engine's own undo.
// Otherwise it first drops the tool and the preview, since both may show a connection that the
// undo is about to change.
int routeUndo() {
    if (!switches.routerActive)
        return 0;
    USetPrompt("");
    UStatusLineUpdate();
    removeToolCallback();
    RoutePreviewErase();
    if (preferences().ACTIVATE_ON_LINE_DRC)
        undoOnlineMarkers();
    EngineWindow* w = engine().currentWindow;
    RouteModeHooks& k = routeModeHooks();
    bool refill = false;
    if (AltGetDepth() > 0) {
        // An operation is still open: it is abandoned and nothing is taken back.
        while (AltGetDepth() > 0)
            AltPop(0);
    } else if (AltUndo(dispatchState().routeGridDoubled) == 0) {
        // The design came back from the undo file: everything is rebuilt from it.
        services().pourCacheClear();
        UrObjInvalidate();
        if (w)
            URestartMode();
        restoreCursor();
        return 1;
    } else {
        if (AltGetMax() == 0) {
            UStatusBeepTimed(2, "Nothing to UNDO");
        } else {
            // Pours whose obstacles or area the undone edit changed are refilled.
            if (k.pourObstaclesChanged && k.pourObstaclesChanged())
                refill = true;
            if (k.poursChanged && k.poursChanged(1))
                refill = true;
        }
        // The levels are closed only after the pour hooks have been asked, because those hooks
        // judge the edit that was just undone.
        while (AltGetDepth() > 0)
            AltPop(1);
    }
    // Even an abandoned edit may have touched the map, so list and map are both marked invalid and
    // the next validation rebuilds them.
    UrObjInvalidate();
    switches.mapValid = 0;
    if (w) {
        if (refill)
            URepaint(0);
        else if (k.paintWorkingSet)
            k.paintWorkingSet();
        else
            host().invalidateView();
    }
    restoreCursor();
    return 1;
}

namespace {
// The window pointer serves only as a key. A window without an entry counts as one whose route
// mode has not ended.
std::unordered_map<const EngineWindow*, int> modeEndedBits;

void setModeEnded(EngineWindow* w, int ended) {
    if (w)
        modeEndedBits[w] = ended;
}

// Remembers the window's tool as the one to restore after the run and clears it.
void saveTool(EngineWindow* w) {
    // A second call keeps the tool saved by the first, because the window's tool is 0 by then and
    // previousTool is not overwritten.
    if (w && w->tool) {
        dispatchState().previousTool = w->tool;
        w->tool = 0;
    }
}

void restoreTool() {
    EngineWindow* w = engine().currentWindow;
    DispatchState& d = dispatchState();
    if (w && d.previousTool) {
        w->tool = d.previousTool;
        d.previousTool = 0;
    }
}

// A command of the menu whose work another library does: its hook, or a message that it is
// not available in this program.
int runHook(const std::function<int(int)>& hook, int command, const char* what) {
    // A missing hook still returns 1, so the command counts as answered and is not offered to the
    // engine after the message.
    if (hook)
        return hook(command);
    char text[160];
    std::snprintf(text, sizeof text, "%s is not available in route mode of this program (command %d)", what,
                  command);
    refuse(text);
    return 1;
}

void cancelTool() {
    uigraph_sendCommand(CmdCancel);
}

// Brings the current window into route mode, or sends it back to artwork mode when the router does
// not start. It also works with no window, and then only the router is started.
int modeStart(EngineWindow* w) {
    readHeader();
    header().strategyIndex = 0;
    // The index is stored because UrAlloc reads the header again; a change made only in memory
    // would be lost before BoardAlloc looks at it.
    DbPut(&header());
    const int ok = UrAlloc() == 1;
    if (w)
        w->routeChosen = 1; // the next switch of editing modes returns to artwork
    if (!ok) {
        if (w)
            uigraph_initMenu(cmd::RouteArtwork);
        return 0;
    }
    if (w) {
        setModeEnded(w, 0);
        w->gridX = w->gridY = header().gridDiv;
        uigraph_toolCommand(CmdMenuInit);
        USetCursor(0);
    }
    UStatusLineUpdate();
    return 1;
}
} // namespace

int routeModeEnded() {
    const auto it = modeEndedBits.find(engine().currentWindow);
    return it == modeEndedBits.end() ? 0 : it->second;
}

// Sorts the commands of route mode. A result of 0 leaves the command to the engine, sometimes
// after some preparation here; 1 means that it was answered, even if only by a refusal.
int routeModeCommand(unsigned command) {
    EngineWindow* w = engine().currentWindow;
    RouteModeHooks& k = routeModeHooks();
    switch (command) {
    case cmd::BoxPick:
        // The object list is brought up to date for the pick, which the engine itself then carries
        // out.
        UrObjValidate(0);
        return 0;
    case CmdModeStart:
        // Route mode that cannot start has switched the window to artwork mode; that mode's
        // start has answered the command.
        modeStart(w);
        return 1;
    case CmdModeEnd:
        // The pick must end before the router closes: putting a held connection back needs the
        // object list and the map that UrClose releases.
        UrEndPick();
        UrClose();
        setModeEnded(w, 1);
        return 1;
    case cmd::RedrawTemp:
        // A zoom the route tool asked for follows the redraw; the tool still gets the command.
        if (switches.zoomPending == 1) {
            UPostCommand(30324);
            switches.zoomPending = 0;
        }
        return 0;
    case cmd::GridChanged:
        URepaint(1);
        return 1;
    case cmd::ContextMenu:
        routeContextMenu();
        return 1;
    case cmd::SnapToGrid:
        routeSnapToggle();
        return 1;
    case cmd::Refresh:
        UrAfterEdit();
        return 1;
    case cmd::AnyAngleCorners:
    case cmd::DiagonalCorners:
    case cmd::OrthogonalCorners:
    case cmd::ArcCorners: {
        // The angle mode of manual routing: exactly one of the four keys is on.
        Preferences& p = preferences();
        p.ANYANGLEROUTING = command == cmd::AnyAngleCorners;
        p.DEGREE45ROUTING = command == cmd::DiagonalCorners;
        p.DEGREE90ROUTING = command == cmd::OrthogonalCorners;
        p.CURVEROUTING = command == cmd::ArcCorners;
        return 1;
    }
    case cmd::Undo:
        return routeUndo();
    case cmd::CleanupDesign:
        cancelTool();
        return runHook(k.cleanupDesign, int(command), "Cleanup Design");
    case cmd::CheckSpacing:
    case cmd::BatchCheck:
    case cmd::BatchCheckCde:
    case cmd::AssignTestPoints:
        cancelTool();
        // Test points have a hook of their own; without it the command goes to the design check
        // hook like the other three.
        if (command == cmd::AssignTestPoints && k.testPoints)
            return runHook(k.testPoints, int(command), "Automatic test points");
        return runHook(k.designCheck, int(command), "The design check");
    case cmd::AutorouteArea:
    case cmd::PickPartToRoute:
    case cmd::RerunResumePass:
        // The tool is cleared before the pick ends, so UrEndPick sees no route tool and sends the
        // cancel even to Route1, Route2 and Route3.
        saveTool(w);
        UrEndPick();
        // In a batch run nobody is there to close a message box, so the text is reported as a
        // refusal instead.
        if (!BoardOutlineExists()) {
            static constexpr const char* noOutline = "Please draw the board outline ";
            if (batchRun())
                refuse(noOutline);
            else
                host().messageBox(BoxKind::Information, noOutline, "Information");
            return 1;
        }
        if (UrObjValidate(0) == 1)
            return runHook(k.autoroute, int(command), "Autorouting");
        return 1;
    case cmd::CheckWindow:
    case cmd::CheckWindowSpacing:
    case cmd::CheckWindowConnections:
        saveTool(w);
        // The hook's result is not used: the tool comes back and the command is answered whether
        // the check ran or not.
        if (UrObjValidate(0) == 1)
            runHook(k.routeCheck, int(command), "The routing window check");
        restoreTool();
        return 1;
    case cmd::RouteBoard:
    case cmd::ResumeRouting:
        // Any result other than 1 from the fan-out ends the command before the tool is saved, so
        // the window keeps its tool.
        if (k.preRouteFanout && k.preRouteFanout() != 1)
            return 1;
        saveTool(w);
        return AutoRouteCommand(int(command));
    case cmd::StitchVias:
    case cmd::StitchViasPlaceholder:
        cancelTool();
        return runHook(k.viaStitching, int(command), "Via stitching");
    case cmd::FanoutAll:
    case cmd::FanoutArea:
    case cmd::FanoutPart:
        cancelTool();
        return runHook(k.fanout, int(command), "Fan-out");
    case cmd::Add:
        // Copy routes from the drag box; without one the route tool has the command.
        return k.copyRoutes ? k.copyRoutes(int(command)) : 0;
    default:
        return 0;
    }
}

} // namespace pcb
