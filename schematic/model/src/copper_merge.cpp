// Taking another copper into this one: its junctions and segments move over, redundant
// junctions go, segment ends that land inside segments split them, collinear overlaps fuse,
// and the dots that new vertices need are placed. Work lists, never recursion.

#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/junction.h"
#include "capture/page_store.h"
#include "capture/segment.h"

#include <cstdlib>

namespace capture {

namespace {

bool isDragged(const segment* s) {
    const int state = s->dragState();
    return state >= dragstate::selected && state <= dragstate::firstEndStretched;
}

// The drag state of `from` goes over to `to`; a segment that was not dragged goes to the front
// of the changed list.
void syncDragState(segment* from, segment* to, list2p* changed) {
    if (!isDragged(from))
        return;
    // A target that is selected as a whole keeps that state; a stretched end must not replace it.
    const int state = to->dragState();
    if (state == dragstate::selected)
        return;
    if (state != dragstate::secondEndStretched && state != dragstate::firstEndStretched && changed &&
        !changed->contains(to))
        changed->prepend(to);
    to->setDragState(from->dragState());
}

void putInFront(list2p* changed, segment* s) {
    if (!changed)
        return;
    changed->remove(s);
    changed->prepend(s);
}

// A junction with nothing on its other side counts as foreign too, since the test is for a far
// item with this copper's id.
junction* foreignJunctionAt(const copper& c, const zpoint& p) {
    for (junction* j : c.junctionList()) {
        if (!(j->position == p))
            continue;
        const schitem* far = j->otherItem(&c);
        if (!far || far->id != c.id)
            return j;
    }
    return nullptr;
}

} // namespace

// Leaves other without segments or junctions but does not delete it. Junctions move before
// segments, because the segment phase asks which junctions sit at an end to choose between merging
// and keeping a vertex. A null page store, a null other or this copper itself is a no-op.
void copper::absorbCopper(pageStore* pgArg, copper* other, list2p* changed) {
    if (!pgArg || !other || other == this)
        return;
    list2p scratch;
    if (!changed)
        changed = &scratch;

    // Phase 1: the other copper's junctions that this copper already has, or that join the two.
    for (junction* j : other->junctionList()) {
        // The disconnect calls further down can change the list while this loop runs, so
        // membership is tested again.
        if (!other->hasJunction(j))
            continue;
        const zpoint p = j->position;
        const schitem* a = j->conn[0].item;
        const schitem* b = j->conn[1].item;
        bool redundant = false;
        // Equal ids on both sides mark a self-junction, which is redundant if this copper already
        // has a junction at p.
        if (a && b && a->id == b->id) {
            if (hasJunctionAt(this, pgArg, p)) {
                redundant = true;
                other->junctions.remove(j);
            }
        } else {
            schitem* far = j->otherItem(other);
            const bool joinsUs = far && far->id == id;
            // A junction between the two coppers would join the merged net to itself. One to a
            // third item is redundant when that item already has a junction with this copper's
            // point.
            redundant = joinsUs || (far && hasJunctionAt(far, pgArg, p));
            if (redundant) {
                if (joinsUs)
                    j->eraseItem(nullptr);
                if (far)
                    far->disconnectJunction(j, 0, pgArg);
                other->junctions.remove(j);
            }
        }
        if (redundant)
            dropPageJunction(pgArg, j);
    }

    // Phase 2: the rest move over, as copies bound to this copper.
    while (other->junctions.items.head) {
        auto* j = static_cast<junction*>(other->junctions.items.head->item);
        other->junctions.remove(j);
        const zpoint p = j->position;
        // A junction has to sit on a segment end, so a segment that p crosses midway is split
        // first.
        if (segment* s = segmentAt(p); s && !s->hasEnd(p))
            splitSegmentAt(pgArg, s, p, changed);
        schitem* far = j->otherItem(other);
        // Tested again here because earlier rounds may have given the far item a junction at p.
        if (far && far->id != other->id && hasJunctionAt(far, pgArg, p)) {
            if (jnlist* theirs = far->getJunctions())
                theirs->remove(j);
            dropPageJunction(pgArg, j);
            continue;
        }
        if (far && far->id == other->id) {
            // Both sides are the other copper, so the junction is rebound in place and needs no
            // copy.
            j->replaceCopper(other, this, 0);
            addJunction(j);
            continue;
        }
        if (isOlderVersion(far, pgArg))
            if (schitem* now = far->currentVersion(pgArg))
                far = now;
        auto* copy = new junction;
        copy->copyFrom(pgArg, j);
        // The far item swaps j for the copy before j leaves the page, so that it is not left
        // holding the old junction.
        if (far)
            far->removeJunction(j, copy);
        dropPageJunction(pgArg, j);
        copy->addToPage(pgArg, nullptr);
        copy->replaceCopper(other, this, 0);
        const schitem* farFromUs = copy->otherItem(this);
        if (!(farFromUs && farFromUs->id == id))
            addJunction(copy);
    }

    // Phase 3: the segments move; pieces appended to the other copper meanwhile are handled too.
    while (other->segments.head) {
        // Every path through the body takes s off this list, or the loop would not end. Pieces cut
        // from s are appended and get their own turn.
        auto* s = static_cast<segment*>(other->segments.head->item);
        if (s->hasFlag(itemflag::removed)) {
            other->removeSegmentFromList(s);
            continue;
        }
        // A segment with the same id is already here, so the incoming one is retired. Id 0 is not
        // compared.
        if (s->id != 0 && segmentById(s->id)) {
            other->removeSegmentFromList(s);
            retireItem(pgArg, nullptr, s);
            continue;
        }
        if (s->homeCopper && s->homeCopper->getAncestor() && s->homeCopper->ancestors)
            for (list2pNode* n = s->homeCopper->ancestors->items.head; n; n = n->next)
                setAncestor(static_cast<schitem*>(n->item));

        // 3.3: the ends of s inside this copper's segments.
        for (const zpoint pt : {s->startPoint(), s->endPoint()}) {
            bool splitDone = false;
            segment* postponed = nullptr;
            for (segment* c : liveSegments()) {
                if (!holdsLive(c) || !c->containsPoint(pt) || c->hasEnd(pt))
                    continue;
                // A segment that crosses s at pt is split at once. One that overlaps s is held
                // back, since the fuse step below may swallow it; it is split only if a crossing
                // segment also needs a vertex at pt. With s starting at (10,0), an overlapping
                // (0,0)-(20,0) alone stays whole, but a vertical one through (10,0) gets both
                // split.
                if (!c->overlaps(*s)) {
                    splitSegmentAt(pgArg, c, pt, changed);
                    if (!(endKindsAt(s, pt) & endkind::anyJunction))
                        addSelfJunction(pt, pgArg);
                    if (postponed) {
                        splitSegmentAt(pgArg, postponed, pt, changed);
                        postponed = nullptr;
                    } else {
                        splitDone = true;
                    }
                } else if (splitDone) {
                    splitSegmentAt(pgArg, c, pt, changed);
                } else {
                    postponed = c;
                }
            }
        }

        // 3.4: collinear overlaps fuse.
        bool covered = false;
        // Makes sure a dot shows at the point: a new self-junction if there is no junction, or an
        // unhidden foreign one. An existing self-junction is left as it is.
        auto dotAt = [&](int kinds, const zpoint& at) {
            if (!(kinds & endkind::anyJunction))
                addSelfJunction(at, pgArg);
            else if (kinds & endkind::foreignJunction)
                if (junction* j = foreignJunctionAt(*this, at))
                    j->hidden = 0;
        };
        // Retires d in favour of s. Call it after the attributes of d have been absorbed, because
        // the segment labels of d are dropped here.
        auto mergeAway = [&](segment* d) {
            removeSegmentFromList(d);
            dropSegmentLabels(d->attrs.get());
            if (labeledSegment == d)
                labeledSegment = s;
            if (!isDragged(d) && !changed->contains(d))
                changed->append(d);
            retireItem(pgArg, nullptr, d);
            if (!s->homeCopper && d->homeCopper)
                s->homeCopper = d->homeCopper;
        };
        for (segment* d : liveSegments()) {
            // Earlier rounds may have retired d, so the list taken at the start is checked against
            // the live one.
            if (!holdsLive(d) || !d->overlaps(*s))
                continue;
            // The ends are read anew in each round, as an earlier overlap may have moved them.
            const zpoint p = s->startPoint();
            const zpoint q = s->endPoint();
            const zpoint f = d->startPoint();
            const zpoint g = d->endPoint();
            const bool h = d->containsPoint(p);
            const bool l = d->containsPoint(q);
            const bool m = s->containsPoint(f);
            const bool o = s->containsPoint(g);
            // s lies wholly in d, such as (10,0)-(20,0) in (0,0)-(30,0), so d stays and s goes.
            // The label role passes to d unless this copper already has a segment with its own
            // label.
            if (h && l) {
                d->absorbAttributes(s);
                if (other->labeledSegment == s && (!labeledSegment || !labeledSegment->ownLabel()))
                    labeledSegment = d;
                syncDragState(s, d, changed);
                const bool sDragged = isDragged(s);
                other->removeSegmentFromList(s);
                if (!sDragged && !changed->contains(s))
                    changed->append(s);
                retireItem(pgArg, nullptr, s);
                covered = true;
                break;
            }
            if (h != l) {
                // One end of s lies in d: e is the end of d inside s, away from that end of s.
                const zpoint inside = h ? p : q;
                zpoint e, farEnd;
                // Both ends of d lie in s here only if d shares an end with s, so the other end is
                // the one wanted. For s (0,0)-(30,0) and d (0,0)-(10,0), e is (10,0).
                if (m && o) {
                    e = f == inside ? g : f;
                } else if (m) {
                    e = f;
                } else if (o) {
                    e = g;
                } else {
                    continue;
                }
                farEnd = e == f ? g : f;
                const int k = endKindsAt(d, e);
                // Nothing else meets d at e, so s takes over the whole run. With d (0,0)-(20,0)
                // and s (10,0)-(30,0), e is (20,0), s becomes (0,0)-(30,0) and d is retired.
                if (k == 0) {
                    if (h)
                        s->setStart(farEnd);
                    else
                        s->setEnd(farEnd);
                    syncDragState(d, s, changed);
                    s->absorbAttributes(d);
                    mergeAway(d);
                } else {
                    // Something else meets d at e, so the vertex must survive. In the same example
                    // s shrinks to (20,0)-(30,0), d stays as it was and a dot is shown at (20,0).
                    if (!(e == inside)) {
                        if (h)
                            s->setStart(e);
                        else
                            s->setEnd(e);
                        syncDragState(s, d, changed);
                        d->absorbAttributes(s);
                    }
                    if (k & endkind::anyJunction) {
                        if (!(k & endkind::selfJunction))
                            if (junction* j = foreignJunctionAt(*this, e))
                                j->hidden = 0;
                    } else {
                        addSelfJunction(e, pgArg);
                    }
                }
                continue;
            }
            // d lies inside s.
            const int kindsF = endKindsAt(d, f);
            const int kindsG = endKindsAt(d, g);
            // Finds the end of d nearer to the start of s, by x first and by y on a tie, which
            // settles vertical segments. With p (0,0), f (20,0) and g (10,0) it is false, so g is
            // the near end.
            const bool startIsNear =
                std::abs(p.x - f.x) < std::abs(p.x - g.x) ||
                (std::abs(p.x - f.x) == std::abs(p.x - g.x) && std::abs(p.y - f.y) < std::abs(p.y - g.y));
            const zpoint nearEnd = startIsNear ? f : g;
            const zpoint farEnd = startIsNear ? g : f;
            // Builds the part of s beyond the given point. It is appended to the other copper, so
            // the outer loop later checks it against the rest of this copper.
            auto makeRest = [&](const zpoint& from) {
                segment* rest = d->cloneSegment();
                rest->setStart(from);
                rest->setEnd(q);
                rest->id = pgArg->newItemId();
                rest->moveLabelsBetween(s);
                other->addSegment(rest);
                pgArg->keepDeleted(rest);
                return rest;
            };
            // Both ends of d are in use, so d stays and s is cut around it. For s (0,0)-(40,0) and
            // d (10,0)-(30,0), s becomes (0,0)-(10,0) and the rest is (30,0)-(40,0).
            if (kindsF && kindsG) {
                segment* rest = makeRest(farEnd);
                s->setEnd(nearEnd);
                if (isDragged(s)) {
                    rest->setDragState(s->dragState());
                    putInFront(changed, rest);
                }
                dotAt(kindsF, f);
                dotAt(kindsG, g);
            } else if (kindsF || kindsG) {
                // One end of d is in use, so a single vertex is kept. With only (10,0) in use in
                // that example, s becomes (0,0)-(10,0), the rest is (10,0)-(40,0), and d is
                // retired.
                const zpoint cut = kindsF ? f : g;
                dotAt(kindsF ? kindsF : kindsG, cut);
                segment* rest = makeRest(cut);
                s->setEnd(cut);
                if (isDragged(s)) {
                    rest->setDragState(s->dragState());
                    putInFront(changed, rest);
                } else if (isDragged(d)) {
                    if (startIsNear) {
                        rest->setDragState(d->dragState());
                        putInFront(changed, rest);
                    } else {
                        s->setDragState(d->dragState());
                        putInFront(changed, s);
                    }
                }
                rest->absorbAttributes(d);
                mergeAway(d);
            } else {
                s->absorbAttributes(d);
                syncDragState(d, s, changed);
                mergeAway(d);
            }
        }
        if (covered)
            continue;

        // Has to run while s still belongs to the other copper, since it splits s and looks up its
        // ends through that copper.
        connectSegmentEnds(other, s, s->startPoint(), s->endPoint(), changed, pgArg);
        other->removeSegmentFromList(s);
        addSegment(s);
    }
    other->labeledSegment = nullptr;
    other->recomputeBox();
    recomputeBox();

    // Phase 4: the merged net takes the label once more.
    if (attribute* label = attrs->findByKind(akLABEL)) {
        // A copy is passed so that the call does not read its value from the very attribute it may
        // be changing.
        const std::unique_ptr<attribute> again = label->ownCopy();
        changeAttributeValue(again.get(), 0, 0);
    }
    // The local list ends with this call, so its segments are handed to the page store here. A
    // caller that passed a list keeps that task.
    if (changed == &scratch)
        for (list2pNode* n = scratch.head; n; n = n->next)
            pgArg->keepDeleted(static_cast<schitem*>(n->item));
}

// Ties s to the segments of this copper that it meets without overlapping. For each end of s, the
// first segment found there does the work; the done flags keep a later one from splitting or
// dotting again.
void copper::connectSegmentEnds(copper* other, segment* s, const zpoint& p, const zpoint& q, list2p* changed,
                                pageStore* pgArg) {
    bool doneP = false;
    bool doneQ = false;
    zpoint start = p;
    zpoint finish = q;
    for (segment* t : liveSegments()) {
        if (!holdsLive(t) || t->overlaps(*s))
            continue;
        zpoint r;
        if (t->containsPoint(start)) {
            if (doneP)
                continue;
            r = start;
            doneP = true;
        } else if (t->containsPoint(finish)) {
            if (doneQ)
                continue;
            r = finish;
            doneQ = true;
        } else {
            const zpoint t1 = t->startPoint();
            const zpoint t2 = t->endPoint();
            // An end of t lies inside s, so s is cut there and both ends are read again. With s
            // (0,0)-(30,0) and t starting at (10,0), s keeps (0,0)-(10,0), while (10,0)-(30,0)
            // waits in the other copper. Its own turn then finds s and t already ending at that
            // point and settles the dot.
            if (s->containsPoint(t1) && !s->hasEnd(t1))
                other->splitSegmentAt(pgArg, s, t1, changed);
            else if (s->containsPoint(t2) && !s->hasEnd(t2))
                other->splitSegmentAt(pgArg, s, t2, changed);
            start = s->startPoint();
            finish = s->endPoint();
            continue;
        }
        const bool atStart = t->startPoint() == r;
        const bool atEnd = t->endPoint() == r;
        if (atStart || atEnd) {
            const int kinds = endKindsAt(t, r);
            // Another segment already ends at r beside t, so s makes the third end and a dot is
            // due. If kinds is 0, t and s form a plain corner and no dot is placed.
            if (kinds && !(kinds & endkind::anyJunction)) {
                if (!(other->endKindsAt(s, r) & endkind::foreignJunction))
                    addSelfJunction(r, pgArg);
            } else if (kinds & endkind::foreignJunction) {
                if (junction* j = foreignJunctionAt(*this, r))
                    j->hidden = 0;
            }
            continue;
        }
        // r lies inside t, which makes a T. A foreign junction that the other copper already has
        // there is shown in place of a new self-junction.
        if (other->endKindsAt(s, r) & endkind::foreignJunction) {
            if (junction* j = foreignJunctionAt(*other, r))
                j->hidden = 0;
        } else {
            addSelfJunction(r, pgArg);
        }
        // Turns r into a real end of t, so that no segment is left passing through a connection.
        splitSegmentAt(pgArg, t, r, changed);
    }
}

} // namespace capture
