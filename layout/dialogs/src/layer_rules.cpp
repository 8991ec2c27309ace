// The per-net layer tables of the design rules sheet: on which layers each net may be routed,
// and its width and spacing overrides per routing layer. Every edit goes into the sheet's level.
#include "pcb/dialogs/design_rules.h"

#include "field_text.h"
#include "shape_records.h"

#include "pcb/dialogs/print_plot.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <climits>
#include <optional>
#include <utility>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

std::vector<uint8_t> levelNet(int net) {
    std::vector<uint8_t> n(size_t(NetRec::size), 0);
    AltGet(DbKind::Net, net, n.data());
    return n;
}

std::vector<uint8_t> levelLayer(int layer) {
    std::vector<uint8_t> l(size_t(LevRec::size), 0);
    AltGet(DbKind::Lev, layer, l.data());
    return l;
}

std::string levelLayerName(int layer) {
    return NameStr(NameId(getField(levelLayer(layer).data(), LevRec::name)));
}

// The value of a net's attribute on a layer as the level sees it; 0 when it has none.
int32_t netLayerValue(uint8_t key, int net, int layer) {
    uint8_t a[AttrRec::size] = {};
    if (AltGetAttr(key, DbKind::Net, net, layer, a) == 1 || AttrGet(key, DbKind::Net, net, layer, a) == 1)
        return getField(a, AttrRec::number);
    return 0;
}

// Writes the attribute into the level; a value of 0 takes an existing override away, and no
// record is made for a 0 that has none.
void putNetLayerValue(uint8_t key, int net, int layer, int32_t value) {
    uint8_t a[AttrRec::size] = {};
    const bool exists =
        AltGetAttr(key, DbKind::Net, net, layer, a) == 1 || AttrGet(key, DbKind::Net, net, layer, a) == 1;
    if (!exists && value == 0)
        return;
    if (exists && getField(a, AttrRec::number) == value)
        return;
    if (!exists) {
        setField(a, AttrRec::key, key);
        setField(a, AttrRec::majorKind, uint8_t(DbKind::Net));
        setField(a, AttrRec::minorKind, uint8_t(DbKind::Lev));
        setField(a, AttrRec::majorId, int16_t(net));
        setField(a, AttrRec::minorId, int16_t(layer));
    }
    setField(a, AttrRec::number, value);
    AltPut(DbKind::Attr, newAttributeId(), 0, a);
}

bool isRoutingLayer(int layer) {
    return (getField(levelLayer(layer).data(), LevRec::flags) & 0x36) == 0;
}

std::vector<int> routingLayers() {
    std::vector<int> out;
    for (int l = 1, n = designHeader().layerCount; l <= n; ++l)
        if (isRoutingLayer(l))
            out.push_back(l);
    return out;
}

} // namespace

void NetLayerTable::fillWith(std::vector<int> layers) {
    layers_ = std::move(layers);
    nets_.clear();
    for (int net = 1, n = designHeader().netCount; net <= n; ++net)
        nets_.push_back(net);
}

void RoutingLayerTable::fill() {
    std::vector<int> layers = routingLayers();
    for (int l = 1, n = designHeader().layerCount; l <= n; ++l)
        if (getField(levelLayer(l).data(), LevRec::flags) & 0x2)
            layers.push_back(l);
    fillWith(std::move(layers));
}

std::vector<std::string> RoutingLayerTable::columns() const {
    std::vector<std::string> out = {"Net Name"};
    for (const int l : layers_)
        out.push_back(levelLayerName(l));
    return out;
}

std::string RoutingLayerTable::cell(int row, int column) const {
    const int net = nets_.at(size_t(row));
    const std::vector<uint8_t> n = levelNet(net);
    if (column == 0)
        return NameStr(NameId(getField(n.data(), NetRec::name)));
    const int layer = layers_.at(size_t(column - 1));
    const bool on = isRoutingLayer(layer) ? (uint32_t(getField(n.data(), NetRec::layerMask)) >> (layer - 1)) & 1
                                          : netLayerValue(AttrKeyNetLayer12, net, layer) != 0;
    return on ? "Yes" : "No";
}

CellLook RoutingLayerTable::look(int row, int column) const {
    CellLook l;
    if (column >= 1 && row >= 0 && row < rowCount()) {
        l.kind = CellLook::Check;
        l.on = cell(row, column) == "Yes";
    }
    return l;
}

bool RoutingLayerTable::edit(const std::vector<int>& rows, int column, const std::string& text) {
    bool on = false;
    if (column < 1 || column > int(layers_.size()) || !yesNoText(text, on)) {
        host_.information("Answer Yes or No.");
        return false;
    }
    const int layer = layers_.at(size_t(column - 1));
    for (const int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        const int net = nets_[size_t(row)];
        std::vector<uint8_t> n = levelNet(net);
        if (isRoutingLayer(layer)) {
            const uint32_t mask = uint32_t(getField(n.data(), NetRec::layerMask)), bit = 1u << (layer - 1);
            setField(n.data(), NetRec::layerMask, int32_t(on ? mask | bit : mask & ~bit));
        } else {
            putNetLayerValue(AttrKeyNetLayer12, net, layer, on ? 1 : 0);
        }
        AltPut(DbKind::Net, net, 0, n.data());
        modified = true;
    }
    return true;
}

void LayerWidthTable::fill() {
    fillWith(routingLayers());
}

std::vector<std::string> LayerWidthTable::columns() const {
    std::vector<std::string> out = {"Net Name"};
    for (const int l : layers_) {
        out.push_back(levelLayerName(l) + " Width");
        out.push_back(levelLayerName(l) + " Spacing");
    }
    return out;
}

std::string LayerWidthTable::cell(int row, int column) const {
    const int net = nets_.at(size_t(row));
    if (column == 0)
        return NameStr(NameId(getField(levelNet(net).data(), NetRec::name)));
    const int layer = layers_.at(size_t((column - 1) / 2));
    const int32_t v = netLayerValue((column - 1) % 2 == 0 ? AttrKeyNetLayerWidth : AttrKeyNetLayer16, net, layer);
    return v >= 1 ? lengthText(v) : "";
}

bool LayerWidthTable::edit(const std::vector<int>& rows, int column, const std::string& text) {
    if (column < 1 || column > 2 * int(layers_.size()))
        return false;
    const int layer = layers_.at(size_t((column - 1) / 2));
    const bool width = (column - 1) % 2 == 0;
    const std::string typed = trimmed(text);
    std::optional<int32_t> value;
    if (!typed.empty()) {
        value = lengthOf(typed);
        if (!value) {
            host_.information(width ? "The width is not a valid length." : "The spacing is not a valid length.");
            return false;
        }
    }
    for (const int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        const int net = nets_[size_t(row)];
        std::vector<uint8_t> n = levelNet(net);
        if (!width) {
            // Empty or the layer's own trace clearance: no override.
            const int32_t clearance = getField(levelLayer(layer).data(), LevRec::length(2)) /* trace to trace */;
            putNetLayerValue(AttrKeyNetLayer16, net, layer, value && *value != clearance ? *value : 0);
            modified = true;
            continue;
        }
        const int32_t use = getField(n.data(), NetRec::width), lo = getField(n.data(), NetRec::minWidth),
                      hi = getField(n.data(), NetRec::maxWidth);
        int32_t v = value.value_or(use);
        if (v < lo) {
            if (host_.askYesNo(dialogText(57523)))
                setField(n.data(), NetRec::minWidth, v);
            else
                v = lo;
        } else if (hi != 0 && v > hi) {
            if (host_.askYesNo(dialogText(57524)))
                setField(n.data(), NetRec::maxWidth, v);
            else
                v = hi;
        }
        // The value, once adjusted for one net, carries on to the following ones.
        value = v;
        putNetLayerValue(AttrKeyNetLayerWidth, net, layer, v == use ? 0 : v);
        AltPut(DbKind::Net, net, 0, n.data());
        modified = true;
    }
    return true;
}

} // namespace pcb::dialogs
