#include "pcb/shell/placement_hook.h"

#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/selection_ops.h"

namespace pcb {

void installPlacementTools(bool on) {
    place::installInteractivePlacement(on);
}

int unplaceHeldParts() {
    return place::UnplaceWorkingSet();
}

int unplaceAllParts() {
    return place::UnplaceAll();
}

} // namespace pcb
