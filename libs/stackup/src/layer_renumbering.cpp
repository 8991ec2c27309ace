// Writing the layer table into the design: the strategy's per-layer values, the layer records
// (renamed, retyped, renumbered), the pads of new and freed layers, and every record that names
// a layer number, so that each object stays on its physical layer.
#include "stackup/logical_layer_table.h"

#include "active_db.h"
#include "stackup/stack_comp.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/reports.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace stackup {
namespace {

using namespace boarddb;

using LayerRecords = std::vector<std::array<uint8_t, LevRec::size>>;
constexpr int16_t RenumberCopperBits = LevFlagRouting | LevFlagPlane;
constexpr int32_t StrategyPasses = 9;

// Old layer number -> new number, for the layers whose number changes.
class LayerMap {
public:
    explicit LayerMap(const std::vector<LogicalLayer>& entries) {
        for (const LogicalLayer& e : entries)
            if (e.oldNumber != e.newNumber && !to_.count(e.oldNumber))
                to_[e.oldNumber] = e.newNumber;
    }
    int32_t operator()(int32_t x) const {
        const auto it = to_.find(x);
        return it == to_.end() ? x : it->second;
    }
    bool empty() const { return to_.empty(); }

private:
    std::map<int32_t, int32_t> to_;
};

void copyStrategies(const std::vector<LogicalLayer>& entries, const LayerRecords& old) {
    DbRec h;
    DbGet(&h);
    const uint8_t selector = h.strategyIndex;
    const RecArray tables[] = {SfRec::layerEnabled, SfRec::layerDirections, SfRec::layerCosts,
                               SfRec::layerBottlenecks};
    for (int32_t pass = 0; pass < StrategyPasses; ++pass) {
        h.strategyIndex = uint8_t(pass);
        DbPut(&h);
        uint8_t work[SfRec::size], unchanged[SfRec::size];
        SfGet(work);
        std::memcpy(unchanged, work, sizeof work);
        for (const LogicalLayer& e : entries) {
            if (e.kind == KindUnusedLayer || e.kind == KindPlane ||
                !(getField(old[size_t(e.oldNumber)].data(), LevRec::flags) & LevFlagRouting))
                continue;
            for (const RecArray& t : tables)
                work[t.at(e.newNumber)] = unchanged[t.at(e.oldNumber)];
        }
        SfPut(work);
    }
    DbGet(&h);
    h.strategyIndex = selector;
    DbPut(&h);
}

bool padDefined(const uint8_t* thru, int32_t lev) {
    return getField(element(thru, ThruRec::pads, lev), ThruPad::shape) != ThruShapeNone;
}

// The entry whose pads a new signal layer or plane takes (its old number), and whether a plane
// took a signal layer's pads; 0 when the entry takes none.
std::pair<int32_t, bool> padSource(const std::vector<LogicalLayer>& entries, const LogicalLayer& e) {
    const auto neighbours = [&](int16_t bit) {
        const LogicalLayer *below = nullptr, *above = nullptr;
        for (const LogicalLayer& o : entries) {
            if (&o == &e || !(o.layerFlags & bit))
                continue;
            if (o.newNumber < e.newNumber && (!below || o.newNumber > below->newNumber))
                below = &o;
            if (o.newNumber > e.newNumber && o.newNumber < int32_t(entries.size()) &&
                (!above || o.newNumber < above->newNumber))
                above = &o;
        }
        return std::pair{below, above};
    };
    bool fromSignal = false;
    auto [below, above] = neighbours(e.kind == KindPlane ? LevFlagPlane : LevFlagRouting);
    if (e.kind == KindPlane && !below && !above) {
        std::tie(below, above) = neighbours(LevFlagRouting);
        fromSignal = true;
    }
    if (!below && !above)
        return {1, fromSignal};
    const LogicalLayer* source = !above                                                              ? below
                                 : !below                                                            ? above
                                 : (above->newNumber - e.newNumber < e.newNumber - below->newNumber) ? above
                                                                                                     : below;
    return {source->oldNumber, fromSignal};
}

// Still in old numbers: a freed layer loses its pads; a layer the edit made a signal layer or
// plane takes the pads of its nearest neighbour in every through padstack that has none there.
// Layers that were copper already keep their pads as the designer left them.
void fillPads(const std::vector<LogicalLayer>& entries, const LogicalLayer& e) {
    if (e.kind == KindTopCopper || e.kind == KindBottomCopper || e.kind == KindDocumentation)
        return;
    if (e.kind != KindUnusedLayer && !((e.kind == KindInnerSignal || e.kind == KindPlane) && e.kindChanged))
        return;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> thru(ThruRec::size);
    if (e.kind == KindUnusedLayer) {
        for (int32_t id = 1; id <= h.padstackCount; ++id) {
            ThruGet(id, thru.data());
            uint8_t* pad = element(thru.data(), ThruRec::pads, e.oldNumber);
            std::memset(pad, 0, 16);
            setField(pad, ThruPad::shape, ThruShapeNone);
            ThruPut(id, thru.data());
        }
        return;
    }
    const auto [source, fromSignal] = padSource(entries, e);
    const int32_t enlargement = fromSignal ? UiUnitsToBase("5", 0) : 0;
    for (int32_t id = 1; id <= h.padstackCount; ++id) {
        ThruGet(id, thru.data());
        if (!padDefined(thru.data(), 1) || !padDefined(thru.data(), 2) ||
            padDefined(thru.data(), e.oldNumber))
            continue;
        uint8_t* pad = element(thru.data(), ThruRec::pads, e.oldNumber);
        std::memcpy(pad, element(thru.data(), ThruRec::pads, source), ThruPad::size);
        for (int32_t k = 0; k < 4; ++k)
            setField(pad, ThruPad::extent(k), getField(pad, ThruPad::extent(k)) + enlargement);
        ThruPut(id, thru.data());
    }
}

void writeLayers(const std::vector<LogicalLayer>& entries, const LayerRecords& old) {
    for (const LogicalLayer& e : entries) {
        std::array<uint8_t, LevRec::size> r = old[size_t(e.oldNumber)];
        const int16_t flags = getField(r.data(), LevRec::flags);
        if ((flags & (RenumberCopperBits | LevFlagNoReference20)) &&
            e.nickName == NameStr(NameId(getField(r.data(), LevRec::nickname)))) {
            const int16_t kindBits = !e.used                     ? LevFlagNoReference20
                                     : e.kind == KindPlane       ? LevFlagPlane
                                     : e.kind != KindUnusedLayer ? LevFlagRouting
                                                                 : LevFlagNoReference20;
            // The copper and unused bits follow the table; the layer's other flags stay.
            setField(r.data(), LevRec::flags,
                     int16_t((flags & ~(RenumberCopperBits | LevFlagNoReference20)) | kindBits));
            setField(r.data(), LevRec::name, int32_t(NameCreate(e.name.c_str())));
            if (e.kindChanged)
                setField(r.data(), LevRec::libraryName, int32_t(NameCreate(libraryKindName(e.kind))));
        }
        LevPut(e.newNumber, r.data());
        fillPads(entries, e);
    }
}

void mapColours(const LayerMap& map) {
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.colourCount; ++id) {
        uint8_t rule[ColorRec::size];
        DbColorGet(id, rule);
        const int32_t lev = getField(rule, ColorRec::layer);
        if (lev == ColorRec::everyLayer || map(lev) == lev)
            continue;
        setField(rule, ColorRec::layer, uint8_t(map(lev)));
        DbColorPut(id, rule);
    }
}

// Each report's colour entries follow their layers; the reports keep their places.
void mapReports(const LayerMap& map) {
    std::vector<uint8_t> report(ReportRec::size);
    for (int32_t id = 1, n = GetReportMax(); id <= n; ++id) {
        DbReportGet(id, report.data());
        bool changed = false;
        const int32_t count =
            std::clamp<int32_t>(getField(report.data(), ReportRec::colourCount), 0, ReportRec::maxColours);
        for (int32_t k = 0; k < count; ++k) {
            uint8_t* item = element(report.data(), ReportRec::colours, k);
            const int32_t lev = getField(item, ColorRec::layer);
            if (lev != ColorRec::everyLayer && map(lev) != lev) {
                setField(item, ColorRec::layer, uint8_t(map(lev)));
                changed = true;
            }
        }
        if (changed)
            DbReportPut(id, report.data());
    }
}

void mapConnections(const LayerMap& map, int32_t count) {
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int32_t id = 1; id <= count; ++id) {
        ConnGet(id, conn.data());
        const int32_t corners =
            std::clamp<int32_t>(getField(conn.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
        for (int32_t k = 0; k < corners; ++k) {
            uint8_t* c = element(conn.data(), ConnRec::corners, k);
            setField(c, ConnCorner::layer, uint8_t(map(getField(c, ConnCorner::layer))));
        }
        ConnPut(id, conn.data());
    }
}

template <class Get, class Put>
void mapLayerByte(const LayerMap& map, int32_t count, RecField<uint8_t> field, size_t size, Get get,
                  Put put) {
    std::vector<uint8_t> r(size);
    for (int32_t id = 1; id <= count; ++id) {
        get(id, r.data());
        const int32_t lev = getField(r.data(), field);
        if (map(lev) == lev)
            continue;
        setField(r.data(), field, uint8_t(map(lev)));
        put(id, r.data());
    }
}

// Error markers are made again in their order, with their layers mapped.
void remakeErrorMarkers(const LayerMap& map, int32_t count) {
    std::vector<std::array<uint8_t, ErrorRec::size>> markers(size_t(std::max(count, 0)));
    for (int32_t id = 1; id <= count; ++id) {
        uint8_t* r = markers[size_t(id - 1)].data();
        DbErrorGet(id, r);
        setField(r, ErrorRec::layer, uint8_t(map(getField(r, ErrorRec::layer))));
    }
    for (int32_t id = count; id >= 1; --id)
        DbErrorDelete(id);
    for (const auto& r : markers)
        DbErrorPut(DbErrorCreate(), r.data());
}

void mapNetMasks(const std::vector<LogicalLayer>& entries, int32_t count) {
    uint8_t net[NetRec::size];
    for (int32_t id = 1; id <= count; ++id) {
        NetGet(id, net);
        const auto old = uint32_t(getField(net, NetRec::layerMask));
        uint32_t mask = 0;
        for (const LogicalLayer& e : entries)
            if ((e.kind == KindTopCopper || e.kind == KindInnerSignal || e.kind == KindBottomCopper) &&
                e.oldNumber >= 1 && e.newNumber >= 1 && (old >> (e.oldNumber - 1)) & 1u)
                mask |= 1u << (e.newNumber - 1);
        if (mask != old) {
            setField(net, NetRec::layerMask, int32_t(mask));
            NetPut(id, net);
        }
    }
}

// The per-layer attributes of each net move with their layers: all are read first, then the
// old places cleared, then the new ones written, so that layers that trade places keep both.
void mapNetAttributes(const std::vector<LogicalLayer>& entries, int32_t nets) {
    const uint8_t keys[] = {AttrKeyNetLayer12, AttrKeyNetLayer16, AttrKeyNetLayerWidth};
    struct Moved {
        std::array<uint8_t, AttrRec::size> record;
        int16_t to;
    };
    for (int32_t net = 1; net <= nets; ++net) {
        std::vector<Moved> moved;
        for (uint8_t key : keys)
            for (const LogicalLayer& e : entries) {
                if (e.oldNumber == e.newNumber)
                    continue;
                Moved m{{}, e.newNumber};
                if (AttrGet(key, DbKind::Net, net, e.oldNumber, m.record.data()) == 1)
                    moved.push_back(m);
            }
        for (const Moved& m : moved) {
            std::array<uint8_t, AttrRec::size> cleared = m.record;
            setField(cleared.data(), AttrRec::text, 0);
            setField(cleared.data(), AttrRec::number, 0);
            AttrPut(cleared.data());
        }
        for (Moved m : moved) {
            setField(m.record.data(), AttrRec::minorId, m.to);
            AttrPut(m.record.data());
        }
    }
}

void permutePads(const std::vector<LogicalLayer>& entries, int32_t count) {
    std::vector<uint8_t> thru(ThruRec::size), before(ThruRec::size);
    for (int32_t id = 1; id <= count; ++id) {
        ThruGet(id, thru.data());
        before = thru;
        for (const LogicalLayer& e : entries)
            std::memcpy(element(thru.data(), ThruRec::pads, e.newNumber),
                        element(before.data(), ThruRec::pads, e.oldNumber), ThruPad::size);
        ThruPut(id, thru.data());
    }
}

void colourForFab() {
    const int32_t fab = LevNickFind("FAB");
    if (fab == 0)
        return;
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.colourCount; ++id) {
        uint8_t rule[ColorRec::size];
        DbColorGet(id, rule);
        if (getField(rule, ColorRec::layer) == fab)
            return;
    }
    const int32_t id = DbColorCreate();
    uint8_t rule[ColorRec::size];
    DbDefault(DbKind::Color, rule, id);
    setField(rule, ColorRec::objectClass, 1);
    setField(rule, ColorRec::subKind, 0);
    setField(rule, ColorRec::layer, uint8_t(fab));
    setField(rule, ColorRec::value, 0xf0000000u);
    DbColorPut(id, rule);
}

} // namespace

void LogicalLayerTable::apply(uint8_t db) {
    const ActiveDb active(db);
    DbRec h;
    DbGet(&h);
    const int32_t n = std::clamp<int32_t>(h.layerCount, 0, LevRec::maxLayers);
    LayerRecords old(size_t(LevRec::maxLayers) + 1);
    for (int32_t lev = 0; lev <= n; ++lev)
        LevGet(lev, old[size_t(lev)].data());
    copyStrategies(entries_, old);
    writeLayers(entries_, old);

    const LayerMap map(entries_);
    for (int32_t lev = 1; lev <= n; ++lev) {
        uint8_t r[LevRec::size];
        LevGet(lev, r);
        const int32_t mirror = getField(r, LevRec::mirror);
        if (map(mirror) != mirror) {
            setField(r, LevRec::mirror, uint8_t(map(mirror)));
            LevPut(lev, r);
        }
    }
    DbGet(&h);
    mapColours(map);
    mapReports(map);
    mapConnections(map, h.connCount);
    mapLayerByte(map, h.obsCount, ObsRec::layer, ObsRec::bufferSize, ObsGet, ObsPut);
    mapLayerByte(map, h.textCount, TextRec::layer, TextRec::size, TextGet, TextPut);
    remakeErrorMarkers(map, h.errorCount);
    mapNetMasks(entries_, h.netCount);
    mapNetAttributes(entries_, h.netCount);
    permutePads(entries_, h.padstackCount);
    colourForFab();
}

} // namespace stackup
