/*
 * Implements one straight piece of a wire or bus: exact integer geometry, placement, hit testing,
 * versions for undo and the text line it is stored as. A segment belongs to a copper through
 * owner, and its attributes travel with it. Edits that change its ends on a page first take it out
 * of that copper, so addToPage is what joins it again. Most queries rest on containsPoint,
 * sharedStretch and distanceWithin. Version calls mostly go through the owner, because undo tracks
 * the whole copper and finds the segment in it by id.
 */
#include "capture/segment.h"

#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/hit_record.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/page_store.h"
#include "capture/zfile.h"

#include "graphics/wide_int.h"
#include "line_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace capture {

namespace {

// Accepts the bounds in either order, since a segment may run right to left or upward; both bounds
// count as inside.
bool between(int32_t v, int32_t a, int32_t b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// Zero when p lies on the endless line through a and b: for a (0,0), b (4,2), p (2,1) it gives 4*1
// - 2*2 = 0. The products are formed in 64 bits.
int64_t crossAt(const zpoint& a, const zpoint& b, const zpoint& p) {
    return int64_t(b.x - a.x) * (p.y - a.y) - int64_t(b.y - a.y) * (p.x - a.x);
}

// Turns a point a quarter about a pivot, the way placed symbols turn (y grows downward).
zpoint quarterTurn(const zpoint& p, const zpoint& pivot) {
    // With pivot (10,10), the point (14,10) becomes (10,6): what was right of the pivot ends up
    // above it.
    return zpoint{pivot.x + (p.y - pivot.y), pivot.y - (p.x - pivot.x)};
}

// Flips left and right about the pivot's x and leaves y alone: with pivot x 10, x 14 becomes 6.
zpoint mirroredAbout(const zpoint& p, const zpoint& pivot) {
    return zpoint{2 * pivot.x - p.x, p.y};
}

} // namespace

// Both ends start on the given point, so a new segment has zero length until one end is moved. The
// attribute list is created here because copySegmentFields and readLine use it without a null
// check.
segment::segment(const zpoint* at) {
    if (at)
        position = end = *at;
    setDragState(dragstate::none);
    attrs = std::make_unique<attrList>();
}

// The owner must still exist when an unremoved segment is destroyed. One flagged removed does not
// touch the owner's list.
segment::~segment() {
    if (owner && !hasFlag(itemflag::removed))
        owner->removeSegmentFromList(this);
}

// Copies id, ends and, on request, attributes, each as a copy of its own. Owner, ancestor and
// flags stay as they are, and attributes already held are not cleared first.
void segment::copySegmentFields(const segment& other, bool withAttributes) {
    id = other.id;
    position = other.position;
    end = other.end;
    if (withAttributes && other.attrs)
        for (const attribute* a : *other.attrs)
            attrs->adopt(a->ownCopy());
}

// ---- geometry ----

int segment::containsPoint(const zpoint& p) const {
    // An exact test without tolerance, ends included. A zero-length segment falls into the first
    // branch and matches just its own point.
    const zpoint& a = position;
    const zpoint& b = end;
    if (a.x == b.x)
        return p.x == a.x && between(p.y, a.y, b.y) ? 1 : 0;
    if (a.y == b.y)
        return p.y == a.y && between(p.x, a.x, b.x) ? 1 : 0;
    // The cross product alone would accept points on the line beyond the ends, so the box of the
    // two ends is checked first.
    if (!between(p.x, a.x, b.x) || !between(p.y, a.y, b.y))
        return 0;
    return crossAt(a, b, p) == 0 ? 1 : 0;
}

// One-sided: it asks whether an end of other lies on this segment. When this segment's end meets
// the middle of other, the answer is 0, and the call has to be made the other way round.
int segment::touchesEnds(const segment& other) const {
    return containsPoint(other.position) || containsPoint(other.end) ? 1 : 0;
}

// Direction does not matter: a segment drawn from A to B equals one drawn from B to A.
int segment::sameEnds(const segment& other) const {
    return (position == other.position && end == other.end) ||
                   (position == other.end && end == other.position)
               ? 1
               : 0;
}

namespace {

// The shared stretch of two segments on one line, as the interval along the line: -1 not on
// one line or apart, 0 touching in one point, 1 sharing more than a point.
int sharedStretch(const segment& s, const segment& t) {
    const zpoint a = s.startPoint(), b = s.endPoint(), c = t.startPoint(), d = t.endPoint();
    // Quick way out when both ends of t lie beyond the same side of the box around s.
    if ((c.x > std::max(a.x, b.x) && d.x > std::max(a.x, b.x)) ||
        (c.x < std::min(a.x, b.x) && d.x < std::min(a.x, b.x)) ||
        (c.y > std::max(a.y, b.y) && d.y > std::max(a.y, b.y)) ||
        (c.y < std::min(a.y, b.y) && d.y < std::min(a.y, b.y)))
        return -1;
    int32_t lo1, hi1, lo2, hi2;
    if (a.y == b.y && a.x != b.x) {
        if (c.y != a.y || d.y != a.y)
            return -1;
        lo1 = std::min(a.x, b.x), hi1 = std::max(a.x, b.x), lo2 = std::min(c.x, d.x),
        hi2 = std::max(c.x, d.x);
    } else if (a.x == b.x) {
        if (c.x != a.x || d.x != a.x)
            return -1;
        lo1 = std::min(a.y, b.y), hi1 = std::max(a.y, b.y), lo2 = std::min(c.y, d.y),
        hi2 = std::max(c.y, d.y);
    } else {
        // Both ends of t must be on the line of s. After that x alone orders the points, because a
        // sloped line has a different x at each point.
        if (crossAt(a, b, c) != 0 || crossAt(a, b, d) != 0)
            return -1;
        lo1 = std::min(a.x, b.x), hi1 = std::max(a.x, b.x), lo2 = std::min(c.x, d.x),
        hi2 = std::max(c.x, d.x);
    }
    const int32_t lo = std::max(lo1, lo2);
    const int32_t hi = std::min(hi1, hi2);
    if (lo > hi)
        return -1;
    // Intervals 0..10 and 10..20 give lo = hi = 10, a touch (0); 0..10 and 5..20 give lo 5 and hi
    // 10, a real overlap (1).
    return lo < hi ? 1 : 0;
}

} // namespace

int segment::overlapsOrTouches(const segment& other) const {
    return sharedStretch(*this, other) >= 0 ? 1 : 0;
}

int segment::overlaps(const segment& other) const {
    return sharedStretch(*this, other) > 0 ? 1 : 0;
}

// Returns the distance, or -1 for a miss; a tolerance of -1 means no limit. nearest may be null
// and is left unwritten on a miss.
int32_t segment::distanceWithin(const zpoint& p, zpoint* nearest, int32_t tolerance) const {
    const zpoint& a = position;
    const zpoint& b = end;
    // Cheap rejection before any root or division: p must lie in the segment's box grown by the
    // tolerance.
    if (tolerance != -1) {
        zbox grown{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        grown.inflate(tolerance);
        if (!grown.contains(p))
            return -1;
    }
    if (a.x == b.x || a.y == b.y) {
        // A zero-length segment counts as horizontal with lo equal to hi, so it is measured as a
        // single point.
        const bool vertical = a.x == b.x && a.y != b.y;
        const int32_t along = vertical ? p.y : p.x;
        const int32_t lo = vertical ? std::min(a.y, b.y) : std::min(a.x, b.x);
        const int32_t hi = vertical ? std::max(a.y, b.y) : std::max(a.x, b.x);
        // Past either end the perpendicular would miss the segment, so the nearer end gives both
        // the distance and the nearest point.
        if (along < lo || along > hi) {
            const int32_t toStart = intHypot64(int64_t(p.x) - a.x, int64_t(p.y) - a.y);
            const int32_t toEnd = intHypot64(int64_t(p.x) - b.x, int64_t(p.y) - b.y);
            const bool endNearer = toEnd <= toStart;
            if (nearest)
                *nearest = endNearer ? b : a;
            return endNearer ? toEnd : toStart;
        }
        if (nearest)
            *nearest = vertical ? zpoint{a.x, p.y} : zpoint{p.x, a.y};
        return saturate32(vertical ? std::llabs(int64_t(p.x) - a.x) : std::llabs(int64_t(p.y) - a.y));
    }
    // The line dy·x + dx'·y + c = 0 through both ends, in integers.
    const wide dy = wide(b.y) - a.y;
    // For ends (0,0) and (8,6): dy = 6, dxp = -8, c = 0, length = 10. The point (1,7) then gives
    // (7*-8 + 6*1) / 10 = -5, so a distance of 5.
    const wide dxp = wide(a.x) - b.x;
    const wide c = -(wide(b.y) * dxp) - wide(b.x) * dy;
    const wide length = intHypot64(int64_t(dy), int64_t(dxp));
    if (length == 0)
        return -1;
    const wide signedDistance = (c + wide(p.y) * dxp + dy * p.x) / length;
    const wide distance = signedDistance < 0 ? -signedDistance : signedDistance;
    if (tolerance != -1 && distance > tolerance)
        return -1;
    if (nearest) {
        // Steps back from p along the normal, keeping the sign so it moves towards the line: 1 -
        // 6*(-5)/10 = 4 in the example above. y then follows from the line equation, 3 here; dxp
        // cannot be zero because vertical segments returned earlier.
        const wide nx = wide(p.x) - dy * signedDistance / length;
        const wide ny = -((c + nx * dy) / dxp);
        *nearest = zpoint{saturate32(int64_t(nx)), saturate32(int64_t(ny))};
    }
    return saturate32(int64_t(distance));
}

// ---- copper ----

namespace {

// A wire or bus that lost its last segment in an edit goes with it. When it is the edit's copy
// of an earlier version (the same id), that version is deleted as a whole item is: its twin at
// the edit's level is what an undo takes back, bringing the version and its connections back
// with it. A copper made in this edit (a piece split off another, which shares that one's
// ancestor) stands for nothing earlier: a twin of the shared ancestor would delete the wire it
// was split from while that wire lives on, leaving the wire and its twin at one level.
void deleteEditedCopper(pageStore* pg, copper* emptied) {
    // Equal ids tell an edited version of the same copper from a split-off piece, and an ancestor
    // already flagged deletedTwin is not given to the page again.
    schitem* earlier = emptied->getAncestor();
    if (pg && earlier && earlier->id == emptied->id && !earlier->hasFlag(itemflag::deletedTwin))
        pg->deletedTwinOf(earlier);
}

} // namespace

// Takes the segment out of its copper but leaves the segment itself usable, for moves that will
// join it elsewhere. Without an owner it just marks the page modified.
void segment::detachFromCopper(pageStore* pg, list2p* deleted) {
    copper* c = owner;
    if (c) {
        copper* split = nullptr;
        c->removeSegment(pg, this, deleted, &split);
        // The removed flag keeps a copper that has already been retired from being retired a
        // second time.
        if (c->isEmpty() && !c->hasFlag(itemflag::removed)) {
            c->removeFromPage(pg, deleted);
            retireItem(pg, deleted, c);
            deleteEditedCopper(pg, c);
        }
    }
    owner = nullptr;
    if (pg)
        pg->markModified(1);
}

// Deletes the segment from its copper for good and, unlike detachFromCopper, looks after the names
// of the pieces when the copper splits. The return value is 0 on all paths.
int segment::removeFromPage(pageStore* pg, list2p* deleted) {
    copper* c = owner;
    if (!c) {
        if (pg)
            pg->markModified(1);
        return 0;
    }
    // Has to be asked before the removal, which can take the label away or divide the copper. The
    // pointer is only compared with null, not read later.
    const char* before = c->labelValue();
    const bool hadLabel = before != nullptr;
    copper* split = nullptr;
    const int result = c->removeSegment(pg, this, deleted, &split);
    // A result of 0 is handled as a copper with nothing left, which then leaves the page as well.
    if (result == 0) {
        c->removeFromPage(pg, deleted);
        if (!c->hasFlag(itemflag::removed))
            retireItem(pg, deleted, c);
        deleteEditedCopper(pg, c);
    } else if (split && hadLabel) {
        // The label can stay with just one of the two pieces, so a piece that no longer has a name
        // is rebuilt.
        for (copper* piece : {c, split})
            if (!piece->getPinName(-1, nullptr))
                piece->rebuildInPage(pg, deleted);
    }
    owner = nullptr;
    if (pg)
        pg->markModified(1);
    return 0;
}

int segment::touches(const schitem* other) const {
    const auto* s = dynamic_cast<const segment*>(other);
    if (s && s->position == position && s->end == end)
        return 0;
    return 1;
}

// Hands this segment's attributes to another live segment of the same copper whose distance from
// this one's start is within the tolerance. The first match in list order wins, not the closest;
// returns 1 if one took them.
int segment::reattachToCopper(pageStore*) {
    if (!owner || !attrs || attrs->empty())
        return 0;
    for (segment* t : owner->liveSegments()) {
        if (t == this || t->distanceWithin(position, nullptr, 1000000) < 0)
            continue;
        // Noted before the attributes move, so that the copper's labeledSegment can follow them to
        // the segment that now holds them.
        const bool wasLabeled = owner->labeledSegment == this;
        t->absorbAttributes(this);
        if (wasLabeled)
            owner->labeledSegment = t;
        return 1;
    }
    return 0;
}

// ---- moving and turning ----

void segment::moveOwnAttributes(const zpoint& offset) {
    // Loops over a snapshot because privatize may exchange entries in the live list. Each
    // attribute is made private before it moves, so a version sharing it keeps its old place.
    const std::vector<attribute*> before = snapshotOf(attrs);
    for (attribute* a : before) {
        attribute* own = attrs->privatize(a);
        own->flags &= ~uint32_t(afBorrowed);
        own->moveBy(offset);
        own->updateExtent();
    }
}

// Plain shift of both ends and the attributes; the owner is not told, unlike in moveByInPage.
int segment::moveBy(const zpoint& offset) {
    position.x += offset.x;
    position.y += offset.y;
    end.x += offset.x;
    end.y += offset.y;
    moveOwnAttributes(offset);
    return 0;
}

int segment::moveByInPage(pageStore* pg, const zpoint& offset, int) {
    // Leaves the copper before any coordinate changes, while the segment still has the ends the
    // copper knows.
    if (owner)
        detachFromCopper(pg, nullptr);
    const int state = dragState();
    // A stretch moves one end: (0,0)-(10,0) moved by (0,5) as firstEndStretched becomes
    // (0,5)-(10,0). In any other state than the two stretches both ends move.
    if (state != dragstate::firstEndStretched) {
        end.x += offset.x;
        end.y += offset.y;
    }
    if (state != dragstate::secondEndStretched) {
        position.x += offset.x;
        position.y += offset.y;
    }
    // A stretch can bring the ends together. The segment is then flagged removed, its attributes
    // stay put, and 1 tells the caller so.
    if (isZeroLength()) {
        setFlag(itemflag::removed);
        return 1;
    }
    moveOwnAttributes(offset);
    return 0;
}

// Tries the turn of rotate90 plus an optional shift without changing anything. A coordinate below
// zero does not fit; zero does. A null pivot means the segment's own start.
int segment::rotateFits(const zpoint* pivot, const zpoint* offset) {
    const zpoint about = pivot ? *pivot : position;
    const zpoint shift = offset ? *offset : zpoint{};
    for (const zpoint& p : {position, end}) {
        const zpoint turned = quarterTurn(p, about);
        if (turned.x + shift.x < 0 || turned.y + shift.y < 0)
            return 0;
    }
    return 1;
}

int segment::mirrorFits(const zpoint* pivot, const zpoint* offset) {
    const zpoint about = pivot ? *pivot : position;
    const int32_t shift = offset ? offset->x : 0;
    for (const zpoint& p : {position, end})
        if (mirroredAbout(p, about).x + shift < 0)
            return 0;
    return 1;
}

int segment::rotate90(const zpoint* pivot) {
    // Must be a copy: position is overwritten first, and end still has to turn about the old
    // point, also when pivot is null or points at position itself.
    const zpoint about = pivot ? *pivot : position;
    position = quarterTurn(position, about);
    end = quarterTurn(end, about);
    replacePlacedAttributes();
    return 0;
}

int segment::mirror(const zpoint* pivot) {
    // A copy for the same reason as in rotate90.
    const zpoint about = pivot ? *pivot : position;
    position = mirroredAbout(position, about);
    end = mirroredAbout(end, about);
    replacePlacedAttributes();
    return 0;
}

void segment::moveWithRecord(const moveRecord& record, pageStore* pg, list2p* list) {
    zpoint shift{};
    // Attributes follow the average movement of the two ends, measured from the ancestor: 10 at
    // the start and 20 at the end shift them by 15. Without a segment as ancestor the shift stays
    // zero.
    if (const auto* before = dynamic_cast<const segment*>(getAncestor())) {
        const int32_t sx = record.start.x - before->position.x;
        const int32_t ex = record.end.x - before->end.x;
        const int32_t sy = record.start.y - before->position.y;
        const int32_t ey = record.end.y - before->end.y;
        shift = zpoint{(sx + ex) / 2, (sy + ey) / 2};
    }
    // The record may bring back a segment that an earlier step had collapsed, so the flag is
    // cleared here and set again below only if the new ends coincide.
    clearFlag(itemflag::removed);
    if (owner)
        detachFromCopper(pg, nullptr);
    position = record.start;
    end = record.end;
    if (isZeroLength())
        setFlag(itemflag::removed);
    else
        moveOwnAttributes(shift);
    // The same segment can come through several times, so it is listed once.
    if (list && !list->contains(this))
        list->append(this);
    invalidateExtent();
}

// ---- hits and boxes ----

schitem* segment::hitTest(const zpoint& p, int tolerance, int* distanceOut, list2p* hits) {
    // A removed segment may still exist for undo but must not be picked.
    if (hasFlag(itemflag::removed))
        return nullptr;
    const int32_t d = distanceWithin(p, nullptr, tolerance);
    if (d < 0)
        return nullptr;
    if (distanceOut)
        *distanceOut = d;
    if (hits) {
        auto* record = new hitRecord;
        record->item = this;
        record->distance = 0;
        fillHitInfo(record, p);
        insertHit(hits, record);
    }
    return this;
}

// INT32_MAX stands for no distance. Horizontal and vertical segments are measured to their ends; a
// sloped one is measured at right angles to its endless line.
int segment::distanceTo(const zpoint& p) const {
    if (position.x == end.x || position.y == end.y) {
        const int32_t d = distanceWithin(p, nullptr, -1);
        return d < 0 ? INT32_MAX : d;
    }
    const int32_t length = intHypot64(int64_t(end.x) - position.x, int64_t(end.y) - position.y);
    if (length == 0)
        return INT32_MAX;
    // Twice the triangle's area divided by its base is its height: (0,0)-(8,6) and p (1,7) give
    // |8*(-1) - 6*7| / 10 = 5.
    const wide area = wide(end.x - position.x) * (end.y - p.y) - wide(end.y - position.y) * (end.x - p.x);
    const wide d = (area < 0 ? -area : area) / length;
    return saturate32(int64_t(d));
}

// out is both the point asked about and the answer, and stays unchanged when null is returned.
schitem* segment::nearestPinPoint(zpoint* out, const pindef*) {
    if (!out)
        return nullptr;
    // A separate variable is needed because distanceWithin takes *out by reference and still reads
    // it after writing the nearest point.
    zpoint nearest = *out;
    if (distanceWithin(*out, &nearest, -1) < 0)
        return nullptr;
    *out = nearest;
    return this;
}

// Gives the raw ends in drawing order, so x1 may be greater than x2; getExtent returns a sorted
// box that also covers shown attributes.
void segment::getBounds(zbox* out) const {
    if (out)
        *out = zbox{position.x, position.y, end.x, end.y};
}

void segment::getExtent(zbox* out) const {
    if (!out)
        return;
    zbox all{std::min(position.x, end.x), std::min(position.y, end.y), std::max(position.x, end.x),
             std::max(position.y, end.y)};
    for (attribute* a : snapshotOf(attrs)) {
        if (!a->isShown())
            continue;
        zbox box;
        a->placedBox(box, zpoint{}, nullptr, 0, false);
        // The min and max below rely on sorted corners.
        box.normalize();
        all.x1 = std::min(all.x1, box.x1);
        all.y1 = std::min(all.y1, box.y1);
        all.x2 = std::max(all.x2, box.x2);
        all.y2 = std::max(all.y2, box.y2);
    }
    *out = all;
}

int segment::invalidateExtent() {
    return invalidateExtentGrown(2);
}

// The copper answers in the segment's place; a segment without an owner adds nothing.
void segment::addSelfToList(list2p* list) {
    if (owner)
        owner->addSelfToList(list);
}

// Covers junctions anywhere along the segment, not just at its ends as refreshJunctions does.
int segment::drawConnections(const zbox* clip) {
    if (!owner)
        return 0;
    for (junction* j : owner->junctionList())
        if (containsPoint(j->position))
            j->drawItem(clip);
    return 0;
}

int segment::eraseConnections(const zbox* clip) {
    if (!owner)
        return 0;
    for (junction* j : owner->junctionList())
        if (containsPoint(j->position)) {
            j->eraseItem(clip);
            j->drawBox();
        }
    return 0;
}

void segment::refreshJunctions() {
    if (!owner)
        return;
    for (junction* j : owner->junctionList())
        if (hasEnd(j->position))
            j->setFlag(itemflag::moving);
}

// ---- versions ----

schitem* segment::makeUndoCopy(pageStore* pg) {
    if (!owner || !pg)
        return nullptr;
    // Undo needs the copper's deleted twin; without one there is nothing to copy. The segment is
    // then sought by id in the twin, next on the page, and last through currentVersion.
    auto* twin = dynamic_cast<copper*>(pg->findDeletedTwin(owner));
    if (!twin)
        return nullptr;
    twin->setAncestor(owner);
    schitem* result = twin->segmentById(id);
    if (!result)
        result = pg->findItemById(id);
    if (!result)
        result = currentVersion(pg);
    if (result && !result->hasFlag(itemflag::removed)) {
        const std::vector<junction*> js = twin->junctionList();
        // Only the first junction is linked to the owner, and only if it was stamped at the
        // current undo level or has a stamp below 1.
        if (!js.empty() && (js.front()->stamp == pg->undoLevel || js.front()->stamp < 1))
            js.front()->setAncestor(owner);
    }
    return result;
}

int segment::finalizeVersion() {
    // Shared attributes are claimed while the ancestor link is still in place; afterwards the link
    // is dropped and the saved attributes are freed.
    if (owner)
        claimSharedAttributes([this](attribute* a) { return owner->takeFromAncestors(a) != 0; });
    ancestor = nullptr;
    freeSavedAttributes();
    return 0;
}

int segment::addToPage(pageStore* pg, list2p* deleted) {
    // A new segment gets its id before it joins a copper, and an id already set is kept. The
    // second test below catches a segment with an ancestor whose id is still 0 after joining.
    if (!ancestor && id == 0 && pg)
        id = pg->newItemId();
    joinInPage(pg, deleted);
    if (id == 0 && pg)
        id = pg->newItemId();
    return 0;
}

int segment::registerWithPage(pageStore* pg) {
    if (!pg || !ancestor || !owner)
        return 0;
    owner->registerWithPage(pg);
    pg->stampUndoLevel(owner);
    return 0;
}

schitem* segment::currentVersion(pageStore* pg) {
    if (!pg)
        return nullptr;
    if (owner) {
        // The owner's live version is preferred, and its answer stands even if it has no segment
        // with this id. The deleted twin is used only when there is no such copper.
        auto* now = dynamic_cast<copper*>(owner->currentVersion(pg));
        if (now && !now->hasFlag(itemflag::removed))
            return now->segmentById(id);
    }
    schitem* twin = pg->deletedTwinOf(this);
    if (twin && owner)
        if (copper* c = twin->getCopper())
            c->setAncestor(owner);
    return twin;
}

int segment::detachNetItems(pageStore* pg, int flag) {
    return pg && owner ? owner->detachNetItems(pg, flag) : 1;
}

int segment::syncPageAttributeIndex(pageStore* pg) {
    return pg && owner ? owner->syncPageAttributeIndex(pg) : 1;
}

// A null version is passed on as a null copper.
int segment::rejoinCopper(pageStore* pg, schitem* version) {
    if (!pg || !owner)
        return 1;
    return owner->rejoinCopper(pg, version ? version->getCopper() : nullptr);
}

int segment::revertVersion(pageStore* pg) {
    // Goes through homeCopper rather than owner, because detaching or removing the segment sets
    // owner to null.
    if (!homeCopper)
        return 0;
    return homeCopper->revertVersion(pg);
}

// ---- file line ----

int segment::writeLine(zfile* file) {
    if (!file)
        return itemerr::dataCorruption;
    const unsigned long itemId = id;
    if (int rc = file->printf("s %d %d %d %d %lu%s", position.x, position.y, end.x, end.y, itemId, "\n"))
        return rc;
    return attrs ? attrs->write(*file, 0) : 0;
}

// Reads what writeLine wrote and returns the line after the segment and its attributes, or null
// with an error in status. The owner should be set beforehand if the label is to be registered.
char* segment::readLine(zfile* file, char* line, int size, int* status) {
    if (status)
        *status = 0;
    int32_t ends[4] = {0, 0, 0, 0};
    std::string_view rest;
    if (!file || !line || scanInts(line, true, ends, 4, &rest) != 4) {
        if (status)
            *status = itemerr::invalidCopperFormat;
        return nullptr;
    }
    // strtoul needs a terminated string, which a string_view does not promise.
    const std::string idText(rest);
    char* after = nullptr;
    const unsigned long itemId = std::strtoul(idText.c_str(), &after, 10);
    // strtoul leaves after at the start when it finds no digits, which is how a missing id is told
    // from an id of 0.
    bool ok = after && after != idText.c_str();
    for (int i = 0; i < 4; ++i)
        ok = ok && isDrawable(ends[i]);
    // All five numbers are checked before any is stored, so a bad segment line leaves the fields
    // unchanged. An attribute error comes later, when ends and id are already set.
    if (!ok) {
        if (status)
            *status = itemerr::invalidCopperFormat;
        return nullptr;
    }
    position = zpoint{ends[0], ends[1]};
    end = zpoint{ends[2], ends[3]};
    id = static_cast<uint32_t>(itemId);
    int32_t err = 0;
    char* next = attrs->readLines(*file, nextLine(*file, line, size), size, err, afDeletable);
    if (err) {
        if (status)
            *status = err;
        return nullptr;
    }
    // The first labeled segment read becomes the copper's labeledSegment; later ones do not
    // replace it.
    if (ownLabel() && owner && !owner->labeledSegment)
        owner->labeledSegment = this;
    return next;
}

// ---- checks ----

int segment::validate(void* context) const {
    // The base check runs even for a zero-length segment, but its result is then overridden by 0.
    const int base = schitem::validate(context);
    if (isZeroLength()) {
        civReport::report(1, "segment, Zero length segment");
        return 0;
    }
    return base;
}

} // namespace capture
