/*
 * Lays out the pads of an array: position, rotation and name for each, then the bounds and centre
 * of the whole. Builder appends pads in numbering order, working in display units that its add
 * method converts to base units. Rows run towards negative y. For a grid, the void is cut last,
 * because the cut finds pads by their place in the full row by row order.
 */
#include "pcb/footprints/pad_array.h"
#include "pcb/footprints/text_helpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace pcb::fp {

// Angles are in minutes, 21600 to a full turn. The % operator keeps the sign, so -5400 stays -5400
// and becomes 16200 after the addition. The largest result, 21599, fits int16_t.
int16_t normaliseRotation(int32_t minutes) {
    int32_t r = minutes % 21600;
    if (r < 0)
        r += 21600;
    return static_cast<int16_t>(r);
}

namespace {

constexpr int32_t unusedLabel = -1;

// One style's generation: a cursor in display units and the two running labels.
class Builder {
public:
    // Holds references to its arguments, so it must not outlive them. a_ is the rotation of
    // ordinary pads, b_ that of pin 1.
    Builder(const PadArrayLiveState& live, const ArrayAlphabet& alphabet, const BaseUnits& units,
            PadArrayLayout& layout)
        : live_(live), alphabet_(alphabet), units_(units), layout_(layout),
          a_(normaliseRotation(layout.defaultPad.rotation)), b_(normaliseRotation(layout.pin1Pad.rotation)),
          xLabel_(live.x.start), yLabel_(live.y.start) {}

    // Returns false for the empty arrays, whose extents are not computed.
    bool build() {
        const int32_t p = live_.x.count, q = live_.y.count;
        switch (live_.style) {
        case ArrayStyle::DualQuad:
            return dualInline(q);
        case ArrayStyle::StaggerX:
            return staggerX(p, q);
        case ArrayStyle::StaggerY:
            return staggerY(p, q);
        case ArrayStyle::ChipCarrier:
            return chipCarrier(p, q);
        case ArrayStyle::Circular:
            return circular(p);
        case ArrayStyle::GridArray:
            return grid(p, q);
        }
        // Reached for a style the switch does not name: a single pad at the origin.
        add(0, 0, a_, live_.x.start, unusedLabel);
        return true;
    }

private:
    // A coordinate that cannot be converted becomes 0 instead of dropping the pad, so the pad
    // count still matches the style, which removeGridVoid checks. Callers may pass rotations
    // beyond a full turn, as they are normalised here.
    void add(double x, double y, int32_t rotation, int64_t xLabel, int64_t yLabel) {
        PadLocation pad;
        pad.x = displayToBase(x, units_.inchesPerBase, units_.displayUnit).value_or(0);
        pad.y = displayToBase(y, units_.inchesPerBase, units_.displayUnit).value_or(0);
        pad.angle = normaliseRotation(rotation);
        pad.name = expandPadName(live_.pattern, labelText(xLabel, live_.x.alphabetic, alphabet_),
                                 labelText(yLabel, live_.y.alphabetic, alphabet_));
        layout_.pads.push_back(std::move(pad));
    }
    void addX(double x, double y, int32_t rotation) {
        add(x, y, rotation, xLabel_, unusedLabel);
        xLabel_ += live_.x.increment;
    }
    void addY(double x, double y, int32_t rotation) {
        add(x, y, rotation, unusedLabel, yLabel_);
        yLabel_ += live_.y.increment;
    }

    // Goes down the first side from the origin, shifting even pads by w, then back up the second
    // side, so numbering runs round the part. Only the first pad takes pin 1's rotation.
    bool dualInline(int32_t q) {
        if (live_.x.count == 1 && q == 1)
            return false;
        const double xs = live_.x.spacing, ys = live_.y.spacing, w = live_.staggerW, z = live_.staggerZ;
        addY(0, 0, b_);
        for (int32_t k = 2; k <= q; ++k)
            addY(k % 2 ? 0 : w, -(k - 1) * ys, a_);
        // Starting wide for an even q makes the second side end unshifted at y 0. With q 4 and
        // spacing 100 it places xs + z at -300, xs at -200, xs + z at -100 and xs at 0.
        bool wide = q % 2 == 0;
        for (int32_t j = 0; j < q; ++j) {
            addY(wide ? xs + z : xs, -(q - 1) * ys + j * ys, a_);
            wide = !wide;
        }
        return true;
    }

    // Odd rows hold p pads, even rows p + rowDelta and start at staggerW. Labels run on from row
    // to row: p 5, rowDelta -1 and q 3 give 5 + 4 + 5 = 14 pads.
    bool staggerX(int32_t p, int32_t q) {
        if (p == 1 && q == 1) {
            add(0, 0, a_, live_.x.start, live_.x.start);
            return true;
        }
        const double xs = live_.x.spacing, ys = live_.y.spacing;
        for (int32_t row = 1; row <= q; ++row) {
            const bool odd = row % 2 == 1;
            const int32_t n = odd ? p : p + live_.rowDelta;
            for (int32_t c = 0; c < n; ++c)
                addX((odd ? 0 : live_.staggerW) + c * xs, -(row - 1) * ys, a_);
        }
        return true;
    }

    // Works column by column, top to bottom, with even pads shifted sideways by staggerW. Labels
    // run on into the next column.
    bool staggerY(int32_t p, int32_t q) {
        if (p == 1 && q == 1) {
            add(0, 0, a_, live_.y.start, live_.y.start);
            return true;
        }
        const double xs = live_.x.spacing, ys = live_.y.spacing;
        for (int32_t col = 1; col <= p; ++col) {
            const double x0 = (col - 1) * xs;
            for (int32_t k = 1; k <= q; ++k)
                addY(k % 2 ? x0 : x0 + live_.staggerW, -(k - 1) * ys, a_);
        }
        return true;
    }

    // n pads from the cursor in steps of (dx, dy); the cursor ends on the last one.
    void side(int32_t n, double dx, double dy, int32_t rotation, bool pin1First) {
        for (int32_t i = 0; i < n; ++i) {
            if (i > 0) {
                cx_ += dx;
                cy_ += dy;
            }
            // True for the very first pad of the array only, which relies on the layout being
            // empty at the start; rebuildPadArray clears it.
            const bool pin1 = pin1First && layout_.pads.empty();
            addX(cx_, cy_, pin1 && !live_.pin1Corner ? b_ : rotation);
        }
    }

    // Walks round the four sides from the top: left, down, right, up and left again, turning pads
    // by 5400 minutes (90 degrees) at each corner. w and z are the x and y steps of the cursor
    // between sides. The total is 2p + 2q pads.
    bool chipCarrier(int32_t p, int32_t q) {
        if (p <= 0)
            return false;
        const double xs = live_.x.spacing, ys = live_.y.spacing, w = live_.staggerW, z = live_.staggerZ;
        int32_t first = 0, rest = p, r = 0;
        cx_ = cy_ = 0;
        // Without pin1Corner, numbering starts in the middle of the top row, and the larger half
        // comes first: p 5 gives 3 pads now and 2 at the end. With it, numbering starts at the top
        // of the left side.
        if (!live_.pin1Corner) {
            first = (p + 1) / 2;
            rest = p - first;
            side(first, -xs, 0, a_, true);
            r = a_ + 5400;
            cx_ -= w;
            cy_ -= z;
        } else {
            r = b_ + 5400;
        }
        side(q, 0, -ys, r, true);
        r += 5400;
        cx_ += w;
        cy_ -= z;
        side(p, xs, 0, r, false);
        r += 5400;
        cx_ += w;
        cy_ += z;
        side(q, 0, ys, r, false);
        r += 5400;
        cx_ -= w;
        cy_ += z;
        // Closes the top row. With p 5 and xs 1 the first part took x 0, -1 and -2; the cursor is
        // now back at x 2, so the last two pads land on 2 and 1.
        side(rest, -xs, 0, r, false);
        return true;
    }

    bool circular(int32_t p) {
        if (p <= 0)
            return false;
        const double radius = live_.radius;
        addX(radius, 0, b_);
        int32_t rotation = a_;
        for (int32_t k = 1; k < p; ++k) {
            // angleStep is in minutes and 10800 of them make pi radians, so a step of 5400 puts
            // the second pad at pi / 2. Working from k each time avoids adding up rounding errors.
            const double theta = static_cast<double>(k) * live_.angleStep * std::numbers::pi / 10800.0;
            rotation = normaliseRotation(rotation + live_.angleStep);
            addX(radius * std::cos(theta), radius * std::sin(theta), rotation);
        }
        return true;
    }

    // Pads go in row by row, the order removeGridVoid depends on. With 3 columns, start 1 and
    // increment 1, the second row's x labels are 1 2 3, or 4 5 6 with continuousNumbering.
    bool grid(int32_t p, int32_t q) {
        if (p == 1 && q == 1) {
            add(0, 0, a_, live_.x.start, live_.y.start);
            return true;
        }
        const double xs = live_.x.spacing, ys = live_.y.spacing;
        for (int32_t row = 1; row <= q; ++row) {
            if (!live_.continuousNumbering)
                xLabel_ = live_.x.start;
            for (int32_t col = 1; col <= p; ++col) {
                add((col - 1) * xs, -(row - 1) * ys, a_, xLabel_, yLabel_);
                xLabel_ += live_.x.increment;
            }
            yLabel_ += live_.y.increment;
        }
        return true;
    }

    const PadArrayLiveState& live_;
    const ArrayAlphabet& alphabet_;
    const BaseUnits& units_;
    PadArrayLayout& layout_;
    int32_t a_, b_;
    int64_t xLabel_, yLabel_;
    // Cursor that chipCarrier and side hand to each other; the other styles work out positions
    // directly.
    double cx_ = 0, cy_ = 0;
};

// Gives the upright box around a rotated pad, at whole degrees. A half turn leaves the box
// unchanged and a quarter turn swaps its sides, so the angle folds into 0 to 90: 135 degrees
// becomes 45 with hx and hy swapped.
Box padBox(const PadLocation& pad, const ArrayPadDef& def) {
    int32_t hx = def.width() / 2, hy = def.height() / 2;
    int32_t degrees = std::abs(static_cast<int32_t>(pad.angle)) / 60;
    if (degrees > 180)
        degrees -= 180;
    if (degrees > 90) {
        std::swap(hx, hy);
        degrees -= 90;
    }
    if (def.shape == 1)
        return {pad.x - hx, pad.y - hy, pad.x + hx, pad.y + hy};
    const double c = cosDeg(degrees), s = sinDeg(degrees);
    const double ex = hx * c + hy * s, ey = hx * s + hy * c;
    return {static_cast<int32_t>(pad.x - ex), static_cast<int32_t>(pad.y - ey),
            static_cast<int32_t>(pad.x + ex), static_cast<int32_t>(pad.y + ey)};
}

} // namespace

// Appends to the layout without clearing it. When the build yields no pads, the extents keep their
// earlier values.
void buildPadArray(const PadArrayLiveState& live, const ArrayAlphabet& alphabet, const BaseUnits& units,
                   PadArrayLayout& layout) {
    Builder builder(live, alphabet, units, layout);
    if (builder.build() && !layout.pads.empty())
        computeArrayExtents(layout);
}

void rebuildPadArray(const PadArrayLiveState& live, const ArrayAlphabet& alphabet, const BaseUnits& units,
                     PadArrayLayout& layout) {
    layout.pads.clear();
    buildPadArray(live, alphabet, units, layout);
    // The extents computed above still hold after the cut, since a valid void is smaller than the
    // grid and centred, leaving the outer ring of pads in place.
    removeGridVoid(live, layout);
}

void computeArrayExtents(PadArrayLayout& layout) {
    if (layout.pads.empty())
        return;
    // The 64-bit type keeps minX + maxX from overflowing when the centre is taken.
    int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = -INT32_MAX, maxY = -INT32_MAX;
    for (size_t i = 0; i < layout.pads.size(); ++i) {
        const PadLocation& pad = layout.pads[i];
        const Box b = padBox(pad, i == 0 ? layout.pin1Pad : layout.defaultPad);
        if (i == 0) {
            layout.bounds = b;
        } else {
            layout.bounds.minX = std::min(layout.bounds.minX, b.minX);
            layout.bounds.minY = std::min(layout.bounds.minY, b.minY);
            layout.bounds.maxX = std::max(layout.bounds.maxX, b.maxX);
            layout.bounds.maxY = std::max(layout.bounds.maxY, b.maxY);
        }
        minX = std::min<int64_t>(minX, pad.x);
        minY = std::min<int64_t>(minY, pad.y);
        maxX = std::max<int64_t>(maxX, pad.x);
        maxY = std::max<int64_t>(maxY, pad.y);
    }
    // The centre is the midpoint of the pad origins, not of the bounds, so pad sizes do not affect
    // it: origins at 0 and 100 give 50.
    layout.centreX = static_cast<int32_t>((minX + maxX) / 2);
    layout.centreY = static_cast<int32_t>((minY + maxY) / 2);
}

// The void must be smaller than the grid and match its parity on each axis, so that it sits
// centred: 10 columns with 4 void leave 3 on each side, while 3 void are refused. A kept centre
// block must fit inside the void in the same way.
bool isGridVoidValid(const PadArrayLiveState& live) {
    const int32_t p = live.x.count, q = live.y.count, xv = live.x.voids, yv = live.y.voids;
    const int32_t xc = live.x.centre, yc = live.y.centre;
    if ((p - xv) % 2 != 0 || (q - yv) % 2 != 0 || xv >= p || yv >= q || xv == 0 || yv == 0)
        return false;
    if (xc == 0 && yc == 0)
        return true;
    return (xv - xc) % 2 == 0 && (yv - yc) % 2 == 0 && xc < xv && yc < yv && (xc - yc) % 2 == 0;
}

void removeGridVoid(const PadArrayLiveState& live, PadArrayLayout& layout) {
    if (live.style != ArrayStyle::GridArray || !isGridVoidValid(live))
        return;
    const int32_t p = live.x.count, q = live.y.count;
    // Also keeps the index computed in the loop below within layout.pads.
    if (static_cast<int64_t>(p) * q != static_cast<int64_t>(layout.pads.size()))
        return; // not the row-major grid the void describes
    // Gives the 1-based inclusive range of the c central positions out of n: n 10 and c 2 give 5
    // to 6, n 9 and c 3 give 4 to 6. A zero count gives the empty range 1 to 0.
    auto keptRange = [](int32_t n, int32_t c, int32_t& lo, int32_t& hi) {
        if (c <= 0) {
            lo = 1;
            hi = 0;
        } else if (n % 2 == 0) {
            lo = n / 2 - c / 2 + 1;
            hi = n / 2 + c / 2;
        } else {
            const int32_t m = n / 2 + 1;
            lo = m - c / 2;
            hi = m + c / 2;
        }
    };
    int32_t kx0, kx1, ky0, ky1;
    keptRange(p, live.x.centre, kx0, kx1);
    keptRange(q, live.y.centre, ky0, ky1);
    // Also 1-based and inclusive: 10 columns with 4 void give 4 to 7.
    const int32_t vx0 = (p - live.x.voids) / 2 + 1, vx1 = p - (p - live.x.voids) / 2;
    const int32_t vy0 = (q - live.y.voids) / 2 + 1, vy1 = q - (q - live.y.voids) / 2;
    std::vector<PadLocation> kept;
    kept.reserve(layout.pads.size());
    for (int32_t row = 1; row <= q; ++row)
        for (int32_t col = 1; col <= p; ++col) {
            const bool inVoid = row >= vy0 && row <= vy1 && col >= vx0 && col <= vx1;
            // The kept block is empty unless both its column and row counts are set.
            const bool inKept = live.x.centre > 0 && live.y.centre > 0 && col >= kx0 && col <= kx1 &&
                                row >= ky0 && row <= ky1;
            // Surviving pads keep the names they got in the full grid, so the numbering has gaps
            // where the void is.
            if (!inVoid || inKept)
                kept.push_back(std::move(layout.pads[static_cast<size_t>((row - 1) * p + col - 1)]));
        }
    layout.pads = std::move(kept);
}

// Quarter turns are returned exactly because std::sin of a rounded pi gives about 1.2e-16 instead
// of 0, and such a residue can cost a whole unit when padBox truncates to int32_t.
double sinDeg(double degrees) {
    if (degrees == 0 || degrees == 180 || degrees == 360)
        return 0;
    if (degrees == 90)
        return 1;
    if (degrees == 270)
        return -1;
    return std::sin(degrees * std::numbers::pi / 180.0);
}

double cosDeg(double degrees) {
    if (degrees == 0 || degrees == 360)
        return 1;
    if (degrees == 90 || degrees == 270)
        return 0;
    if (degrees == 180)
        return -1;
    return std::cos(degrees * std::numbers::pi / 180.0);
}

} // namespace pcb::fp
