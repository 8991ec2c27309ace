#pragma once
// Alternate footprints of the selected parts (the working set's components): the footprints every
// one of them may take (its own, or one its alternate-footprint attributes name), and giving the
// selected parts the one chosen, in the open edit level.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::panes {

struct AlternateList {
    std::vector<std::string> names; // in footprint order, derived copies left out
    int selected = -1;              // the last one that is a selected part's own footprint
};

// The footprint a component's footprint derives from, or the footprint itself.
int16_t baseFootprint(int16_t footprint);
AlternateList AlternateFootprintList();
// Gives every selected part whose footprint (its base) is another the footprint of the name, and
// re-attaches their connections. A part whose connections use more pins than the footprint
// has pads is refused with the program's message and nothing changes. True when a part changed.
bool ChangeSelectedFootprints(const std::string& name);

} // namespace pcb::panes
