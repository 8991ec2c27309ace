// Clearing one orthogonal segment by track samples: where pushing cannot make the segment's
// corridor (something beside it cannot move), the segment is sampled at every routing step,
// each sample's track is moved sideways in half steps away from a blocked side (or centred
// between two pads), jumps past a via or pad in the way, or pushes what is beside it; the
// samples are snapped to the grid and aligned, and the stitcher rebuilds the segment from them
// with jogs (straight, 45 degrees, or an L, pushed clear when it is not). A sample that cannot
// be placed or reached is joined unrouted and marked in the maze, and fails the segment.
#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/shove.h"
#include "corridor_internal.h"
#include "shove_internal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

using namespace corridor_detail;

// The first object that the half of a track of half width `n` on one side of the point meets (a
// pad whose centre lies on the other side counts there); 0 for none, -1 for the map's edge.
int blockerBeside(const Frame& f, int32_t p, int32_t a, int32_t n, int side) {
    const int32_t q = p + side * std::max<int32_t>(n, 1);
    if (f.clear(p, a, q, a, 1))
        return 0;
    ObjList list;
    GatherClash(f.seg(p, a, q, a), ClassTrack, f.layer, 1, &list);
    const int net = urObj(f.goal).net;
    for (int k = 0; k < list.count; ++k) {
        const int idx = list.index[size_t(k)];
        if (idx == f.goal || (net > 0 && urObj(idx).net == net))
            continue;
        if (urObj(idx).kind == ObjPad) {
            const route_detail::PadShape ps = route_detail::padShape(urObj(idx).id, urObj(idx).aux, f.layer);
            const int32_t c = f.orientation ? ps.y : ps.x;
            if (ps.exists && int64_t(c - p) * side < 0)
                continue;
        }
        return idx;
    }
    return list.count ? 0 : -1;
}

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

int32_t roundUpTo(int32_t v, int32_t step) { return step > 0 ? (v + step - 1) / step * step : v; }

// The clearance of a track from a via (row 2) or a pad (row 1) on the frame's layer.
int32_t trackClearance(const Frame& f, int cls) {
    return f.layer < int(mazeLayers().size()) ? mazeLayers()[size_t(f.layer)].spacing[cls][ClassTrack] : 0;
}

// How far the track must jump across the segment (towards `side`) to pass a via of another
// connection that blocks it at (p, a), with the along extent the via covers; 0 when the via
// may not be jumped (pads held immovable, a via at the connection's ends or one the connection
// leaves on this layer).
int32_t viaJumpDistance(const Frame& f, int blocker, int32_t p, int32_t a, int side, int32_t step, int32_t* alongLow,
                        int32_t* alongHigh) {
    ConnBuffer b;
    if (!readMovableConn(blocker, b))
        return 0;
    const uint8_t* c = b.data();
    const int n = connCount(c);
    const int32_t cl = trackClearance(f, ClassVia);
    for (int i = 0; i < n; ++i) {
        const int via = cornerVia(c, i);
        const int32_t r = via ? padRadiusOn(via, f.layer) : -1;
        if (r < 0)
            continue;
        const int32_t vp = f.orientation ? cornerY(c, i) : cornerX(c, i);
        const int32_t va = f.orientation ? cornerX(c, i) : cornerY(c, i);
        const int32_t reach = r + 2 * cl;
        if (std::abs(vp - p) > reach || std::abs(va - a) > reach)
            continue;
        if (i == 0 || i == n - 1 || cornerLayer(c, i - 1) == f.layer || cornerLayer(c, i) == f.layer)
            return 0;
        // Past the via's far edge (seen from the side jumped to) with the clearance; the track's
        // own half width is found by growing the sample again after the jump.
        const int32_t d = side > 0 ? vp + r + cl - p : p - (vp - r - cl);
        *alongLow = va - r - cl - f.half, *alongHigh = va + r + cl + f.half;
        return d > 0 ? roundUpTo(d, step) : 0;
    }
    return 0;
}

// The same for a pad that is all there is at its centre and has no rotation of its own.
int32_t padJumpDistance(const Frame& f, int blocker, int32_t p, int side, int32_t step, int32_t* alongLow,
                        int32_t* alongHigh) {
    if (blocker < 2 || blocker > urObjCount() || urObj(blocker).kind != ObjPad)
        return 0;
    const route_detail::PadShape ps = route_detail::padShape(urObj(blocker).id, urObj(blocker).aux, f.layer);
    if (!ps.exists || (!ps.round && ps.angle != 0))
        return 0;
    PushFrame probe;
    probe.layer = int16_t(f.layer), probe.object = int16_t(f.goal), probe.orientation = f.orientation;
    const int32_t cp = f.orientation ? ps.y : ps.x, ca = f.orientation ? ps.x : ps.y;
    if (!padOnlyAt(cp, ca, probe, blocker, ClassTrack))
        return 0;
    const int32_t cl = trackClearance(f, ClassPad);
    const int32_t low = f.orientation ? ps.box[1] : ps.box[0], high = f.orientation ? ps.box[3] : ps.box[2];
    const int32_t d = side > 0 ? cl + high - p : p - low + cl;
    *alongLow = (f.orientation ? ps.box[0] : ps.box[1]) - cl - f.half;
    *alongHigh = (f.orientation ? ps.box[2] : ps.box[3]) + cl + f.half;
    return d > 0 ? roundUpTo(d, step) : 0;
}

int32_t jumpDistance(const Frame& f, int blocker, int32_t p, int32_t a, int side, int32_t step, int32_t* lo,
                     int32_t* hi) {
    if (blocker > 0 && urObj(blocker).kind == ObjPad)
        return padJumpDistance(f, blocker, p, side, step, lo, hi);
    return viaJumpDistance(f, blocker, p, a, side, step, lo, hi);
}

// Where each sample's track goes: grown without shoving, jumped past a via or pad (the samples
// the blocker covers moved together and searched again), then pushed clear sample by sample.
struct CorridorSearch {
    const Frame& f;
    std::vector<TrackSample>& s;
    int32_t step = 0, halfStep = 0;
    bool offGridAllowed = true;
    bool anyFailed = false;
    Steps moves{};

    // A first or last sample held where it is: at a pad, a locked corner, or a via that may not
    // move with it. A via that may moves along whenever its sample moves, where it finds room.
    static bool held(const TrackSample& t) { return t.fixed && !t.via; }
    bool viaFollows(const TrackSample& t, int32_t to, bool push) const {
        return !t.via || viaMoveClear(f, moves, t, to, push);
    }

    // Grows the sample without shoving; false when it meets something on both sides.
    bool grow(TrackSample& t, int32_t& n) const {
        n = std::min(f.half, halfStep);
        const int32_t start = t.position;
        int lastHi = 0, lastLo = 0; // the blockers met on each side
        for (int round = 0; round < 64; ++round) {
            const int hi = blockerBeside(f, t.position, t.along, n, 1), lo = blockerBeside(f, t.position, t.along, n, -1);
            if (!hi && !lo && n >= f.half)
                return true;
            t.flags |= (hi ? kBlockedHigh : 0) | (lo ? kBlockedLow : 0);
            lastHi = hi ? hi : lastHi, lastLo = lo ? lo : lastLo;
            if (held(t) && (hi || lo))
                return false;
            // Blocked on both sides, at once or one after the other (the track would only swing
            // between them): between two pads it may be centred in the gap.
            if ((hi && lo) || (t.flags & (kBlockedHigh | kBlockedLow)) == (kBlockedHigh | kBlockedLow)) {
                int32_t mid = 0;
                if (offGridAllowed && lastHi > 0 && lastLo > 0 &&
                    fitBetweenPads(lastLo, lastHi, f.orientation, f.layer, &mid, f.half) &&
                    f.clear(mid, t.along, mid, t.along, f.half) && viaFollows(t, mid, false)) {
                    t.position = mid;
                    t.flags |= kBetweenPads;
                    n = f.half;
                    return true;
                }
                return false;
            }
            if (!stepAside(t, n, hi, lo, start, false))
                return false;
        }
        return false;
    }

    // Half a step away from the side that is blocked (the corridor grown by as much), or the
    // corridor grown by a step when neither is; false once the track has wandered more than
    // four steps from where it started.
    bool stepAside(TrackSample& t, int32_t& n, bool hi, bool lo, int32_t start, bool push) const {
        if ((hi || lo) && !viaFollows(t, t.position + (hi ? -halfStep : halfStep), push))
            return false;
        if (hi)
            t.position -= halfStep, n += halfStep;
        else if (lo)
            t.position += halfStep, n += halfStep;
        else
            n += step;
        n = std::min(n, f.half);
        return std::abs(t.position - start) <= 4 * step;
    }

    // The blockers within the full half width on one side of the sample (at most three).
    std::vector<int> sideBlockers(const TrackSample& t, int side) const {
        std::vector<int> out;
        ObjList list;
        const int32_t q = t.position + side * f.half;
        GatherClash(f.seg(t.position, t.along, q, t.along), ClassTrack, f.layer, 1, &list);
        const int net = urObj(f.goal).net;
        for (int k = 0; k < list.count && out.size() < 3; ++k) {
            const int idx = list.index[size_t(k)];
            if (idx != f.goal && !(net > 0 && urObj(idx).net == net) &&
                std::find(out.begin(), out.end(), idx) == out.end())
                out.push_back(idx);
        }
        return out;
    }

    // Moves the samples around k that the blocker covers along the segment to `to`; false when
    // one of them is held (a pad's or via's sample) or the window leaves the samples.
    bool shiftWindow(int k, int32_t to, int32_t alongLow, int32_t alongHigh, int* first, int* last) {
        int a = k, b = k;
        auto covered = [&](int j) { return s[size_t(j)].along >= alongLow && s[size_t(j)].along <= alongHigh; };
        while (a > 0 && covered(a - 1))
            --a;
        while (b + 1 < int(s.size()) && covered(b + 1))
            ++b;
        for (int j = a; j <= b; ++j)
            if (held(s[size_t(j)]) || !viaFollows(s[size_t(j)], to, false))
                return false;
        for (int j = a; j <= b; ++j) {
            TrackSample& t = s[size_t(j)];
            t.position = t.low = t.high = to;
            t.flags = 0;
        }
        *first = a, *last = b;
        return true;
    }

    // A jump past a blocker of either side: the nearer side first, else the high side, else the
    // low one, for up to three blockers of each side in turn; `skip` jumps already tried and
    // undone are passed over. True with the window of samples moved, to be searched again.
    bool jump(int k, int skip, int* first, int* last) {
        TrackSample& t = s[size_t(k)];
        const std::vector<int> low = sideBlockers(t, -1), high = sideBlockers(t, 1);
        const int32_t p = t.position;
        for (size_t i = 0; i < std::max(low.size(), high.size()); ++i) {
            int32_t lLo = 0, lHi = 0, hLo = 0, hHi = 0;
            const int32_t c = i < low.size() ? jumpDistance(f, low[i], p, t.along, -1, step, &lLo, &lHi) : 0;
            const int32_t d = i < high.size() ? jumpDistance(f, high[i], p, t.along, 1, step, &hLo, &hHi) : 0;
            struct Shift {
                int32_t to, lo, hi;
            };
            std::vector<Shift> order;
            if (c > 0 && c < d)
                order.push_back({p - c, lLo, lHi});
            if (d > 0)
                order.push_back({p + d, hLo, hHi});
            if (c > 0 && !(c < d))
                order.push_back({p - c, lLo, lHi});
            for (const Shift& sh : order)
                if (skip-- <= 0 && shiftWindow(k, sh.to, sh.lo, sh.hi, first, last))
                    return true;
        }
        return false;
    }

    // The sample pushes what is beside it away, moving half a step from a side that cannot be
    // cleared, as growing does. When that leaves it short and the design lets the shove move
    // components, the round runs once more from the same place with component pushing on.
    bool push(TrackSample& t, int32_t& n) const {
        ShoveCtx& sc = shoveCtx();
        const int32_t savedPads = sc.padsMovable, savedRip = sc.ripAllowed, savedComps = sc.pushComponents;
        if (routeSwitches().jumperLayers)
            sc.padsMovable = 0;
        sc.ripAllowed = sc.ripSwitch == 1;
        const int32_t start = t.position;
        bool done = pushRound(t, n, start);
        if (!done && (route_detail::header().flags & kDesignPushComponents) && !sc.restricted) {
            sc.pushComponents = 1;
            t.flags = kComponentRound;
            t.position = start;
            done = pushRound(t, n, start);
        }
        sc.padsMovable = savedPads, sc.ripAllowed = savedRip, sc.pushComponents = savedComps;
        return done;
    }

    bool pushRound(TrackSample& t, int32_t& n, int32_t start) const {
        n = std::min(f.half, halfStep);
        for (int round = 0; round < 64; ++round) {
            const int orient = f.orientation;
            const bool hi = f.beyondMargin(t.position, 1) ||
                            (MzPush(t.position, t.along, t.along, ClassTrack, f.layer, n, f.goal, 1, orient) & 0xFFFF);
            const bool lo = f.beyondMargin(t.position, -1) ||
                            (MzPush(t.position, t.along, t.along, ClassTrack, f.layer, n, f.goal, -1, orient) & 0xFFFF);
            t.flags |= (hi ? kShoveHigh : 0) | (lo ? kShoveLow : 0);
            if (!hi && !lo && n >= f.half)
                return true;
            if ((t.flags & (kShoveHigh | kShoveLow)) == (kShoveHigh | kShoveLow))
                return false; // both sides met, at once or one after the other
            if (!stepAside(t, n, hi, lo, start, true))
                return false;
        }
        return false;
    }

    void run() {
        std::vector<TrackSample> backup = s;
        int windowStart = -1, windowEnd = -1, committed = -1;
        bool rerun = false;
        int tries = 0; // the jumps undone since the last committed sample
        const ShoveCtx& sc = shoveCtx();
        for (int k = 0; k < int(s.size()); ++k) {
            TrackSample& t = s[size_t(k)];
            // A sample beyond the map's margins is left where it is (the stitch joins it untested
            // where its jog stays outside the routing area).
            if (!(f.orientation ? cellInArea(cellX(t.along), cellY(t.position)) : cellInArea(cellX(t.position), cellY(t.along)))) {
                t.flags |= kOutside;
                t.low = t.high = t.position;
                continue;
            }
            if (windowEnd < k)
                windowStart = windowEnd = k, rerun = false;
            const TrackSample before = t;
            int32_t n = 0;
            bool done = grow(t, n);
            // A jumped window whose samples find no room, or whose jogs in or out are not clear, is
            // undone, and the sample that jumped tries its next jump.
            auto jogClear = [&](int j) {
                return j < 0 || j >= int(s.size()) ||
                       f.clear(s[size_t(j)].position, s[size_t(j)].along, t.position, t.along, n);
            };
            if (rerun && (!done || (k == windowStart && !jogClear(k - 1)) || (k == windowEnd && !jogClear(k + 1)))) {
                s = backup;
                k = committed;
                ++tries;
                rerun = false;
                windowStart = windowEnd = -1;
                continue;
            }
            if (!done && !rerun && !held(t)) {
                t = before;
                int first = 0, last = 0;
                if (tries < 6 && jump(k, tries, &first, &last)) {
                    windowStart = first, windowEnd = last, rerun = true;
                    k = first - 1;
                    continue;
                }
            }
            if (!done && !held(t) && !moves.fast) {
                // After a failed sample a goal that may not shove gives the rest up at once.
                if (shove_detail::givesUpAfterFailure() && (sc.failed || anyFailed) && k >= 3) {
                    t.flags |= kGivenUp;
                    n = 0;
                } else {
                    t.position = before.position;
                    done = push(t, n);
                }
            }
            if (done) {
                t.flags &= kBetweenPads;
                t.low = t.position - n, t.high = t.position + n;
                if (!rerun) {
                    backup = s;
                    committed = k;
                    tries = 0;
                }
            } else {
                t.flags |= kFailed;
                t.low = t.position - n, t.high = t.position + n;
                anyFailed = true;
            }
        }
    }
};

// The path under construction, in the frame: corners appended with the segment's layer, or
// unrouted towards a sample that could not be placed or reached.
struct Pt {
    int32_t p = 0, a = 0;
    bool routed = true; // the piece that ends here
    bool operator==(const Pt& o) const { return p == o.p && a == o.a; }
};
struct Stitch {
    const Frame& f;
    bool diagonals = false;
    bool ripBox = false; // the goal's rip switch: the jog's box is pushed with ripping allowed
    std::vector<Pt> pts;
    bool piece(const Pt& a, const Pt& b) const { return f.clear(a.p, a.a, b.p, b.a, f.half); }
    // Appends (b, d): along the track or a 45-degree jog, tested and, when blocked, tested again
    // after its box (under the rip switch) and its middle point pushed what is there away; else
    // an L whose pieces are clear or pushed clear.
    bool add(int32_t b, int32_t d) {
        const Pt e = pts.back(), t{b, d};
        if (e == t)
            return true;
        const bool straight = e.p == b || e.a == d;
        const bool diagonal = std::abs(int64_t(e.p) - b) == std::abs(int64_t(e.a) - d);
        if (straight || (diagonal && diagonals)) {
            if (!piece(e, t) && ripBox) {
                ShoveCtx& sc = shoveCtx();
                const int32_t saved = sc.ripAllowed;
                sc.ripAllowed = 1;
                pushBox(e, t);
                sc.ripAllowed = saved;
            }
            if (!piece(e, t))
                pushMiddle(e, t);
            if (piece(e, t)) {
                push(t);
                return true;
            }
        }
        for (const Pt& m : {Pt{e.p, d}, Pt{b, e.a}})
            if (piece(e, m) && piece(m, t)) {
                push(m);
                push(t);
                return true;
            }
        // An L whose two pieces push what is beside them away on both sides (the piece along the
        // track first: what runs beside it then no longer meets the end of the piece across).
        for (const Pt& m : {Pt{e.p, d}, Pt{b, e.a}})
            if ((e.p == m.p ? shoveClear(e, m) && shoveClear(m, t) : shoveClear(m, t) && shoveClear(e, m)) &&
                piece(e, m) && piece(m, t)) {
                push(m);
                push(t);
                return true;
            }
        return false;
    }
    // One line of the jog's box pushed both ways: across the segment at along value `at`
    // (from position p1 to p2), or along it at position `at`.
    void pushLine(int32_t at, int32_t from, int32_t to, bool across) const {
        const int orientation = across ? 1 - f.orientation : f.orientation;
        for (const int dir : {1, -1})
            MzPush(at, from, to, ClassTrack, f.layer, f.half, f.goal, dir, orientation);
    }
    // The four sides of the box between the path's end e and the sample t.
    void pushBox(const Pt& e, const Pt& t) const {
        pushLine(t.a, t.p, e.p, true);
        pushLine(e.a, t.p, e.p, true);
        pushLine(e.p, t.a, e.a, false);
        pushLine(t.p, t.a, e.a, false);
    }
    // The jog's middle point pushed in all four directions.
    void pushMiddle(const Pt& e, const Pt& t) const {
        const int32_t mp = int32_t((int64_t(e.p) + t.p) / 2), ma = int32_t((int64_t(e.a) + t.a) / 2);
        pushLine(mp, ma, ma, false);
        pushLine(ma, mp, mp, true);
    }
    // Pushes both sides of an orthogonal piece clear with the segment's half width.
    bool shoveClear(const Pt& a, const Pt& b) const {
        if (a == b)
            return true;
        const bool alongTrack = a.p == b.p;
        if (!alongTrack && a.a != b.a)
            return false;
        const int32_t at = alongTrack ? a.p : a.a;
        const int32_t lo = alongTrack ? std::min(a.a, b.a) : std::min(a.p, b.p);
        const int32_t hi = alongTrack ? std::max(a.a, b.a) : std::max(a.p, b.p);
        const int orientation = alongTrack ? f.orientation : 1 - f.orientation;
        for (const int dir : {1, -1})
            if (MzPush(at, lo, hi, ClassTrack, f.layer, f.half, f.goal, dir, orientation) & 0xFFFF)
                return false;
        return true;
    }
    // Appends (b, d) without testing it: along the track or, where diagonals are allowed, at 45
    // degrees; false for any other step.
    bool addUntested(int32_t b, int32_t d) {
        const Pt e = pts.back();
        const bool diagonal = std::abs(int64_t(e.p) - b) == std::abs(int64_t(e.a) - d);
        if (!(e.p == b || e.a == d || (diagonal && diagonals)))
            return false;
        push(Pt{b, d});
        return true;
    }
    void unrouted(int32_t b, int32_t d) {
        if (!(pts.back() == Pt{b, d}))
            push(Pt{b, d, false});
    }
    // A corner on the line of the last two (and routed alike) merges into it.
    void push(const Pt& t) {
        const size_t n = pts.size();
        if (n >= 2 && pts[n - 1].routed == t.routed) {
            const Pt a = pts[n - 2], b = pts[n - 1];
            const int64_t cross = int64_t(b.p - a.p) * (t.a - a.a) - int64_t(b.a - a.a) * (t.p - a.p);
            const int64_t dot = int64_t(b.p - a.p) * (t.p - b.p) + int64_t(b.a - a.a) * (t.a - b.a);
            if (cross == 0 && dot >= 0) {
                pts.back() = t;
                return;
            }
        }
        pts.push_back(t);
    }
};

// Sets a maze cell of the layer to a failure mark: true when it changed. Seeds and cells marked
// given up stay, so do walls; a cell blocked for now takes the mark but counts as unchanged.
bool markMazeCell(int code, int cx, int cy, int layer) {
    const MazeGeometry& geo = mazeGeometry();
    if (cx < kBorderCells || cy < kBorderCells || cx > geo.FW - 1 - kBorderCells || cy > geo.FH - 1 - kBorderCells)
        return false;
    uint8_t* c = mazeCellPtr(cx, cy, layer);
    if (!c)
        return false;
    const int now = *c & 0x1F;
    if (now == kCellMark28 || (now == kCellSeed && code == kCellMark27) || now == kCellBlockedForGood ||
        now == kCellBorder)
        return false;
    *c = uint8_t((*c & ~0x1F) | code);
    return now != kCellBlocked;
}

// The cells of every failed sample marked, so that the next search keeps away from them: the
// sample's corridor, widened by half a step where its pushes did not fail (mark 27), or as it
// stands for a sample given up without shoving (mark 28).
void markFailedSamples(const Frame& f, const std::vector<TrackSample>& s, int32_t halfStep) {
    for (const TrackSample& t : s) {
        if (!(t.flags & kFailed))
            continue;
        const bool givenUp = (t.flags & kGivenUp) == kGivenUp;
        const int code = givenUp ? kCellMark28 : kCellMark27;
        const int32_t low = t.low - (givenUp || (t.flags & kShoveLow) ? 0 : halfStep);
        const int32_t high = t.high + (givenUp || (t.flags & kShoveHigh) ? 0 : halfStep);
        auto cell = [&](int32_t p) { return f.orientation ? cellY(p) : cellX(p); };
        const int row = f.orientation ? cellX(t.along) : cellY(t.along);
        auto mark = [&](int c) { return f.orientation ? markMazeCell(code, row, c, f.layer) : markMazeCell(code, c, row, f.layer); };
        const int at = cell(t.position);
        for (int c = at; c >= cell(low) && mark(c); --c) {
        }
        for (int c = at + 1; c <= cell(high) && mark(c); ++c) {
        }
    }
}

} // namespace

namespace {

// Where the path changes layer at corner k (the neighbouring segment `other` on another layer
// than the segment's), a via defined on both layers must carry the change; without one the
// end cannot be joined routed.
bool layerChangeOk(const uint8_t* path, int k, int other, int layer) {
    const int n = connCount(path);
    const int l = other >= 0 && other < n - 1 ? cornerLayer(path, other) : 0;
    if (!l || l == layer)
        return true;
    const int via = cornerVia(path, k);
    return via && padRadiusOn(via, l) >= 0 && padRadiusOn(via, layer) >= 0;
}

// The frame of segment i for the goal; false for an unrouted segment, one without width, or no
// routing step.
bool segmentFrame(const uint8_t* path, int i, int goal, int orientation, Frame& f) {
    f.orientation = orientation;
    f.layer = cornerLayer(path, i);
    f.half = cornerWidth(path, i) / 2;
    f.goal = goal;
    return f.layer && f.half > 0 && pushStep() > 0;
}

Steps rebuildSteps(int32_t step) {
    route_detail::readStrategy();
    return Steps{step, std::max<int32_t>(step / 2, 1), (route_detail::header().flags & 0x01) != 0,
                 route_detail::fastPass()};
}

// The stitch from corner i over the samples of segment i; the last sample's position becomes
// corner i+1's. A failed sample is joined unrouted, and so is the next one after it. On a
// design that routes on the grid only, a sample between the ends that is off the grid (and
// neither on the line of the path's first or last corner nor at a via) is left out. A sample
// beyond the map's margins whose jog stays outside the routing area is joined untested. The
// failed samples are marked in the maze. 1 plus the corners inserted when every sample was
// joined routed; 0 otherwise, the path then holding the unrouted joins.
int stitchSamples(uint8_t* path, int i, const Frame& f, const Steps& steps, std::vector<TrackSample>& s) {
    const int n = connCount(path);
    const int layer = f.layer;
    const int32_t step = steps.step;
    Stitch st{f};
    st.diagonals = (getField(route_detail::strategy().data(), SfRec::diagonal) & 0x1) != 0;
    st.ripBox = shoveCtx().ripSwitch == 1;
    const int32_t a1 = f.orientation ? cornerX(path, i) : cornerY(path, i);
    st.pts.push_back({s.front().position, a1}); // a via at the start may have moved
    const int32_t firstP = f.orientation ? cornerY(path, 0) : cornerX(path, 0);
    const int32_t firstA = f.orientation ? cornerX(path, 0) : cornerY(path, 0);
    const int32_t lastP = f.orientation ? cornerY(path, n - 1) : cornerX(path, n - 1);
    const int32_t lastA = f.orientation ? cornerX(path, n - 1) : cornerY(path, n - 1);
    auto offGridSkipped = [&](const TrackSample& t, size_t k) {
        if (!steps.onGridOnly || k == 0 || k + 1 == s.size() || t.via || (st.pts.size() == 1 && cornerVia(path, i)))
            return false;
        const bool posOk = onStep(t.position, step) || t.position == firstP || t.position == lastP;
        const bool alongOk = onStep(t.along, step) || t.along == firstA || t.along == lastA;
        return !posOk || !alongOk;
    };
    auto jogInArea = [&](const TrackSample& t) {
        const Pt& e = st.pts.back();
        const Seg g = f.seg(e.p, e.a, t.position, t.along);
        return SegInRouteArea(g.x1, g.y1, g.x2, g.y2, 0) != 0;
    };
    // Where the attempt prevents a loop (the same path found again and again), the first
    // segment stitched latches every later one to fail, so that the path is refused and its
    // cells marked for the next search to avoid.
    static bool stitchLatch = false;
    const bool loopPrevention = (shoveCtx().attemptOptions & kOptLoopPrevent) != 0;
    if (!loopPrevention)
        stitchLatch = false;
    bool ok = true, afterFailure = false;
    for (size_t k = 0; k < s.size(); ++k) {
        TrackSample& t = s[k];
        if (stitchLatch)
            t.flags |= kFailed;
        if (!(t.flags & kFailed) && offGridSkipped(t, k)) {
            t.flags |= kOffGrid | kFailed;
            continue;
        }
        if (!(t.flags & kFailed) && !afterFailure) {
            const bool untested = (t.flags & kOutside) && !jogInArea(t);
            if (untested ? st.addUntested(t.position, t.along) : st.add(t.position, t.along))
                continue;
            t.flags |= kFailed;
        }
        afterFailure = (t.flags & kFailed) != 0;
        st.unrouted(t.position, t.along);
        ok = false;
    }
    if (loopPrevention)
        stitchLatch = true;
    if (!ok)
        markFailedSamples(f, s, std::max<int32_t>(step / 2, 1));
    if (st.pts.size() < 2 || connCount(path) + int(st.pts.size()) - 2 > ConnRec::maxCorners)
        return 0;
    // The rebuilt path: corners up to i, the stitched corners, corner i+1 (moved) and the rest.
    ConnBuffer out;
    std::copy(path, path + ConnRec::sizeFor(0), out.data());
    int m = 0;
    auto toXY = [&](const Pt& q, uint8_t* k) {
        setField(k, ConnCorner::x, f.orientation ? q.a : q.p);
        setField(k, ConnCorner::y, f.orientation ? q.p : q.a);
    };
    auto put = [&](const uint8_t* from) { std::copy(from, from + ConnCorner::size, corner(out.data(), m++)); };
    for (int k = 0; k <= i; ++k)
        put(corner(path, k));
    toXY(st.pts[0], corner(out.data(), i));
    setField(corner(out.data(), i), ConnCorner::layer, uint8_t(st.pts[1].routed ? layer : 0));
    // The first stitched point may have moved corner i sideways: a jog from it.
    for (size_t k = 1; k + 1 < st.pts.size(); ++k) {
        uint8_t* c = corner(out.data(), m++);
        std::copy(corner(path, i), corner(path, i) + ConnCorner::size, c);
        setField(c, ConnCorner::via, uint8_t(0));
        setField(c, ConnCorner::flags, uint16_t(0));
        setField(c, ConnCorner::layer, uint8_t(st.pts[k + 1].routed ? layer : 0));
        toXY(st.pts[k], c);
    }
    put(corner(path, i + 1));
    toXY(st.pts.back(), corner(out.data(), m - 1));
    for (int k = i + 2; k < n; ++k)
        put(corner(path, k));
    connSetCount(out.data(), m);
    std::copy(out.data(), out.data() + ConnRec::sizeFor(m), path);
    return ok ? 1 + int(st.pts.size()) - 2 : 0;
}

} // namespace

int clearOrthoSeg(uint8_t* path, int i, int goal) {
    const int n = connCount(path);
    if (i < 0 || i + 1 >= n || goal < 1)
        return 0;
    const int32_t x1 = cornerX(path, i), y1 = cornerY(path, i), x2 = cornerX(path, i + 1), y2 = cornerY(path, i + 1);
    Frame f;
    if ((x1 != x2) == (y1 != y2) || !segmentFrame(path, i, goal, x1 == x2 ? 0 : 1, f))
        return 0; // a point, not orthogonal, or unrouted
    const int layer = f.layer;
    const int32_t step = pushStep();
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
    // A via at either end may move along with the track where the neighbouring segment is routed
    // and runs across this one.
    auto viaEnd = [&](TrackSample& t, int k, int other) {
        if (k <= 0 || k >= n - 1 || !cornerVia(path, k) || cornerFixed(path, k) || !cornerLayer(path, std::min(k, other)))
            return;
        const int32_t across = f.orientation ? cornerY(path, other) - cornerY(path, k) : cornerX(path, other) - cornerX(path, k);
        const int32_t along = f.orientation ? cornerX(path, other) - cornerX(path, k) : cornerY(path, other) - cornerY(path, k);
        if (across == 0 || along != 0)
            return;
        t.via = cornerVia(path, k);
        t.otherLayer = cornerLayer(path, std::min(k, other));
        t.otherHalf = cornerWidth(path, std::min(k, other)) / 2;
    };
    viaEnd(s.front(), i, i - 1);
    viaEnd(s.back(), i + 1, i + 2);
    const Steps steps = rebuildSteps(step);
    CorridorSearch search{f, s, step, steps.fine, !steps.onGridOnly, false, steps};
    search.run();
    if (!layerChangeOk(path, i, i - 1, layer))
        s.front().flags |= kFailed;
    if (!layerChangeOk(path, i + 1, i + 1, layer))
        s.back().flags |= kFailed;
    if (i > 0 && i + 2 < n) {
        snapTrackSamples(f, steps, s, false);
        snapTrackSamples(f, steps, s, true);
    }
    {
        // Aligning moves only connections, and only a few levels deep.
        ShoveCtx& sc = shoveCtx();
        const int32_t savedRestricted = sc.restricted;
        sc.restricted = 1;
        for (const bool push : {false, true}) {
            alignTrackSamples(f, steps, s, true, push);
            alignTrackSamples(f, steps, s, false, push);
        }
        sc.restricted = savedRestricted;
    }
    fixNextCorner(f, steps, s.back(), pos, i + 1 == n - 1);
    return stitchSamples(path, i, f, steps, s);
}

int clearDiagSeg(uint8_t* path, int i, int goal) {
    const int n = connCount(path);
    if (i < 0 || i + 1 >= n || goal < 1)
        return 0;
    const int32_t x1 = cornerX(path, i), y1 = cornerY(path, i), x2 = cornerX(path, i + 1), y2 = cornerY(path, i + 1);
    Frame f;
    if (x1 == x2 || std::abs(int64_t(x2) - x1) != std::abs(int64_t(y2) - y1) || !segmentFrame(path, i, goal, 0, f))
        return 0; // a point, not at 45 degrees, or unrouted
    const int layer = f.layer;
    const int32_t step = pushStep();
    // Samples at every step along both axes from corner i, and the end where no step meets it;
    // they stay where they are.
    const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    std::vector<TrackSample> s;
    auto sample = [&](int32_t x, int32_t y) {
        TrackSample t;
        t.position = t.low = t.high = x;
        t.along = y;
        if (!cellInArea(cellX(x), cellY(y)))
            t.flags = kOutside;
        s.push_back(t);
    };
    for (int64_t k = 0; std::abs(k * step) <= std::abs(int64_t(y2) - y1); ++k) {
        if (s.size() > 2001)
            return 0;
        sample(int32_t(x1 + sx * k * step), int32_t(y1 + sy * k * step));
    }
    if (s.back().along != y2)
        sample(x2, y2);
    if (s.size() > 2001)
        return 0;
    if (!layerChangeOk(path, i, i - 1, layer))
        s.front().flags |= kFailed;
    if (!layerChangeOk(path, i + 1, i + 1, layer))
        s.back().flags |= kFailed;
    return stitchSamples(path, i, f, rebuildSteps(step), s);
}

} // namespace pcb
