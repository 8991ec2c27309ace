/*
 * Clears a band of the board by shoving what lies in it one grid step at a time. MzPush gathers
 * the blockers and gives each connection to PushConn, which edits a copy in the current frame and
 * stores it once the band is free. A shifted segment or via calls MzPush again for its own new
 * place, one frame deeper, so a push spreads outwards by recursion. Frames, depth, budgets and
 * options are file-wide state. Code below PushConn sees a push line at constant x; for orientation
 * 1 the record is transposed on loading and again before storing.
 */
#include "pcb/shove/shove.h"

#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "shove_internal.h"

#include "pcb/messages.h"

#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace pcb {

using namespace boarddb;

namespace {

ShoveCtx context;
// One frame per nesting level from 1 up; entry 0 is what currentFrame gives when no push is
// running.
std::unique_ptr<std::array<PushFrame, kPushFrames + 1>> frames;
int depth = 0;
int loopCounter = 0;
int interruptCounter = 40;

int32_t cx(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
int32_t cy(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }
int clayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
uint16_t cflags(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::flags); }
void setXY(uint8_t* c, int i, int32_t x, int32_t y) {
    setField(corner(c, i), ConnCorner::x, x);
    setField(corner(c, i), ConnCorner::y, y);
}
void clearVia(uint8_t* c, int i) { setField(corner(c, i), ConnCorner::via, uint8_t(0)); }

// Applying it twice restores the record, which is how PushConn gets back to board coordinates.
void transpose(uint8_t* c) {
    for (int i = 0; i < connCount(c); ++i)
        setXY(c, i, cy(c, i), cx(c, i));
}

bool fixedCorner(const uint8_t* c, int i) { return (cflags(c, i) & (ConnCornerLocked | ConnCornerLatched)) != 0; }
// Accepts indices outside the record, so callers can ask about the neighbours of an end corner.
// fixedCorner has no such check.
bool arcCorner(const uint8_t* c, int i) { return i >= 0 && i < connCount(c) && (cflags(c, i) & ConnCornerArcCentre); }

// Rounds down to a multiple of step for negative values too: -25 with step 10 gives -30, where
// plain division would give -20. ceilStep mirrors it, so 25 gives 30.
int32_t floorStep(int32_t v, int32_t step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step; }
int32_t ceilStep(int32_t v, int32_t step) { return -floorStep(-v, step); }

// Whether segment i of the frame's connection lies in the band the push must clear.
bool inBand(const PushFrame& f, int i, int32_t g, int32_t u) {
    const uint8_t* c = f.conn.data();
    const int32_t D = f.halfWidth, P = f.position;
    const int32_t x1 = cx(c, i), y1 = cy(c, i), x2 = cx(c, i + 1), y2 = cy(c, i + 1);
    // Two cheap box tests come before the exact distance, in 64 bits so that adding widths and
    // spacings cannot overflow.
    const int64_t lx = int64_t(std::min(x1, x2)) - D, hx = int64_t(std::max(x1, x2)) + D;
    if (!(hx > int64_t(P) - g - u && lx < int64_t(P) + g + u))
        return false;
    const int64_t ly = int64_t(std::min(y1, y2)) - D, hy = int64_t(std::max(y1, y2)) + D;
    if (!(hy > int64_t(f.rangeLow) - g && ly < int64_t(f.rangeHigh) + g))
        return false;
    const Seg s{x1, y1, x2, y2};
    // The line is shortened by u at both ends because the radius u is added back in the distance.
    // With a range of 0 to 200 and u = 50 it runs from 50 to 150, and the band again ends at 0 and
    // 200.
    const Seg line{P, f.rangeLow + u, P, f.rangeHigh - u};
    return segSegDist(s, line) < double(g) + D + u;
}

// Room for `extra` more corners in a connection record.
bool roomFor(const uint8_t* c, int extra) { return connCount(c) + extra <= ConnRec::maxCorners; }

bool jumperLayerAt(int l) { return l > 0 && l < int(mazeLayers().size()) && (mazeLayers()[size_t(l)].flags & 0x08); }

// PushConn goes on to the next segment after SegIgnored, starts a new pass after SegChanged and
// gives up after SegFailed.
enum SegAction { SegIgnored = 0, SegChanged = 1, SegFailed = -1 };

int pushParallelOn(PushFrame& f, int i, int kind, bool downwards) {
    uint8_t* c = f.conn.data();
    const int n = connCount(c);
    // pushParallelSeg needs y to grow along the segment. A downward one is turned by reversing the
    // record, where segment i becomes n - i - 2: of 6 corners, segment 1 becomes 3. The second
    // reversal restores the order, whatever corners were added.
    if (!downwards)
        return pushParallelSeg(f, i, kind);
    connReverse(c);
    const int r = pushParallelSeg(f, n - i - 2, kind);
    connReverse(c);
    return r;
}

// One segment in the band: what the push does with it.
int handleSegment(PushFrame& f, int i, int kind, int32_t g, int32_t u) {
    uint8_t* c = f.conn.data();
    const int n = connCount(c);
    const int dir = f.direction;
    const int32_t P = f.position;
    const int32_t x1 = cx(c, i), y1 = cy(c, i), x2 = cx(c, i + 1), y2 = cy(c, i + 1);
    // One fixed end alone is not refused here, since the other end or a jog may still give way;
    // the functions that move corners decide.
    if ((fixedCorner(c, i) && fixedCorner(c, i + 1)) || arcCorner(c, i + 1) || arcCorner(c, i))
        return SegFailed;
    if (jumperLayerAt(clayer(c, i))) {
        // A wire jumper only ever moves whole; one lying behind the push line stays.
        if (x1 == x2 && int64_t(P - x1) * dir > 0)
            return SegIgnored;
        return pushJumperSeg(f, i) ? SegChanged : SegFailed;
    }
    if (x1 == x2) {
        if (int64_t(P - x1) * dir > 0)
            return SegIgnored; // behind the push line
        if (y1 == y2)
            return SegFailed;
        return pushParallelOn(f, i, kind, y1 > y2) ? SegChanged : SegFailed;
    }
    if (std::abs(int64_t(x2) - x1) == std::abs(int64_t(y2) - y1)) {
        // A 45-degree segment gets a notch whose parallel side later pushes like any other;
        // one running towards smaller x is worked on from its other end.
        const bool reversed = x1 > x2;
        if (reversed)
            connReverse(c);
        const int j = reversed ? n - i - 2 : i;
        const int32_t ax = cx(c, j), ay = cy(c, j), by = cy(c, j + 1);
        const bool rising = by > ay;
        // yc is the height at which the segment crosses the push line: rising from (0,0) with P at
        // 300 it is 300.
        const int64_t yc = rising ? int64_t(ay) + (P - ax) : int64_t(ay) - (P - ax);
        // Only the part beyond the push line matters. Pushing towards +x, a rising segment lies
        // above yc there, so it meets the range only if yc is below rangeHigh; the other three
        // cases mirror this.
        const bool applies = rising ? (ay <= f.rangeHigh && (dir < 0 ? yc > f.rangeLow : yc < f.rangeHigh))
                                    : (ay >= f.rangeLow && (dir < 0 ? yc < f.rangeHigh : yc > f.rangeLow));
        int r = SegIgnored;
        if (applies)
            r = pushDiagSeg(j) ? SegChanged : SegFailed;
        if (reversed)
            connReverse(c);
        // A diagonal that does not apply goes on to the tests below, by now in its original order
        // again.
        if (applies)
            return r;
    }
    // Perpendicular to the push line (or slanted): the parallel segment that follows, a free
    // end, or a segment running away from the push side.
    if (i + 2 < n && clayer(c, i + 1) == f.layer && cx(c, i + 1) == cx(c, i + 2)) {
        const Seg next{cx(c, i + 1), cy(c, i + 1), cx(c, i + 2), cy(c, i + 2)};
        const Seg line{P, f.rangeLow, P, f.rangeHigh};
        const int32_t D = getField(corner(c, i + 1), ConnCorner::width) / 2;
        if (segSegDist(next, line) < double(g) + D + u) {
            // The neighbour already lies behind the push line, so nothing has to move on its
            // account.
            if (int64_t(P - x2) * dir >= 1)
                return SegIgnored;
            return pushParallelOn(f, i + 1, kind, cy(c, i + 1) > cy(c, i + 2)) ? SegChanged : SegFailed;
        }
    }
    auto onPushSide = [&](int32_t x) { return int64_t(x - P) * dir >= 0; };
    // The next stretch is unrouted, so this track ends freely at corner i + 1, and that end points
    // back towards the push line. It is shortened rather than shifted. The test after it does the
    // same for a free start by reversing the record.
    if (i + 2 < n && clayer(c, i + 1) == 0 && int64_t(x1 - x2) * dir >= 1 && onPushSide(x1) && onPushSide(x2))
        return pushSegEnd(i) ? SegChanged : SegFailed;
    if (i > 0 && clayer(c, i - 1) == 0 && int64_t(x1 - x2) * dir < 0 && onPushSide(x1) && onPushSide(x2)) {
        connReverse(c);
        const int r = pushSegEnd(n - i - 2);
        connReverse(c);
        return r ? SegChanged : SegFailed;
    }
    if (y1 == y2) {
        // A horizontal segment cannot get clear by moving along x. It is left alone if it starts
        // at or behind the line and runs further away, and fails otherwise.
        const bool away = dir > 0 ? (x1 <= P && x2 < x1) : (x1 >= P && x2 > x1);
        return away ? SegIgnored : SegFailed;
    }
    return SegIgnored;
}

} // namespace

ShoveCtx& shoveCtx() { return context; }

namespace shove_detail {

bool givesUpAfterFailure() { return mzGoal().noShove || (context.attemptOptions & kOptGiveUpAfterFailure); }

bool failuresForgiven() { return mzGoal().useNearest || routeSwitches().acceptCheckFailures; }

} // namespace shove_detail

// Allocates the frames once, but resets depth, budget and options on each call, so it does not
// belong inside a running push.
void pushFramesAlloc() {
    if (!frames)
        frames = std::make_unique<std::array<PushFrame, kPushFrames + 1>>();
    depth = 0;
    loopCounter = 0;
    context = ShoveCtx{};
}

int pushDepth() { return depth; }
PushFrame& currentFrame() {
    if (!frames)
        pushFramesAlloc();
    return (*frames)[size_t(std::clamp(depth, 0, kPushFrames))];
}
int32_t pushStep() { return mazeGeometry().grid; }

// Clears the stretch from..to at the given position for an item of the given half width, moving
// blockers along direction (1 or -1). Returns 0 when the way is free. Otherwise the result names a
// blocking object, or is 1 when the push was refused by a budget, a depth limit or a missing grid.
int MzPush(int32_t position, int32_t from, int32_t to, int kind, int layer, int32_t halfWidth, int pusher,
           int direction, int orientation) {
    if (!frames)
        pushFramesAlloc();
    // Only the outermost call refills the budget; nested calls draw on the same count, which
    // bounds the whole cascade and not just one branch.
    if (depth == 0)
        loopCounter = kPushLoopBudget;
    if (--loopCounter <= 0)
        return 1;
    const int level = mzGoal().shoveLevel;
    // Nesting is limited to 6 levels below shove level 200, to 12 below 300 and to 3 for a
    // restricted push; above that the number of frames sets the limit.
    if (depth >= kPushFrames || (level < 300 && depth >= 12) || (level < 200 && depth >= 6) ||
        (context.restricted && depth >= 3))
        return 1;
    if (direction != 1 && direction != -1)
        routerFatal(2154235, direction);
    const int32_t step = pushStep();
    if (step <= 0)
        return 1;
    ++depth;
    // The frame stays with this level while nested pushes use the next ones, so the gathered list
    // and the connection copy survive the recursion.
    PushFrame& f = (*frames)[size_t(depth)];
    const int side = direction == 1 ? 8 : 4;
    if (from > to)
        std::swap(from, to);
    ObjListClear(f.gathered);
    f.direction = int16_t(direction);
    f.layer = int16_t(layer);
    f.orientation = orientation;
    int pending = 0;
    int32_t d = halfWidth, p = position;
    for (;;) {
        const Seg s{p, from, p, to};
        if (GatherGoal(s, kind, layer, d, pusher, &f.gathered, orientation, side) != 1) {
            pending = f.gathered.index[0];
            break;
        }
        // A blocker that cannot move is noted in pending but does not end this loop, so the
        // remaining objects are still tried and a later failure replaces the noted index.
        for (int k = 0; k < f.gathered.count; ++k) {
            const int idx = f.gathered.index[size_t(k)];
            if (idx == 0)
                continue;
            switch (urObj(idx).kind) {
            case ObjConn:
                if (!PushConn(idx, p, from - halfWidth, to + halfWidth, kind, d))
                    pending = idx;
                break;
            case ObjPad:
            case ObjObstacle: {
                // A component or a shavable obstacle moves only while the design and the shove
                // allow it; anything else that blocks stays where it is.
                const bool pad = urObj(idx).kind == ObjPad;
                const uint16_t allow = pad ? kDesignPushComponents : kDesignPushObstacles;
                const bool allowed = (route_detail::header().flags & allow) && !context.restricted &&
                                     (pad ? context.pushComponents : context.pushObstacles);
                if (!allowed) {
                    pending = idx;
                    break;
                }
                f.kind = pad ? 0 : kPushKindObstacle;
                f.object = int16_t(idx);
                f.id = urObj(idx).id;
                f.position = p;
                f.rangeLow = from - halfWidth;
                f.rangeHigh = to + halfWidth;
                f.halfWidth = halfWidth;
                if (!(pad ? pushComponent(f) : pushObstacle(f)))
                    pending = idx;
                break;
            }
            case ObjText:
            case ObjEdge:
                pending = idx;
                break;
            default:
                --depth;
                routerFatal(2154270, urObj(idx).kind);
            }
        }
        // The line advances while its radius shrinks by the same step, so the leading edge stays
        // put. From position 1000 with half width 250, step 100 and direction 1, the rounds use
        // 1000/250, 1100/150 and 1200/50, each reaching to 1250.
        d -= step;
        if (d <= 0 || pending)
            break;
        p += direction * step;
    }
    --depth;
    return pending;
}

// Moves one connection out of the band and returns 1 once the new shape is stored. It relies on
// MzPush having set direction, layer and orientation in the current frame.
int PushConn(int object, int32_t position, int32_t rangeLow, int32_t rangeHigh, int kind, int32_t distance) {
    // The user is asked about an interrupt once in 40 calls; a yes counts as a failed push and so
    // ends the search from inside.
    if (--interruptCounter <= 0) {
        if (AskInterrupt())
            return 0;
        interruptCounter = 40;
    }
    PushFrame& f = currentFrame();
    UrObj& obj = urObj(object);
    f.kind = kPushKindConn;
    f.id = obj.id;
    f.object = int16_t(object);
    f.position = position;
    f.rangeLow = rangeLow;
    f.rangeHigh = rangeHigh;
    const int32_t g = GoalSpacing(f.layer, kind, object, ClassTrack, 0);
    uint8_t* c = f.conn.data();
    AltGet(DbKind::Conn, obj.id, c);
    const uint8_t savedFlags = obj.flags;
    obj.flags |= kObjNoRip; // what this push moves cannot be pushed by the pushes it starts
    connReduce(c);
    if (f.orientation == 1)
        transpose(c);
    bool moved = false, failed = false;
    if (mzGoal().shoveLevel >= 100) {
        // The vias in the band move first, one step each.
        for (int i = 0; i + 1 < connCount(c) && !failed; ++i) {
            // viaBlocksPush answers 1 when the via is not in the way, so such corners are passed
            // over.
            if (!getField(corner(c, i), ConnCorner::via) || viaBlocksPush(i, kind, distance))
                continue;
            if (pushConnVia(i)) {
                moved = true;
                // The move may have put the via one corner further on; skipping ahead keeps this
                // loop from moving it a second time.
                i += 2;
            } else {
                failed = true;
            }
        }
    }
    for (int budget = kPushPassBudget; !failed;) {
        // Each change can add corners and shift indices, so the record is tidied and scanned again
        // from its start. The pass budget stops a connection that keeps changing without getting
        // clear.
        connReduce(c);
        if (--budget < 0) {
            failed = true;
            break;
        }
        int action = SegIgnored;
        for (int i = 0; i + 1 < connCount(c) && action == SegIgnored; ++i) {
            if (clayer(c, i) != f.layer)
                continue;
            // Set anew for each segment because inBand and the functions that move the segment
            // read the width from the frame.
            f.halfWidth = getField(corner(c, i), ConnCorner::width) / 2;
            if (inBand(f, i, g, distance))
                action = handleSegment(f, i, kind, g, distance);
        }
        if (action == SegIgnored)
            break;
        if (action == SegFailed) {
            failed = true;
            break;
        }
        moved = true;
    }
    urObj(object).flags = savedFlags;
    // The last resort, also when nothing could be moved. ripPushedSegs reloads the stored record,
    // which drops the partial moves made above.
    if ((failed || !moved) && context.ripAllowed && ripPushedSegs(distance, g)) {
        failed = false;
        moved = true;
    }
    if (failed || !moved)
        return 0;
    if (f.orientation == 1)
        transpose(c);
    // The stored shape must be read before AltPut replaces it, so that the map can be updated with
    // the old course first and the new one after it.
    ConnBuffer old;
    AltGet(DbKind::Conn, f.id, old.data());
    ConnMap(old.data(), object, 0, connCount(old.data()) - 1, 1);
    connReduce(c);
    ConnMap(c, object, 0, connCount(c) - 1, 0);
    AltPut(DbKind::Conn, f.id, object, c);
    return 1;
}

namespace {

// A board point of the frame's push coordinates.
void toBoard(const PushFrame& f, int32_t x, int32_t y, int32_t& bx, int32_t& by) {
    // Map cells and via sites are addressed in board coordinates, so a point from a transposed
    // record has to be swapped back first.
    bx = f.orientation == 1 ? y : x;
    by = f.orientation == 1 ? x : y;
}

// Layer 0 marks a stretch as unrouted. Indices outside the record are ignored, so callers can pass
// the neighbours of an end segment.
void unrouteSeg(uint8_t* c, int i) {
    if (i >= 0 && i + 1 < connCount(c))
        setField(corner(c, i), ConnCorner::layer, uint8_t(0));
}

} // namespace

// Returns 0 when the via stands in the band on at least one layer where it has a pad, and 1 when
// it does not block. A via behind the push line does not count as blocking.
int viaBlocksPush(int i, int kind, int32_t distance) {
    const PushFrame& f = currentFrame();
    const uint8_t* c = f.conn.data();
    const int via = getField(corner(c, i), ConnCorner::via);
    const int32_t P = f.position, xv = cx(c, i), yv = cy(c, i);
    const int dir = f.direction;
    for (int layer = 1; layer < int(mazeLayers().size()); ++layer) {
        const int32_t r = shove_detail::usableLayer(layer) ? shove_detail::padRadiusOn(via, layer) : -1;
        if (r < 0)
            continue;
        const int32_t g = GoalSpacing(f.layer, kind, f.object, ClassVia, 0);
        const int64_t u = distance;
        if (!(int64_t(xv) + r > int64_t(P) - g - u && int64_t(xv) - r < int64_t(P) + g + u))
            continue;
        if (!(int64_t(yv) + r > int64_t(f.rangeLow) - g && int64_t(yv) - r < int64_t(f.rangeHigh) + g))
            continue;
        if (int64_t(P - xv) * dir > 0)
            continue;
        const Seg line{P, int32_t(f.rangeLow + u), P, int32_t(f.rangeHigh - u)};
        if (pointSegDist(xv, yv, line) < double(r) + g + u)
            return 0;
    }
    return 1;
}

// Moves the via at corner i one step along the push and leaves short stubs from its old place to
// the new one on both layers. If its neighbours do not give way, it may be ripped instead.
int pushConnVia(int i) {
    PushFrame& f = currentFrame();
    uint8_t* c = f.conn.data();
    const int n = connCount(c);
    const int32_t step = pushStep();
    // The first and last corner are the ends of the connection and stay put. A step smaller than
    // the via grid is refused too, as it could put the via between permitted places.
    if (i <= 0 || i >= n - 1 || arcCorner(c, i - 1) || arcCorner(c, i + 1) || fixedCorner(c, i) ||
        step < route_detail::header().viaGrid || !roomFor(c, 2))
        return 0;
    const int via = getField(corner(c, i), ConnCorner::via);
    const int32_t x = cx(c, i), y = cy(c, i), nx = x + f.direction * step;
    int32_t bx, by;
    toBoard(f, nx, y, bx, by);
    const MazeGeometry& geo = mazeGeometry();
    const int fx = cellX(bx), fy = cellY(by);
    // The site must lie at least two cells inside the map and be permitted. This is checked before
    // a neighbour is disturbed.
    bool ok = fx >= 2 && fy >= 2 && fx <= geo.FW - 3 && fy <= geo.FH - 3 && !(ViaSiteGet(fx, fy, via) & 0x80);
    if (!ok)
        return 0;
    // A via at the end of a wire jumper moves with the jumper.
    for (int s : {i - 1, i})
        if (jumperLayerAt(clayer(c, s))) {
            if (!routeSwitches().jumperLayers)
                return 0;
            // pushJumperSeg reads the half width from the frame, and PushConn has not yet set it
            // for this connection while the vias are being moved.
            f.halfWidth = getField(corner(c, s), ConnCorner::width) / 2;
            return pushJumperSeg(f, s);
        }
    bool pushed = true;
    for (int layer = 1; layer < int(mazeLayers().size()) && pushed; ++layer) {
        const int32_t r = shove_detail::usableLayer(layer) ? shove_detail::padRadiusOn(via, layer) : -1;
        if (r >= 0 && MzPush(nx, y, y, ClassVia, layer, r, f.object, f.direction, f.orientation))
            pushed = false;
    }
    // Kept so that a failed move can be undone in full before the connection is ripped instead.
    const std::vector<uint8_t> before(c, c + ConnRec::sizeFor(n));
    const int prevLayer = clayer(c, i - 1);
    const int32_t prevWidth = getField(corner(c, i - 1), ConnCorner::width);
    connInsertCorner(c, i);
    connInsertCorner(c, i);
    // i: the old place on the arriving layer, i + 1: the via at its new place, i + 2: back.
    clearVia(c, i);
    // For a via at x = 1000 moving by +100, the track now arrives at 1000, runs to the via at 1100
    // on the arriving layer and returns to 1000 on the leaving one.
    setField(corner(c, i), ConnCorner::layer, uint8_t(prevLayer));
    setField(corner(c, i), ConnCorner::width, prevWidth);
    setXY(c, i + 1, nx, y);
    clearVia(c, i + 2);
    for (int k = i + 1; k <= i + 2; ++k)
        setField(corner(c, k), ConnCorner::flags, uint16_t(0));
    if (pushed) {
        // A side without track needs no stub. The higher index goes first, so that i is still
        // valid for the second deletion.
        if (clayer(c, i + 2) == 0)
            connDeleteCorner(c, i + 2);
        if (prevLayer == 0)
            connDeleteCorner(c, i);
        return 1;
    }
    std::copy(before.begin(), before.end(), c);
    // The neighbours could not make room. With ripping allowed, both segments at the via become
    // unrouted, the via is removed, and the connection is put in the hop table.
    if (!context.ripAllowed || (getField(c, ConnRec::flags) & ConnFlagNoRipUp))
        return 0;
    unrouteSeg(c, i - 1);
    unrouteSeg(c, i);
    clearVia(c, i);
    return addToHopTable(i);
}

// Moves a jumper, which must run parallel to the push line, sideways as a whole with the vias at
// its ends. Both via sites are tested before anything is pushed.
int pushJumperSeg(PushFrame& f, int i) {
    uint8_t* c = f.conn.data();
    const int n = connCount(c);
    // The ends of the connection are its pads: a jumper starting or ending there cannot move.
    if (i <= 0 || i + 1 >= n - 1 || cx(c, i) != cx(c, i + 1) || fixedCorner(c, i) || fixedCorner(c, i + 1) ||
        !roomFor(c, 2))
        return 0;
    const int32_t viaGrid = route_detail::header().viaGrid;
    // The via grid, where there is one, replaces the routing step, because the end vias move by
    // the same distance.
    const int32_t step = viaGrid > 0 ? viaGrid : mazeGeometry().grid;
    if (step <= 0)
        return 0;
    const int dir = f.direction;
    const int32_t nx = cx(c, i) + dir * step;
    const int32_t lo = std::min(cy(c, i), cy(c, i + 1)), hi = std::max(cy(c, i), cy(c, i + 1));
    // The end vias need permitted sites at their new places, clear on every layer they reach.
    const MazeGeometry& geo = mazeGeometry();
    for (int k : {i, i + 1}) {
        const int via = getField(corner(c, k), ConnCorner::via);
        if (!via)
            continue;
        int32_t bx, by;
        toBoard(f, nx, cy(c, k), bx, by);
        const int fx = cellX(bx), fy = cellY(by);
        if (fx < 2 || fy < 2 || fx > geo.FW - 3 || fy > geo.FH - 3 || (ViaSiteGet(fx, fy, via) & 0x80))
            return 0;
    }
    if (MzPush(nx, lo, hi, ClassTrack, f.layer, f.halfWidth, f.object, dir, f.orientation))
        return 0;
    for (int k : {i, i + 1}) {
        const int via = getField(corner(c, k), ConnCorner::via);
        for (int layer = 1; via && layer < int(mazeLayers().size()); ++layer) {
            const int32_t r = shove_detail::usableLayer(layer) ? shove_detail::padRadiusOn(via, layer) : -1;
            // The jumper's own layer is left out, as the track push above has already cleared it.
            if (r >= 0 && layer != f.layer &&
                MzPush(nx, cy(c, k), cy(c, k), ClassVia, layer, r, f.object, dir, f.orientation))
                return 0;
        }
    }
    // Start: a dangling start just moves; else the old place stays on the arriving layer
    // without the via, and its copy carries the via to the new place.
    if (clayer(c, i - 1) == 0) {
        setXY(c, i, nx, cy(c, i));
    } else {
        connInsertCorner(c, i);
        clearVia(c, i);
        setField(corner(c, i), ConnCorner::layer, uint8_t(clayer(c, i - 1)));
        setField(corner(c, i), ConnCorner::width, getField(corner(c, i - 1), ConnCorner::width));
        setField(corner(c, i + 1), ConnCorner::flags, uint16_t(0));
        setXY(c, i + 1, nx, cy(c, i + 1));
        // i follows the jumper's start, which the inserted corner has moved up by one; the code
        // for the end counts from it.
        ++i;
    }
    // End: the via moves, and a copy without it leads back to the old place on the next layer.
    if (clayer(c, i + 1) != 0) {
        connInsertCorner(c, i + 1);
        setXY(c, i + 1, nx, cy(c, i + 1));
        setField(corner(c, i + 1), ConnCorner::flags, uint16_t(0));
        clearVia(c, i + 2);
    } else {
        setXY(c, i + 1, nx, cy(c, i + 1));
    }
    return 1;
}

// Takes the segments in the band out of the connection instead of moving them. Returns 1 only if
// at least one was ripped and none in the band had to stay.
int ripPushedSegs(int32_t distance, int32_t clearance) {
    PushFrame& f = currentFrame();
    uint8_t* c = f.conn.data();
    // The fresh record is in board coordinates, so the push line is swapped to match it below. The
    // record is transposed at the end because PushConn expects push coordinates and transposes
    // once more.
    AltGet(DbKind::Conn, f.id, c);
    if (getField(c, ConnRec::flags) & (ConnFlagNoShove | ConnFlagNoRipUp))
        return 0;
    const MazeGeometry& geo = mazeGeometry();
    const int32_t margin = 6 * geo.grid;
    auto inBox = [&](int k) {
        const int32_t x = cx(c, k), y = cy(c, k);
        return x >= geo.box[0] + margin && x <= geo.box[2] - margin && y >= geo.box[1] + margin &&
               y <= geo.box[3] - margin;
    };
    const Seg pushing = f.orientation == 1 ? Seg{f.rangeLow, f.position, f.rangeHigh, f.position}
                                           : Seg{f.position, f.rangeLow, f.position, f.rangeHigh};
    bool ripped = false;
    for (int i = 0; i + 1 < connCount(c); ++i) {
        if (clayer(c, i) != f.layer)
            continue;
        const int32_t D = getField(corner(c, i), ConnCorner::width) / 2;
        const Seg s{cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1)};
        if (segSegDist(s, pushing) > double(distance) + D + clearance)
            continue;
        // One segment that may not go, because of a fixed corner, an arc or a place near the map's
        // edge, makes the whole attempt fail.
        if (fixedCorner(c, i) || fixedCorner(c, i + 1) || arcCorner(c, i + 1) || arcCorner(c, i - 1) || !inBox(i) ||
            !inBox(i + 1))
            return 0;
        // Both neighbours go with the segment, and so do the vias between them. As their layer
        // becomes 0, the loop does not treat segment i + 1 again.
        unrouteSeg(c, i - 1);
        unrouteSeg(c, i);
        unrouteSeg(c, i + 1);
        clearVia(c, i);
        clearVia(c, i + 1);
        if (!addToHopTable(i))
            return 0;
        ripped = true;
    }
    if (f.orientation == 1)
        transpose(c);
    // A connection with nothing of it ripped still blocks: that is no success.
    return ripped ? 1 : 0;
}

// Cuts a one-step notch into a 45-degree segment. The notch has a side parallel to the push line,
// and later passes push that side like other parallel segments. x must grow along the segment,
// which handleSegment arranges.
int pushDiagSeg(int i) {
    PushFrame& f = currentFrame();
    uint8_t* c = f.conn.data();
    if (cx(c, i) >= cx(c, i + 1))
        routerFatal(2154255, i);
    if (!roomFor(c, 3))
        return 0;
    const int32_t step = pushStep();
    const int dir = f.direction;
    const int32_t xa = cx(c, i), xb = cx(c, i + 1), ya = cy(c, i);
    int32_t e;
    // e is the grid position of the notch, kept within the segment. For (0,0)-(1000,1000), P =
    // 430, step 100 and direction 1 it is 400, and the new corners are (400,400), (500,400) and
    // (500,500).
    if (dir > 0)
        e = std::max(std::min(floorStep(f.position, step), xb - step), xa);
    else
        e = std::max(std::min(ceilStep(f.position, step), xb), xa + step);
    // A segment too short for a full step leaves no place for the notch.
    if (dir > 0 ? !(e < xb) : !(e <= xb))
        return 0;
    const int sgn = cy(c, i + 1) > ya ? 1 : -1;
    const int32_t yc = ya + sgn * (e - xa);
    connInsertCorner(c, i);
    connInsertCorner(c, i);
    connInsertCorner(c, i);
    const int32_t s = step;
    if (dir > 0) {
        setXY(c, i + 1, e, yc);
        setXY(c, i + 2, e + s, yc);
        setXY(c, i + 3, e + s, yc + sgn * s);
    } else {
        setXY(c, i + 1, e - s, yc - sgn * s);
        setXY(c, i + 2, e - s, yc);
        setXY(c, i + 3, e, yc);
    }
    for (int k = i + 1; k <= i + 3; ++k) {
        clearVia(c, k);
        setField(corner(c, k), ConnCorner::flags, uint16_t(0));
    }
    const int32_t side = e + dir * s;
    const int32_t lo = dir > 0 ? std::min(yc, yc + sgn * s) : std::min(yc, yc - sgn * s);
    const int32_t hi = dir > 0 ? std::max(yc, yc + sgn * s) : std::max(yc, yc - sgn * s);
    // Whatever stands where the new side now runs has to give way first; if it does not, the
    // diagonal fails as well.
    if (MzPush(side, lo, hi, ClassTrack, f.layer, f.halfWidth, f.object, dir, f.orientation))
        return 0;
    return 1;
}

// Starts the shifted stretch with a jog and returns the index of the corner where the new track
// begins. With the corner at y = 0, jogLowY 300 and a shift from 1000 to 1100, it adds (1000,300)
// and (1100,300) and returns i + 2. Without that room the step sideways is made at the corner
// itself.
int jogInsertLow(int i, PushFrame& f) {
    uint8_t* c = f.conn.data();
    const int32_t y = cy(c, i);
    if (y < f.jogLowY) {
        connInsertCorner(c, i);
        connInsertCorner(c, i);
        setXY(c, i + 1, f.oldTrackX, f.jogLowY);
        setXY(c, i + 2, f.newTrackX, f.jogLowY);
        clearVia(c, i + 1);
        clearVia(c, i + 2);
        return i + 2;
    }
    connInsertCorner(c, i);
    setXY(c, i + 1, f.newTrackX, y);
    clearVia(c, i + 1);
    return i + 1;
}

void jogInsertHigh(int i, PushFrame& f) {
    uint8_t* c = f.conn.data();
    // The order is the reverse of the low end: first the new track up to jogHighY, then back to
    // the old one.
    if (f.jogHighY < cy(c, i + 1)) {
        connInsertCorner(c, i);
        connInsertCorner(c, i);
        setXY(c, i + 1, f.newTrackX, f.jogHighY);
        setXY(c, i + 2, f.oldTrackX, f.jogHighY);
        clearVia(c, i + 1);
        clearVia(c, i + 2);
        return;
    }
    // The end corner stays; a copy on the new track leads back to it on the pushed layer.
    const int32_t y = cy(c, i + 1);
    const int32_t width = getField(corner(c, i), ConnCorner::width);
    connInsertCorner(c, i + 1);
    setXY(c, i + 1, f.newTrackX, y);
    clearVia(c, i + 1);
    setField(corner(c, i + 1), ConnCorner::layer, uint8_t(f.layer));
    setField(corner(c, i + 1), ConnCorner::width, width);
    setField(corner(c, i + 1), ConnCorner::flags, uint16_t(0));
}

namespace {

// A bend that moves a corner carrying a via drags the via along: its new place must be a
// permitted via site well inside the map, cleared on every layer the padstack reaches.
bool viaFollows(PushFrame& f, int k, int32_t x, int32_t y) {
    const uint8_t* c = f.conn.data();
    const int via = getField(corner(c, k), ConnCorner::via);
    if (!via)
        return true;
    // A fixed corner without a via has already passed at this point; only a via pins the bend
    // here.
    if (fixedCorner(c, k))
        return false;
    int32_t bx, by;
    toBoard(f, x, y, bx, by);
    const MazeGeometry& geo = mazeGeometry();
    const int fx = cellX(bx), fy = cellY(by);
    if (fx < 2 || fy < 2 || fx > geo.FW - 3 || fy > geo.FH - 3 || (ViaSiteGet(fx, fy, via) & 0x80))
        return false;
    for (int layer = 1; layer < int(mazeLayers().size()); ++layer) {
        const int32_t r = shove_detail::usableLayer(layer) ? shove_detail::padRadiusOn(via, layer) : -1;
        if (r >= 0 && MzPush(x, y, y, ClassVia, layer, r, f.object, f.direction, f.orientation))
            return false;
    }
    return true;
}

} // namespace

// Starts the shifted stretch by moving corner i itself onto the new track, which adds no corners.
int jogBendLow(int i, PushFrame& f) {
    uint8_t* c = f.conn.data();
    const int32_t step = pushStep();
    int32_t y = cy(c, i);
    if (i > 0 && clayer(c, i - 1) && cy(c, i - 1) != y) {
        const int64_t run = int64_t(cx(c, i) - cx(c, i - 1)) * f.direction;
        // A 45-degree segment before the corner must keep its slope, so the corner slides along
        // it. With the previous corner at (1000,200), this one at (800,0), step 100 and direction
        // 1, it moves to (900,100). Other slants are refused, while a horizontal neighbour just
        // changes length.
        if (int64_t(y) - cy(c, i - 1) == run)
            y += step;
        else if (int64_t(cy(c, i - 1)) - y == run)
            y -= step;
        else
            return 0;
    }
    // Comes before the corner is moved, so a via that cannot follow leaves the corner in place.
    if (!viaFollows(f, i, f.newTrackX, y))
        return 0;
    setXY(c, i, f.newTrackX, y);
    // The bend may have shifted the end of the stretch, and the push for the new track must cover
    // its real extent.
    f.jogLowY = y;
    return 1;
}

// The mirror of jogBendLow for the upper end. A routed end corner with nothing after it is
// refused, as it is an end of the connection.
int jogBendHigh(int i, PushFrame& f) {
    uint8_t* c = f.conn.data();
    const int n = connCount(c);
    int32_t y = cy(c, i + 1);
    if (clayer(c, i + 1) && i + 2 < n && cy(c, i + 2) != y) {
        const int32_t step = pushStep();
        const int64_t run = int64_t(cx(c, i + 2) - cx(c, i + 1)) * f.direction;
        if (int64_t(cy(c, i + 2)) - y == run)
            y += step;
        else if (int64_t(y) - cy(c, i + 2) == run)
            y -= step;
        else
            return 0;
    } else if (clayer(c, i + 1) && i + 2 >= n) {
        return 0;
    }
    if (!viaFollows(f, i + 1, f.newTrackX, y))
        return 0;
    setXY(c, i + 1, f.newTrackX, y);
    f.jogHighY = y;
    return 1;
}

// Shifts the part of a parallel segment that lies in the band one step sideways, joins it to the
// old track at both ends and then pushes what is in its new place. The segment must run towards
// larger y.
int pushParallelSeg(PushFrame& f, int i, int kind) {
    uint8_t* c = f.conn.data();
    const int n = connCount(c);
    // Two jogs of two corners each are the most this can add, hence the room for four.
    if (i < 0 || i + 1 >= n || cx(c, i) != cx(c, i + 1) || cy(c, i) >= cy(c, i + 1) || !roomFor(c, 4))
        return 0;
    const int32_t step = pushStep();
    const int dir = f.direction;
    f.oldTrackX = cx(c, i);
    f.newTrackX = f.oldTrackX + dir * step;
    const int32_t clr = GoalSpacing(f.layer, ClassTrack, 0, kind, 0) + f.halfWidth;
    // Both limits are rounded outwards to the grid. With a range of 430 to 770, a clearance of 150
    // and step 100, the stretch runs from 200 to 1000.
    f.jogLowY = floorStep(f.rangeLow - clr, step);
    f.jogHighY = ceilStep(f.rangeHigh + clr, step);
    // The start of the shifted stretch.
    if (cy(c, i) < f.jogLowY) {
        i = jogInsertLow(i, f);
    } else {
        if (i == 0)
            return 0;
        if (clayer(c, i - 1)) {
            if (clayer(c, i - 1) != f.layer)
                return 0;
            // A track that arrives in the push direction, or straight on, gets a jog. One that
            // arrives against it is bent instead, since a jog would make it double back.
            if (int64_t(cx(c, i) - cx(c, i - 1)) * dir >= 0)
                i = jogInsertLow(i, f);
            else if (!jogBendLow(i, f))
                return 0;
        } else if (!jogBendLow(i, f)) {
            return 0;
        }
    }
    // Its end.
    if (f.jogHighY < cy(c, i + 1)) {
        jogInsertHigh(i, f);
    } else {
        // The count is read again because the lower end may have added corners.
        if (i + 2 >= connCount(c))
            return 0;
        if (clayer(c, i + 1)) {
            if (clayer(c, i + 1) != f.layer)
                return 0;
            if (int64_t(cx(c, i + 1) - cx(c, i + 2)) * dir >= 0)
                jogInsertHigh(i, f);
            else if (!jogBendHigh(i, f))
                return 0;
        } else if (!jogBendHigh(i, f)) {
            return 0;
        }
    }
    const int blocker = MzPush(f.newTrackX, f.jogLowY, f.jogHighY, kind, f.layer, f.halfWidth, f.object, dir,
                               f.orientation);
    if (!blocker)
        return 1;
    // A via or a pad that cannot move is gone around.
    if (blocker < 2 || blocker > urObjCount())
        return 0;
    const int detoured = urObj(blocker).kind == ObjConn  ? detourConnVia(blocker, f, kind)
                         : urObj(blocker).kind == ObjPad ? detourPad(blocker, f, kind)
                                                         : 0;
    return detoured && jumpStitch(i, f) ? 1 : 0;
}

// Draws the free end of a segment back by one step along its own line; later passes repeat this
// until the end is out of the band.
int pushSegEnd(int i) {
    PushFrame& f = currentFrame();
    uint8_t* c = f.conn.data();
    if (clayer(c, i + 1))
        routerFatal(2154245, i);
    const int dir = f.direction;
    if (int64_t(cx(c, i) - cx(c, i + 1)) * dir <= 0)
        return 0;
    const int64_t dx = int64_t(cx(c, i + 1) - cx(c, i)) * dir;
    const int64_t dy = int64_t(cy(c, i + 1)) - cy(c, i);
    const int32_t step = pushStep();
    int32_t ny;
    // The end must stay on the segment's line: with the start at (500,300), the end at (300,100),
    // step 100 and direction 1, it moves to (400,200). Slopes other than horizontal and 45 degrees
    // are refused.
    if (dy == dx)
        ny = step;
    else if (dy == 0)
        ny = 0;
    else if (dy == -dx)
        ny = -step;
    else
        return 0;
    setXY(c, i + 1, cx(c, i + 1) + dir * step, cy(c, i + 1) + ny);
    return 1;
}

// Records the pushed object for rerouting its ripped part. Entries count from 1 and an object is
// listed once, with the corner index of its first call; a repeated call still succeeds, while a
// full table gives 0 and makes the ripping fail.
int addToHopTable(int cornerIndex) {
    MzGoal& g = mzGoal();
    const int object = currentFrame().object;
    for (int k = 1; k <= g.hopCount; ++k)
        if (g.hopObj[k] == object)
            return 1;
    if (g.hopCount >= kMaxHops)
        return 0;
    ++g.hopCount;
    g.hopObj[g.hopCount] = int16_t(object);
    g.hopSeg[g.hopCount] = int16_t(cornerIndex);
    return 1;
}

} // namespace pcb
