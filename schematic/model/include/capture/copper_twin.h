#pragma once
// The deleted-item twins of wires and buses: a bare copper of the deleted one's class, entered in
// the page list of its kind. Like every twin it draws, hits and writes nothing; its copper
// operations do nothing either.

#include "capture/copper_kind.h"
#include "capture/item_twin.h"
#include "capture/page_store.h"

namespace capture {

template <class Base, class Self, class PageList> class copperTwin : public itemTwin<Base, Self> {
public:
    int addToPage(pageStore* pg, list2p*) override {
        if (pg)
            PageList::add(*pg, this);
        return 0;
    }
    int removeFromPage(pageStore* pg, list2p*) override {
        if (pg)
            PageList::remove(*pg, this);
        return 0;
    }
    int registerWithPage(pageStore* pg) override {
        if (!pg)
            return 1;
        PageList::of(*pg).append(this);
        return 0;
    }
    // The copper rule on the copper of the item given (its segment's, for a segment).
    int setAncestor(schitem* item) override {
        if (!item)
            return 1;
        return copper::setAncestor(const_cast<copper*>(item->getCopperConst()));
    }
    segment* newSegment(const zpoint&) override { return nullptr; }
    copper* newCopper() override { return nullptr; }
    copper* absorbWire(pageStore*, copper*, list2p*) override { return nullptr; }
    copper* absorbBus(pageStore*, copper*, list2p*) override { return nullptr; }
    copper* meetWire(copper*, pageStore*, list2p*) override { return nullptr; }
    copper* meetBus(copper*, pageStore*, list2p*) override { return nullptr; }
    copper* joinAtEnds(copper*, const std::vector<segment*>&, pageStore*, list2p*) override {
        return nullptr;
    }
    int memberIndexBase(int) const override { return 0; }
    int applyNetName(const char*, pageStore*) override { return 0; }
    void mapBusMembers(pageStore*, junction*, schitem*, const char*, const char*, int32_t) override {}
};

} // namespace capture
