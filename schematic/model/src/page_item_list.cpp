/*
 * Walks a page's item lists while they change, showing the items that are live at the page's undo
 * level. Each cursor registers itself in its list's chain of walks, and the list tells that chain
 * before a node leaves, when it is cleared and when it is destroyed. A cursor can therefore
 * outlive the node it stood on, and even the list. The firstLive and nextLive calls are a plainer
 * walk over a bare node pointer, without registration.
 */
#include "capture/page_item_list.h"

#include "capture/page_store.h"
#include "capture/schitem.h"

#include <unordered_set>

namespace capture {

// An item is live if it is not superseded and its stamp is not above the undo level: at level 3 an
// item stamped 4 is hidden. Twins are hidden on request, and without a page every item passes.
bool isLiveAt(const schitem* item, const pageStore* pg, bool skipTwins) {
    if (!item)
        return false;
    if (!pg)
        return true;
    if (item->hasFlag(itemflag::superseded))
        return false;
    if (skipTwins && item->hasFlag(itemflag::deletedTwin))
        return false;
    return item->stamp <= pg->undoLevel;
}

// ---- the walk's position and registration ----

pageListCursor::pageListCursor(const pageItemList* l) {
    bind(l);
    // The walk starts on the head unchecked; current steps on to the first live item, as first
    // does.
    node_ = l ? l->items.head : nullptr;
}

pageListCursor::pageListCursor(const pageListCursor& other) {
    // A copy registers in its own right, because the list has to reach it separately when a node
    // leaves.
    bind(other.list_);
    node_ = other.node_;
    orphaned_ = other.orphaned_;
    after_ = other.after_;
    before_ = other.before_;
}

pageListCursor& pageListCursor::operator=(const pageListCursor& other) {
    if (this != &other) {
        if (list_ != other.list_) {
            unbind();
            bind(other.list_);
        }
        node_ = other.node_;
        orphaned_ = other.orphaned_;
        after_ = other.after_;
        before_ = other.before_;
    }
    return *this;
}

pageListCursor::~pageListCursor() {
    unbind();
}

void pageListCursor::bind(const pageItemList* l) {
    list_ = l;
    if (!l)
        return;
    // New walks go to the front of the chain, so the previous link starts out null.
    nextWalk_ = l->walks_;
    prevWalk_ = nullptr;
    if (nextWalk_)
        nextWalk_->prevWalk_ = this;
    l->walks_ = this;
}

void pageListCursor::unbind() {
    if (!list_)
        return;
    if (prevWalk_)
        prevWalk_->nextWalk_ = nextWalk_;
    else
        list_->walks_ = nextWalk_;
    if (nextWalk_)
        nextWalk_->prevWalk_ = prevWalk_;
    prevWalk_ = nextWalk_ = nullptr;
    list_ = nullptr;
}

void pageListCursor::nodeLeaving(const list2pNode* n) {
    // The neighbours of a lost node can leave as well. In A B C D with the walk on B, removing B
    // keeps A and C as neighbours; removing C then moves the later one to D, and next returns D.
    if (orphaned_) {
        if (after_ == n)
            after_ = n->next;
        if (before_ == n)
            before_ = n->prev;
        return;
    }
    if (node_ != n)
        return;
    orphaned_ = true;
    after_ = n->next;
    before_ = n->prev;
    node_ = nullptr;
}

void pageListCursor::listCleared() {
    node_ = after_ = before_ = nullptr;
    orphaned_ = false;
}

void pageListCursor::listGone() {
    listCleared();
    // The links are just dropped, since the list is taking its whole chain apart.
    prevWalk_ = nextWalk_ = nullptr;
    list_ = nullptr;
}

bool pageListCursor::passes(const list2pNode* n, int skipTwins) const {
    return isLiveAt(static_cast<const schitem*>(n->item), list_->owner, skipTwins != 0);
}

schitem* pageListCursor::settleForward(int skipTwins) {
    // Stops at a node that passes, at the end, or at a node with a null item, for which null is
    // returned.
    while (node_ && node_->item && !passes(node_, skipTwins))
        node_ = node_->next;
    return node_ ? static_cast<schitem*>(node_->item) : nullptr;
}

schitem* pageListCursor::settleBackward(int skipTwins) {
    while (node_ && node_->item && !passes(node_, skipTwins))
        node_ = node_->prev;
    return node_ ? static_cast<schitem*>(node_->item) : nullptr;
}

schitem* pageListCursor::first(int skipTwins) {
    if (!list_)
        return nullptr;
    orphaned_ = false;
    node_ = list_->items.head;
    return settleForward(skipTwins);
}

schitem* pageListCursor::last(int skipTwins) {
    if (!list_)
        return nullptr;
    orphaned_ = false;
    node_ = list_->items.tail;
    return settleBackward(skipTwins);
}

// If the node under the walk has left, the one after it becomes the current one, so a following
// next goes on from there.
schitem* pageListCursor::current(int skipTwins) {
    if (!list_)
        return nullptr;
    if (orphaned_) {
        orphaned_ = false;
        node_ = after_;
    }
    return node_ ? settleForward(skipTwins) : nullptr;
}

schitem* pageListCursor::next(int skipTwins) {
    if (!list_)
        return nullptr;
    if (orphaned_) {
        // The node the walk stood on left the list: the step lands on the one after it.
        orphaned_ = false;
        node_ = after_;
    } else if (node_) {
        node_ = node_->next;
    } else {
        // A walk that has run off the end stays there until first or last is called.
        return nullptr;
    }
    return settleForward(skipTwins);
}

schitem* pageListCursor::prev(int skipTwins) {
    if (!list_)
        return nullptr;
    if (orphaned_) {
        orphaned_ = false;
        node_ = before_;
    } else if (node_) {
        node_ = node_->prev;
    } else {
        return nullptr;
    }
    return settleBackward(skipTwins);
}

// ---- the list ----

pageItemList::~pageItemList() {
    // The next walk is read before listGone, which clears the link.
    while (walks_) {
        pageListCursor* w = walks_;
        walks_ = w->nextWalk_;
        w->listGone();
    }
}

void pageItemList::leaving(const list2pNode* n) {
    for (pageListCursor* w = walks_; w; w = w->nextWalk_)
        w->nodeLeaving(n);
}

// Takes out the first node holding the item and does not delete the item itself.
bool pageItemList::remove(const schitem* item) {
    for (list2pNode* n = items.head; n; n = n->next) {
        if (n->item == item) {
            removeNode(n);
            return true;
        }
    }
    return false;
}

void pageItemList::removeNode(list2pNode* n) {
    if (!n)
        return;
    // The walks must be told before the node is removed, because they read its neighbours.
    leaving(n);
    list2pPos pos = n;
    items.removeAt(&pos);
}

void pageItemList::clear() {
    // The walks stay registered but stand nowhere, so first can start them again if the list is
    // filled later.
    for (pageListCursor* w = walks_; w; w = w->nextWalk_)
        w->listCleared();
    items.clear();
}

int pageItemList::countLive() const {
    // Without an owner there is no undo level to test against, so every node counts.
    if (!owner)
        return items.count();
    int n = 0;
    list2pNode* cursor = nullptr;
    for (schitem* item = firstLive(&cursor); item; item = nextLive(&cursor))
        ++n;
    return n;
}

// Gives a copy of the live items, so the caller can change the list while going through them.
std::vector<schitem*> visibleItems(pageItemList& list) {
    std::vector<schitem*> out;
    pageItemListIter it(&list);
    for (schitem* item = it.first(1); item; item = it.next(1))
        out.push_back(item);
    return out;
}

int pageItemList::validateItems(void* argument) const {
    constPageItemListIter it(this);
    for (const schitem* item = it.first(1); item; item = it.next(1))
        if (item->validate(argument) != 1)
            return 0;
    // The same item twice in one list would be freed twice.
    std::unordered_set<const void*> seen;
    seen.reserve(static_cast<size_t>(items.count()));
    for (const list2pNode* n = items.head; n; n = n->next)
        if (!seen.insert(n->item).second)
            return 0;
    return 1;
}

bool pageItemList::cursorPasses(const list2pNode* n) const {
    if (!owner)
        return true;
    const auto* item = static_cast<const schitem*>(n->item);
    // The deleted and twin bits are tested together.
    return (item->flags & 0xff) < itemflag::superseded && item->stamp <= owner->undoLevel;
}

schitem* pageItemList::firstLive(list2pNode** cursor) const {
    *cursor = items.head;
    // This cursor is not told about removals. The node it stands on must stay in the list until
    // nextLive has read its successor.
    return currentLive(cursor);
}

schitem* pageItemList::currentLive(list2pNode** cursor) const {
    while (*cursor && (*cursor)->item && !cursorPasses(*cursor))
        *cursor = (*cursor)->next;
    return *cursor ? static_cast<schitem*>((*cursor)->item) : nullptr;
}

schitem* pageItemList::nextLive(list2pNode** cursor) const {
    if (!*cursor)
        return nullptr;
    *cursor = (*cursor)->next;
    return currentLive(cursor);
}

} // namespace capture

namespace capture {

int pageItemListIter::seekId(uint32_t id) {
    // On success the walk is left standing on the item found, so current returns it; on failure it
    // has run to the end.
    for (schitem* item = first(1); item; item = next(1))
        if (item->id == id)
            return 1;
    return 0;
}

} // namespace capture
