#pragma once
// Helpers the checks share: the design header, corners of connection records, placed pads and
// via pads, arcs, and the quad-tree neighbours of a place.

#include "pcb/drc/route_map.h"
#include "pcb/quad_tree.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace pcb::drc {

using boarddb::getField;

// The design header as the checks last read it: refreshHeader() at the start of every check
// run (and after anything that creates or deletes records).
const DbRec& header();
void refreshHeader();

struct Box {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Box widen(Box b, int64_t by);
bool overlaps(const Box& a, const Box& b); // touching counts

// Corners of a connection record.
inline int cornerCount(const void* c) {
    return getField(c, boarddb::ConnRec::cornerCount);
}
inline const uint8_t* corner(const void* c, int i) {
    return boarddb::element(static_cast<const uint8_t*>(c), boarddb::ConnRec::corners, i);
}
inline uint8_t* corner(void* c, int i) {
    return boarddb::element(static_cast<uint8_t*>(c), boarddb::ConnRec::corners, i);
}
inline int32_t cx(const void* c, int i) {
    return getField(corner(c, i), boarddb::ConnCorner::x);
}
inline int32_t cy(const void* c, int i) {
    return getField(corner(c, i), boarddb::ConnCorner::y);
}
inline int32_t cwidth(const void* c, int i) {
    return getField(corner(c, i), boarddb::ConnCorner::width);
}
inline int cvia(const void* c, int i) {
    return getField(corner(c, i), boarddb::ConnCorner::via);
}
inline int clayer(const void* c, int i) {
    return getField(corner(c, i), boarddb::ConnCorner::layer);
}
inline int cflags(const void* c, int i) {
    return getField(corner(c, i), boarddb::ConnCorner::flags);
}
inline bool arcMiddle(const void* c, int i) {
    return (cflags(c, i) & boarddb::ConnCornerArcCentre) != 0;
}
inline bool locked(const void* c, int i) {
    return (cflags(c, i) & (boarddb::ConnCornerLocked | boarddb::ConnCornerLatched)) != 0;
}
inline int connNet(const void* c) {
    return getField(c, boarddb::ConnRec::net);
}
// The arc whose start is corner seg (its centre the next corner, its end the one after), turning
// counter-clockwise (a clockwise arc with its ends swapped; see connArcAt).
DbArc connArc(const void* c, int seg);
// The box of the arc's centre line.
Box arcBox(const DbArc& a);

// A connection record read into a buffer of its own (the working set's copy).
struct ConnBuf {
    std::vector<uint8_t> r = std::vector<uint8_t>(size_t(boarddb::ConnRec::bufferSize));
    uint8_t* data() { return r.data(); }
    const uint8_t* data() const { return r.data(); }
};
void readConn(int32_t id, ConnBuf& b);
// The current version of a connection (the working set's, else the stored one), not copied:
// valid until the next store of records.
const uint8_t* connPtr(int32_t id);

// A component pad placed on one layer.
struct PlacedPad {
    bool present = false;
    uint8_t shape = 0;
    uint8_t padFlags = 0;
    int32_t x = 0, y = 0; // centre
    Box box;              // on the board (turned as the component and the pad are)
    int32_t angle = 0;    // the free angle when the pad is turned by other than quarter turns
    int32_t radius = 0;   // round: the radius; oblong: half the smaller side
    int padstack = 0;
    uint16_t symFlags = 0; // the footprint pad's flags
    // The core segment of an oblong pad (its radius is `radius`).
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
};
PlacedPad placedPad(int32_t comp, int pin, int layer);
// Whether the pin may have a pad on the layer: false only when a run cache knows that it has
// none, so that a walk over the layers reads the pads of the layers that have one.
bool padMayBeOn(int32_t comp, int pin, int layer);

// An obstacle in board coordinates as its owner places it (0 the board, or a component), arcs
// turned into straight pieces, read into `scratch` (valid until the scratch is used again).
const uint8_t* placedObstacle(int32_t obsId, int32_t owner, std::vector<uint8_t>& scratch);

// While one lives (the whole-design commands, which change no pad while they run), the layers
// each pin has a pad on are found once, so that the walks over the layers skip the others
// (padMayBeOn); scopes nest.
class RunCache {
public:
    RunCache();
    ~RunCache();
    RunCache(const RunCache&) = delete;
    RunCache& operator=(const RunCache&) = delete;

private:
    bool owner_;
};
bool roundShape(int shape);
bool rectShape(int shape);
bool oblongShape(int shape);

// A via padstack's pad on a layer: shape, first extent (radius) and the four extents.
struct ViaPad {
    uint8_t shape = 0;
    int32_t e[4] = {};
    int32_t radius() const { return e[0]; }
    // Half the side of the box that holds the pad (shapes other than round).
    int32_t reach() const { return std::max(std::max(e[0], e[1]), std::max(e[2], e[3])); }
};
ViaPad viaPad(int padstack, int layer);

bool isFreeVia(int32_t comp);
int32_t compUid(int32_t comp);
int compPadCount(int32_t comp);

// Routing layers of the design (from the check's route map, as DrcRefresh read them).
const std::vector<int>& routingLayers();

// Quad-tree neighbours of a box on a layer (0 every layer); the list is replaced.
void neighbours(const Box& b, int layer, QTreeGatherList& list);

int32_t clearanceWithNet(int layer, int a, int b, int net);

// The five places a via of the padstack at (x, y) is tested at against via keep-outs where the
// router's via sites forbid a via: the centre, then left, below, right and above it at the
// pad's extents plus the via clearance of its first layer with a pad. `forbidden[i]` tells
// whether the via-site map forbids a via under point i (never without the router's map).
struct ViaProbe {
    int layer = 1;
    int32_t clearance = 0;
    ViaPad pad;
    int32_t x[5] = {}, y[5] = {};
    bool forbidden[5] = {};
};
ViaProbe viaProbe(int padstack, int32_t x, int32_t y);

// The objects a window check covers: those of the router's object list. Unlimited, every
// object of the design is in it.
struct DrcScope {
    bool limited = false;
    std::unordered_set<int32_t> conns, comps, obstacles, texts;
};
DrcScope& drcScope();
inline bool inScope(uint8_t kind, int32_t id) {
    const DrcScope& s = drcScope();
    if (!s.limited)
        return true;
    switch (kind) {
    case DrcKindConnection: return s.conns.count(id) != 0;
    case DrcKindComponent: return s.comps.count(id) != 0;
    case DrcKindObstacle: return s.obstacles.count(id) != 0;
    case DrcKindText: return s.texts.count(id) != 0;
    default: return true;
    }
}

} // namespace pcb::drc
