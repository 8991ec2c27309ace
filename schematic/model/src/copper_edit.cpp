// Removing, splitting and merging the segments of a copper, and following a moved pin.

#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/page_store.h"
#include "capture/segment.h"

#include "segment_index.h"

#include <unordered_set>

namespace capture {

namespace {

// p is expected to be an end of s. For any other point the answer is the start point.
zpoint farEndFrom(const segment* s, const zpoint& p) {
    return s->startPoint() == p ? s->endPoint() : s->startPoint();
}

// Holds just for horizontal and vertical runs: (0,0), (10,0), (15,0) pass, while three points on a
// diagonal do not.
bool sameLineThrough(const zpoint& a, const zpoint& b, const zpoint& c) {
    return (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y);
}

} // namespace

// Returns 0 when no segment is left, 2 when the rest still hangs together, and 1 in the other
// cases, a null s included. newCopperOut is set only when the removal cuts the net in two.
int copper::removeSegment(pageStore* pgArg, segment* s, list2p* deleted, copper** newCopperOut) {
    if (newCopperOut)
        *newCopperOut = nullptr;
    if (!s)
        return 1;
    // s has to leave the list before the lookups at its ends below, or segmentAt could find s
    // itself and the ends would look connected.
    removeSegmentFromList(s);
    if (labeledSegment == s)
        labeledSegment = nullptr;
    dropSegmentLabels(s->attrs.get());

    if (isEmpty()) {
        dropAllJunctions(pgArg);
        recomputeBox();
        return 0;
    }
    const zpoint a = s->startPoint();
    const zpoint b = s->endPoint();
    const segment* atA = segmentAt(a);
    const segment* atB = segmentAt(b);

    if (!atA && !atB) {
        // Entries are removed from junctions inside this loop, so it relies on junctionList()
        // handing out a separate list.
        for (junction* j : junctionList()) {
            if (!(j->position == a) && !(j->position == b))
                continue;
            j->eraseItem(nullptr);
            schitem* far = j->otherItem(this);
            // Ids are compared, not pointers, so another object that carries this copper's id
            // counts as this copper and is not told to disconnect.
            if (far && far->id != id)
                far->disconnectJunction(j, 0, pgArg);
            junctions.remove(j);
            dropPageJunction(pgArg, j);
        }
        recomputeBox();
        return 1;
    }

    if (atA && atB) {
        // Walks outward from the start with a queue of points, never by recursion.
        const std::vector<segment*> live = liveSegments();
        const segmentIndex index(live);
        std::unordered_set<const segment*> taken;
        std::vector<segment*> reached;
        std::vector<zpoint> queue{a};
        // A point may enter the queue twice, but taken admits a segment once, so loops in the net
        // end the walk. It also stops early once every live segment is taken.
        for (size_t head = 0; head < queue.size() && taken.size() < live.size(); ++head) {
            const zpoint p = queue[head];
            for (segment* t : index.containing(p)) {
                if (!taken.insert(t).second)
                    continue;
                reached.push_back(t);
                // From an end the walk goes on to the opposite end. A segment that p touches
                // midway queues both ends.
                if (t->startPoint() == p) {
                    queue.push_back(t->endPoint());
                } else if (t->endPoint() == p) {
                    queue.push_back(t->startPoint());
                } else {
                    queue.push_back(t->startPoint());
                    queue.push_back(t->endPoint());
                }
            }
        }
        // Everything was reached from a, so s was part of a loop and the net stays whole. Its ends
        // now join fewer segments, so dots there may have become needless.
        if (reached.empty() || reached.size() == live.size()) {
            updateJunctionVisibility(pgArg);
            recomputeBox();
            return 2;
        }
        copper* split = splitOff(pgArg, s, reached, deleted);
        if (newCopperOut)
            *newCopperOut = split;
        return 1;
    }

    const zpoint touching = atA ? a : b;
    tidyFreeEnd(pgArg, s, touching, atA ? b : a, deleted);
    return 1;
}

// Moves the part reached from the removed segment's start into a new copper; this copper keeps the
// rest. Segments move first, since the junction step decides by what is still here.
copper* copper::splitOff(pageStore* pgArg, segment* removed, std::vector<segment*>& reached,
                         list2p* deleted) {
    copper* split = newCopper();
    if (pgArg) {
        pgArg->keepDeleted(split);
        split->id = pgArg->newItemId();
    }
    if (ancestors)
        for (list2pNode* n = ancestors->items.head; n; n = n->next)
            split->setAncestor(static_cast<schitem*>(n->item));
    // The reached segments leave the list in one pass: dropping them one by one would walk the
    // list once per segment.
    const std::unordered_set<const segment*> moving(reached.begin(), reached.end());
    // The loop counts on removeAt moving pos to the following node; it steps by hand only past
    // segments that stay.
    for (list2pPos pos = segments.head; pos;) {
        auto* t = static_cast<segment*>(pos->item);
        if (!moving.count(t)) {
            pos = pos->next;
            continue;
        }
        segments.removeAt(&pos);
        if (t->owner == this)
            t->owner = nullptr;
    }
    for (segment* t : reached) {
        split->addSegment(t);
        if (labeledSegment == t) {
            labeledSegment = nullptr;
            split->labeledSegment = t;
        }
    }
    // Without a labelled segment of its own, the new copper takes a name from its segments, if
    // they give one. The object that addLabel returns belongs to this caller, hence the delete.
    if (!split->labeledSegment)
        if (const char* busName = split->firstSegmentBusName())
            delete split->addLabel(nullptr, busName);
    split->addToPage(pgArg, deleted);
    for (junction* j : junctionList()) {
        // A junction that still lies on a segment of this copper stays here; the others follow the
        // segments that left.
        if (segmentAt(j->position))
            continue;
        junctions.remove(j);
        j->replaceCopper(this, split, 0);
        split->addJunction(j);
    }
    // Labels are skipped because they go with the labelled segment. Other attributes are copied,
    // so that both coppers own theirs, and ones the new copper already has are not doubled.
    for (attribute* a : snapshotOf(attrs)) {
        if (a->isKind(akLABEL) || split->attrs->findLike(*a))
            continue;
        split->attrs->adopt(a->ownCopy());
    }
    // Each piece tidies the junctions at the removed segment's ends.
    for (copper* piece : {static_cast<copper*>(this), split}) {
        // The removed segment is put back for a moment so that removeSegment can run on this piece
        // alone. A piece normally meets it at one end, which leads to tidyFreeEnd and not to
        // another split.
        piece->addSegment(removed);
        copper* ignored = nullptr;
        piece->removeSegment(pgArg, removed, deleted, &ignored);
    }
    recomputeBox();
    split->recomputeBox();
    return split;
}

// Cleans up after a removed segment that still met the net at touching and met nothing at freeEnd.
// n counts the ends at touching; keepA and keepB are the first two segments there that are not
// being dragged, the candidates for a merge.
void copper::tidyFreeEnd(pageStore* pgArg, segment* removed, const zpoint& touching, const zpoint& freeEnd,
                         list2p* deleted) {
    (void)removed;
    int n = 0;
    segment* keepA = nullptr;
    segment* keepB = nullptr;
    for (segment* t : liveSegments()) {
        if (!t->hasEnd(touching))
            continue;
        ++n;
        if (t->dragState() != 0)
            continue;
        if (!keepA)
            keepA = t;
        else if (!keepB)
            keepB = t;
    }
    bool merged = false;
    std::vector<junction*> remembered;
    for (junction* j : junctionList()) {
        const bool atTouching = j->position == touching;
        const bool atFree = j->position == freeEnd;
        if (!atTouching && !atFree)
            continue;
        schitem* far = j->otherItem(this);
        const bool self = far && far->id == id;
        // A self-junction is needless where fewer than three ends meet, and no junction can stay
        // at the free end because no segment is left there.
        if ((self && n < 3) || atFree) {
            j->eraseItem(nullptr);
            if (far && !self)
                far->disconnectJunction(j, 0, pgArg);
            junctions.remove(j);
            const zpoint at = j->position;
            dropPageJunction(pgArg, j);
            // The two segments fuse only if no foreign junction remains at the point, as that one
            // needs a segment end to hold on to.
            if (self && !merged && n == 2 && keepA && keepB &&
                !(junctionKindsAt(at) & endkind::foreignJunction) && keepA->overlapsOrTouches(*keepB)) {
                mergeCollinear(keepA, keepB, at, deleted);
                merged = true;
            }
            continue;
        }
        // Connections of the item on the other side count as ends too: two segments and one pin
        // make three, so the dot stays and the segments are not merged.
        if (atTouching && far) {
            n += far->connectionCountAt(j, touching);
            if (remembered.size() < 2)
                remembered.push_back(j);
        }
    }
    // These junctions still connect something, so they are hidden and not removed.
    if (n < 3)
        for (junction* j : remembered)
            if (!j->hidden) {
                j->eraseItem(nullptr);
                j->hidden = 1;
            }
    if (n == 2 && !merged && keepA && keepB && keepA->overlapsOrTouches(*keepB))
        mergeCollinear(keepA, keepB, touching, deleted);
    recomputeBox();
}

// p must be an end of both segments. With keep (0,0)-(10,0), drop (10,0)-(30,0) and p (10,0), keep
// becomes (0,0)-(30,0) and drop is retired after its attributes and label role have passed over.
void copper::mergeCollinear(segment* keep, segment* drop, const zpoint& p, list2p* deleted) {
    if (!keep || !drop || keep == drop)
        return;
    const zpoint far = farEndFrom(drop, p);
    if (keep->startPoint() == p)
        keep->setStart(far);
    else
        keep->setEnd(far);
    removeSegmentFromList(drop);
    keep->absorbAttributes(drop);
    if (labeledSegment == drop)
        labeledSegment = keep;
    retireItem(lastPage, deleted, drop);
}

// Does not test that p lies on s; the caller has to see to that. Splitting (0,0)-(30,0) at (10,0)
// leaves s as (0,0)-(10,0) and returns (10,0)-(30,0). Null means nothing was split.
segment* copper::splitSegmentAt(pageStore* pgArg, segment* s, const zpoint& p, list2p* changed) {
    if (!s || s->hasEnd(p))
        return nullptr;
    segment* piece = s->cloneSegment();
    if (pgArg) {
        pgArg->keepDeleted(piece);
        piece->id = pgArg->newItemId();
    }
    piece->setStart(p);
    piece->setEnd(s->endPoint());
    // Comes after the piece has read the old end; the other way round the piece would have zero
    // length.
    s->setEnd(p);
    addSegment(piece);
    piece->moveLabelsBetween(s);
    const int state = s->dragState();
    if (state >= dragstate::selected && state <= dragstate::firstEndStretched) {
        piece->setDragState(state);
        if (changed)
            changed->append(piece);
    }
    return piece;
}

// Returns -1 for an older version with no other current one to pass the call to, 1 when j was not
// listed or two segments were merged, and otherwise 0.
int copper::disconnectJunction(junction* j, int refresh, pageStore* pgArg) {
    if (isOlderVersion(this, pgArg)) {
        schitem* now = currentVersion(pgArg);
        return now && now != this ? now->disconnectJunction(j, refresh, pgArg) : -1;
    }
    const int result = junctions.remove(j) ? 0 : 1;
    if (!j)
        return result;
    // A junction this version lets go of goes back to the earlier version that still holds it.
    if (result == 0 && pgArg && ancestor && stamp == pgArg->undoLevel)
        j->joinNets(pgArg);
    const zpoint p = j->position;
    segment* s = segmentAt(p);
    if (!s)
        return result;
    const int kinds = endKindsAt(s, p);
    segment* partner = nullptr;
    for (segment* t : liveSegments())
        if (t != s && t->hasEnd(p)) {
            partner = t;
            break;
        }
    // Merges only when kinds has no further bit: a foreign junction or a second segment end at p
    // still needs the vertex, so both segments stay.
    if ((kinds == endkind::segmentEnd || kinds == (endkind::segmentEnd | endkind::selfJunction)) &&
        s->dragState() != dragstate::selected && partner && partner->overlapsOrTouches(*s)) {
        const zpoint far = farEndFrom(s, p);
        if (partner->startPoint() == p)
            partner->setStart(far);
        else
            partner->setEnd(far);
        partner->absorbAttributes(s);
        if (labeledSegment == s)
            labeledSegment = partner;
        removeSegmentFromList(s);
        retireItem(pgArg, nullptr, s);
        // A self-junction left inside the merged segment joins nothing any more.
        updateJunctionVisibility(pgArg);
        return 1;
    }
    if (refresh) {
        const std::vector<junction*> left = junctionList();
        if (!left.empty())
            left.front()->updateDot();
        else if (kinds & endkind::secondEnd)
            addSelfJunction(p, pgArg);
    }
    return result;
}

// Follows a pin that moved from point by (dx, dy). Returns 2 when no segment lies at point, and 0
// otherwise. The segment is stretched, shortened, given an extra leg, or removed when it would
// shrink to nothing.
int copper::connectAt(const zpoint& point, int dx, int dy, junction* j, int, pageStore* pgArg) {
    if (dx == 0 && dy == 0)
        return 0;
    segment* s = segmentAt(point);
    if (!s)
        return 2;
    const zpoint farEnd = farEndFrom(s, point);
    const zpoint moved{point.x + dx, point.y + dy};
    const int kinds = endKindsAt(s, point);
    // Foreign junctions are masked out because the moved pin's own connection at point must not
    // count as an obstacle.
    const int besidesForeign = kinds & ~endkind::foreignJunction;
    bool stretch = false;
    if (besidesForeign || !s->containsPoint(moved)) {
        // For s (0,0)-(10,0) with the pin at (10,0), a move to (15,0) stretches s if no segment
        // lies there, while a move to (10,5) adds the leg (10,0)-(10,5). A move to (4,0) stays on
        // s and shortens it further down.
        stretch = !besidesForeign && !segmentAt(moved) && sameLineThrough(point, farEnd, moved);
        if (!stretch) {
            segment* leg = static_cast<segment*>(s->clone());
            if (pgArg) {
                pgArg->keepDeleted(leg);
                leg->id = pgArg->newItemId();
            }
            leg->setStart(point);
            leg->setEnd(moved);
            addSegment(leg);
            recomputeBox();
            return 0;
        }
    }
    if (!stretch && moved == farEnd) {
        // Read before j is taken off the page and perhaps deleted, since the part is needed
        // afterwards.
        schitem* movedPart = j ? j->otherItem(this) : nullptr;
        s->reattachToCopper(pgArg);
        if (j) {
            j->removeFromPage(pgArg, nullptr);
            if (j->stamp < 1) {
                if (pgArg)
                    pgArg->releaseDetachedJunction(j);
                delete j;
            }
        }
        // The pin now sits where the far end was, so the part is joined directly to whatever else
        // was connected there.
        if (auto* part = dynamic_cast<epart*>(movedPart)) {
            for (junction* k : junctionList()) {
                if (!(k->position == moved))
                    continue;
                schitem* far = k->otherItem(this);
                if (!far || far->id == id)
                    continue;
                if (copper* c = far->getCopper())
                    c->connectTo(part, pgArg, nullptr);
                else
                    part->connectPinsTo(far, pgArg);
            }
        }
        list2p scratch;
        s->removeFromPage(pgArg, &scratch);
        retireItem(pgArg, nullptr, s);
        if (hasFlag(itemflag::removed) && pgArg && ancestor)
            pgArg->deletedTwinOf(ancestor);
        return 0;
    }
    if (s->startPoint() == point)
        s->setStart(moved);
    else
        s->setEnd(moved);
    recomputeBox();
    return 0;
}

} // namespace capture
