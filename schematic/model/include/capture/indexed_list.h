#pragma once
// A list of distinct items in the order they joined it, with an index, so that asking for,
// adding or dropping one item does not walk the list. The page's work list holds every segment
// of a large wire's copy during an edit, and a copper's segment list is asked whether it still
// holds a segment inside walks over its segments: a list that searched itself on each of these
// would make the edits of a large wire quadratic.

#include "capture/list2p.h"

#include <unordered_map>

namespace capture {

class indexedList : private list2p {
public:
    using list2p::count;
    using list2p::empty;
    using list2p::head;
    using list2p::tail;

    // Appends (prepends) the item unless it is held already; true when it was added.
    bool append(void* item);
    bool prepend(void* item);
    bool contains(const void* item) const { return nodes.count(item) != 0; }
    // Drops the item; true when it was held.
    bool remove(const void* item);
    // Drops the node in the slot; the slot then holds the next node.
    void removeAt(list2pPos* pos);
    void clear();

private:
    std::unordered_map<const void*, list2pNode*> nodes;
};

} // namespace capture
