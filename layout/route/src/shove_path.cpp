/*
 * Edits routed paths in place and keeps a waiting list of paths to try again. A corner's layer
 * field belongs to the segment that follows it, and layer 0 makes that segment unrouted, so
 * trimming, dropping and clipping all come down to rewriting corner fields. A segment that fails
 * the clearance test also has its cells marked in the maze. The waiting list is shared by the
 * retry functions: copies go in at the front and leave from the back once the goal's path cost has
 * reached their priority.
 */
#include "pcb/route/shove_path.h"

#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"
#include "router_internal.h"

#include "boarddb/conn_rec.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {

struct RipRetryRecord {
    // The lowest goal path cost at which the record may be popped.
    int32_t priority = 0;
    std::vector<uint8_t> path;
};
// Front: the newest record; back: the oldest.
std::deque<RipRetryRecord> ripRetryList;

int spLayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
int32_t spX(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
int32_t spY(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }
int sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The trace lines of one side of `snip` (after "snip crn N: "): moved in y, unknown in y,
// moved in x, unknown in x.
struct SnipTexts {
    const char *y, *unknownY, *x, *unknownX;
};
constexpr SnipTexts kLeadTexts{"Lead Y snip", "unknown lead Y snip", "Lead X snip", "Unknown leading X snip"};
constexpr SnipTexts kTrailTexts{"Trail Y snip", "Unknown trail Y snip", "Trail X snip", "Unknown trail X snip"};

// Moves corner k half a grid along the routed segment towards corner `toward` when k sits on an
// odd cell in the axis the segment runs along.
int snipCorner(uint8_t* c, int k, int toward, const SnipTexts& t) {
    const int32_t half = mazeGeometry().halfGrid;
    uint8_t* kc = corner(c, k);
    int moved = 0;
    const int32_t kx = spX(c, k), ky = spY(c, k), tx = spX(c, toward), ty = spY(c, toward);
    // Only a segment running straight along y is shortened here: with k at cell (6,7) and `toward`
    // at (6,12), y grows by half a grid. Otherwise the corner's y stays and just the trace line is
    // written.
    if (cellY(ky) & 1) {
        if (cellX(kx) == cellX(tx) && sign(ty - ky) != 0) {
            setField(kc, ConnCorner::y, int32_t(ky + sign(ty - ky) * half));
            trace("snip crn %d: %s", k, t.y);
            ++moved;
        } else {
            trace("snip crn %d: %s", k, t.unknownY);
        }
    }
    // Corner k is read again because the step above may have changed its y; the direction still
    // comes from the position on entry.
    if (cellX(spX(c, k)) & 1) {
        if (cellY(spY(c, k)) == cellY(ty) && sign(tx - kx) != 0) {
            setField(kc, ConnCorner::x, int32_t(kx + sign(tx - kx) * half));
            trace("snip crn %d: %s", k, t.x);
            ++moved;
        } else {
            trace("snip crn %d: %s", k, t.unknownX);
        }
    }
    return moved;
}

} // namespace

// Pulls routed segments back where they meet unrouted ones, which take up the half grid given
// away. Returns the single-axis moves summed over all rounds.
int snip(uint8_t* conn) {
    if (mazeGeometry().halfGrid <= 0)
        return 0;
    int moved = 0;
    // Moved corners can let connReduce simplify the path and give segments new neighbours, so
    // rounds repeat until the closing reduce returns 0, 64 at most.
    for (int round = 0; round < 64; ++round) {
        connReduce(conn);
        const int n = connCount(conn);
        for (int i = 0; i + 1 < n; ++i) {
            if (spLayer(conn, i) != 0)
                continue;
            if (i > 0 && spLayer(conn, i - 1) != 0)
                moved += snipCorner(conn, i, i - 1, kLeadTexts);
            // Corner i + 2 must exist: with n = 4, segment 2 is the last and has no successor, so
            // i reaches only 1 here.
            if (i < n - 2 && spLayer(conn, i + 1) != 0)
                moved += snipCorner(conn, i + 1, i + 2, kTrailTexts);
        }
        if (connReduce(conn) == 0)
            break;
    }
    return moved;
}

// Marks the segment's bounding box, grown by one cell and clamped inside the border. Away from the
// border, cells (10,20) to (14,20) give x 9 to 15 and y 19 to 21. A slanted segment therefore
// marks cells off its line too.
void ClearSegBlock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer) {
    if (!layerRoutable(layer))
        return;
    const MazeGeometry& geo = mazeGeometry();
    const int lo = kBorderCells, hiX = geo.FW - 1 - kBorderCells, hiY = geo.FH - 1 - kBorderCells;
    const int l = std::max(std::min(cellX(x1), cellX(x2)) - 1, lo), r = std::min(std::max(cellX(x1), cellX(x2)) + 1, hiX);
    const int b = std::max(std::min(cellY(y1), cellY(y2)) - 1, lo), t = std::min(std::max(cellY(y1), cellY(y2)) + 1, hiY);
    for (int y = b; y <= t; ++y)
        for (int x = l; x <= r; ++x) {
            uint8_t* cell = mazeCellPtr(x, y, layer);
            if (!cell)
                continue;
            const int code = *cell & 0x1F;
            // Seeds and marks stay; so do cells blocked for good and the border, which the box,
            // grown by a cell round the segment, can reach beside a path that kept clear of them.
            if (code == kCellSeed || code == kCellMark27 || code == kCellMark28 || code == kCellBlockedForGood ||
                code == kCellBorder)
                continue;
            *cell = uint8_t((*cell & kUseMask) | kCellMark27);
        }
}

// Returns 1 when no tested segment failed, also for a path of fewer than two corners. The loop
// carries on after a failure, so one call unroutes every segment that fails.
int doubleCheck(uint8_t* conn, int objIndex) {
    const int n = connCount(conn);
    if (n < 2)
        return 1;
    const MazeGeometry& geo = mazeGeometry();
    auto routable = [&](int32_t bx, int32_t by) {
        const int x = cellX(bx), y = cellY(by);
        return x >= kBorderCells && y >= kBorderCells && x <= 2 * geo.W - kBorderCells && y <= 2 * geo.H - kBorderCells;
    };
    int ok = 1;
    for (int i = 0; i + 1 < n; ++i) {
        const int layer = spLayer(conn, i);
        // Skipped segments, here and at the next test, leave the result as it is: a 1 says nothing
        // about them.
        if (!layer || !layerRoutable(layer) || (mazeLayers()[size_t(layer)].flags & 0x36))
            continue;
        if (!routable(spX(conn, i), spY(conn, i)) || !routable(spX(conn, i + 1), spY(conn, i + 1)))
            continue;
        const Seg s{spX(conn, i), spY(conn, i), spX(conn, i + 1), spY(conn, i + 1)};
        if (GatherIsEmpty(s, ClassTrack, layer, getField(corner(conn, i), ConnCorner::width) / 2, objIndex, 0))
            continue;
        trace("doubleCheck: failed crn=%d", i);
        setField(corner(conn, i), ConnCorner::layer, uint8_t(0));
        ClearSegBlock(s.x1, s.y1, s.x2, s.y2, layer);
        ok = 0;
    }
    return ok;
}

namespace {

// Cuts the routed segments at the start of a path until one starts inside the routable area: the
// part outside becomes unrouted, the part inside stays on its layer.
int clipLeadingPieces(uint8_t* path) {
    const MazeGeometry& geo = mazeGeometry();
    const int lo = kBorderCells, hiX = 2 * geo.W - kBorderCells, hiY = 2 * geo.H - kBorderCells;
    auto inside = [&](int i) {
        const int x = cellX(spX(path, i)), y = cellY(spY(path, i));
        return x >= lo && x <= hiX && y >= lo && y <= hiY;
    };
    // ClipSegment takes 16-bit cells, and a bare cast would wrap: 40000 would become -25536, on
    // the opposite side, where the clamp gives 32000.
    auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, -32000, 32000)); };
    int cut = 0;
    for (int i = 0; i + 1 < connCount(path) && !inside(i); ++i) {
        const int layer = spLayer(path, i);
        if (!layer)
            continue;
        ++cut;
        int16_t x1 = clamp16(cellX(spX(path, i))), y1 = clamp16(cellY(spY(path, i)));
        int16_t x2 = clamp16(cellX(spX(path, i + 1))), y2 = clamp16(cellY(spY(path, i + 1)));
        setField(corner(path, i), ConnCorner::layer, uint8_t(0));
        // The whole segment stays unrouted if it misses the area, touches it in a single point, or
        // the path has no room for another corner.
        if (!ClipSegment(&x1, &y1, &x2, &y2, lo, lo, hiX, hiY) || (x1 == x2 && y1 == y2) ||
            connCount(path) >= ConnRec::maxCorners)
            continue; // wholly outside: unrouted
        // The piece inside starts at the clipped point.
        connInsertCorner(path, i + 1);
        // If lo were 2, a segment from cell x = -4 to 10 would become an unrouted piece from -4 to
        // 2 and a routed one from 2 to 10.
        uint8_t* k = corner(path, i + 1);
        setField(k, ConnCorner::x, boardX(x1));
        setField(k, ConnCorner::y, boardY(y1));
        setField(k, ConnCorner::layer, uint8_t(layer));
        setField(k, ConnCorner::via, uint8_t(0));
        setField(k, ConnCorner::flags, uint16_t(0));
        break;
    }
    // A via outside between two unrouted pieces joins nothing.
    for (int k = 1; k + 1 < connCount(path) && !inside(k); ++k)
        if (!spLayer(path, k - 1) && !spLayer(path, k))
            setField(corner(path, k), ConnCorner::via, uint8_t(0));
    return cut;
}

} // namespace

// Returns the number of cuts; a segment crossing the area with both ends outside counts twice when
// both ends are clipped.
int PathClipToWindow(uint8_t* path, int atStart, int atEnd) {
    int cut = 0;
    if (atStart)
        cut += clipLeadingPieces(path);
    if (atEnd) {
        // Reversing lets the same leading-end routine clip the tail; the second reversal restores
        // the corner order.
        connReverse(path);
        cut += clipLeadingPieces(path);
        connReverse(path);
    }
    return cut;
}

void RipRetryPush(const uint8_t* path, int32_t priority) {
    RipRetryRecord r;
    r.priority = priority;
    // The copy covers just the corners in use, and the list owns it.
    const size_t size = size_t(ConnRec::sizeFor(connCount(path)));
    r.path.assign(path, path + size);
    ripRetryList.push_front(std::move(r));
    trace("ShovePath: list of rip retry records");
    for (const RipRetryRecord& e : ripRetryList)
        trace("--> priority %d, %d corners", e.priority, connCount(e.path.data()));
    trace("ShovePath: End-of-list");
}

int RipRetryPop(uint8_t* buf) {
    // Only the oldest record is considered: with priorities 900 (oldest) and 300 at path cost 500,
    // nothing is popped.
    if (ripRetryList.empty() || ripRetryList.back().priority > mzGoal().pathCost)
        return 0;
    const std::vector<uint8_t>& p = ripRetryList.back().path;
    // `buf` needs room for the whole saved path; it is left untouched when 0 is returned.
    std::memcpy(buf, p.data(), p.size());
    ripRetryList.pop_back();
    return 1;
}

void RipRetryReset() { ripRetryList.clear(); }
int RipRetryCount() { return int(ripRetryList.size()); }

int32_t RipRetryPriority() {
    const MzGoal& g = mzGoal();
    // Outside this attempt kind, a record pushed with the result waits until the path cost reaches
    // that figure. Otherwise it waits for a rise by the first via cost: 500 plus 40 gives 540.
    if (g.attemptKind != int32_t(AttemptKind::SweepNoWindows))
        return 999999998;
    const std::vector<int32_t>& vc = viaCosts();
    return g.pathCost + (vc.empty() ? 0 : vc[0]);
}

} // namespace pcb
