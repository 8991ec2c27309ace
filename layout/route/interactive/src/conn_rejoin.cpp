// The shared-copper merge after a manual route: repeated corners, crossings of a route with
// itself, loops back to an earlier corner on one layer, and straight runs of the routed
// connections in the open level.
#include "pcb/route/interactive/conn_rejoin.h"

#include "route_tool_internal.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/route_mode.h"

#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace rtool {

// Two consecutive corners at one place and on one layer: the second goes, its via to the first.
bool dupCornersRemove(uint8_t* c) {
    bool changed = false;
    for (int i = 0; i + 1 < ncorners(c);) {
        const bool interior = i + 1 < ncorners(c) - 1;
        if (interior && samePoint(c, i, i + 1) && layerOf(c, i) == layerOf(c, i + 1) && !arcAt(c, i) &&
            !arcAt(c, i + 1)) {
            if (!viaOf(c, i))
                setVia(c, i, viaOf(c, i + 1));
            deleteCorners(c, i + 1, 1);
            changed = true;
            continue;
        }
        ++i;
    }
    // An arc laid onto a pad ends where the connection's last corner stands: the zero-length
    // routed segment between the arc's end and that corner goes, so that the arc ends on it.
    const int n = ncorners(c);
    if (n >= 4 && samePoint(c, n - 2, n - 1) && layerOf(c, n - 2) != 0 && arcAt(c, n - 3)) {
        if (!viaOf(c, n - 1))
            setVia(c, n - 1, viaOf(c, n - 2));
        deleteCorners(c, n - 2, 1);
        changed = true;
    }
    return changed;
}

} // namespace rtool

namespace {

// Where routed segments a and b (a before b, not neighbours) cross on one layer, the crossing
// point (rounded to base units) and true; parallel segments do not cross here.
bool segCross(const uint8_t* c, int a, int b, int32_t& x, int32_t& y) {
    const double ax = X(c, a), ay = Y(c, a), bx = X(c, a + 1), by = Y(c, a + 1);
    const double cx = X(c, b), cy = Y(c, b), dx = X(c, b + 1), dy = Y(c, b + 1);
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double d = rx * sy - ry * sx;
    if (d == 0)
        return false;
    const double t = ((cx - ax) * sy - (cy - ay) * sx) / d, u = ((cx - ax) * ry - (cy - ay) * rx) / d;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    x = int32_t(std::lround(ax + t * rx));
    y = int32_t(std::lround(ay + t * ry));
    return true;
}

// Puts a corner at (x, y) into segment s unless the segment ends there: the new corner carries
// the segment's layer and width on. True when one was put.
bool cornerInto(uint8_t* c, int s, int32_t x, int32_t y) {
    if ((X(c, s) == x && Y(c, s) == y) || (X(c, s + 1) == x && Y(c, s + 1) == y))
        return false;
    const int layer = layerOf(c, s);
    const int32_t width = widthOf(c, s);
    if (!insertCorner(c, s + 1, x, y))
        return false;
    setLayer(c, s + 1, layer);
    setWidth(c, s + 1, width);
    return true;
}

// A route that crosses itself on one layer gets a corner at each crossing in both segments, so
// that the loop it makes closes on a corner (and `loopsRemove` cuts it out).
bool routeSelfCross(uint8_t* c) {
    bool changed = false;
    for (int guard = 0; guard < 4 * 1024; ++guard) {
        bool put = false;
        for (int i = 2; i + 1 < ncorners(c) && !put; ++i) {
            const int l = layerOf(c, i);
            if (l == 0 || arcAt(c, i) || arcAt(c, i + 1))
                continue;
            for (int k = 0; k + 1 < i && !put; ++k) {
                int32_t x = 0, y = 0;
                if (layerOf(c, k) != l || arcAt(c, k) || arcAt(c, k + 1) || !segCross(c, k, i, x, y))
                    continue;
                // The later segment first, so that the earlier one keeps its index.
                const bool later = cornerInto(c, i, x, y);
                const bool earlier = cornerInto(c, k, x, y);
                put = later || earlier;
            }
        }
        if (!put)
            break;
        changed = true;
    }
    return changed;
}

// A later corner j back at corner i's place, with the segments into both and the one after j
// routed on one layer: the loop between them is cut out.
bool loopsRemove(uint8_t* c, int16_t& first, int16_t& last) {
    bool changed = false;
    for (int i = 1; i + 1 < ncorners(c); ++i)
        for (int j = ncorners(c) - 2; j > i; --j) {
            if (!samePoint(c, i, j))
                continue;
            const int l = layerOf(c, i - 1);
            if (l == 0 || layerOf(c, j - 1) != l || layerOf(c, j) != l)
                continue;
            bool arcs = false;
            for (int k = i; k <= j; ++k)
                arcs = arcs || arcAt(c, k);
            if (arcs)
                continue;
            if (!viaOf(c, i))
                setVia(c, i, viaOf(c, j));
            setLayer(c, i, layerOf(c, j));
            setWidth(c, i, widthOf(c, j));
            deleteCorners(c, i + 1, j - i);
            first = last = int16_t(i);
            changed = true;
            break;
        }
    return changed;
}

} // namespace

int UrJunctionRepair() {
    int changed = 0;
    MzGoal& g = mzGoal();
    ConnBuffer c;
    const int n = AltGetDepth() > 0 ? AltGetMax() : 0;
    std::vector<int32_t> ids;
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) && v.kind == DbKind::Conn && !(v.flags & kAltViewDelete))
            ids.push_back(v.id);
    }
    for (const int32_t id : ids) {
        AltGet(DbKind::Conn, id, c.data());
        int16_t first = g.crn1Index, last = g.crn2Index;
        bool any = dupCornersRemove(c.data());
        any = routeSelfCross(c.data()) || any;
        while (loopsRemove(c.data(), first, last))
            any = true;
        any = dupCornersRemove(c.data()) || any;
        any = connReduce(c.data()) == 1 || any;
        if (!any)
            continue;
        putConn(id, c.data());
        ++changed;
    }
    return changed;
}

} // namespace pcb
