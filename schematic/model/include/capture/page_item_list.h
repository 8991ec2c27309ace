#pragma once
// The lists in which a page keeps its items, and the iterators that walk them. Superseded
// versions, deleted-item twins and versions made at undone levels stay in the lists, so every
// walk of a page list goes through a page item iterator, which answers only the items that are
// live at the page's current undo level (the level is read at every step). A list that belongs
// to no page (the detached junctions, a part's junctions, a temporary list) answers every item.
//
// Iterators are live: a walk stays valid while the list changes under it. Every iterator
// registers with the list it walks (no allocation: the registration is a link in the
// iterator), and a node that leaves the list through the list's remove, removeNode or clear
// moves the iterators that stand on it, so that their next step answers the item after it.
// Items appended during a walk are met by it. The list's nodes are `items`, a plain list2p:
// code that unlinks nodes there directly must not do so under a walk.

#include "capture/list2p.h"

#include <cstdint>
#include <vector>

namespace capture {

class pageStore;
class schitem;
class pageItemList;

// True when the item passes a walk: not superseded (0x40), not a twin (0x80) when twins are
// skipped, and not stamped above the page's current undo level. Without a page every item
// passes.
bool isLiveAt(const schitem* item, const pageStore* pg, bool skipTwins);
// The list's visible items as they stand now: a walk over them does not visit what it adds.
std::vector<schitem*> visibleItems(pageItemList& list);

// The position of one walk and its registration with the list walked. Both iterator kinds
// are built on it.
class pageListCursor {
public:
    pageListCursor() = default;
    explicit pageListCursor(const pageItemList* l);
    pageListCursor(const pageListCursor& other);
    pageListCursor& operator=(const pageListCursor& other);
    ~pageListCursor();

protected:
    schitem* first(int skipTwins);
    schitem* last(int skipTwins);
    schitem* current(int skipTwins);
    schitem* next(int skipTwins);
    schitem* prev(int skipTwins);
    const pageItemList* walked() const { return list_; }

private:
    friend class pageItemList;
    bool passes(const list2pNode* n, int skipTwins) const;
    schitem* settleForward(int skipTwins);
    schitem* settleBackward(int skipTwins);
    void bind(const pageItemList* l);
    void unbind();
    // The list tells the walk that a node leaves it, or that the list is emptied or destroyed.
    void nodeLeaving(const list2pNode* n);
    void listCleared();
    void listGone();

    const pageItemList* list_ = nullptr;
    list2pNode* node_ = nullptr;
    // After the node the walk stood on left the list: the nodes that were around it.
    bool orphaned_ = false;
    list2pNode* after_ = nullptr;
    list2pNode* before_ = nullptr;
    // The list's chain of registered walks.
    pageListCursor* prevWalk_ = nullptr;
    pageListCursor* nextWalk_ = nullptr;
};

class pageItemList {
public:
    explicit pageItemList(pageStore* ownerPage = nullptr) : owner(ownerPage) {}
    // Releases the nodes, never the items; walks still bound answer null from then on.
    virtual ~pageItemList();
    // 1 when every visible item passes its own check and no item stands in the list twice.
    virtual int validateItems(void* argument) const;
    pageItemList(const pageItemList&) = delete;
    pageItemList& operator=(const pageItemList&) = delete;

    void append(schitem* item) { items.append(item); }
    bool contains(const schitem* item) const { return items.contains(item); }
    // Unlinks the first node holding the item; true when it was in the list. Not freed.
    bool remove(const schitem* item);
    // Unlinks the node (it must be one of this list's).
    void removeNode(list2pNode* n);
    // Unlinks every node; the items are not freed.
    void clear();

    // Every node, all items included.
    int count() const { return items.count(); }
    // Without an owner the number of nodes; with one the number of visible items.
    int countLive() const;

    // Node-cursor walks over the visible items (twins always skipped); the cursor is the
    // caller's. These are not registered: the caller keeps the list still while it walks.
    schitem* firstLive(list2pNode** cursor) const;
    schitem* currentLive(list2pNode** cursor) const;
    schitem* nextLive(list2pNode** cursor) const;

    list2p items;
    pageStore* owner = nullptr; // null: no undo filtering

private:
    friend class pageListCursor;
    bool cursorPasses(const list2pNode* n) const;
    void leaving(const list2pNode* n);
    mutable pageListCursor* walks_ = nullptr;
};

// The typed lists of a page: the same list, named after what it holds.
class partlist : public pageItemList {
public:
    using pageItemList::pageItemList;
};
class portlist : public pageItemList {
public:
    using pageItemList::pageItemList;
};
class culist : public pageItemList {
public:
    using pageItemList::pageItemList;
};
class graphlst : public pageItemList {
public:
    using pageItemList::pageItemList;
};
class simlist : public pageItemList {
public:
    using pageItemList::pageItemList;
};
class annlist : public pageItemList {
public:
    using pageItemList::pageItemList;
};
class markerlist : public pageItemList {
public:
    using pageItemList::pageItemList;
};
// Junctions of a page, of an item, or the page's detached junctions (no owner).
class jnlist : public pageItemList {
public:
    using pageItemList::pageItemList;
};

// A walk over a page item list; with skipTwins = 1 it answers the visible items, with 0 the
// live ones (twins included). Built on a null list it answers null from every step.
class pageItemListIter : private pageListCursor {
public:
    pageItemListIter() = default;
    explicit pageItemListIter(pageItemList* l) : pageListCursor(l) {}
    virtual ~pageItemListIter() = default;
    pageItemListIter(const pageItemListIter&) = default;
    pageItemListIter& operator=(const pageItemListIter&) = default;

    schitem* first(int skipTwins = 1) { return pageListCursor::first(skipTwins); }
    schitem* last(int skipTwins = 1) { return pageListCursor::last(skipTwins); }
    // The item at the current node when it passes, else the next one that does.
    schitem* current(int skipTwins = 1) { return pageListCursor::current(skipTwins); }
    schitem* next(int skipTwins = 1) { return pageListCursor::next(skipTwins); }
    schitem* prev(int skipTwins = 1) { return pageListCursor::prev(skipTwins); }
    // Moves to the first visible item (twins skipped) carrying the id: 1 with the walk standing
    // on it, 0 with the walk run out. The versions a page keeps of an item share its id; the
    // one valid at the page's undo level is the one found.
    int seekId(uint32_t id);
    pageItemList* getList() const { return const_cast<pageItemList*>(walked()); }
};

class constPageItemListIter : private pageListCursor {
public:
    constPageItemListIter() = default;
    explicit constPageItemListIter(const pageItemList* l) : pageListCursor(l) {}
    virtual ~constPageItemListIter() = default;
    constPageItemListIter(const constPageItemListIter&) = default;
    constPageItemListIter& operator=(const constPageItemListIter&) = default;

    const schitem* first(int skipTwins = 1) { return pageListCursor::first(skipTwins); }
    const schitem* last(int skipTwins = 1) { return pageListCursor::last(skipTwins); }
    const schitem* current(int skipTwins = 1) { return pageListCursor::current(skipTwins); }
    const schitem* next(int skipTwins = 1) { return pageListCursor::next(skipTwins); }
    const schitem* prev(int skipTwins = 1) { return pageListCursor::prev(skipTwins); }
    const pageItemList* getList() const { return walked(); }
};

// The iterators of the typed lists; they differ only in the list they are meant for.
#define CAPTURE_PAGE_ITERATOR(name, base)                                                                    \
    class name : public base {                                                                               \
    public:                                                                                                  \
        using base::base;                                                                                    \
    };
CAPTURE_PAGE_ITERATOR(partiter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(portiter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(cuiter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(graphiter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(simiter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(anniter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(markeriter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(jctsIter, pageItemListIter)
CAPTURE_PAGE_ITERATOR(constPartIter, constPageItemListIter)
CAPTURE_PAGE_ITERATOR(constPortIter, constPageItemListIter)
CAPTURE_PAGE_ITERATOR(constCuIter, constPageItemListIter)
CAPTURE_PAGE_ITERATOR(constGraphIter, constPageItemListIter)
CAPTURE_PAGE_ITERATOR(constSimVPIter, constPageItemListIter)
CAPTURE_PAGE_ITERATOR(constAnnotationIter, constPageItemListIter)
CAPTURE_PAGE_ITERATOR(constMarkerIter, constPageItemListIter)
CAPTURE_PAGE_ITERATOR(constJctsIter, constPageItemListIter)
#undef CAPTURE_PAGE_ITERATOR

} // namespace capture
