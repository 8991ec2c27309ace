/*
 * Builds the place outline, the silkscreen and the pin 1 mark around pads that are already laid
 * out, all in base units. Each is made only when the live state asks for it. The shapes depend on
 * the pad order: the first pad is pin 1 and the last one closes the grid, while other styles use
 * the span of all pad centres or the layout's centre. Circles travel as three corners that readers
 * must interpret through the circle flag.
 */
#include "pcb/footprints/array_outlines.h"

#include "pcb/footprints/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb::fp {

namespace {

// The outline margin and line width in the design's display unit.
struct OutlineUnits {
    double margin, lineWidth;
};
OutlineUnits outlineUnits(int code) {
    switch (code) {
    case 1:
        return {50, 8};
    case 2:
        return {1.05, 0.008};
    case 3:
        return {2.667, 0.02};
    case 4:
        return {2.67, 0.2};
    default:
        return {267, 203};
    }
}

// Base units per display unit.
double basePerDisplay(const BaseUnits& u) {
    // With 0.00001 inch per base unit and mils shown, this is 1 / (0.00001 x 1000) = 100 base
    // units per mil.
    return 1.0 / (u.inchesPerBase * displayUnits(u.displayUnit).perInch);
}

struct Span {
    int64_t minX, minY, maxX, maxY;
};
// Measures pad centres, not copper. The limits start inside out so that the first pad replaces all
// of them; an empty layout would leave them that way, which arrayOutlines prevents by returning
// first.
Span span(const PadArrayLayout& layout) {
    Span s{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const PadLocation& p : layout.pads) {
        s.minX = std::min<int64_t>(s.minX, p.x);
        s.minY = std::min<int64_t>(s.minY, p.y);
        s.maxX = std::max<int64_t>(s.maxX, p.x);
        s.maxY = std::max<int64_t>(s.maxY, p.y);
    }
    return s;
}

// The first corner is repeated at the end to close the path.
ArrayOutline rectangle(int64_t l, int64_t e, int64_t r, int64_t u) {
    return {{{l, e}, {r, e}, {r, u}, {l, u}, {l, e}}, false};
}

// The corners are a point on the circle, the tagged centre and the first point again. The radius
// is the x distance between the first two: left 0 and right 200 give centre 100 and radius 100.
ArrayOutline circle(int64_t left, int64_t right, int64_t y) {
    return {{{left, y}, {(left + right) / 2, y, outlineCircleCentre}, {left, y}}, true};
}

ArrayOutline placeOutline(const PadArrayLiveState& live, const PadArrayLayout& layout, int64_t radius) {
    const int64_t g = live.placeSpacing;
    const PadLocation& f = layout.pads.front();
    if (live.style == ArrayStyle::GridArray) {
        // From pin 1's corner to the last pad's.
        const PadLocation& l = layout.pads.back();
        return {{{f.x - g, f.y + g}, {l.x + g, f.y + g}, {l.x + g, l.y - g}, {f.x - g, l.y - g}, {f.x - g, f.y + g}},
                false};
    }
    // Pin 1 is taken as the rightmost pad, so the circle reaches one diameter to its left. Pin 1
    // at x 1000, radius 500 and spacing 50 give -50 to 1050, centred on 500.
    if (live.style == ArrayStyle::Circular)
        return circle(f.x - 2 * radius - g, f.x + g, f.y);
    const Span s = span(layout);
    return rectangle(s.minX - g, s.minY - g, s.maxX + g, s.maxY + g);
}

} // namespace

double outlineMargin(const BaseUnits& units) {
    return outlineUnits(units.displayUnit).margin * basePerDisplay(units);
}

int32_t outlineLineWidth(const BaseUnits& units) {
    return static_cast<int32_t>(std::lround(outlineUnits(units.displayUnit).lineWidth * basePerDisplay(units)));
}

ArrayOutlines arrayOutlines(const PadArrayLiveState& live, const PadArrayLayout& layout, const BaseUnits& units) {
    ArrayOutlines out;
    // The code below takes the first and last pad, which an empty layout does not have.
    if (layout.pads.empty())
        return out;
    const int64_t radius = static_cast<int32_t>(live.radius * basePerDisplay(units));
    const double margin = outlineMargin(units);
    if (live.createPlaceOutline)
        out.place = placeOutline(live, layout, radius);
    if (!live.createSilkscreen)
        return out;
    // The spacing is used directly as base units, unlike the radius and the x spacing, which are
    // converted from display units first.
    const int64_t s = live.silkSpacing;
    const PadLocation& f = layout.pads.front();
    int64_t L = 0, R = 0, E = 0, U = 0;
    switch (live.style) {
    case ArrayStyle::GridArray: {
        const PadLocation& l = layout.pads.back();
        L = f.x - s, R = l.x + s, E = f.y + s, U = l.y - s;
        break;
    }
    case ArrayStyle::Circular:
        // A negative spacing larger than the radius would swap the circle's left and right, so no
        // silkscreen or pin 1 mark is made. A place outline built above is still returned.
        if (s < 0 && -s > radius)
            return out;
        R = f.x + s, L = f.x - 2 * radius - s, E = U = f.y;
        break;
    case ArrayStyle::DualQuad: {
        const Span sp = span(layout);
        const int64_t X = displayToBase(live.x.spacing, units.inchesPerBase, units.displayUnit).value_or(0);
        // Positive spacing moves the lines inside the two columns, negative spacing outside. With
        // columns at 0 and 300 and a pitch of 300, a spacing of 50 gives L = 250 and R = 50, while
        // -50 gives L = -50 and R = 350. L can therefore lie to the right of R.
        if (s < 0)
            L = sp.minX + s, R = sp.maxX - s;
        else
            L = sp.minX + X - s, R = sp.maxX - X + s;
        E = static_cast<int64_t>(sp.minY - margin);
        U = static_cast<int64_t>(sp.maxY + margin);
        break;
    }
    case ArrayStyle::ChipCarrier:
        // Here the spacing is measured from the array's centre, so 200 draws a square with sides
        // of 400.
        L = layout.centreX - s, R = layout.centreX + s, E = layout.centreY - s, U = layout.centreY + s;
        break;
    default: {
        const Span sp = span(layout);
        L = sp.minX - s, R = sp.maxX + s, E = sp.minY - s, U = sp.maxY + s;
    }
    }
    const int64_t e = layout.defaultPad.width() / 2;
    ArrayOutline silk;
    if (live.style == ArrayStyle::Circular) {
        silk = circle(L, R, E);
    } else if (!live.addNotch) {
        silk = rectangle(L, E, R, U);
    } else if (live.style == ArrayStyle::DualQuad) {
        // A notch a fifth of the width wide in the middle of the upper edge, down to pin 1's row
        // when a tenth of the width would end above it.
        const int64_t mid = (L + R) / 2, h = (L - R) / 10, depth = std::llabs(L - R) / 10;
        const int64_t floor = std::min<int64_t>(U - depth, f.y);
        // h keeps the sign of L - R so that the path runs from R to L without crossing itself. For
        // L = 250 and R = 50, mid is 150 and h is 20, and the notch lies between 130 and 170.
        silk.corners = {{R, U}, {mid - h, U},     {mid - h, floor}, {mid + h, floor}, {mid + h, U},
                        {L, U}, {L, E},           {R, E},           {R, U}};
    } else if (live.style == ArrayStyle::GridArray) {
        // In a grid E is the upper edge, so the corner beside pin 1 is at L and E. It is cut at 45
        // degrees by half a pad width: L = 0, E = 100 and e = 10 join (0, 90) to (10, 100).
        silk.corners = {{L + e, E}, {R, E}, {R, U}, {L, U}, {L, E - e}, {L + e, E}};
    } else {
        // For the remaining styles U is the upper edge, and the cut corner is at L and U.
        silk.corners = {{L + e, U}, {R, U}, {R, E}, {L, E}, {L, U - e}, {L + e, U}};
    }
    out.silkscreen = std::move(silk);
    if (live.style == ArrayStyle::Circular && live.addNotch) {
        // The mark is an open path one pad height tall on pin 1's row, starting and ending at the
        // circle's right side.
        const int64_t g = layout.defaultPad.height() / 2;
        const int64_t beyond = static_cast<int64_t>(R + margin / 2);
        out.pin1Mark = ArrayOutline{{{R, f.y + g}, {beyond, f.y + g}, {beyond, f.y - g}, {R, f.y - g}}, false};
    }
    return out;
}

} // namespace pcb::fp
