// The page's undo history: levels, the work list of the running edit, transactions, roll-back,
// undo and redo. An item's level is the undo level at which that version was made; the
// iterators show only versions at or below the page's level that are not superseded, so moving
// the level is what undoes and redoes.
#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/target_attr.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace capture {

namespace {

// The attribute lists of an item: its own and, for a wire or a bus, its segments'.
std::vector<attrList*> attributeListsOf(schitem* item) {
    std::vector<attrList*> out;
    if (item->attrs)
        out.push_back(item->attrs.get());
    if (copper* c = item->getCopper())
        for (list2pNode* n = c->segments.head; n; n = n->next)
            if (auto* s = static_cast<segment*>(n->item); s->attrs)
                out.push_back(s->attrs.get());
    return out;
}

} // namespace

namespace {

void appendOnce(list2p& l, void* item) {
    if (item && !l.contains(item))
        l.append(item);
}

// The lists in the order of the undo walks: parts, ports, wires, graphics, buses, view points,
// annotations, markers.
enum class undoList { parts, ports, wires, graphics, buses, viewPoints, annotations, markers };

bool isElectricalList(undoList l) {
    return l == undoList::parts || l == undoList::ports || l == undoList::wires || l == undoList::buses ||
           l == undoList::viewPoints || l == undoList::markers;
}

bool marksIndex(undoList l) {
    return l == undoList::parts || l == undoList::ports || l == undoList::wires || l == undoList::buses;
}

} // namespace

// ---- levels ----

void pageStore::stampUndoLevel(schitem* item) const {
    if (!item)
        return;
    item->stamp = undoLevel;
    // A segment's version is its copper's: both carry the level.
    if (copper* c = item->getCopper(); c && c != item)
        c->stamp = undoLevel;
}

void pageStore::nextUndoLevel() {
    ++undoLevel;
    if (undoLevel > highestLevel)
        highestLevel = undoLevel;
}

void pageStore::freeFromTail(pageItemList& list) {
    while (list.items.tail) {
        auto* item = static_cast<schitem*>(list.items.tail->item);
        if (item->stamp <= undoLevel)
            break;
        list.removeNode(list.items.tail);
        if (auto* p = dynamic_cast<part*>(item))
            p->dropPageTargets(this);
        freeItem(item);
    }
}

int pageStore::discardRedo() {
    for (list2pNode* n = detachedJunctions.items.head; n;) {
        list2pNode* following = n->next;
        auto* j = static_cast<schitem*>(n->item);
        if (j->stamp > undoLevel) {
            detachedJunctions.removeNode(n);
            delete j;
        }
        n = following;
    }
    for (int i = 0; i < kListCount; ++i)
        freeFromTail(*listAt(i));
    highestLevel = undoLevel;
    return 0;
}

int pageStore::resetUndoHistory() {
    // Every survivor is made final (it takes over what it borrows from its ancestors) before
    // anything is freed. A version superseded by one it is no ancestor of (a bus joined at a
    // tap) may still hold an attribute a survivor's segment took over: the survivors'
    // attributes are gathered, and an item freed lets go of them first.
    std::vector<std::pair<pageItemList*, list2pNode*>> freed;
    std::unordered_set<const list2pNode*> freedNodes;
    std::unordered_set<const attribute*> held;
    for (int i = 0; i < kListCount; ++i) {
        pageItemList* l = listAt(i);
        for (list2pNode* n = l->items.tail; n; n = n->prev) {
            auto* item = static_cast<schitem*>(n->item);
            // A twin only marks a deletion for undo: without a history it stands for nothing.
            if (item->hasFlag(itemflag::superseded) || item->hasFlag(itemflag::deletedTwin) ||
                item->stamp > undoLevel) {
                freed.emplace_back(l, n);
                freedNodes.insert(n);
            } else
                item->finalizeVersion();
        }
    }
    for (int i = 0; i < kListCount; ++i)
        for (list2pNode* n = listAt(i)->items.head; n; n = n->next)
            if (!freedNodes.count(n))
                for (attrList* list : attributeListsOf(static_cast<schitem*>(n->item)))
                    for (const attribute* a : snapshotOf(list))
                        held.insert(a);
    for (const auto& [l, n] : freed) {
        auto* item = static_cast<schitem*>(n->item);
        l->removeNode(n);
        for (attrList* list : attributeListsOf(item))
            for (attribute* a : snapshotOf(list))
                if (held.count(a))
                    list->detach(a);
        if (auto* p = dynamic_cast<part*>(item))
            p->dropPageTargets(this);
        freeItem(item);
    }
    undoLevel = highestLevel = 1;
    for (list2pNode* n = detachedJunctions.items.head; n; n = n->next)
        delete static_cast<schitem*>(n->item);
    detachedJunctions.clear();
    for (list2pNode* n = junctions.items.tail; n; n = n->prev)
        stampUndoLevel(static_cast<schitem*>(n->item));
    for (int i = 0; i < kListCount; ++i)
        for (list2pNode* n = listAt(i)->items.tail; n; n = n->prev)
            stampUndoLevel(static_cast<schitem*>(n->item));
    // The design's target attributes for this page are no longer waiting for a reset.
    if (owner) {
        const std::string prefix = owner->instancePath;
        for (list2pNode* n = owner->root()->targets.head; n; n = n->next) {
            auto* t = static_cast<attribute*>(n->item);
            if (!t->isTargetAttr())
                continue;
            auto* ta = static_cast<targetAttr*>(t);
            int32_t err = 0;
            if (ta->matchPrefix(prefix) && ta->pageAtCursorEquals(pageNumber(), &err) && err == 0)
                ta->flags &= ~targetflag::resetPending;
            ta->ascend(true);
        }
    }
    return 0;
}

// ---- the work list ----

int pageStore::keepDeleted(schitem* item) {
    kept.append(item);
    return 1;
}

int pageStore::forgetDeleted(schitem* item) {
    return kept.remove(item) ? 1 : 0;
}

schitem* pageStore::findDeletedTwin(schitem* item) {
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

schitem* pageStore::deletedTwinOf(schitem* item) {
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

schitem* pageStore::deleteItem(schitem* item) {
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

int pageStore::purgeDeletedTwins() {
    // Retired entries are freed unless a page list or a live copper still holds them.
    std::vector<schitem*> retired;
    for (list2pNode* n = kept.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->item);
        if (item->hasFlag(itemflag::removed) && !heldElsewhere(item))
            retired.push_back(item);
    }
    kept.clear();
    for (schitem* item : retired)
        delete item;
    return 0;
}

int pageStore::reconnectKept(int reindex) {
    list2p collected;
    for (list2pNode* n = kept.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->item);
        if (item->hasFlag(itemflag::removed))
            continue;
        item->addSelfToList(&collected);
        if (!collected.contains(item))
            collected.append(item);
        if (reindex)
            item->syncPageAttributeIndex(this);
        item->invalidateExtent();
        if (item->ancestor)
            item->ancestor->invalidateExtent();
    }
    for (list2pNode* n = collected.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->item);
        list2p partners;
        if (item->collectJunctions(&partners) & 2) {
            if (auto* first = dynamic_cast<epart*>(partners.head ? static_cast<schitem*>(partners.head->item)
                                                                 : nullptr))
                for (list2pNode* p = partners.head ? partners.head->next : nullptr; p; p = p->next)
                    first->connectPinsTo(static_cast<schitem*>(p->item), this);
        }
    }
    return 0;
}

int pageStore::applyNetChange(schitem* item, schitem* receiver, int step) {
    if (!item)
        return 0;
    if (step == 1)
        if (int rc = item->detachNetItems(this, 0))
            return rc;
    if (receiver)
        item->rejoinCopper(this, receiver);
    return 0;
}

int pageStore::keepDetachedJunction(schitem* j) {
    if (!j || detachedJunctions.contains(j))
        return 0;
    detachedJunctions.append(j);
    return 1;
}

int pageStore::releaseDetachedJunction(schitem* j) {
    return j && detachedJunctions.remove(j) ? 1 : 0;
}

// ---- transactions ----

void pageStore::endTransaction() {
    noteChanged();
    if (checkpointed)
        purgeDeletedTwins();
    inTransaction = 0;
    checkpointed = 0;
}

int pageStore::rollBack() {
    noteChanged();
    int result = 0;
    if (checkpointed) {
        for (list2pNode* n = kept.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            if (!item->hasFlag(itemflag::reverted))
                item->revertVersion(this);
        }
        // Every entry is freed, but for a segment a surviving copper still holds; those a page
        // list still holds leave it first.
        std::vector<schitem*> entries;
        for (list2pNode* n = kept.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            const copper* c = item->getCopperConst();
            if (!(c && c != item && c->holdsLive(static_cast<const segment*>(item))))
                entries.push_back(item);
        }
        kept.clear();
        for (schitem* item : entries) {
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

// ---- undo and redo ----

int pageStore::undo(list2p* markerList) {
    noteChanged();
    // The work list of an earlier undo or redo is settled first: its entries would otherwise
    // hand their parked junctions back once more.
    if (!inTransaction && kept.head)
        purgeDeletedTwins();
    for (;;) {
        if (undoLevel < 2)
            return 0;
        bool found = false;
        for (int i = 0; i < kListCount; ++i) {
            const auto kind = static_cast<undoList>(i);
            pageItemListIter it(listAt(i));
            // The newest level's items stand at the tail of every list.
            for (schitem* item = it.last(0); item && item->stamp == undoLevel; item = it.prev(0)) {
                found = true;
                if (item->joinNets(this) != 0)
                    continue;
                item->eraseItem(nullptr);
                if (kind != undoList::graphics && kind != undoList::annotations)
                    item->eraseConnections(nullptr);
                item->invalidateExtent();
                schitem* before = item->ancestor;
                kept.append(before);
                if (isElectricalList(kind)) {
                    if (item->detachNetItems(this, 0) == 0 && before)
                        item->rejoinCopper(this, before);
                    if (marksIndex(kind) && owner)
                        owner->root()->markIndexModified();
                    if (kind == undoList::markers && before && markerList)
                        appendOnce(*markerList, before);
                }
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
    if (markerList)
        for (list2pNode* n = markerList->head; n; n = n->next)
            static_cast<schitem*>(n->item)->updateProbeVar(this, 0);
    refreshKeptVersions();
    reconnectKept(1);
    return 1;
}

int pageStore::redo(list2p* markerList) {
    noteChanged();
    if (!inTransaction && kept.head)
        purgeDeletedTwins();
    bool redone = false;
    for (;;) {
        if (undoLevel >= highestLevel) {
            if (!redone)
                return 0;
            break;
        }
        bool found = false;
        const int32_t level = undoLevel + 1;
        for (int i = 0; i < kListCount; ++i) {
            const auto kind = static_cast<undoList>(i);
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
                    if (kind == undoList::markers && markerList)
                        appendOnce(*markerList, item);
                    if (isElectricalList(kind)) {
                        before->eraseConnections(nullptr);
                        if (before->detachNetItems(this, 0) == 0)
                            before->rejoinCopper(this, item);
                    }
                }
                kept.append(item);
            }
        }
        nextUndoLevel();
        if (found) {
            redone = true;
            break;
        }
    }
    stateFlags |= pageflag::redraw;
    if (markerList)
        for (list2pNode* n = markerList->head; n; n = n->next)
            static_cast<schitem*>(n->item)->updateProbeVar(this, 0);
    refreshKeptVersions();
    reconnectKept(1);
    return 1;
}

void pageStore::refreshKeptVersions() {
    for (list2pNode* n = kept.head; n; n = n->next)
        if (auto* item = static_cast<schitem*>(n->item);
            item && !item->hasFlag(itemflag::removed) && !item->hasFlag(itemflag::deletedTwin))
            item->refreshDerivedValues(this);
}

// ---- the transaction object ----

pageTransaction::pageTransaction(pageStore* p) : pg(p) {
    if (!pg)
        return;
    // A work list left by an undo or redo whose caller did not purge it would hand its
    // entries out as this edit's copies.
    if (!pg->inTransaction && pg->kept.head)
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
