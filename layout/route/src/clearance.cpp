/*
 * Decides whether a segment, kept dist plus a spacing away from other objects, clashes with what
 * is on its layer. The Gather functions first fetch candidates from the block map, then pass each
 * through testOne, which picks the exact test by object kind; GatherNear stops at the candidates.
 * With a goal connection, spacings come from the class pair and net rules, and the goal's own net
 * is passed over; without one, the plain class spacing applies. The object list has to be loaded
 * and the block map filled beforehand.
 */
#include "pcb/route/clearance.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "obstacle_kinds.h"
#include "router_internal.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {

// Tells whether the box lies wholly on a side the caller wants ignored: bit 1 for smaller y than
// the segment, 2 for larger y, 8 for smaller x, 4 for larger x. A box that just touches the
// segment's range still counts, and side 0 ignores nothing.
bool sideExcludes(int side, double l, double b, double r, double t, const Seg& s) {
    if (!side)
        return false;
    if ((side & 1) && t < std::min(s.y1, s.y2))
        return true;
    if ((side & 2) && b > std::max(s.y1, s.y2))
        return true;
    if ((side & 8) && r < std::min(s.x1, s.x2))
        return true;
    if ((side & 4) && l > std::max(s.x1, s.x2))
        return true;
    return false;
}

// Gives 0 when the net has no spacing of its own on the layer; callers take the larger value, so 0
// changes nothing.
int32_t netSpacingAttr(int net, int layer) {
    if (net <= 0)
        return 0;
    uint8_t a[AttrRec::size];
    if (AttrGet(AttrKeyNetLayer16, DbKind::Net, net, layer, a) == 1)
        return getField(a, AttrRec::number);
    return 0;
}

// An unknown layer gives 0 and a class outside 0 to 2 is clamped, so the table is never read out
// of bounds.
int32_t classSpacing(int layer, int cls) {
    if (layer < 1 || layer >= int(mazeLayers().size()))
        return 0;
    return mazeLayers()[size_t(layer)].classSpacing[std::clamp(cls, 0, 2)];
}

int objNet(int index) { return index >= 1 && index <= urObjCount() ? urObj(index).net : 0; }

// Compares both ends of one with both ends of the other. An end with component 0 is attached to
// nothing and is left out, or two loose ends would pass for the same pin.
bool sameEnds(const uint8_t* a, const uint8_t* b) {
    auto end = [](const uint8_t* c, ConnEnd e) {
        return std::pair<int, int>(getField(c, ConnRec::comp(e)), getField(c, ConnRec::pin(e)));
    };
    for (ConnEnd x : {ConnEnd::From, ConnEnd::To})
        for (ConnEnd y : {ConnEnd::From, ConnEnd::To})
            if (end(a, x).first != 0 && end(a, x) == end(b, y))
                return true;
    return false;
}

// The connection's record in place; a copy in `spare` when it has none to point at.
const uint8_t* connRecord(int id, ConnBuffer& spare) {
    if (const void* p = AltGetPtr(DbKind::Conn, id))
        return static_cast<const uint8_t*>(p);
    AltGet(DbKind::Conn, id, spare.data());
    return spare.data();
}

} // namespace

// Takes the class pair's spacing and lets the net rules of either object raise it, never lower it:
// 8 with a net value of 12 gives 12, with 5 it stays 8. Index 0 stands for no object and skips
// that object's rule.
int32_t GoalSpacing(int layer, int cls, int objIndex, int cls2, int goalIndex) {
    if (layer < 1 || layer >= int(mazeLayers().size()))
        return 0;
    int32_t s = mazeLayers()[size_t(layer)].spacing[std::clamp(cls, 0, 2)][std::clamp(cls2, 0, 2)];
    if (objIndex > 0 && objIndex <= urObjCount() && (urObj(objIndex).flags & kObjNetRules))
        s = std::max(s, netSpacingAttr(objNet(objIndex), layer));
    if (goalIndex > 0 && goalIndex <= urObjCount() && (urObj(goalIndex).flags & kObjNetRules))
        s = std::max(s, netSpacingAttr(objNet(goalIndex), layer));
    return s;
}

// Measures from the segment to the pad's edge: centre distance less radius for a round pad, else
// distance to its box. Exactly the required distance is enough: radius 30, centre 100 away, dist
// 10 and spacing 60 compare 70 < 70, which is no clash. The side test looks at the pad's centre
// alone.
int PadClash(int layer, const Seg& s, int cls, int32_t dist, int index, int goal, int side) {
    const UrObj u = urObj(index);
    if (u.kind != ObjPad)
        routerFatal(2167803, 604);
    const PadShape p = padShape(u.id, u.aux, layer);
    if (!p.exists)
        return ClashNone;
    if (sideExcludes(side, p.x, p.y, p.x, p.y, s))
        return ClashNone;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, u.id, c);
    const bool via = (getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
    // A component flagged as free via or test point is spaced as a via, not as a pad.
    const int32_t spacing = goal ? GoalSpacing(layer, cls, index, via ? ClassVia : ClassPad, goal) : classSpacing(layer, cls);
    const int64_t d = p.round ? std::max<int64_t>(0, int64_t(pointSegDist(p.x, p.y, s)) - p.radius)
                              : segBoxDist(s, p.box[0], p.box[1], p.box[2], p.box[3]);
    return d < int64_t(dist) + spacing ? ClashPad : ClashNone;
}

int ConnClash(const Seg& s, int cls, int layer, int32_t dist, int goal, int side, const uint8_t* conn) {
    if (goal) {
        if (goal > urObjCount() || urObj(goal).kind != ObjConn)
            routerFatal(2167804, 695);
        // Only the goal's ends are read, in place.
        static ConnBuffer goalCopy;
        // A connection that shares a pin with the goal never clashes with it. The goal gets a
        // buffer of its own because conn may point at the one in testOne, which a shared buffer
        // would overwrite.
        if (sameEnds(conn, connRecord(urObj(goal).id, goalCopy)))
            return ClashNone;
    }
    // The spacing of each kind depends on the layer, class and goal only: taken once, at need.
    int32_t trackSpacing = -1;
    const int n = connCount(conn);
    bool hit = false, arc = false;
    // Vias on the layer.
    for (int i = 0; i < n && !hit; ++i) {
        const uint8_t* k = corner(conn, i);
        const int via = getField(k, ConnCorner::via);
        if (!via)
            continue;
        const PadDef d = padDef(via, layer);
        // Shape 0 means the via has no pad on this layer.
        if (!d.shape)
            continue;
        const int32_t spacing = goal ? GoalSpacing(layer, cls, 0, ClassVia, goal) : classSpacing(layer, cls);
        const int32_t x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
        if (sideExcludes(side, x, y, x, y, s))
            continue;
        // Shape 2 is a box with its four extents measured from the centre; other shapes are taken
        // as a circle of radius ext[0].
        const int64_t dd = d.shape == 2 ? segBoxDist(s, x - d.ext[0], y - d.ext[1], x + d.ext[2], y + d.ext[3])
                                        : std::max<int64_t>(0, int64_t(pointSegDist(x, y, s)) - d.ext[0]);
        if (dd < int64_t(dist) + spacing)
            hit = true;
    }
    for (int i = 0; i + 1 < n && !hit; ++i) {
        const uint8_t* a = corner(conn, i);
        const uint8_t* b = corner(conn, i + 1);
        // A corner's layer and width hold for the piece that runs from it to the next corner.
        if (getField(a, ConnCorner::layer) != layer)
            continue;
        const int32_t w = getField(a, ConnCorner::width);
        if (w && trackSpacing < 0)
            trackSpacing = goal ? GoalSpacing(layer, cls, 0, ClassTrack, goal) : classSpacing(layer, cls);
        // Reach is measured from the centre line: dist 10, spacing 8 and width 12 give 24, so a
        // distance of 23 clashes. A piece of width 0 gets reach 1, so it clashes only when the
        // distance comes out below 1.
        const int32_t reach = w ? dist + trackSpacing + w / 2 : 1;
        const Seg t{getField(a, ConnCorner::x), getField(a, ConnCorner::y), getField(b, ConnCorner::x),
                    getField(b, ConnCorner::y)};
        // Cheap box test that spares the exact distance for pieces clearly out of reach.
        if (std::max(t.x1, t.x2) + reach < std::min(s.x1, s.x2) || std::min(t.x1, t.x2) - reach > std::max(s.x1, s.x2) ||
            std::max(t.y1, t.y2) + reach < std::min(s.y1, s.y2) || std::min(t.y1, t.y2) - reach > std::max(s.y1, s.y2))
            continue;
        if (sideExcludes(side, std::min(t.x1, t.x2), std::min(t.y1, t.y2), std::max(t.x1, t.x2), std::max(t.y1, t.y2), s))
            continue;
        const bool isArc = (getField(b, ConnCorner::flags) & ConnCornerArcCentre) != 0;
        const int32_t d = segSegDist(s, t);
        if (d < reach) {
            hit = true;
            arc = isArc;
        }
    }
    if (!hit)
        return ClashNone;
    // Hard means the connection cannot be moved aside: it carries the no-shove flag or the piece
    // hit is an arc. The loops end at the first hit, so a via hit leaves arc false and later arcs
    // do not count.
    return ((getField(conn, ConnRec::flags) & ConnFlagNoShove) || arc) ? ClashHard : ClashSoft;
}

int ObsClash(int index, const Seg& s, int cls, int layer, int32_t dist, int goal, int side) {
    const UrObj u = urObj(index);
    if (u.kind != ObjObstacle)
        routerFatal(2167805, 912);
    std::vector<uint8_t> o(ObsRec::bufferSize);
    ObsGetAbs(u.id, u.aux < 0 ? -u.aux : u.aux, o.data());
    const int olayer = getField(o.data(), ObsRec::layer);
    // An obstacle on layer 0 applies to every layer.
    if (olayer != 0 && olayer != layer)
        return ClashNone;
    const int kind = getField(o.data(), ObsRec::obsKind);
    const ObstacleKind& k = obstacleKind(kind);
    if (k.clearance == ObsClearance::None || (cls == ClassVia ? k.viasPass : k.tracksPass))
        return ClashNone;
    // Half the outline's own line width is added, as distances below are taken from its centre
    // line.
    const int32_t spacing = (goal ? GoalSpacing(layer, cls, index, ClassTrack, goal) : classSpacing(layer, cls)) + dist +
                            getField(o.data(), ObsRec::width) / 2;
    const int n = std::min<int>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
    if (n < 1)
        return ClashNone;
    auto at = [&](int i) {
        const uint8_t* c = element(o.data(), ObsRec::corners, i);
        return std::array<int32_t, 2>{getField(c, ObsCorner::x), getField(c, ObsCorner::y)};
    };
    int32_t l = INT32_MAX, b = INT32_MAX, r = INT32_MIN, t = INT32_MIN;
    for (int i = 0; i < n; ++i) {
        const auto [x, y] = at(i);
        l = std::min(l, x), b = std::min(b, y), r = std::max(r, x), t = std::max(t, y);
    }
    // The side test uses the box around all corners, so an obstacle is ignored only if it lies
    // wholly on the unwanted side.
    if (sideExcludes(side, l, b, r, t, s))
        return ClashNone;
    bool edge = false;
    for (int i = 0; i + 1 < n && !edge; ++i) {
        const auto [x1, y1] = at(i);
        const auto [x2, y2] = at(i + 1);
        edge = segSegDist(s, Seg{x1, y1, x2, y2}) < spacing;
    }
    // Inside the outline as BoardDb tells it (on the outline counts as inside).
    const bool area = n > 2;
    // Testing the two ends is enough: with a spacing above 0, a segment that crosses the area with
    // both ends outside cuts an edge, and that sets edge. Fewer than three corners enclose
    // nothing, so both results are then false.
    const bool in1 = area && IntPointPoly(s.x1, s.y1, o.data()) != IntOutside;
    const bool in2 = area && IntPointPoly(s.x2, s.y2, o.data()) != IntOutside;
    switch (k.clearance) {
    case ObsClearance::None:
        return ClashNone;
    case ObsClearance::Edges:
        return edge ? ClashHard : ClashNone;
    case ObsClearance::Inside:
        return (edge || in1 || in2) ? ClashHard : ClashNone;
    case ObsClearance::InsideSoft:
        return (edge || in1 || in2) ? ClashSoft : ClashNone;
    // The reverse case: the segment must stay within the outline, so one end outside it is already
    // a clash.
    case ObsClearance::Outside:
        return (edge || !in1 || !in2) ? ClashHard : ClashNone;
    case ObsClearance::Unlisted:
        break;
    }
    // A kind without a listed rule still blocks near its edges; away from them there is no answer
    // to give, and routing stops with a fatal error.
    if (edge)
        return ClashHard;
    routerFatal(2167091, kind);
}

// No distance is measured: a text gathered from the blocks near the segment is a hard clash if it
// is on this layer, or on layer 0, and not on an ignored side.
int TextClash(int index, int side, const Seg& s, int layer) {
    const UrObj u = urObj(index);
    if (u.kind != ObjText)
        routerFatal(2167806, 1052);
    uint8_t t[TextRec::size];
    TextGetAbs(u.id, u.aux < 0 ? -u.aux : u.aux, t);
    const int tl = getField(t, TextRec::layer);
    if (tl != 0 && tl != layer)
        return ClashNone;
    const DbBox b = getBox(t, TextRec::extents);
    if (sideExcludes(side, b.left, b.bottom, b.right, b.top, s))
        return ClashNone;
    return ClashHard;
}

// Lists what the nearby blocks hold, without an exact test, so objects farther away than the
// spacing can be included. With asBox set, dist is left out of the search radius.
void GatherNear(const Seg& s, int cls, int layer, int32_t dist, int asBox, ObjList* out) {
    if (!urObjValid())
        routerFatal(2167029, 198);
    ObjListClear(*out);
    const int32_t reach = classSpacing(layer, cls) + (asBox ? 0 : dist);
    BlockGatherSeg(s.x1, s.y1, s.x2, s.y2, layer, reach, out);
}

namespace {
int testOne(int index, const Seg& s, int cls, int layer, int32_t dist, int goal, int side) {
    // Index 1 is no object but the block map's marker for the map's edge, a full block or a full
    // list. Nothing is known about what lies there, so it blocks.
    if (index == 1)
        return ClashHard;
    const UrObj u = urObj(index);
    switch (u.kind) {
    case ObjPad:
        return PadClash(layer, s, cls, dist, index, goal, side);
    case ObjConn: {
        // Read in place: nothing here writes a record.
        static ConnBuffer copy;
        int r = ConnClash(s, cls, layer, dist, goal, side, connRecord(u.id, copy));
        // An object that must not be ripped up turns a soft clash into a hard one.
        if (r == ClashSoft && (u.flags & kObjNoRip))
            r = ClashHard;
        return r;
    }
    case ObjObstacle:
        return ObsClash(index, s, cls, layer, dist, goal, side);
    case ObjText:
        return TextClash(index, side, s, layer);
    default:
        return ClashNone;
    }
}
} // namespace

void GatherClash(const Seg& s, int cls, int layer, int32_t dist, ObjList* out) {
    if (!urObjValid())
        routerFatal(2167011, 98);
    ObjList all;
    ObjListClear(all);
    // Candidates go into a separate list, so out receives just the entries that pass the test. The
    // search radius equals the distance the tests apply when there is no goal.
    BlockGatherSeg(s.x1, s.y1, s.x2, s.y2, layer, dist + classSpacing(layer, cls), &all);
    ObjListClear(*out);
    out->merged = all.merged;
    for (int i = 0; i < all.count; ++i) {
        const int r = testOne(all.index[size_t(i)], s, cls, layer, dist, 0, 0);
        if (r < 0 || r > 4)
            routerFatal(2167014, r);
        if (r >= 1)
            ObjListAdd(*out, all.index[size_t(i)]);
    }
}

namespace {
// The search radius has to be set before the neighbours are known, so it starts from the class
// spacing and takes in the goal net's own rule.
int32_t goalSpacingReach(int layer, int cls, int goal) {
    int32_t s = classSpacing(layer, cls);
    if (urObj(goal).flags & kObjNetRules)
        s = std::max(s, netSpacingAttr(urObj(goal).net, layer));
    return s;
}
Seg transposeSeg(const Seg& s) { return {s.y1, s.x1, s.y2, s.x2}; }
} // namespace

// Returns 0 with the blocking index as the single entry on a hard clash, else 1 with the pads and
// soft clashes the segment would meet, a pad in front if there is one.
int GatherGoal(const Seg& seg, int cls, int layer, int32_t dist, int goal, ObjList* out, int transposed, int sideType) {
    if (goal < 1 || goal > urObjCount())
        routerFatal(2167020, goal);
    if (layer < 1 || layer > layerCount())
        routerFatal(2167022, layer);
    if (urObj(goal).kind != ObjConn)
        routerFatal(2167801, 249);
    Seg s = seg;
    int side = sideType;
    if (transposed) {
        s = transposeSeg(seg);
        // Swapping x and y turns the x sides into y sides: 4, larger x, becomes 2, larger y, and 8
        // becomes 1. Other nonzero sides are refused here.
        if (side == 4)
            side = 2;
        else if (side == 8)
            side = 1;
        else if (side != 0)
            routerFatal(2167023, side);
    }
    ObjListClear(*out);
    BlockGatherSeg(s.x1, s.y1, s.x2, s.y2, layer, dist + goalSpacingReach(layer, cls, goal), out);
    const int goalNet = urObj(goal).net;
    for (int i = 0; i < out->count;) {
        const int idx = out->index[size_t(i)];
        int r;
        // Objects of the goal's net are dropped from the list. Without a net (0) nothing is
        // skipped this way, or unconnected objects would all count as one net.
        if (idx != 1 && urObj(idx).net == goalNet && goalNet > 0)
            r = ClashSameNet;
        else
            r = testOne(idx, s, cls, layer, dist, goal, side);
        if (r == ClashHard) {
            out->index[0] = int16_t(idx);
            out->count = 1;
            return 0;
        }
        if (r == ClashPad) {
            // The entry swapped into place i was tested and kept already, so moving on is right:
            // soft 5 followed by pad 9 becomes 9, 5.
            std::swap(out->index[0], out->index[size_t(i)]);
            ++i;
        } else if (r == ClashSoft) {
            ++i;
        } else {
            // The last entry fills the gap, and i stays put because that entry has not been tested
            // yet.
            out->index[size_t(i)] = out->index[size_t(out->count - 1)];
            --out->count;
        }
    }
    return 1;
}

// Answers 1 when nothing stands in the way and stops at the first clash. It is the quick form of
// GatherGoal: no list is handed back, no side is ignored, and soft clashes count as well as hard
// ones.
int GatherIsEmpty(const Seg& seg, int cls, int layer, int32_t dist, int goal, int transposed) {
    if (!urObjValid())
        routerFatal(2167030);
    if (goal < 1 || goal > urObjCount())
        routerFatal(2167031, goal);
    if (layer < 1 || layer > layerCount())
        routerFatal(2167032, layer);
    if (urObj(goal).kind != ObjConn)
        routerFatal(2167802, goal);
    const Seg s = transposed ? transposeSeg(seg) : seg;
    // One list serves every call (nothing below gathers again): a fresh one would be zeroed each time.
    static thread_local ObjList list;
    ObjListClear(list);
    BlockGatherSeg(s.x1, s.y1, s.x2, s.y2, layer, dist + goalSpacingReach(layer, cls, goal), &list);
    const int goalNet = urObj(goal).net;
    for (int i = 0; i < list.count; ++i) {
        const int idx = list.index[size_t(i)];
        if (idx != 1 && goalNet > 0 && urObj(idx).net == goalNet)
            continue;
        // The goal itself may lie in the blocks searched; without a net the test above does not
        // catch it.
        if (idx == goal)
            continue;
        const int r = testOne(idx, s, cls, layer, dist, goal, 0);
        // Results 0 and 1 let the segment pass here, whereas GatherClash lists objects from 1 up.
        if (r >= 2 && r <= 4)
            return 0;
    }
    return 1;
}

} // namespace pcb
