#include "pcb/shell/placement_hook.h"

#include "pcb/placement/interactive/place_mode.h"

namespace pcb {

void installPlacementTools(bool on) {
    place::installInteractivePlacement(on);
}

} // namespace pcb
