// Clearing one orthogonal segment by track samples: where pushing cannot make the segment's
// corridor (something beside it cannot move), the segment is sampled at every routing step,
// each sample's track is moved sideways in half steps away from a blocked side (or centred
// between two pads), the samples are snapped to the grid and aligned, and the stitcher rebuilds
// the segment from them with jogs (straight, 45 degrees, or an L when the straight jog is not
// clear). A sample that cannot be placed or reached fails the segment.
#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/shove/shove.h"
#include "shove_internal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

struct TrackSample {
    int32_t position = 0, along = 0;
    bool fixed = false;  // a first or last sample held by a pad or via
    uint16_t flags = 0;
};
constexpr uint16_t kBlockedLow = 0x0100, kBlockedHigh = 0x0200, kBetweenPads = 0x0800, kFailed = 0x0010;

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
        return GatherIsEmpty(seg(p1, a1, p2, a2), ClassTrack, layer, half0, goal, 0) == 1;
    }
    // The first object that the half of a track of half width `n` on one side of the point
    // meets (a pad whose centre lies on the other side counts there); -1 for the map's edge.
    int blocker(int32_t p, int32_t a, int32_t n, int side) const {
        const int32_t q = p + side * std::max<int32_t>(n, 1);
        if (clear(p, a, q, a, 1))
            return 0;
        ObjList list;
        GatherClash(seg(p, a, q, a), ClassTrack, layer, 1, &list);
        const int net = urObj(goal).net;
        for (int k = 0; k < list.count; ++k) {
            const int idx = list.index[size_t(k)];
            if (idx == goal || (net > 0 && urObj(idx).net == net))
                continue;
            if (urObj(idx).kind == ObjPad) {
                const route_detail::PadShape ps = route_detail::padShape(urObj(idx).id, urObj(idx).aux, layer);
                const int32_t c = orientation ? ps.y : ps.x;
                if (ps.exists && int64_t(c - p) * side < 0)
                    continue;
            }
            return idx;
        }
        return list.count ? 0 : -1;
    }
};

// The pad of a router object across the segment: its low and high edge; false for another
// object or a pad turned by its own angle.
bool padAcross(const Frame& f, int obj, int32_t* low, int32_t* high) {
    if (obj < 1 || obj > urObjCount() || urObj(obj).kind != ObjPad)
        return false;
    const route_detail::PadShape p = route_detail::padShape(urObj(obj).id, urObj(obj).aux, f.layer);
    if (!p.exists || (!p.round && p.angle % 5400 != 0))
        return false;
    *low = f.orientation ? p.box[1] : p.box[0];
    *high = f.orientation ? p.box[3] : p.box[2];
    return true;
}

} // namespace

int fitBetweenPads(int lowPad, int highPad, int orientation, int layer, int32_t* out, int32_t half) {
    Frame f;
    f.orientation = orientation, f.layer = layer;
    int32_t l1 = 0, h1 = 0, l2 = 0, h2 = 0;
    if (!padAcross(f, lowPad, &l1, &h1) || !padAcross(f, highPad, &l2, &h2))
        return 0;
    const int32_t e = h1, h = l2; // the far edge of the low pad, the near edge of the high one
    if (h <= e || half >= (h - e) / 2)
        return 0;
    *out = e + (h - e) / 2;
    return 1;
}

namespace {

// One sample's track: grown from half a step to the full half width, moved half a step away
// from a blocked side each time; between two pads it is centred in the gap when off-grid
// routing is allowed. True when the sample got its full corridor.
bool placeSample(const Frame& f, TrackSample& s, int32_t step, bool offGridAllowed) {
    const int32_t halfStep = std::max<int32_t>(step / 2, 1);
    int32_t n = std::min(f.half, halfStep);
    const int32_t start = s.position;
    int lastHi = 0, lastLo = 0; // the blockers met on each side
    for (int round = 0; round < 64; ++round) {
        const int hi = f.blocker(s.position, s.along, n, 1), lo = f.blocker(s.position, s.along, n, -1);
        if (!hi && !lo && n >= f.half)
            return true;
        s.flags |= (hi ? kBlockedHigh : 0) | (lo ? kBlockedLow : 0);
        lastHi = hi ? hi : lastHi, lastLo = lo ? lo : lastLo;
        if (s.fixed && (hi || lo))
            return false;
        // Blocked on both sides, at once or one after the other (the track would only swing
        // between them): between two pads it may be centred in the gap.
        if ((hi && lo) || (s.flags & (kBlockedHigh | kBlockedLow)) == (kBlockedHigh | kBlockedLow)) {
            int32_t mid = 0;
            if (offGridAllowed && lastHi > 0 && lastLo > 0 &&
                fitBetweenPads(lastLo, lastHi, f.orientation, f.layer, &mid, f.half) &&
                f.clear(mid, s.along, mid, s.along, f.half)) {
                s.position = mid;
                s.flags |= kBetweenPads;
                return true;
            }
            return false;
        }
        if (hi)
            s.position -= halfStep, n += halfStep;
        else if (lo)
            s.position += halfStep, n += halfStep;
        else
            n += step;
        n = std::min(n, f.half);
        // A track never wanders further than four steps from the segment.
        if (std::abs(s.position - start) > 4 * step)
            return false;
    }
    return false;
}

bool onStep(int32_t v, int32_t step) { return step > 0 && v % step == 0; }

// Samples off the grid moved half a step onto it where the track stays clear (the preferred
// side first, changed when only the other one works).
void snapTrackSamples(const Frame& f, std::vector<TrackSample>& s, int32_t step) {
    int preferred = 1;
    const int32_t d = step / 2;
    for (TrackSample& t : s) {
        if (t.fixed || (t.flags & kFailed) || onStep(t.position, step) || d <= 0)
            continue;
        for (const int side : {preferred, -preferred}) {
            const int32_t p = t.position + side * d;
            if (onStep(p, step) && f.clear(p, t.along, p, t.along, f.half)) {
                t.position = p;
                preferred = side;
                break;
            }
        }
    }
}

// Consecutive samples on the grid given the previous sample's position where it stays clear.
void alignTrackSamples(const Frame& f, std::vector<TrackSample>& s, int32_t step, bool forward) {
    const int n = int(s.size());
    for (int k = 1; k < n; ++k) {
        TrackSample& prev = s[size_t(forward ? k - 1 : n - k)];
        TrackSample& t = s[size_t(forward ? k : n - 1 - k)];
        if (t.fixed || (t.flags & kFailed) || t.position == prev.position || !onStep(t.position, step) ||
            !onStep(prev.position, step))
            continue;
        if (f.clear(prev.position, t.along, prev.position, t.along, f.half))
            t.position = prev.position;
    }
}

// The path under construction, in the frame: corners appended with the segment's layer.
struct Stitch {
    const Frame& f;
    bool diagonals = false;
    std::vector<std::pair<int32_t, int32_t>> pts; // position, along
    bool piece(std::pair<int32_t, int32_t> a, std::pair<int32_t, int32_t> b) const {
        return f.clear(a.first, a.second, b.first, b.second, f.half);
    }
    // Appends (b, d): along the track, a 45-degree jog or an L whose pieces are clear.
    bool add(int32_t b, int32_t d) {
        const auto e = pts.back();
        const std::pair<int32_t, int32_t> t{b, d};
        if (e == t)
            return true;
        const bool straight = e.first == b || e.second == d;
        const bool diagonal = std::abs(int64_t(e.first) - b) == std::abs(int64_t(e.second) - d);
        if ((straight || (diagonal && diagonals)) && piece(e, t)) {
            push(t);
            return true;
        }
        for (const auto& m : {std::pair{e.first, d}, std::pair{b, e.second}})
            if (piece(e, m) && piece(m, t)) {
                push(m);
                push(t);
                return true;
            }
        return false;
    }
    // A corner on the line of the last two merges into it.
    void push(std::pair<int32_t, int32_t> t) {
        const size_t n = pts.size();
        if (n >= 2) {
            const auto a = pts[n - 2], b = pts[n - 1];
            const int64_t cross = int64_t(b.first - a.first) * (t.second - a.second) -
                                  int64_t(b.second - a.second) * (t.first - a.first);
            const int64_t dot = int64_t(b.first - a.first) * (t.first - b.first) +
                                int64_t(b.second - a.second) * (t.second - b.second);
            if (cross == 0 && dot >= 0) {
                pts.back() = t;
                return;
            }
        }
        pts.push_back(t);
    }
};

} // namespace

int clearOrthoSeg(uint8_t* path, int i, int goal) {
    const int n = connCount(path);
    if (i < 0 || i + 1 >= n || goal < 1)
        return 0;
    const int32_t x1 = cornerX(path, i), y1 = cornerY(path, i), x2 = cornerX(path, i + 1), y2 = cornerY(path, i + 1);
    const int layer = cornerLayer(path, i);
    if (!layer || (x1 != x2) == (y1 != y2))
        return 0; // unrouted, a point, or not orthogonal
    Frame f;
    f.orientation = x1 == x2 ? 0 : 1;
    f.layer = layer;
    f.half = cornerWidth(path, i) / 2;
    f.goal = goal;
    const int32_t step = pushStep();
    if (step <= 0 || f.half <= 0)
        return 0;
    const int32_t pos = f.orientation ? y1 : x1, a1 = f.orientation ? x1 : y1, a2 = f.orientation ? x2 : y2;
    const int dir = a2 > a1 ? 1 : -1;
    // Samples: the start, every step strictly between, the end.
    std::vector<TrackSample> s;
    s.push_back({pos, a1, i == 0 || cornerVia(path, i) != 0 || cornerFixed(path, i), 0});
    int32_t a = dir > 0 ? (a1 / step + 1) * step : (a1 / step - (a1 % step == 0 ? 1 : 0)) * step;
    if (dir > 0 && a1 < 0 && a1 % step)
        a -= step;
    for (; dir > 0 ? a < a2 : a > a2; a += dir * step) {
        if ((dir > 0 && a <= a1) || (dir < 0 && a >= a1))
            continue;
        s.push_back({pos, a, false, 0});
        if (s.size() > 2000)
            return 0;
    }
    // The end moves only where the next segment runs across this one (or is not routed yet).
    const bool lastFixed = i + 1 == n - 1 || cornerVia(path, i + 1) != 0 || cornerFixed(path, i + 1) ||
                           (cornerLayer(path, i + 1) &&
                            (f.orientation ? cornerY(path, i + 2) == y2 : cornerX(path, i + 2) == x2));
    s.push_back({pos, a2, lastFixed, 0});
    route_detail::readStrategy();
    const bool offGrid = !(route_detail::header().flags & 0x01);
    for (TrackSample& t : s)
        if (!placeSample(f, t, step, offGrid))
            return 0;
    if (i > 0 && i + 2 < n)
        snapTrackSamples(f, s, step);
    alignTrackSamples(f, s, step, true);
    alignTrackSamples(f, s, step, false);
    // The stitch from corner i over the samples; the last sample's position becomes corner i+1's.
    Stitch st{f};
    st.diagonals = (getField(route_detail::strategy().data(), SfRec::diagonal) & 0x1) != 0;
    st.pts.push_back({pos, a1});
    for (const TrackSample& t : s)
        if (!st.add(t.position, t.along))
            return 0;
    if (st.pts.size() < 2 || connCount(path) + int(st.pts.size()) - 2 > ConnRec::maxCorners)
        return 0;
    // The rebuilt path: corners up to i, the stitched corners, corner i+1 (moved) and the rest.
    ConnBuffer out;
    std::copy(path, path + ConnRec::sizeFor(0), out.data());
    int m = 0;
    auto put = [&](const uint8_t* from) { std::copy(from, from + ConnCorner::size, corner(out.data(), m++)); };
    for (int k = 0; k <= i; ++k)
        put(corner(path, k));
    auto toXY = [&](std::pair<int32_t, int32_t> q, uint8_t* k) {
        setField(k, ConnCorner::x, f.orientation ? q.second : q.first);
        setField(k, ConnCorner::y, f.orientation ? q.first : q.second);
    };
    // The first stitched point may have moved corner i sideways: a jog from it.
    for (size_t k = 1; k + 1 < st.pts.size(); ++k) {
        uint8_t* c = corner(out.data(), m++);
        std::copy(corner(path, i), corner(path, i) + ConnCorner::size, c);
        setField(c, ConnCorner::via, uint8_t(0));
        setField(c, ConnCorner::flags, uint16_t(0));
        toXY(st.pts[k], c);
    }
    put(corner(path, i + 1));
    toXY(st.pts.back(), corner(out.data(), m - 1));
    for (int k = i + 2; k < n; ++k)
        put(corner(path, k));
    connSetCount(out.data(), m);
    std::copy(out.data(), out.data() + ConnRec::sizeFor(m), path);
    return 1 + int(st.pts.size()) - 2;
}

} // namespace pcb
