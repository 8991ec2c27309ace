// The held parts kept in step with the routing map during a drag in route mode.
#include "drag_map.h"

#include "place_internal.h"

#include "pcb/engine_state.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"

#include <vector>

namespace pcb::place {

namespace {
// The parts taken out of the map, to be put back at the next draw (or after a discard).
std::vector<int32_t> partsOutOfMap;
bool heldOutOfMap = false;
} // namespace

bool dragMapFollows() {
    const EngineWindow* w = win();
    const RouteSwitches& s = routeSwitches();
    return w && w->mode == ModeRoute && s.routerActive && s.mapValid && urObjValid();
}

void dragMapTakeOut() {
    if (heldOutOfMap || !dragMapFollows())
        return;
    partsOutOfMap.clear();
    const std::vector<CompEntry> comps = workingComps();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        // A part the edit creates is in no list of the router.
        if (it->view.flags & (kAltViewNew | kAltViewDelete | kAltViewCreatedToo))
            continue;
        CompMap(it->id, 1);
        partsOutOfMap.push_back(it->id);
    }
    heldOutOfMap = true;
}

void dragMapPutIn() {
    if (!heldOutOfMap)
        return;
    if (dragMapFollows())
        for (const int32_t id : partsOutOfMap)
            CompMap(id, 0);
    dragMapForget();
}

void dragMapForget() {
    partsOutOfMap.clear();
    heldOutOfMap = false;
}

} // namespace pcb::place
