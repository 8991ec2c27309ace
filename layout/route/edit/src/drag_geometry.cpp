// The geometry of the segment drag: the moved segment's line through the pointer, the joints
// slid along the neighbours' lines, jogs where a neighbour cannot follow.
#include "pcb/route/edit/segment_drag.h"

#include "route_tool_internal.h"

#include "pcb/route/map_updates.h"

#include <cmath>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

struct P {
    int64_t x, y;
};

// The direction class of a segment: its unit step on the 45-degree lattice, or false.
bool latticeDir(P a, P b, P& d) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0)
        return false;
    if (dx != 0 && dy != 0 && std::llabs(dx) != std::llabs(dy))
        return false;
    d = {dx > 0 ? 1 : dx < 0 ? -1 : 0, dy > 0 ? 1 : dy < 0 ? -1 : 0};
    return true;
}

// The moved line: points q with n . q = c, n the segment's normal (-dy, dx).
struct Line {
    P n;
    int64_t c;
};

// Where the line through `from` in direction `dir` meets `l`: `from` + t * dir. False when
// parallel or when t is not a whole number of steps.
bool meet(P from, P dir, const Line& l, int64_t& t) {
    const int64_t den = l.n.x * dir.x + l.n.y * dir.y;
    if (den == 0)
        return false;
    const int64_t num = l.c - (l.n.x * from.x + l.n.y * from.y);
    if (num % den != 0)
        return false;
    t = num / den;
    return true;
}

P at(const uint8_t* c, int i) {
    return {X(c, i), Y(c, i)};
}

} // namespace

int dragShape(const uint8_t* conn, int s, int32_t x, int32_t y, bool pinnedStart, bool pinnedEnd, uint8_t* out,
              const char** why) {
    const char* dummy = nullptr;
    const char*& reason = why ? *why : dummy;
    const int n = ncorners(conn);
    if (s < 0 || s + 1 >= n || layerOf(conn, s) == 0) {
        reason = "Only routed copper can be dragged.";
        return 0;
    }
    if (arcAt(conn, s) || arcAt(conn, s + 1)) {
        reason = "A curved segment cannot be dragged.";
        return 0;
    }
    if (lockedAt(conn, s) || lockedAt(conn, s + 1)) {
        reason = "This route is locked: unlock it before dragging its segments.";
        return 0;
    }
    const P A = at(conn, s), B = at(conn, s + 1);
    P d{};
    if (!latticeDir(A, B, d)) {
        reason = "Only horizontal, vertical and 45 degree segments can be dragged.";
        return 0;
    }
    const Line moved{{-d.y, d.x}, -d.y * int64_t(x) + d.x * int64_t(y)};
    // Diagonal normals reach only every other lattice line: the pointer's line is rounded so
    // that the segment's end points stay whole.
    const P normal{-d.y, d.x};
    const int64_t shift = moved.c - (normal.x * A.x + normal.y * A.y);
    const int64_t nn = normal.x * normal.x + normal.y * normal.y; // 1 or 2
    const int64_t steps = nn == 2 ? (shift >= 0 ? shift / 2 : -((-shift) / 2)) : shift;
    const Line target{normal, normal.x * A.x + normal.y * A.y + steps * nn};
    const P offset{normal.x * steps, normal.y * steps};

    connCopy(out, conn);
    if (steps == 0)
        return 1;

    // The joint at one end: slid along the neighbour when it can follow, else kept with a jog.
    // Returns the new joint point; `jog` says the old corner stays.
    auto joint = [&](int corner, int neighbour, bool pinned, bool& jog) -> P {
        const P J = at(conn, corner);
        jog = true;
        if (pinned || neighbour < 0 || neighbour >= n)
            return {J.x + offset.x, J.y + offset.y};
        const int seg = neighbour < corner ? neighbour : corner; // the neighbour segment's start
        if (layerOf(conn, seg) == 0) {
            // A ratsnest line stretches to wherever the joint goes.
            jog = false;
            return {J.x + offset.x, J.y + offset.y};
        }
        if (lockedAt(conn, neighbour) || arcAt(conn, neighbour) || arcAt(conn, seg) || arcAt(conn, seg + 1))
            return {J.x + offset.x, J.y + offset.y};
        const P F = at(conn, neighbour);
        P e{};
        if (!latticeDir(F, J, e))
            return {J.x + offset.x, J.y + offset.y};
        int64_t t = 0;
        if (!meet(F, e, target, t) || t <= 0)
            return {J.x + offset.x, J.y + offset.y};
        jog = false;
        return {F.x + t * e.x, F.y + t * e.y};
    };
    bool jogA = false, jogB = false;
    const P A2 = joint(s, s - 1, pinnedStart || s == 0, jogA);
    const P B2 = joint(s + 1, s + 2, pinnedEnd || s + 1 == n - 1, jogB);
    // The moved segment must keep its direction.
    const int64_t dot = (B2.x - A2.x) * d.x + (B2.y - A2.y) * d.y;
    if (dot <= 0) {
        reason = "The segment cannot be dragged that far: its neighbours would turn back.";
        return 0;
    }
    if (std::llabs(A2.x) > INT32_MAX || std::llabs(A2.y) > INT32_MAX || std::llabs(B2.x) > INT32_MAX ||
        std::llabs(B2.y) > INT32_MAX) {
        reason = "The segment cannot be dragged off the board.";
        return 0;
    }
    if (!roomFor(out, (jogA ? 1 : 0) + (jogB ? 1 : 0))) {
        reason = "The route has too many corners to add a jog.";
        return 0;
    }
    const int layer = layerOf(conn, s);
    const int32_t width = widthOf(conn, s);
    // The far joint first, so that the near corner's index stays.
    if (jogB) {
        insertCorner(out, s + 1, int32_t(B2.x), int32_t(B2.y));
        setLayer(out, s + 1, layer);
        setWidth(out, s + 1, width);
    } else {
        setXY(out, s + 1, int32_t(B2.x), int32_t(B2.y));
    }
    if (jogA) {
        insertCorner(out, s + 1, int32_t(A2.x), int32_t(A2.y));
        setLayer(out, s + 1, layer);
        setWidth(out, s + 1, width);
    } else {
        setXY(out, s, int32_t(A2.x), int32_t(A2.y));
    }
    dupCornersRemove(out);
    connReduce(out);
    return 1;
}

} // namespace pcb
