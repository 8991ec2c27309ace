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

uint16_t PickList::keyAt(int n) const {
    if (pads_.empty())
        return 0xFFFF;
    auto at = pads_.begin();
    for (int i = 1; i < n && std::next(at) != pads_.end(); ++i)
        ++at;
    return at->number;
}

bool PickList::contains(uint16_t number) const {
    return std::any_of(pads_.begin(), pads_.end(), [&](const PickedPad& p) { return p.number == number; });
}

} // namespace pcb::fp
