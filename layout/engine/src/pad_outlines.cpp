/*
 * Builds the closed outline of one pad on one layer, for a component's pin or for a via, as an
 * obstacle record in the caller's buffer. Both entry points zero the buffer, check their indexes
 * against the database header, turn the pad definition into corners about the origin, write these
 * into the record and then pass it to ObsRotate and ObsCalcMinMax. They return 1 on success; on 0
 * the buffer is left zeroed.
 */
#include "pcb/pad_outlines.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cstring>
#include <vector>

namespace pcb {

namespace {

using namespace boarddb;

constexpr uint8_t kPadOutlineKind = 17;
constexpr int16_t kCornerClockwiseCentre = 0x10;
constexpr int16_t kCornerCounterClockwiseCentre = 0x20;

struct Corner {
    int32_t x, y;
    int16_t flags;
};

// The buffer must hold at least ObsRec::bufferSize bytes, since all of them are overwritten.
void clear(void* outline) {
    std::memset(outline, 0, size_t(ObsRec::bufferSize));
}

// The outline of a pad definition about the origin; empty for no pad or an unknown shape.
// centred: a via's rectangle is centred on its position whatever its sides.
std::vector<Corner> shapeOutline(const uint8_t* def, bool centred, int16_t& obsFlags) {
    const int32_t l = getField(def, ThruPad::extent(0)), d = getField(def, ThruPad::extent(1));
    const int32_t r = getField(def, ThruPad::extent(2)), u = getField(def, ThruPad::extent(3));
    obsFlags = ObsFlagGenerated;
    switch (getField(def, ThruPad::shape)) {
    case ThruShapeRound:
    case ThruShapeThermal:
    case ThruShapeAnnular: {
        // With l = 30 and r = 50 a pin's radius is 40, while a via takes l alone, 30. The sum is
        // 64-bit so that it cannot overflow.
        const auto radius = int32_t(centred ? l : (int64_t(l) + r) / 2);
        obsFlags |= ObsFlagCircle;
        return {{radius, 0, 0}, {0, 0, kCornerCounterClockwiseCentre}, {radius, 0, 0}};
    }
    case ThruShapeSquare:
    case ThruShapeRectangle: {
        if (centred) {
            // With l = 10 and r = 30 a via spans -20 to 20, where a pin's pad would span -10 to
            // 30.
            const auto hw = int32_t((int64_t(l) + r) / 2), hh = int32_t((int64_t(d) + u) / 2);
            return {{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}};
        }
        return {{-l, -d, 0}, {-l, u, 0}, {r, u, 0}, {r, -d, 0}, {-l, -d, 0}};
    }
    case ThruShapeOblong:
    case ThruShapeOval: {
        obsFlags |= ObsFlagArcs;
        const int64_t w = int64_t(l) + r, h = int64_t(d) + u;
        if (w > h) {
            // The round ends are centred half the height in from each side: l = 30, r = 50 and d =
            // u = 10 give a = -20 and b = 40. Each centre corner stands between the two ends of
            // its arc.
            const auto a = int32_t(h / 2 - l), b = int32_t(r - h / 2);
            return {{a, u, 0}, {b, u, 0}, {b, 0, kCornerClockwiseCentre}, {b, -d, 0},
                    {a, -d, 0}, {a, 0, kCornerClockwiseCentre}, {a, u, 0}};
        }
        // Equal sides also come here; with all extents 10, c and e are both 0 and the straight
        // sides have no length.
        const auto c = int32_t(w / 2 - d), e = int32_t(u - w / 2);
        return {{-l, c, 0}, {-l, e, 0}, {0, e, kCornerClockwiseCentre}, {r, e, 0},
                {r, c, 0}, {0, c, kCornerClockwiseCentre}, {-l, c, 0}};
    }
    default:
        return {};
    }
}

void fill(void* outline, int32_t layer, int16_t obsFlags, const std::vector<Corner>& corners) {
    auto* o = static_cast<uint8_t*>(outline);
    setField(o, ObsRec::obsKind, kPadOutlineKind);
    setField(o, ObsRec::layer, uint8_t(layer));
    setField(o, ObsRec::net, ObsRec::noNet);
    setField(o, ObsRec::width, 0);
    setField(o, ObsRec::flags, obsFlags);
    setField(o, ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(o, ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].x);
        setField(c, ObsCorner::y, corners[i].y);
        setField(c, ObsCorner::flags, corners[i].flags);
    }
}

} // namespace

int OffsetPad(const void* comp, int32_t pin, int32_t layer, void* outline) {
    clear(outline);
    DbRec h;
    DbGet(&h);
    const int16_t fp = getField(comp, CompRec::footprint);
    // The footprint is checked first because SymPads is called with it. Layer 0 and layerCount
    // itself both pass.
    if (fp < 1 || fp > h.footprintCount || pin < 1 || pin > SymPads(fp) || layer < 0 || layer > h.layerCount)
        return 0;
    const int32_t padstack = SymGetThru(fp, pin);
    if (padstack < 1 || padstack > h.padstackCount)
        return 0;
    uint8_t def[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, def);
    int16_t obsFlags = 0;
    const std::vector<Corner> corners = shapeOutline(def, false, obsFlags);
    if (corners.empty())
        return 0;
    int32_t angle = int32_t(getField(def, ThruPad::rotation)) + getField(comp, CompRec::rotation);
    // The remainder keeps the sign of the sum, so -5400 stays negative here and becomes 16200
    // below.
    angle %= 21600;
    if (angle < 0)
        angle += 21600;
    fill(outline, layer, obsFlags, corners);
    uint8_t pad[SymPad::size];
    SymGetPad(comp, pin, pad);
    ObsRotate(outline, getField(pad, SymPad::x), getField(pad, SymPad::y), angle);
    ObsCalcMinMax(outline);
    return 1;
}

int OffsetVia(int32_t layer, int32_t padstack, int32_t x, int32_t y, void* outline) {
    clear(outline);
    DbRec h;
    DbGet(&h);
    if (padstack < 1 || padstack > h.padstackCount || layer < 0 || layer > h.layerCount)
        return 0;
    uint8_t def[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, def);
    int16_t obsFlags = 0;
    const std::vector<Corner> corners = shapeOutline(def, true, obsFlags);
    if (corners.empty())
        return 0;
    fill(outline, layer, obsFlags, corners);
    // The angle is 0 whatever rotation the definition holds.
    ObsRotate(outline, x, y, 0);
    ObsCalcMinMax(outline);
    return 1;
}

} // namespace pcb
