#pragma once
// The work list of a page's running edit, undo or redo: the items in the order they joined it,
// each once, with an index so that asking for, adding or dropping one item does not walk the
// list. An edit of a large wire puts every segment of its copy here, so a list that searched
// itself on every addition would make such an edit quadratic.

#include "capture/list2p.h"

#include <unordered_map>

namespace capture {

class workList : private list2p {
public:
    using list2p::count;
    using list2p::empty;
    using list2p::head;
    using list2p::tail;

    // Appends the item unless it is held already; true when it was appended.
    bool append(void* item);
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
