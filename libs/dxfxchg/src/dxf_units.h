#pragma once
// Lengths and positions between DXF drawing units (reals) and the design's base units.
#include <cstdint>

namespace dxfxchg {

struct UnitState {
    double u = 1.0 / 60000; // length of one base unit in the design's unit
    int32_t t = 60;         // base units per thousandth
    int32_t originX = 0, originY = 0;
    double divisor = 0; // UNITS_DIVISOR; 0 means none
    double offX = 0, offY = 0;
    double ucsX = 0, ucsY = 0; // $UCSORG of the drawing being read; the import subtracts it
};
UnitState& units();
// Takes u, t and the origin from the active design's header.
void LoadUnitsFromDesign();

double RoundHalfAway(double v);
// Each reports a value outside the 32-bit range of the design as a fatal error.
int32_t DxfToBaseX(double x);
int32_t DxfToBaseY(double y);
int32_t DxfToBaseLength(double l);
int32_t ThousandthsToBase(int32_t n);
double BaseToDxfX(int32_t b);
double BaseToDxfY(int32_t b);
double BaseToDxfLength(int32_t b);
int32_t RadiansToArcMinutes(double r);

} // namespace dxfxchg
