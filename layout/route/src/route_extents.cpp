/*
 * Works out the rectangle the routing maps have to cover: the board outline joined with the
 * extents of components and connections, cut back to the design's own limits. Box gathers the
 * union while routingExtents scans the records. The design limits come back unchanged when no
 * outline is found or when the cut leaves nothing.
 */
#include "pcb/route/maze.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <climits>

namespace pcb {

using namespace boarddb;

namespace {

struct Box {
    // Starting inverted makes empty() true until a first valid box is added, which then sets all
    // four sides.
    int32_t left = INT32_MAX, bottom = INT32_MAX, right = INT32_MIN, top = INT32_MIN;
    bool empty() const { return left > right || bottom > top; }
    // Inverted boxes are skipped, since merging their sides could stretch the union to places
    // where nothing lies.
    void add(const DbBox& b) {
        if (b.left > b.right || b.bottom > b.top)
            return;
        left = std::min(left, b.left), bottom = std::min(bottom, b.bottom);
        right = std::max(right, b.right), top = std::max(top, b.top);
    }
};

} // namespace

DbBox routingExtents(const DbRec& h) {
    const DbBox design{h.minX, h.minY, h.maxX, h.maxY};
    // Nothing is routed outside the board outline, so what lies beyond it (a keep-out or a text
    // far off the board) needs no map: the board's outline, its parts and its connections do.
    Box routed, outline;
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        const auto* r = static_cast<const uint8_t*>(ObsGetPtr(id));
        if (r && getField(r, ObsRec::obsKind) == ObsKindBoardOutline && getField(r, ObsRec::owner) <= 0)
            outline.add(getBox(r, ObsRec::extents));
    }
    if (outline.empty())
        return design;
    routed = outline;
    for (int32_t id = 1; id <= h.compCount; ++id)
        if (const auto* r = static_cast<const uint8_t*>(CompGetPtr(id)))
            routed.add(getBox(r, CompRec::extents));
    for (int32_t id = 1; id <= h.connCount; ++id)
        if (const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id)))
            routed.add(getBox(r, ConnRec::extents));
    // A part may overhang the outline: with design 0..1000, outline 200..600 and a part reaching
    // 700, the result spans 200..700.
    const DbBox clipped{std::max(design.left, routed.left), std::max(design.bottom, routed.bottom),
                        std::min(design.right, routed.right), std::min(design.top, routed.top)};
    if (clipped.left > clipped.right || clipped.bottom > clipped.top)
        return design;
    return clipped;
}

} // namespace pcb
