#include "pcb/pour_units.h"

#include "pcb/subnets.h"

#include "engine_internal.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace pcb {

namespace {

using namespace boarddb;
using detail::clamp32;
using detail::inchesPerBase;

constexpr int32_t kOpen = 2147483647;
constexpr int32_t kPinAttributeKey = 25;

int64_t scale(int64_t v) {
    const PourState& s = pourState();
    switch (s.mode) {
    case PourScale::Multiply: return v * s.factor;
    case PourScale::Divide: return v / s.factor;
    default: return v;
    }
}

int64_t unscale(int64_t v) {
    const PourState& s = pourState();
    switch (s.mode) {
    case PourScale::Multiply: return v / s.factor;
    case PourScale::Divide: return v * s.factor;
    default: return v;
    }
}

int32_t roundAway(double v) {
    return clamp32(int64_t(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5)));
}

} // namespace

PourState& pourState() {
    static PourState s;
    return s;
}

void PourUnitsInit(int32_t pourId) {
    PourState& s = pourState();
    s = PourState();
    s.pourId = pourId;
    s.drillLayer = LevFind("DRL");
    const int32_t u = detail::designHeader().resolution;
    if (u % 30 != 0) {
        if (u > 100) {
            s.mode = PourScale::Divide;
            s.factor = u / 125;
        } else if (u < 100) {
            s.mode = PourScale::Multiply;
            s.factor = u >= 10 ? 8 / (u / 10) : 8;
        }
    } else {
        if (u > 480) {
            s.mode = PourScale::Divide;
            s.factor = u / 480;
        } else if (u < 480) {
            s.mode = PourScale::Multiply;
            s.factor = u >= 60 ? 8 / (u / 60) : 8;
        }
    }
    if (s.factor <= 0) {
        s.mode = PourScale::None;
        s.factor = 1;
    }
    s.oneMil = PourMilsRound(1);
    s.halfMil = PourTenthMils(5);
    s.tenthMil = PourTenthMils(1);
    s.twoTenthsMil = PourTenthMils(2);
    s.halfMilReal = PourMils(0.5);
    s.tenthMilReal = PourMils(0.1);
    s.quarterMil = int32_t(PourMils(0.25) + 0.5);
    s.threeQuarterMil = int32_t(PourMils(0.75) + 0.5);
    s.twoMils = PourMilsRound(2);
}

int32_t PourToUnits(int32_t v) {
    return clamp32(scale(v));
}

int32_t PourToCell(int32_t v) {
    return clamp32(scale(v)) & -16;
}

int32_t PourGridX(int32_t x) {
    return clamp32(scale(int64_t(x) - detail::designHeader().datumX)) & -16;
}

int32_t PourGridY(int32_t y) {
    return clamp32(scale(int64_t(y) - detail::designHeader().datumY)) & -16;
}

int32_t PourFromGridX(int32_t g) {
    return clamp32(unscale(g) + detail::designHeader().datumX);
}

int32_t PourFromGridY(int32_t g) {
    return clamp32(unscale(g) + detail::designHeader().datumY);
}

int32_t PourFromUnits(int32_t v) {
    return clamp32(unscale(v));
}

int32_t PourToUnitCount(int32_t v) {
    const int32_t u = detail::designHeader().resolution;
    return clamp32(unscale(v) / (u > 0 ? u : 1));
}

double PourMils(double mils) {
    const double v = mils / 1000 / inchesPerBase();
    const PourState& s = pourState();
    return s.mode == PourScale::Multiply ? v * s.factor : s.mode == PourScale::Divide ? v / s.factor : v;
}

int32_t PourMilsRound(int32_t mils) {
    return clamp32(scale(roundAway(mils / 1000.0 / inchesPerBase())));
}

int32_t PourTenthMils(int32_t tenths) {
    return clamp32(scale(roundAway(tenths / 10000.0 / inchesPerBase())));
}

void PourWindowSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t margin, int32_t layerMask) {
    PourState& s = pourState();
    s.margin = clamp32(int64_t(margin) + 1);
    s.windowMinX = x1 == -kOpen ? -kOpen : PourFromGridX(clamp32(int64_t(x1) - s.margin));
    s.windowMinY = y1 == -kOpen ? -kOpen : PourFromGridY(clamp32(int64_t(y1) - s.margin));
    s.windowMaxX = x2 == kOpen ? kOpen : PourFromGridX(clamp32(int64_t(x2) + s.margin));
    s.windowMaxY = y2 == kOpen ? kOpen : PourFromGridY(clamp32(int64_t(y2) + s.margin));
    s.layerMask = layerMask;
}

void PourTagSet(int32_t value) {
    pourState().tag = value;
}

int32_t PourTagAdd(int32_t n) {
    PourState& s = pourState();
    s.tag = clamp32(int64_t(s.tag) + n);
    return s.tag;
}

int32_t PourObsByUid(int32_t uid) {
    const int32_t id = ObsFindUID(uid);
    PourState& s = pourState();
    s.currentObject = id;
    s.currentSub = 9999;
    return id;
}

void PourObsCurrent(int32_t* id, int32_t* sub) {
    *id = pourState().currentObject;
    *sub = pourState().currentSub;
}

void PourPinCurrent(int32_t* comp, int32_t* pin) {
    *comp = pourState().currentComp;
    *pin = pourState().currentPin;
}

void PourPinSet(int32_t comp, int32_t pin, int32_t padstack) {
    PourState& s = pourState();
    s.currentComp = comp;
    s.currentPin = pin;
    s.currentPadstack = padstack;
}

int32_t PourViaDrill() {
    const PourState& s = pourState();
    if (s.currentPadstack < 1 || s.currentPadstack > detail::designHeader().padstackCount || s.drillLayer < 0 ||
        s.drillLayer >= ThruRec::layerSlots)
        return 0;
    uint8_t r[ThruRec::size];
    ThruGet(s.currentPadstack, r);
    const uint8_t* d = element(r, ThruRec::pads, s.drillLayer);
    if (getField(d, ThruPad::shape) == ThruShapeNone)
        return 0;
    return PourToCell(clamp32(int64_t(getField(d, ThruPad::extent(0))) + getField(d, ThruPad::extent(2))));
}

int PourPinNoAttr() {
    const PourState& s = pourState();
    uint8_t attr[AttrRec::size];
    return AttrGet(kPinAttributeKey, DbKind::Comp, s.currentComp, s.currentPin, attr) == 0 ? 1 : 0;
}

int32_t PourObsNet(const void* obs) {
    const int16_t net = getField(obs, ObsRec::net), owner = getField(obs, ObsRec::owner);
    if (net < 0 && net != ObsRec::noNet && owner < 0) {
        const int32_t pinNet = SubnetPinNet(-owner, -net);
        return pinNet != 0 ? pinNet : ObsRec::noNet;
    }
    return net;
}

int32_t PourFarthestOfTwo(int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2, int32_t y2) {
    auto distance = [](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        const double dx = double(ax) - bx, dy = double(ay) - by;
        return clamp32(int64_t(std::sqrt(dx * dx + dy * dy)));
    };
    return std::max(distance(cx, cy, x1, y1), distance(cx, cy, x2, y2));
}

int PourObsWalk(PourObsCallback callback, void* context) {
    const DbRec h = detail::designHeader();
    PourState& s = pourState();
    std::vector<uint8_t> placed(static_cast<size_t>(ObsRec::bufferSize));
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        const auto* r = static_cast<const uint8_t*>(ObsSubnetPtr(id));
        if (getField(r, ObsRec::uid) == s.pourId && s.pourId != 0)
            continue;
        s.currentObject = id;
        s.currentSub = 0;
        const int kind = getField(r, ObsRec::obsKind);
        if (kind != ObsKindCopperPour && kind != ObsKindCopper && kind != ObsKindCopperVoid && kind != ObsKindDetail &&
            kind != ObsKindFreeTrace)
            continue;
        const int16_t net = getField(r, ObsRec::net), owner = getField(r, ObsRec::owner);
        if (kind == ObsKindFreeTrace && net > 0)
            continue;
        const int layer = getField(r, ObsRec::layer);
        if (layer != 0 && !(s.layerMask & LevBit(layer)))
            continue;
        if (owner > 0)
            continue;
        const uint8_t* given = r;
        if (owner < 0) {
            const bool pinNet = net < 0 && net != ObsRec::noNet;
            if (pinNet && kind != ObsKindCopper && kind != ObsKindCopperPour && kind != ObsKindCopperVoid)
                continue;
            if (-owner > h.compCount)
                continue;
            const size_t size =
                size_t(std::clamp<int>(ObsRec::sizeFor(getField(r, ObsRec::cornerCount)), ObsRec::headerSize, ObsRec::bufferSize));
            std::copy_n(r, size, placed.begin());
            uint8_t c[CompRec::size];
            AltGet(DbKind::Comp, -owner, c);
            ObsRotate(placed.data(), getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
            ObsCalcMinMax(placed.data());
            given = placed.data();
        }
        s.tag = id;
        const int64_t margin = int64_t(getField(given, ObsRec::length48)) + getField(given, ObsRec::width);
        const DbBox e = getBox(given, ObsRec::extents);
        if (e.right + margin < s.windowMinX || e.top + margin < s.windowMinY || e.left - margin > s.windowMaxX ||
            e.bottom - margin > s.windowMaxY)
            continue;
        if (callback(given, context) == 1)
            return 1;
    }
    return 0;
}

} // namespace pcb
