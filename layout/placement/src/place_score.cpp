// The placement score of a component over the placement tree.
#include "pcb/placement/place_score.h"

#include "pcb/placement/classify.h"
#include "pcb/placement/placement_tree.h"
#include "placer_internal.h"

#include "boarddb/footprints.h"
#include "boarddb/obstacles.h"
#include "boarddb/sym_rec.h"

#include <algorithm>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Works on the bounding box only; the sides are subtracted as 32-bit integers before the product
// is taken in double.
double boxArea(const DbBox& b) {
    return double(b.right - b.left) * double(b.top - b.bottom);
}

// Shared edges count as inside, so a box equal to `r` lies inside it.
bool inside(const DbBox& a, const DbBox& r) {
    return a.left >= r.left && a.bottom >= r.bottom && a.right <= r.right && a.top <= r.top;
}

} // namespace

// Length shared by two ranges, each given with min <= max. Ranges that only touch share nothing:
// 0..10 and 4..20 give 10 - 4 = 6, while 0..10 and 10..20 give 0.
int32_t rangeOverlap(int32_t min1, int32_t max1, int32_t min2, int32_t max2) {
    if (min1 >= max2 || min2 >= max1)
        return 0;
    return std::min(max1, max2) - std::max(min1, min2);
}

double boxOverlapArea(int32_t xMin1, int32_t xMax1, int32_t yMin1, int32_t yMax1, int32_t xMin2,
                      int32_t xMax2, int32_t yMin2, int32_t yMax2) {
    return double(rangeOverlap(xMin1, xMax1, xMin2, xMax2)) *
           double(rangeOverlap(yMin1, yMax1, yMin2, yMax2));
}

// Share of box `a`, between 0 and 1, that lies in the row or the column swept by `b`; both are
// left, bottom, right, top. The result is relative to `a`, so swapping the boxes can change it.
// Boxes apart in both directions give 0.
double calcAlignCoef(const int32_t a[4], const int32_t b[4]) {
    const bool offX = a[0] >= b[2] || a[2] <= b[0], offY = a[1] >= b[3] || a[3] <= b[1];
    if (offX && offY)
        return 0;
    const double w = double(a[2]) - a[0], h = double(a[3]) - a[1];
    if (w <= 0 || h <= 0)
        return 0;
    // With a 10 by 10 box, lx = 5 and ly = 4, the two bands cover 40 + 50 - 20 = 70 of 100, so
    // 0.7; the common part is subtracted once. With ly = 0 only the column counts, and the result
    // is lx / w = 0.5.
    const double lx = rangeOverlap(a[0], a[2], b[0], b[2]), ly = rangeOverlap(a[1], a[3], b[1], b[3]);
    if (lx != 0 && ly != 0)
        return (w * ly + h * lx - lx * ly) / (w * h);
    if (lx != 0)
        return h * lx / (w * h);
    if (ly != 0)
        return w * ly / (w * h);
    return 0;
}

// Cost of one pair, from bounding boxes alone. `own` must already be placed; the other obstacle is
// read into `other` and placed here.
double PlTreeScoreObsObs(const uint8_t* own, int ownGroup, int32_t otherComp, int32_t otherObs,
                         std::vector<uint8_t>& other) {
    readPlacedObs(otherComp, otherObs, other);
    const int ck = getField(own, ObsRec::obsKind), ok = getField(other.data(), ObsRec::obsKind);
    // An insertion outline can conflict in testObsObs, yet such a pair adds nothing to the score.
    if (ck == ObsKindInsertionOutline || ok == ObsKindInsertionOutline)
        return 0;
    if (testObsHeight(own, other.data()) || testObsGroup(own, other.data(), ownGroup))
        return 0;
    const int la = getField(own, ObsRec::layer), lb = getField(other.data(), ObsRec::layer);
    if (la != 0 && lb != 0 && la != lb)
        return 0;
    const DbBox a = obsBox(own), b = obsBox(other.data());
    double s = boxOverlapArea(a.left, a.right, a.bottom, a.top, b.left, b.right, b.bottom, b.top);
    if (obsPlaceClass(ck) == 2)
        placerFault(3618920, 1539);
    // For a keep-in area the cost is the part of `own` that sticks out: area 100 with 60
    // overlapped leaves 40.
    if (obsPlaceClass(ok) == 2) {
        s = inside(a, b) ? 0 : std::max(0.0, boxArea(a) - s);
    }
    return s * 10000000.0;
}

// Adds two costs around a placed component outline: one for neighbours that line up with it, one
// for obstacles reaching into a margin around it.
double scoreCompChannel(int32_t comp, const uint8_t* record, const uint8_t* own) {
    const DbRec h = designHeader();
    SymHead head{};
    const int16_t fp = getField(record, CompRec::footprint);
    // Without a footprint `head` stays zeroed, so class and flags read as 0 below.
    if (fp > 0)
        SymGetHeader(fp, head.data());
    const uint8_t cls = getField(head.data(), SymRec::classBits),
                  fpFlags = getField(head.data(), SymRec::flags);
    const DbBox e = obsBox(own);
    const int layer = getField(own, ObsRec::layer);
    double sum = 0;
    GatherList near;
    ObsBuf o = obsBuffer();
    const int32_t gx = placeGridX(h), gy = placeGridY(h);
    PlTreeGather(e.left - 6 * gx, e.bottom - 6 * gy, e.right + 6 * gx, e.top + 6 * gy, layer, near);
    const bool discrete = cls == SymClassDiscrete;
    for (const GatherPair& p : near) {
        // Board obstacles are mapped under component 0 and have no class to score against, so this
        // pass leaves them out.
        if (p.comp == comp || p.comp == 0)
            continue;
        readPlacedObs(p.comp, p.obs, o);
        if (getField(o.data(), ObsRec::obsKind) != ObsKindComponentOutline)
            continue;
        double coef;
        // Two discretes count in full wherever they sit in the window, even diagonally, where
        // calcAlignCoef would give 0.
        if (discrete && compIsDiscrete(p.comp)) {
            coef = 1.0;
        } else {
            const DbBox b = obsBox(o.data());
            const int32_t ab[4] = {e.left, e.bottom, e.right, e.top},
                          bb[4] = {b.left, b.bottom, b.right, b.top};
            coef = calcAlignCoef(ab, bb);
        }
        if (coef != 0)
            sum += 1000 * coef * ClassCompScore(record, head.data(), p.comp);
    }
    const uint16_t state = compState(record);
    // The margin is 6 or 3 times gridDiv, but 0 for a component with either state bit below, which
    // is then charged only for what overlaps its own box.
    int32_t margin = ((fpFlags & SymFlagSmd) || (cls & SymClassGridArray)) ? 6 * h.gridDiv : 3 * h.gridDiv;
    if (state & (CompMemory | CompDecoupler))
        margin = 0;
    const DbBox g{e.left - margin, e.bottom - margin, e.right + margin, e.top + margin};
    // The gather clears `near` first, so the list can be reused. This pass keeps component 0, so
    // board areas are charged too.
    PlTreeGather(g.left, g.bottom, g.right, g.top, layer, near);
    for (const GatherPair& p : near) {
        if (p.comp == comp)
            continue;
        readPlacedObs(p.comp, p.obs, o);
        const int l2 = getField(o.data(), ObsRec::layer);
        const int kind = getField(o.data(), ObsRec::obsKind);
        if ((layer != 0 && l2 != 0 && layer != l2) || kind == ObsKindInsertionOutline)
            continue;
        // The sign test comes first because component 0 has no record to load.
        if ((cls & SymClassDip) && p.comp > 0 && (compState(altComp(p.comp).data()) & CompDecoupler))
            continue;
        const DbBox b = obsBox(o.data());
        double a = boxOverlapArea(g.left, g.right, g.bottom, g.top, b.left, b.right, b.bottom, b.top);
        if (obsPlaceClass(getField(own, ObsRec::obsKind)) == 2)
            placerFault(3618980, 1776);
        if (obsPlaceClass(kind) == 2)
            a = std::max(0.0, boxArea(g) - a);
        sum += 500 * a;
    }
    return sum;
}

// Sums the cost of the conflicting pairs of one component at the position given in `record`, which
// need not be the stored one. Cluster members and unplaced components score 0.
double PlTreeScoreComp(int32_t comp, const uint8_t* record, int withChannel) {
    if (!record)
        placerFault(3618810, 662);
    if (compCluster(record) != 0 || !compPlaced(record))
        return 0;
    if (!PlTreeIsOpen())
        PlTreeInit();
    double sum = 0;
    ObsBuf own = obsBuffer(), scratch = obsBuffer();
    GatherList near;
    const int group = getField(record, CompRec::group);
    for (int32_t obs : compObstacles(comp)) {
        altObs(obs, own);
        const int cls = obsPlaceClass(getField(own.data(), ObsRec::obsKind));
        if (cls == 0)
            continue;
        // A component that carries a keep-in area itself gets a flat 1.0, and whatever was summed
        // so far is dropped.
        if (cls == 2)
            return 1.0;
        placeObs(own, record);
        const DbBox b = obsBox(own.data());
        PlTreeGather(b.left, b.bottom, b.right, b.top, getField(own.data(), ObsRec::layer), near);
        // testObsObs returns 1 for a pair that gets along, so only conflicts are scored. It may
        // leave `scratch` changed to a polygon; the scoring call reads the obstacle afresh.
        for (const GatherPair& p : near)
            if (p.comp != comp && !testObsObs(record, own.data(), p.comp, p.obs, scratch))
                sum += PlTreeScoreObsObs(own.data(), group, p.comp, p.obs, scratch);
        if (withChannel && getField(own.data(), ObsRec::obsKind) == ObsKindComponentOutline)
            sum += scoreCompChannel(comp, record, own.data());
    }
    return sum;
}

} // namespace pcb::placement
