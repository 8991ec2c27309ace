// The geometry of unrouting one connection: the box's edge crossings, the stretches inside, the
// whole connection as one ratsnest line.
#include "pcb/route/edit/unroute.h"

#include "route_tool_internal.h"

#include "pcb/route/interactive/route_select.h"
#include "pcb/route/map_updates.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// An arc is held as three corners with its centre in the middle, so the segments on both sides of
// the centre count as arc.
bool segmentOfArc(const uint8_t* c, int k) {
    return arcAt(c, k) || arcAt(c, k + 1);
}

bool inClosedBox(int64_t x2, int64_t y2, const int32_t box[4]) {
    // Doubled coordinates, so that midpoints stay exact.
    return x2 >= 2 * int64_t(box[0]) && x2 <= 2 * int64_t(box[2]) && y2 >= 2 * int64_t(box[1]) &&
           y2 <= 2 * int64_t(box[3]);
}

// The sum of the two ends is the doubled midpoint: x from 3 to 8 gives 11 for 5.5. The midpoint
// speaks for the whole segment once insertEdgeCorners has split it at the edges; segments skipped
// there are judged by their midpoint alone.
bool segmentInside(const uint8_t* c, int k, const int32_t box[4]) {
    return inClosedBox(int64_t(X(c, k)) + X(c, k + 1), int64_t(Y(c, k)) + Y(c, k + 1), box);
}

// The points (as fractions of the segment) where the segment passes between inside and
// outside of the closed box.
std::vector<double> edgeCrossings(double ax, double ay, double bx, double by, const int32_t box[4]) {
    // The two ends are in the list so that each crossing has a piece on both sides to compare.
    std::vector<double> t{0.0, 1.0};
    const double dx = bx - ax, dy = by - ay;
    // A segment parallel to these edges has no single crossing with them, and the test avoids a
    // division by zero.
    for (const int32_t e : {box[0], box[2]})
        if (dx != 0)
            t.push_back((e - ax) / dx);
    for (const int32_t e : {box[1], box[3]})
        if (dy != 0)
            t.push_back((e - ay) / dy);
    std::erase_if(t, [](double v) { return v < 0 || v > 1; });
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    auto inside = [&](double a, double b) {
        const double m = (a + b) / 2;
        const double x = ax + m * dx, y = ay + m * dy;
        return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
    };
    std::vector<double> out;
    // A cut counts only if the pieces beside it differ. From (0,0) to (10,0) with box x 4 to 20, y
    // -1 to 1, the list is 0, 0.4, 1; midpoints x=2 and x=7 differ, so 0.4 is kept. Merely
    // touching a box corner adds nothing.
    for (size_t i = 1; i + 1 < t.size(); ++i)
        if (inside(t[i - 1], t[i]) != inside(t[i], t[i + 1]))
            out.push_back(t[i]);
    return out;
}

// Corners where routed, editable segments cross the box's edge. False when the record is full.
bool insertEdgeCorners(uint8_t* c, const int32_t box[4]) {
    for (int k = 0; k + 1 < ncorners(c); ++k) {
        if (layerOf(c, k) == 0 || segmentOfArc(c, k) || lockedAt(c, k) || !levColorShown(layerOf(c, k)))
            continue;
        // The ends are copied before any insertion, since the fractions refer to the whole segment
        // and inserting shifts the corners after it.
        const double ax = X(c, k), ay = Y(c, k), bx = X(c, k + 1), by = Y(c, k + 1);
        const std::vector<double> ts = edgeCrossings(ax, ay, bx, by, box);
        int at = k;
        for (const double t : ts) {
            const int32_t x = int32_t(std::lround(ax + t * (bx - ax))), y = int32_t(std::lround(ay + t * (by - ay)));
            // A crossing that rounds onto an existing end would make a segment of no length.
            if ((x == X(c, at) && y == Y(c, at)) || (x == X(c, at + 1) && y == Y(c, at + 1)))
                continue;
            if (!insertCorner(c, at + 1, x, y))
                return false;
            // The new corner starts the rest of the split segment, so it takes over that copper's
            // layer and width.
            setLayer(c, at + 1, layerOf(c, at));
            setWidth(c, at + 1, widthOf(c, at));
            ++at;
        }
        // Skips the pieces just made: two insertions at k=2 give at=4, and the loop goes on at 5,
        // the former corner 3.
        k = at;
    }
    return true;
}

} // namespace

int levColorShown(int layer) {
    if (layer == 0)
        return 1;
    const DbRec h = designHeader();
    int shown = 1;
    uint8_t rule[ColorRec::size];
    // There is no early exit, so the last matching rule decides; with no match the layer counts as
    // shown.
    for (int i = 1; i <= h.colourCount; ++i) {
        DbColorGet(i, rule);
        const int kind = getField(rule, ColorRec::objectClass), l = getField(rule, ColorRec::layer);
        if ((kind == ColorClassLayerDefault || kind == ColorClassNet) && (l == ColorRec::everyLayer || l == layer))
            shown = getField(rule, ColorRec::value) < 0x10000000u ? 1 : 0;
    }
    return shown;
}

// Locks are not looked at here, so UnrouteSel can tell copper that refused to go from a window
// with none.
int routedConnInRectangle(const uint8_t* conn, const int32_t box[4]) {
    for (int k = 0; k + 1 < ncorners(conn); ++k)
        if (layerOf(conn, k) != 0 && levColorShown(layerOf(conn, k)) &&
            segmentMeetsBox(X(conn, k), Y(conn, k), X(conn, k + 1), Y(conn, k + 1), box[0], box[1], box[2],
                            box[3])) {
            trace("connInRectangle: hit crn=%d", k);
            return 1;
        }
    return 0;
}

// All or nothing: the edits are made on a copy, and each return of 0 leaves `conn` as it was.
int unrouteConnInBox(uint8_t* conn, const int32_t box[4]) {
    if (!routedConnInRectangle(conn, box))
        return 0;
    ConnBuffer work;
    uint8_t* c = work.data();
    connCopy(c, conn);
    if (!insertEdgeCorners(c, box))
        return 0;
    const int n = ncorners(c);
    std::vector<char> cut(size_t(std::max(n, 1)), 0);
    bool any = false;
    for (int k = 0; k + 1 < n; ++k) {
        if (layerOf(c, k) == 0 || !segmentInside(c, k, box))
            continue;
        // One protected segment inside the box refuses the whole connection, even if others could
        // go.
        if (segmentOfArc(c, k) || lockedAt(c, k) || !levColorShown(layerOf(c, k))) {
            trace("unroute: connection protected at corner %d", k);
            return 0;
        }
        cut[size_t(k)] = 1;
        any = true;
    }
    if (!any)
        return 0;
    for (int k = 0; k + 1 < n; ++k)
        if (cut[size_t(k)]) {
            setLayer(c, k, 0);
            setWidth(c, k, 0);
            // Both ends lose their via, also where the neighbouring segment stays routed.
            setVia(c, k, 0);
            setVia(c, k + 1, 0);
        }
    // Corners between two ratsnest lines go.
    for (int k = ncorners(c) - 2; k >= 1; --k)
        if (layerOf(c, k) == 0 && layerOf(c, k - 1) == 0 && !arcAt(c, k))
            deleteCorners(c, k, 1);
    setLayer(c, ncorners(c) - 1, 0);
    setField(c, ConnRec::flags, uint16_t(getField(c, ConnRec::flags) & ~ConnFlagUnstored));
    connReduce(c);
    connCopy(conn, c);
    return 1;
}

// Edits in place, but the refusals come before the first change. Hidden layers and arcs don't stop
// it, unlike in unrouteConnInBox.
int unrouteConnWhole(uint8_t* c) {
    const int n = ncorners(c);
    if (n < 2)
        return 0;
    for (int k = 0; k < n; ++k)
        if (lockedAt(c, k))
            return 0;
    // Already a bare ratsnest line: 0 keeps unrouteNet from storing and counting it.
    if (n == 2 && layerOf(c, 0) == 0 && viaOf(c, 0) == 0)
        return 0;
    deleteCorners(c, 1, n - 2);
    setLayer(c, 0, 0);
    setVia(c, 0, 0);
    setWidth(c, 0, 0);
    setFlags(c, 0, 0);
    setField(c, ConnRec::flags, uint16_t(getField(c, ConnRec::flags) & ~ConnFlagUnstored));
    return 1;
}

} // namespace pcb
