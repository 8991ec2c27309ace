/*
 * Fills an area with parallel strokes by cutting its outline with horizontal scan lines. The area
 * and the copper voids over it become a list of polygons with the area first; crossings sorted
 * along each line are then joined in pairs, which leaves the voids open. For a slanted hatch the
 * polygons are turned back to level, scanned, and the strokes turned forward again before they go
 * to the device. A cross hatch runs the same scan a second time with x and y exchanged.
 */
#include "pcb/plot/hatching.h"

#include "pcb/plot/plot_log.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pcb {

using namespace boarddb;

namespace {

constexpr uint16_t kAltEntryHatchHole = 0x4; // edit-level entries whose copper voids cut the hatching

// Remembers which edge of which polygon was hit, so that two hits at the same x can be judged by
// the heights of their edges.
struct Crossing {
    int32_t x;
    int32_t edge;
    int32_t polygon;
};

// Where the scan line from (a, y) to (c, y) meets the edge (e, f)-(g, h): 0 no contact, 1 a
// crossing at x, 2 a collinear overlap, 3 collinear segments touching end to end. Edge ends
// within 2 of the scan line's ends or height are snapped onto them first.
int scanIntersect(int32_t a, int32_t c, int32_t y, int32_t e, int32_t f, int32_t g, int32_t h, int32_t& x) {
    // A point within 2 units of either end of the scan line takes that end's x, so rounding left
    // by a turn does not lose a crossing at the rim.
    auto snapX = [&](int32_t& v) {
        if (std::abs(int64_t(v) - a) <= 2)
            v = a;
        else if (std::abs(int64_t(v) - c) <= 2)
            v = c;
    };
    snapX(e);
    snapX(g);
    // Does the same for heights. On a scan line at 100, an edge from 98 to 250 is treated as
    // starting at 100 and therefore counts as touching the line.
    if (std::abs(int64_t(f) - y) <= 2)
        f = y;
    if (std::abs(int64_t(h) - y) <= 2)
        h = y;
    // Snapping can shrink a tiny edge to a point, which has no crossing to offer.
    if (e == g && f == h)
        return 0;
    if (f == h) {
        if (f != y)
            return 0;
        const int32_t lo = std::min(e, g), hi = std::max(e, g);
        if (hi < a || lo > c)
            return 0;
        // A level edge that begins exactly where the scan line ends, or ends where it begins,
        // shares just that point, which is reported as x.
        if (lo == c) {
            x = c;
            return 3;
        }
        if (hi == a) {
            x = a;
            return 3;
        }
        return 2;
    }
    if (y < std::min(f, h) || y > std::max(f, h))
        return 0;
    if (e == g) {
        if (e < a || e > c)
            return 0;
        x = e;
        return 1;
    }
    // The level case has returned above, so h - f is not 0. The differences are widened first,
    // since they may not fit in 32 bits.
    const double t = double(int64_t(y) - f) / double(int64_t(h) - f);
    const double v = e + t * (double(g) - e);
    const double whole = std::trunc(v), frac = std::fabs(v - whole);
    // Rounds to the nearest whole unit, with halves toward zero: 10.6 becomes 11, -10.6 becomes
    // -11 and 10.5 becomes 10.
    const int32_t r = int32_t(frac > 0.5 ? whole + (v > 0 ? 1 : -1) : whole);
    if (r < a || r > c)
        return 0;
    x = r;
    return 1;
}

// Edge k runs from corner k to the next one; the remainder lets the last edge lead back to corner
// 0.
void edgeYRange(const HatchPolygon& p, int32_t edge, int32_t& lo, int32_t& hi) {
    const DevPoint& s = p.corners[size_t(edge)];
    const DevPoint& t = p.corners[(size_t(edge) + 1) % p.corners.size()];
    lo = std::min(s.y, t.y);
    hi = std::max(s.y, t.y);
}

// Turns about the design's origin, not about the polygon. The box must be worked out anew, because
// the scan takes its range from it.
void rotateAll(std::vector<HatchPolygon>& polys, int32_t minutes) {
    for (HatchPolygon& p : polys) {
        for (DevPoint& c : p.corners)
            ArcRotate(&c.x, &c.y, int16_t(minutes));
        p.calcBox();
    }
}

} // namespace

// A polygon without corners gets an all-zero box.
void HatchPolygon::calcBox() {
    if (corners.empty()) {
        minX = minY = maxX = maxY = 0;
        return;
    }
    minX = maxX = corners[0].x;
    minY = maxY = corners[0].y;
    for (const DevPoint& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
}

// Works on a copy, so the reduction and the conversion to a polygon leave the caller's record as
// it was.
HatchPolygon hatchAddPolygon(const uint8_t* obstacle) {
    std::vector<uint8_t> copy(ObsRec::bufferSize);
    ObsCpy(copy.data(), obstacle);
    ObsReduce(copy.data());
    ObsToPoly(copy.data());
    HatchPolygon p;
    // The stored count is held to the size of the corner array, so a larger number cannot lead
    // past its end.
    const int32_t n = std::min<int32_t>(getField(copy.data(), ObsRec::cornerCount), ObsRec::maxCorners + 1);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* c = element(copy.data(), ObsRec::corners, i);
        p.corners.push_back({getField(c, ObsCorner::x), getField(c, ObsCorner::y)});
    }
    // The edges run from each corner to the next; a closing corner equal to the first adds nothing.
    if (p.corners.size() > 1 && p.corners.front().x == p.corners.back().x &&
        p.corners.front().y == p.corners.back().y)
        p.corners.pop_back();
    p.calcBox();
    return p;
}

// Element 0 is the area itself, and hatchOneDir depends on that order. The voids come from the
// edit-level entries that carry the hatch-hole flag; with no edit level open there are none.
std::vector<HatchPolygon> hatchCollectHoles(const uint8_t* area) {
    std::vector<HatchPolygon> list;
    list.push_back(hatchAddPolygon(area));
    const HatchPolygon& a = list.front();
    std::vector<uint8_t> buf(ObsRec::bufferSize);
    const int32_t last = AltGetDepth() > 0 ? AltGetMax() : 0;
    for (int32_t pos = 1; pos <= last; ++pos) {
        AltView v{};
        if (GetAltView(pos, &v) == 0 || v.kind != DbKind::Obs || !(v.flags & kAltEntryHatchHole))
            continue;
        AltLoad(pos, &v, buf.data());
        if (getField(buf.data(), ObsRec::obsKind) != ObsKindCopperVoid)
            continue;
        HatchPolygon hole = hatchAddPolygon(buf.data());
        if (hole.maxX < a.minX || hole.minX > a.maxX || hole.maxY < a.minY || hole.minY > a.maxY)
            continue;
        list.push_back(std::move(hole));
    }
    return list;
}

// Exchanging x and y lets the horizontal scan produce vertical strokes; hatchOneDir exchanges them
// back when its direction is 2.
void hatchTranspose(HatchPolygon& p) {
    for (DevPoint& c : p.corners)
        std::swap(c.x, c.y);
    p.calcBox();
}

// Returns the strokes for one direction in the same turned coordinates as the polygons. No
// polygons or style 0 give an empty list.
std::vector<HatchStroke> hatchOneDir(const std::vector<HatchPolygon>& polygons, const HatchStyle& style,
                                     int direction) {
    std::vector<HatchStroke> strokes;
    if (polygons.empty() || style.style == 0)
        return strokes;
    // Style 4 is a solid fill: lines half a width apart overlap their neighbours, so a width of 20
    // puts one every 10 units. Other styles use their own pitch, or the default when that is not
    // positive.
    int32_t p = style.style == 4 ? style.width / 2 : (style.pitch > 0 ? style.pitch : style.defaultPitch);
    // No pitch (a solid area of no width, no pitch and no grid) gives no strokes rather than
    // one stroke per base unit.
    if (p <= 0)
        return strokes;
    const HatchPolygon& area = polygons.front();
    std::vector<Crossing> xs; // grows with the outline: no crossing is ever dropped for room
    // The first line lies one pitch above the bottom and the last one below the top, so none runs
    // along the box's edge. The 64-bit counter cannot overflow when the top is near the 32-bit
    // limit.
    for (int64_t y = int64_t(area.minY) + p; y < area.maxY; y += p) {
        xs.clear();
        for (size_t pi = 0; pi < polygons.size(); ++pi) {
            const HatchPolygon& poly = polygons[pi];
            if (y < poly.minY || y > poly.maxY || poly.corners.size() < 2)
                continue;
            const size_t n = poly.corners.size();
            for (size_t k = 0; k < n; ++k) {
                const DevPoint& s = poly.corners[k];
                const DevPoint& t = poly.corners[(k + 1) % n];
                int32_t x = 0;
                const int r = scanIntersect(area.minX, area.maxX, int32_t(y), s.x, s.y, t.x, t.y, x);
                // An edge lying along the scan line adds nothing itself; the edges joined to its
                // two ends supply the crossings there.
                if (r == 0 || r == 2)
                    continue;
                xs.push_back({x, int32_t(k), int32_t(pi)});
            }
        }
        // Sorting puts hits with equal x side by side, which both the vertex test and the pairing
        // below need.
        std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        // A line through a vertex where the outline goes on to the other side meets two edges
        // there that share at most that one height: it counts once.
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                if (xs[i].x != xs[i + 1].x)
                    continue;
                int32_t lo1, hi1, lo2, hi2;
                edgeYRange(polygons[size_t(xs[i].polygon)], xs[i].edge, lo1, hi1);
                edgeYRange(polygons[size_t(xs[i + 1].polygon)], xs[i + 1].edge, lo2, hi2);
                // With edges spanning 0 to 50 and 50 to 90, the shared range is 50 - 50 = 0 and
                // one hit is removed. At a peak both edges span 0 to 50, the shared range is 50
                // and both hits stay, so the pairing after them keeps its order.
                if (std::min(hi1, hi2) - std::max(lo1, lo2) <= 0) {
                    xs.erase(xs.begin() + std::ptrdiff_t(i) + 1);
                    // Removing an entry moves the later ones down, so the search starts again from
                    // the left.
                    changed = true;
                    break;
                }
            }
        }
        // Odd hits open a stroke and even hits close it. An area from 10 to 90 with a void from 40
        // to 60 gives hits at 10, 40, 60 and 90, and so strokes 10 to 40 and 60 to 90. A last hit
        // without a partner draws nothing.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            if (direction == 2)
                strokes.push_back({int32_t(y), xs[i].x, int32_t(y), xs[i + 1].x});
            else
                strokes.push_back({xs[i].x, int32_t(y), xs[i + 1].x, int32_t(y)});
        }
    }
    return strokes;
}

// Reads the hatch settings from the record, builds the polygons and sends each stroke to the
// device. The result is 0 on each path, so it does not tell whether anything was drawn.
int PPHatchObs(OutputDevice& d, const uint8_t* area, uint32_t colour) {
    HatchStyle st;
    st.style = getField(area, ObsRec::fillStyle);
    if (st.style == 0) {
        if (getField(area, ObsRec::obsKind) != ObsKindCopper) {
            plotWarning("An obstacle without a hatch style cannot be hatched; it is not plotted.");
            return 0;
        }
        // Copper without a hatch style is filled solid; other kinds without one are reported and
        // left out above.
        st.style = 4;
    }
    st.width = getField(area, ObsRec::width);
    st.pitch = getField(area, ObsRec::hatchSpacing);
    st.angle = getField(area, ObsRec::setting35);
    st.layer = getField(area, ObsRec::layer);
    DbRec h{};
    DbGet(&h);
    st.defaultPitch = h.gridDiv;
    std::vector<HatchPolygon> polys = hatchCollectHoles(area);
    // The hatch angle is in degrees and the turns are in minutes. For 45 the polygons are turned
    // by -2700 and the finished strokes by +2700.
    const int32_t turn = 60 * st.angle;
    if (st.angle != 0)
        rotateAll(polys, -turn);
    auto emit = [&](const std::vector<HatchStroke>& strokes) {
        for (HatchStroke s : strokes) {
            if (st.angle != 0) {
                ArcRotate(&s.x1, &s.y1, int16_t(turn % 21600));
                ArcRotate(&s.x2, &s.y2, int16_t(turn % 21600));
            }
            devSegment(d, s.x1, s.y1, s.x2, s.y2, st.width, st.layer, 1, colour);
        }
    };
    emit(hatchOneDir(polys, st, 1));
    // Style 2 adds the second set of lines. The polygons are exchanged in place, which is fine
    // only because this is their last use.
    if (st.style == 2) {
        for (HatchPolygon& p : polys)
            hatchTranspose(p);
        emit(hatchOneDir(polys, st, 2));
    }
    return 0;
}

} // namespace pcb
