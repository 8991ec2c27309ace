/*
 * Keeps a list of item pointers together with a map from item to list node, so lookup and removal
 * need no walk. Null and duplicate items are refused, and a change has to reach both structures.
 */
#include "capture/indexed_list.h"

namespace capture {

bool indexedList::append(void* item) {
    if (!item || nodes.count(item))
        return false;
    nodes.emplace(item, list2p::append(item));
    return true;
}

bool indexedList::prepend(void* item) {
    if (!item || nodes.count(item))
        return false;
    nodes.emplace(item, list2p::prepend(item));
    return true;
}

bool indexedList::remove(const void* item) {
    auto found = nodes.find(item);
    if (found == nodes.end())
        return false;
    // Copied out first, because the erase invalidates found.
    list2pPos pos = found->second;
    nodes.erase(found);
    list2p::removeAt(&pos);
    return true;
}

void indexedList::removeAt(list2pPos* pos) {
    if (!pos || !*pos)
        return;
    nodes.erase((*pos)->item);
    list2p::removeAt(pos);
}

void indexedList::clear() {
    nodes.clear();
    list2p::clear();
}

} // namespace capture
