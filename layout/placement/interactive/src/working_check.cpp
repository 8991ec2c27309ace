// Completing a move of working-set components made outside a drag: grid snap, the placement rule
// check with one retry on a fresh placement tree.
#include "pcb/placement/interactive/working_check.h"

#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/messages.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/placement/placer_error.h"
#include "pcb/preferences.h"

#include "boarddb/components.h"
#include "boarddb/record_field.h"

#include <set>

namespace pcb::place {

using namespace boarddb;

namespace {

// The nearest multiple of g (halves go up); g <= 0 leaves p.
int64_t nearestOnGrid(int64_t p, int32_t g) {
    if (g <= 0)
        return p;
    const int64_t q = p + g / 2;
    const int64_t floorDiv = q >= 0 ? q / g : -((-q + g - 1) / g);
    return floorDiv * g;
}

// The working set's parts whose place or turn differs from the design's record: each id once,
// free vias and test points, cluster members, unplaced and new parts left out.
std::vector<int32_t> movedParts() {
    std::vector<int32_t> out;
    std::set<int32_t> seen;
    const int32_t count = compCount();
    for (const CompEntry& e : workingComps()) {
        if (e.id < 1 || e.id > count || (e.view.flags & kAltViewNew) || !seen.insert(e.id).second)
            continue;
        const CompBuf c = altComp(e.id);
        if (isFreeViaOrTestPoint(c.data()) || getField(c.data(), CompRec::cluster) != 0 ||
            (getField(c.data(), CompRec::state) & CompStateUnplaced))
            continue;
        CompBuf db{};
        CompGet(e.id, db.data());
        if (getField(c.data(), CompRec::x) != getField(db.data(), CompRec::x) ||
            getField(c.data(), CompRec::y) != getField(db.data(), CompRec::y) ||
            getField(c.data(), CompRec::rotation) != getField(db.data(), CompRec::rotation) ||
            ((getField(c.data(), CompRec::state) ^ getField(db.data(), CompRec::state)) & CompStateMirrored))
            out.push_back(e.id);
    }
    return out;
}

// Puts each part's origin on the placement grid; false when a part would leave the workspace.
bool snapToPlacementGrid(const std::vector<int32_t>& parts) {
    const DbRec h = designHeader();
    for (const int32_t id : parts) {
        CompBuf c = altComp(id);
        const int32_t x = getField(c.data(), CompRec::x), y = getField(c.data(), CompRec::y);
        const int64_t dx = nearestOnGrid(x, h.placeGrid[0]) - x, dy = nearestOnGrid(y, h.placeGrid[1]) - y;
        const DbBox b = getBox(c.data(), CompRec::extents);
        if (!inWorkspace(b.left + dx, b.bottom + dy, b.right + dx, b.top + dy) ||
            !inWorkspace(x + dx, y + dy, x + dx, y + dy))
            return false;
        if (dx != 0 || dy != 0) {
            shiftComp(c, int32_t(dx), int32_t(dy));
            putComp(id, c);
        }
    }
    return true;
}

bool allPass(const std::vector<int32_t>& parts) {
    for (const int32_t id : parts) {
        const CompBuf c = altComp(id);
        if (placement::PlTreeTestComp(id, c.data(), nullptr) != 0)
            return false;
    }
    return true;
}

} // namespace

int CheckWorkingCompPlacement() {
    const EngineWindow* w = win();
    if (!w || w->mode != ModeRoute || !preferences().ACTIVATE_ON_LINE_DRC || AltGetDepth() == 0)
        return 1;
    const std::vector<int32_t> parts = movedParts();
    if (parts.empty())
        return 1;
    if (!snapToPlacementGrid(parts))
        return 0;
    int result = 0;
    try {
        // A tree built earlier is brought in step with the open level; when it refuses, a tree
        // built afresh from the design and the edit judges once more.
        if (placement::PlTreeIsOpen())
            placement::PlTreeMapAlt(0, AltGetDepth());
        result = allPass(parts) ? 1 : 0;
        if (!result) {
            placement::PlTreeClose();
            result = allPass(parts) ? 1 : 0;
        }
    } catch (const placement::PlacerError& e) {
        UStatusShow(e.what());
        result = 0;
    }
    // The tree may now hold places the caller discards: the next user builds it afresh.
    placement::PlTreeClose();
    return result;
}

} // namespace pcb::place
