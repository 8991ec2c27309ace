/*
 * Converts lengths and coordinates between design units and the units of the pour, through one
 * process-wide PourState. PourUnitsInit has to run first: it picks a factor from the design's
 * resolution and then uses the conversions themselves to fill in the ready-made lengths. Sizes are
 * only scaled, while grid coordinates are also measured from the design's datum and snapped.
 */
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
    const int32_t u = detail::designHeader().resolution;
    if (u % 30 != 0) {
        // A resolution of 1000 divides by 1000 / 125 = 8; one of 50 multiplies by 8 / (50 / 10) =
        // 1.
        if (u > 100) {
            s.mode = PourScale::Divide;
            s.factor = u / 125;
        } else if (u < 100) {
            s.mode = PourScale::Multiply;
            s.factor = u >= 10 ? 8 / (u / 10) : 8;
        }
    } else {
        // A resolution of 960 divides by 960 / 480 = 2; one of 240 multiplies by 8 / (240 / 60) =
        // 2.
        if (u > 480) {
            s.mode = PourScale::Divide;
            s.factor = u / 480;
        } else if (u < 480) {
            s.mode = PourScale::Multiply;
            s.factor = u >= 60 ? 8 / (u / 60) : 8;
        }
    }
    // Whole-number division can give 0, as 110 / 125 does. Scaling is then switched off, which
    // also keeps scale and unscale from dividing by zero.
    if (s.factor <= 0) {
        s.mode = PourScale::None;
        s.factor = 1;
    }
    // These lengths go through the scaling, so mode and factor must be final by now.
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

PourGrid::PourGrid() {
    const DbRec h = detail::designHeader();
    datumX_ = h.datumX;
    datumY_ = h.datumY;
}

int32_t PourGrid::x(int32_t v) const {
    // The mask clears the low four bits, which rounds down to a multiple of 16: 37 becomes 32 and
    // -5 becomes -16.
    return clamp32(scale(int64_t(v) - datumX_)) & -16;
}

int32_t PourGrid::y(int32_t v) const {
    return clamp32(scale(int64_t(v) - datumY_)) & -16;
}

int32_t PourGridX(int32_t x) {
    return PourGrid().x(x);
}

int32_t PourGridY(int32_t y) {
    return PourGrid().y(y);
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

double PourMils(double mils) {
    const double v = mils / 1000 / inchesPerBase();
    const PourState& s = pourState();
    return s.mode == PourScale::Multiply ? v * s.factor : s.mode == PourScale::Divide ? v / s.factor : v;
}

int32_t PourMilsRound(int32_t mils) {
    // Rounding to whole design units comes before the scaling: 2.5 units with a factor of 4 give 3
    // * 4 = 12, where PourMils gives 10.
    return clamp32(scale(roundAway(mils / 1000.0 / inchesPerBase())));
}

int32_t PourTenthMils(int32_t tenths) {
    return clamp32(scale(roundAway(tenths / 10000.0 / inchesPerBase())));
}

} // namespace pcb
