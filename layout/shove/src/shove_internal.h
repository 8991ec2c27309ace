#pragma once
// What the shove's modules share beyond their public header.

#include "pcb/route/maze.h"
#include "router_internal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pcb::shove_detail {

// The pad of a padstack on a layer as a radius (its largest extent); -1 when it has none there.
inline int32_t padRadiusOn(int padstack, int layer) {
    const route_detail::PadDef d = route_detail::padDef(padstack, layer);
    if (!d.shape)
        return -1;
    return std::max({d.ext[0], d.ext[1], d.ext[2], d.ext[3]});
}

// A layer the router may route on (mapped, and neither a plane nor a jumper-only layer).
inline bool usableLayer(int layer) {
    return layer >= 1 && layer < int(mazeLayers().size()) && layerRoutable(layer) &&
           !(mazeLayers()[size_t(layer)].flags & 0x36);
}

// Option bit of the attempt: give up shoving after a failure.
inline constexpr uint16_t kOptGiveUpAfterFailure = 0x1000;
// Once the shove has failed, what is left is taken as it stands rather than shoved: the goal's
// no-shove switch or the attempt's option 0x1000.
bool givesUpAfterFailure();
// The shove's failures are forgiven: the goal installs its best partial path, or the attempt is
// a fast pass's, which accepts what the checks refuse.
bool failuresForgiven();

} // namespace pcb::shove_detail

#include "pcb/route/map_updates.h"

#include "boarddb/conn_rec.h"
#include "boarddb/record_field.h"

namespace pcb::shove_detail {

inline int32_t cornerX(const uint8_t* c, int i) { return boarddb::getField(corner(c, i), boarddb::ConnCorner::x); }
inline int32_t cornerY(const uint8_t* c, int i) { return boarddb::getField(corner(c, i), boarddb::ConnCorner::y); }
inline int cornerLayer(const uint8_t* c, int i) { return boarddb::getField(corner(c, i), boarddb::ConnCorner::layer); }
inline int cornerVia(const uint8_t* c, int i) { return boarddb::getField(corner(c, i), boarddb::ConnCorner::via); }
inline int32_t cornerWidth(const uint8_t* c, int i) { return boarddb::getField(corner(c, i), boarddb::ConnCorner::width); }
inline uint16_t cornerFlags(const uint8_t* c, int i) { return boarddb::getField(corner(c, i), boarddb::ConnCorner::flags); }
inline bool cornerFixed(const uint8_t* c, int i) {
    return (cornerFlags(c, i) & (boarddb::ConnCornerLocked | boarddb::ConnCornerLatched)) != 0;
}
inline bool cornerArc(const uint8_t* c, int i) {
    return i >= 0 && i < connCount(c) && (cornerFlags(c, i) & boarddb::ConnCornerArcCentre) != 0;
}
inline void copyConn(uint8_t* to, const uint8_t* from) {
    std::copy(from, from + boarddb::ConnRec::sizeFor(connCount(from)), to);
}

// The direction bit of a vector: 0x01 north (+y), 0x02 north-east, 0x04 east, ... 0x80
// north-west; 0 for a zero vector or one that is neither orthogonal nor at 45 degrees.
int dirCode(int32_t dx, int32_t dy);
// The exit directions of a pin's pad on a layer (direction bits; 0xFF any, 0 none).
int padExitDirs(int comp, int pin, int layer, int* forced);
// The same for the pad as read already (`comp` its component).
int padShapeExitDirs(const route_detail::PadShape& pad, int comp, int layer, int* forced);
// Segments first..last and the vias of their corners keep the spacing rules for the object.
bool segsClear(int obj, const uint8_t* c, int first, int last);
// Reads the connection of map object `blocker` into `b` when its vias may be moved aside (pads
// movable and the object a connection); false, with `b` untouched, otherwise.
bool readMovableConn(int blocker, ConnBuffer& b);
// Puts `c` into the edit level as the goal connection, in place of what the map shows of it.
void putGoalPath(const uint8_t* c);
// The strategy's preferred-direction value of a layer (0..100).
int layerDirValue(int layer);
// The jumper lengths a layer allows (its length attributes); empty when any length will do.
std::vector<int32_t> allowedJumperLengths(int layer);
// A straight jumper of this length is allowed on the layer.
bool jumperLengthAllowed(int layer, int64_t length);

} // namespace pcb::shove_detail
