// Moving the track samples of a rebuilt segment once the corridor search has placed them: one
// sample to a given position (its corridor grown there by fine steps, pushing what is beside it
// or testing it empty), its via walked along, the samples snapped to the grid and aligned, and
// the last one joined to the path's next corner.
#include "corridor_internal.h"

#include "pcb/route/maze.h"
#include "pcb/shove/shove.h"

#include <cstdlib>

namespace pcb::corridor_detail {

using namespace shove_detail;

bool viaMoveClear(const Frame& f, const Steps& st, const TrackSample& t, int32_t a, bool push) {
    if (!t.via)
        return true;
    const int32_t viaGrid = route_detail::header().viaGrid;
    if (viaGrid > 0 && a % viaGrid != 0)
        return false;
    const int dir = a > t.position ? 1 : -1;
    for (int l = 1; l < int(mazeLayers().size()); ++l) {
        const int32_t r = padRadiusOn(t.via, l);
        if (r < 0 || !layerRoutable(l))
            continue;
        for (int32_t q = t.position;; q = std::abs(a - q) <= st.fine ? a : q + dir * st.fine) {
            if (push) {
                for (const int side : {1, -1})
                    if (MzPush(q, t.along, t.along, ClassVia, l, r, f.goal, side, f.orientation) & 0xFFFF)
                        return false;
            } else if (GatherIsEmpty(f.seg(q, t.along, q, t.along), ClassVia, l, r, f.goal, 0) != 1) {
                return false;
            }
            if (q == a)
                break;
        }
    }
    return f.clearOn(t.otherLayer, t.position, t.along, a, t.along, t.otherHalf);
}

namespace {

// Grows the sample's corridor on one side (+1 high, -1 low) by fine steps until its edge
// reaches `a` plus (or minus) the half width. False, with the side's flag set, when a step
// cannot be cleared.
bool growTowards(const Frame& f, const Steps& st, TrackSample& t, int32_t a, bool push, int side) {
    const int32_t g = f.half;
    const uint16_t shoveFlag = side > 0 ? kShoveHigh : kShoveLow;
    const uint16_t blockFlag = side > 0 ? kBlockedHigh : kBlockedLow;
    auto reached = [&] { return side > 0 ? t.high >= a + g : t.low <= a - g; };
    while (!reached()) {
        if (t.flags & shoveFlag)
            return false;
        const int32_t edge = side > 0 ? t.high - g : t.low + g;
        const int32_t q = side > 0 ? std::min(edge + st.fine, a) : std::max(edge - st.fine, a);
        if (f.beyondMargin(q, side)) {
            t.flags |= shoveFlag;
            return false;
        }
        if (push) {
            if ((MzPush(q, t.along, t.along, ClassTrack, f.layer, g, f.goal, side, f.orientation) & 0xFFFF) ||
                !viaMoveClear(f, st, t, q, true)) {
                t.flags |= shoveFlag;
                return false;
            }
        } else {
            if (t.flags & blockFlag)
                return false;
            if (!f.clear(q, t.along, q, t.along, g) || !viaMoveClear(f, st, t, q, false)) {
                t.flags |= blockFlag;
                return false;
            }
        }
        (side > 0 ? t.high : t.low) = q + side * g;
    }
    return true;
}

} // namespace

bool moveTrackSample(const Frame& f, const Steps& st, TrackSample& t, int32_t a, bool push) {
    // A sample held at a pad or a locked corner never moves; one at a via moves with the via.
    if ((t.flags & (kFailed | kGivenUpMark)) || (t.fixed && !t.via) || st.fine <= 0)
        return false;
    if (t.high < a + f.half && !growTowards(f, st, t, a, push, 1))
        return false;
    if (t.low > a - f.half && !growTowards(f, st, t, a, push, -1))
        return false;
    t.position = a;
    return true;
}

namespace {

// Snapping and aligning stand back once the shove has failed, except in a fast pass.
bool movesSkipped(const Steps& st) { return shoveCtx().failed && !st.fast; }

bool leftAlone(const TrackSample& t) { return (t.flags & (kOutside | kGivenUpAlone | kFailed)) != 0; }

} // namespace

void snapTrackSamples(const Frame& f, const Steps& st, std::vector<TrackSample>& s, bool push) {
    const int32_t d = st.step / 2;
    if (movesSkipped(st) || d <= 0)
        return;
    int preferred = 1;
    for (TrackSample& t : s) {
        if (leftAlone(t) || onStep(t.position, st.step))
            continue;
        const int32_t from = t.position;
        if (!moveTrackSample(f, st, t, from + preferred * d, push) &&
            moveTrackSample(f, st, t, from - preferred * d, push))
            preferred = -preferred;
        if (push && !onStep(t.position, st.step))
            t.flags |= kOffGrid;
    }
}

void alignTrackSamples(const Frame& f, const Steps& st, std::vector<TrackSample>& s, bool forward, bool push) {
    const int n = int(s.size());
    if (movesSkipped(st) || n < 2)
        return;
    int32_t carried = s[size_t(forward ? 0 : n - 1)].position;
    for (int k = 1; k < n; ++k) {
        TrackSample& t = s[size_t(forward ? k : n - 1 - k)];
        if (t.position != carried && !leftAlone(t) && onStep(t.position, st.step) && onStep(carried, st.step))
            moveTrackSample(f, st, t, carried, push);
        carried = t.position;
    }
}

bool fixNextCorner(const Frame& f, const Steps& st, TrackSample& last, int32_t cornerPos, bool pathEnd) {
    if (last.position == cornerPos || !pathEnd)
        return true; // the corner takes the sample's position when the rebuilt path is written
    if (moveTrackSample(f, st, last, cornerPos, true))
        return true;
    last.flags |= kFailed;
    return false;
}

} // namespace pcb::corridor_detail
