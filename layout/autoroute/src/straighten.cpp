#include "pcb/autoroute/straighten.h"

#include "autoroute_internal.h"
#include "pcb/autoroute/clean_routes.h"

#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

constexpr int kLookAhead = 4;     // shortcut candidates per corner
constexpr int kLoopLimit = 400;   // rounds of StraightenConn before it gives up settling
constexpr uint16_t kOptNoStraighten = 0x0001;

bool fixedCorner(const uint8_t* c, int i) {
    return (cflags(c, i) & (ConnCornerLocked | ConnCornerLatched | ConnCornerArcCentre)) != 0;
}

// A segment the router can hold: horizontal, vertical or at 45 degrees.
bool routable(int32_t dx, int32_t dy) { return dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy); }

double segLength(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::hypot(double(x2) - x1, double(y2) - y1);
}

// Tries to replace corners a+1..l-1 by the direct segment a -> l; 1 when done.
int shortcut(uint8_t* c, int a, int l, int objIndex) {
    const int layer = clayer(c, a);
    if (layer == 0 || fixedCorner(c, a) || fixedCorner(c, l))
        return 0;
    for (int k = a + 1; k < l; ++k)
        if (clayer(c, k) != layer || cvia(c, k) || fixedCorner(c, k))
            return 0;
    const int32_t dx = cx(c, l) - cx(c, a), dy = cy(c, l) - cy(c, a);
    if (!routable(dx, dy))
        return 0;
    double before = 0;
    for (int k = a; k < l; ++k)
        before += segLength(cx(c, k), cy(c, k), cx(c, k + 1), cy(c, k + 1));
    const double after = segLength(cx(c, a), cy(c, a), cx(c, l), cy(c, l));
    if (after >= before - 0.5)
        return 0;
    const int32_t width = getField(ccorner(c, a), ConnCorner::width);
    if (!GatherIsEmpty(Seg{cx(c, a), cy(c, a), cx(c, l), cy(c, l)}, ClassTrack, layer, width / 2, objIndex, 0))
        return 0;
    for (int k = l - 1; k > a; --k)
        connDeleteCorner(c, k);
    return 1;
}

ConnBuffer nearestPath;
int32_t nearestBest = 1000000;

} // namespace

int64_t RouteLength(const uint8_t* c) {
    double total = 0;
    for (int i = 0; i + 1 < ccount(c); ++i)
        if (clayer(c, i))
            total += segLength(cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1));
    return int64_t(std::llround(total));
}

int StraightenConn(uint8_t* conn, int objIndex) {
    int changed = 0;
    for (int round = 0; round < kLoopLimit; ++round) {
        int any = 0;
        const int n = ccount(conn);
        for (int a = 0; a + 2 < n && !any; ++a)
            for (int l = std::min(a + 1 + kLookAhead, n - 1); l >= a + 2 && !any; --l)
                any = shortcut(conn, a, l, objIndex);
        if (!any)
            break;
        changed = 1;
    }
    if (changed)
        connReduce(conn);
    return changed;
}

int StraightenInstalled(int32_t connId, int objIndex) {
    if (routeSwitches().optionBits & kOptNoStraighten)
        return 0;
    ConnBuffer c, stored;
    AltGet(DbKind::Conn, connId, c.data());
    std::memcpy(stored.data(), c.data(), size_t(ConnRec::sizeFor(ccount(c.data()))));
    if (!StraightenConn(c.data(), objIndex) || !CleanRefusal(stored.data(), c.data()).empty())
        return 0;
    return installChecked(connId, objIndex, c.data());
}

void NearestReset() {
    mzGoal().useNearest = 0;
    nearestBest = 1000000;
    connSetCount(nearestPath.data(), 0);
}

int NearestSave(const uint8_t* path) {
    const MzGoal& g = mzGoal();
    int64_t measure = 3 * int64_t(g.hopCount) * g.trackWidth;
    for (int i = 0; i + 1 < ccount(path); ++i)
        if (clayer(path, i) == 0)
            measure += std::llabs(int64_t(cx(path, i + 1)) - cx(path, i)) + std::llabs(int64_t(cy(path, i + 1)) - cy(path, i));
    if (measure >= nearestBest) {
        trace("Near: Not the best");
        return 0;
    }
    nearestBest = int32_t(std::min<int64_t>(measure, 999999));
    std::memcpy(nearestPath.data(), path, size_t(ConnRec::sizeFor(ccount(path))));
    trace("Nearest:  Saved");
    return 1;
}

int NearestRestore(uint8_t* conn) {
    if (nearestBest >= 1000000) {
        trace("Near:  No nearest path");
        return 0;
    }
    std::memcpy(conn, nearestPath.data(), size_t(ConnRec::sizeFor(ccount(nearestPath.data()))));
    mzGoal().hopCount = 0;
    trace("nearest of all");
    return 1;
}

int32_t nearestMeasure() { return nearestBest; }

} // namespace pcb
