/*
 * Scales DXF reals to 32-bit base units and back through one UnitState shared by the whole
 * process. LoadUnitsFromDesign takes the scale and origin from the active design, and the
 * conversions read that state at the moment of the call, so it has to be loaded first. Coordinates
 * and lengths entering the design pass through checkedBase, which ends the run instead of
 * wrapping.
 */
#include "dxf_units.h"

#include "dxf_runtime.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <cmath>
#include <numbers>

namespace dxfxchg {
namespace {

int32_t checkedBase(double v) {
    const double r = RoundHalfAway(v);
    // NaN and infinity must be caught before the cast, which is undefined for them. Both extreme
    // 32-bit values are refused too.
    if (!std::isfinite(r) || r > 2147483646.0 || r < -2147483647.0)
        FatalError("The DXF value %g is outside the range of the design's coordinates\n", v * units().u);
    return int32_t(r);
}

double divided(double v) {
    const UnitState& s = units();
    return s.divisor != 0 ? v / s.divisor : v;
}

} // namespace

UnitState& units() {
    static UnitState state;
    return state;
}

void LoadUnitsFromDesign() {
    DbRec h{};
    DbGet(&h);
    UnitState& s = units();
    s.u = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    s.t = h.resolution;
    s.originX = h.datumX;
    s.originY = h.datumY;
}

double RoundHalfAway(double v) {
    return v < 0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5);
}

int32_t DxfToBaseX(double x) {
    const UnitState& s = units();
    // Rounding happens before the origin is added: with u = 1/60000, origin 1000 and no shifts or
    // divisor, 1.5 gives 90000 + 1000 = 91000.
    return checkedBase(double(s.originX) + RoundHalfAway(divided(x + s.offX - s.ucsX) / s.u));
}

int32_t DxfToBaseY(double y) {
    const UnitState& s = units();
    return checkedBase(double(s.originY) + RoundHalfAway(divided(y + s.offY - s.ucsY) / s.u));
}

int32_t DxfToBaseLength(double l) {
    return checkedBase(divided(l) / units().u);
}

int32_t ThousandthsToBase(int32_t n) {
    const UnitState& s = units();
    if (s.t == 60)
        return n * 60;
    return checkedBase(double(n) / 1000 / s.u);
}

// Lengths and coordinates share one scale, so that a drawing keeps its proportions.
double BaseToDxfLength(int32_t b) {
    return divided(double(b) * units().u);
}

double BaseToDxfX(int32_t b) {
    const UnitState& s = units();
    return divided((double(b) - s.originX) * s.u) - s.offX;
}

double BaseToDxfY(int32_t b) {
    const UnitState& s = units();
    return divided((double(b) - s.originY) * s.u) - s.offY;
}

int32_t RadiansToArcMinutes(double r) {
    const double a = RoundHalfAway(r * 180 / std::numbers::pi * 60);
    if (!std::isfinite(a) || std::fabs(a) > 1e9)
        FatalError("The rotation %g is not a usable angle\n", r);
    // The remainder keeps its sign, so -90 degrees gives -5400 and then 16200.
    int64_t m = int64_t(a) % 21600;
    if (m < 0)
        m += 21600;
    return int32_t(m);
}

} // namespace dxfxchg
