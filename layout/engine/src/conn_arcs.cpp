/*
 * Reads arcs out of a connection's corner list and computes the box around an arc. connArcAt gives
 * each arc in counterclockwise form, and arcBounds relies on that direction when it measures the
 * sweep from start to end.
 */
#include "pcb/conn_arcs.h"

#include "boarddb/conn_rec.h"
#include "boarddb/record_field.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pcb {

using namespace boarddb;

// Corners seg, seg + 1 and seg + 2 are start, centre and end, so all three must exist.
DbArc connArcAt(const void* conn, int seg) {
    auto at = [&](int i) { return element(static_cast<const uint8_t*>(conn), ConnRec::corners, i); };
    int32_t sx = getField(at(seg), ConnCorner::x), sy = getField(at(seg), ConnCorner::y);
    const int32_t cx = getField(at(seg + 1), ConnCorner::x), cy = getField(at(seg + 1), ConnCorner::y);
    int32_t ex = getField(at(seg + 2), ConnCorner::x), ey = getField(at(seg + 2), ConnCorner::y);
    const uint16_t flags = getField(at(seg + 1), ConnCorner::flags);
    bool clockwise;
    if (flags & ConnCornerClockwise)
        clockwise = true;
    else if (flags & ConnCornerCounterClockwise)
        clockwise = false;
    else
        clockwise = (int64_t(sx) - cx) * (int64_t(ey) - cy) - (int64_t(sy) - cy) * (int64_t(ex) - cx) < 0;
    if (clockwise) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    return DbArc{sx, sy, cx, cy, ex, ey, 0, DbArcCcw};
}

ArcBox arcBounds(const DbArc& arc) {
    const double cx = arc.centreX, cy = arc.centreY;
    // The larger radius is used, since rounded coordinates can leave the two ends at slightly
    // different distances.
    const double r =
        std::max(std::hypot(arc.startX - cx, arc.startY - cy), std::hypot(arc.endX - cx, arc.endY - cy));
    double lx = std::min(arc.startX, arc.endX), hx = std::max(arc.startX, arc.endX);
    double ly = std::min(arc.startY, arc.endY), hy = std::max(arc.startY, arc.endY);
    const bool full = arc.startX == arc.endX && arc.startY == arc.endY;
    const double from = std::atan2(arc.startY - cy, arc.startX - cx);
    double sweep = std::atan2(arc.endY - cy, arc.endX - cx) - from;
    while (sweep < 0)
        sweep += 2 * std::numbers::pi;
    // The points of the circle due east, north, west and south, where the arc passes them.
    for (int k = 0; k < 4; ++k) {
        double turn = k * std::numbers::pi / 2 - from;
        while (turn < 0)
            turn += 2 * std::numbers::pi;
        while (turn >= 2 * std::numbers::pi)
            turn -= 2 * std::numbers::pi;
        // From (10,0) to (0,10) about the origin, east and north lie within the quarter turn, west
        // and south do not.
        if (!full && turn > sweep)
            continue;
        const double x = cx + (k == 0 ? r : k == 2 ? -r : 0), y = cy + (k == 1 ? r : k == 3 ? -r : 0);
        lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
    }
    // Clamping comes first because converting an out-of-range double to an integer is undefined.
    auto clamp = [](double v) { return int32_t(std::clamp<double>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(std::floor(lx)), clamp(std::floor(ly)), clamp(std::ceil(hx)), clamp(std::ceil(hy))};
}

} // namespace pcb
