/*
 * Holds the edited state of a list of command ids: the groups to choose from, the chosen ids in
 * order, and the defaults to return to. Edits check their positions first and return false with
 * nothing changed when they do not apply.
 */
#include "platform/quick_access_list.h"

#include <algorithm>

namespace platform {

QuickAccessList::QuickAccessList(std::vector<CommandGroup> groups, std::vector<int> defaults,
                                 std::vector<int> current, size_t most)
    : groups_(std::move(groups)), defaults_(std::move(defaults)), bar_(std::move(current)), most_(most) {
    // Keeps at least one group, so index 0 is valid even when the caller passes none.
    if (groups_.empty())
        groups_.push_back({});
}

void QuickAccessList::chooseGroup(int index) {
    if (index >= 0 && size_t(index) < groups_.size())
        group_ = index;
}

bool QuickAccessList::add(int id) {
    const std::vector<int>& ids = offered();
    // The id must be in the list offered() returns, not yet chosen, and there must be room below
    // most_.
    if (std::find(ids.begin(), ids.end(), id) == ids.end() ||
        std::find(bar_.begin(), bar_.end(), id) != bar_.end() || bar_.size() >= most_)
        return false;
    bar_.push_back(id);
    return true;
}

bool QuickAccessList::remove(int position) {
    if (position < 0 || size_t(position) >= bar_.size())
        return false;
    bar_.erase(bar_.begin() + position);
    return true;
}

bool QuickAccessList::moveUp(int position) {
    if (position <= 0 || size_t(position) >= bar_.size())
        return false;
    std::swap(bar_[size_t(position)], bar_[size_t(position) - 1]);
    return true;
}

bool QuickAccessList::moveDown(int position) {
    // Moving an entry down is moving the next one up; with three entries, moveDown(2) becomes
    // moveUp(3), which the range check refuses.
    return position >= 0 && moveUp(position + 1);
}

void QuickAccessList::reset() {
    // Taken as given, without the checks of add().
    bar_ = defaults_;
}

} // namespace platform
