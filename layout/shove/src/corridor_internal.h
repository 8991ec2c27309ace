#pragma once
// The track samples of a segment rebuilt beside what cannot move, and the segment's frame, as
// the corridor search, the sample moves and the stitch share them.

#include "pcb/route/clearance.h"
#include "pcb/route/object_list.h"
#include "shove_internal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pcb::corridor_detail {

struct TrackSample {
    int32_t position = 0, along = 0;
    bool fixed = false; // a first or last sample held by a pad or via
    uint16_t flags = 0;
    int32_t low = 0, high = 0; // the corridor reached
    // A first or last sample at a via that may move across the segment when it is aligned: the
    // via's padstack, and the layer and half width of the path's neighbouring segment, which
    // runs across this one and so only gets longer or shorter.
    int via = 0, otherLayer = 0;
    int32_t otherHalf = 0;
};
// Sample flags: a side the pushes could not clear, outside the map's margins, given up without
// shoving (with both pushes counted failed), failed, left off the grid, blocked at a side
// while growing, the start of the round that may move components, centred between two pads.
constexpr uint16_t kShoveHigh = 0x0001, kShoveLow = 0x0002, kOutside = 0x0004, kGivenUpAlone = 0x0008;
constexpr uint16_t kGivenUp = 0x004B, kFailed = 0x0010, kOffGrid = 0x0020, kGivenUpMark = 0x0040;
constexpr uint16_t kBlockedLow = 0x0100, kBlockedHigh = 0x0200, kComponentRound = 0x0700, kBetweenPads = 0x0800;

// The segment's frame: position across the segment, along it.
struct Frame {
    int orientation = 0; // 0: the segment runs in y (position is x); 1: it runs in x
    int layer = 0;
    int32_t half = 0;
    int goal = 0;
    Seg seg(int32_t p1, int32_t a1, int32_t p2, int32_t a2) const {
        return orientation ? Seg{a1, p1, a2, p2} : Seg{p1, a1, p2, a2};
    }
    bool clear(int32_t p1, int32_t a1, int32_t p2, int32_t a2, int32_t half0) const {
        return clearOn(layer, p1, a1, p2, a2, half0);
    }
    bool clearOn(int l, int32_t p1, int32_t a1, int32_t p2, int32_t a2, int32_t half0) const {
        return GatherIsEmpty(seg(p1, a1, p2, a2), ClassTrack, l, half0, goal, 0) == 1;
    }
    // The maze cell of a position across the segment, and whether it lies beyond the map's
    // margin on the side (+1 high, -1 low).
    int cellAcross(int32_t p) const { return orientation ? cellY(p) : cellX(p); }
    bool beyondMargin(int32_t p, int side) const {
        const int c = cellAcross(p);
        const int size = orientation ? mazeGeometry().FH : mazeGeometry().FW;
        return side > 0 ? c > size - 1 - kBorderCells : c < kBorderCells;
    }
};

// The steps of a rebuild: the routing step and the fine step (half of it), whether the design
// routes on the grid only, and whether the pass is a fast one (nothing shoved).
struct Steps {
    int32_t step = 0, fine = 0;
    bool onGridOnly = false;
    bool fast = false;
};

inline bool onStep(int32_t v, int32_t step) { return step > 0 && v % step == 0; }

// Moves the sample's track to position `a` with its full corridor, growing it by fine steps
// towards `a` (pushing what is beside each step, or testing it empty); the flags record the
// side that could not grow. True when the sample stands at `a`.
bool moveTrackSample(const Frame& f, const Steps& st, TrackSample& t, int32_t a, bool push);
// The sample's via (if any) may move to position `a`: on the via grid when the design has one,
// walked there in fine steps with its pad pushed clear (or tested empty) on every layer the
// padstack reaches, and the piece the neighbouring segment gains clear.
bool viaMoveClear(const Frame& f, const Steps& st, const TrackSample& t, int32_t a, bool push);
// Samples off the grid moved half a step onto it (the preferred side first, changed when only
// the other works); with pushes, one still off the grid is flagged.
void snapTrackSamples(const Frame& f, const Steps& st, std::vector<TrackSample>& s, bool push);
// Consecutive on-grid samples given the previous one's position where the move succeeds.
void alignTrackSamples(const Frame& f, const Steps& st, std::vector<TrackSample>& s, bool forward, bool push);
// The last sample joined to the path's next corner (position `cornerPos`): at the path's end the
// sample moves there with pushes (failed when it cannot); else the corner takes the sample's
// position where the next segment runs across this one or is unrouted. False when the
// corner must stay and the sample failed.
bool fixNextCorner(const Frame& f, const Steps& st, TrackSample& last, int32_t cornerPos, bool pathEnd);

} // namespace pcb::corridor_detail
