// Shoving one component a grid step, and the components it pushes.
#include "pcb/placement/comp_shove.h"

#include "pcb/placement/place_score.h"
#include "pcb/placement/placement_tree.h"
#include "placer_internal.h"

#include "pcb/messages.h"

#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

namespace pcb::placement {

using namespace boarddb;

namespace {

// A trial move shifts one part by a placement grid step, makes room by recursively pushing the
// parts it now touches, and stays only if the part's own score has not risen. PlShoveComp drives
// this: it stores the shifted record, takes the parts in the way from findCompSet and calls itself
// for them. The nested calls share shoveLevel, the depth of the one now running. The score must be
// taken before the shift and again after the pushes, since the comparison decides between keeping
// and undoing.
int shoveLevel = 0;
constexpr size_t MaxShoveOutlines = 25;
constexpr size_t MaxSet = 10;

struct Step {
    int32_t dx, dy;
};

} // namespace

int shoveDepth() {
    return shoveLevel;
}

// Lists the directions that point back against a move: East gives SouthWest, West and NorthWest.
// Anything but the four single directions gives 0, though PlShoveComp faults on such a value
// before it gets here.
uint8_t shoveBackDirections(uint8_t direction) {
    switch (direction) {
    case DirNorth:
        return DirSouthEast | DirSouth | DirSouthWest;
    case DirEast:
        return DirSouthWest | DirWest | DirNorthWest;
    case DirSouth:
        return DirNorth | DirNorthEast | DirNorthWest;
    case DirWest:
        return DirNorthEast | DirEast | DirSouthEast;
    default:
        return 0;
    }
}

// Tests the part at the position held in record, which PlShoveComp passes already shifted. Locked,
// fixed and unplaced parts are left out, because PlShoveComp refuses the first two and faults on
// the third. The search stops at MaxSet entries, so a crowded spot may give only some of its
// neighbours.
int findCompSet(int32_t comp, const uint8_t* record, std::vector<int16_t>& list) {
    list.clear();
    std::vector<ObsBuf> outlines;
    ObsBuf insertion;
    ObsBuf o = obsBuffer();
    for (const int32_t id : compObstacles(comp)) {
        altObs(id, o);
        const int kind = getField(o.data(), ObsRec::obsKind);
        if (kind == ObsKindComponentOutline && outlines.size() < MaxShoveOutlines) {
            outlines.push_back(o);
            placeObs(outlines.back(), record);
        } else if (kind == ObsKindInsertionOutline) {
            insertion = o;
            placeObs(insertion, record);
        }
    }
    if (outlines.empty() && insertion.empty()) {
        trace("*findCompSet: No comp outline for %s", compName(comp).c_str());
        return 0;
    }
    const ObsBuf& area = insertion.empty() ? outlines.front() : insertion;
    const DbBox b = obsBox(area.data());
    GatherList near;
    PlTreeGather(b.left, b.bottom, b.right, b.top, getField(area.data(), ObsRec::layer), near);
    ObsBuf scratch = obsBuffer();
    const int group = getField(record, CompRec::group);
    for (const GatherPair& p : near) {
        if (p.comp == 0 || p.comp == comp)
            continue;
        const CompBuf other = altComp(p.comp);
        if (compState(other.data()) & (CompNotPlaced | CompLocked | CompFixed))
            continue;
        bool hit = false;
        for (auto it = outlines.rbegin(); it != outlines.rend() && !hit; ++it)
            hit = PlTreeScoreObsObs(it->data(), group, p.comp, p.obs, scratch) != 0;
        if (!hit && !insertion.empty())
            hit = PlTreeScoreObsObs(insertion.data(), group, p.comp, p.obs, scratch) != 0;
        if (hit)
            list.push_back(p.comp);
        if (list.size() >= MaxSet)
            break;
    }
    return int(list.size());
}

int PlShoveComp(int32_t comp, uint8_t direction, uint8_t forbidden, int limit, int mode) {
    if (AskInterrupt())
        return 0;
    if (direction & forbidden)
        placerFault(3625030, 74);
    CompBuf c = altComp(comp);
    const uint16_t state = compState(c.data());
    if (state & (CompLocked | CompFixed))
        return 0;
    if (state & CompNotPlaced)
        placerFault(3625290, 90);
    const double before = PlTreeScoreComp(comp, c.data(), mode);
    const DbRec h = designHeader();
    const int32_t gx = placeGridX(h), gy = placeGridY(h);
    if (gx == 0 || gy == 0) {
        trace("PlShoveComp: No grid!");
        return 0;
    }
    Step step{};
    switch (direction) {
    case DirNorth:
        step = {0, gy};
        break;
    case DirEast:
        step = {gx, 0};
        break;
    case DirSouth:
        step = {0, -gy};
        break;
    case DirWest:
        step = {-gx, 0};
        break;
    default:
        placerFault(3625060, direction);
    }
    // Pushed parts inherit the bans so far plus the way back. After an East push followed by a
    // South one, West and North are both closed, so a chain cannot reverse.
    const uint8_t extended = uint8_t(forbidden | shoveBackDirections(direction));
    AltPush();
    PlTreeMap(DbKind::Comp, comp, c.data(), 1);
    // The lock keeps nested calls from pushing this part while it waits for them: findCompSet
    // skips it and PlShoveComp returns 0 for it.
    setField(c.data(), CompRec::state, uint16_t(state | CompLocked));
    shiftComp(c.data(), step.dx, step.dy);
    putComp(comp, c);
    PlTreeMap(DbKind::Comp, comp, c.data(), 0);
    if (limit < 0 || limit > 10)
        placerFault(3625130, limit);
    // With limit 2, the outer call and the parts it pushes look for neighbours, while parts at
    // level 2 just move. Limit 0 shifts this part alone.
    if (shoveLevel < limit) {
        struct Deeper {
            Deeper() { ++shoveLevel; }
            ~Deeper() { --shoveLevel; }
        } deeper;
        std::vector<int16_t> set;
        findCompSet(comp, c.data(), set);
        for (auto it = set.rbegin(); it != set.rend(); ++it) {
            if (PlShoveComp(*it, direction, extended, limit, mode))
                continue;
            // When an East push fails, West is banned, so South is tried and then North. A
            // neighbour that cannot move at all does not end the shove; the score below decides.
            for (const uint8_t d : {DirEast, DirWest, DirSouth, DirNorth})
                if (d != direction && !(d & extended) && PlShoveComp(*it, d, extended, limit, mode))
                    break;
        }
    }
    const double after = PlTreeScoreComp(comp, c.data(), mode);
    if (after > before) {
        PlTreeUnmapLast();
        AltPop(0);
        return 0;
    }
    // Parts locked on entry were turned away at the top, so this clears only the lock set for the
    // recursion.
    setField(c.data(), CompRec::state, uint16_t(compState(c.data()) & ~(CompLocked | CompNotPlaced)));
    PlTreeMap(DbKind::Comp, comp, c.data(), 0);
    putComp(comp, c);
    AltPop(1);
    return 1;
}

} // namespace pcb::placement
