// The page as an item store: construction and destruction, identity, modification marks, ids
// and the page attributes.
#include "capture/page_store.h"

#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/display_layer.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/symdef.h"
#include "capture/zpath.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <strings.h>
#include <unordered_set>
#include <vector>

namespace capture {

pageStore::pageStore(schematic* sch, pageLoc* loc)
    : pageAttrs(std::make_unique<attrList>()), location(loc), owner(sch) {}

// The items go before the target lists, and the attributes to delete are picked while the retired
// list still exists. The set makes sure that an attribute listed twice is deleted once, and the
// list is emptied before its attributes are freed.
pageStore::~pageStore() {
    clearItems();
    clearTargetLists();
    // What the retired list still holds is the design's, or the page's own: a value an edit
    // made that an undone version held (the versions are gone now).
    std::unordered_set<attribute*> own;
    for (list2pNode* n = retiredTargets.head; n; n = n->next)
        if (auto* a = static_cast<attribute*>(n->item); ownsAppliedTarget(a))
            own.insert(a);
    retiredTargets.clear();
    for (attribute* a : own)
        delete a;
}

// The index must lie from 0 to kListCount - 1; it is not checked. The two junction lists are not
// among these, so code that walks the lists by index does not see junctions.
pageItemList* pageStore::listAt(int i) {
    pageItemList* lists[kListCount] = {&parts, &ports,      &wires,       &graphics,
                                       &buses, &viewPoints, &annotations, &markers};
    return lists[i];
}

const pageItemList* pageStore::listAt(int i) const {
    return const_cast<pageStore*>(this)->listAt(i);
}

void pageStore::freeItem(schitem* item) {
    // Taken out of the work list first, so that no node there is left pointing at a freed item.
    kept.remove(item);
    delete item;
}

void pageStore::clearItems() {
    if (pageAttrs)
        pageAttrs->release();
    // An item can stand in a list and in the work list, and a version that a roll-back took out
    // of its list may stand in the work list alone: each is freed once. What the work list
    // holds that nobody else frees (a live copper frees its live segments) is decided first.
    std::vector<schitem*> keptOnly;
    // This must run before anything is freed, since heldElsewhere reads the item, its copper and
    // the lists.
    for (list2pNode* n = kept.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->item);
        if (!heldElsewhere(item))
            keptOnly.push_back(item);
    }
    kept.clear();
    std::unordered_set<schitem*> freed;
    auto freeList = [&freed](pageItemList& l) {
        for (list2pNode* n = l.items.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            // The insert reports false for an address already seen, so an item found in a second
            // list is not deleted again.
            if (freed.insert(item).second)
                delete item;
        }
        // Clearing through the list also resets the walks that are registered on it, so none keeps
        // a pointer to a node that is gone.
        l.clear();
    };
    freeList(junctions);
    for (pageItemList* l : {static_cast<pageItemList*>(&parts), static_cast<pageItemList*>(&ports),
                            static_cast<pageItemList*>(&wires), static_cast<pageItemList*>(&graphics),
                            static_cast<pageItemList*>(&buses), static_cast<pageItemList*>(&annotations),
                            static_cast<pageItemList*>(&viewPoints), static_cast<pageItemList*>(&markers)})
        freeList(*l);
    freeList(detachedJunctions);
    for (schitem* item : keptOnly)
        if (freed.insert(item).second)
            delete item;
}

bool pageStore::heldElsewhere(const schitem* item) const {
    for (int i = 0; i < kListCount; ++i)
        if (listAt(i)->contains(item))
            return true;
    const copper* c = item->getCopperConst();
    // An item whose copper is another object is a segment, which is what permits the cast. It
    // counts as held if that copper has it among its live segments; a copper that returns itself
    // is judged by the lists alone.
    if (c && c != item) {
        const auto* s = static_cast<const segment*>(item);
        return c->holdsLive(s);
    }
    return false;
}

// ---- identity ----

int pageStore::attachTo(schematic* sch, pageLoc* loc) {
    // The old location gives up the page only if it still holds this very one. The second release
    // drops the ownership without deleting, as the page would otherwise be destroyed inside its
    // own method.
    if (location && location != loc && location->loadedStore() == this)
        location->releasePage().release(); // the caller now holds the page
    owner = sch;
    location = loc;
    return 0;
}

int pageStore::pageNumber() const {
    return location ? location->number : 0;
}

const char* pageStore::schematicPath(zpath& path) const {
    // The path is emptied first, so a page without a schematic does not leave an earlier path in
    // it. The file path comes from the root schematic, not from the direct owner.
    path.constructEmpty();
    if (!owner)
        return nullptr;
    path.constructFromText(owner->root()->filePath);
    return path.fullPathText();
}

// The key is the instance path, the page number and a semicolon: path "x" and page 3 give "x3;".
// Without an owner it is an empty string, and a key too long for the buffer is cut.
char* pageStore::instanceKey(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = '\0';
    if (!owner)
        return buffer;
    std::snprintf(buffer, static_cast<size_t>(size), "%s%d;", owner->instancePath.c_str(), pageNumber());
    return buffer;
}

const char* pageStore::translatorValue(const char* name) const {
    return owner ? owner->translatorValue(name) : nullptr;
}

int pageStore::isInstanceEdit() const {
    return owner ? owner->instanceEdit : 0;
}

// ---- modification ----

void pageStore::noteChanged() {
    ++changes;
    if (owner)
        ++owner->changes;
}

// With alsoSchematic zero the owner's markModified is not called, but its change counter still
// goes up and its view files still count as stale.
void pageStore::markModified(int alsoSchematic) {
    noteChanged();
    stateFlags |= pageflag::modified | pageflag::redraw;
    if (owner) {
        owner->viewFilesStale = 1;
        if (alsoSchematic)
            owner->markModified(1);
    }
}

int pageStore::saveState(pageStateRecord& record) const {
    record.pageState = stateFlags;
    if (owner) {
        record.headerModified = owner->headerModified;
        record.changed = owner->changed;
        record.design = owner->getStateRecord();
    }
    return 0;
}

int pageStore::restoreState(const pageStateRecord& record) {
    // Puts back what saveState recorded. The change counters are not part of the record, so they
    // keep counting across a restore.
    stateFlags = record.pageState;
    if (owner) {
        owner->headerModified = record.headerModified;
        owner->changed = record.changed;
        owner->setStateRecord(record.design);
    }
    return 0;
}

uint32_t pageStore::newItemId() {
    // Zero stands for no id, and validateLists leaves items with it out of its check for
    // duplicates.
    return owner ? owner->newItemId() : 0;
}

// Deleted twins are skipped, and the order of the lists decides which item is returned if two
// lists hold the same id.
schitem* pageStore::findItemById(uint32_t itemId) const {
    // Parts, graphics, wires, buses, ports, annotations, view points, markers.
    const pageItemList* order[] = {&parts, &graphics,    &wires,      &buses,
                                   &ports, &annotations, &viewPoints, &markers};
    for (const pageItemList* l : order) {
        constPageItemListIter it(l);
        for (const schitem* item = it.first(1); item; item = it.next(1))
            if (item->id == itemId)
                return const_cast<schitem*>(item);
    }
    return nullptr;
}

bool pageStore::validateLists() const {
    bool ok = true;
    for (int i = 0; i < kListCount; ++i) {
        std::set<uint32_t> liveIds;
        for (const list2pNode* n = listAt(i)->items.head; n; n = n->next) {
            auto* item = static_cast<const schitem*>(n->item);
            // Twins are let through here, unlike in the usual walks, so they are validated too and
            // their ids must also be unique. Ids are compared within one list, not across lists.
            if (!isLiveAt(item, this, false))
                continue;
            if (!item->validate(nullptr))
                ok = false;
            if (item->id != 0 && !liveIds.insert(item->id).second)
                ok = false;
        }
    }
    return ok;
}

// ---- page attributes ----

int pageStore::setAttributeValue(int kind, const char* value) {
    attribute* a = pageAttrs ? pageAttrs->findByKind(kind) : nullptr;
    // A kind the page does not have is not added, and the annotations are then left alone. The
    // result tells whether an annotation changed, so 0 can also mean that just the page's own
    // value was set.
    if (!a)
        return 0;
    a->setValue(value ? value : "");
    int changed = 0;
    anniter it(&annotations);
    for (schitem* item = it.first(1); item; item = it.next(1))
        if (static_cast<annotation*>(item)->setKindValue(kind, value ? value : ""))
            changed = 1;
    return changed;
}

int pageStore::setNamedAttribute(const char* name, const char* value) {
    if (!pageAttrs || !name)
        return 0;
    // The first attribute with this name, ignoring case, takes the value; if there is none, a new
    // one is added. The result is 0 in either case.
    for (attribute* a : *pageAttrs) {
        if (strcasecmp(a->name(), name) == 0) {
            a->setValue(value ? value : "");
            return 0;
        }
    }
    pageAttrs->adopt(std::make_unique<attribute>(name, value ? value : ""));
    return 0;
}

attribute* pageStore::findAttribute(const char* name, const char* value) const {
    if (!pageAttrs || !name)
        return nullptr;
    // A null value matches any value, so the search then goes by name alone.
    for (attribute* a : *pageAttrs)
        if (strcasecmp(a->name(), name) == 0 && (!value || strcasecmp(a->value().c_str(), value) == 0))
            return a;
    return nullptr;
}

int pageStore::refreshPageNumbers() {
    char text[16];
    // Page 2 of 5 sets the count to "5" and the number to "2". Without an owner the count is 0,
    // and without a location so is the number.
    std::snprintf(text, sizeof text, "%d", owner ? owner->pageCount() : 0);
    setAttributeValue(akPAGECOUNT, text);
    std::snprintf(text, sizeof text, "%d", pageNumber());
    setAttributeValue(akPAGENO, text);
    return 0;
}

int pageStore::isSimulationOnly() const {
    return pageAttrs && pageAttrs->findByKind(akSIMULATIONONLY) ? 1 : 0;
}

void pageStore::setSimulationOnly(int on) {
    if (!pageAttrs)
        return;
    // The presence of the attribute is the setting and its value stays empty. The page is marked
    // modified when the attribute is really added or removed, so repeating the same setting leaves
    // no mark.
    attribute* present = pageAttrs->findByKind(akSIMULATIONONLY);
    if (on && !present) {
        pageAttrs->adopt(std::make_unique<attribute>(akSIMULATIONONLY, "", LAYER_ATTRIBUTES));
        markModified(0);
    } else if (!on && present) {
        pageAttrs->erase(present);
        markModified(0);
    }
}

} // namespace capture
