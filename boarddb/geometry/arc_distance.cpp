// Distances to arcs and the box of an arc. Full circles and the part of a segment that lies
// within an arc's sector are measured exactly; everything else through sample points of the
// arc (DecomposeArc), as the stored designs' checks measured them.
#include "boarddb/errors.h"
#include "boarddb/geometry.h"
#include "frame/db_block.h"
#include "geometry/geometry_internal.h"
#include "geometry/obstacle_corners.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace boarddb::geom {
namespace {

// The samples of an arc never exceed this many, so they fit an obstacle record.
constexpr int32_t kMaxArcSamples = 1000;

struct ArcParts {
    Pt start, centre, end;
    bool full;
};

ArcParts partsOf(const DbArc& a) {
    const Pt s{a.startX, a.startY}, e{a.endX, a.endY};
    return {s, {a.centreX, a.centreY}, e, s == e};
}

const DbBlock& arcDesign(int32_t noDbCode) {
    const DbBlock* db = activeDb();
    if (!db)
        ComErrInt(noDbCode, 0);
    return *db;
}

// The sample points of the arc turning counter-clockwise from S to E (at most half a turn
// unless it is a full circle).
std::vector<Pt> arcSamples(const DbArc& arc) {
    const DbBlock& db = arcDesign(5263201);
    ArcParts p = partsOf(arc);
    if (crossSign(p.centre, p.start, p.end) < 0)
        std::swap(p.start, p.end);
    int32_t a1 = DbCalcAngle(clampToInt32(p.start.x - p.centre.x), clampToInt32(p.start.y - p.centre.y));
    int32_t a2 = DbCalcAngle(clampToInt32(p.end.x - p.centre.x), clampToInt32(p.end.y - p.centre.y));
    if (a2 < a1)
        a2 += 21600;
    if (a1 == a2) {
        a1 = 0;
        a2 = 21600;
    }
    const int64_t r = pointPoint(p.centre, p.start);
    const double unitSize = db.header.inchesPerBase > 0 ? db.header.inchesPerBase : 1;
    // The angle that an offset of h x 0.008 inch subtends at the radius, growing h until fewer
    // than 1000 steps cover the arc. A step of half the sweep or more goes back to a tenth of h;
    // when even that met a zero step the arc is too small to sample and keeps its two ends.
    int32_t step = 0;
    bool zeroSeen = false, twoEnds = false;
    int64_t h = 1;
    for (int guard = 0;; ++guard) {
        const double offset = std::min(double(h) * 0.008 / unitSize, 2147483647.0);
        step = DbCalcAngle(clampToInt32(r), static_cast<int32_t>(offset));
        if (guard > 100000) {
            twoEnds = true;
            break;
        }
        if (step == 0) {
            zeroSeen = true;
            ++h;
            continue;
        }
        if (step >= (a2 - a1) / 2) {
            if (zeroSeen) {
                if (DebugMode)
                    OutStr("DecomposeArc: Infinite loop");
                twoEnds = true;
                break;
            }
            h /= 10;
            continue;
        }
        if ((a2 - a1) / step < kMaxArcSamples)
            break;
        ++h;
    }
    std::vector<Pt> samples;
    if (twoEnds)
        return {p.start, p.end};
    for (int32_t angle = a1; angle <= a2 && int32_t(samples.size()) < kMaxArcSamples + 1; angle += step) {
        int32_t x = clampToInt32(r), y = 0;
        ArcRotate(&x, &y, int16_t(angle >= 21600 ? angle - 21600 : angle));
        samples.push_back({p.centre.x + x, p.centre.y + y});
    }
    return samples;
}

int64_t pointToSamples(Pt p, const std::vector<Pt>& samples) {
    int64_t d = INT64_MAX;
    for (Pt s : samples)
        d = std::min(d, pointPoint(p, s));
    return d;
}

// A segment against an arc, splitting the segment at the rays through the arc's ends.
int64_t segArcSector(Pt a, Pt b, const DbArc& arc) {
    ArcParts p = partsOf(arc);
    if (p.full)
        return std::max<int64_t>(0, pointSeg(p.centre, a, b) - pointPoint(p.start, p.centre));
    if (arc.direction & DbArcCw)
        std::swap(p.start, p.end);
    const int64_t r = pointPoint(p.start, p.centre);
    const Pt c = p.centre, s = p.start, e = p.end;
    if (crossSign(c, a, b) < 0)
        std::swap(a, b);
    if (crossSign(c, e, a) != -1)
        return pointSeg(e, a, b);
    if (crossSign(c, s, b) != 1)
        return pointSeg(s, a, b);
    const bool aInside = crossSign(c, s, a) != -1, bBeyondEnd = crossSign(c, e, b) == 1;
    auto ray = [&](Pt through, int32_t code) {
        Pt x{0, 0};
        if (lineCrossing(x, c, through, a, b) != 1)
            ComErrInt(code, 0);
        return x;
    };
    if (aInside && !bBeyondEnd)
        return segCircle(r, c, a, b);
    if (aInside) {
        const Pt x = ray(e, 5263017);
        return std::min(pointSeg(e, x, b), segCircle(r, c, a, x));
    }
    const Pt x = ray(s, 5263014);
    int64_t d = std::min(pointSeg(s, a, x), segCircle(r, c, x, b));
    if (bBeyondEnd) {
        Pt x2{0, 0};
        if (lineCrossing(x2, c, e, x, b) != 1)
            ComErrInt(5263015, 0);
        d = std::min(d, pointSeg(e, x2, b));
    }
    return d;
}

} // namespace

bool pointInSector(Pt p, const DbArc& arc) {
    ArcParts a = partsOf(arc);
    if (a.full)
        return true;
    if (arc.direction & DbArcCw)
        std::swap(a.start, a.end);
    const int first = crossSign(a.centre, a.start, p), second = crossSign(a.centre, a.end, p);
    return first == 0 || second == 0 || (first == 1 && second == -1);
}

int64_t segCircle(int64_t r, Pt c, Pt a, Pt b) {
    const int64_t da = pointPoint(a, c), db = pointPoint(b, c);
    if ((da >= r && r >= db) || (da <= r && r <= db))
        return 0;
    if (da < r && db < r)
        return r - std::max(da, db);
    const int64_t d = pointSeg(c, a, b);
    return d <= r ? 0 : d - r;
}

BOARDDB_API void DecomposeArc(const DbArc* arc, void* outline) {
    const std::vector<Pt> samples = arcSamples(*arc);
    for (size_t i = 0; i < samples.size(); ++i)
        setObsPoint(outline, int32_t(i), clampToInt32(samples[i].x), clampToInt32(samples[i].y));
    setField(outline, ObsRec::cornerCount, int16_t(samples.size()));
}

BOARDDB_API int32_t DistPointArc(int32_t px, int32_t py, const DbArc* arc) {
    const ArcParts a = partsOf(*arc);
    if (a.full)
        return clampDistance(
            std::max<int64_t>(0, pointPoint({px, py}, a.centre) - pointPoint(a.start, a.centre)));
    return clampDistance(pointToSamples({px, py}, arcSamples(*arc)));
}

BOARDDB_API int32_t DistSegArc(int32_t ax, int32_t ay, int32_t bx, int32_t by, const DbArc* arc) {
    const Pt a{ax, ay}, b{bx, by};
    const ArcParts p = partsOf(*arc);
    if (p.full) {
        const int64_t r = pointPoint(p.start, p.centre);
        if (IntSegArc(ax, ay, bx, by, arc))
            return 0;
        const int64_t da = pointPoint(a, p.centre), db = pointPoint(b, p.centre);
        if (da < r && db < r)
            return clampDistance(r - std::max(da, db));
        if (da > r && db > r)
            return clampDistance(std::max<int64_t>(0, std::min({da, db, pointSeg(p.centre, a, b)}) - r));
    }
    int64_t d = INT64_MAX;
    for (Pt s : arcSamples(*arc))
        d = std::min(d, pointSeg(s, a, b));
    return clampDistance(d);
}

BOARDDB_API int32_t DistRectArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const DbArc* arc) {
    const int64_t lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
    const ArcParts p = partsOf(*arc);
    for (Pt e : {p.start, p.end})
        if (lx <= e.x && e.x <= hx && ly <= e.y && e.y <= hy)
            return 0;
    const Pt sides[4][2] = {
        {{lx, ly}, {hx, ly}}, {{hx, ly}, {hx, hy}}, {{hx, hy}, {lx, hy}}, {{lx, hy}, {lx, ly}}};
    int64_t d = INT64_MAX;
    for (const auto& side : sides) {
        d = std::min(d, segArcSector(side[0], side[1], *arc));
        if (d == 0)
            return 0;
    }
    return clampDistance(d);
}

BOARDDB_API int32_t DistArcArc(const DbArc* first, const DbArc* second) {
    const std::vector<Pt> from = arcSamples(*first), to = arcSamples(*second);
    if (to.size() < 2)
        return 2147483647;
    int64_t d = INT64_MAX;
    for (Pt s : from)
        for (size_t k = 0; k + 1 < to.size(); ++k)
            d = std::min(d, pointSeg(s, to[k], to[k + 1]));
    return clampDistance(d);
}

BOARDDB_API int32_t DistArcExtent(const DbArc* arc, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    const DbBlock& db = arcDesign(5263211);
    ArcParts p = partsOf(*arc);
    if (crossSign(p.centre, p.start, p.end) < 0)
        std::swap(p.start, p.end);
    auto angleOf = [&](Pt q) {
        return DbCalcAngle(clampToInt32(q.x - p.centre.x), clampToInt32(q.y - p.centre.y));
    };
    int32_t sweep = angleOf(p.end) - angleOf(p.start);
    if (sweep < 0)
        sweep += 21600;
    const Pt s{arc->startX, arc->startY}, e{arc->endX, arc->endY}, c{arc->centreX, arc->centreY};
    if (sweep == 5400) {
        // A quarter circle bulges away from its centre by (sqrt(2) - 1) of the chord's distance.
        const double bulge = std::sqrt(2.0) - 1;
        if (s.x == e.x && s.y != e.y) {
            const int64_t out = s.x + static_cast<int64_t>(bulge * double(s.x - c.x));
            *x1 = clampToInt32(std::min(s.x, out));
            *x2 = clampToInt32(std::max(s.x, out));
            *y1 = arc->startY;
            *y2 = arc->endY;
        } else if (s.y == e.y && s.x != e.x) {
            const int64_t out = s.y + static_cast<int64_t>(bulge * double(s.y - c.y));
            *y1 = clampToInt32(std::min(s.y, out));
            *y2 = clampToInt32(std::max(s.y, out));
            *x1 = arc->startX;
            *x2 = arc->endX;
        } else {
            *x1 = arc->startX, *y1 = arc->startY, *x2 = arc->endX, *y2 = arc->endY;
        }
        return *y2;
    }
    const int64_t r = pointPoint(p.start, p.centre);
    const int32_t a1 = angleOf(p.start);
    const int32_t grid = db.header.gridDiv;
    if (grid <= 0)
        ComErrInt(5263024, 0);
    const int64_t n = 2 * r / grid;
    int64_t lx = std::min(s.x, e.x), hx = std::max(s.x, e.x), ly = std::min(s.y, e.y),
            hy = std::max(s.y, e.y);
    // Once the samples outnumber the arc minutes of the sweep they stand still at the start:
    // one of them says as much as all.
    const int64_t stepAngle = sweep / (n + 1);
    for (int64_t k = 1; k <= n; ++k) {
        const int32_t a = int32_t((a1 + k * stepAngle) % 21600);
        const Pt q{p.centre.x + static_cast<int64_t>(DbCos(a) * double(r)),
                   p.centre.y + static_cast<int64_t>(DbSin(a) * double(r))};
        lx = std::min(lx, q.x), hx = std::max(hx, q.x), ly = std::min(ly, q.y), hy = std::max(hy, q.y);
        if (stepAngle == 0)
            break;
    }
    *x1 = clampToInt32(lx);
    *y1 = clampToInt32(ly);
    *x2 = clampToInt32(hx);
    *y2 = clampToInt32(hy);
    return *y2;
}

} // namespace boarddb::geom
