#pragma once
// What the wire and bus code shares: the file lines of a copper, and walks of a page's item
// lists. Each walk works on a copy of the live items it visits, so that items merged away or
// appended while it runs cannot break it: a retired item (0x100) is passed over.

#include "capture/copper.h"
#include "capture/page_item_list.h"
#include "capture/page_store.h"
#include "capture/schitem.h"

#include <unordered_set>
#include <vector>

namespace capture {

class copper;
class zfile;

// The lines of a wire ('w') or bus ('b'): the keyword line, the attribute lines, the labeled
// segment and then the others in list order; 2859 for a copper without segments. The labeled
// segment goes to the front of the list.
int writeCopperLines(copper& c, zfile& file, char keyword);
// Reads the keyword line, the copper's attribute lines and its "s" lines; the first line that is
// not the copper's, or null with the error in status.
char* readCopperLines(copper& c, zfile* file, char* line, int size, int* status);

// The copper a new segment joins the page in: its home copper when that was retired (taken back
// from the deleted list, marked reused, with its ancestor's attributes), else a new copper of the
// class, numbered, kept by the edit and given the home copper's ancestor. The copper enters the
// page and takes the segment.
// A copper that lost its last segment in an edit left a deleted twin of its earlier version
// (the twin is what an undo takes back). When the copper takes a segment back in the same edit
// (a wire whose every segment is dragged), it lives on and the twin goes, or the page would hold
// the wire and its twin at once.
inline void dropDeletedTwinOf(pageStore& pg, const schitem& earlier) {
    for (list2pNode* n = pg.kept.head; n; n = n->next) {
        auto* twin = static_cast<schitem*>(n->item);
        if (!twin->hasFlag(itemflag::deletedTwin) || twin->id != earlier.id)
            continue;
        pg.forgetDeleted(twin);
        pg.removeWire(twin);
        pg.removeBus(twin);
        delete twin;
        return;
    }
}

template <class Copper> Copper* reuseOrMakeCopper(segment& s, pageStore& pg, list2p* deleted) {
    Copper* c = nullptr;
    copper* home = s.homeCopper;
    if (home && home->hasFlag(itemflag::removed) && dynamic_cast<Copper*>(home)) {
        c = static_cast<Copper*>(home);
        if (deleted)
            deleted->remove(c);
        c->clearFlag(itemflag::removed | itemflag::superseded);
        c->setFlag(itemflag::reused);
        if (schitem* before = c->getAncestor()) {
            c->adoptAttributes(before->attrs.get());
            dropDeletedTwinOf(pg, *before);
        }
    } else {
        c = new Copper;
        c->id = pg.newItemId();
        if (home && home->getAncestor()) {
            c->setAncestor(home->getAncestor());
            if (home->hasFlag(itemflag::reused))
                c->adoptAttributes(home->getAncestor()->attrs.get());
        }
        pg.keepDeleted(c);
    }
    c->addToPage(&pg, deleted);
    c->addSegment(&s);
    return c;
}

// The live items of a list, twins left out, in list order.
inline std::vector<schitem*> liveItemsOf(pageItemList& list) {
    std::vector<schitem*> out;
    pageItemListIter it(&list);
    for (schitem* item = it.first(1); item; item = it.next(1))
        out.push_back(item);
    return out;
}

// Calls fn on the items that were live when the walk began, skipping those retired meanwhile.
template <class Fn> void forEachLiveItem(pageItemList& list, Fn&& fn) {
    for (schitem* item : liveItemsOf(list))
        if (!item->hasFlag(itemflag::removed) && !item->hasFlag(itemflag::superseded))
            fn(item);
}

// Like forEachLiveItem, but items appended during the walk are visited too; fn answers false
// to end the walk.
template <class Fn> void forEachLiveItemGrowing(pageItemList& list, Fn&& fn) {
    std::unordered_set<const schitem*> visited;
    for (;;) {
        bool any = false;
        for (schitem* item : liveItemsOf(list)) {
            if (!visited.insert(item).second)
                continue;
            if (item->hasFlag(itemflag::removed) || item->hasFlag(itemflag::superseded))
                continue;
            any = true;
            if (!fn(item))
                return;
        }
        if (!any)
            return;
    }
}

} // namespace capture
