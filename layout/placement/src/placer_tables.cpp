// The placer's tables beside the component table: nets of components and components of nets,
// net weights, the net node table, clusters with the nets they touch, and the regions.
#include "pcb/placement/comp_table.h"

#include "pcb/placement/reconnect.h"
#include "placer_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cmath>

namespace pcb::placement {

using namespace boarddb;

// Bit i lives in byte i / 8 at position i & 7: i = 10 is mask 4 of byte 1. The index is not
// checked, so the caller sizes the set for its highest number.
void plBitSet(int i, std::vector<uint8_t>& set) {
    set[size_t(i / 8)] |= uint8_t(1u << (i & 7));
}

void plBitClear(int i, std::vector<uint8_t>& set) {
    set[size_t(i / 8)] &= uint8_t(~(1u << (i & 7)));
}

int plBitTest(int i, const std::vector<uint8_t>& set) {
    return (set[size_t(i / 8)] >> (i & 7)) & 1;
}

// Records the net once per component, in the order of first meeting. Both numbers are checked
// before the table is indexed, and one out of range throws.
void addCompNet(int32_t comp, int32_t net) {
    PlacerState& s = placer();
    if (net < 1 || net > s.netCount)
        placerFault(3609140, net);
    if (comp < 1 || comp > s.compCount)
        placerFault(3609240, comp);
    std::vector<int16_t>& nets = s.table[size_t(comp)].nets;
    if (std::find(nets.begin(), nets.end(), int16_t(net)) == nets.end())
        nets.push_back(int16_t(net));
}

// One pass over the connections fills both directions: nets of a component through addCompNet,
// which drops repeats at once, and components of a net, which are cleaned up afterwards. The outer
// vector has netCount + 1 slots so that net numbers index it directly.
void buildNetCompSets() {
    PlacerState& s = placer();
    s.netComps.assign(size_t(s.netCount) + 1, {});
    const int32_t conns = designHeader().connCount;
    for (int32_t id = 1; id <= conns; ++id) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        if (!r)
            continue;
        const int16_t net = getField(r, ConnRec::net);
        if (net < 1 || net > s.netCount)
            continue;
        // An end at a node (component 0) has no component to add.
        for (const int16_t comp : {getField(r, ConnRec::fromComp), getField(r, ConnRec::toComp)}) {
            if (comp < 1 || comp > s.compCount)
                continue;
            addCompNet(comp, net);
            s.netComps[size_t(net)].push_back(comp);
        }
    }
    // Connections 7-9 and 5-7 of one net first give 7, 9, 5, 7 and end as 5, 7, 9. The sort must
    // come before unique, which drops only neighbours, and netHasComp's binary search depends on
    // it too.
    for (auto& comps : s.netComps) {
        std::sort(comps.begin(), comps.end());
        comps.erase(std::unique(comps.begin(), comps.end()), comps.end());
    }
    s.netCompsBuilt = true;
}

bool netHasComp(int32_t net, int32_t comp) {
    const auto& comps = plNetCompSets()[size_t(net)];
    return std::binary_search(comps.begin(), comps.end(), int16_t(comp));
}

// Runs compTableInit when the sets are not marked as built. The reference points into the shared
// placer state, so a later buildNetCompSets changes what the holder sees.
const std::vector<std::vector<int16_t>>& plNetCompSets() {
    PlacerState& s = placer();
    if (!s.netCompsBuilt)
        compTableInit(0);
    return s.netComps;
}

void initNetWeights() {
    PlacerState& s = placer();
    s.netWeights.assign(size_t(s.netCount) + 1, 0);
    s.netTypes.assign(size_t(s.netCount) + 1, 1);
    uint8_t r[NetRec::size];
    for (int32_t n = 1; n <= s.netCount; ++n) {
        NetGet(n, r);
        s.netTypes[size_t(n)] = int8_t(netReconnType(n));
        const bool out = (getField(r, NetRec::flags) & NetFlagDisabled) || (getField(r, NetRec::style) & 0x1);
        // The division drops the remainder: 25 becomes 2, and a weight below 10 becomes 0, the
        // same as a net that is disabled or has style bit 0x1.
        s.netWeights[size_t(n)] = out ? 0 : int16_t(getField(r, NetRec::weight) / 10);
    }
}

// Collects height and group areas as bounding boxes in place units, so the exact outline is not
// kept here. units.divisor must be set before the first call, which may come through
// plRegionTable.
void buildRegionTable() {
    PlacerState& s = placer();
    s.regions.clear();
    const int32_t d = s.units.divisor;
    ObsBuf o = obsBuffer();
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        altObs(id, o);
        const int kind = getField(o.data(), ObsRec::obsKind);
        if (kind != ObsKindHeightKeepin && kind != ObsKindHeightKeepout && kind != ObsKindGroupKeepin &&
            kind != ObsKindGroupKeepout)
            continue;
        const DbBox b = obsBox(o.data());
        Region r;
        r.xMin = toPlaceUnits(b.left, d);
        r.yMin = toPlaceUnits(b.bottom, d);
        r.xMax = toPlaceUnits(b.right, d);
        r.yMax = toPlaceUnits(b.top, d);
        r.obstacle = int16_t(id);
        r.layer = getField(o.data(), ObsRec::layer);
        r.kind = int16_t(kind);
        // For these obstacle kinds the record's width field is taken as the region's value.
        r.value = getField(o.data(), ObsRec::width);
        s.regions.push_back(r);
    }
    std::sort(s.regions.begin(), s.regions.end(),
              [](const Region& a, const Region& b) { return a.obstacle < b.obstacle; });
    s.regionsBuilt = true;
}

const std::vector<Region>& plRegionTable() {
    if (!placer().regionsBuilt)
        buildRegionTable();
    return placer().regions;
}

// Unlike the region table, this one keeps base units and a copy of the record, for tests against
// the real outline. Board outlines and copper are taken in as well.
void buildBoardObstacles() {
    PlacerState& s = placer();
    s.boardObstacles.clear();
    ObsBuf o = obsBuffer();
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        altObs(id, o);
        const int kind = getField(o.data(), ObsRec::obsKind);
        if (kind != ObsKindBoardOutline && kind != ObsKindGroupKeepin && kind != ObsKindHeightKeepin &&
            kind != ObsKindHeightKeepout && kind != ObsKindGroupKeepout && kind != ObsKindCopper)
            continue;
        BoardObstacle b;
        b.id = int16_t(id);
        b.kind = kind;
        b.value = getField(o.data(), ObsRec::width);
        const DbBox e = obsBox(o.data());
        b.xMin = e.left, b.yMin = e.bottom, b.xMax = e.right, b.yMax = e.top;
        // Axis-aligned rectangles test by their box; others by their outline.
        const int n = getField(o.data(), ObsRec::cornerCount);
        // The corner test does not look at arcs or circles, whose edges may leave the straight
        // lines between corners, so the flags are checked as well.
        b.rectangular =
            obsIsRectangle(o.data()) && !(getField(o.data(), ObsRec::flags) & (ObsFlagArcs | ObsFlagCircle));
        // The read buffer has room for the largest record; only the part used by the corners is
        // kept, with room for at least one corner.
        b.record.assign(o.begin(), o.begin() + ObsRec::sizeFor(std::max(n, 1)));
        s.boardObstacles.push_back(std::move(b));
    }
    std::sort(s.boardObstacles.begin(), s.boardObstacles.end(),
              [](const BoardObstacle& a, const BoardObstacle& b) { return a.id < b.id; });
}

// Threads each cluster's components into a list through clusterNext, sums their areas and marks
// the cluster in the bit set of each net they touch. The components' nets, areas and positions
// must be filled in beforehand, as the clusters are derived from them.
void ClustTableInit() {
    PlacerState& s = placer();
    s.clusters.fill(Cluster{});
    // 32 bytes per net give bits 0 to 255, indexed by cluster number.
    s.netClusters.assign(size_t(s.netCount) + 1, std::vector<uint8_t>(32, 0));
    for (int32_t k = 1; k <= s.compCount; ++k) {
        CompEntry& e = s.table[size_t(k)];
        if (!e.exists || e.cluster < 1)
            continue;
        if (e.cluster > MaxClusters)
            placerFault(3609657, e.cluster);
        Cluster& c = s.clusters[size_t(e.cluster)];
        // Each component goes in at the head, so components 3, 7 and 9 of one cluster are linked
        // 9, 7, 3.
        e.clusterNext = c.first;
        c.first = int16_t(k);
        c.area += e.area;
        for (int16_t net : e.nets)
            plBitSet(e.cluster, s.netClusters[size_t(net)]);
    }
    for (Cluster& c : s.clusters) {
        if (c.first == 0)
            continue;
        // Both sizes are the side of a square with the cluster's total area, held to kPlaceReach:
        // an area of 400 gives 20. The position is that of the list's head, the highest-numbered
        // component.
        c.hx = c.hy = int32_t(std::min<double>(kPlaceReach, std::sqrt(c.area)));
        c.cx = s.table[size_t(c.first)].x;
        c.cy = s.table[size_t(c.first)].y;
    }
    s.clustersBuilt = true;
}

// Gathers the distinct pad places of each net in place units, for ReconnLength to measure. A net
// left without nodes stays nullopt and measures 0 there. The component table must exist first.
void InitNetNode() {
    PlacerState& s = placer();
    if (s.table.empty())
        placerFault(3609090, 1133);
    const int32_t d = s.units.divisor;
    s.netNodes.assign(size_t(s.netCount) + 1, std::nullopt);
    uint8_t r[NetRec::size];
    for (int32_t n = 1; n <= s.netCount; ++n) {
        NetGet(n, r);
        // The weight is tested before any scaling, so a net of weight 5 gets nodes here although
        // initNetWeights stores 0 for it.
        if ((getField(r, NetRec::flags) & NetFlagDisabled) || (getField(r, NetRec::style) & 0x1) ||
            getField(r, NetRec::weight) == 0)
            continue;
        std::vector<NetNode> nodes;
        bool tooMany = false;
        for (int32_t id = ConnNetFirst(n); id > 0 && !tooMany; id = ConnNetNext(id)) {
            const auto* cr = static_cast<const uint8_t*>(ConnGetPtr(id));
            for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
                const int16_t comp = getField(cr, ConnRec::comp(end)), pin = getField(cr, ConnRec::pin(end));
                if (comp < 1 || comp > s.compCount)
                    continue;
                const CompBuf c = altComp(comp);
                const int16_t fp = getField(c.data(), CompRec::footprint);
                if (fp < 1 || pin < 1 || pin > SymPadsFromAlt(fp))
                    continue;
                uint8_t pad[SymPad::size];
                SymGetPadFromAlt(c.data(), pin, pad);
                const int32_t x = toPlaceUnits(getField(pad, SymPad::x), d);
                const int32_t y = toPlaceUnits(getField(pad, SymPad::y), d);
                // Places are compared after conversion to place units, so pads that fall on the
                // same unit become one node, which keeps the component and pin met first.
                if (std::none_of(nodes.begin(), nodes.end(),
                                 [&](const NetNode& q) { return q.x == x && q.y == y; }))
                    nodes.push_back({comp, pin, x, y});
                if (int(nodes.size()) > MaxNetNodes)
                    tooMany = true;
            }
        }
        // A net with too many places gets no nodes at all, not a shortened list; tooMany only ends
        // the walk early.
        if (!nodes.empty() && int(nodes.size()) <= MaxNetNodes)
            s.netNodes[size_t(n)] = std::move(nodes);
    }
    s.netNodesBuilt = true;
}

} // namespace pcb::placement
