/*
 * Keeps one level of the edit store: open pushes it, close pops it once, and open_ guards repeated
 * closing.
 */
#include "pcb/settings/edit_level.h"

#include "boarddb/edit_store.h"

namespace pcb::settings {

void EditLevel::open(bool discardOthers) {
    if (discardOthers)
        while (AltGetDepth() > 0)
            AltPop(0);
    AltPush();
    open_ = true;
}

void EditLevel::close(int install) {
    if (open_ && AltGetDepth() > 0)
        AltPop(install);
    open_ = false;
}

} // namespace pcb::settings
