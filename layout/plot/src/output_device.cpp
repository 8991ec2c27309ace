/*
 * Converts design coordinates and lengths from base units to device units, and passes segments and
 * arcs on to the device's slots. A point is mirrored first, then turned in quarter steps, then
 * scaled and shifted by the origin. deviceOrigin applies the same mirror, scale and turn to the
 * design's box to find the shift, so these steps must stay in agreement. A device without an arc
 * slot receives arcs as chains of short chords.
 */
#include "pcb/plot/output_device.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

namespace {

// A zero term counts as 1, so the divisions by the scale below cannot divide by zero.
uint16_t scaleTerm(uint16_t v) {
    return v == 0 ? 1 : v;
}

// Quarter turns counter-clockwise of the device's rotation.
int quarterTurns(const OutputDevice& d) {
    // The added 4 brings negative rotations into 0 to 3: -90 becomes 3 and 450 becomes 1.
    return ((d.rotation / 90) % 4 + 4) % 4;
}

// One turn takes (10, 0) to (0, 10).
DevPoint turnQuarters(int32_t x, int32_t y, int q) {
    switch (q) {
    case 1: return {-y, x};
    case 2: return {-x, -y};
    case 3: return {y, -x};
    default: return {x, y};
    }
}

} // namespace

// Reads the database record on each call and falls back to 0.00001 inch when the stored size is
// not positive.
double inchesPerBaseUnit() {
    DbRec h{};
    DbGet(&h);
    return h.inchesPerBase > 0 ? h.inchesPerBase : 1e-5;
}

// Rounds to the nearest whole number with exact halves toward zero: 2.5 gives 2 and 2.6 gives 3.
// The result is held to plus or minus 2147483647, so it can always be negated.
int32_t devRound(double v) {
    v = v >= 0 ? v + 0.4999 : v - 0.4999;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(v);
}

// The origin is in base units that are already scaled, so only the unit factor applies to it. With
// a factor of 0.01, scale 2 to 1, x = 5000 and origin 1000, the result is 100 + 10 = 110.
DevPoint devPointRaw(const OutputDevice& d, int32_t x, int32_t y) {
    const double uf = inchesPerBaseUnit() * d.unitsPerInch;
    const double mul = scaleTerm(d.scaleMul), div = scaleTerm(d.scaleDiv);
    return {devRound(mul * (x * uf) / div + uf * d.originX), devRound(mul * (y * uf) / div + uf * d.originY)};
}

// The mirror changes the sign of x before the turn; in the other order a quarter turn would mirror
// along the wrong axis.
DevPoint devPoint(const OutputDevice& d, int32_t x, int32_t y) {
    const DevPoint t = turnQuarters(d.mirror ? -x : x, y, quarterTurns(d));
    return devPointRaw(d, t.x, t.y);
}

int32_t devLength(const OutputDevice& d, int32_t length) {
    const double uf = inchesPerBaseUnit() * d.unitsPerInch;
    return devRound(scaleTerm(d.scaleMul) * (length * uf) / scaleTerm(d.scaleDiv));
}

// For sizes that must stay the same whatever the plot scale is.
int32_t devLengthUnscaled(const OutputDevice& d, int32_t length) {
    return devRound(length * inchesPerBaseUnit() * d.unitsPerInch);
}

// Stays in base units, unlike devPoint. The products are formed in 64 bits, and the limits are
// symmetrical so that the sign changes here and in the turn cannot overflow.
DevPoint devScaledRotated(const OutputDevice& d, int32_t x, int32_t y) {
    const int64_t sx = int64_t(x) * scaleTerm(d.scaleMul) / scaleTerm(d.scaleDiv);
    const int64_t sy = int64_t(y) * scaleTerm(d.scaleMul) / scaleTerm(d.scaleDiv);
    const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, -2147483647, 2147483647)); };
    return turnQuarters(d.mirror ? -clamp(sx) : clamp(sx), clamp(sy), quarterTurns(d));
}

// Returns the shift that puts the lowest turned x and y at 0. Turning a box from (0, 0) to (100,
// 50) by 90 degrees gives x from -50 to 0 and y from 0 to 100, so the origin is (50, 0). All four
// corners are tried because a turn or mirror changes which one is lowest.
DevPoint deviceOrigin(const OutputDevice& d, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    const DevPoint c[4] = {devScaledRotated(d, minX, minY), devScaledRotated(d, maxX, minY),
                           devScaledRotated(d, maxX, maxY), devScaledRotated(d, minX, maxY)};
    int32_t lx = c[0].x, ly = c[0].y;
    for (const DevPoint& p : c) {
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
    }
    return {-lx, -ly};
}

// With transform 0 the mirror and the turn are left out, but scale and origin still apply. Returns
// 0 when the device refuses the segment.
int devSegment(OutputDevice& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t layer,
               int transform, uint32_t colour) {
    const DevPoint a = transform ? devPoint(d, x1, y1) : devPointRaw(d, x1, y1);
    const DevPoint b = transform ? devPoint(d, x2, y2) : devPointRaw(d, x2, y2);
    DevSegment s;
    s.x1 = a.x, s.y1 = a.y, s.x2 = b.x, s.y2 = b.y;
    s.width = devLength(d, width);
    s.layer = int16_t(layer);
    s.colour = int32_t(colour);
    return d.opSegment(s) != 0;
}

int devArc(OutputDevice& d, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t cx, int32_t cy, int ccw,
           int32_t width, int32_t layer, int transform, uint32_t colour) {
    if (d.opArc) {
        auto conv = [&](int32_t x, int32_t y) { return transform ? devPoint(d, x, y) : devPointRaw(d, x, y); };
        const DevPoint s = conv(sx, sy), e = conv(ex, ey), c = conv(cx, cy);
        DevArc a;
        a.startX = s.x, a.startY = s.y, a.endX = e.x, a.endY = e.y, a.centreX = c.x, a.centreY = c.y;
        // Mirroring reverses the sense of an arc, so the flag is reversed along with the points.
        a.counterClockwise = d.mirror ? !ccw : (ccw ? 1 : 0);
        a.width = devLength(d, width);
        a.layer = int16_t(layer);
        a.colour = int32_t(colour);
        return d.opArc(a) != 0;
    }
    // The chords are worked out in design coordinates, and devSegment converts each one.
    const std::vector<DevPoint> pts = decomposeArc(sx, sy, cx, cy, ex, ey, width, ccw);
    for (size_t i = 1; i < pts.size(); ++i)
        if (!devSegment(d, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, width, layer, transform, colour))
            break;
    return 1;
}

// Returns points along the arc, both ends included, or nothing for width 0. Chord length follows
// the line width, so wide lines get fewer chords.
std::vector<DevPoint> decomposeArc(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t ex, int32_t ey,
                                   int32_t width, int ccw) {
    std::vector<DevPoint> out;
    if (width == 0)
        return out;
    // A clockwise arc is walked from its other end, so the rest deals with counter-clockwise arcs
    // only and the points come out in that order.
    if (!ccw) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    int32_t a1 = DbCalcAngle(sx - cx, sy - cy), a2 = DbCalcAngle(ex - cx, ey - cy);
    a1 = (a1 % 21600 + 21600) % 21600;
    a2 = (a2 % 21600 + 21600) % 21600;
    // Makes the sweep positive; equal angles become a full turn of 21600 minutes.
    if (a1 >= a2)
        a2 += 21600;
    const int32_t sweep = a2 - a1;
    const double r = std::hypot(double(sx) - cx, double(sy) - cy);
    const double t = width * 0.707;
    double k = 1;
    bool zeroSeen = false, chordOnly = false;
    int32_t step = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        // The step is the angle seen from the centre over a height of t * k at distance r. For r =
        // 1000 and width 100 it is about 242 minutes, which cuts a quarter circle into 23 chords.
        step = DbCalcAngle(devRound(r), devRound(t * k));
        step = (step % 21600 + 21600) % 21600;
        if (step == 0) {
            k += 1;
            zeroSeen = true;
        } else if (step >= sweep / 2) {
            // If the step was 0 before and is now half the sweep or more, no useful step lies
            // between, and a single chord has to do.
            if (zeroSeen) {
                chordOnly = true;
                break;
            }
            k /= 10;
        } else if (sweep / step >= 1000)
            k += 1;
        else
            break;
    }
    out.push_back({sx, sy});
    if (!chordOnly && step > 0)
        for (int32_t a = a1 + step; a < a2; a += step) {
            const int32_t m = a % 21600;
            out.push_back({devRound(cx + r * DbCos(m)), devRound(cy + r * DbSin(m))});
        }
    // The exact end point is added rather than a computed one, so the chain meets whatever joins
    // the arc there.
    out.push_back({ex, ey});
    return out;
}

} // namespace pcb
