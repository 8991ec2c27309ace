#pragma once
// Alternate footprints of the selected parts (the working set's components): the footprints every
// one of them may take (its own, or one its alternate-footprint attributes name), and giving the
// selected parts the one chosen, in the open edit level.

#include <cstdint>
#include <set>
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
// The working set's components, first to last (deleted ones left out).
std::vector<int16_t> WorkingSetComponents();
// Gives every selected part whose footprint (its base) is another the footprint of the name, and
// re-attaches their connections. A part whose connections use more pins than the footprint
// has pads is refused with the program's message and nothing changes. True when a part changed.
bool ChangeSelectedFootprints(const std::string& name);
// Gives the components the footprint in the open level and re-attaches their connections; a free
// via or test point becomes a part. When one of them has connections at more pins than the
// footprint has pads, the program's message is shown and nothing changes. True when one changed.
bool AssignFootprint(const std::vector<int16_t>& comps, int16_t footprint);
// The components (current copies) whose footprint, or the footprint it derives from, is one of
// `footprints`, leaving out those of `except`.
std::vector<int16_t> ComponentsOnFootprints(const std::set<int16_t>& footprints, const std::set<int16_t>& except);

} // namespace pcb::panes
