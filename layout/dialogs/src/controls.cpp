#include "pcb/dialogs/controls.h"

namespace pcb::dialogs {

const DialogControl& ControlStore::at(int id) const {
    static const DialogControl none;
    const auto it = controls_.find(id);
    return it == controls_.end() ? none : it->second;
}

void ControlStore::checkRadio(const std::vector<int>& group, int id) {
    for (int member : group)
        controls_[member].checked = member == id;
}

} // namespace pcb::dialogs
