/*
 * Tells the router's hooks whether pending edits have made cached copper pours out of date.
 * PourAltObsChanged goes through the edit store, compares edited pour and copper outlines with
 * their stored records and drops the cache entries of those that differ. installPourRouteHooks
 * puts it and PourAltChanged into the shared hook table, or clears both slots.
 */
#include "pcb/pour_route_hooks.h"

#include "pcb/pour_fill.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;

int PourAltObsChanged() {
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> now(size_t{ObsRec::bufferSize}), stored(size_t{ObsRec::bufferSize});
    int dropped = 0;
    for (int32_t p = 1, n = AltGetMax(); p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) != p || v.kind != DbKind::Obs)
            continue;
        const bool inDesign = v.id >= 1 && v.id <= h.obsCount;
        const bool deleted = (v.flags & kAltViewDelete) != 0;
        // For a deletion the stored record supplies the kind and uid, so one that is not in the
        // design has nothing to read.
        if (deleted) {
            if (!inDesign)
                continue;
            ObsGet(v.id, now.data());
        } else {
            AltLoad(p, &v, now.data());
        }
        const int kind = getField(now.data(), ObsRec::obsKind);
        if (kind != ObsKindCopperPour && kind != ObsKindCopper)
            continue;
        bool stale = deleted || !inDesign || getField(now.data(), ObsRec::owner) != 0;
        if (!stale) {
            ObsGet(v.id, stored.data());
            const int corners = std::clamp<int>(getField(now.data(), ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
            // Corner counts are compared first, so the byte comparison runs only when its length
            // fits both records. An obstacle with an owner counts as changed without comparing.
            stale = getField(stored.data(), ObsRec::cornerCount) != getField(now.data(), ObsRec::cornerCount) ||
                    std::memcmp(stored.data(), now.data(), size_t(ObsRec::sizeFor(corners))) != 0;
        }
        if (stale && PourCacheDrop(getField(now.data(), ObsRec::uid)))
            dropped = 1;
    }
    return dropped;
}

int PourAltChanged(int mode) {
    (void)mode;
    return PourDropForEdits() > 0 ? 1 : 0;
}

void installPourRouteHooks(bool on) {
    RouteModeHooks& k = routeModeHooks();
    if (!on) {
        k.pourObstaclesChanged = nullptr;
        k.poursChanged = nullptr;
        return;
    }
    k.pourObstaclesChanged = PourAltObsChanged;
    k.poursChanged = PourAltChanged;
}

} // namespace pcb
