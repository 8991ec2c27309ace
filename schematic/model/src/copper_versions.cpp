// The versions of a copper: page-level copies, the ancestors a merge leaves behind, and how undo
// and redo move the junctions between a copper and its ancestors.

#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/junction.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/segment.h"

#include <algorithm>

namespace capture {

namespace {

// The ancestors of a copper and theirs, depth first, each once; an explicit stack, so that a
// long history cannot exhaust the call stack.
std::vector<copper*> ancestorsDepthFirst(const copper& start) {
    std::vector<copper*> order;
    std::vector<copper*> stack;
    auto pushAncestorsOf = [&stack](const copper& c) {
        if (!c.ancestors)
            return;
        std::vector<copper*> mine;
        for (const list2pNode* n = c.ancestors->items.head; n; n = n->next)
            mine.push_back(static_cast<copper*>(n->item));
        // Pushing in reverse makes the first ancestor come off the stack first. With ancestors A
        // and B, A and all of its history are listed before B.
        for (auto it = mine.rbegin(); it != mine.rend(); ++it)
            stack.push_back(*it);
    };
    pushAncestorsOf(start);
    while (!stack.empty()) {
        copper* c = stack.back();
        stack.pop_back();
        // Merged histories can reach the same copper by several paths, so it is checked when
        // popped; this also ends any cycle back to the start.
        if (c == &start || std::find(order.begin(), order.end(), c) != order.end())
            continue;
        order.push_back(c);
        pushAncestorsOf(*c);
    }
    return order;
}

} // namespace

// Returns 0 on success and 1 on failure. Segments are cloned, each with its source as ancestor,
// while junctions are shared by pointer. A clone that fails midway leaves the earlier clones in
// the list.
int copper::copyFrom(pageStore* pgArg, const copper* other) {
    if (!pgArg || !other)
        return 1;
    labeledSegment = nullptr;
    box = other->box;
    for (segment* s : other->liveSegments()) {
        segment* c = s->cloneForPage(pgArg);
        if (!c)
            return 1;
        // A source segment without an owner yields a clone without one, though its home is still
        // this copper.
        c->owner = s->owner ? this : nullptr;
        c->homeCopper = this;
        c->ancestor = s;
        segments.append(c);
        pgArg->keepDeleted(c);
        if (other->labeledSegment == s)
            labeledSegment = c;
    }
    // The junctions are taken over only once the base part has been copied.
    const int rc = schitem::copyFrom(pgArg, other);
    if (rc == 0)
        for (junction* j : other->junctionList())
            junctions.append(j);
    return rc;
}

// Accepts only an item that is itself a copper, which getCopper shows by returning the item;
// anything else gives 1. The first ancestor also goes into the single ancestor field.
int copper::setAncestor(schitem* item) {
    if (!item || item->getCopper() != item)
        return 1;
    if (!ancestors) {
        ancestor = item;
        ancestors = std::make_unique<culist>();
    }
    for (list2pNode* n = ancestors->items.head; n; n = n->next) {
        auto* held = static_cast<schitem*>(n->item);
        if (held == item)
            return 0;
        // A later version of an ancestor already held takes its place instead of being listed
        // beside it, provided it is still older than this copper. With this stamp 9 and a held
        // stamp 3, an item of the same id with stamp 5 replaces it, while one with stamp 10 is
        // appended.
        if (held->id == item->id && held->stamp < item->stamp && item->stamp < stamp) {
            n->item = item;
            return 0;
        }
    }
    ancestors->append(item);
    return 0;
}

// Reports to the page that this copper takes the place of its ancestors, numbering the changes
// from 1. Returns 0 when there is no page or no ancestor.
int copper::joinNets(pageStore* pgArg) {
    if (!pgArg || !ancestors)
        return 0;
    eraseItem(nullptr);
    eraseConnections(nullptr);
    invalidateExtent();
    int number = 1;
    // The ancestors are copied first, so the page calls below do not run while the list is being
    // walked.
    std::vector<schitem*> before;
    for (list2pNode* n = ancestors->items.head; n; n = n->next)
        before.push_back(static_cast<schitem*>(n->item));
    for (schitem* a : before) {
        pgArg->keepDeleted(a);
        pgArg->applyNetChange(this, a, number++);
    }
    if (schematic* sch = pgArg->owner)
        (sch->parent ? sch->parent : sch)->markModified(0);
    return 1;
}

// The reverse of joinNets: each ancestor is passed first and this copper second. Without a page
// the ancestors are still marked and erased, but no net change is applied.
int copper::separateNets(pageStore* pgArg) {
    if (!ancestors)
        return 0;
    std::vector<schitem*> before;
    for (list2pNode* n = ancestors->items.head; n; n = n->next)
        before.push_back(static_cast<schitem*>(n->item));
    for (schitem* a : before) {
        a->setFlag(itemflag::superseded);
        a->eraseItem(nullptr);
        a->eraseConnections(nullptr);
        if (pgArg) {
            pgArg->applyNetChange(a, this, 1);
            pgArg->keepDeleted(this);
        }
        invalidateExtent();
    }
    return 1;
}

// Parks the junctions with the page; syncPageAttributeIndex is the step that takes them out again.
// retireVersion uses the two as a pair.
int copper::detachNetItems(pageStore* pgArg, int) {
    if (!pgArg)
        return 1;
    parkJunctionsOf(*pgArg, junctions);
    return 0;
}

int copper::syncPageAttributeIndex(pageStore* pgArg) {
    if (!pgArg)
        return 1;
    unparkJunctionsOf(*pgArg, junctions);
    return 0;
}

// The junctions this copper shares with another version go over to that version.
int copper::rejoinCopper(pageStore*, schitem* version) {
    if (!version)
        return 1;
    handSharedJunctions(junctions, this, version);
    return 0;
}

// Undoes this version. Its junctions are parked, then each ancestor unparks its own, receives the
// shared ones and is no longer superseded. Only after that are the segments released, and the base
// class reverts last.
int copper::retireVersion(pageStore* pgArg, pageItemList& list) {
    int result = 0;
    if (ancestors) {
        detachNetItems(pgArg, 0);
        for (list2pNode* n = ancestors->items.head; n; n = n->next) {
            auto* before = static_cast<schitem*>(n->item);
            before->syncPageAttributeIndex(pgArg);
            result |= rejoinCopper(pgArg, before);
            before->clearFlag(itemflag::superseded);
        }
    }
    // A copper already marked removed has left the list and given up its segments, so this part is
    // skipped.
    if (!hasFlag(itemflag::removed)) {
        setFlag(itemflag::removed);
        list.remove(this);
        for (segment* s : liveSegments()) {
            s->owner = nullptr;
            s->setFlag(itemflag::removed);
            // The qualified call runs the base version and not any override in segment.
            s->schitem::revertVersion(pgArg);
            // The work list frees what the edit made; a segment it does not hold yet joins it.
            if (pgArg)
                pgArg->keepDeleted(s);
        }
        segments.clear();
        labeledSegment = nullptr;
    }
    return result | schitem::revertVersion(pgArg);
}

int copper::finalizeVersion() {
    for (segment* s : liveSegments())
        s->finalizeVersion();
    if (ancestors) {
        const std::vector<copper*> older = ancestorsDepthFirst(*this);
        claimSharedAttributes([&older](attribute* a) {
            bool found = false;
            // The loop does not stop at the first hit, because several older versions may hold the
            // same attribute and each must let go of it.
            for (copper* c : older) {
                if (c->attrs && c->attrs->detach(a))
                    found = true;
            }
            return found;
        });
    }
    // The history may be dropped only now, since the claim above walks it.
    ancestor = nullptr;
    ancestors.reset();
    freeSavedAttributes();
    return 0;
}

// Searches the segments of the older versions, not the attribute lists of the coppers themselves.
// The attribute is detached and not deleted; 1 tells the caller that one segment gave it up.
int copper::takeFromAncestors(attribute* a) {
    if (!a)
        return 0;
    for (copper* c : ancestorsDepthFirst(*this)) {
        for (segment* s : c->liveSegments()) {
            if (!s->attrs || s->attrs->indexOf(a) < 0)
                continue;
            s->attrs->detach(a);
            return 1;
        }
    }
    return 0;
}

} // namespace capture
