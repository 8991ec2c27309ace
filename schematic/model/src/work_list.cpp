/*
 * Keeps a list of distinct, non-null pointers, with a map from each item to its list position so
 * that finding or removing one needs no walk. Every change must update both together.
 */
#include "capture/work_list.h"

namespace capture {

bool workList::append(void* item) {
    if (!item || nodes.count(item))
        return false;
    nodes.emplace(item, list2p::append(item));
    return true;
}

bool workList::remove(const void* item) {
    auto found = nodes.find(item);
    if (found == nodes.end())
        return false;
    list2pPos pos = found->second;
    nodes.erase(found);
    list2p::removeAt(&pos);
    return true;
}

void workList::removeAt(list2pPos* pos) {
    if (!pos || !*pos)
        return;
    // The map entry goes first, while the position still leads to its item.
    nodes.erase((*pos)->item);
    list2p::removeAt(pos);
}

void workList::clear() {
    nodes.clear();
    list2p::clear();
}

} // namespace capture
