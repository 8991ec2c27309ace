/*
 * Keeps the router's map in step with connection, component and obstacle records, and holds the
 * basic operations on a connection's corner list. The edit store walks (AltMapAll, AltMapOld and
 * AltMap) load entries one by one and pass them to mapEntry, which finds the object's index and
 * marks or unmarks its shape. For a connection that work is done by ConnMap, which turns segments,
 * arcs and vias into BlockMark calls under that index. MapAllConns does the same for the
 * connections in the object table and also refreshes their flags and the nets of their pads. The
 * object table must be valid before anything is marked, since marks are made by object index.
 */
#include "pcb/route/map_updates.h"

#include "pcb/route/block_map.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "router_internal.h"

#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

ConnBuffer::ConnBuffer() { std::memset(data(), 0, ConnRec::headerSize); }

int connCount(const uint8_t* c) { return getField(c, ConnRec::cornerCount); }
void connSetCount(uint8_t* c, int n) { setField(c, ConnRec::cornerCount, int16_t(n)); }
uint8_t* corner(uint8_t* c, int i) { return element(c, ConnRec::corners, i); }
const uint8_t* corner(const uint8_t* c, int i) { return element(c, ConnRec::corners, i); }

// Turns the route round so that it runs from its old end to its old start. An empty record is left
// alone, its two ends included.
void connReverse(uint8_t* c) {
    const int n = connCount(c);
    if (n < 1)
        return;
    // Corner fields describe the segment that leaves a corner: layer and width move one place.
    std::vector<uint8_t> old(size_t(n) * ConnCorner::size);
    std::memcpy(old.data(), corner(c, 0), old.size());
    for (int i = 0; i < n; ++i) {
        const uint8_t* src = old.data() + size_t(n - 1 - i) * ConnCorner::size;
        uint8_t* dst = corner(c, i);
        std::memcpy(dst, src, ConnCorner::size);
        if (i + 1 < n) {
            // For corners A, B, C with layer 1 from A to B and layer 2 from B to C, the result is
            // C with 2, B with 1 and A with 0, as no segment leaves the last corner.
            const uint8_t* seg = old.data() + size_t(n - 2 - i) * ConnCorner::size;
            setField(dst, ConnCorner::layer, getField(seg, ConnCorner::layer));
            setField(dst, ConnCorner::width, getField(seg, ConnCorner::width));
        } else {
            setField(dst, ConnCorner::layer, uint8_t(0));
            setField(dst, ConnCorner::width, 0);
        }
    }
    const int16_t fc = getField(c, ConnRec::fromComp), fp = getField(c, ConnRec::fromPin);
    setField(c, ConnRec::fromComp, getField(c, ConnRec::toComp));
    setField(c, ConnRec::fromPin, getField(c, ConnRec::toPin));
    setField(c, ConnRec::toComp, fc);
    setField(c, ConnRec::toPin, fp);
}

// Opens a place at index at, where at equal to the count appends. The new corner still holds old
// bytes, so the caller has to fill in all its fields.
void connInsertCorner(uint8_t* c, int at) {
    const int n = connCount(c);
    if (n >= ConnRec::maxCorners)
        routerFatal(2165070, n);
    std::memmove(corner(c, at + 1), corner(c, at), size_t(n - at) * ConnCorner::size);
    connSetCount(c, n + 1);
}

// at must be 0 to n - 1; there is no check, and a larger value would make the byte count negative.
void connDeleteCorner(uint8_t* c, int at) {
    const int n = connCount(c);
    std::memmove(corner(c, at), corner(c, at + 1), size_t(n - at - 1) * ConnCorner::size);
    connSetCount(c, n - 1);
}

// An arc takes three corners: start, centre and end, with the centre flagged. That is why seg may
// be at most n - 3. The width is the start corner's.
int ConnGetArc(int seg, const uint8_t* c, ArcRec* a) {
    const int n = connCount(c);
    if (seg < 0 || seg > n - 3)
        routerFatal(2160110, seg);
    if (!(getField(corner(c, seg + 1), ConnCorner::flags) & ConnCornerArcCentre))
        routerFatal(2160120, seg);
    const uint8_t* s = corner(c, seg);
    const uint8_t* m = corner(c, seg + 1);
    const uint8_t* e = corner(c, seg + 2);
    a->sx = getField(s, ConnCorner::x), a->sy = getField(s, ConnCorner::y);
    a->cx = getField(m, ConnCorner::x), a->cy = getField(m, ConnCorner::y);
    a->ex = getField(e, ConnCorner::x), a->ey = getField(e, ConnCorner::y);
    a->width = getField(s, ConnCorner::width);
    // The sign of the cross product tells the turn from start to end about the centre. With centre
    // (0,0), start (10,0) and end (0,10) it is 100, giving dir 32 and result 1; with the ends
    // exchanged it is -100, giving 16 and -1. When start, centre and end are in line it is 0,
    // which gives dir 16 and result 0.
    const int64_t cross = int64_t(a->sx - a->cx) * (a->ey - a->cy) - int64_t(a->sy - a->cy) * (a->ex - a->cx);
    a->dir = cross <= 0 ? 16 : 32;
    return int(cross > 0 ? 1 : cross < 0 ? -1 : 0);
}

namespace {
// The box holds the full circle, not just the arc's part of it: centre (100,50) and start (130,90)
// give radius 50 and the box 50, 0, 150, 100.
void arcBox(const ArcRec& a, int32_t box[4]) {
    const double r = std::hypot(double(a.sx - a.cx), double(a.sy - a.cy));
    box[0] = int32_t(a.cx - r), box[1] = int32_t(a.cy - r), box[2] = int32_t(a.cx + r), box[3] = int32_t(a.cy + r);
}
} // namespace

// Marks a via's pad on each routable layer. Note the argument order: y comes before x. Padstack 0
// means no via.
void ConnMapVia(int padstack, int mode, int32_t y, int32_t x, int obj) {
    if (padstack == 0)
        return;
    for (int layer = 1; layer <= layerCount(); ++layer) {
        if (!layerRoutable(layer))
            continue;
        // The pad is looked up for each layer, since one padstack can differ from layer to layer;
        // shape 0 marks nothing there.
        const PadDef d = padDef(padstack, layer);
        switch (d.shape) {
        case 0:
            break;
        case 1:
        case 6:
        case 7:
            // A segment of no length with ext[0] as its half width stands for the pad.
            BlockMarkSeg(obj, x, y, x, y, layer, d.ext[0], mode);
            break;
        case 2:
            BlockMarkBox(obj, x - d.ext[0], y - d.ext[0], x + d.ext[0], y + d.ext[0], layer, 0, mode);
            break;
        default:
            // Any other via shape stands in the map by its rectangle.
            BlockMarkBox(obj, x - d.ext[0], y - d.ext[1], x + d.ext[2], y + d.ext[3], layer, 0, mode);
            break;
        }
    }
}

// Marks the corners first to last of connection c in the map under object obj, or takes them out
// when unmap is set. Segments run from first to last - 1, vias from first to last inclusive. Both
// limits are clamped to the record, and an empty one marks nothing.
int ConnMap(const uint8_t* c, int obj, int first, int last, int unmap) {
    if (obj < urObjFirstConn() || obj > urObjLastConn())
        routerFatal(2160400, obj);
    if (urObj(obj).kind != ObjConn)
        routerFatal(2160401, obj);
    const int n = connCount(c);
    const bool fixed = getField(c, ConnRec::flags) & ConnFlagNoRipUp;
    // s is the mode for ordinary segments, o the one for arcs, vias and locked segments. Unmarking
    // uses 2 for both; marking uses 1 only for ordinary segments of a connection that may be
    // ripped up.
    const int s = unmap ? 2 : (fixed ? 0 : 1);
    const int o = unmap ? 2 : 0;
    if (first < 1) {
        first = 0;
        // With no component at this end, a positive pin number is used as a padstack, and its pad
        // is marked at the end corner. This happens only when the range reaches that end.
        if (getField(c, ConnRec::fromComp) == 0 && getField(c, ConnRec::fromPin) > 0 && n > 0)
            ConnMapVia(getField(c, ConnRec::fromPin), o, getField(corner(c, 0), ConnCorner::y),
                       getField(corner(c, 0), ConnCorner::x), obj);
    }
    if (last >= n - 1) {
        last = n - 1;
        if (getField(c, ConnRec::toComp) == 0 && getField(c, ConnRec::toPin) > 0 && n > 0)
            ConnMapVia(getField(c, ConnRec::toPin), o, getField(corner(c, n - 1), ConnCorner::y),
                       getField(corner(c, n - 1), ConnCorner::x), obj);
    }
    for (int f = first; f < last; ++f) {
        const uint8_t* a = corner(c, f);
        const int layer = getField(a, ConnCorner::layer);
        if (layer == 0)
            continue;
        const int32_t h = getField(a, ConnCorner::width) >> 1;
        if (f < n - 2 && (getField(corner(c, f + 1), ConnCorner::flags) & ConnCornerArcCentre)) {
            ArcRec arc;
            ConnGetArc(f, c, &arc);
            int32_t box[4];
            arcBox(arc, box);
            BlockMarkArc(obj, box, layer, h, o);
            // Together with the loop's own step this passes the centre, so the next segment starts
            // at the arc's end corner.
            ++f;
            continue;
        }
        // When the range begins on an arc's centre, the arc itself starts one corner earlier, so
        // its shape and layer come from f - 1.
        if (f > 0 && (getField(a, ConnCorner::flags) & ConnCornerArcCentre)) {
            ArcRec arc;
            ConnGetArc(f - 1, c, &arc);
            int32_t box[4];
            arcBox(arc, box);
            BlockMarkArc(obj, box, getField(corner(c, f - 1), ConnCorner::layer), h, o);
            ++f;
            continue;
        }
        const uint8_t* b = corner(c, f + 1);
        // Both ends must carry one of these bits; the segment is then marked like one of a
        // connection that may not be ripped up.
        const bool locked = (getField(a, ConnCorner::flags) & 0x3) && (getField(b, ConnCorner::flags) & 0x3);
        BlockMarkSeg(obj, getField(a, ConnCorner::x), getField(a, ConnCorner::y), getField(b, ConnCorner::x),
                     getField(b, ConnCorner::y), layer, h, locked ? o : s);
    }
    for (int i = std::max(first, 0); i <= last && i < n; ++i) {
        const uint8_t* k = corner(c, i);
        if (getField(k, ConnCorner::via))
            ConnMapVia(getField(k, ConnCorner::via), o, getField(k, ConnCorner::y), getField(k, ConnCorner::x), obj);
    }
    return 1;
}

void ConnMapObjFlags(int obj, const uint8_t* c) {
    int inMap = 0;
    const int n = connCount(c);
    for (int i = 0; i + 1 < n && !inMap; ++i) {
        const uint8_t* a = corner(c, i);
        const uint8_t* b = corner(c, i + 1);
        if (getField(a, ConnCorner::layer) &&
            SegInRouteArea(getField(a, ConnCorner::x), getField(a, ConnCorner::y), getField(b, ConnCorner::x),
                           getField(b, ConnCorner::y), 1))
            inMap = 1;
    }
    const uint16_t f = getField(c, ConnRec::flags);
    UrObj& u = urObj(obj);
    // The mask 0x5E clears just the bits set again here, 0x01, 0x20 and 0x80, and leaves the
    // object's other flags alone.
    u.flags = uint8_t((u.flags & 0x5E) | inMap | ((f & ConnFlagNotSelectable) ? 0x20 : 0) |
                      ((f & ConnFlagNetAttribute) ? 0x80 : 0));
}

// Gives the pad at a connection's end the connection's net and net rules flag. The flag is read
// from the connection's object, so MapAllConns calls ConnMapObjFlags first. An end without a
// component, or a pad not in the table, is passed over.
void UrObjPadNet(int pin, int comp, int connObj) {
    if (comp == 0)
        return;
    if (const int i = UrObjFindPad(comp, pin)) {
        UrObj& u = urObj(i);
        u.net = urObj(connObj).net;
        u.flags |= uint8_t(urObj(connObj).flags & kObjNetRules);
    }
}

// Returns 0 when interrupted, with the connections handled so far still marked, and 1 when all are
// done.
int MapAllConns() {
    ConnBuffer c;
    for (int i = urObjFirstConn(); i <= urObjLastConn() && i <= urObjCount(); ++i) {
        if (((i & 0xFF) & 0x32) == 0 && AskInterrupt())
            return 0;
        const UrObj u = urObj(i);
        if (u.kind != ObjConn)
            continue;
        AltGet(DbKind::Conn, u.id, c.data());
        ConnMapObjFlags(i, c.data());
        UrObjPadNet(getField(c.data(), ConnRec::fromPin), getField(c.data(), ConnRec::fromComp), i);
        UrObjPadNet(getField(c.data(), ConnRec::toPin), getField(c.data(), ConnRec::toComp), i);
        // ConnMap clamps the upper limit to the last corner, so 1000 covers records of up to 1001
        // corners.
        ConnMap(c.data(), i, 0, 1000, 0);
    }
    return 1;
}

namespace {

// Returns 0 when the entry has no object in the table; mapEntry then leaves the map alone.
// Obstacles are found by a search through the table, so each lookup costs time in proportion to
// its size.
int objectIndexOf(const AltView& v) {
    if (v.kind == DbKind::Conn) {
        const int i = UrObjFindConn(v.id);
        return i;
    }
    for (int i = 2; i <= urObjCount(); ++i)
        if (v.kind == DbKind::Obs && urObj(i).kind == ObjObstacle && urObj(i).id == v.id)
            return i;
    return 0;
}

void mapEntry(const AltView& v, const uint8_t* record, int unmap) {
    if (v.kind == DbKind::Comp) {
        // Components go by id alone; the record passed in is not used for them.
        CompMap(v.id, unmap);
    } else if (v.kind == DbKind::Conn) {
        const int i = objectIndexOf(v);
        if (i == 0)
            return;
        if (urObj(i).id != v.id)
            routerFatal(2156257, v.id);
        ConnMap(record, i, 0, connCount(record) - 1, unmap);
        // The flags follow the record being marked, so taking one out leaves them unchanged.
        if (!unmap)
            ConnMapObjFlags(i, record);
    } else if (v.kind == DbKind::Obs) {
        const int i = objectIndexOf(v);
        if (i == 0)
            return;
        const int owner = getField(record, ObsRec::owner);
        std::vector<uint8_t> abs(ObsRec::bufferSize);
        if (owner < 0) {
            // A negative owner is negated and passed on, so -7 asks for owner 7, and the absolute
            // shape returned in abs is mapped instead of the record.
            ObsGetAbs(v.id, -owner, abs.data());
            ObsMap(i, abs.data(), unmap);
        } else {
            ObsMap(i, record, unmap);
        }
    }
}

} // namespace

void AltMapAll(int unmap) {
    if (!urObjValid())
        return;
    AltRecordBuffer rec;
    const int n = AltGetMax();
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        AltLoad(p, &v, rec.data());
        if (v.flags & kAltViewDelete)
            continue;
        mapEntry(v, rec.data(), unmap);
    }
}

// Works on the shadow records instead of the current ones. Entries without a shadow are skipped,
// and so are obstacles.
void AltMapOld(int unmap) {
    if (!urObjValid())
        return;
    AltRecordBuffer rec;
    const int n = AltGetMax();
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        if (!AltLoadShadow(p, &v, rec.data()))
            continue;
        if (v.kind == DbKind::Conn || v.kind == DbKind::Comp)
            mapEntry(v, rec.data(), unmap);
    }
}

// For entries of the current depth, replaces the current record in the map by its shadow. A
// deleted entry has nothing to take out but still gets its shadow marked; an entry without a
// shadow is only taken out.
void AltMap() {
    if (!urObjValid())
        return;
    AltRecordBuffer rec;
    const int depth = AltGetDepth();
    const int n = AltGetMax();
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        AltLoad(p, &v, rec.data());
        if (v.depth != depth)
            continue;
        // This must come before the shadow is loaded, because both loads use the same buffer.
        if (!(v.flags & kAltViewDelete))
            mapEntry(v, rec.data(), 1);
        AltView s{};
        if (AltLoadShadow(p, &s, rec.data()))
            mapEntry(s, rec.data(), 0);
    }
}

// Adds a corner wherever a segment crosses an edge of the maze box, and returns index moved along
// so that it still names the same corner. Arcs, segments on unroutable layers and segments with
// both ends locked are not split.
int ConnBoxCorners(uint8_t* c, int index) {
    const MazeGeometry& g = mazeGeometry();
    const int32_t edges[4] = {g.box[0], g.box[1], g.box[2], g.box[3]};
    int result = index;
    for (int i = 0; i + 1 < connCount(c); ++i) {
        uint8_t* a = corner(c, i);
        const uint8_t* b = corner(c, i + 1);
        const int layer = getField(a, ConnCorner::layer);
        if (!layerRoutable(layer) || (getField(b, ConnCorner::flags) & ConnCornerArcCentre) ||
            (getField(a, ConnCorner::flags) & ConnCornerArcCentre))
            continue;
        if ((getField(a, ConnCorner::flags) & 0x3) && (getField(b, ConnCorner::flags) & 0x3))
            continue;
        const double x1 = getField(a, ConnCorner::x), y1 = getField(a, ConnCorner::y);
        const double x2 = getField(b, ConnCorner::x), y2 = getField(b, ConnCorner::y);
        // Crossings lie strictly between 0 and 1 along the segment, so 2 means none found.
        double best = 2;
        double bx = 0, by = 0;
        for (int e = 0; e < 4; ++e) {
            const bool vertical = e == 0 || e == 2;
            const double d = vertical ? x2 - x1 : y2 - y1;
            if (d == 0)
                continue;
            const double t = ((vertical ? edges[e] - x1 : edges[e] - y1)) / d;
            // The nearest crossing wins, and the rest of the segment is tested on the next turn.
            // With box edges at x = 0 and 100, a segment from x = -50 to 150 gives t = 0.25 and
            // 0.75, so it is split at 0 first. From there the edge at 0 gives t = 0, which is
            // refused, and the next split is at 100.
            if (t <= 0 || t >= 1 || t >= best)
                continue;
            const double px = x1 + t * (x2 - x1), py = y1 + t * (y2 - y1);
            // The crossing has to lie on the box's side itself, not on the line that extends it.
            if (vertical ? (py < edges[1] || py > edges[3]) : (px < edges[0] || px > edges[2]))
                continue;
            best = t, bx = px, by = py;
        }
        if (best < 2) {
            connInsertCorner(c, i + 1);
            uint8_t* k = corner(c, i + 1);
            // Copying corner i gives both halves the same layer and width; the via and flags
            // belong to the old corner and are cleared below.
            std::memcpy(k, corner(c, i), ConnCorner::size);
            setField(k, ConnCorner::x, int32_t(std::lround(bx)));
            setField(k, ConnCorner::y, int32_t(std::lround(by)));
            setField(k, ConnCorner::via, uint8_t(0));
            setField(k, ConnCorner::flags, uint16_t(0));
            // With index 3, a corner inserted at 2 makes it 4, while one inserted at 4 leaves it
            // at 3.
            if (i + 1 <= result)
                ++result;
        }
    }
    return result;
}

} // namespace pcb
