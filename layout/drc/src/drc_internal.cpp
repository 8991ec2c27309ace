#include "drc_internal.h"

#include "pcb/conn_arcs.h"
#include "pcb/drc/checks.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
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

PlacedPad placedPad(int32_t comp, int pin, int layer) {
    PlacedPad p;
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, layer, pad, loc);
    p.shape = getField(loc, CompPadLocRec::shape);
    p.present = p.shape != ThruShapeNone;
    p.padstack = getField(pad, SymPad::padstack);
    p.symFlags = uint16_t(getField(pad, SymPad::flags));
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
    p.x = int32_t((int64_t(b.left) + b.right) >> 1);
    p.y = int32_t((int64_t(b.bottom) + b.top) >> 1);
    const int64_t w = int64_t(b.right) - b.left, h = int64_t(b.top) - b.bottom;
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
    if (slot < cache.known.size() && cache.known[slot])
        return cache.pads[slot];
    ViaPad v;
    if (const auto* d = static_cast<const uint8_t*>(ThruGetLevPtr(padstack, layer))) {
        v.shape = getField(d, ThruPad::shape);
        for (int i = 0; i < 4; ++i)
            v.e[i] = std::max<int32_t>(0, getField(d, ThruPad::extent(i)));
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
    return std::max(m.clearance(layer, a, b), m.netSpacing(net, layer));
}

DrcScope& drcScope() {
    static DrcScope scope;
    return scope;
}

} // namespace pcb::drc

namespace pcb {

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
