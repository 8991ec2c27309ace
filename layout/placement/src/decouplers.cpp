// Decoupler placement beside the integrated circuits they serve.
#include "pcb/placement/decouplers.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/classify.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/groups.h"
#include "pcb/placement/score_terms.h"
#include "placer_internal.h"

#include "boarddb/footprints.h"
#include "boarddb/sym_rec.h"

#include <climits>
#include <cstdlib>
#include <list>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Each decoupler is moved next to one target part, which then leaves the list so that no other
// decoupler takes it. PlaceCaps gathers the decouplers from the goal list and the targets from the
// whole component table. For each decoupler placeOneCap walks the remaining targets: capSharesNets
// filters them, placeCapNearDip works out a spot and the overlap score judges it. Everything works
// in place units on the shared table of placer(), which must be built first, and trial moves
// change that table at once, so refused ones have to be moved back.
int rowDirectionOf(const CompBuf& c) {
    SymHead head{};
    const int16_t fp = getField(c.data(), CompRec::footprint);
    if (fp > 0)
        SymGetHeader(fp, head.data());
    return symRowDirection(c.data(), head.data());
}

// Leaves the decoupler at the lowest-scoring spot accepted, or where it was if none is, in which
// case no target is used up. A score of 0 ends the search at once, so the order of the targets
// matters.
void placeOneCap(CapEntry& cap, std::list<TargetEntry>& targets) {
    const PlacerState& s = placer();
    if (cap.comp < 1 || cap.comp > s.compCount || !s.table[size_t(cap.comp)].exists)
        return;
    const CompEntry& d = s.table[size_t(cap.comp)];
    if (d.flags & (CompExcluded | CompFixed | CompLocked))
        return;
    // The overlap of the box with itself stands for its full area. A spot must score below half of
    // it: with 200, a score of 99 can be accepted and 100 cannot.
    const int64_t area = compOverlapArea(d.xMin, d.xMax, d.yMin, d.yMax, d.xMin, d.xMax, d.yMin, d.yMax);
    auto best = targets.end();
    int64_t bestScore = INT64_MAX;
    bool connected = false;
    auto pass = [&](bool withNets) {
        for (auto t = targets.begin(); t != targets.end(); ++t) {
            if (t->comp < 1 || t->comp > s.compCount || !s.table[size_t(t->comp)].exists)
                continue;
            if (!classesCompatible(d.layerClass, s.table[size_t(t->comp)].layerClass))
                continue;
            if (withNets) {
                if (!capSharesNets(cap, *t))
                    continue;
                // Set once the nets match, even if the spot is then refused. A decoupler with such
                // a target therefore stays put rather than going to an unrelated one.
                connected = true;
            }
            // d refers to the live table entry, so the position is read anew for each target.
            // After a spot scoring 60 is accepted, a later one scoring 80 sends the part back to
            // the first spot, not to where it started.
            const int32_t ox = d.x, oy = d.y;
            int32_t x = 0, y = 0;
            if (!placeCapNearDip(x, y, cap, *t))
                continue;
            moveCompTo(cap.comp, x, y, ox, oy);
            const int64_t score = ScoreCompOverlap(cap.comp);
            if (score == 0) {
                best = t;
                return;
            }
            if (score < bestScore && score < area / 2) {
                best = t, bestScore = score;
            } else {
                moveCompTo(cap.comp, ox, oy, x, y);
                restoreCompNets(cap.comp);
            }
        }
    };
    pass(true);
    if (!connected)
        pass(false);
    if (best == targets.end())
        return;
    if (++best->decouplers > 1)
        placerFault(3622240, 488);
    // Copied out before the erase, which invalidates best.
    cap.target = best->comp;
    targets.erase(best);
}

} // namespace

CapEntry capEntryOf(int32_t comp) {
    const PlacerState& s = placer();
    const CompBuf c = altComp(comp);
    const CompEntry& e = s.table[size_t(comp)];
    CapEntry cap;
    cap.comp = int16_t(comp);
    cap.rowDirection = int16_t(rowDirectionOf(c));
    const int16_t fp = getField(c.data(), CompRec::footprint);
    if (fp > 0 && SymPadsFromAlt(fp) >= 2) {
        uint8_t a[SymPad::size], b[SymPad::size];
        SymGetPadFromAlt(c.data(), 1, a);
        SymGetPadFromAlt(c.data(), 2, b);
        const auto along = cap.rowDirection == 2 ? SymPad::x : SymPad::y;
        // Pads at 3000 and 1200 base units with a divisor of 60 give 1800 / 60 = 30 place units; a
        // remainder is dropped.
        cap.pinDist =
            int32_t(std::llabs((int64_t(getField(a, along)) - getField(b, along)) / s.units.divisor));
    }
    // How far the box reaches from the reference point to either side along the row. besideTarget
    // compares the two to tell which way the body lies.
    cap.maxDist = cap.rowDirection == 2 ? e.xMax - e.x : e.yMax - e.y;
    cap.minDist = cap.rowDirection == 2 ? e.x - e.xMin : e.y - e.yMin;
    const int32_t pins = compPinCount(c.data());
    // Finds the first two different nets: pins on nets 0, 7, 7, 9 give 7 and 9. Later nets are
    // ignored.
    for (int32_t p = 1; p <= pins; ++p) {
        const int32_t net = netOfPin(comp, p);
        if (net == 0)
            continue;
        if (cap.net1 == 0) {
            cap.net1 = int16_t(net);
        } else if (net != cap.net1) {
            cap.net2 = int16_t(net);
            break;
        }
    }
    return cap;
}

TargetEntry targetEntryOf(int32_t comp) {
    const CompBuf c = altComp(comp);
    return {int16_t(comp), int16_t(compPinCount(c.data())), 0, int16_t(rowDirectionOf(c))};
}

// Both nets must occur on the target, on whichever pins. A missing net counts as found, so a
// decoupler with one net needs only that one, while one with no nets matches nothing.
int capSharesNets(const CapEntry& cap, const TargetEntry& target) {
    if (cap.net1 == 0 && cap.net2 == 0)
        return 0;
    bool a = cap.net1 == 0, b = cap.net2 == 0;
    for (int32_t p = 1; p <= target.pins; ++p) {
        const int32_t net = netOfPin(target.comp, p);
        a = a || net == cap.net1;
        b = b || net == cap.net2;
        if (a && b)
            return 1;
    }
    return 0;
}

namespace {

// The spot along one axis pair: `along` the decoupler's pin row (level with the target's pin 1,
// or one pin distance beside it) and `across` it (half a grid step outside the target's box, on
// the side nearer pin 1 first, the other when the board ends there).
struct AxisPair {
    int32_t t, tLo, tHi;      // the target's reference point and box along the row
    int32_t u, uLo, uHi;      // the same across the row
    int32_t capLo, capHi;     // the decoupler's extent across, from its reference point
    int32_t boardLo, boardHi; // the board limits across
    int32_t step;             // the grid step across
};

// A target at 100 with a box from 90 to 150 reaches further up. A decoupler reaching 30 up and 5
// down goes level with it at 100; one reaching 5 up and 30 down with pinDist 25 goes to 125, so
// its body still lies along the target's longer side.
bool besideTarget(const CapEntry& cap, const AxisPair& a, int32_t& along, int32_t& across) {
    const int32_t up = a.tHi - a.t, down = a.t - a.tLo;
    if (up >= down)
        along = cap.maxDist >= cap.minDist ? a.t : a.t + cap.pinDist;
    else
        along = cap.maxDist < cap.minDist ? a.t : a.t - cap.pinDist;
    // The decoupler's box, not only its reference point, stands outside the target's box.
    const int32_t low = a.uLo - a.step / 2 - a.capHi, high = a.uHi + a.step / 2 + a.capLo;
    const bool lowFirst = a.uHi - a.u > a.u - a.uLo;
    // For a target box from 0 to 40 with its reference at 5, step 4, capLo 3 and capHi 6, low is 0
    // - 2 - 6 = -8 and high is 40 + 2 + 3 = 45. The reference is nearer 0, so -8 is tried first.
    across = lowFirst ? low : high;
    const bool fits = lowFirst ? across >= a.boardLo + a.capLo : across <= a.boardHi - a.capHi;
    if (fits)
        return true;
    // The other side is checked against the opposite board limit. across is written even when this
    // fails too, so the caller must go by the result.
    across = lowFirst ? high : low;
    return lowFirst ? across <= a.boardHi - a.capHi : across >= a.boardLo + a.capLo;
}

} // namespace

// Gives a spot only when the decoupler's row direction is 1 or 2 and the target's is different;
// for other pairs x and y stay untouched.
bool placeCapNearDip(int32_t& x, int32_t& y, const CapEntry& cap, const TargetEntry& target) {
    const PlacerState& s = placer();
    const CompEntry& d = s.table[size_t(cap.comp)];
    const CompEntry& t = s.table[size_t(target.comp)];
    const PlaceUnits& u = s.units;
    const int32_t sx = std::max<int32_t>(1, u.xGrid), sy = std::max<int32_t>(1, u.yGrid);
    if (cap.rowDirection == 1 && target.rowDirection != 1) {
        const AxisPair a{t.y,          t.yMin,       t.yMax,  t.x,     t.xMin, t.xMax,
                         d.x - d.xMin, d.xMax - d.x, u.bxMin, u.bxMax, sx};
        // The row runs along y here, so y receives the position along it and x the one across; the
        // other branch swaps them.
        if (!besideTarget(cap, a, y, x))
            return false;
    } else if (cap.rowDirection == 2 && target.rowDirection != 2) {
        const AxisPair a{t.x,          t.xMin,       t.xMax,  t.y,     t.yMin, t.yMax,
                         d.y - d.yMin, d.yMax - d.y, u.byMin, u.byMax, sy};
        if (!besideTarget(cap, a, x, y))
            return false;
    } else {
        return false;
    }
    x = snapToPlaceX(x);
    y = snapToPlaceY(y);
    return true;
}

void PlaceCaps() {
    PlacerState& s = placer();
    trace("PlaceCaps: started");
    if (s.table.empty())
        placerFault(3622090, 131);
    if (s.goal.empty())
        placerFault(3622190, 132);
    std::list<CapEntry> caps;
    // Slot 0 of the goal list is a filler, so real ids start at 1. Adding at the front means the
    // last goal is placed first and gets first choice of the targets.
    for (size_t i = 1; i < s.goal.size(); ++i) {
        const int16_t id = s.goal[i];
        if (s.table[size_t(id)].exists && s.table[size_t(id)].kind == KindDecoupler)
            caps.push_front(capEntryOf(id));
    }
    std::list<TargetEntry> targets;
    if (!caps.empty()) {
        for (int32_t k = 1; k <= s.compCount; ++k) {
            const CompEntry& e = s.table[size_t(k)];
            // Cluster 0 marks a part that is free to move and in no cluster. Locked, fixed,
            // excluded and hand-placed parts carry -1 from compTableInit, so they are not targets
            // either.
            if (!e.exists || e.cluster != 0 || e.footprint <= 0)
                continue;
            SymHead head{};
            SymGetHeader(e.footprint, head.data());
            const bool smd = getField(head.data(), SymRec::flags) & SymFlagSmd;
            const bool chip =
                getField(head.data(), SymRec::classBits) & (SymClassDip | SymClassQil | SymClassGridArray);
            if (smd || chip)
                targets.push_front(targetEntryOf(k));
        }
    }
    for (CapEntry& cap : caps)
        placeOneCap(cap, targets);
    trace("PlaceCaps: done");
}

} // namespace pcb::placement
