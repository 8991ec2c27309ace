#pragma once
// The lists in which a page keeps its items, and the iterators that walk them. Superseded
// versions, deleted twins and versions made at undone levels stay in the lists, so every walk of
// a page list goes through a page item iterator, which answers only the items that are live at
// the page's current undo level. A list that belongs to no page (a temporary or clipboard list)
// answers every item.

#include "capture/list2p.h"

namespace capture {

class page;
class schitem;

class pageItemList {
public:
    explicit pageItemList(page* ownerPage = nullptr) : owner(ownerPage) {}
    virtual ~pageItemList() = default;
    pageItemList(const pageItemList&) = delete;
    pageItemList& operator=(const pageItemList&) = delete;

    void append(schitem* item) { items.append(item); }
    bool contains(const schitem* item) const { return items.contains(item); }
    // Unlinks the item; true when it was in the list. The item is not freed.
    bool remove(const schitem* item) { return items.remove(item); }
    int count() const { return items.count(); }
    // Unlinks every node; the items are not freed.
    void clear() { items.clear(); }

    list2p items;
    page* owner = nullptr; // null: no undo filtering
};

// The junction list of a page or of a part; it never owns its junctions.
class jnlist : public pageItemList {
public:
    using pageItemList::pageItemList;
};

// True when the item is live in a walk: not superseded, not a twin when twins are skipped, and
// not stamped above the page's current undo level.
bool isLiveAt(const schitem* item, const page* pg, bool skipTwins);

class pageItemListIter {
public:
    pageItemListIter() = default;
    explicit pageItemListIter(pageItemList* l);
    virtual ~pageItemListIter() = default;

    schitem* first(int skipTwins);
    schitem* last(int skipTwins);
    schitem* current(int skipTwins);
    schitem* next(int skipTwins);
    schitem* prev(int skipTwins);
    pageItemList* getList() const { return list; }

protected:
    bool live(const schitem* item, int skipTwins) const;
    schitem* settleForward(int skipTwins);
    schitem* settleBackward(int skipTwins);

    pageItemList* list = nullptr;
    list2pNode* position = nullptr;
    bool junctionRule = false; // junction lists hold no twins: twins are never skipped
};

// Iterators for the page's part, port, copper, view point and marker lists; they differ only
// in the list they are meant for.
class partiter : public pageItemListIter {
public:
    using pageItemListIter::pageItemListIter;
};
class portiter : public pageItemListIter {
public:
    using pageItemListIter::pageItemListIter;
};
class cuiter : public pageItemListIter {
public:
    using pageItemListIter::pageItemListIter;
};
class simiter : public pageItemListIter {
public:
    using pageItemListIter::pageItemListIter;
};
class markeriter : public pageItemListIter {
public:
    using pageItemListIter::pageItemListIter;
};

// Junction walks apply only the superseded and level rules.
class jctsIter : public pageItemListIter {
public:
    explicit jctsIter(jnlist* l);
    schitem* first() { return pageItemListIter::first(0); }
    schitem* last() { return pageItemListIter::last(0); }
    schitem* current() { return pageItemListIter::current(0); }
    schitem* next() { return pageItemListIter::next(0); }
    schitem* prev() { return pageItemListIter::prev(0); }
};

class constPageItemListIter {
public:
    constPageItemListIter() = default;
    explicit constPageItemListIter(const pageItemList* l);
    virtual ~constPageItemListIter() = default;

    const schitem* first(int skipTwins);
    const schitem* next(int skipTwins);
    const pageItemList* getList() const { return list; }

private:
    const schitem* settle(int skipTwins);

    const pageItemList* list = nullptr;
    const list2pNode* position = nullptr;
};

class constCuIter : public constPageItemListIter {
public:
    using constPageItemListIter::constPageItemListIter;
};

} // namespace capture
