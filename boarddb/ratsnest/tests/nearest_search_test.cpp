// The engine's nearest search against the ring search it answers for: random trees of pads,
// vias and tracks of a few subnet classes, many of them on one grid (so that distances tie), some
// crowded at one point or packed in a patch smaller than a leaf, a few taken out again, searched
// from random fronts with every rule, whole tree and bounded. Each search must find the object,
// distance and measured end the ring search finds, and a query of a rectangle every object that
// meets it.
#include "boarddb/ratsnest.h"
#include "mcr_job.h"
#include "mcr_search.h"
#include "mcr_tree.h"
#include "ratsnest_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ratsnest_test {
namespace {

using namespace boarddb::rats;

// The ring search (McrTree::nearest) with the rules the engine's search measures by.
void ringSearch(McrTree& tree, McrFront& f, const SearchParams& p, int64_t limit) {
    struct {
        McrObj* obj = nullptr;
        double dist2 = McrInfiniteDist2;
        uint8_t kind = 0;
        int32_t lastRing = -1;
    } best;
    const double penalty = double(job().layerPenalty);
    const auto consider = [&](McrObj* o, uint8_t kind, bool ignoreZero, bool viaBeatsPad) {
        int32_t x, y;
        pointAt(o, kind, x, y);
        double d2 = double(int64_t(x) - f.x) * double(int64_t(x) - f.x) + double(int64_t(y) - f.y) * double(int64_t(y) - f.y);
        if (ignoreZero && d2 == 0)
            return;
        if (!(o->layers & f.layers))
            d2 += penalty;
        if (d2 < best.dist2 ||
            (viaBeatsPad && d2 == best.dist2 && best.obj && o->kind == McrKind::Via && best.obj->kind == McrKind::Pad)) {
            best.obj = o;
            best.dist2 = d2;
            best.kind = kind;
        }
    };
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
            best = {};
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
        const Subnets& sn = job().subnets;
        switch (p.rule) {
        case SearchRule::Floating: {
            const uint32_t c = sn.find(o->subnet);
            if (c == 0 || (p.excluded != 0 && c == p.excluded) || o->layers == 0)
                return 0;
            best.lastRing = ring;
            considerAll(o);
            return 0;
        }
        case SearchRule::Connection:
            if (!connectionCandidate(o, p.excluded, p.excludeReachedVia))
                return 0;
            best.lastRing = ring;
            if (isPadOrVia(o))
                consider(o, McrAtCentre, true, true);
            else
                consider(o, (o->flags & McrEnteredEnd1) ? McrAtEnd2 : McrAtEnd1, true, false);
            return 0;
        case SearchRule::Daisy:
            if (o->kind != McrKind::Pad || !(o->flags & p.roleMask))
                return 0;
            if (p.skipTaken && (o->flags & McrEclTaken))
                return 0;
            if (p.excluded != 0 && o->subnet != 0 && sn.find(o->subnet) == p.excluded)
                return 0;
            best.lastRing = ring;
            consider(o, McrAtCentre, false, false);
            return 0;
        case SearchRule::AnyPad:
            best.lastRing = ring;
            considerAll(o);
            return 0;
        }
        return 0;
    });
}

class NearestSearch : public RatsnestDb {};

TEST_F(NearestSearch, FindsWhatTheRingSearchFindsOnRandomTrees) {
    constexpr int64_t kSide = 400000;
    constexpr int32_t kGridStep = 3000;
    addNet("N");
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        std::mt19937_64 rng(seed);
        const auto pick = [&](int64_t n) { return int64_t(rng() % uint64_t(n)); };
        ASSERT_EQ(MCRInitialize(1, 0, 0, int32_t(kSide), int32_t(kSide)), 0);
        McrJob& j = job();
        std::vector<uint32_t> subnets;
        for (int i = 0; i < 6; ++i)
            subnets.push_back(j.subnets.issue());
        // A few classes of several subnet numbers.
        for (int i = 0; i < 3; ++i)
            j.subnets.unite(subnets[size_t(pick(6))], subnets[size_t(pick(6))]);
        // Points on one grid (distances tie), some anywhere, many at one crowded spot, and in
        // every other tree many on a fine grid in a patch within one leaf.
        const int32_t crowdX = int32_t(kGridStep * (1 + pick(100))), crowdY = int32_t(kGridStep * (1 + pick(100)));
        const bool patch = seed % 2 == 0;
        const auto point = [&]() -> std::pair<int32_t, int32_t> {
            const int64_t k = pick(10);
            if (k < 3)
                return {crowdX, crowdY};
            if (patch && k < 6)
                return {int32_t(crowdX + kGridStep / 8 * pick(40)), int32_t(crowdY + kGridStep / 8 * pick(40))};
            if (k < 8)
                return {int32_t(kGridStep * (1 + pick(120))), int32_t(kGridStep * (1 + pick(120)))};
            return {int32_t(1 + pick(kSide - 2)), int32_t(1 + pick(kSide - 2))};
        };
        const int objects = 100 + int(pick(patch ? 1500 : 400));
        std::vector<McrObj*> live;
        for (int i = 0; i < objects; ++i) {
            McrObj* o = j.main.take();
            ASSERT_NE(o, nullptr);
            const auto [x, y] = point();
            const int64_t kind = pick(10);
            o->layers = 1u << pick(3);
            o->subnet = pick(8) == 0 ? 0 : subnets[size_t(pick(6))];
            o->flags = uint32_t(pick(4) == 0 ? McrTip : 0) | uint32_t(pick(3) == 0 ? McrEclLoad : 0) |
                       uint32_t(pick(2) ? McrEnteredEnd1 : McrEnteredEnd2);
            if (kind < 7) {
                o->kind = kind < 5 ? McrKind::Pad : McrKind::Via;
                o->cx = x;
                o->cy = y;
                o->x1 = x + 30;
                o->y1 = y - 30;
                o->x2 = x - 30;
                o->y2 = y + 30;
                o->xMin = x - 30;
                o->xMax = x + 30;
                o->width = o->radius = 30;
            } else {
                const auto [xb, yb] = point();
                o->kind = McrKind::Segment;
                mcrSegmentGeometry(o, x, y, xb, yb);
                o->width = 100;
            }
            ASSERT_NE(j.main.insert(o), nullptr);
            if (o->kind != McrKind::Released) // a track of no length is refused
                live.push_back(o);
        }
        for (size_t i = 0; i < live.size(); ++i)
            if (pick(8) == 0) {
                j.main.remove(live[i]);
                live[i] = live.back();
                live.pop_back();
            }
        for (int q = 0; q < 10; ++q) {
            const auto [x, y] = point();
            const int64_t half = 1 + pick(pick(2) ? 2000 : 40000);
            const McrRect r{x - half, y - half, x + half, y + half};
            std::vector<McrObj*> met, expected;
            j.main.query(r, [&](McrObj* o) {
                met.push_back(o);
                return 0;
            });
            for (McrObj* o : live)
                if (mcrMeets(o, r))
                    expected.push_back(o);
            std::sort(met.begin(), met.end());
            met.erase(std::unique(met.begin(), met.end()), met.end()); // once per leaf it lies in
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(met, expected) << "seed " << seed << " query " << q << " at " << x << "," << y;
        }
        std::vector<McrObj*> tracks;
        j.main.scan(j.main.rect(), [&](McrObj* o) {
            if (o->kind == McrKind::Segment)
                tracks.push_back(o);
            return 0;
        });
        for (int s = 0; s < 40; ++s) {
            McrFront f{};
            auto [x, y] = point();
            // Now and then midway between a track's ends, where both ends tie.
            if (!tracks.empty() && pick(4) == 0) {
                const McrObj* t = tracks[size_t(pick(int64_t(tracks.size())))];
                x = int32_t((int64_t(t->x1) + t->x2) / 2);
                y = int32_t((int64_t(t->y1) + t->y2) / 2);
            }
            f.x = x;
            f.y = y;
            f.layers = 1u << pick(3);
            SearchParams p{SearchRule(pick(4))};
            p.excluded = pick(3) == 0 ? 0 : j.subnets.find(subnets[size_t(pick(6))]);
            p.excludeReachedVia = pick(2) != 0;
            p.roleMask = McrEclLoad;
            const int64_t limit = pick(3) == 0 ? 0 : 1 + pick(kSide / 4);
            McrFront ring = f, fast = f;
            ringSearch(j.main, ring, p, limit);
            nearestSearch(j.main, fast, p, limit);
            std::ostringstream where;
            where << "seed " << seed << " search " << s << " rule " << int(p.rule) << " limit " << limit << " at "
                  << x << "," << y;
            ASSERT_EQ(fast.found, ring.found) << where.str();
            ASSERT_EQ(fast.foundDist2, ring.foundDist2) << where.str();
            ASSERT_EQ(fast.flags, ring.flags) << where.str();
        }
        // A run of minimum-connection searches for one class, as one step makes them: each
        // passes over the quads and cells the ones before it found without a candidate, and
        // finds what the ring search finds.
        SearchParams run{SearchRule::Connection};
        run.excluded = j.subnets.find(subnets[size_t(pick(6))]);
        const auto candidate = [&](const McrObj* o) { return connectionCandidate(o, run.excluded, true); };
        McrBarrenCells barren(candidate);
        for (int s = 0; s < 40; ++s) {
            McrFront f{};
            const auto [x, y] = point();
            f.x = x;
            f.y = y;
            f.layers = 1u << pick(3);
            const int64_t limit = pick(3) == 0 ? 0 : 1 + pick(kSide / 4);
            McrFront ring = f, fast = f;
            ringSearch(j.main, ring, run, limit);
            nearestSearch(j.main, fast, run, limit, &barren);
            std::ostringstream where;
            where << "seed " << seed << " run search " << s << " limit " << limit << " at " << x << "," << y;
            ASSERT_EQ(fast.found, ring.found) << where.str();
            ASSERT_EQ(fast.foundDist2, ring.foundDist2) << where.str();
            ASSERT_EQ(fast.flags, ring.flags) << where.str();
        }
        MCRCleanup();
    }
}

} // namespace
} // namespace ratsnest_test
