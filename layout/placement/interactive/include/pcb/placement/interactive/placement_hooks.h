#pragma once
// What placement asks of the program around it, where the work lives above this library: the
// alternate footprints of the held parts (the components pane's list and change) and the
// component properties dialog, where a command came from. The NimbPCB shell sets them at start-up; a command whose hook is
// unset says it is not available and changes nothing.

#include <functional>
#include <string>
#include <vector>

namespace pcb::place {

struct PlacementHooks {
    // The footprints every held part may take; `shown` is set to the one offered first (-1 none).
    std::function<std::vector<std::string>(int& shown)> alternateFootprints;
    // Gives the held parts the named footprint in the open edit level; true when one changed.
    std::function<bool(const std::string& name)> changeFootprint;
    // The properties dialog of the working set's components (30038 or 30204), working in the
    // open edit level; 1 for OK.
    std::function<int(int command)> componentProperties;
    // Whether the command at hand came in a second way, from the program's menus or tool bar
    // with the pointer outside the view, rather than from the view itself: such a command does
    // not act at the pointer (a matrix then starts with no corner, a command on the held parts
    // with nothing held picks nothing). Unset: every command comes from the view.
    std::function<bool()> secondEntry;
};
// The hook above, false when it is unset.
bool commandIsSecondEntry();
PlacementHooks& placementHooks();

} // namespace pcb::place
