/*
 * Measures routed length and keeps the best incomplete path met so far, so that it can be brought
 * back later. NearestReset starts a new search, NearestSave keeps a path only if it beats the one
 * held, and NearestRestore copies the winner out. They share one buffer and one measure, so only
 * one search can be in progress at a time.
 */
#include "pcb/autoroute/straighten.h"
#include "pcb/route/shove_path.h"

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

constexpr uint16_t kOptNoStraighten = 0x0001;

// Converting to double before subtracting avoids integer overflow on distant points.
double segLength(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::hypot(double(x2) - x1, double(y2) - y1);
}

ConnBuffer nearestPath;
// The value 1000000 means that no path is held; saved measures are always lower.
int32_t nearestBest = 1000000;

} // namespace

// Counts routed segments only, and rounds the sum once so that errors do not add up.
int64_t RouteLength(const uint8_t* c) {
    double total = 0;
    for (int i = 0; i + 1 < ccount(c); ++i)
        if (clayer(c, i))
            total += segLength(cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1));
    return int64_t(std::llround(total));
}

void NearestReset() {
    mzGoal().useNearest = 0;
    nearestBest = 1000000;
    connSetCount(nearestPath.data(), 0);
    RipRetryReset();
}

// Lower is better, and a tie keeps the earlier path. With 2 hops, track width 10 and one gap of 30
// by 40, the measure is 60 + 70 = 130.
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
    const int32_t kind = mzGoal().attemptKind;
    if (kind == 0 || kind == 1) {
        // The unrouted gaps inside the routing window become one straight unrouted segment: from
        // the first unrouted segment there to the last.
        const int n = ccount(conn);
        auto gapInWindow = [&](int k) {
            return clayer(conn, k) == 0 && SegInRouteArea(cx(conn, k), cy(conn, k), cx(conn, k + 1), cy(conn, k + 1), 0);
        };
        int i = n - 2, j = 0;
        while (i >= 0 && !gapInWindow(i))
            --i;
        while (j < i && !gapInWindow(j))
            ++j;
        // With the first gap at 1 and the last at 5, corners 4, 3 and 2 go and old corner 5
        // becomes corner 2. Neighbouring gaps have no corner between them to remove.
        if (i >= 0 && j < i - 1) {
            for (int k = i - 1; k > j; --k)
                connDeleteCorner(conn, k);
            setField(corner(conn, j), ConnCorner::layer, uint8_t(0));
            setField(corner(conn, j), ConnCorner::via, uint8_t(0));
            setField(corner(conn, j + 1), ConnCorner::via, uint8_t(0));
        }
    }
    mzGoal().hopCount = 0;
    trace("nearest of all");
    return 1;
}

int32_t nearestMeasure() { return nearestBest; }

} // namespace pcb
