/*
 * Gives each via of a path a spot where its pads fit, moving it sideways and pushing neighbours
 * where needed. ClearAllVias walks the corners and, for a via, runs viaPlaceSearch, a depth-first
 * walk that asks viaSiteBlockedDirs about each spot and layer. The walk writes the way to the spot
 * into one buffer and the via with the way back into another, and the two are then strung
 * together. A via without a spot goes to stitchFailure, which leaves an unrouted piece there. The
 * search helpers share their state through the pointer vc, which ClearAllVias sets up and drops
 * again.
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
#include <array>
#include <cstring>

namespace pcb {

using namespace boarddb;

using shove_detail::padRadiusOn;
using shove_detail::usableLayer;

namespace {

// A search starts at depth 12 at most and stops moving below depth 2, so it gets no more than 11
// moves from its start. A spot outside the window counts as closed, like a visited one.
constexpr int kVisitSpan = 24;
constexpr uint8_t kVisited = 1, kViaPlaced = 120;

// The state of one via clearing: the path being rebuilt, the detour of the via being placed,
// the window of cells its search has visited, and the layers on either side of the via.
struct ViaClearing {
    // The result holds the finished corners plus the approach of the running search, on the
    // arriving layer. The detour starts with the placed via and goes back to the search's start on
    // the leaving layer.
    ConnBuffer result, detour;
    std::array<uint8_t, kVisitSpan * kVisitSpan> visited{};
    int winX = 0, winY = 0;
    int32_t viaStep = 0;
    int arriveLayer = 0, leaveLayer = 0;
    int32_t arriveWidth = 0, leaveWidth = 0;
    uint16_t cornerFlags = 0;
    int goal = 0;
    // Set once and kept for the whole run: ClearAllVias then drops the result and leaves the
    // caller's path as it was.
    bool overflow = false;
};
// Points at a local of ClearAllVias, so it is null outside a run; appendTo, appendCopy and the
// window helpers rely on it being set.
ViaClearing* vc = nullptr;

int32_t vcX(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
int32_t vcY(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }

// Appends a corner to a connection buffer; false (and the overflow noted) when it is full.
bool appendTo(uint8_t* c, int32_t x, int32_t y, int via, int layer, int32_t width, uint16_t flags) {
    const int n = connCount(c);
    if (n >= ConnRec::maxCorners) {
        vc->overflow = true;
        return false;
    }
    connSetCount(c, n + 1);
    uint8_t* k = corner(c, n);
    // The slot may hold an older corner, since shortening a buffer only lowers its count; clearing
    // it keeps stale fields out.
    std::memset(k, 0, ConnCorner::size);
    setField(k, ConnCorner::x, x);
    setField(k, ConnCorner::y, y);
    setField(k, ConnCorner::via, uint8_t(via));
    setField(k, ConnCorner::layer, uint8_t(layer));
    setField(k, ConnCorner::width, width);
    setField(k, ConnCorner::flags, flags);
    return true;
}

bool appendCopy(uint8_t* c, const uint8_t* from, int i) {
    const int n = connCount(c);
    if (n >= ConnRec::maxCorners) {
        vc->overflow = true;
        return false;
    }
    connSetCount(c, n + 1);
    std::memcpy(corner(c, n), corner(from, i), ConnCorner::size);
    return true;
}

// Null for a cell outside the window, which the search treats as a dead end.
uint8_t* visitCell(int fx, int fy) {
    const int i = fx - vc->winX, j = fy - vc->winY;
    if (i < 0 || j < 0 || i >= kVisitSpan || j >= kVisitSpan)
        return nullptr;
    return &vc->visited[size_t(j * kVisitSpan + i)];
}

// Starts a fresh search with the cell near the middle. With a map 100 cells wide and fx 95, the
// start 83 is pulled back to 76, so the window covers 76 to 99.
void placeWindow(int fx, int fy) {
    const MazeGeometry& geo = mazeGeometry();
    // The window stays inside the map: at an edge it is shifted, never cut.
    vc->winX = std::clamp(fx - kVisitSpan / 2, 0, std::max(0, geo.FW - kVisitSpan));
    vc->winY = std::clamp(fy - kVisitSpan / 2, 0, std::max(0, geo.FH - kVisitSpan));
    vc->visited.fill(0);
}

// Rounds down for negative values too, where plain division would round towards zero: -5 with step
// 4 gives -8, not -4.
int32_t floorTo(int32_t v, int32_t step) { return (v >= 0 ? v / step : -((-v + step - 1) / step)) * step; }

// Half a routing grid from x in the direction, never past the next line of the via step.
int32_t nextStepLine(int32_t x, int dir, int32_t half, int32_t viaStep) {
    int32_t n = x + dir * half;
    if (viaStep > 0) {
        const int32_t below = floorTo(x, viaStep);
        // From a spot already on a line the next line down is a full step away, otherwise the move
        // would have length zero. With x 1000, half 300 and via step 1200, going up stops at 1200
        // instead of 1300, so the search does not jump over a place on the via grid.
        const int32_t line = dir > 0 ? below + viaStep : (below == x ? x - viaStep : below);
        n = dir > 0 ? std::min(n, line) : std::max(n, line);
    }
    return n;
}

} // namespace

namespace shove_detail {

// Puts `c` into the edit level as the goal connection, in place of what the map shows of it.
void putGoalPath(const uint8_t* c) {
    // The old path must be read and taken off the map before AltPut replaces it, because its own
    // corners say what to take off.
    const MzGoal& g = mzGoal();
    ConnBuffer cur;
    AltGet(DbKind::Conn, g.connId, cur.data());
    ConnMap(cur.data(), g.objIndex, 0, connCount(cur.data()) - 1, 1);
    AltPut(DbKind::Conn, g.connId, g.objIndex, c);
    ConnMap(c, g.objIndex, 0, connCount(c) - 1, 0);
}

} // namespace shove_detail

// Turns the largest pad plus via spacing over the usable layers into a number of search moves.
// With grid 600, a pad of 1000 and spacing 200 give 2 + 4 * 1200 / 600 = 10; a via grid of 1200
// adds 600 to the 1200, and the resulting 14 is cut to the cap.
int viaSearchDepth(int padstack) {
    const int32_t grid = std::max(mazeGeometry().grid, 1);
    int32_t worst = 0;
    for (int l = 1; l < int(mazeLayers().size()); ++l) {
        if (!usableLayer(l))
            continue;
        const route_detail::PadDef d = route_detail::padDef(padstack, l);
        if (!d.shape)
            continue;
        const int32_t size = std::max(d.ext[0] + d.ext[2], d.ext[1] + d.ext[3]);
        worst = std::max(worst, size + mazeLayers()[size_t(l)].spacing[ClassVia][ClassVia]);
    }
    const int32_t step = route_detail::header().viaGrid;
    if (step > grid)
        worst += step - grid;
    const int cap = route_detail::fastPass() || mzGoal().noShove ? 6 : 12;
    return std::clamp(2 + int(int64_t(4) * worst / grid), 1, cap);
}

void markViaFailure(int32_t x, int32_t y, int padstack) {
    const int fx = cellX(x), fy = cellY(y);
    ViaSiteOr(fx - 4, fy - 4, fx + 4, fy + 4, padstack, 0x40);
}

// Returns 0 when the via fits on this layer, if need be after pushing. Otherwise 0x10 is set,
// along with a bit for each direction the search should not take: 0x01 up in y, 0x02 down in y,
// 0x04 down in x, 0x08 up in x. Note that y comes before x in the parameters. A negative pad
// radius means nothing to check here.
int viaSiteBlockedDirs(int32_t y, int32_t x, int layer, int padstack) {
    const int32_t r = padRadiusOn(padstack, layer);
    if (r < 0)
        return 0;
    const int goal = vc ? vc->goal : mzGoal().objIndex;
    int mask = 0;
    if (MzPush(x, y, y, ClassVia, layer, r, goal, 1, 0) & 0xFFFF)
        mask |= 0x08;
    if (MzPush(x, y, y, ClassVia, layer, r, goal, -1, 0) & 0xFFFF)
        mask |= 0x04;
    // Pushing along x alone may be enough; the pushes along y are tried only when it was not.
    if (!mask && GatherIsEmpty(Seg{x, y, x, y}, ClassVia, layer, r, goal, 0))
        return 0;
    if (MzPush(y, x, x, ClassVia, layer, r, goal, 1, 1) & 0xFFFF)
        mask |= 0x01;
    if (MzPush(y, x, x, ClassVia, layer, r, goal, -1, 1) & 0xFFFF)
        mask |= 0x02;
    if (!mask)
        return GatherIsEmpty(Seg{x, y, x, y}, ClassVia, layer, r, goal, 0) ? 0 : 0x10;
    mask |= 0x10;
    // A direction blocked for the whole pad may still be open for a move of half a grid, so each
    // one is tried again with that smaller width. Its bit is dropped if the push succeeds or the
    // short stretch is empty.
    const int32_t half = std::max(mazeGeometry().halfGrid, 1);
    struct Dir {
        int bit, dx, dy;
    };
    for (const Dir d : {Dir{0x08, 1, 0}, Dir{0x04, -1, 0}, Dir{0x01, 0, 1}, Dir{0x02, 0, -1}}) {
        if (!(mask & d.bit))
            continue;
        const bool across = d.dy != 0;
        const int dir = d.dx + d.dy;
        const bool pushed = (across ? MzPush(y, x, x, ClassVia, layer, half, goal, dir, 1)
                                    : MzPush(x, y, y, ClassVia, layer, half, goal, dir, 0)) == 0;
        if (pushed || GatherIsEmpty(Seg{x, y, x + d.dx * half, y + d.dy * half}, ClassVia, layer, 1, goal, 0))
            mask &= ~d.bit;
    }
    // The pushes just made may have emptied the spot itself, so it gets one more test.
    if (mask == 0x10 && GatherIsEmpty(Seg{x, y, x, y}, ClassVia, layer, r, goal, 0))
        return 0;
    return mask;
}

// Returns 1 once the via stands somewhere, with the detour filled in; on 0 the approach corner
// added here is taken off again. The bits in came are directions not to take, and 15 allows the
// starting spot only.
int viaPlaceSearch(int32_t x, int32_t y, int padstack, int depth, int came) {
    if (padstack < 1 || padstack > kMaxViaPadstacks)
        routerFatal(2153021, padstack);
    if (depth < 0 || depth > 48)
        routerFatal(2153023, depth);
    if (!vc)
        return 0;
    const MazeGeometry& geo = mazeGeometry();
    const int fx = cellX(x), fy = cellY(y);
    if (fx < 2 || fy < 2 || fx > geo.FW - 3 || fy > geo.FH - 3)
        return 0;
    uint8_t* seen = visitCell(fx, fy);
    if (!seen || *seen)
        return 0;
    *seen = kVisited;
    int mask = 0;
    if (vc->arriveLayer && usableLayer(vc->arriveLayer))
        mask = viaSiteBlockedDirs(y, x, vc->arriveLayer, padstack);
    if (vc->leaveLayer && usableLayer(vc->leaveLayer))
        mask |= viaSiteBlockedDirs(y, x, vc->leaveLayer, padstack);
    // The other layers are checked only while the spot still looks free, and the first that blocks
    // it ends the loop; its direction bits also limit the moves.
    for (int l = 1; l < int(mazeLayers().size()) && !mask; ++l)
        if (usableLayer(l) && l != vc->arriveLayer && l != vc->leaveLayer)
            mask = viaSiteBlockedDirs(y, x, l, padstack);
    const int32_t viaGrid = route_detail::header().viaGrid;
    const bool onViaGrid = viaGrid <= 0 || (x % viaGrid == 0 && y % viaGrid == 0);
    if (!mask && onViaGrid && !(ViaSiteGet(fx, fy, padstack) & 0x80)) {
        if (!appendTo(vc->detour.data(), x, y, padstack, vc->leaveLayer, vc->leaveWidth, vc->cornerFlags))
            return 0;
        *seen = kViaPlaced;
        return 1;
    }
    depth = std::min(depth, 12);
    if (depth < 2 || (ViaSiteGet(fx, fy, padstack) & 0x20))
        return 0;
    uint8_t* res = vc->result.data();
    if (!appendTo(res, x, y, 0, vc->arriveLayer, vc->arriveWidth, 0))
        return 0;
    --depth;
    // Closed directions are handed down to deeper calls together with the way back. A branch that
    // went up in y therefore never turns down again, and each branch runs as a staircase without
    // loops.
    came |= mask & 0x0F;
    const int32_t half = std::max(geo.halfGrid, 1);
    struct Move {
        int bit, back, dx, dy;
    };
    for (const Move m : {Move{0x01, 0x02, 0, 1}, Move{0x02, 0x01, 0, -1}, Move{0x04, 0x08, -1, 0}, Move{0x08, 0x04, 1, 0}}) {
        if (came & m.bit)
            continue;
        const int32_t nx = m.dx ? nextStepLine(x, m.dx, half, vc->viaStep) : x;
        const int32_t ny = m.dy ? nextStepLine(y, m.dy, half, vc->viaStep) : y;
        AltPush();
        if (viaPlaceSearch(nx, ny, padstack, depth, came | m.back)) {
            // Added as the recursion unwinds, so the corners follow the via in order, from the
            // spot nearest it back to the start.
            if (!appendTo(vc->detour.data(), x, y, 0, vc->leaveLayer, vc->leaveWidth, 0)) {
                AltMap();
                AltPop(0);
                break;
            }
            AltPop(1);
            *seen = kViaPlaced;
            return 1;
        }
        AltMap();
        AltPop(0);
    }
    connSetCount(res, connCount(res) - 1);
    markViaFailure(x, y, padstack);
    return 0;
}

// Copies corner i into the result without its via and sets layer 0 on one piece beside it. A
// corner's layer belongs to the piece leaving it, so changing corner k opens the piece after it.
void stitchFailure(const uint8_t* path, int i, int padstack) {
    if (!vc)
        return; // only while the vias of a path are being cleared
    uint8_t* res = vc->result.data();
    const int32_t x = vcX(path, i), y = vcY(path, i);
    const int fx = cellX(x), fy = cellY(y);
    if (ViaSiteGet(fx, fy, padstack) & 0x80) {
        for (int l = 1; l < int(mazeLayers().size()); ++l) {
            uint8_t* cell = usableLayer(l) ? mazeCellPtr(fx, fy, l) : nullptr;
            if (!cell)
                continue;
            const int code = *cell & 0x1F;
            if (code != kCellMark27 && code != kCellMark28 && code != kCellBlockedForGood && code != kCellBorder)
                *cell = uint8_t((*cell & kUseMask) | kCellMark27);
        }
    }
    if (!appendCopy(res, path, i))
        return;
    const int k = connCount(res) - 1;
    setField(corner(res, k), ConnCorner::via, uint8_t(0));
    // Neighbours within four grids are close enough to open the whole piece between. The previous
    // corner is taken from the result, since an earlier via may have added corners there.
    const int32_t D = 4 * mazeGeometry().grid;
    const bool hasP = k > 0;
    const bool hasN = i + 1 < connCount(path);
    const int32_t px = hasP ? vcX(res, k - 1) : 0, py = hasP ? vcY(res, k - 1) : 0;
    const int32_t nx = hasN ? vcX(path, i + 1) : 0, ny = hasN ? vcY(path, i + 1) : 0;
    auto near = [&](int32_t ax, int32_t ay) { return std::max(std::abs(ax - x), std::abs(ay - y)) <= D; };
    auto unrouteOut = [&](int at) { setField(corner(res, at), ConnCorner::layer, uint8_t(0)); };
    if (hasP && near(px, py)) {
        unrouteOut(k);
        setField(corner(res, k), ConnCorner::flags,
                 uint16_t(getField(corner(res, k), ConnCorner::flags) & ~ConnCornerArcCentre));
    } else if (hasN && near(nx, ny)) {
        unrouteOut(k); // the next corner's via goes with it when the path is reduced
    } else if (hasP && (px == x || py == y)) {
        // The approach is cut short of the via: an unrouted piece joins it to the via point.
        const int32_t cx2 = px == x ? x : (px < x ? x - D : x + D);
        const int32_t cy2 = px == x ? (py < y ? y - D : y + D) : y;
        const int layer = getField(corner(res, k), ConnCorner::layer);
        const int32_t width = getField(corner(res, k), ConnCorner::width);
        setField(corner(res, k), ConnCorner::x, cx2);
        setField(corner(res, k), ConnCorner::y, cy2);
        setField(corner(res, k), ConnCorner::layer, uint8_t(0));
        appendTo(res, x, y, 0, layer, width, 0);
    } else if (hasN && (nx == x || ny == y)) {
        const int32_t cx2 = nx == x ? x : (nx < x ? x - D : x + D);
        const int32_t cy2 = nx == x ? (ny < y ? y - D : y + D) : y;
        const int layer = getField(corner(res, k), ConnCorner::layer);
        const int32_t width = getField(corner(res, k), ConnCorner::width);
        unrouteOut(k);
        appendTo(res, cx2, cy2, 0, layer, width, 0);
    } else if (hasP) {
        unrouteOut(k - 1);
    } else {
        unrouteOut(k);
    }
}

// Returns 1 when every via it handled found a place or failures are forgiven, 0 otherwise. The
// path can come back with more corners than it had, so its buffer must have room for
// ConnRec::maxCorners.
int ClearAllVias(uint8_t* path) {
    ShoveCtx& sc = shoveCtx();
    const MazeGeometry& geo = mazeGeometry();
    if (geo.grid <= 0) {
        sc.failed = 1;
        return 0;
    }
    const int n = connCount(path);
    if (n < 1 || n > ConnRec::maxCorners) {
        sc.failed = 1;
        return 0;
    }
    ViaClearing state;
    vc = &state;
    struct Release {
        ~Release() { vc = nullptr; } // also when the router stops on an internal error
    } release;
    state.goal = mzGoal().objIndex;
    state.viaStep = route_detail::header().viaGrid > 0 ? route_detail::header().viaGrid : 0;
    std::memcpy(state.result.data(), path, size_t(ConnRec::sizeFor(0)));
    connSetCount(state.result.data(), 0);
    // While the vias look for their places the path stands in the map as centre lines without
    // vias, so that what is pushed may take the room the vias leave.
    bool anyVia = false;
    for (int i = 0; i < n; ++i)
        anyVia = anyVia || getField(corner(path, i), ConnCorner::via) != 0;
    if (!anyVia) {
        vc = nullptr;
        return 1;
    }
    ConnBuffer stripped;
    std::memcpy(stripped.data(), path, size_t(ConnRec::sizeFor(n)));
    for (int i = 0; i < n; ++i) {
        setField(corner(stripped.data(), i), ConnCorner::via, uint8_t(0));
        setField(corner(stripped.data(), i), ConnCorner::width, int32_t(0));
    }
    if (state.goal)
        shove_detail::putGoalPath(stripped.data());
    bool failed = false, interrupted = false;
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = corner(path, i);
        const int via = getField(k, ConnCorner::via);
        const int32_t x = vcX(path, i), y = vcY(path, i);
        const int fx = cellX(x), fy = cellY(y);
        const bool inside = fx >= kBorderCells && fy >= kBorderCells && fx <= geo.FW - 1 - kBorderCells &&
                            fy <= geo.FH - 1 - kBorderCells;
        if (!via || !inside || !state.goal) {
            appendCopy(state.result.data(), path, i);
            continue;
        }
        if (AskInterrupt()) {
            // The remaining corners are copied unchanged, vias included, so the path stays whole;
            // an interrupted run is not forgiven below.
            failed = interrupted = true;
            appendCopy(state.result.data(), path, i);
            for (int j = i + 1; j < n; ++j)
                appendCopy(state.result.data(), path, j);
            break;
        }
        state.arriveLayer = i > 0 ? getField(corner(path, i - 1), ConnCorner::layer) : mzGoal().srcLayer;
        state.arriveWidth = i > 0 ? getField(corner(path, i - 1), ConnCorner::width) : mzGoal().trackWidth;
        state.leaveLayer = i + 1 < n ? getField(k, ConnCorner::layer) : mzGoal().tgtLayer;
        state.leaveWidth = i + 1 < n ? getField(k, ConnCorner::width) : mzGoal().trackWidth;
        state.cornerFlags = getField(k, ConnCorner::flags);
        connSetCount(state.detour.data(), 0);
        // After a failure a goal that gives up shoving takes its vias without a search.
        if (sc.failed && shove_detail::givesUpAfterFailure()) {
            stitchFailure(path, i, via);
            failed = true;
            continue;
        }
        const int depth = viaSearchDepth(via);
        // A locked or latched via may not move: its search may accept its own spot only.
        const int came = (state.cornerFlags & (ConnCornerLocked | ConnCornerLatched)) ? 15 : 0;
        placeWindow(fx, fy);
        bool placed = viaPlaceSearch(x, y, via, depth, came) == 1;
        // A second try goes up to three times as deep, so 3 becomes 9 and 6 becomes 12. It needs a
        // cleared window, or the cells of the first try would still count as visited.
        if (!placed && depth < 12) {
            placeWindow(fx, fy);
            connSetCount(state.detour.data(), 0);
            placed = viaPlaceSearch(x, y, via, std::min(3 * depth, 12), came) == 1;
        }
        if (placed) {
            for (int j = 0; j < connCount(state.detour.data()); ++j)
                appendCopy(state.result.data(), state.detour.data(), j);
        } else {
            stitchFailure(path, i, via);
            failed = true;
            sc.failed = 1;
        }
    }
    const bool overflow = state.overflow;
    vc = nullptr;
    if (!overflow) {
        connReduce(state.result.data());
        std::memcpy(path, state.result.data(), size_t(ConnRec::sizeFor(connCount(state.result.data()))));
    }
    if (state.goal)
        shove_detail::putGoalPath(path);
    if (overflow) {
        // A path that would need more corners than a connection holds stays as it was.
        sc.failed = 1;
        return 0;
    }
    // A via that found no place leaves the path broken beside it, to be completed later; a goal
    // that forgives failures installs the rest all the same.
    if (failed && !interrupted && shove_detail::failuresForgiven())
        failed = false, sc.failed = 0;
    if (failed)
        sc.failed = 1;
    return failed ? 0 : 1;
}

} // namespace pcb
