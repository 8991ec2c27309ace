/*
 * Reads the board database to sum up how a board is made: outline size, copper layers, smallest
 * drill, width and spacing, via kinds, and the sides with mask, legend and parts; pricingBoardType
 * alone reads a vendor setting. The functions walk the records afresh and keep nothing between
 * calls. Sizes are stored in base units and leave as double after a multiplication by
 * inchesPerBase. Output flags are cleared by the function that returns them, except in
 * classifyVia, which adds to what its caller already has.
 */
#include "pcb/shell/technology.h"

#include "pcb/shell/vendor_settings.h"

#include "pcb/plot/drill_chart_block.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>

namespace pcb {
namespace {

using namespace boarddb;

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

bool isCopper(int16_t flags) {
    return flags & (LevFlagRouting | LevFlagPlane);
}

int16_t layerFlags(int layer, bool throughStore) {
    uint8_t lev[LevRec::size] = {};
    if (throughStore)
        AltGet(DbKind::Lev, layer, lev);
    else
        LevGet(layer, lev);
    return getField(lev, LevRec::flags);
}

// The padstack's size on a layer in base units: the larger of its two spans, 0 for no pad.
int64_t padSpan(int16_t padstack, int16_t layer) {
    // Padstack and layer are checked before the layer picks a pad slot in the record; a refused
    // pair measures 0, the same as no pad.
    if (padstack <= 0 || layer < 0 || layer >= ThruRec::layerSlots)
        return 0;
    std::vector<uint8_t> thru(ThruRec::size);
    ThruGet(padstack, thru.data());
    const uint8_t* pad = thru.data() + ThruRec::pads.at(layer);
    if (getField(pad, ThruPad::shape) == ThruShapeNone)
        return 0;
    // Extents 0 and 2 make one span, 1 and 3 the other, added in 64 bits: extents 10, 5, 10, 5
    // give spans 20 and 10, and the result is 20.
    const int64_t a = int64_t(getField(pad, ThruPad::extent(0))) + getField(pad, ThruPad::extent(2));
    const int64_t b = int64_t(getField(pad, ThruPad::extent(1))) + getField(pad, ThruPad::extent(3));
    return std::max(a, b);
}

// The last layer with the drill bit, 0 when none.
int drillLayerOf(const DbRec& h) {
    int drill = 0;
    for (int l = 0; l <= h.layerCount; ++l)
        if (layerFlags(l, false) & LevFlagReference)
            drill = l;
    return drill;
}

std::string sidesText(bool top, bool bottom) {
    if (top && bottom)
        return "Two Sides";
    if (top)
        return "Top";
    if (bottom)
        return "Bottom";
    return "None";
}

// Calls `each` for the padstacks of a connection's two end pins, then for each corner's via;
// stops when it answers false.
template <class Each> void connectionPadstacks(int32_t id, std::vector<uint8_t>& conn, Each each) {
    ConnGet(id, conn.data());
    for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        const int comp = getField(conn.data(), ConnRec::comp(end));
        if (comp > 0 && !each(int16_t(CompGetPinPadstack(comp, getField(conn.data(), ConnRec::pin(end))))))
            return;
    }
    // The stored count is clamped so that the walk stays within maxCorners + 1 corner slots.
    const int corners =
        std::clamp<int>(getField(conn.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners + 1);
    for (int i = 0; i < corners; ++i)
        if (!each(int16_t(getField(conn.data() + ConnRec::corners.at(i), ConnCorner::via))))
            return;
}

} // namespace

// Measures the box around all board outlines together, so area is that of the box, gaps included.
// With inchesPerBase 0.001, outlines spanning 0 to 1000 and 2000 to 3000 across give a width of 3
// and set several to 1. No outline gives zeros.
void boardOutlineSize(double& height, double& area, double& width, int& several) {
    several = 0;
    const DbRec h = header();
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int found = 0;
    for (int id = 1; id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, obs.data());
        if (getField(obs.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        const DbBox b = getBox(obs.data(), ObsRec::extents);
        // The first outline sets the box; starting from the zeros would stretch it to the origin.
        if (found++ == 0) {
            minX = b.left, minY = b.bottom, maxX = b.right, maxY = b.top;
        } else {
            minX = std::min<int64_t>(minX, b.left), minY = std::min<int64_t>(minY, b.bottom);
            maxX = std::max<int64_t>(maxX, b.right), maxY = std::max<int64_t>(maxY, b.top);
        }
    }
    width = found ? double(maxX - minX) * h.inchesPerBase : 0;
    height = found ? double(maxY - minY) * h.inchesPerBase : 0;
    area = width * height;
    several = found > 1 ? 1 : 0;
}

int copperLayerCount() {
    const DbRec h = header();
    int n = 0;
    for (int l = 1; l <= h.layerCount; ++l)
        n += isCopper(layerFlags(l, true));
    return n;
}

double padSizeOnLayer(int16_t padstack, int16_t layer) {
    if (padstack == 0)
        return NoPad;
    const int64_t span = padSpan(padstack, layer);
    return span == 0 ? NoPad : double(span) * header().inchesPerBase;
}

// Takes the smallest of the drill chart's diameters and of the drill layer pads on the
// connections' end pins and corner vias. fromTable becomes 1 as soon as the chart has an entry,
// even one of no radius. With nothing to measure the answer stays NothingFound.
double minimumDrillSize(int& fromTable) {
    const DbRec h = header();
    double minimum = NothingFound;
    fromTable = 0;
    // The drill chart's sizes; an entry of no radius is no hole.
    for (const DrillChartEntry& e : drillChartRead(h).entries) {
        fromTable = 1;
        if (e.radius > 0)
            minimum = std::min(minimum, 2.0 * e.radius * h.inchesPerBase);
    }
    const int16_t drill = int16_t(drillLayerOf(h));
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int id = 1; id <= h.connCount; ++id)
        connectionPadstacks(id, conn, [&](int16_t padstack) {
            minimum = std::min(minimum, padSizeOnLayer(padstack, drill));
            return true;
        });
    return minimum;
}

// found is 0 when the board has no nets, and the result is then NothingFound. A width of 0 counts
// like the others and becomes the minimum.
double minimumNetWidth(int& found) {
    const DbRec h = header();
    found = 0;
    double minimum = NothingFound;
    uint8_t net[NetRec::size] = {};
    for (int id = 1; id <= h.netCount; ++id) {
        NetGet(id, net);
        minimum = std::min(minimum, getField(net, NetRec::width) * h.inchesPerBase);
        found = 1;
    }
    return minimum;
}

double minimumLayerSpacing(int& found) {
    const DbRec h = header();
    found = 0;
    double minimum = NothingFound;
    uint8_t lev[LevRec::size] = {};
    for (int l = 1; l <= h.layerCount; ++l) {
        AltGet(DbKind::Lev, l, lev);
        if (getField(lev, LevRec::flags) & LevFlagNoReference4)
            continue;
        for (int i = 0; i < 6; ++i)
            minimum = std::min(minimum, getField(lev, LevRec::length(i)) * h.inchesPerBase);
        found = 1;
    }
    return minimum;
}

// Only raises the three flags, so a caller can gather them over many padstacks. micro is
// independent of the other two: a small via sets it and goes on to the tests below.
void classifyVia(int16_t padstack, int16_t drillLayer, const std::vector<int16_t>& copperLayers, int& through,
                 int& blindBuried, int& micro) {
    const int64_t size = padSpan(padstack, drillLayer);
    if (padstack == 0 || size == 0)
        return;
    const double unit = header().inchesPerBase;
    // 0.008 inch in whole base units, rounded to nearest: at 0.0001 inch per unit 80.4999 is cut
    // to 80, so a pad of 80 is micro and one of 81 is not.
    const int64_t microLimit = unit > 0 ? int64_t(0.008 / unit + 0.4999) : 0;
    if (size > 0 && size <= microLimit)
        micro = 1;
    if (!blindBuried)
        for (const int16_t layer : copperLayers)
            if (padSpan(padstack, layer) == 0) {
                blindBuried = 1;
                return;
            }
    through = 1;
}

std::string viaTechnologies(int& advanced) {
    advanced = 0;
    const DbRec h = header();
    // A drill of -1 means no layer had the bit, which differs from layer 0 carrying it: the first
    // falls back to layer 1, the second to the last layer.
    int copper = 0, drill = -1;
    for (int l = 0; l <= h.layerCount; ++l) {
        const int16_t flags = layerFlags(l, false);
        copper += isCopper(flags);
        if (flags & LevFlagReference)
            drill = l;
    }
    if (drill < 0)
        drill = 1;
    else if (drill == 0)
        drill = h.layerCount;
    const int top = LevFind("TOP"), bottom = LevFind("BOTTOM");
    // TOP goes first, BOTTOM last and inner copper between in layer order. The loop stops one slot
    // short to keep BOTTOM's place; with a single copper layer both share the slot and BOTTOM
    // stays.
    std::vector<int16_t> layers(size_t(std::max(copper, 0)), 0);
    if (!layers.empty()) {
        layers.front() = int16_t(top);
        layers.back() = int16_t(bottom);
        size_t at = 1;
        for (int l = 1; l <= h.layerCount && at + 1 < layers.size(); ++l)
            if (l != top && l != bottom && isCopper(layerFlags(l, false)))
                layers[at++] = int16_t(l);
    }
    int through = 0, blind = 0, micro = 0;
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int id = 1; id <= h.connCount; ++id)
        connectionPadstacks(id, conn, [&](int16_t padstack) {
            // Once the three kinds are found nothing more can change, so the rest of the
            // connection is skipped.
            if (through && blind && micro)
                return false;
            classifyVia(padstack, int16_t(drill), layers, through, blind, micro);
            return true;
        });
    advanced = blind || micro;
    std::string text;
    for (const auto& [on, name] : {std::pair{through, "Through Holes"}, std::pair{blind, "Blind/Buried Vias"},
                                   std::pair{micro, "Microvias"}})
        if (on)
            text += (text.empty() ? "" : ",") + std::string(name);
    return text.empty() ? "None" : text;
}

// An override below 0 keeps what the stackup says, 0 removes the side and a positive value adds
// it. With both masks in the stackup, a bottomMask of 0 makes mask "Top". If the stackup cannot be
// opened, the overrides alone decide.
void maskAndLegendSides(std::string& mask, std::string& legend, int topMask, int bottomMask, int topLegend,
                        int bottomLegend) {
    bool present[4] = {};
    if (InitStackUpDB(GetActiveDatabase()) == 1) {
        std::vector<uint8_t> rec(StackupRec::size);
        for (int more = GetFirstStackRec(rec.data()); more == 1; more = GetNextStackRec(rec.data())) {
            switch (getField(rec.data(), StackupRec::type)) {
            case StackupMaskTop:
                present[0] = true;
                break;
            case StackupMaskBottom:
                present[1] = true;
                break;
            case StackupSilkTop:
                present[2] = true;
                break;
            case StackupSilkBottom:
                present[3] = true;
                break;
            default:
                break;
            }
        }
    }
    const int overrides[4] = {topMask, bottomMask, topLegend, bottomLegend};
    for (int i = 0; i < 4; ++i)
        if (overrides[i] >= 0)
            present[i] = overrides[i] != 0;
    mask = sidesText(present[0], present[1]);
    legend = sidesText(present[2], present[3]);
}

std::string componentSides() {
    const DbRec h = header();
    bool top = false, bottom = false;
    uint8_t comp[CompRec::size] = {};
    // The buffer ends where the pads begin, as only the header is read.
    std::vector<uint8_t> sym(size_t(SymRec::pads.offset));
    for (int id = 1; id <= h.compCount && !(top && bottom); ++id) {
        CompGet(id, comp);
        const int footprint = getField(comp, CompRec::footprint);
        if (footprint <= 0)
            continue;
        SymGetHeader(footprint, sym.data());
        // Parts without the SMD flag count for neither side, so a board with no others gives
        // "None".
        if (!(getField(sym.data(), SymRec::flags) & SymFlagSmd))
            continue;
        (getField(comp, CompRec::state) & CompStateMirrored ? bottom : top) = true;
    }
    return sidesText(top, bottom);
}

std::string pricingBoardType(int standard) {
    std::string value;
    VendorSetting(value, "GENERAL",
                  standard ? "Pricing_Board_Standard_Type" : "Pricing_Board_Full_Feature_Type");
    return value;
}

} // namespace pcb
