#pragma once
// What wires and buses do alike, differing only in the page list that holds them: entering and
// leaving the page, registering versions, making undo copies and reverting them.

#include "capture/copper.h"
#include "capture/page_store.h"

#include <memory>

namespace capture {

// The page's list of the kind and its add and remove operations (pageStore::addWire and
// pageStore::removeWire, or pageStore::addBus and pageStore::removeBus).
template <culist pageStore::*List, schitem* (pageStore::*Add)(schitem*),
          schitem* (pageStore::*Remove)(schitem*)>
struct copperPageList {
    static pageItemList& of(pageStore& pg) { return pg.*List; }
    static void add(pageStore& pg, schitem* item) { (pg.*Add)(item); }
    static void remove(pageStore& pg, schitem* item) { (pg.*Remove)(item); }
};
using wirePageList = copperPageList<&pageStore::wires, &pageStore::addWire, &pageStore::removeWire>;
using busPageList = copperPageList<&pageStore::buses, &pageStore::addBus, &pageStore::removeBus>;

template <class Self, class PageList, bool RemembersPage> class copperOf : public copper {
public:
    int addToPage(pageStore* pg, list2p*) override {
        if (!pg)
            return 1;
        PageList::add(*pg, this);
        if (RemembersPage)
            lastPage = pg;
        return 0;
    }
    // Leaves the page list, marks the page modified and drops every junction.
    int removeFromPage(pageStore* pg, list2p*) override {
        if (!pg)
            return 1;
        PageList::remove(*pg, this);
        pg->markModified(1);
        dropAllJunctions(pg);
        return 0;
    }
    // Enters the list when it is not there; every segment takes the page's level.
    int registerWithPage(pageStore* pg) override {
        return pg ? enterPageList(*pg, !PageList::of(*pg).contains(this)) : 1;
    }
    int registerNewWithPage(pageStore* pg) override { return pg ? enterPageList(*pg, true) : 1; }
    int revertVersion(pageStore* pg) override {
        return pg ? retireVersion(pg, PageList::of(*pg)) : schitem::revertVersion(pg);
    }
    // A page-level copy of this copper: its segments cloned, its junctions shared.
    schitem* makeUndoCopy(pageStore* pg) override {
        if (!pg)
            return nullptr;
        return fillVersionCopy(std::make_unique<Self>(), [&](Self& copy) { return copy.copyFrom(pg, this); });
    }
    segment* newSegment(const zpoint& at) override { return new typename Self::segmentType(&at); }
    copper* newCopper() override { return new Self; }

private:
    int enterPageList(pageStore& pg, bool append) {
        if (append)
            PageList::of(pg).append(this);
        if (RemembersPage)
            lastPage = &pg;
        for (segment* s : liveSegments())
            pg.stampUndoLevel(s);
        return 0;
    }
};

} // namespace capture
