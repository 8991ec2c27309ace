/*
 * Counts the pads of an array, measures its overall size in display units and refuses arrays
 * beyond the limits. The size is the span between the outer pad centres, worked out separately for
 * each style, plus the pads' own width and height. Refusals are returned as text and caption for
 * the caller to show; an empty one, or an empty list, means accepted.
 */
#include "pcb/footprints/pad_array.h"
#include "pcb/footprints/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace pcb::fp {

// The arguments are 64 bits wide so that the product of two 32-bit counts cannot overflow before
// it is compared with the limit. A dual style with q = 12 has 24 pads whatever p is.
int64_t padCountFor(ArrayStyle style, int64_t p, int64_t q) {
    switch (style) {
    case ArrayStyle::DualQuad:
        return 2 * q;
    case ArrayStyle::ChipCarrier:
        return 2 * (p + q);
    case ArrayStyle::Circular:
        return p;
    default:
        return p * q;
    }
}

Refusal checkPadCount(ArrayStyle style, int64_t p, int64_t q) {
    const int64_t n = padCountFor(style, p, q);
    if (n <= maxArrayPads)
        return {};
    return {"The number of pads exceeds Layouts limit of " + std::to_string(maxArrayPads - 1) + " per symbol",
            "Too Many Pads: " + std::to_string(n) + " pads"};
}

namespace {

// With more than one row, the result is the distance between the outermost of the positions 0, w,
// s and s + z. For s = 100, w = -20 and z = 10 they run from -20 to 110: x starts at 120 and the
// last line adds z, giving 130. With a single row the staggers do not count.
double dualInlineWidth(double s, double w, double z, int32_t q) {
    if (q == 1)
        return s;
    double x = s - w;
    if (w >= 0 || w >= z + s)
        x = s;
    if (w > 0 && w > s && w >= z + s)
        x += w - s;
    if (z < 0 && z + s < 0 && z <= w - s)
        x -= z + s;
    return z > 0 && z > w - s ? x + z : x;
}

// A positive stagger widens the span at both ends, so 100 with a stagger of 10 gives 120. A
// negative one no longer than the span leaves it at 100.
double quadSpan(double pitchSpan, double stagger) {
    if (stagger > 0)
        return pitchSpan + 2 * stagger;
    if (stagger < 0 && pitchSpan < std::fabs(stagger))
        return pitchSpan + 2 * std::fabs(stagger);
    return pitchSpan;
}

} // namespace

ArraySize arraySize(const PadArrayLiveState& live, const PadArrayLayout& layout, const BaseUnits& units) {
    const double toDisplay = units.inchesPerBase * displayUnits(units.displayUnit).perInch;
    // Half of each pad reaches past the outer centres, so the mean of the pin 1 and default sizes
    // is added: widths of 60 and 40 add 50.
    const double padW = (layout.pin1Pad.width() + layout.defaultPad.width()) * toDisplay / 2;
    const double padH = (layout.pin1Pad.height() + layout.defaultPad.height()) * toDisplay / 2;
    const int32_t p = live.x.count, q = live.y.count;
    // Spans are measured whatever the sign of the spacing: a negative pitch mirrors the array,
    // it does not make it smaller.
    const double xs = std::fabs(live.x.spacing), ys = std::fabs(live.y.spacing);
    const double w = live.staggerW, z = live.staggerZ;
    double width = 0, height = 0;
    switch (live.style) {
    case ArrayStyle::DualQuad:
        width = std::fabs(dualInlineWidth(xs * (p - 1), w, z, q));
        height = (q - 1) * ys;
        break;
    case ArrayStyle::StaggerX:
        if (p == 1 && q == 1)
            return {};
        // The stagger widens the array by its size in either direction, and a row delta of 1 adds
        // one more pitch: p = 5, pitch 100, stagger 50 and delta 1 give 400 + 50 + 100 = 550.
        width = xs * (p - 1) + std::fabs(w);
        if (live.rowDelta == 1)
            width += xs;
        else if (live.rowDelta == -1 && xs * (p - 1) < 1)
            width -= xs;
        height = (q - 1) * ys;
        if (live.rowDelta == -1 && p == 1)
            height -= ys;
        break;
    case ArrayStyle::StaggerY:
        if (p == 1 && q == 1)
            return {};
        width = xs * (p - 1) + std::fabs(w);
        height = (q - 1) * ys;
        break;
    case ArrayStyle::ChipCarrier:
        width = quadSpan(xs * (p - 1), w);
        height = quadSpan(ys * (q - 1), z);
        break;
    case ArrayStyle::Circular: {
        const double g = live.angleStep / 60; // whole degrees
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int32_t i = 0; i < std::max(p, 0); ++i) {
            // fmod keeps the sign of a negative step, so 360 is added to bring the angle into one
            // turn: -90 becomes 270.
            const double a = std::fmod(i * g, 360.0);
            const double x = live.radius * cosDeg(a < 0 ? a + 360 : a),
                         y = live.radius * sinDeg(a < 0 ? a + 360 : a);
            // The first pad seeds all four extremes; starting from zero would count the circle's
            // centre as part of the array.
            if (i == 0) {
                minX = maxX = x;
                minY = maxY = y;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        width = maxX - minX;
        height = maxY - minY;
        break;
    }
    case ArrayStyle::GridArray:
        if (p == 1 && q == 1)
            return {};
        width = (p - 1) * xs;
        height = (q - 1) * ys;
        break;
    }
    return {width + padW, height + padH};
}

std::vector<Refusal> checkArraySize(const PadArrayLiveState& live, const PadArrayLayout& layout,
                                    const BaseUnits& units) {
    std::vector<Refusal> refusals;
    const int code = units.displayUnit;
    // Only codes 1 to 5 have a limit text, so this test also keeps the index into limits within
    // the table. Other codes are accepted unmeasured.
    if (code < 1 || code > 5)
        return refusals;
    // These texts spell out the limit for each unit code and must be changed together with
    // maxArrayInches. Entry 0 only fills the place of an unused code.
    static const char* limits[] = {
        "", "32000 mils", "32 inches", "81.28 centimeters", "812.8 millimeters", "812800 microns"};
    const double limit = maxArrayInches * displayUnits(code).perInch;
    // Width and height are tested separately, so one array can return two refusals.
    const ArraySize size = arraySize(live, layout, units);
    const std::string caption = "Array too large";
    if (size.width > limit)
        refusals.push_back({std::string("Width must be less than ") + limits[code], caption});
    if (size.height > limit)
        refusals.push_back({std::string("Height must be less than ") + limits[code], caption});
    return refusals;
}

} // namespace pcb::fp
