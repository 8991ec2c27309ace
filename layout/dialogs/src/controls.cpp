/*
 * Finds, switches and compares the values of dialog controls kept by id, with a missing id read as
 * a default control.
 */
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

bool ControlStore::sameValues(const ControlStore& other) const {
    const auto covered = [](const ControlStore& a, const ControlStore& b) {
        for (const auto& [id, c] : a.controls_) {
            const DialogControl& o = b.at(id);
            if (c.text != o.text || c.checked != o.checked || c.selected != o.selected)
                return false;
        }
        return true;
    };
    // One pass visits only the ids of its first store, so the swapped second pass is needed to
    // notice a changed control that only the other store holds.
    return covered(*this, other) && covered(other, *this);
}

} // namespace pcb::dialogs
