/*
 * Keeps picked pads in ascending order of number: insertion goes before the first larger number,
 * so pads with equal numbers stay in the order added, while removal takes out just the first
 * match.
 */
#include "pcb/footprints/pick_list.h"

#include <algorithm>

namespace pcb::fp {

void PickList::add(const PickedPad& pad) {
    auto at =
        std::find_if(pads_.begin(), pads_.end(), [&](const PickedPad& p) { return p.number > pad.number; });
    pads_.insert(at, pad);
}

void PickList::remove(uint16_t number) {
    auto at =
        std::find_if(pads_.begin(), pads_.end(), [&](const PickedPad& p) { return p.number == number; });
    if (at != pads_.end())
        pads_.erase(at);
}

bool PickList::contains(uint16_t number) const {
    return std::any_of(pads_.begin(), pads_.end(), [&](const PickedPad& p) { return p.number == number; });
}

} // namespace pcb::fp
