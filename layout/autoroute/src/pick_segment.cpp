#include "pcb/autoroute/pick_segment.h"

#include "autoroute_internal.h"
#include "pcb/autoroute/pick.h"
#include "pcb/autoroute/pick_nearest.h"

#include "pcb/engine_state.h"
#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/edit_store.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

// Connection flags that keep a connection out of every pick.
constexpr uint16_t kPickSkipBoth = 0x0003; // both set: skipped
constexpr uint16_t kPickSkip = 0x0200;
constexpr int kTrackList = 1; // the pick list's track entries
constexpr int kLayerPenalty = 2;

bool arcAt(const uint8_t* c, int i) { return i >= 0 && i < ccount(c) && (cflags(c, i) & ConnCornerArcCentre); }
bool routeMode() { return routeSwitches().routerActive != 0; }

bool inRouteBox(const uint8_t* c, int i) {
    const int32_t* b = mazeGeometry().box;
    return i >= 0 && i < ccount(c) && cx(c, i) >= b[0] && cx(c, i) <= b[2] && cy(c, i) >= b[1] && cy(c, i) <= b[3];
}

int64_t dist2(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

} // namespace

// The foot of the point on segment i.
void autoroute_detail::footOn(const uint8_t* c, int i, int32_t x, int32_t y, int32_t* fx, int32_t* fy) {
    const double x1 = cx(c, i), y1 = cy(c, i), x2 = cx(c, i + 1), y2 = cy(c, i + 1);
    const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / l2, 0.0, 1.0) : 0.0;
    *fx = int32_t(std::lround(x1 + t * dx)), *fy = int32_t(std::lround(y1 + t * dy));
}

namespace {

// The distance to the arc from corner i over the centre i+1 to corner i+2: to its circle where
// the point's direction lies within the arc's sweep, else to the nearer end.
double arcDistance(const uint8_t* c, int i, int32_t x, int32_t y) {
    if (i + 2 >= ccount(c))
        return std::sqrt(double(dist2(x, y, cx(c, i), cy(c, i))));
    ArcRec a{};
    ConnGetArc(i, c, &a);
    const double r = std::hypot(double(a.sx) - a.cx, double(a.sy) - a.cy);
    const double px = double(x) - a.cx, py = double(y) - a.cy;
    const double s = std::atan2(double(a.sy) - a.cy, double(a.sx) - a.cx);
    const double e = std::atan2(double(a.ey) - a.cy, double(a.ex) - a.cx);
    const double p = std::atan2(py, px);
    const double turn = 2 * M_PI;
    auto ccw = [&](double from, double to) { return std::fmod(std::fmod(to - from, turn) + turn, turn); };
    const bool counter = a.dir == 32; // dir 32: the arc turns counter-clockwise from its start
    const bool inside = counter ? ccw(s, p) <= ccw(s, e) : ccw(p, s) <= ccw(e, s);
    const double ends = std::min(std::hypot(double(x) - a.sx, double(y) - a.sy), std::hypot(double(x) - a.ex, double(y) - a.ey));
    return inside ? std::min(std::abs(std::hypot(px, py) - r), ends) : ends;
}

} // namespace

bool autoroute_detail::skippedConn(const uint8_t* c, const DbRec& h) {
    const uint16_t f = getField(c, ConnRec::flags);
    if ((f & kPickSkipBoth) == kPickSkipBoth || (f & kPickSkip) || ccount(c) < 1 || getField(c, ConnRec::toComp) == 0)
        return true;
    const DbBox b = getBox(c, ConnRec::extents);
    return b.right < h.minX || b.left > h.maxX || b.top < h.minY || b.bottom > h.maxY;
}

namespace {

// Puts a reduced or reversed connection back. Neither changes copper, so neither is an edit of
// its own: inside an open edit it joins that edit; with none open it goes straight into the
// design, so that the last installed edit stays the one Undo takes back (an install of its own
// would replace it).
void writeBack(int32_t connId, int objIndex, const uint8_t* c) {
    if (AltGetDepth() == 0) {
        UnionPut(DbKind::Conn, connId, c);
        return;
    }
    AltPush();
    AltPut(DbKind::Conn, connId, objIndex, c);
    AltPop(1);
}

struct Nearest {
    int32_t conn = 0;
    int seg = -1;
    double dist = 1e300;
    bool routed = false;
};

// Whether segment i leaves an end pad of the connection that holds the point: on the layer, or
// on either outer layer for a surface pad on the other side.
bool leavesPadAt(const uint8_t* c, int i, int32_t x, int32_t y, int layer) {
    const int n = ccount(c);
    for (int atEnd = 0; atEnd <= 1; ++atEnd) {
        if (atEnd ? i + 2 != n : i != 0)
            continue;
        for (int l : {layer, 1, 2})
            if (PadContains(x, y, l, c, atEnd))
                return true;
    }
    return false;
}

// The nearest segment of one connection; `unroutedToo` lets unrouted segments compete. `atPad`
// keeps the nearest of the segments within `reach` that leave an end pad under the point: a line
// of another net may run across that pad as near to the point as the pad's own line.
void nearestOf(const uint8_t* c, int32_t id, int32_t x, int32_t y, int layer, bool unroutedToo, Nearest& best,
               Nearest* viaBest, Nearest* atPad = nullptr, int32_t reach = 0) {
    for (int i = 0; i + 1 < ccount(c); ++i) {
        if (!unroutedToo && clayer(c, i) == 0)
            continue;
        const int32_t d = SegDistance(c, i, x, y, layer);
        if (d == INT_MAX)
            continue;
        if (d < best.dist)
            best = {id, i, double(d), clayer(c, i) != 0};
        if (viaBest && cvia(c, i) && d < viaBest->dist)
            *viaBest = {id, i, double(d), clayer(c, i) != 0};
        if (atPad && d <= reach && d < atPad->dist && leavesPadAt(c, i, x, y, layer))
            *atPad = {id, i, double(d), clayer(c, i) != 0};
    }
}

// Reduces the picked connection; when corners disappeared the picked segment is found again
// near the point and the connection is written back. False when nothing is left to pick.
bool reducePicked(int32_t x, int32_t y, int layer) {
    MzGoal& g = mzGoal();
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int before = ccount(c.data());
    connReduce(c.data());
    if (ccount(c.data()) == before)
        return true;
    Nearest n;
    nearestOf(c.data(), g.connId, x, y, layer, true, n, nullptr);
    if (n.seg < 0)
        return false;
    g.crn1Index = int16_t(n.seg);
    g.crn2Index = int16_t(n.seg + 1);
    writeBack(g.connId, g.objIndex, c.data());
    return true;
}

// The grab over a set of connections: `listed` the router object list's entries.
int grab(int32_t x, int32_t y, int layer, bool listed) {
    MzGoal& g = mzGoal();
    readHeader();
    const DbRec& h = header();
    ConnBuffer c;
    Nearest best, viaBest, atPad;
    const int32_t tolerance = pickTolerance();
    auto consider = [&](int32_t id, bool unroutedToo) {
        AltGet(DbKind::Conn, id, c.data());
        if (!skippedConn(c.data(), h))
            nearestOf(c.data(), id, x, y, layer, unroutedToo, best, &viaBest, &atPad, tolerance);
    };
    if (listed) {
        if (!urObjValid())
            return 0;
        for (int o = 1; o <= urObjCount(); ++o)
            if (urObj(o).kind == ObjConn)
                consider(urObj(o).id, !(urObj(o).flags & kObjFixedNet));
    } else {
        for (int32_t id = 1; id <= h.connCount; ++id)
            consider(id, true);
    }
    g.connId = 0;
    g.objIndex = 0;
    // A click on a pad means a line that leaves the pad, unless the nearest is copper.
    if (atPad.seg >= 0 && !best.routed)
        best = atPad;
    Nearest pick = best;
    if (best.seg < 0 || best.dist > tolerance) {
        pick = {};
        if (viaBest.seg >= 0) {
            AltGet(DbKind::Conn, viaBest.conn, c.data());
            int32_t ext[4] = {};
            const int32_t half = ThruGetRadius(cvia(c.data(), viaBest.seg), layer, 0, ext);
            if (viaBest.dist <= half)
                pick = viaBest;
        }
    }
    if (pick.seg < 0) {
        trace("grabSomethingPick: nothing within %d", pickTolerance());
        return 0;
    }
    g.connId = int16_t(pick.conn);
    g.objIndex = uint16_t(routeMode() ? UrObjFindConn(pick.conn) : 0);
    g.crn1Index = int16_t(pick.seg);
    g.crn2Index = int16_t(pick.seg + 1);
    if (!reducePicked(x, y, layer) || !pickEnd(x, y)) {
        g.connId = 0;
        g.objIndex = 0;
        return 0;
    }
    return 1;
}

int offer(int32_t x, int32_t y, int layer, bool listed) {
    readHeader();
    const int32_t reach = pickRadius() > 0 ? pickRadius() : pickTolerance();
    ConnBuffer c;
    auto offerConn = [&](int32_t id) {
        AltGet(DbKind::Conn, id, c.data());
        for (int i = 0; i + 1 < ccount(c.data()); ++i) {
            if (clayer(c.data(), i) == 0)
                continue;
            const int32_t d = SegDistance(c.data(), i, x, y, layer);
            if (d == INT_MAX || d > reach)
                continue;
            SelectNextEntry e;
            e.id = uint16_t(id);
            e.distance = d;
            PickHit hit;
            hit.seg1 = int16_t(i), hit.seg2 = int16_t(i + 1);
            footOn(c.data(), i, x, y, &hit.x, &hit.y);
            std::memcpy(e.data.data(), &hit.seg1, 2);
            std::memcpy(e.data.data() + 2, &hit.seg2, 2);
            std::memcpy(e.data.data() + 4, &hit.x, 4);
            std::memcpy(e.data.data() + 8, &hit.y, 4);
            if (!SelectNextAdd(e, kTrackList))
                return false;
        }
        return true;
    };
    if (listed) {
        if (!urObjValid())
            return 1;
        for (int o = 1; o <= urObjCount(); ++o)
            if (urObj(o).kind == ObjConn && !offerConn(urObj(o).id))
                return 0;
    } else {
        for (int32_t id = 1; id <= header().connCount; ++id)
            if (!offerConn(id))
                return 0;
    }
    return 1;
}

} // namespace

int32_t SegDistance(const uint8_t* c, int i, int32_t x, int32_t y, int layer) {
    if (i < 0 || i + 1 >= ccount(c) || arcAt(c, i))
        return INT_MAX;
    double d;
    if (arcAt(c, i + 1)) {
        d = arcDistance(c, i, x, y);
    } else {
        d = pointSegDist(x, y, Seg{cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1)});
    }
    int64_t v = int64_t(std::llround(d));
    if (clayer(c, i) != 0 && clayer(c, i) != layer)
        v += kLayerPenalty;
    return int32_t(std::min<int64_t>(v, INT_MAX - 1));
}

int32_t pickTolerance() {
    readHeader();
    return int32_t(std::max<int64_t>((int64_t(header().maxX) - header().minX) / 100, 1));
}

int PickSegment(int32_t x, int32_t y, int net) {
    MzGoal& g = mzGoal();
    if (g.connId == 0)
        return 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    if (net >= 1 && net != getField(c.data(), ConnRec::net))
        return 0;
    const int n = ccount(c.data());
    int best = -1;
    double bestDist = 1e300;
    for (int i = 0; i + 1 < n; ++i) {
        if (clayer(c.data(), i) != 0 || arcAt(c.data(), i) || arcAt(c.data(), i + 1))
            continue;
        const double d = pointSegDist(x, y, Seg{cx(c.data(), i), cy(c.data(), i), cx(c.data(), i + 1), cy(c.data(), i + 1)});
        if (d < bestDist)
            best = i, bestDist = d;
    }
    if (best < 0)
        return 0;
    // On the end corner of the segment with another unrouted segment after it: that one.
    if (cx(c.data(), best + 1) == x && cy(c.data(), best + 1) == y && best + 2 < n && clayer(c.data(), best + 1) == 0 &&
        !arcAt(c.data(), best + 1) && !arcAt(c.data(), best + 2))
        ++best;
    if (routeMode() && !SegInRouteArea(cx(c.data(), best), cy(c.data(), best), cx(c.data(), best + 1),
                                       cy(c.data(), best + 1), 0))
        return 0;
    g.crn1Index = int16_t(best);
    g.crn2Index = int16_t(best + 1);
    g.trackWidth = getField(ccorner(c.data(), best), ConnCorner::width);
    return 1;
}

void pickEndFixList(int cornerCount) {
    const MzGoal& g = mzGoal();
    SelectNextList& l = selectNextLists()[kTrackList];
    for (int e = 0; e <= l.last && size_t(e) < l.entries.size(); ++e) {
        SelectNextEntry& s = l.entries[size_t(e)];
        if (s.id != uint16_t(g.connId) || s.distance == SelectNextFreeDistance)
            continue;
        int16_t k1 = 0, k2 = 0;
        std::memcpy(&k1, s.data.data(), 2);
        std::memcpy(&k2, s.data.data() + 2, 2);
        k1 = int16_t(cornerCount - 1 - k1);
        k2 = int16_t(cornerCount - 1 - k2);
        std::memcpy(s.data.data(), &k1, 2);
        std::memcpy(s.data.data() + 2, &k2, 2);
    }
}

PickHit pickHitOf(int entry) {
    PickHit hit;
    const SelectNextList& l = selectNextLists()[kTrackList];
    if (entry < 0 || entry > l.last || size_t(entry) >= l.entries.size())
        return hit;
    const auto& d = l.entries[size_t(entry)].data;
    std::memcpy(&hit.seg1, d.data(), 2);
    std::memcpy(&hit.seg2, d.data() + 2, 2);
    std::memcpy(&hit.x, d.data() + 4, 4);
    std::memcpy(&hit.y, d.data() + 8, 4);
    return hit;
}

int pickEnd(int32_t x, int32_t y) {
    MzGoal& g = mzGoal();
    if (g.connId == 0)
        return 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int n = ccount(c.data());
    if (n < 2)
        return 0;
    const bool rm = routeMode();
    if (arcAt(c.data(), g.crn2Index)) {
        // The segment ends at an arc centre: the arc's far half is the stretch.
        g.crn1Index = g.crn2Index;
        g.crn2Index = int16_t(g.crn2Index + 1);
        g.arcAdjacent = 0;
        if (rm && !inRouteBox(c.data(), g.crn1Index - 1) && !inRouteBox(c.data(), g.crn2Index + 1))
            return 0;
        g.trackWidth = adjustWidth(c.data());
        return 1;
    }
    const int a = std::clamp<int>(g.crn1Index, 0, n - 1), b = std::clamp<int>(g.crn2Index, 0, n - 1);
    const int64_t da = dist2(x, y, cx(c.data(), a), cy(c.data(), a));
    const int64_t db = dist2(x, y, cx(c.data(), b), cy(c.data(), b));
    bool reverse = db < da;
    if (rm) {
        const bool inA = inRouteBox(c.data(), a), inB = inRouteBox(c.data(), b);
        if (inA && !inB)
            reverse = false;
        else if (!inA && inB)
            reverse = true;
        else if (!inA && !inB) {
            auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, -32000, 32000)); };
            int16_t x1 = clamp16(cellX(cx(c.data(), a))), y1 = clamp16(cellY(cy(c.data(), a)));
            int16_t x2 = clamp16(cellX(cx(c.data(), b))), y2 = clamp16(cellY(cy(c.data(), b)));
            const MazeGeometry& geo = mazeGeometry();
            if (!ClipSegment(&x1, &y1, &x2, &y2, kBorderCells, kBorderCells, geo.FW - 1 - kBorderCells,
                             geo.FH - 1 - kBorderCells)) {
                trace("pickEnd: not in routing area");
                return 0;
            }
            reverse = dist2(x, y, boardX(x2), boardY(y2)) < dist2(x, y, boardX(x1), boardY(y1));
        }
    }
    if (reverse) {
        connReverse(c.data());
        const int16_t old1 = g.crn1Index, old2 = g.crn2Index;
        g.crn1Index = int16_t(n - 1 - old2);
        g.crn2Index = int16_t(n - 1 - old1);
        if (SelectNextLast(kTrackList) >= 0)
            pickEndFixList(n);
        writeBack(g.connId, g.objIndex, c.data());
    }
    const int k = g.crn1Index;
    if (k > 0 && k < n - 1 && (cvia(c.data(), k) == 0 || clayer(c.data(), k - 1) != 0)) {
        const int32_t grid = std::max(mazeGeometry().grid, header().gridDiv);
        const bool oneCell = k + 1 < n && std::abs(cellX(cx(c.data(), k + 1)) - cellX(cx(c.data(), k))) <= 1 &&
                             std::abs(cellY(cy(c.data(), k + 1)) - cellY(cy(c.data(), k))) <= 1;
        if (oneCell && cvia(c.data(), k)) {
            g.arcAdjacent = 1;
        } else {
            // The reach of a start corner: the grid, or padstack 1's pad on layer 1 when larger.
            uint8_t pad[ThruPad::size] = {};
            ThruGetLev(1, 1, pad);
            const int64_t reach = std::max<int64_t>(grid, getField(pad, ThruPad::extent(0)));
            g.arcAdjacent = dist2(x, y, cx(c.data(), k), cy(c.data(), k)) <= reach * reach ? 1 : 0;
        }
    } else {
        g.arcAdjacent = 1;
    }
    if (g.crn1Index >= n - 1) {
        trace("pickEnd: expectation 2162300 failed: crn1Index %d of %d corners", g.crn1Index, n);
        g.crn1Index = int16_t(n - 2);
    }
    if (g.crn2Index != g.crn1Index + 1) {
        trace("pickEnd: expectation 2162310 failed: crn2Index %d", g.crn2Index);
        g.crn2Index = int16_t(g.crn1Index + 1);
    }
    g.trackWidth = adjustWidth(c.data());
    return 1;
}

int grabSomethingPick(int32_t x, int32_t y, int layer) { return grab(x, y, layer, true); }
int PickConnAll(int32_t x, int32_t y, int layer) { return grab(x, y, layer, false); }

int OfferSegments(int32_t x, int32_t y, int layer) { return offer(x, y, layer, false); }
int OfferListedSegments(int32_t x, int32_t y, int layer) { return offer(x, y, layer, true); }

} // namespace pcb
