// Packages: which footprints become packages and under which names, their pins, outlines and
// drawings (in the top-side view), the strokes of texts and the components' user attributes.
#include "scan_impl.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/seg_list_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pcb::ipcexport {

using namespace boarddb;

std::string DesignScan::Impl::uniquePackageName(const std::string& base) {
    std::string name = base;
    for (int n = 1; usedPackages.count(name); ++n)
        name = base + "_" + std::to_string(n);
    usedPackages.insert(name);
    return name;
}

// The footprint a component's copy derives from, when the copy still has its pins
// unchanged (names, offsets, padstacks): such copies share the source's package.
int32_t DesignScan::Impl::unchangedSource(int32_t fp) {
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(fp, sym.data());
    const int32_t source = getField(sym.data(), SymRec::original);
    if (source <= 0 || source == fp || source > h.footprintCount || SymPads(source) != SymPads(fp))
        return fp;
    for (int32_t i = 1; i <= SymPads(fp); ++i) {
        const auto* a = static_cast<const uint8_t*>(SymGetPadPtr(fp, i));
        const auto* b = static_cast<const uint8_t*>(SymGetPadPtr(source, i));
        if (std::memcmp(a, b, 16) != 0)
            return fp;
    }
    return source;
}

// The package of a footprint: its pins at their offsets, its placement outline or else the box of
// its pads (or of the component) as outline, its drawings and texts on the silkscreen and assembly
// layers. Made once per footprint and side.
std::string DesignScan::Impl::package(int32_t own, const uint8_t* comp) {
    const int32_t fp = unchangedSource(own);
    // A component on the bottom is placed mirrored: its package is its footprint in the
    // top-side view, which the component's transform mirrors back onto the board.
    const bool mirrored = (getField(comp, CompRec::state) & CompStateMirrored) != 0;
    if (auto it = packageOfFootprint.find({fp, mirrored}); it != packageOfFootprint.end())
        return it->second;
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(fp, sym.data());
    const std::string fpName = nameText(getField(sym.data(), SymRec::name));
    PackageItem p;
    p.name = uniquePackageName(pcb::Ipc2581SchemaName(fpName.empty() ? "FP" + std::to_string(fp) : fpName));
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const int32_t pads = SymPads(fp);
    for (int32_t i = 1; i <= pads; ++i) {
        const uint8_t* pad = static_cast<const uint8_t*>(SymGetPadPtr(fp, i));
        const int32_t ps = getField(pad, SymPad::padstack);
        const int32_t px = getField(pad, SymPad::x), py = getField(pad, SymPad::y);
        PinItem pin;
        pin.number = pcb::Ipc2581SchemaName(nameText(getField(pad, SymPad::pinName)));
        pin.at = {m.length(px), m.length(py)};
        const bool drilled = m.drillLayer && hasPad(ps, m.drillLayer);
        pin.type = drilled ? 1 : 3;
        pin.mountType = drilled ? 3 : 1;
        std::vector<int32_t> order = {m.topCopper, m.bottomCopper};
        for (const ExportLayer& l : m.layers)
            if (l.cls == Plane || l.cls == InnerRouting)
                order.push_back(l.id);
        for (int32_t layer : order) {
            if (layer > 0 && padShape(ps, layer, 0, false).ok) {
                pin.shape = padShape(ps, layer, 0, false).name;
                uint8_t def[ThruPad::size];
                ThruGetLevIgnore(ps, layer, def);
                minX = std::min(minX, m.length(px - getField(def, ThruPad::extent(0))));
                minY = std::min(minY, m.length(py - getField(def, ThruPad::extent(1))));
                maxX = std::max(maxX, m.length(px + getField(def, ThruPad::extent(2))));
                maxY = std::max(maxY, m.length(py + getField(def, ThruPad::extent(3))));
                break;
            }
        }
        if (pin.shape.empty()) {
            report(Severity::Warning, "Package export errors",
                   p.name + ": pin " + pin.number + " has no copper pad; it is left out of the package");
            continue;
        }
        p.pins.push_back(pin);
    }
    if (pads == 0)
        report(Severity::Warning, "Package export errors",
               p.name + ": the footprint has no pads; the package is written with its extents as outline");
    // The placement outline, when the footprint has one, and the footprint's lines on the
    // silkscreen and assembly layers.
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::owner) != fp)
            continue;
        const int32_t n = std::min<int32_t>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline) {
            if (p.outline.empty())
                p.outline = closedOutline(cornerSteps(obstacleCorners(o.data(), n), asOffset()));
            continue;
        }
        auto* target = drawingList(getField(o.data(), ObsRec::layer), p.silk, p.assembly);
        if (!target)
            continue;
        DrawingItem d = drawing(o.data(), n);
        if (d.steps.size() >= 2)
            target->push_back(std::move(d));
    }
    // The footprint's own texts on those layers; what depends on the component is left out.
    uint8_t t[TextRec::size];
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, t);
        const int type = getField(t, TextRec::textType);
        if (getField(t, TextRec::owner) != fp ||
            !(type == TextTypeFree || type == TextTypePinName || type == TextTypeFootprintDetail))
            continue;
        auto* target = drawingList(getField(t, TextRec::layer), p.silkTexts, p.assemblyTexts);
        if (!target)
            continue;
        TextItem item = strokes(t, false);
        if (!item.strokes.empty())
            target->push_back(std::move(item));
    }
    if (p.outline.empty() && !(minX < maxX && minY < maxY)) {
        // No pads: the component's extents about its origin, else a small box.
        const int32_t cx = getField(comp, CompRec::x), cy = getField(comp, CompRec::y);
        const DbBox b = getBox(comp, CompRec::extents);
        minX = m.length(b.left - cx), minY = m.length(b.bottom - cy);
        maxX = m.length(b.right - cx), maxY = m.length(b.top - cy);
        if (!(minX < maxX && minY < maxY))
            minX = minY = -0.005, maxX = maxY = 0.005;
    }
    if (p.outline.empty())
        p.outline = {{{minX, minY}}, {{maxX, minY}}, {{maxX, maxY}}, {{minX, maxY}}, {{minX, minY}}};
    if (mirrored) {
        for (PinItem& pin : p.pins)
            pin.at.x = mirroredX(pin.at.x);
        mirrorSteps(p.outline);
        for (auto* drawings : {&p.silk, &p.assembly})
            for (DrawingItem& d : *drawings)
                mirrorSteps(d.steps);
        for (auto* texts : {&p.silkTexts, &p.assemblyTexts})
            for (TextItem& text : *texts)
                for (auto& [a, b] : text.strokes)
                    a.x = mirroredX(a.x), b.x = mirroredX(b.x);
    }
    m.packages.push_back(p);
    packageOfFootprint[{fp, mirrored}] = p.name;
    return p.name;
}

// The component's user attributes (key 19), each named by the query attribute whose number
// is the record's minor id; the list is searched from its end, the first match naming it.
// A record that no query attribute names is left out.
std::vector<std::pair<std::string, std::string>> DesignScan::Impl::userAttributes(int32_t comp) {
    std::vector<std::pair<std::string, std::string>> out;
    uint8_t attr[AttrRec::size];
    AttrSearch(AttrKeyUser, DbKind::Comp, comp, 0);
    while (AttrNext(attr)) {
        const int32_t number = getField(attr, AttrRec::minorId);
        for (int32_t i = SchemAttribLimit(0); i >= 0; --i) {
            AttrNameEntry entry{};
            GetQueryAttrib(i, 0, &entry);
            if (!entry.name || entry.number != number)
                continue;
            const int32_t text = getField(attr, AttrRec::text);
            const char* value = text ? NameStr(NameId(text)) : nullptr;
            out.emplace_back(entry.name, value ? value : "");
            break;
        }
    }
    return out;
}

// The corners of an obstacle as a stroked line about its owner's origin; its width is the first
// corner's, or the obstacle's when that is not set.
DrawingItem DesignScan::Impl::drawing(const uint8_t* o, int32_t n) {
    DrawingItem d;
    d.width = obstacleWidth(o);
    d.steps = cornerSteps(obstacleCorners(o, n), asOffset());
    return d;
}

double DesignScan::Impl::obstacleWidth(const uint8_t* o) const {
    const int32_t w = getField(element(o, ObsRec::corners, 0), ObsCorner::width);
    return m.length(w >= 1 ? w : getField(o, ObsRec::width));
}

// The font strokes of a text, as points from the datum (board) or as offsets (footprint).
TextItem DesignScan::Impl::strokes(uint8_t* t, bool board) {
    std::vector<uint8_t> segs(size_t(SegListRec::segments.at(SegListRec::maxSegments)));
    TextGetSegments(t, segs.data());
    const int32_t n =
        std::clamp<int32_t>(getField(segs.data(), SegListRec::count), 0, SegListRec::maxSegments);
    TextItem item;
    // A zero stroke width is drawn as the thinnest line the file can hold.
    item.width = std::max(m.length(getField(t, TextRec::strokeWidth)), 0.00001);
    const auto at = [&](int32_t x, int32_t y) {
        return board ? m.point(x, y) : XY{m.length(x), m.length(y)};
    };
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = element(segs.data(), SegListRec::segments, i);
        const XY a = at(getField(e, SegListSegment::x1), getField(e, SegListSegment::y1));
        const XY b = at(getField(e, SegListSegment::x2), getField(e, SegListSegment::y2));
        // A stroke of no length (a text a base unit high, as the new-board wizard gives its
        // tooling holes) is not a line the file can hold: it is left out.
        if (std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9)
            continue;
        item.strokes.emplace_back(a, b);
    }
    return item;
}

} // namespace pcb::ipcexport
