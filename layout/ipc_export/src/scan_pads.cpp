// Pad shapes of padstacks (entered in the dictionary once per padstack, layer and turn), drill
// spans, exposures, and the small lookups of the design scan.
#include "scan_impl.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <cmath>

namespace pcb::ipcexport {

using namespace boarddb;

namespace {
constexpr uint8_t kThruPadFlooded = 0x08; // the pad is flooded by its plane, without a relief
constexpr int16_t kThruLargeRelief = 0x04; // the padstack takes the large thermal relief sizes
} // namespace

bool DesignScan::Impl::isPlaneLayer(int32_t layer) const {
    const ExportLayer* l = m.layer(layer);
    return l && l->cls == Plane;
}

void DesignScan::Impl::report(Severity s, const std::string& category, const std::string& text) {
    m.reports.push_back({category, s, text});
}

std::function<XY(double, double)> DesignScan::Impl::onBoard() const {
    return [this](double x, double y) { return XY{(x - m.datumX) * m.scale, (y - m.datumY) * m.scale}; };
}

std::function<XY(double, double)> DesignScan::Impl::asOffset() const {
    return [this](double x, double y) { return XY{x * m.scale, y * m.scale}; };
}

const DesignScan::Impl::PadAnswer& DesignScan::Impl::padShape(int32_t padstack, int32_t layer,
                                                              int32_t minutes, bool via, bool thermal) {
    const auto key = std::make_tuple(padstack, layer, normalisedMinutes(minutes), via, thermal);
    if (auto it = padShapes.find(key); it != padShapes.end())
        return it->second;
    PadAnswer& a = padShapes[key];
    uint8_t def[ThruPad::size];
    if (via)
        ThruGetLev(padstack, layer, def);
    else
        ThruGetLevIgnore(padstack, layer, def);
    int kind = getField(def, ThruPad::shape);
    if (kind == ThruShapeNone)
        return a;
    if (thermal)
        kind = ThruShapeThermal;
    if (kind == ThruShapeThermal && (getField(def, ThruPad::flags) & kThruPadFlooded) && isPlaneLayer(layer)) {
        // A flooded pad on its plane: a round pad of 0.005 inch stands for the joint.
        const auto w = int32_t(0.005 / m.scale);
        setField(def, ThruPad::shape, uint8_t(ThruShapeRound));
        setField(def, ThruPad::extent(0), 0);
        setField(def, ThruPad::extent(1), 0);
        setField(def, ThruPad::extent(2), w);
        setField(def, ThruPad::extent(3), w);
        kind = ThruShapeRound;
    }
    const int32_t e0 = getField(def, ThruPad::extent(0)), e1 = getField(def, ThruPad::extent(1));
    const int32_t e2 = getField(def, ThruPad::extent(2)), e3 = getField(def, ThruPad::extent(3));
    const int32_t rot = normalisedMinutes(minutes + getField(def, ThruPad::rotation));
    const double angle = rot * M_PI / 10800.0;
    const double cx = (e2 - e0) / 2.0, cy = (e3 - e1) / 2.0;
    a.ox = cx * std::cos(angle) - cy * std::sin(angle);
    a.oy = cx * std::sin(angle) + cy * std::cos(angle);
    PadShape s;
    s.kind = kind;
    double w = m.length(e0 + e2), hh = m.length(e1 + e3);
    if (kind != ThruShapeRound && kind != ThruShapeAnnular && kind != ThruShapeThermal) {
        if (rot % 5400 == 0) {
            if ((rot / 5400) % 2 == 1)
                std::swap(w, hh);
        } else {
            a.rotation = rot / 60.0;
        }
    }
    s.w = w, s.h = hh;
    if (kind == ThruShapeAnnular) {
        s.inner = 2 * m.length(getField(def, ThruPad::further));
    } else if (kind == ThruShapeThermal) {
        // The relief the design's "Thermal Relief" sizes give, as the pour draws it: the drill's
        // radius (the drill layer's pad, else the pad's own left extent), the annular ring over it
        // and the isolation gap make the two diameters; the spokes are as wide as the set says.
        int32_t drill = e0;
        if (m.drillLayer) {
            uint8_t d[ThruPad::size];
            ThruGetLevIgnore(padstack, m.drillLayer, d);
            drill = getField(d, ThruPad::extent(0));
        }
        const bool large =
            getField(static_cast<const uint8_t*>(ThruGetPtr(padstack)), ThruRec::flags) & kThruLargeRelief;
        const int32_t* set = h.defaultDims + (large ? 3 : 0); // annular over drill, isolation, spoke
        s.inner = m.length(2 * (drill + set[0]));
        s.w = m.length(2 * (drill + set[0] + set[1]));
        s.spoke = m.length(set[2]);
        s.angle = std::fmod(rot / 60.0 + 45.0, 360.0);
    } else if (kind != ThruShapeRound && kind != ThruShapeSquare && kind != ThruShapeRectangle &&
               kind != ThruShapeOblong && kind != ThruShapeOval) {
        report(Severity::Warning, "Pad export errors",
               "pad shape " + std::to_string(kind) + " of padstack " + std::to_string(padstack) +
                   " is not known; the pad is left out");
        return a;
    }
    if (kind == ThruShapeSquare && w != hh)
        s.kind = 4;
    a.name = pcb::Ipc2581SchemaName(PadShapeName(s));
    a.ok = true;
    m.shapes.emplace(a.name, s);
    return a;
}

bool DesignScan::Impl::hasPad(int32_t padstack, int32_t layer) {
    if (layer <= 0)
        return false;
    uint8_t def[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, def);
    return getField(def, ThruPad::shape) != ThruShapeNone;
}

// The drill span of a padstack: the outermost copper layers on which it has a pad.
int DesignScan::Impl::span(int32_t padstack) {
    if (auto it = spanOf.find(padstack); it != spanOf.end())
        return it->second;
    int lo = -1, hi = -1;
    for (size_t p = 0; p < m.layers.size(); ++p)
        if (isCopperClass(m.layers[p].cls) && hasPad(padstack, m.layers[p].id)) {
            if (lo < 0)
                lo = int(p);
            hi = int(p);
        }
    int key = -1;
    if (lo >= 0 && lo < hi) {
        DrillSpan& s = m.spans[{lo, hi}];
        s.from = m.layers[size_t(lo)].id, s.to = m.layers[size_t(hi)].id;
        key = lo * 1000 + hi;
    }
    spanOf[padstack] = key;
    return key;
}

// Exposure of a pad from the padstack's pads on the two solder mask layers.
int DesignScan::Impl::exposure(int32_t padstack) {
    const bool top = hasPad(padstack, m.topMask), bottom = hasPad(padstack, m.bottomMask);
    return top && bottom ? 1 : top ? 3 : bottom ? 2 : 4;
}

int32_t DesignScan::Impl::netOfPin(int32_t comp, int32_t pin) const {
    if (comp < 1 || size_t(comp) >= pinNet.size() || pin < 1 || size_t(pin) > pinNet[size_t(comp)].size())
        return 0;
    return pinNet[size_t(comp)][size_t(pin - 1)];
}

int32_t DesignScan::Impl::rankOf(int32_t net) const {
    return rankOfNet[net >= 0 && size_t(net) < rankOfNet.size() ? size_t(net) : 0];
}

} // namespace pcb::ipcexport
