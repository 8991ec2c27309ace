#pragma once
// Corner access and small record helpers shared by the clean-up passes (private to the library).

#include "pcb/route/map_updates.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <cstring>
#include <vector>

namespace pcb::dfmi {

using namespace boarddb;

// The pads of a component's footprint; none for a component that has no footprint (a part
// added without one), whose footprint id the database would refuse.
inline int compPads(const uint8_t* comp) {
    const int fp = getField(comp, CompRec::footprint);
    return fp > 0 ? SymPads(fp) : 0;
}

inline int32_t spX(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
inline int32_t spY(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }
inline int spLayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
inline int spVia(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::via); }
inline int32_t spWidth(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::width); }
inline uint16_t spFlags(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::flags); }
inline bool spArc(const uint8_t* c, int i) { return (spFlags(c, i) & ConnCornerArcCentre) != 0; }
inline void spSetXY(uint8_t* c, int i, int32_t x, int32_t y) {
    setField(corner(c, i), ConnCorner::x, x);
    setField(corner(c, i), ConnCorner::y, y);
}
inline bool samePoint(const uint8_t* c, int i, int j) { return spX(c, i) == spX(c, j) && spY(c, i) == spY(c, j); }
inline bool samePointAcross(const uint8_t* a, int i, const uint8_t* b, int j) {
    return spX(a, i) == spX(b, j) && spY(a, i) == spY(b, j);
}
inline size_t recordBytes(const uint8_t* c) { return size_t(ConnRec::sizeFor(connCount(c))); }
inline void copyRecord(uint8_t* to, const uint8_t* from) {
    if (to != from)
        std::memmove(to, from, recordBytes(from));
}
inline bool roomFor(const uint8_t* c, int extra) { return connCount(c) + extra <= ConnRec::maxCorners; }
inline bool skippedConn(const uint8_t* c) {
    return (getField(c, ConnRec::flags) & (ConnFlagNotSelectable | ConnFlagNoShove | ConnFlagNoRipUp)) != 0;
}

// Whether the stored box of connection id (its corners widened by half its widest track or
// via) meets the box given. With no edit level open the stored record is the one the passes
// read, so a pair whose boxes miss can be passed over without reading the record; with a level
// open the answer is always yes.
inline bool storedBoxMeets(int32_t id, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    if (AltGetDepth() != 0)
        return true;
    const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
    if (!r)
        return false;
    const DbBox b = getBox(r, ConnRec::extents);
    return b.right >= minX && b.left <= maxX && b.top >= minY && b.bottom <= maxY;
}

// Duplicates corner k (the copy becomes k + 1, without a via); false when the record is full.
inline bool duplicateCorner(uint8_t* c, int k) {
    if (!roomFor(c, 1))
        return false;
    connInsertCorner(c, k);
    setField(corner(c, k + 1), ConnCorner::via, uint8_t(0));
    return true;
}

// Puts point (x, y) into segment k (corner k - 1 to k) as a new corner k with the attributes
// of corner k - 1 and no via; false when the record is full.
inline bool insertPoint(uint8_t* c, int k, int32_t x, int32_t y) {
    if (k < 1 || !duplicateCorner(c, k - 1))
        return false;
    spSetXY(c, k, x, y);
    return true;
}

inline bool testPointPadstack(int padstack) {
    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(padstack, t.data());
    return (getField(t.data(), ThruRec::flags) & ThruFlagTestPoint) != 0;
}

// The first size value of a padstack's pad on a layer, as stored.
inline int32_t padSize(int padstack, int layer) {
    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(padstack, t.data());
    return getField(element(t.data(), ThruRec::pads, layer), ThruPad::extent(0));
}

// A direction turned by a quarter (or any) turn, kept in 0..21599.
inline int32_t turn(int32_t a, int32_t by) { return ((a + by) % 21600 + 21600) % 21600; }

// The point `length` from (x, y) in direction a (arc minutes).
void stepFrom(int32_t x, int32_t y, int32_t a, int32_t length, int32_t* ox, int32_t* oy);
// The meeting point of the line through (x1, y1) in direction a1 and the line through (x2, y2) in
// direction a2: 1 one point, 2 the same line, 0 parallel.
int meetRays(int32_t x1, int32_t y1, int32_t a1, int32_t x2, int32_t y2, int32_t a2, int32_t* x, int32_t* y);
// The meeting point of the line through (x1, y1) in direction a with the line through (ax, ay)
// and (bx, by).
int meetRayLine(int32_t x1, int32_t y1, int32_t a, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* x,
                int32_t* y);
// Whether the net is a plane net: it carries the plane attribute on some layer (with
// `markedLayersOnly`, on a layer whose record has flag 0x2).
bool isPlaneNet(int net, bool markedLayersOnly);
// Corner k may not be changed: locked or latched without the override.
bool lockedForPasses(const uint8_t* c, int k);
// Whether (x, y) lies on segment i (corner i to i + 1) of c within its extent.
bool inSegment(const uint8_t* c, int i, int32_t x, int32_t y);

} // namespace pcb::dfmi
