// The maze tool's step (30430): where the rubber band cannot lay a click's step out within the
// rules, the maze router looks for a path from the route's corner to the pointer and installs it.
#include "pcb/route/interactive/route_accept.h"

#include "pcb/route/interactive/interactive_route.h"

#include "route_tool_internal.h"

#include "pcb/engine_state.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/wave.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// The router's search for the held stretch, run to its end here rather than in idle steps.
int searchStretch() {
    MzGoal& g = mzGoal();
    WaveReset();
    g.attemptKind = int32_t(AttemptKind::OneConnection);
    g.routedCount = g.remainingCount = g.hopCount = 0;
    g.fastSearch = 1;
    UrObjConnFlagsSet(kObjInRun);
    UrObjFlagsClear(g.objIndex, kObjInRun);
    if (startConn() != 1)
        return 0;
    for (int step = 0; step < 10000; ++step) {
        const int r = oneAttempt();
        if (r != 0)
            return r == 3;
    }
    return 0;
}

} // namespace

int MazeStepToPointer(int32_t x, int32_t y) {
    MzGoal& g = mzGoal();
    InteractiveRoute& route = interactiveRoute();
    const int16_t held = g.connId;
    const int s = g.crn1Index;
    if (!held || !routeSwitches().mapValid)
        return 0;
    ConnBuffer before;
    ConnGet(held, before.data());
    const int n = ncorners(before.data());
    if (s < 0 || s + 1 >= n)
        return 0;
    ConnBuffer c;
    connCopy(c.data(), before.data());
    // The stretch to search ends at the pointer (or at the route's next corner when the pointer
    // is on it).
    const bool atNext = X(c.data(), s + 1) == x && Y(c.data(), s + 1) == y;
    if (!atNext && (X(c.data(), s) == x && Y(c.data(), s) == y))
        return 0;
    if (!atNext && !insertCorner(c.data(), s + 1, x, y))
        return 0;
    setLayer(c.data(), s, 0);
    const int net = netOf(c.data());
    NetStepSnapshotTake(net);
    popAll(0);
    AltPush();
    putConn(held, c.data());
    mapLevelAndInstall();
    const auto callback = engine().toolCallback;
    const auto idle = engine().idleStep;
    g.crn1Index = int16_t(s);
    g.crn2Index = int16_t(s + 1);
    g.objIndex = objIndexOf(held);
    const int found = g.objIndex ? searchStretch() : 0;
    engine().toolCallback = callback;
    engine().idleStep = idle;
    WaveReset();
    g.connId = held;
    g.objIndex = objIndexOf(held);
    ConnBuffer after;
    ConnGet(held, after.data());
    if (!found || ncorners(after.data()) < 2 || layerOf(after.data(), s) == 0) {
        // Nothing found: the connection as it was before the step.
        NetStepSnapshotForget();
        popAll(0);
        AltPush();
        putConn(held, before.data());
        mapLevelAndInstall();
        g.connId = held;
        g.crn1Index = int16_t(s);
        g.crn2Index = int16_t(s + 1);
        g.objIndex = objIndexOf(held);
        return 0;
    }
    route.inserted = 0;
    // The route goes on at the next gap, or ends when the search reached the far pad.
    int gap = -1;
    for (int i = 0; i + 1 < ncorners(after.data()) && gap < 0; ++i)
        if (layerOf(after.data(), i) == 0)
            gap = i;
    if (gap < 0) {
        RouteEnd();
        g.connId = 0;
        g.objIndex = 0;
        NetSnapshotRestore(net, 0);
        return 1;
    }
    g.crn1Index = int16_t(gap);
    g.crn2Index = int16_t(gap + 1);
    routeInit(1);
    return 1;
}

} // namespace pcb
