/*
 * Converts a laid-out array and its outlines into pixel shapes for a preview window. Everything
 * that will be shown is first collected into one bounding box, which sets a single scale and
 * centre; pads, outlines and markers then go through the same mapping, so they stay aligned. Board
 * y grows upward and window y downward, so the mapping flips it. The result only describes the
 * shapes and draws nothing.
 */
#include "pcb/footprints/array_preview.h"

#include "pcb/footprints/array_outlines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pcb::fp {

namespace {

// The clamp keeps the value within the range of int before the cast, and fractions are cut toward
// zero.
int pixels(double v) {
    return static_cast<int>(std::trunc(std::clamp(v, -1e7, 1e7)));
}

} // namespace

PreviewPad previewPad(const ArrayPadDef& def, int16_t rotation, double scale, PreviewPoint at) {
    PreviewPad p;
    p.centre = at;
    p.shape = def.shape;
    p.colour = def.colour;
    // Pads keep at least one pixel, so they stay visible at a small scale; 0.4 pixels would
    // otherwise be cut to 0. The drill may become 0.
    p.width = std::max(1, pixels(def.width() * scale));
    p.height = std::max(1, pixels(def.height() * scale));
    p.drill = std::max(0, pixels((double(def.drill[0]) + def.drill[1]) * scale));
    // Turned counter-clockwise on the board, whose y grows upward; the window's grows downward.
    const double turn = normaliseRotation(rotation) * std::numbers::pi / 10800.0;
    const double c = std::cos(turn), s = std::sin(turn);
    // The offset is turned before it is rounded to pixels. At 5400 minutes of arc c is 0 and s is
    // 1, so the offset (10, 0) lands 10 pixels above the centre.
    const auto turned = [&](double dx, double dy) {
        return PreviewPoint{at.x + static_cast<int>(std::lround(dx * c - dy * s)),
                            at.y - static_cast<int>(std::lround(dx * s + dy * c))};
    };
    const double hw = p.width / 2.0, hh = p.height / 2.0;
    // Shapes 2 and 4 get four turned corners and shape 3 the two ends of a thick line. Any other
    // shape leaves the outline empty, with only centre, width and height to go by.
    if (def.shape == 2 || def.shape == 4) {
        p.outline = {turned(-hw, -hh), turned(hw, -hh), turned(hw, hh), turned(-hw, hh)};
    } else if (def.shape == 3) {
        // A line with round ends as wide as the smaller side: the oblong.
        const double half = (std::max(p.width, p.height) - std::min(p.width, p.height)) / 2.0;
        // The round ends add half the pen width on each side, so the line is shorter than the pad:
        // 40 by 10 gives pen 10 and ends at -15 and 15, which cover 40 again. Equal sides put both
        // ends on the centre.
        p.penWidth = std::min(p.width, p.height);
        p.outline = p.width >= p.height ? std::vector{turned(-half, 0), turned(half, 0)}
                                        : std::vector{turned(0, -half), turned(0, half)};
    }
    return p;
}

ArrayPreview arrayPreview(const PadArrayLiveState& live, const PadArrayLayout& layout, const BaseUnits& units,
                          int width, int height) {
    ArrayPreview out;
    // Ten pixels are kept free on every side, so a window of 20 or less would give a scale of zero
    // or below.
    if (layout.pads.empty() || width <= 20 || height <= 20)
        return out;
    const ArrayOutlines outlines = arrayOutlines(live, layout, units);
    // What must fit: the pads' copper and every outline shown.
    double minX = layout.bounds.minX, minY = layout.bounds.minY, maxX = layout.bounds.maxX,
           maxY = layout.bounds.maxY;
    const auto take = [&](double x, double y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    };
    for (const ArrayOutline* o : {outlines.place ? &*outlines.place : nullptr,
                                  outlines.silkscreen ? &*outlines.silkscreen : nullptr,
                                  outlines.pin1Mark ? &*outlines.pin1Mark : nullptr}) {
        if (!o)
            continue;
        if (o->circle && o->corners.size() >= 2) {
            // A circle's corners do not cover its extent, so its box is taken from the centre,
            // corner 1, and the radius to corner 0.
            const double r = std::fabs(double(o->corners[0].x) - o->corners[1].x);
            take(o->corners[1].x - r, o->corners[1].y - r);
            take(o->corners[1].x + r, o->corners[1].y + r);
        } else {
            for (const OutlineCorner& c : o->corners)
                take(double(c.x), double(c.y));
        }
    }
    // An extent of at least 1 avoids a division by zero when everything lies on one point or line.
    const double ex = std::max(1.0, maxX - minX), ey = std::max(1.0, maxY - minY);
    // The tighter direction decides, so that both fit: a box of 1000 by 400 in a window of 420 by
    // 220 gives 0.4 from the width and 0.5 from the height, and 0.4 is used.
    const double s = std::min((height - 20) / ey, (width - 20) / ex);
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    out.scale = s;
    // The middle of the box goes to the middle of the window. In that example the left edge lands
    // at 210 - 0.4 x 500 = 10 pixels.
    const auto at = [&](double x, double y) {
        return PreviewPoint{static_cast<int>(std::lround(width / 2.0 + s * (x - cx))),
                            static_cast<int>(std::lround(height / 2.0 - s * (y - cy)))};
    };
    for (size_t i = 0; i < layout.pads.size(); ++i) {
        const PadLocation& pad = layout.pads[i];
        // The first pad is pin 1 and takes its own padstack; the others share the default one.
        PreviewPad p = previewPad(i == 0 ? layout.pin1Pad : layout.defaultPad, pad.angle, s, at(pad.x, pad.y));
        if (!live.showDrillHole)
            p.drill = 0;
        // The halving is in whole pixels, so a pad 15 pixels across gives 7 and stays unnamed,
        // while 16 gives a name 8 pixels high.
        if (live.showPadNames && std::min(p.width, p.height) / 2 > 7) {
            p.name = pad.name;
            p.nameHeight = std::min(p.width, p.height) / 2;
        }
        out.pads.push_back(std::move(p));
    }
    // Absent outlines add nothing. Circles are passed on as centre and scaled radius, other
    // outlines as mapped points in their original order.
    const auto add = [&](const std::optional<ArrayOutline>& o, PreviewOutline::Kind kind) {
        if (!o)
            return;
        PreviewOutline shown;
        shown.kind = kind;
        shown.circle = o->circle;
        if (o->circle && o->corners.size() >= 2) {
            shown.centre = at(double(o->corners[1].x), double(o->corners[1].y));
            shown.radius = static_cast<int>(std::lround(s * std::fabs(double(o->corners[0].x) - o->corners[1].x)));
        } else {
            for (const OutlineCorner& c : o->corners)
                shown.points.push_back(at(double(c.x), double(c.y)));
        }
        out.outlines.push_back(std::move(shown));
    };
    add(outlines.place, PreviewOutline::Place);
    add(outlines.silkscreen, PreviewOutline::Silkscreen);
    // The pin 1 mark is shown with the same kind as the silkscreen.
    add(outlines.pin1Mark, PreviewOutline::Silkscreen);
    out.pin1Marker = at(layout.pads.front().x, layout.pads.front().y);
    out.centreMarker = at(layout.centreX, layout.centreY);
    return out;
}

} // namespace pcb::fp
