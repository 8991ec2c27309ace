#include "mcr_search.h"

#include "mcr_job.h"
#include "mcr_tree.h"

namespace boarddb::rats {
namespace {

struct RingBest {
    McrObj* obj = nullptr;
    double dist2 = McrInfiniteDist2;
    uint8_t kind = 0;
    int32_t lastRing = -1;
};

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

void nearestSearch(McrTree& tree, McrFront& f, const SearchParams& p, int64_t limit) {
    RingBest best;
    const double penalty = double(job().layerPenalty);
    // Offers the point of o at kind; true when it became the best.
    const auto consider = [&](McrObj* o, uint8_t kind, bool ignoreZero, bool viaBeatsPad) {
        int32_t x, y;
        pointAt(o, kind, x, y);
        double d2 = squared(int64_t(x) - f.x, int64_t(y) - f.y);
        if (ignoreZero && d2 == 0)
            return;
        if (!(o->layers & f.layers))
            d2 += penalty;
        const bool better = d2 < best.dist2 || (viaBeatsPad && d2 == best.dist2 && best.obj &&
                                                o->kind == McrKind::Via && best.obj->kind == McrKind::Pad);
        if (better) {
            best.obj = o;
            best.dist2 = d2;
            best.kind = kind;
        }
    };
    // Pads and vias at their centre, tracks at both ends.
    const auto considerAll = [&](McrObj* o) {
        if (isPadOrVia(o)) {
            consider(o, McrAtCentre, false, false);
        } else {
            consider(o, McrAtEnd1, false, false);
            consider(o, McrAtEnd2, false, false);
        }
    };
    const auto store = [&] {
        f.found = best.obj;
        f.foundDist2 = best.dist2;
        f.flags = uint8_t((f.flags & ~McrFrontMeasured) | (best.obj ? best.kind : 0));
    };
    tree.nearest(f.x, f.y, limit, [&](McrObj* o, int32_t ring, double r2) -> int {
        if (!o && ring == -1) {
            best = RingBest{};
            return 0;
        }
        if (!o && ring == 0) {
            store();
            return 0;
        }
        if (ring != best.lastRing && best.obj && r2 >= best.dist2) {
            store();
            return 1;
        }
        if (!o)
            return 0;
        switch (p.rule) {
        case SearchRule::Floating:
            if (!candidateSubnet(o, p) || o->layers == 0)
                return 0;
            best.lastRing = ring;
            considerAll(o);
            return 0;
        case SearchRule::Connection:
            if (!connectionCandidate(o, p.excluded, p.excludeReachedVia))
                return 0;
            best.lastRing = ring;
            if (isPadOrVia(o))
                consider(o, McrAtCentre, true, true);
            else
                consider(o, (o->flags & McrEnteredEnd1) ? McrAtEnd2 : McrAtEnd1, true, false);
            return 0;
        case SearchRule::Daisy: {
            if (o->kind != McrKind::Pad || !(o->flags & p.roleMask))
                return 0;
            if (p.skipTaken && (o->flags & McrEclTaken))
                return 0;
            if (p.excluded != 0 && o->subnet != 0 && job().subnets.find(o->subnet) == p.excluded)
                return 0;
            best.lastRing = ring;
            consider(o, McrAtCentre, false, false);
            return 0;
        }
        case SearchRule::AnyPad:
            best.lastRing = ring;
            considerAll(o);
            return 0;
        }
        return 0;
    });
}

} // namespace boarddb::rats
