// The page's target-attribute lists: per-instance overrides applied to its items, and those
// taken back from them. An edit made while the page is shown as an instance adds its value to
// the applied list like any other (part::assignAttributes), so one list carries every value the
// page hands to the design.
//
// Ownership has one rule, the flag heldByDesign (ownsAppliedTarget): an attribute that carries it
// is the design's, which frees it only when it closes (schematic::releaseTarget); any other in
// the page's lists (applied, and the retired ones that an undone version may still hold) is the
// page's until it is handed to the schematic, and freed with the page.
#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/target_attr.h"

#include <string>
#include <vector>
#include <strings.h>
#include <unordered_set>
#include <vector>

namespace capture {

namespace {

bool addIfMissing(list2p& l, attribute* a) {
    if (l.contains(a))
        return false;
    l.append(a);
    return true;
}

bool sameTargetAndAttributeName(const attribute* a, const attribute* b) {
    if (!a->isTargetAttr() || !b->isTargetAttr())
        return false;
    return static_cast<const targetAttr*>(a)->sameTargetAndName(*static_cast<const targetAttr*>(b));
}

bool isConsumed(const attribute* a) {
    return a->isTargetAttr() && static_cast<const targetAttr*>(a)->consumed != 0;
}

// Every item the page shows: no version kept for undo, no deleted twin.
template <class Visit> void forEachLiveItem(pageStore& pg, Visit visit) {
    partiter parts_(&pg.parts);
    for (schitem* item = parts_.first(1); item; item = parts_.next(1))
        visit(*item);
    pageItemList* const others[] = {&pg.graphics,    &pg.wires,      &pg.buses,  &pg.ports,
                                    &pg.annotations, &pg.viewPoints, &pg.markers};
    for (pageItemList* l : others) {
        pageItemListIter it(l);
        for (schitem* item = it.first(1); item; item = it.next(1))
            visit(*item);
    }
}

} // namespace

bool pageStore::ownsAppliedTarget(const attribute* a) {
    return (a->flags & targetflag::heldByDesign) == 0;
}

int pageStore::addTarget(attribute* a) {
    if (!a)
        return 0;
    if (!(a->flags & targetflag::heldByDesign)) {
        for (list2pNode* n = appliedTargets.head; n; n = n->next) {
            auto* other = static_cast<attribute*>(n->item);
            if (other != a && !isConsumed(other) && sameTargetAndAttributeName(other, a)) {
                retireTarget(other);
                break;
            }
        }
    }
    addIfMissing(appliedTargets, a);
    return 0;
}

int pageStore::retireTarget(attribute* a) {
    if (a && appliedTargets.remove(a))
        addIfMissing(retiredTargets, a);
    return 0;
}

std::string pageStore::instanceTargetOf(uint32_t itemId) const {
    std::string target = owner ? owner->instancePath : std::string();
    if (target.size() > 1024)
        target.resize(1024);
    appendIdField(target, pageNumber(), itemId);
    return target;
}

int pageStore::keepRetiredTarget(attribute* a) {
    if (!a)
        return 1;
    addIfMissing(retiredTargets, a);
    return 0;
}

int pageStore::releaseRetiredTarget(attribute* a) {
    if (!a)
        return 1;
    return retiredTargets.remove(a) ? 1 : 0;
}

int pageStore::handTargetsToSchematic() {
    if (!owner)
        return 0;
    std::vector<attribute*> applied;
    for (list2pNode* n = appliedTargets.head; n; n = n->next)
        applied.push_back(static_cast<attribute*>(n->item));
    owner->root()->addPendingTargets(applied);
    appliedTargets.clear();
    // What the items show is the design's value for their instances: an undo or redo since the
    // last hand-in may have brought back a version whose value the design replaced then.
    std::vector<attribute*> shown;
    forEachLiveItem(*this, [&](schitem& item) {
        for (attribute* a : snapshotOf(item.attrs))
            if (a->isTargetAttr())
                shown.push_back(a);
    });
    owner->keepTargetsCurrent(shown);
    return 0;
}

int pageStore::clearTargetLists() {
    for (list2pNode* n = appliedTargets.head; n; n = n->next) {
        auto* a = static_cast<attribute*>(n->item);
        if (a->isTargetAttr())
            static_cast<targetAttr*>(a)->consumed = 0;
        if (ownsAppliedTarget(a)) {
            retiredTargets.remove(a);
            delete a;
        }
    }
    appliedTargets.clear();
    return 0;
}

int pageStore::dropInstanceTargets() {
    forEachLiveItem(*this, [](schitem& item) {
        item.removeTargetAttributes();
        if (auto* p = dynamic_cast<epart*>(&item))
            p->syncRefdesAndPkgRef(0);
    });
    // A value the page made (a designator typed on an instance) that a version kept for undo or
    // redo still holds stays the page's, retired, until that version or the page is freed.
    std::unordered_set<const attribute*> held;
    for (int i = 0; i < kListCount; ++i)
        for (list2pNode* n = listAt(i)->items.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            std::vector<attrList*> lists;
            if (item->attrs)
                lists.push_back(item->attrs.get());
            if (copper* c = item->getCopper())
                for (list2pNode* k = c->segments.head; k; k = k->next)
                    if (auto* s = static_cast<segment*>(k->item); s->attrs)
                        lists.push_back(s->attrs.get());
            for (attrList* l : lists)
                for (const attribute* a : snapshotOf(l))
                    held.insert(a);
        }
    for (list2pNode* n = appliedTargets.head; n;) {
        list2pNode* next = n->next;
        auto* a = static_cast<attribute*>(n->item);
        if (ownsAppliedTarget(a) && held.count(a)) {
            appliedTargets.remove(a);
            keepRetiredTarget(a);
        }
        n = next;
    }
    return clearTargetLists();
}

} // namespace capture
