/*
 * Reads design records and turns them into the boxes, pads and layer lists that the rule checks
 * compare. Much of it rests on shared state in function-local statics: DrcRefresh renews the
 * header, the via pads and the routing layers together, and has to run again when the design's
 * records or rules have changed. The layers of component pins are cached separately, for as long
 * as the outermost RunCache lives; padMayBeOn asks that cache so that a walk over the layers can
 * skip placedPad where there is no pad.
 */
#include "drc_internal.h"

#include "pcb/conn_arcs.h"
#include "pcb/drc/checks.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <cstring>

namespace pcb::drc {

using namespace boarddb;

namespace {
std::vector<int>& layerList() {
    static std::vector<int> layers;
    return layers;
}
DbRec& cachedHeader() {
    // Zeroed, so before the first refresh the counts are 0 and the range checks below refuse every
    // padstack and footprint.
    static DbRec h{};
    return h;
}
} // namespace

const DbRec& header() {
    return cachedHeader();
}

void refreshHeader() {
    DbGet(&cachedHeader());
}

Box widen(Box b, int64_t by) {
    // The sums are made in 64 bits and then limited: a box edge 10 above INT32_MIN widened by 100
    // stops at INT32_MIN instead of wrapping round to the far side.
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(b.x1 - by), clamp(b.y1 - by), clamp(b.x2 + by), clamp(b.y2 + by)};
}

bool overlaps(const Box& a, const Box& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

DbArc connArc(const void* c, int seg) {
    return connArcAt(c, seg);
}

Box arcBox(const DbArc& a) {
    const ArcBox b = arcBounds(a);
    return {b.x1, b.y1, b.x2, b.y2};
}

void readConn(int32_t id, ConnBuf& b) {
    AltGet(DbKind::Conn, id, b.data());
}

const uint8_t* connPtr(int32_t id) {
    return static_cast<const uint8_t*>(AltGetPtr(DbKind::Conn, id));
}

bool roundShape(int shape) {
    return shape == ThruShapeRound || shape == ThruShapeThermal || shape == ThruShapeAnnular;
}
bool rectShape(int shape) {
    return shape == ThruShapeSquare || shape == ThruShapeRectangle;
}
bool oblongShape(int shape) {
    return shape == ThruShapeOblong || shape == ThruShapeOval;
}

namespace {

// The layers 0 to 31 on which a pin has a pad, found when the pin is first asked about.
struct PinLayers {
    bool read = false;
    uint32_t layers = 0;
};

// Pins get their places in one shared list when their component is first asked about. If component
// 7 with 4 pins comes first it takes places 0 to 3; component 2 then starts at 4, and its pin 3 is
// at 4 + 3 - 1 = 6.
struct RunCaches {
    bool active = false;
    std::vector<int32_t> firstPin; // by component: its first pin's place in pins, -1 not yet
    std::vector<int32_t> pinCount; // by component, once its pins have places
    std::vector<PinLayers> pins;
};

RunCaches& runCaches() {
    static RunCaches caches;
    return caches;
}

// The pin's layers, or nullptr for a pin the cache does not hold. The quad tree knows the
// layers 1 and up with copper of the pad; without it every layer is read.
const PinLayers* pinLayers(RunCaches& c, int32_t comp, int pin) {
    if (comp < 1 || size_t(comp) >= c.firstPin.size())
        return nullptr;
    int32_t& first = c.firstPin[size_t(comp)];
    if (first < 0) {
        first = int32_t(c.pins.size());
        c.pinCount[size_t(comp)] = std::max(compPadCount(comp), 0);
        // Growing the list can move it, so a pointer returned earlier does not outlive a question
        // about a new component. padMayBeOn uses its pointer at once.
        c.pins.resize(c.pins.size() + size_t(c.pinCount[size_t(comp)]));
    }
    if (pin < 1 || pin > c.pinCount[size_t(comp)])
        return nullptr;
    PinLayers& e = c.pins[size_t(first + pin - 1)];
    if (e.read)
        return &e;
    e.read = true;
    uint32_t copper = 0;
    // The set is a 32-bit mask, so layers above 31 are not recorded.
    const int last = std::min<int>(header().layerCount, 31);
    if (MzQTreePadLayers(comp, pin, copper)) {
        // Bit 0 of copper is layer 1, while bit 0 of the mask is layer 0, hence the shift. With 4
        // layers, copper 1001 (layers 1 and 4) becomes 10010, and the limit 11111 drops anything
        // above layer 4.
        e.layers = (copper << 1) & (last == 31 ? ~0u : (2u << last) - 1);
        if (placedPad(comp, pin, 0).present)
            e.layers |= 1;
    } else {
        for (int layer = 0; layer <= last; ++layer)
            if (placedPad(comp, pin, layer).present)
                e.layers |= 1u << layer;
    }
    return &e;
}

} // namespace

// Only the outermost scope is the owner and fills or empties the cache; a nested one leaves it as
// it is.
RunCache::RunCache() : owner_(!runCaches().active) {
    RunCaches& c = runCaches();
    if (owner_) {
        // The list is sized by the component count, so the header must be current first. The extra
        // place lets component numbers from 1 be used directly.
        refreshHeader();
        c.firstPin.assign(size_t(std::max<int32_t>(header().compCount, 0)) + 1, -1);
        c.pinCount.assign(c.firstPin.size(), 0);
    }
    c.active = true;
}

RunCache::~RunCache() {
    if (!owner_)
        return;
    RunCaches& c = runCaches();
    c.active = false;
    c.firstPin.clear();
    c.pinCount.clear();
    c.pins.clear();
}

bool padMayBeOn(int32_t comp, int pin, int layer) {
    RunCaches& c = runCaches();
    const PinLayers* e = c.active && layer >= 0 && layer < 32 && layer <= header().layerCount
                             ? pinLayers(c, comp, pin)
                             : nullptr;
    // True also stands for "not known": no cache, a layer above 31, or a component or pin out of
    // range. The caller still has to look at the pad itself.
    return !e || (e->layers >> layer & 1) != 0;
}

const uint8_t* placedObstacle(int32_t obsId, int32_t owner, std::vector<uint8_t>& scratch) {
    scratch.resize(size_t(ObsRec::bufferSize));
    ObsGetAbs(obsId, owner, scratch.data());
    if (getField(scratch.data(), ObsRec::flags) & 0x6)
        ObsToPoly(scratch.data());
    return scratch.data();
}

PlacedPad placedPad(int32_t comp, int pin, int layer) {
    PlacedPad p;
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, layer, pad, loc);
    p.shape = getField(loc, CompPadLocRec::shape);
    p.present = p.shape != ThruShapeNone;
    p.padstack = getField(pad, SymPad::padstack);
    p.symFlags = uint16_t(getField(pad, SymPad::flags));
    // Without a pad on this layer the place is the pin's own point, with a box of no size, so that
    // the caller still has a position.
    if (!p.present) {
        p.x = getField(pad, SymPad::x);
        p.y = getField(pad, SymPad::y);
        p.box = {p.x, p.y, p.x, p.y};
        return p;
    }
    const DbBox b = getBox(loc, CompPadLocRec::box);
    p.box = {b.left, b.bottom, b.right, b.top};
    p.padFlags = getField(loc, CompPadLocRec::padFlags);
    p.angle = getField(loc, CompPadLocRec::angle);
    // Added in 64 bits, since the sum of two large coordinates would not fit in 32.
    p.x = int32_t((int64_t(b.left) + b.right) >> 1);
    p.y = int32_t((int64_t(b.bottom) + b.top) >> 1);
    const int64_t w = int64_t(b.right) - b.left, h = int64_t(b.top) - b.bottom;
    // For a box from (0, 0) to (100, 40) the radius is 20 and the core runs from (20, 20) to (80,
    // 20). For a square box with an even side both ends fall on the centre.
    p.radius = int32_t(std::min(w, h) >> 1);
    p.ax = b.left + p.radius;
    p.ay = b.bottom + p.radius;
    p.bx = b.right - p.radius;
    p.by = b.top - p.radius;
    return p;
}

namespace {
// Via pads by padstack and layer, read once per refresh.
struct ViaPadCache {
    std::vector<ViaPad> pads;
    // Kept beside the pads because an empty pad is a valid answer and could not be told from one
    // not yet read.
    std::vector<uint8_t> known;
    void reset(int padstacks) {
        pads.assign(size_t(padstacks + 1) * ThruRec::layerSlots, ViaPad{});
        known.assign(pads.size(), 0);
    }
};
ViaPadCache& viaPadCache() {
    static ViaPadCache cache;
    return cache;
}
} // namespace

ViaPad viaPad(int padstack, int layer) {
    if (padstack <= 0 || padstack > header().padstackCount || layer < 0 || layer >= ThruRec::layerSlots)
        return {};
    ViaPadCache& cache = viaPadCache();
    const size_t slot = size_t(padstack) * ThruRec::layerSlots + size_t(layer);
    // The header can be refreshed without resizing this cache. A padstack beyond its size is then
    // read afresh on each call and not stored.
    if (slot < cache.known.size() && cache.known[slot])
        return cache.pads[slot];
    ViaPad v;
    if (const auto* d = static_cast<const uint8_t*>(ThruGetLevPtr(padstack, layer))) {
        v.shape = getField(d, ThruPad::shape);
        for (int i = 0; i < 4; ++i)
            v.e[i] = std::max<int32_t>(0, getField(d, ThruPad::extent(i)));
        // Drops the extents too, so a layer without a pad looks the same as a padstack out of
        // range.
        if (v.shape == ThruShapeNone)
            v = ViaPad{};
    }
    if (slot < cache.known.size()) {
        cache.pads[slot] = v;
        cache.known[slot] = 1;
    }
    return v;
}

bool isFreeVia(int32_t comp) {
    const auto* c = static_cast<const uint8_t*>(CompGetPtr(comp));
    // Test points count as free vias here; a missing component does not.
    return c && (getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
}

int32_t compUid(int32_t comp) {
    const auto* c = static_cast<const uint8_t*>(CompGetPtr(comp));
    return c ? getField(c, CompRec::uid) : 0;
}

int compPadCount(int32_t comp) {
    const auto* c = static_cast<const uint8_t*>(CompGetPtr(comp));
    if (!c)
        return 0;
    const int fp = getField(c, CompRec::footprint);
    // A footprint number outside the design gives 0 pads and is never looked up.
    return fp >= 1 && fp <= header().footprintCount ? SymPads(fp) : 0;
}

const std::vector<int>& routingLayers() {
    return layerList();
}

void neighbours(const Box& b, int layer, QTreeGatherList& list) {
    MzQTreeGather(b.x1, b.y1, b.x2, b.y2, layer, list);
}

int32_t clearanceWithNet(int layer, int a, int b, int net) {
    DrcRouteMap& m = drcRouteMap();
    // The stricter rule wins: a clearance of 6 with a net spacing of 10 gives 10.
    return std::max(m.clearance(layer, a, b), m.netSpacing(net, layer));
}

DrcScope& drcScope() {
    static DrcScope scope;
    return scope;
}

} // namespace pcb::drc

namespace pcb {

// The header is read before the via pads are reset, because their cache is sized by its padstack
// count. The pin layers of a live RunCache are not renewed here.
void DrcRefresh() {
    drcRouteMap().refresh();
    drc::refreshHeader();
    drc::viaPadCache().reset(drc::header().padstackCount);
    std::vector<int>& layers = drc::layerList();
    layers.clear();
    DrcRouteMap& m = drcRouteMap();
    for (int l = 1; l <= m.layerCount(); ++l)
        if (m.routingLayer(l))
            layers.push_back(l);
}

} // namespace pcb
