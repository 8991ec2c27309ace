// The filtered pick's collectors and the Select Next lists they fill.
#include "pcb/edit/select_next_gather.h"

#include "pcb/edit/edit_context.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/edit/small_tools.h"
#include "pcb/edit/text_tool.h"

#include "pcb/preferences.h"
#include "pcb/route/object_list.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/geometry.h"
#include "boarddb/record_kinds.h"

#include <algorithm>

namespace pcb {

using namespace boarddb;
using namespace edit;

// The filter must be exactly 1 here, while resetPickListsAfterDelete accepts any nonzero value.
bool selectNextPick() {
    return preferences().SELECTION_FILTER == 1 && !footprintEditor() && preferences().BESTDISTANCE >= 1;
}

// A positive pick radius takes precedence; otherwise BESTDISTANCE counts steps of 0.2 inch, so 3
// reaches 0.6 inch. The product is formed in 64 bits and capped one below the largest int32_t,
// which trackGatherCandidates uses as its "nothing measured" distance.
int32_t selectNextReach() {
    if (pickRadius() > 0)
        return pickRadius();
    const int64_t unit = inchesToBase(0.2);
    return int32_t(std::min<int64_t>(int64_t(preferences().BESTDISTANCE) * unit, 0x7FFFFFFE));
}

namespace {
// While this is null, componentGatherCandidates does its own scan.
ComponentPickCollector componentCollector = nullptr;
} // namespace

void setComponentPickCollector(ComponentPickCollector collector) {
    componentCollector = collector;
}

int componentGatherCandidates() {
    if (componentCollector)
        return componentCollector();
    const Point p = pointerRaw();
    const DbRec h = header();
    int found = 0;
    uint8_t c[CompRec::size];
    for (int id = 1; id <= h.compCount; ++id) {
        // Inside a nested edit, components for which AltFind returns nonzero are passed over.
        if (depth() > 0 && AltFind(DbKind::Comp, id) != 0)
            continue;
        CompGet(id, c);
        const DbBox b = getBox(c, CompRec::extents);
        // The box test, edges included, decides whether a component is a candidate. The distance
        // below runs to the component's x and y and only ranks it, so no reach is applied.
        if (getField(c, CompRec::footprint) == 0 || p.x < b.left || p.x > b.right || p.y < b.bottom ||
            p.y > b.top)
            continue;
        SelectNextEntry e;
        e.id = uint16_t(id);
        e.distance = DistPointPoint(p.x, p.y, getField(c, CompRec::x), getField(c, CompRec::y));
        found |= SelectNextAdd(e, ListComponents);
    }
    return found;
}

int trackGatherCandidates() {
    const Point p = pointerRaw();
    const DbRec h = header();
    const int32_t reach = selectNextReach();
    int found = 0;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int n = getField(c.data(), ConnRec::cornerCount);
        // A connection with fewer than two corners keeps this value and fails the reach test, so
        // it is never listed.
        int32_t best = 0x7FFFFFFF;
        for (int k = 0; k + 1 < n; ++k) {
            const uint8_t* a = element(c.data(), ConnRec::corners, k);
            const uint8_t* b = element(c.data(), ConnRec::corners, k + 1);
            best =
                std::min(best, DistPointSeg(p.x, p.y, getField(a, ConnCorner::x), getField(a, ConnCorner::y),
                                            getField(b, ConnCorner::x), getField(b, ConnCorner::y)));
        }
        if (best >= reach)
            continue;
        SelectNextEntry e;
        e.id = uint16_t(id);
        e.distance = best;
        found |= SelectNextAdd(e, ListTracks);
    }
    return found;
}

// The reset must come first, since the collectors add to shared lists, and the sort last, since
// firstCandidate reads entry 0 as the nearest. Only the result for `own` is returned; an index
// outside 0 to 4 gives 0.
int gatherAllCandidates(int own) {
    SelectNextReset();
    int results[5] = {};
    results[ListObstacles] = obstacleGatherCandidates();
    results[ListComponents] = componentGatherCandidates();
    results[ListTexts] = textCollectNear();
    results[ListErrors] = errorGatherCandidates();
    results[ListTracks] = trackGatherCandidates();
    SelectNextSort();
    return own >= 0 && own < 5 ? results[own] : 0;
}

// Returns 0 for no candidate, which works because the ids scanned here start at 1. The list index
// is not range checked, so callers must pass a valid one.
int firstCandidate(int list) {
    const auto& l = selectNextLists()[size_t(list)];
    if (l.last < 0 || l.entries.empty() || l.entries[0].distance == SelectNextFreeDistance)
        return 0;
    return l.entries[0].id;
}

// The return value is the collector's result for `own`, whether or not `select` was called.
int pickFirstCandidate(int own, void (*select)(int id)) {
    const int found = gatherAllCandidates(own);
    if (const int id = firstCandidate(own))
        select(id);
    return found;
}

// The lists hold record ids, which a delete can leave stale, so they are emptied rather than
// repaired.
void resetPickListsAfterDelete() {
    if (preferences().SELECTION_FILTER)
        SelectNextReset();
    if (edit::window() && edit::window()->mode == ModeRoute)
        UrObjListReset();
}

} // namespace pcb
