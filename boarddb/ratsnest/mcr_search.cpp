#include "mcr_search.h"

#include "mcr_job.h"
#include "mcr_tree.h"

#include <vector>

namespace boarddb::rats {
namespace {

double squared(int64_t dx, int64_t dy) {
    return double(dx) * double(dx) + double(dy) * double(dy);
}

bool candidateSubnet(const McrObj* o, const SearchParams& p) {
    const Subnets& sn = job().subnets;
    const uint32_t c = sn.find(o->subnet);
    if (c == 0)
        return false;
    return p.excluded == 0 || c != p.excluded;
}

} // namespace

bool connectionCandidate(const McrObj* o, uint32_t excluded, bool excludeReachedVia) {
    const uint32_t c = job().subnets.find(o->subnet);
    if (c == 0 || (excluded != 0 && c == excluded))
        return false;
    if (!isPadOrVia(o) && !(o->flags & McrTip))
        return false;
    return !(excludeReachedVia && excluded != 0 && o->kind == McrKind::Pad && (o->flags & McrReachedVia) &&
             !(o->flags & McrFreeViaPad));
}

namespace {

// The points of o that a search of the rule measures, in the order it measures them:
// measure(kind, d2, viaBeatsPad) for each, d2 with the layer penalty; none when o is no
// candidate.
template <class Measure> void measureCandidate(McrObj* o, const McrFront& f, const SearchParams& p, double penalty, Measure measure) {
    const auto consider = [&](uint8_t kind, bool ignoreZero, bool viaBeatsPad) {
        int32_t x, y;
        pointAt(o, kind, x, y);
        double d2 = squared(int64_t(x) - f.x, int64_t(y) - f.y);
        if (ignoreZero && d2 == 0)
            return;
        if (!(o->layers & f.layers))
            d2 += penalty;
        measure(kind, d2, viaBeatsPad);
    };
    // Pads and vias at their centre, tracks at both ends.
    const auto considerAll = [&] {
        if (isPadOrVia(o)) {
            consider(McrAtCentre, false, false);
        } else {
            consider(McrAtEnd1, false, false);
            consider(McrAtEnd2, false, false);
        }
    };
    switch (p.rule) {
    case SearchRule::Floating:
        if (!candidateSubnet(o, p) || o->layers == 0)
            return;
        considerAll();
        return;
    case SearchRule::Connection:
        if (!connectionCandidate(o, p.excluded, p.excludeReachedVia))
            return;
        if (isPadOrVia(o))
            consider(McrAtCentre, true, true);
        else
            consider((o->flags & McrEnteredEnd1) ? McrAtEnd2 : McrAtEnd1, true, false);
        return;
    case SearchRule::Daisy:
        if (o->kind != McrKind::Pad || !(o->flags & p.roleMask))
            return;
        if (p.skipTaken && (o->flags & McrEclTaken))
            return;
        if (p.excluded != 0 && o->subnet != 0 && job().subnets.find(o->subnet) == p.excluded)
            return;
        consider(McrAtCentre, false, false);
        return;
    case SearchRule::AnyPad:
        considerAll();
        return;
    }
}

} // namespace

void nearestSearch(McrTree& tree, McrFront& f, const SearchParams& p, int64_t limit, McrBarrenCells* barren) {
    // The ring search (McrTree::nearest) offers its rings' objects nearest ring first, each ring
    // in the order of its query, and keeps the first of the least distance (a via replaces a
    // pad at the same distance when the rule says so); it stops after the first ring whose
    // square holds a distance no larger than its half side, which is the least distance of all
    // (nothing outside the square can be nearer). So the least distance is found here by
    // walking the tree nearest leaf first, and among the objects at that distance the ring
    // search's first is the one in the lowest ring, then first in that ring's query.
    const double penalty = double(job().layerPenalty);
    struct tie {
        McrObj* obj;
        uint8_t kind;
        bool viaBeatsPad;
        int order; // of the points measured on obj
    };
    double least = McrInfiniteDist2;
    std::vector<tie> ties;
    const McrRect area = tree.nearestArea(f.x, f.y, limit);
    tree.nearFirst(f.x, f.y, area, [&](McrObj* o) {
        int order = 0;
        measureCandidate(o, f, p, penalty, [&](uint8_t kind, double d2, bool viaBeatsPad) {
            if (d2 < least) {
                least = d2;
                ties.clear();
            }
            if (d2 == least)
                ties.push_back({o, kind, viaBeatsPad, order});
            ++order;
        });
        return least;
    }, barren);
    f.found = nullptr;
    f.foundDist2 = McrInfiniteDist2;
    f.flags = uint8_t(f.flags & ~McrFrontMeasured);
    if (ties.empty())
        return;
    // The ring search's first of the ties: the lowest ring, then the first place in that ring's
    // query, then the order of the points measured on one object. A via that may replace a pad
    // does so for the first such via in that order. Only the two firsts are wanted, so the ties
    // are compared, not sorted: at a pile of unplaced pins they number in the thousands.
    const tie* best = &ties.front();
    const tie* via = nullptr;
    if (ties.size() > 1) {
        const int64_t step = tree.ringStep(area);
        struct placed {
            int32_t ring = 0;
            std::vector<uint64_t> walk;
        };
        placed bestAt, viaAt, here;
        const McrObj* placedObj = nullptr;
        const auto before = [](const placed& a, int aOrder, const placed& b, int bOrder) {
            if (a.ring != b.ring)
                return a.ring < b.ring;
            if (a.walk != b.walk)
                return a.walk < b.walk;
            return aOrder < bOrder;
        };
        best = nullptr;
        for (const tie& t : ties) {
            if (t.obj != placedObj) {
                placedObj = t.obj;
                int32_t ring = 1;
                while (!mcrMeets(t.obj, McrTree::ringBox(f.x, f.y, area, step, ring)))
                    ++ring;
                here.ring = ring;
                here.walk = tree.walkPlace(t.obj, McrTree::ringBox(f.x, f.y, area, step, ring));
            }
            if (!best || before(here, t.order, bestAt, best->order)) {
                best = &t;
                bestAt = here;
            }
            if (t.viaBeatsPad && t.obj->kind == McrKind::Via && (!via || before(here, t.order, viaAt, via->order))) {
                via = &t;
                viaAt = here;
            }
        }
    }
    if (via && best->obj->kind == McrKind::Pad)
        best = via;
    f.found = best->obj;
    f.foundDist2 = least;
    f.flags = uint8_t((f.flags & ~McrFrontMeasured) | best->kind);
}

} // namespace boarddb::rats
