#pragma once
// What wires and buses do alike, differing only in the page list that holds them: entering and
// leaving the page, registering versions, making undo copies and reverting them.

#include "capture/copper.h"
#include "capture/page.h"

#include <memory>

namespace capture {

// The page's list of the kind and its add and remove operations (page::addWire and
// page::removeWire, or page::addBus and page::removeBus).
template <culist page::*List, schitem* (page::*Add)(schitem*), schitem* (page::*Remove)(schitem*)>
struct copperPageList {
    static pageItemList& of(page& pg) { return pg.*List; }
    static void add(page& pg, schitem* item) { (pg.*Add)(item); }
    static void remove(page& pg, schitem* item) { (pg.*Remove)(item); }
};
using wirePageList = copperPageList<&page::wires, &page::addWire, &page::removeWire>;
using busPageList = copperPageList<&page::buses, &page::addBus, &page::removeBus>;

template <class Self, class PageList, bool RemembersPage> class copperOf : public copper {
public:
    int addToPage(page* pg, list2p*) override {
        if (!pg)
            return 1;
        PageList::add(*pg, this);
        if (RemembersPage)
            lastPage = pg;
        return 0;
    }
    // Leaves the page list, marks the page modified and drops every junction.
    int removeFromPage(page* pg, list2p*) override {
        if (!pg)
            return 1;
        PageList::remove(*pg, this);
        pg->markModified(1);
        dropAllJunctions(pg);
        return 0;
    }
    // Enters the list when it is not there; every segment takes the page's level.
    int registerWithPage(page* pg) override {
        if (!pg)
            return 1;
        if (!PageList::of(*pg).contains(this))
            PageList::of(*pg).append(this);
        if (RemembersPage)
            lastPage = pg;
        for (segment* s : liveSegments())
            pg->stampUndoLevel(s);
        return 0;
    }
    int revertVersion(page* pg) override {
        return pg ? retireVersion(pg, PageList::of(*pg)) : schitem::revertVersion(pg);
    }
    // A page-level copy of this copper: its segments cloned, its junctions shared.
    schitem* makeUndoCopy(page* pg) override {
        if (!pg)
            return nullptr;
        return fillVersionCopy(std::make_unique<Self>(), [&](Self& copy) { return copy.copyFrom(pg, this); });
    }
    segment* newSegment(const zpoint& at) override { return new typename Self::segmentType(&at); }
    copper* newCopper() override { return new Self; }
};

} // namespace capture
