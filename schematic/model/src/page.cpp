#include "capture/page.h"

#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/segment.h"

#include "copper_support.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace capture {

namespace {

bool inList(const list2p& l, const void* item) {
    return l.contains(item);
}

void appendUnique(list2p& l, void* item) {
    if (!l.contains(item))
        l.append(item);
}

} // namespace

page::page(schematic* ownerSchematic, int pageNumberValue) : owner(ownerSchematic), number(pageNumberValue) {}

page::~page() {
    // The work list's entries that nobody else frees are decided before anything is freed.
    std::vector<schitem*> keptOnly;
    for (list2pNode* n = kept.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->item);
        if (!heldElsewhere(item))
            keptOnly.push_back(item);
    }
    kept.clear();
    std::set<schitem*> freed;
    for (int i = 0; i < kListCount; ++i) {
        pageItemList* l = listAt(i);
        while (l->items.head) {
            auto* item = static_cast<schitem*>(l->items.head->item);
            list2pPos pos = l->items.head;
            l->items.removeAt(&pos);
            if (freed.insert(item).second)
                delete item;
        }
    }
    for (schitem* item : keptOnly)
        if (freed.insert(item).second)
            delete item;
    // The page owns its junctions, on the page and parked for undo.
    std::set<schitem*> junctionsFreed;
    for (list2p* l : {&junctions.items, &removedJunctions}) {
        for (list2pNode* n = l->head; n; n = n->next) {
            auto* j = static_cast<schitem*>(n->item);
            if (junctionsFreed.insert(j).second)
                delete j;
        }
        l->clear();
    }
    if (pageAttrs) {
        pageAttrs->release();
        delete pageAttrs;
    }
}

bool page::heldElsewhere(const schitem* item) const {
    for (int i = 0; i < kListCount; ++i)
        if (listAt(i)->contains(item))
            return true;
    const copper* c = item->getCopperConst();
    if (c && c != item) {
        const auto* s = static_cast<const segment*>(item);
        return c->holdsLive(s);
    }
    return false;
}

pageItemList* page::listAt(int i) {
    pageItemList* lists[kListCount] = {&parts, &ports,      &wires,       &graphics,
                                       &buses, &viewPoints, &annotations, &markers};
    return lists[i];
}

const pageItemList* page::listAt(int i) const {
    return const_cast<page*>(this)->listAt(i);
}

// ---- undo levels ----

void page::stampUndoLevel(schitem* item) const {
    if (!item)
        return;
    item->stamp = undoLevel;
    // A segment's version is its copper's: both carry the level.
    if (copper* c = item->getCopper(); c && c != item)
        c->stamp = undoLevel;
}

void page::nextUndoLevel() {
    ++undoLevel;
    if (undoLevel > highestLevel)
        highestLevel = undoLevel;
}

void page::freeFromTail(pageItemList& list, bool (*drop)(const schitem*, int32_t)) {
    while (list.items.tail) {
        auto* item = static_cast<schitem*>(list.items.tail->item);
        if (!drop(item, undoLevel))
            break;
        list2pPos pos = list.items.tail;
        list.items.removeAt(&pos);
        kept.remove(item);
        delete item;
    }
}

int page::discardRedo() {
    for (int i = 0; i < kListCount; ++i)
        freeFromTail(*listAt(i), [](const schitem* item, int32_t level) { return item->stamp > level; });
    highestLevel = undoLevel;
    return 0;
}

int page::resetUndoLevels() {
    undoLevel = highestLevel = 1;
    return 1;
}

int page::resetUndoHistory() {
    for (int i = 0; i < kListCount; ++i) {
        pageItemList* l = listAt(i);
        // Newer versions sit behind their ancestors, so walking from the tail finalises every
        // survivor before the ancestors it still points at are freed.
        list2pNode* n = l->items.tail;
        while (n) {
            list2pNode* prevNode = n->prev;
            auto* item = static_cast<schitem*>(n->item);
            if (item->hasFlag(itemflag::superseded) || item->stamp > undoLevel) {
                list2pPos pos = n;
                l->items.removeAt(&pos);
                kept.remove(item);
                delete item;
            } else {
                item->finalizeVersion();
            }
            n = prevNode;
        }
    }
    undoLevel = highestLevel = 1;
    for (int i = 0; i < kListCount; ++i)
        for (list2pNode* n = listAt(i)->items.head; n; n = n->next)
            stampUndoLevel(static_cast<schitem*>(n->item));
    for (list2pNode* n = junctions.items.head; n; n = n->next)
        stampUndoLevel(static_cast<schitem*>(n->item));
    return 0;
}

schitem* page::findDeletedTwin(schitem* item) {
    if (!item)
        return nullptr;
    for (list2pNode* n = kept.head; n; n = n->next) {
        auto* k = static_cast<schitem*>(n->item);
        if (k->hasFlag(itemflag::reverted))
            continue;
        if (item->id != 0 ? k->id == item->id : k->ancestor == item)
            return k;
    }
    if (inTransaction && !checkpointed) {
        discardRedo();
        nextUndoLevel();
        checkpointed = 1;
    }
    schitem* copy = item->makeUndoCopy(this);
    if (copy)
        kept.append(copy);
    return copy;
}

schitem* page::deletedTwinOf(schitem* item) {
    if (!item)
        return nullptr;
    for (list2pNode* n = kept.head; n; n = n->next) {
        auto* k = static_cast<schitem*>(n->item);
        if (k->hasFlag(itemflag::deletedTwin) && k->id == item->id)
            return k;
    }
    schitem* twin = item->makeDeletedTwin(this);
    if (!twin)
        return nullptr;
    kept.append(twin);
    twin->registerWithPage(this);
    stampUndoLevel(twin);
    twin->setAncestor(item);
    return twin;
}

schitem* page::deleteItem(schitem* item) {
    if (!item)
        return nullptr;
    if (inTransaction && !checkpointed) {
        discardRedo();
        nextUndoLevel();
        checkpointed = 1;
    }
    schitem* twin = deletedTwinOf(item);
    if (twin) {
        item->detachNetItems(this, 0);
        item->setFlag(itemflag::superseded);
        markModified(1);
    }
    return twin;
}

int page::keepDeleted(schitem* item) {
    kept.append(item);
    return 1;
}

int page::forgetDeleted(schitem* item) {
    return kept.remove(item) ? 1 : 0;
}

int page::purgeDeletedTwins() {
    while (kept.head) {
        auto* item = static_cast<schitem*>(kept.head->item);
        list2pPos pos = kept.head;
        kept.removeAt(&pos);
        if (item->hasFlag(itemflag::removed) && !heldElsewhere(item))
            delete item;
    }
    return 0;
}

int page::rollBack() {
    int result = 0;
    if (checkpointed) {
        for (list2pNode* n = kept.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            if (!item->hasFlag(itemflag::reverted))
                item->revertVersion(this);
        }
        // A segment that a surviving copper still holds is that copper's.
        std::vector<schitem*> retired;
        for (list2pNode* n = kept.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            const copper* c = item->getCopperConst();
            if (!(c && c != item && c->holdsLive(static_cast<const segment*>(item))))
                retired.push_back(item);
        }
        kept.clear();
        for (schitem* item : retired) {
            for (int i = 0; i < kListCount; ++i)
                listAt(i)->remove(item);
            delete item;
        }
        if (undoLevel > 1)
            --undoLevel;
        result = discardRedo();
    }
    inTransaction = 0;
    checkpointed = 0;
    return result;
}

void page::endTransaction() {
    if (checkpointed)
        purgeDeletedTwins();
    inTransaction = 0;
    checkpointed = 0;
}

int page::undo() {
    for (;;) {
        if (undoLevel < 2)
            return 0;
        bool found = false;
        for (int i = 0; i < kListCount; ++i) {
            pageItemList* l = listAt(i);
            for (list2pNode* n = l->items.tail; n; n = n->prev) {
                auto* item = static_cast<schitem*>(n->item);
                if (!isLiveAt(item, this, false))
                    continue;
                if (item->stamp != undoLevel)
                    break;
                found = true;
                if (item->joinNets(this) != 0)
                    continue;
                item->eraseItem(nullptr);
                item->eraseConnections(nullptr);
                item->invalidateExtent();
                if (item->ancestor)
                    kept.append(item->ancestor);
                if (item->detachNetItems(this, 0) == 0 && item->ancestor)
                    item->rejoinCopper(this, item->ancestor);
            }
        }
        if (undoLevel > 1)
            --undoLevel;
        if (found)
            break;
    }
    stateFlags |= pageflag::redraw;
    for (list2pNode* n = kept.head; n; n = n->next)
        static_cast<schitem*>(n->item)->clearFlag(itemflag::superseded);
    for (list2pNode* n = kept.head; n; n = n->next)
        static_cast<schitem*>(n->item)->syncPageAttributeIndex(this);
    kept.clear();
    return 1;
}

int page::redo() {
    bool any = false;
    while (undoLevel < highestLevel) {
        bool found = false;
        const int32_t level = undoLevel + 1;
        for (int i = 0; i < kListCount; ++i) {
            pageItemList* l = listAt(i);
            for (list2pNode* n = l->items.head; n; n = n->next) {
                auto* item = static_cast<schitem*>(n->item);
                if (item->stamp > level)
                    break;
                if (item->hasFlag(itemflag::superseded) || item->stamp != level)
                    continue;
                found = true;
                if (item->separateNets(this) != 0)
                    continue;
                if (schitem* before = item->ancestor) {
                    before->setFlag(itemflag::superseded);
                    before->eraseItem(nullptr);
                    if (before->detachNetItems(this, 0) == 0)
                        before->rejoinCopper(this, item);
                }
                kept.append(item);
            }
        }
        nextUndoLevel();
        if (found) {
            any = true;
            break;
        }
    }
    if (!any)
        return 0;
    stateFlags |= pageflag::redraw;
    for (list2pNode* n = kept.head; n; n = n->next)
        static_cast<schitem*>(n->item)->syncPageAttributeIndex(this);
    kept.clear();
    return 1;
}

// ---- modification ----

void page::markModified(int withSchematic) {
    stateFlags |= pageflag::modified | pageflag::redraw;
    if (owner) {
        owner->redraw = 1;
        if (withSchematic == 1)
            owner->markModified(0);
    }
}

uint32_t page::newItemId() {
    return owner ? owner->newItemId() : 0;
}

// ---- item lists ----

int page::enterItem(pageItemList& list, schitem* item, bool append, int modifiedWith) {
    if (!item)
        return 1;
    if (append)
        list.append(item);
    stampUndoLevel(item);
    markModified(modifiedWith);
    return 0;
}

int page::leaveItem(pageItemList& list, schitem* item, bool markChange) {
    if (!list.remove(item))
        return 1;
    if (markChange)
        markModified(0);
    return 0;
}

namespace {

// Offers a new electrical item to the items of the page: its pins meet the pins of parts,
// ports, view points and markers, and every wire and bus connects to it. `appendAfter` is the
// list after whose walk the item joins its own list (null: it does not join one).
void connectNewItem(page& pg, schitem* item, list2p* deleted, const std::vector<pageItemList*>& pinLists,
                    pageItemList* appendAfter, bool append) {
    auto* part = dynamic_cast<epart*>(item);
    for (pageItemList* list : pinLists) {
        if (part)
            forEachLiveItem(*list, [&](schitem* other) {
                if (other != item)
                    part->connectPinsTo(other, &pg);
            });
        if (list == appendAfter && append)
            list->append(item);
    }
    if (!part)
        return;
    for (pageItemList* list : {&pg.wires, &pg.buses})
        forEachLiveItem(*list, [&](schitem* other) {
            if (copper* c = other->getCopper())
                c->connectTo(item, &pg, deleted);
        });
}

} // namespace

int page::addPart(schitem* item, list2p* deleted, int reconnect) {
    if (!item)
        return 1;
    connectNewItem(*this, item, deleted, {&parts, &ports, &viewPoints, &markers}, &parts, reconnect == 0);
    return enterItem(parts, item, false, 1);
}

int page::removePart(schitem* item) {
    return leaveItem(parts, item, true);
}

int page::addBasepart(schitem* item, list2p* deleted, int reinsert) {
    if (!item)
        return 1;
    const bool append = reinsert == 0 || !ports.contains(item);
    connectNewItem(*this, item, deleted, {&parts, &viewPoints, &markers, &ports}, &ports, append);
    return enterItem(ports, item, false, 1);
}

int page::removePort(schitem* item) {
    return leaveItem(ports, item, false);
}

int page::addMarker(schitem* item, list2p*, int reinsert) {
    return enterItem(markers, item, reinsert == 0 || !markers.contains(item), 1);
}

int page::removeMarker(schitem* item) {
    return leaveItem(markers, item, false);
}

int page::addViewPoint(schitem* item, list2p*, int reinsert) {
    return enterItem(viewPoints, item, reinsert == 0 || !viewPoints.contains(item), 1);
}

int page::removeViewPoint(schitem* item) {
    return leaveItem(viewPoints, item, false);
}

int page::addAnnotation(schitem* item) {
    return enterItem(annotations, item, true, 0);
}

int page::removeAnnotation(schitem* item) {
    return leaveItem(annotations, item, true);
}

int page::addGraphic(schitem* item) {
    return enterItem(graphics, item, true, 0);
}

int page::removeGraphic(schitem* item) {
    return leaveItem(graphics, item, true);
}

schitem* page::addWire(schitem* item) {
    enterItem(wires, item, true, 1);
    return item;
}

schitem* page::removeWire(schitem* item) {
    leaveItem(wires, item, false);
    return item;
}

schitem* page::addBus(schitem* item) {
    enterItem(buses, item, true, 1);
    return item;
}

schitem* page::removeBus(schitem* item) {
    leaveItem(buses, item, false);
    return item;
}

schitem* page::findItemById(uint32_t itemId) const {
    for (int i = 0; i < kListCount; ++i) {
        constPageItemListIter it(listAt(i));
        for (const schitem* item = it.first(1); item; item = it.next(1))
            if (item->id == itemId)
                return const_cast<schitem*>(item);
    }
    return nullptr;
}

// ---- junctions ----

int page::parkJunction(schitem* j) {
    if (!j || inList(removedJunctions, j))
        return 0;
    removedJunctions.append(j);
    return 1;
}

int page::unparkJunction(schitem* j) {
    return removedJunctions.remove(j) ? 1 : 0;
}

int page::removeJunction(schitem* j) {
    if (!junctions.remove(j))
        return 1;
    markModified(0);
    parkJunction(j);
    if (j->stamp >= 1 && j->stamp < undoLevel)
        j->joinNets(this);
    return 0;
}

int page::forgetJunction(schitem* j) {
    return removedJunctions.remove(j) ? 1 : 0;
}

int page::addJunction(schitem* j) {
    junctions.append(j);
    if (auto* placed = dynamic_cast<junction*>(j); placed && placed->pageOrder == 0)
        placed->pageOrder = nextJunctionOrder++;
    if (j->stamp < 1)
        stampUndoLevel(j);
    return 0;
}

// ---- target attributes ----

void page::displaceTarget(attribute* a) {
    if (activeTargets.remove(a))
        appendUnique(displacedTargets, a);
}

void page::addTarget(attribute* a) {
    appendUnique(activeTargets, a);
}

void page::keepDisplaced(attribute* a) {
    appendUnique(displacedTargets, a);
}

int page::undisplaceTarget(attribute* a) {
    return displacedTargets.remove(a) ? 1 : 0;
}

// ---- identity ----

char* page::instancePathText(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = '\0';
    if (!owner)
        return buffer;
    std::snprintf(buffer, static_cast<size_t>(size), "%s%d;", owner->instancePath.c_str(), number);
    return buffer;
}

const char* page::translatorValue(const char* name) const {
    return owner ? owner->translatorValue(name) : nullptr;
}

bool page::validateLists() const {
    bool ok = true;
    for (int i = 0; i < kListCount; ++i) {
        std::set<uint32_t> liveIds;
        for (const list2pNode* n = listAt(i)->items.head; n; n = n->next) {
            auto* item = static_cast<const schitem*>(n->item);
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

// ---- transactions ----

pageTransaction::pageTransaction(page* p) : pg(p) {
    if (!pg)
        return;
    // What edits outside a transaction left in the work list belongs to no edit to undo.
    if (!pg->inTransaction)
        pg->purgeDeletedTwins();
    pg->inTransaction = 1;
}

pageTransaction::~pageTransaction() {
    finishOnce();
}

void pageTransaction::checkpoint() {
    if (!pg || !pg->inTransaction || pg->checkpointed)
        return;
    pg->discardRedo();
    pg->nextUndoLevel();
    pg->checkpointed = 1;
}

int pageTransaction::finish() {
    if (flags & finished)
        return flags;
    int result = flags;
    if (pg) {
        if (flags & commit)
            pg->endTransaction();
        else
            result = pg->rollBack();
    }
    flags |= finished;
    return result;
}

int pageTransaction::finishOnce() {
    return (flags & finished) ? 0 : finish();
}

} // namespace capture
