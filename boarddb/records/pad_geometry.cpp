/*
 * Turns pad offsets and pad extents into board coordinates for any rotation. padBox first asks
 * quarterReach whether the extents can simply change places, and then reachBox adds them to the
 * centre; otherwise rotatedPadBox turns the four corners and takes the box around them. Sums are
 * formed in 64 bits and held at the 32-bit limits before they are stored.
 */
#include "pad_geometry.h"

#include "boarddb/components.h"
#include "boarddb/geometry.h"
#include "boarddb/thru_rec.h"
#include "db_context.h"
#include "records_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace boarddb::rec {
namespace {

// Sums of a coordinate and an offset held at the ends of the coordinate range, never wrapped: a
// record changed through a pointer can still hold what the puts refuse.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

double arcMinutesToRadians(int32_t a) {
    return double(a) * std::numbers::pi / 10800.0;
}

} // namespace

// The turned offset is truncated toward zero before it is added, so the result does not depend on
// where the component stands. An offset of (100, 0) at 2700, an eighth of a turn, moves the pad by
// (70, 70).
void placeOffsetTurned(int32_t x, int32_t y, int32_t r, int32_t dx, int32_t dy, int32_t& ox, int32_t& oy) {
    const double a = arcMinutesToRadians(r);
    const double c = std::cos(a), s = std::sin(a);
    ox = clamp32(int64_t(x) + int64_t(std::trunc(dx * c - dy * s)));
    oy = clamp32(int64_t(y) + int64_t(std::trunc(dx * s + dy * c)));
}

// The angle must already include the pad's own rotation, which is not added here. A pad without a
// shape is fatal, so callers must sort those out first.
Box rotatedPadBox(int32_t x, int32_t y, const uint8_t* pad, int32_t angle) {
    const int shape = getField(pad, ThruPad::shape);
    if (shape == ThruShapeNone)
        fatal(5230097, shape);
    if (shape > ThruShapeAnnular)
        fatal(5230098, shape);
    const int64_t w0 = getField(pad, ThruPad::extent(0)), w1 = getField(pad, ThruPad::extent(1));
    const int64_t w2 = getField(pad, ThruPad::extent(2)), w3 = getField(pad, ThruPad::extent(3));
    // Uneven extents move the centre away from the pad origin: x = 100 with 10 to the left and 30
    // to the right gives 110, and a half width of 20.
    const int64_t cx = (2 * int64_t(x) + w2 - w0) / 2;
    const int64_t cy = (2 * int64_t(y) + w3 - w1) / 2;
    const double hw = double(std::llabs(x + w2 - cx));
    const double hh = double(std::llabs(y + w3 - cy));
    // The table trigonometry of the library, so that pad boxes agree with every other rotation
    // of the design at fractional degrees.
    const double c = DbCos(angle), s = DbSin(angle);
    // Starts inside out, so the first corner sets all four sides.
    Box b = kEmptyBox;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            // With half sizes 20 and 10 at 2700, the outermost corners lie 21 from the centre on
            // each axis after truncation.
            const int32_t px = clamp32(cx + int64_t(std::trunc(sx * hw * c - sy * hh * s)));
            const int32_t py = clamp32(cy + int64_t(std::trunc(sx * hw * s + sy * hh * c)));
            widen(b, Box{px, py, px, py});
        }
    }
    return b;
}

namespace {

// Lifts a negative sum into range, -5400 becoming 16200, but leaves sums of a full turn or more as
// they are; users must take them modulo a turn.
int32_t padAngle(const uint8_t* pad, int32_t compRotation) {
    int32_t angle = compRotation + getField(pad, ThruPad::rotation);
    while (angle < 0)
        angle += 21600;
    return angle;
}

} // namespace

bool quarterReach(const uint8_t* pad, int32_t compRotation, int32_t reach[4]) {
    const int32_t angle = padAngle(pad, compRotation);
    const int shape = getField(pad, ThruPad::shape);
    // Round, thermal and annular pads cover the same box under any turn.
    if (angle % 5400 != 0 && shape != ThruShapeRound && shape != ThruShapeThermal &&
        shape != ThruShapeAnnular)
        return false;
    const int q = angle / 5400;
    // Each quarter turn hands a side the extent of the side before it: at 5400 the left reach is
    // the top extent and the bottom reach the left one. The double modulo keeps the index in 0..3
    // when q exceeds i.
    for (int i = 0; i < 4; ++i)
        reach[i] = getField(pad, ThruPad::extent(((i - q) % 4 + 4) % 4));
    return true;
}

Box reachBox(int32_t x, int32_t y, const int32_t reach[4]) {
    return Box{clamp32(int64_t(x) - reach[0]), clamp32(int64_t(y) - reach[1]), clamp32(int64_t(x) + reach[2]),
               clamp32(int64_t(y) + reach[3])};
}

Box padBox(int32_t x, int32_t y, const uint8_t* pad, int32_t compRotation, int32_t* angleOut) {
    int32_t w[4];
    if (!quarterReach(pad, compRotation, w)) {
        const int32_t angle = padAngle(pad, compRotation);
        if (angleOut)
            *angleOut = angle;
        return rotatedPadBox(x, y, pad, angle);
    }
    // Zero tells the caller that the box is exact for the pad's turn and needs no further
    // rotation.
    if (angleOut)
        *angleOut = 0;
    return reachBox(x, y, w);
}

} // namespace boarddb::rec

extern "C" void CompPadRot(int32_t x, int32_t y, const void* padLayer, int32_t angle, int32_t* left,
                           int32_t* bottom, int32_t* right, int32_t* top) {
    const auto b = boarddb::rec::rotatedPadBox(x, y, boarddb::rec::bytes(padLayer), angle);
    *left = b.left, *bottom = b.bottom, *right = b.right, *top = b.top;
}
