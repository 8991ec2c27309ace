// Splitting segments where other copper ends, crosses or overlaps on a common layer (the engine
// joins copper only where ends coincide), and merging vias whose drills overlap.
#include "boarddb/geometry.h"
#include "boarddb/ratsnest.h"
#include "mcr_intake.h"
#include "mcr_job.h"
#include "records/db_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace boarddb::rats {
namespace {

constexpr int32_t kSiteSplitPiece = 7839;
constexpr int32_t kSiteMergeFront = 10097;
constexpr int32_t kSiteJoinFront = 9918;

bool isVertical(const McrObj* o) {
    return o->shape & McrShapeVertical;
}
bool isHorizontal(const McrObj* o) {
    return o->shape & McrShapeHorizontal;
}
bool isOblique(const McrObj* o) {
    return !isVertical(o) && !isHorizontal(o);
}

bool nearPoint(int64_t px, int64_t py, int64_t x, int64_t y, int64_t tol) {
    return std::llabs(px - x) < tol && std::llabs(py - y) < tol;
}

int32_t roundHalfAway(double v) {
    return int32_t(v < 0 ? v - 0.5 : v + 0.5);
}

// A piece of s from (xa, ya) to (xb, yb) with fresh geometry; s's other fields are kept.
McrObj* piece(const McrObj* s, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    McrObj* p = copyObject(s, kSiteSplitPiece);
    mcrSegmentGeometry(p, xa, ya, xb, yb);
    return p;
}

// Products of two coordinate differences (up to 2^33 each), formed exactly.
__extension__ typedef __int128 WideProduct;

// Whether P lies exactly on s, strictly between its ends.
bool exactlyInside(const McrObj* s, int64_t px, int64_t py) {
    if ((px == s->x1 && py == s->y1) || (px == s->x2 && py == s->y2))
        return false;
    if (px < s->xMin || px > s->xMax || py < s->y1 || py > s->y2)
        return false;
    return WideProduct(py - s->y1) * (int64_t(s->x2) - s->x1) == WideProduct(px - s->x1) * (int64_t(s->y2) - s->y1);
}

// Cuts s at P into two pieces (not yet in any list); false when P cannot be placed on s. A point
// that lies exactly on s is cut there however near an end, so that copper ending on s joins it
// instead of being left to the ratsnest.
bool cutPieces(const McrObj* s, double pxIn, double pyIn, McrObj*& a, McrObj*& b) {
    const McrJob& j = job();
    const int64_t endTol = j.endTol, splitTol = j.splitTol;
    if (!(std::fabs(pxIn) < 4e9 && std::fabs(pyIn) < 4e9))
        return false;
    int64_t px = int64_t(pxIn), py = int64_t(pyIn);
    if (double(px) == pxIn && double(py) == pyIn && exactlyInside(s, px, py)) {
        a = piece(s, s->x1, s->y1, int32_t(px), int32_t(py));
        b = piece(s, int32_t(px), int32_t(py), s->x2, s->y2);
        return true;
    }
    if (nearPoint(px, py, s->x1, s->y1, endTol) || nearPoint(px, py, s->x2, s->y2, endTol))
        return false;
    if (isVertical(s)) {
        px = s->x1;
        if (!(s->y1 < py && py < s->y2))
            return false;
    } else if (isHorizontal(s)) {
        py = s->y1;
        if (!(s->xMin < px && px < s->xMax))
            return false;
    } else {
        const double m = s->lineM, bl = s->lineB;
        const double h = 2 * m;
        const double g = 2 * bl - m * double(px + s->x1) - double(py) - double(s->y1);
        const double k = double(px) * s->y1 + double(s->x1) * double(py) - bl * double(s->x1 + px);
        const double d = g * g - 4 * h * k;
        double root;
        if (d < 0) {
            if (std::fabs(std::trunc(std::sqrt(-d) / (2 * h))) > j.cutRefusal)
                return false;
            root = std::sqrt(-d);
        } else {
            root = std::sqrt(d);
        }
        const double x = std::trunc((root - g) / (2 * h));
        if (!(s->xMin < x && x < s->xMax))
            return false;
        const double y = bl + m * x;
        if (!(s->y1 < y && y < s->y2))
            return false;
        px = roundHalfAway(x);
        py = roundHalfAway(y);
        if (nearPoint(px, py, s->x1, s->y1, splitTol) || nearPoint(px, py, s->x2, s->y2, splitTol))
            return false;
    }
    a = piece(s, s->x1, s->y1, int32_t(px), int32_t(py));
    b = piece(s, int32_t(px), int32_t(py), s->x2, s->y2);
    return true;
}

void pushWork(McrObj* o) {
    McrJob& j = job();
    o->next = j.splitWork;
    j.splitWork = o;
}

// Cuts s at each point in turn (each cut applies to the piece that holds the point) and puts
// the pieces on the work list; true when s was cut at least once.
bool cutAt(McrObj* s, std::initializer_list<std::pair<double, double>> points) {
    std::vector<McrObj*> pieces{s};
    bool cut = false;
    for (const auto& [x, y] : points) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            McrObj *a, *b;
            if (!cutPieces(pieces[i], x, y, a, b))
                continue;
            if (pieces[i] != s)
                job().main.release(pieces[i]);
            pieces[i] = a;
            pieces.insert(pieces.begin() + std::ptrdiff_t(i) + 1, b);
            cut = true;
            break;
        }
    }
    if (cut)
        for (McrObj* p : pieces)
            pushWork(p);
    return cut;
}

// Whether P lies on an oblique line within the split tolerance (the pair rule's test).
bool onLine(const McrObj* s, int64_t x, int64_t y) {
    const double dev = s->lineM > 100 ? std::trunc(s->lineB + s->lineM * double(x)) - double(y)
                                      : std::trunc((double(y) - s->lineB) / s->lineM) - double(x);
    return std::fabs(dev) < job().splitTol;
}

bool strictlyInside(const McrObj* s, int64_t x, int64_t y) {
    return s->xMin < x && x < s->xMax && s->y1 < y && y < s->y2;
}

bool withinWidened(const McrObj* s, double x, double y) {
    const double t = job().splitTol;
    return x >= s->xMin - t && x <= s->xMax + t && y >= s->y1 - t && y <= s->y2 + t;
}

// The segment-pair rule; sets the removal marks of p and e.
bool splitPair(McrObj* p, McrObj* e, bool& removeP, bool& removeE) {
    const bool pv = isVertical(p), ph = isHorizontal(p), ev = isVertical(e), eh = isHorizontal(e);
    if ((pv && ev && p->x1 == e->x1) || (ph && eh && p->y1 == e->y1)) {
        // Collinear: positions along the common axis.
        const auto lo = [&](const McrObj* o) { return pv ? int64_t(o->y1) : int64_t(o->xMin); };
        const auto hi = [&](const McrObj* o) { return pv ? int64_t(o->y2) : int64_t(o->xMax); };
        const auto at = [&](const McrObj* o, bool high) {
            return std::pair<double, double>(high ? o->x2 : o->x1, high ? o->y2 : o->y1);
        };
        if (hi(p) <= lo(e) || hi(e) <= lo(p))
            return false;
        const bool sameEnds = lo(p) == lo(e) && hi(p) == hi(e);
        if (lo(p) <= lo(e) && hi(e) <= hi(p)) {
            const bool cut = cutAt(p, {at(e, false), at(e, true)});
            if (cut || sameEnds) {
                if (sameEnds)
                    p->width = std::max(p->width, e->width);
                removeP = cut;
                removeE = true;
                return true;
            }
            return false;
        }
        if (lo(e) <= lo(p) && hi(p) <= hi(e)) {
            const bool cut = cutAt(e, {at(p, false), at(p, true)});
            if (cut) {
                removeE = true;
                removeP = true;
                return true;
            }
            return false;
        }
        // Partial overlap: each is cut at the other's end that lies inside it.
        const bool eLowInP = lo(e) > lo(p);
        const bool cutP = cutAt(p, {at(e, !eLowInP)});
        const bool cutE = cutAt(e, {at(p, eLowInP)});
        removeP = cutP;
        removeE = cutE;
        return cutP || cutE;
    }
    if (isOblique(p) && isOblique(e) && p->lineM == e->lineM) {
        bool cutP = false, cutE = false;
        for (const auto& [x, y] : {std::pair<int64_t, int64_t>(e->x1, e->y1), {e->x2, e->y2}})
            if (!cutP && strictlyInside(p, x, y) && onLine(p, x, y))
                cutP = cutAt(p, {{double(x), double(y)}});
        for (const auto& [x, y] : {std::pair<int64_t, int64_t>(p->x1, p->y1), {p->x2, p->y2}})
            if (!cutE && strictlyInside(e, x, y) && onLine(e, x, y))
                cutE = cutAt(e, {{double(x), double(y)}});
        removeP = cutP;
        removeE = cutE;
        return cutP || cutE;
    }
    // A crossing point, computed in doubles and range-checked before it becomes an integer:
    // nearly parallel lines cross far outside both boxes.
    double x, y;
    if (pv && eh) {
        x = p->x1;
        y = e->y1;
    } else if (pv && !ev) {
        x = p->x1;
        y = std::trunc(e->lineB + e->lineM * x);
    } else if (!ph && !pv && ev) {
        x = e->x1;
        y = std::trunc(p->lineB + p->lineM * x);
    } else if (!ph && !pv && eh) {
        y = e->y1;
        x = std::trunc((y - p->lineB) / p->lineM);
    } else if (ph && ev) {
        x = e->x1;
        y = p->y1;
    } else if (ph && !eh && !ev) {
        y = p->y1;
        x = std::trunc((y - e->lineB) / e->lineM);
    } else if (!ph && !pv && !eh && !ev && e->lineM != p->lineM) {
        x = std::trunc((p->lineB - e->lineB) / (e->lineM - p->lineM));
        y = std::trunc(p->lineB + p->lineM * x);
    } else {
        return false;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || !withinWidened(p, x, y) || !withinWidened(e, x, y))
        return false;
    const bool cutP = cutAt(p, {{x, y}});
    const bool cutE = cutAt(e, {{x, y}});
    removeP = cutP;
    removeE = cutE;
    return cutP || cutE;
}

// Splits segment s at P when P lies on it (within the split tolerance); the pieces go on the
// work list and s stays where it is.
bool splitAtPoint(double px, double py, McrObj* s) {
    if (!withinWidened(s, px, py))
        return false;
    if (isOblique(s)) {
        const double dev = std::fabs(s->lineM) > 1 ? std::trunc((py - s->lineB) / s->lineM) - px
                                                   : std::trunc(px * s->lineM + s->lineB) - py;
        if (!(std::fabs(dev) < job().splitTol))
            return false;
    }
    return cutAt(s, {{px, py}});
}

// The same, and s leaves the tree when it was cut.
bool splitAt(double px, double py, McrObj* s) {
    if (!splitAtPoint(px, py, s))
        return false;
    removeObject(s);
    return true;
}

int64_t gridSnap(int64_t v) {
    const int64_t g = rec::dbHeader().viaGrid;
    if (g == 0 || v % g == 0)
        return v;
    return (v >= 0 ? v + g / 2 : v - g / 2) / g * g;
}

int64_t gridDistance(const McrObj* o) {
    return std::llabs(gridSnap(o->cx) - o->cx) + std::llabs(gridSnap(o->cy) - o->cy);
}

// Joins the copper at s's centre to t's centre by short segments.
void joinVias(McrObj* t, McrObj* s, int32_t w, int32_t l) {
    McrFront* f = temporaryFront(s->cx, s->cy, s->width, s->layers, kSiteJoinFront);
    f->reachY = s->radius;
    const std::vector<McrObj*> touching = collectTouching(*f);
    freeFront(f);
    uint32_t noted = 0;
    if (l != 0) {
        MCRAddSeg(s->cx, s->cy, t->cx, t->cy, w, int32_t(layerMaskOf(uint32_t(l))), 0);
        noted |= layerMaskOf(uint32_t(l));
    }
    for (McrObj* o : touching) {
        const uint32_t touch = o->flags & McrEntryBits;
        o->flags &= ~McrEntryBits;
        if (!isTrack(o) || o->layers == 0 || (o->layers & noted))
            continue;
        int32_t ex, ey;
        pointAt(o, uint8_t(touch & (McrAtEnd1 | McrAtEnd2)), ex, ey);
        if (!(touch & (McrAtEnd1 | McrAtEnd2)) || ex != s->cx || ey != s->cy)
            continue;
        MCRAddSeg(s->cx, s->cy, t->cx, t->cy, o->width, int32_t(o->layers), 0);
        noted |= o->layers;
    }
}

} // namespace

std::vector<McrObj*> viasNear(int32_t x, int32_t y, int32_t reach, uint32_t layers, const McrObj* self,
                              int32_t site) {
    McrJob& j = job();
    McrFront* f = temporaryFront(x, y, reach, layers, site);
    std::vector<McrObj*> found;
    const int32_t stamp = ++j.collectStamp;
    j.main.query(McrRect{int64_t(x) - reach, int64_t(y) - reach, int64_t(x) + reach, int64_t(y) + reach},
                 [&](McrObj* e) {
                     if (e == self || e->kind != McrKind::Via || !(e->layers & layers) ||
                         e->collectStamp == stamp)
                         return 0;
                     const int64_t lim = int64_t(e->radius) + reach;
                     if (std::llabs(int64_t(e->cx) - x) <= lim && std::llabs(int64_t(e->cy) - y) <= lim) {
                         e->collectStamp = stamp;
                         found.push_back(e);
                     }
                     return 0;
                 });
    freeFront(f);
    return found;
}

void splitInsert(McrObj* o) {
    McrJob& j = job();
    const int32_t stamp = ++j.splitStamp;
    o->splitStamp = stamp;
    o->next = nullptr;
    j.splitWork = o;
    while (McrObj* p = j.splitWork) {
        j.splitWork = p->next;
        p->next = nullptr;
        McrObj* existing = nullptr;
        if (isDuplicate(p, &existing)) {
            j.main.release(p);
            continue;
        }
        if (!j.main.insert(p))
            mcrOutOfMemory(kSiteSplitPiece);
        if (p->kind == McrKind::Released)
            continue;
        const int64_t t = j.splitTol;
        bool removeP = false, removeE = false;
        McrObj* hit = nullptr;
        j.main.query(McrRect{p->xMin - t, p->y1 - t, p->xMax + t, p->y2 + t}, [&](McrObj* e) {
            if (e == p || e->splitStamp == stamp)
                return 0;
            e->splitStamp = stamp;
            if (!(e->layers & p->layers))
                return 0;
            bool split = false;
            if (e->kind == McrKind::Arc) {
                split = splitAtPoint(e->x1, e->y1, p) || splitAtPoint(e->x2, e->y2, p);
                removeP = split;
            } else if (isPadOrVia(e)) {
                split = splitAtPoint(e->cx, e->cy, p);
                removeP = split;
            } else if (e->kind == McrKind::Segment) {
                split = splitPair(p, e, removeP, removeE);
            }
            if (split)
                hit = e;
            return split ? 1 : 0;
        });
        if (hit && removeE)
            removeObject(hit);
        if (hit && removeP)
            removeObject(p);
    }
}

void splitAtCentre(McrObj* o) {
    McrJob& j = job();
    // Only segments are split: without any, every object at the centre (all the unplaced pins of
    // a net stand at one point) would be looked at in vain.
    if (!j.main.heldSegments())
        return;
    const int64_t t = j.splitTol;
    j.main.query(McrRect{int64_t(o->cx) - t, int64_t(o->cy) - t, int64_t(o->cx) + t, int64_t(o->cy) + t},
                 [&](McrObj* e) {
                     if (e == o || e->kind != McrKind::Segment)
                         return 0;
                     if (!splitAt(o->cx, o->cy, e))
                         return 0;
                     while (McrObj* p = j.splitWork) {
                         j.splitWork = p->next;
                         p->next = nullptr;
                         McrObj* existing = nullptr;
                         if (isDuplicate(p, &existing))
                             j.main.release(p);
                         else if (!j.main.insert(p))
                             mcrOutOfMemory(kSiteSplitPiece);
                     }
                     return 0;
                 });
}

bool mergeVia(McrObj* v, int32_t w, int32_t l) {
    McrJob& j = job();
    if (j.drillLayer == 0)
        return false;
    const int32_t c = drillRadius(v->padstack);
    if (w < 1)
        w = c;
    const int32_t reach = mcrMils(100) + v->width;
    const std::vector<McrObj*> near = viasNear(v->cx, v->cy, reach, v->layers, v, kSiteMergeFront);
    McrObj* k = v;
    bool merged = false;
    for (McrObj* e : near) {
        if (e->kind != McrKind::Via)
            continue;
        if (int64_t(c) + mcrMils(4) + drillRadius(e->padstack) < DistPointPoint(k->cx, k->cy, e->cx, e->cy))
            continue;
        const int32_t lj = l != 0 ? l : lowestLayer(k->layers & e->layers);
        if (e->ownerId != 0) {
            joinVias(e, k, w, lj);
        } else if (k->ownerId != 0 || gridDistance(e) > gridDistance(k)) {
            joinVias(k, e, 0, 0);
            removeObject(e);
            continue;
        } else {
            joinVias(e, k, w, lj);
        }
        k = e;
        merged = true;
    }
    return merged;
}

} // namespace boarddb::rats
