/*
 * Keeps a net as a list of segments plus the junctions that tie it to other items, and answers
 * questions about its geometry and connections. Segments flagged as removed may stay in the list,
 * so searches go through liveSegments or test the flag themselves. The cached box lets many
 * searches give up early and must therefore be kept current by addSegment and recomputeBox. A
 * junction to another item is listed by both items as well as by the page, so making or dropping
 * one has to update each of them.
 */
#include "capture/copper.h"

#include "capture/attr_list.h"
#include "capture/copper_points.h"
#include "capture/draw_env.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/page_store.h"
#include "capture/segment.h"

#include "copper_support.h"

#include <climits>

namespace capture {

// A stamp below 1 never counts as older. With undoLevel 5, stamps 1 to 4 are older versions and 5
// is current.
bool isOlderVersion(const schitem* item, const pageStore* pg) {
    return item && pg && item->stamp >= 1 && item->stamp < pg->undoLevel;
}

void dropPageJunction(pageStore* pg, junction* j) {
    if (!j)
        return;
    if (pg)
        pg->removeJunction(j);
    // Only a junction with a stamp below 1 is freed here, after the page has let go of it. A
    // stamped one stays allocated, so callers must treat j as possibly gone in either case.
    if (j->stamp < 1) {
        if (pg)
            pg->releaseDetachedJunction(j);
        delete j;
    }
}

// Marks the item as removed and passes it to whichever holders exist: the deleted list, where it
// is entered once, and the page. With neither, the item is deleted on the spot and the caller's
// pointer is dead.
void retireItem(pageStore* pg, list2p* deleted, schitem* item) {
    if (!item)
        return;
    item->setFlag(itemflag::removed);
    if (deleted && !deleted->contains(item))
        deleted->append(item);
    if (pg)
        pg->keepDeleted(item);
    if (!deleted && !pg)
        delete item;
}

copper::copper() {
    // The list is created up front because other methods use attrs without a null test.
    attrs = std::make_unique<attrList>();
}

copper::~copper() {
    // Segments flagged as removed are not deleted here, since retireItem has given them to a page
    // or a deleted list. Their owner is still cleared, so that none points at a destroyed copper;
    // an owner that already names another copper is left alone.
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->item);
        if (s->owner == this)
            s->owner = nullptr;
        if (!s->hasFlag(itemflag::removed))
            delete s;
    }
    segments.clear();
    junctions.clear();
    labeledSegment = nullptr;
}

// ---- segments ----

std::vector<segment*> copper::liveSegments() const {
    // The result is a snapshot in list order, so a caller may change the segment list while
    // looping over it.
    std::vector<segment*> out;
    for (const list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->item);
        if (!s->hasFlag(itemflag::removed))
            out.push_back(s);
    }
    return out;
}

int copper::liveSegmentCount() const {
    int n = 0;
    for (const list2pNode* node = segments.head; node; node = node->next)
        if (!static_cast<const segment*>(node->item)->hasFlag(itemflag::removed))
            ++n;
    return n;
}

bool copper::holdsLive(const segment* s) const {
    return s && !s->hasFlag(itemflag::removed) && segments.contains(s);
}

int copper::intersectsBox(const zbox& other) const {
    zbox mine = box;
    mine.normalize();
    zbox theirs = other;
    theirs.normalize();
    return mine.intersect(theirs) ? 1 : 0;
}

void copper::addSegment(segment* s) {
    if (!s)
        return;
    segments.append(s);
    s->owner = this;
    // The segment's attributes are merged into the net's list on entry, and the first segment with
    // a label of its own becomes labeledSegment.
    adoptSegmentAttributes(s->attrs.get());
    if (!labeledSegment && s->ownLabel())
        labeledSegment = s;
    for (const zpoint& p : {s->startPoint(), s->endPoint()}) {
        // A value of -1 in x1 or y1 means that side is not set yet, so the next end point supplies
        // it whatever its size.
        if (box.x1 == -1 || p.x < box.x1)
            box.x1 = p.x;
        if (box.y1 == -1 || p.y < box.y1)
            box.y1 = p.y;
        if (p.x > box.x2)
            box.x2 = p.x;
        if (p.y > box.y2)
            box.y2 = p.y;
    }
    position = zpoint{box.x1, box.y1};
}

int copper::removeSegmentFromList(segment* s) {
    // Returns 1 if s was not in the list. The box, the attributes and labeledSegment are left as
    // they are, so the caller has to bring them up to date, for example through recomputeBox.
    if (!segments.remove(s))
        return 1;
    if (s->owner == this)
        s->owner = nullptr;
    return 0;
}

void copper::recomputeBox() {
    const std::vector<segment*> live = liveSegments();
    if (live.empty()) {
        box = zbox{};
        position = zpoint{};
        return;
    }
    box = zbox{INT32_MAX, INT32_MAX, 0, 0};
    // The right and lower sides start at 0, so the first point must overwrite them rather than be
    // compared. For a segment from (-30, -5) to (-10, -5), x2 becomes -30 and then -10; a plain
    // maximum would have stayed at 0.
    bool first = true;
    for (const segment* s : live) {
        for (const zpoint& p : {s->startPoint(), s->endPoint()}) {
            box.x1 = std::min(box.x1, p.x);
            box.y1 = std::min(box.y1, p.y);
            box.x2 = first ? p.x : std::max(box.x2, p.x);
            box.y2 = first ? p.y : std::max(box.y2, p.y);
            first = false;
        }
    }
    position = zpoint{box.x1, box.y1};
}

segment* copper::segmentAt(const zpoint& p) const {
    // The box is normalized on a copy because this method is const and contains needs ordered
    // corners. Where segments cross, the first one in list order wins.
    zbox b = box;
    b.normalize();
    if (!b.contains(p))
        return nullptr;
    for (const list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->item);
        if (!s->hasFlag(itemflag::removed) && s->containsPoint(p))
            return s;
    }
    return nullptr;
}

segment* copper::segmentById(uint32_t segmentId) const {
    for (segment* s : liveSegments())
        if (s->id == segmentId)
            return s;
    return nullptr;
}

segment* copper::segmentThrough(const zpoint& p, const zpoint& q) const {
    zbox b = box;
    b.normalize();
    // The search is skipped only if both points lie outside the box; with one inside, the segments
    // themselves decide.
    if (!b.contains(p) && !b.contains(q))
        return nullptr;
    for (segment* s : liveSegments())
        if (s->containsPoint(p) && s->containsPoint(q))
            return s;
    return nullptr;
}

segment* copper::nearestSegment(const zpoint& p, int32_t tolerance, int32_t* distanceOut,
                                zpoint* nearestOut) const {
    segment* best = nullptr;
    int32_t bestDistance = INT32_MAX;
    for (segment* s : liveSegments()) {
        zpoint nearest;
        const int32_t d = s->distanceWithin(p, &nearest, tolerance);
        // A negative distance means no hit. The tolerance is exclusive here, and on equal
        // distances the earlier segment stays. The two outputs are left untouched when nothing is
        // found.
        if (d < 0 || d >= tolerance || d >= bestDistance)
            continue;
        best = s;
        bestDistance = d;
        if (nearestOut)
            *nearestOut = nearest;
    }
    if (best && distanceOut)
        *distanceOut = bestDistance;
    return best;
}

// ---- junctions ----

std::vector<junction*> copper::junctionList() const {
    std::vector<junction*> out;
    out.reserve(static_cast<size_t>(junctions.count()));
    for (const list2pNode* n = junctions.items.head; n; n = n->next)
        out.push_back(static_cast<junction*>(n->item));
    return out;
}

junction* copper::junctionAt(const zpoint& p) const {
    for (junction* j : junctionList())
        if (j->position == p)
            return j;
    return nullptr;
}

int copper::hasJunction(const junction* j) const {
    return junctions.contains(j) ? 1 : 0;
}

int copper::hasJunctionAt(const schitem* item, pageStore*, const zpoint& p) const {
    if (!item)
        return 0;
    for (junction* j : junctionList()) {
        if (!(j->position == p))
            continue;
        const schitem* far = j->otherItem(this);
        // Compares ids and not pointers, because different versions of an item share one id.
        if (far && far->id == item->id)
            return 1;
    }
    return 0;
}

// Describes the junctions at p as a set of bits. One self-junction and one junction to an
// undragged part give selfJunction, otherJunction and moreJunctions together. A junction without a
// far item counts as otherJunction.
int copper::junctionKindsAt(const zpoint& p) const {
    int kinds = 0;
    int found = 0;
    for (junction* j : junctionList()) {
        if (!(j->position == p))
            continue;
        if (++found > 1)
            kinds |= endkind::moreJunctions;
        const schitem* far = j->otherItem(this);
        if (far && far->id == id)
            kinds |= endkind::selfJunction;
        else if (far && far->dragState() == dragstate::selected)
            kinds |= endkind::draggedPartner;
        else
            kinds |= endkind::otherJunction;
    }
    return kinds;
}

// Adds the other segments ending at p to the bits from junctionKindsAt, leaving out s itself. Two
// undragged ends give segmentEnd and secondEnd. The walk stops at the second dragged end, so an
// undragged end later in the list is not recorded.
int copper::endKindsAt(const segment* s, const zpoint& p) const {
    int kinds = junctionKindsAt(p);
    bool sawDragged = false;
    bool sawPlain = false;
    for (const segment* t : liveSegments()) {
        if (t == s || !t->hasEnd(p))
            continue;
        const int state = t->dragState();
        // The range test depends on the order of the dragstate values: whatever lies between
        // selected and firstEndStretched counts as dragged.
        if (state >= dragstate::selected && state <= dragstate::firstEndStretched) {
            if (sawDragged) {
                kinds |= endkind::secondDragged;
                break;
            }
            kinds |= endkind::draggedEnd;
            sawDragged = true;
        } else if (sawPlain) {
            kinds |= endkind::secondEnd;
        } else {
            kinds |= endkind::segmentEnd;
            sawPlain = true;
        }
    }
    return kinds;
}

// Both sides of the junction name this copper, yet it enters the junction list once. There is no
// test for an existing self-junction at p, so the caller has to make sure of that.
junction* copper::addSelfJunction(const zpoint& p, pageStore* pg) {
    auto* j = new junction;
    j->setConnection(0, this, -1, -1);
    j->setConnection(1, this, -1, -1);
    j->position = p;
    addJunction(j);
    j->addToPage(pg, nullptr);
    j->hidden = 0;
    return j;
}

junction* copper::addJunctionWith(pageStore* pg, const zpoint& p, schitem* item) {
    if (!item || hasJunctionAt(item, pg, p))
        return nullptr;
    // An item from an earlier undo level is swapped for its current version, so that the junction
    // is not tied to an outdated object.
    if (isOlderVersion(item, pg))
        if (schitem* now = item->currentVersion(pg))
            item = now;
    auto* j = new junction;
    j->position = p;
    j->setConnection(1, this, -1, -1);
    j->setConnection(0, item, -1, -1);
    addJunction(j);
    item->addJunction(j);
    j->matchMembers(this);
    j->addToPage(pg, nullptr);
    return j;
}

// Copies a junction between item and some far item, putting this copper in the place of item. The
// existing junction stays as it is. Returns null if the far item is this copper or is already
// joined to it at that point.
junction* copper::addJunctionBetween(pageStore* pg, junction* existing, schitem* item) {
    if (!existing || !item)
        return nullptr;
    schitem* far = existing->otherItem(item);
    if (!far || far->id == id || hasJunctionAt(far, pg, existing->position))
        return nullptr;
    auto* j = new junction;
    j->copyFrom(pg, existing);
    j->replaceCopper(item, this, 0);
    addJunction(j);
    far->addJunction(j);
    j->matchMembers(this);
    j->addToPage(pg, nullptr);
    return j;
}

void copper::reconnectJunctionsAt(pageStore* pg, const zpoint& p, copper* other) {
    if (!other)
        return;
    for (junction* j : other->junctionList()) {
        if (!(j->position == p))
            continue;
        const schitem* far = j->otherItem(other);
        // Self-junctions of the other copper and its junctions to this one are passed over;
        // neither would give this copper a new partner.
        if (!far || far->id == other->id || far->id == id)
            continue;
        addJunctionBetween(pg, j, other);
    }
}

void copper::dropAllJunctions(pageStore* pg) {
    // The list is copied first and then emptied, so nothing done to the far items can disturb the
    // loop. dropPageJunction comes last because it may delete j, which is still needed to find the
    // far item.
    const std::vector<junction*> all = junctionList();
    junctions.clear();
    for (junction* j : all) {
        j->eraseItem(nullptr);
        schitem* far = j->otherItem(this);
        if (far && far->id != id)
            far->disconnectJunction(j, 0, pg);
        dropPageJunction(pg, j);
    }
}

// Decides which junctions are shown and drops self-junctions that no longer join anything. Any
// other junction is hidden while at most two connections meet at its point: one end here plus one
// counted by the far item makes 2 and hides it, two ends here make 3 and show it.
void copper::updateJunctionVisibility(pageStore* pg) {
    std::vector<junction*> drop;
    const std::vector<segment*> live = liveSegments();
    for (junction* j : junctionList()) {
        const zpoint p = j->position;
        schitem* far = j->otherItem(this);
        int ends = 0;
        int wholeDragged = 0;
        for (const segment* s : live) {
            if (!s->hasEnd(p))
                continue;
            ++ends;
            if (s->dragState() == dragstate::selected)
                ++wholeDragged;
            // Three ends already settle both tests below, so counting further would change
            // nothing.
            if (ends >= 3)
                break;
        }
        if (far && far->id == id) {
            // A self-junction needs at least three ends, or exactly two of which one belongs to a
            // wholly dragged segment.
            if (ends < 2 || (ends == 2 && wholeDragged == 0))
                drop.push_back(j);
            continue;
        }
        int count = ends + (far ? far->connectionCountAt(j, p) : 0);
        for (junction* k : junctionList()) {
            if (count > 2)
                break;
            if (k != j && k->position == p)
                ++count;
        }
        j->hidden = count <= 2 ? 1 : 0;
    }
    // Dropping waits until the loop is over, so that each count above is made against the same
    // junctions. Each one leaves the list before dropPageJunction may delete it.
    for (junction* j : drop) {
        junctions.remove(j);
        j->eraseItem(nullptr);
        dropPageJunction(pg, j);
    }
}

// ---- meeting other items ----

segment* copper::touchingSegments(const copper* other, segment** otherOut, int* collinearOut) const {
    if (!other || other == this || !intersectsBox(other->box))
        return nullptr;
    const std::vector<segment*> theirs = other->liveSegments();
    for (segment* s : liveSegments()) {
        for (segment* t : theirs) {
            // The touch test is made both ways, since an end of s may lie on t without an end of t
            // lying on s.
            if (!s->touchesEnds(*t) && !t->touchesEnds(*s))
                continue;
            if (otherOut)
                *otherOut = t;
            if (collinearOut)
                *collinearOut = s->overlapsOrTouches(*t);
            return s;
        }
    }
    return nullptr;
}

copper* copper::ancestorWithJunction(const junction* j, uint32_t otherId) const {
    if (!ancestors)
        return nullptr;
    for (const list2pNode* n = ancestors->items.head; n; n = n->next) {
        auto* c = static_cast<copper*>(n->item);
        if (c->id != otherId && c->hasJunction(j))
            return c;
    }
    return nullptr;
}

// Gives 1 for a copper without live segments too.
int copper::allSegmentsSelected() const {
    for (const segment* s : liveSegments())
        if (s->dragState() != dragstate::selected)
            return 0;
    return 1;
}

void copper::collectInsideBox(const zbox& area, list2p* list) {
    if (!intersectsBox(area))
        return;
    zbox inside = area;
    inside.normalize();
    for (segment* s : liveSegments()) {
        // A segment counts as inside only with both of its ends in the area. The result is left in
        // the drag state, which is why isInsideBox can pass a null list.
        if (!inside.contains(s->startPoint()) || !inside.contains(s->endPoint()))
            continue;
        s->setDragState(dragstate::selected);
        if (list)
            list->addUnique(s, nullptr);
    }
}

segment* copper::moveWithRecord(const segment::moveRecord& record, pageStore* pgArg, list2p* list) {
    segment* s = newSegment(record.start);
    s->setEnd(record.end);
    if (pgArg) {
        // The id is assigned before the page takes the segment, so the page receives it under its
        // final id.
        s->id = pgArg->newItemId();
        pgArg->keepDeleted(s);
    }
    if (list)
        list->append(s);
    s->invalidateExtent();
    return s;
}

// Never returns null. The page's item list is searched by id first, then the version chain, and if
// both fail the copper itself is returned.
copper* copper::currentOnPage(pageStore* pgArg, pageItemList& list) {
    if (!isOlderVersion(this, pgArg))
        return this;
    pageItemListIter it(&list);
    if (it.seekId(id) && it.current() != this)
        if (copper* c = it.current()->getCopper())
            return c;
    auto* now = dynamic_cast<copper*>(currentVersion(pgArg));
    return now ? now : this;
}

int copper::connectItem(schitem* item, pageStore* pgArg, list2p* deleted, bool asBus) {
    if (!item)
        return 0;
    int result = 0;
    if (auto* part = dynamic_cast<epart*>(item))
        result = asBus ? part->meetBus(this, pgArg, deleted) : part->meetWire(this, pgArg, deleted);
    else if (copper* c = item->getCopper())
        result = (asBus ? c->meetBus(this, pgArg, deleted) : c->meetWire(this, pgArg, deleted)) ? 1 : 0;
    // Only a part can answer 3, as the copper branch yields 0 or 1. With a page, that answer makes
    // this net be merged again and joined to the nets of the other kind, and the caller then gets
    // 1.
    if (result != 3 || !pgArg)
        return result;
    copper* self = currentOnPage(pgArg, asBus ? pgArg->buses : pgArg->wires);
    if (copper* survivor = asBus ? pgArg->mergeBus(self, deleted) : pgArg->mergeWire(self, deleted))
        self = survivor;
    forEachLiveItem(asBus ? pgArg->wires : pgArg->buses, [&](schitem* other) {
        copper* c = other->getCopper();
        // Tested on each turn because a join may retire self while the loop is running.
        if (!c || self->hasFlag(itemflag::removed))
            return;
        // The bus is the receiver of joinAtEnds in both branches, and the wire supplies the
        // segments.
        if (asBus)
            self->joinAtEnds(c, c->liveSegments(), pgArg, deleted);
        else
            c->joinAtEnds(self, self->liveSegments(), pgArg, deleted);
    });
    return 1;
}

const char* copper::firstSegmentBusName() const {
    for (const segment* s : liveSegments())
        if (const char* name = s->getBusName())
            return name;
    return nullptr;
}

// ---- slots ----

schitem* copper::isInsideBox(const zbox& area, int) {
    collectInsideBox(area, nullptr);
    return nullptr;
}

schitem* copper::hitTest(const zpoint& p, int tolerance, int* distanceOut, list2p*) {
    if (hasFlag(itemflag::removed))
        return nullptr;
    if (distanceOut)
        *distanceOut = INT32_MAX;
    segment* best = nullptr;
    int32_t bestDistance = INT32_MAX;
    for (segment* s : liveSegments()) {
        const int32_t d = s->distanceWithin(p, nullptr, tolerance);
        // The tolerance is inclusive here, unlike in nearestSegment: with tolerance 3 a distance
        // of 3 still hits. Any hit reports distance 0, and the segment is returned instead of the
        // copper.
        if (d < 0 || d >= tolerance + 1 || d >= bestDistance)
            continue;
        best = s;
        bestDistance = d;
    }
    if (best && distanceOut)
        *distanceOut = 0;
    return best;
}

int copper::drawItem(const zbox* clip) {
    for (segment* s : liveSegments())
        s->drawItem(clip);
    return 0;
}

int copper::eraseItem(const zbox* clip) {
    for (segment* s : liveSegments())
        s->eraseItem(clip);
    return 0;
}

int copper::drawDragImage(int dx, int dy) {
    for (segment* s : liveSegments())
        s->drawDragImage(dx, dy);
    return 0;
}

int copper::drawDragImage2(int dx, int dy) {
    for (segment* s : liveSegments())
        s->drawDragImage2(dx, dy);
    return 0;
}

int copper::invalidateExtent() {
    return invalidateExtentGrown(2);
}

int copper::drawConnections(const zbox* clip) {
    if (clip && !intersectsBox(*clip))
        return 0;
    for (junction* j : junctionList()) {
        j->drawItem(clip);
        j->drawBox();
    }
    return 0;
}

int copper::eraseConnections(const zbox* clip) {
    if (clip && !intersectsBox(*clip))
        return 0;
    for (junction* j : junctionList()) {
        j->eraseItem(clip);
        j->drawBox();
    }
    return 0;
}

int copper::addJunction(junction* j) {
    if (j)
        junctions.append(j);
    return 0;
}

int copper::removeJunction(junction* oldJunction, junction* newJunction) {
    for (list2pNode* n = junctions.items.head; n; n = n->next) {
        if (n->item != oldJunction)
            continue;
        if (!newJunction) {
            list2pPos pos = n;
            junctions.items.removeAt(&pos);
        } else {
            // A replacement takes over the old junction's place in the list. If the old one is not
            // found, the new one is appended.
            n->item = newJunction;
        }
        return 0;
    }
    if (newJunction)
        junctions.append(newJunction);
    return 0;
}

int copper::connectionCountAt(junction*, const zpoint& p) {
    // What segmentAt and endKindsAt would say: 0 without a segment through the point, 2 when
    // another segment ends there or more junctions meet there, else 1.
    copperPointFacts facts;
    // The cache is asked first; when it has no answer the segments and junctions are scanned.
    if (!copperPointCache::lookUp(*this, p, facts))
        facts = scanPointFacts(*this, p);
    return facts.connectionCount();
}

int copper::collectJunctions(list2p* out) {
    int result = 0;
    bool anyTwo = false;
    for (junction* j : junctionList()) {
        // Matching runs for each junction even when out is null, which changeAttributeValue uses
        // to rematch after a label is removed. Partners are collected for a result of exactly 2,
        // and this copper is added last, after them.
        const int r = j->matchMembers(this);
        result |= r;
        if (r != 2)
            continue;
        anyTwo = true;
        schitem* far = j->otherItem(this);
        if (out && far && far->id != id)
            out->addUnique(far, nullptr);
    }
    if (out && anyTwo)
        out->addUnique(this, nullptr);
    return result;
}

void copper::addSelfToList(list2p* list) {
    if (list)
        list->addUnique(this, nullptr);
}

// An empty label counts as none, so callers need to test for null only.
const char* copper::labelValue() const {
    const attribute* label = attrs ? attrs->findByKind(akLABEL) : nullptr;
    return label && !label->value().empty() ? label->value().c_str() : nullptr;
}

const char* copper::getPinName(int, int* flagOut) const {
    if (flagOut)
        *flagOut = 0;
    return labelValue();
}

void copper::getBounds(zbox* out) const {
    if (out)
        *out = box;
}

void copper::getExtent(zbox* out) const {
    if (!out)
        return;
    bool first = true;
    zbox all{};
    for (const segment* s : liveSegments()) {
        zbox e;
        s->getExtent(&e);
        e.normalize();
        // The first extent replaces the default box instead of extending it, which would mix the
        // default corners into the union.
        if (first)
            all = e;
        else
            all.extend(e);
        first = false;
    }
    *out = all;
}

int copper::makeRubberBand(rbBaseObj* moveContext, int unused) {
    for (segment* s : liveSegments())
        s->makeRubberBand(moveContext, unused);
    return 0;
}

} // namespace capture
