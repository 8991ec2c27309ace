// What the page does for its wires and buses: merging touching coppers, the question whether a
// label is used elsewhere, and moving junctions between versions for undo and redo.

#include "capture/attr_list.h"
#include "capture/bus_names.h"
#include "capture/copper.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/segment.h"

#include "copper_support.h"

#include <initializer_list>
#include <algorithm>

namespace capture {

namespace {

bool touchesCopper(const copper& a, const copper& b) {
    return a.touchingSegments(&b, nullptr, nullptr) != nullptr;
}

bool createdInThisEdit(const schitem* item, const pageStore& pg) {
    // With the undo level at 5, an item stamped 5 or 0 counts as made in this edit and may be
    // changed in place, while one stamped 3 needs a new version first.
    return item->stamp >= pg.undoLevel || item->stamp < 1;
}

// The coppers of a list that touch the given one; an older touching copper is replaced by its
// current version, which the walk meets later. False when a version cannot be made.
bool touchingCoppers(pageStore& pg, pageItemList& list, copper* given, std::vector<copper*>& out) {
    bool failed = false;
    forEachLiveItemGrowing(list, [&](schitem* item) {
        copper* c = item->getCopper();
        // The id is compared as well as the address, so another version of the given copper does
        // not count as a touching one. Returning true from here goes on to the next item.
        if (!c || c == given || c->id == given->id || !touchesCopper(*c, *given))
            return true;
        if (createdInThisEdit(c, pg)) {
            out.push_back(c);
            return true;
        }
        // A version that cannot be made stops the walk, and both callers then give up before they
        // merge anything.
        if (!c->currentVersion(&pg)) {
            failed = true;
            return false;
        }
        return true;
    });
    return !failed;
}

} // namespace

// Returns the copper that took in the others, which is the first touching one and not w. Null
// means that nothing touched or that a version could not be made, and w then stays as it was.
copper* pageStore::mergeWire(copper* w, list2p* deleted) {
    if (!w)
        return nullptr;
    std::vector<copper*> merged;
    if (!touchingCoppers(*this, wires, w, merged) || merged.empty())
        return nullptr;
    // Conflicts are collected over all the coppers before any merging, because the loop further
    // down strips the labels they are found from.
    std::vector<attribute*> firstValues;
    std::vector<attribute*> conflicts;
    w->collectLabelConflicts(firstValues, conflicts);
    for (copper* c : merged)
        c->collectLabelConflicts(firstValues, conflicts);
    copper* first = merged.front();
    std::vector<copper*> all = merged;
    all.push_back(w);
    first->mergeAttributesFrom(all, conflicts, firstValues, owner, this);
    // Starts at 1 because the first copper survives and has the merged attributes already. The
    // others lose their attributes, labels and tags before they are absorbed.
    for (size_t i = 1; i < merged.size(); ++i) {
        copper* c = merged[i];
        c->attrs->release();
        // Walks a snapshot, since the loop removes attributes from the list it came from.
        for (segment* s : c->liveSegments())
            for (attribute* a : snapshotOf(s->attrs))
                if (a->isKind(akLABEL) || a->isKind(akTAG))
                    s->attrs->remove(a);
        if (c->labeledSegment)
            c->labeledSegment = nullptr;
    }
    for (size_t i = 1; i < merged.size(); ++i)
        if (!merged[i]->hasFlag(itemflag::removed))
            first->absorbWire(this, merged[i], deleted);
    first->absorbWire(this, w, deleted);
    return first;
}

copper* pageStore::mergeBus(copper* b, list2p* deleted) {
    if (!b)
        return nullptr;
    std::vector<copper*> touching;
    if (!touchingCoppers(*this, buses, b, touching))
        return nullptr;
    // Unlabeled buses go in front of the given one (the last found first), labeled ones after.
    std::vector<copper*> unlabeled;
    std::vector<copper*> labeledOnes;
    for (copper* c : touching) {
        bool labeled = c->labeledSegment != nullptr;
        for (const segment* s : c->liveSegments())
            labeled = labeled || s->hasLabel();
        (labeled ? labeledOnes : unlabeled).push_back(c);
    }
    // If the unlabeled u1 and u2 and the labeled k1 were found, in that order, the order becomes
    // u2, u1, b, k1.
    std::vector<copper*> order(unlabeled.rbegin(), unlabeled.rend());
    order.push_back(b);
    order.insert(order.end(), labeledOnes.begin(), labeledOnes.end());
    if (order.size() < 2)
        return nullptr;
    // Indexes are used because a merge can add its result to the order while the loops run, which
    // would invalidate iterators. The added bus is then met with the others in its turn.
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t k = i + 1; k < order.size(); ++k) {
            if (order[i]->hasFlag(itemflag::removed))
                break;
            if (order[k]->hasFlag(itemflag::removed))
                continue;
            copper* r = order[i]->meetWire(order[k], this, deleted);
            if (r && r != order[k] && std::find(order.begin(), order.end(), r) == order.end())
                order.push_back(r);
        }
    }
    // The given bus is preferred if it is still there; otherwise the first bus not removed takes
    // its place.
    copper* survivor = b;
    if (b->hasFlag(itemflag::removed)) {
        survivor = nullptr;
        for (copper* c : order)
            if (!c->hasFlag(itemflag::removed)) {
                survivor = c;
                break;
            }
    }
    markModified(1);
    // Null tells the caller that no other bus replaced the given one. The page has been marked
    // modified by then in any case.
    if (!survivor || survivor == b || survivor->id == b->id)
        return nullptr;
    return survivor;
}

int pageStore::labelInUse(const schitem* except, const char* signal) const {
    if (!signal || !*signal)
        return 0;
    // Skipping by id leaves out the other versions of the excepted item too; id 0 identifies
    // nothing and is not compared.
    const uint32_t skipId = except ? except->id : 0;
    for (const pageItemList* list : std::initializer_list<const pageItemList*>{&ports, &buses, &wires}) {
        constPageItemListIter it(list);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            if (item == except || (skipId != 0 && item->id == skipId) || item->hasFlag(itemflag::removed))
                continue;
            const char* name = list == &ports ? item->getPinName(0, nullptr) : item->getPinName(-1, nullptr);
            // The name may stand for a whole bus, so a signal that is one of its members counts as
            // used; -1 means it is not a member.
            if (name && findBusMember(name, signal) != -1)
                return 1;
        }
    }
    return 0;
}

void pageStore::keepAllDeleted(list2p& deleted) {
    for (list2pNode* n = deleted.head; n; n = n->next)
        keepDeleted(static_cast<schitem*>(n->item));
    // The list is emptied after the walk, once each item has been passed to keepDeleted.
    deleted.clear();
}

} // namespace capture
