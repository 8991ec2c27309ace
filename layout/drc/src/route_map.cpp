// The default routing-map tables of the checks, read from the layer records, the nets'
// spacing attributes and the via padstacks.
#include "pcb/drc/route_map.h"
#include "pcb/route/conn_reduce.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <unordered_map>

namespace pcb {

using namespace boarddb;

namespace {

// Any one of these flag bits keeps a layer out of routing.
constexpr int32_t kNotRouting = 0x36;

// Net spacing rules by net and layer; layer 0 holds the net's largest rule.
std::unordered_map<int32_t, int32_t>& netSpacings() {
    static std::unordered_map<int32_t, int32_t> table;
    return table;
}

int32_t spacingKey(int net, int layer) {
    // The layer takes the low eight bits, so keys stay distinct only for layers below 256. Net 3
    // on layer 2 gives 768 + 2 = 770.
    return net << 8 | layer;
}

} // namespace

DrcRouteMap& drcRouteMap() {
    static LayerTableMap fallback;
    return fallback;
}

// Rebuilds every table from the database. The layer count comes first because it bounds the rules
// accepted, and the net rules come before the layers because the row maxima include them.
void LayerTableMap::refresh() {
    DbRec h;
    DbGet(&h);
    // Layer numbers index fixed arrays of kLayers entries, with 0 in use as well, so the highest
    // allowed is kLayers - 1.
    layers_ = std::clamp<int>(h.layerCount, 0, kLayers - 1);
    auto& spacing = netSpacings();
    spacing.clear();
    int32_t layerMax[kLayers] = {};
    uint8_t a[AttrRec::size];
    AttrSearch(AttrKeyNetLayer16, DbKind::Net, 0, 0);
    while (AttrNext(a)) {
        if (getField(a, AttrRec::key) != AttrKeyNetLayer16 || getField(a, AttrRec::majorKind) != DbKind::Net)
            continue;
        const int net = getField(a, AttrRec::majorId), layer = getField(a, AttrRec::minorId);
        const int32_t value = getField(a, AttrRec::number);
        // Rules without a real net, a known layer or a positive value are left out, so a value
        // found in the table is always above zero.
        if (net <= 0 || layer < 0 || layer > layers_ || value <= 0)
            continue;
        spacing[spacingKey(net, layer)] = value;
        layerMax[layer] = std::max(layerMax[layer], value);
    }
    anyNetSpacing_ = !spacing.empty();
    for (int l = 0; l <= layers_; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        flags_[l] = getField(r, LevRec::flags);
        // Layer spacing k (1..6) is length k - 1; the matrix is symmetric. A rule below zero is
        // taken as zero.
        int32_t s[7] = {};
        for (int k = 1; k <= 6; ++k)
            s[k] = std::max<int32_t>(0, getField(r, LevRec::length(k - 1)));
        // Both indices are spacing classes 0 to 2. Classes 0 and 2, for instance, take s[6], read
        // from length(5), whichever comes first.
        const int32_t m[3][3] = {{s[3], s[2], s[6]}, {s[2], s[1], s[5]}, {s[6], s[5], s[4]}};
        for (int i = 0; i < 3; ++i) {
            // The row maximum is an upper bound for a class against anything on the layer: entries
            // 8, 6 and 10 with a largest net rule of 12 give 12.
            rowMax_[l][i] = std::max(layerMax[l], 0);
            for (int j = 0; j < 3; ++j) {
                matrix_[l][i][j] = m[i][j];
                rowMax_[l][i] = std::max(rowMax_[l][i], m[i][j]);
            }
        }
    }
    // The via of each layer pair: the first via padstack with copper on both layers.
    for (auto& row : via_)
        std::fill(std::begin(row), std::end(row), uint8_t(0));
    const int vias = std::min<int>(h.viaPadstackCount, h.padstackCount);
    for (int g = 1; g <= layers_; ++g)
        for (int l = 1; l <= layers_; ++l)
            via_[g][l] = uint8_t(firstViaBetween(g, l, vias));
}

int32_t LayerTableMap::layerFlags(int layer) {
    return layer >= 0 && layer <= layers_ ? flags_[layer] : 0;
}

bool LayerTableMap::routingLayer(int layer) {
    return layer >= 1 && layer <= layers_ && (flags_[layer] & kNotRouting) == 0;
}

int32_t LayerTableMap::clearance(int layer, int a, int b) {
    if (layer < 0 || layer > layers_)
        return 0;
    // Layer 0 asks for the strictest value over the routing layers. The recursion is one level
    // deep, as l starts at 1.
    if (layer == 0) {
        int32_t most = 0;
        for (int l = 1; l <= layers_; ++l)
            if (routingLayer(l))
                most = std::max(most, clearance(l, a, b));
        return most;
    }
    a = std::clamp(a, 0, 2);
    // Has to be tested before b is clamped to a class of the matrix. Only this path includes the
    // net rules; a pair of classes gets the plain layer spacing.
    if (b == DrcClassAny)
        return rowMax_[layer][a];
    return matrix_[layer][a][std::clamp(b, 0, 2)];
}

// Returns 0 when the net has no rule for exactly this layer; it does not fall back to the entry
// for layer 0.
int32_t LayerTableMap::netSpacing(int net, int layer) {
    if (!anyNetSpacing_ || net <= 0)
        return 0;
    const auto& spacing = netSpacings();
    const auto it = spacing.find(spacingKey(net, layer));
    return it == spacing.end() ? 0 : it->second;
}

int LayerTableMap::viaFor(int from, int to) {
    if (from < 1 || to < 1 || from > layers_ || to > layers_)
        return 0;
    return via_[from][to];
}

} // namespace pcb
