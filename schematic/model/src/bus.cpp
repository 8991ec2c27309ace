/*
 * Carries out what buses and their segments do on a page: they are written and read as file lines,
 * checked against a label, mapped member by member onto pins, and merged, split or joined where
 * they touch other copper. A segment enters a page through joinInPage, which puts it in a bus,
 * lets that bus meet parts and wires, and ends with the page's own merge. Relabelling takes a
 * segment out and brings it back by one of several routes. Items that drop out are gathered in a
 * list passed along by the caller, and several methods first switch to an item's current version.
 */
#include "capture/bus.h"

#include "capture/attr_list.h"
#include "capture/bus_names.h"
#include "capture/copper_helpers.h"
#include "capture/epart.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/wire.h"
#include "capture/zfile.h"

#include "copper_support.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

namespace capture {

namespace {

// A member name is formed in a buffer of this many characters, the terminator included.
constexpr size_t kBusMemberSize = 101;

// Null counts as the empty string, so null and "" are equal names.
bool sameNameNoCase(const char* a, const char* b) {
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// Gives a segment a LABEL with the text: its own one takes the value, else a new one.
void giveSegmentLabel(segment* s, const char* textValue) {
    // The write goes to the attribute that privatize returns, not to label, since the two need not
    // be the same object.
    if (attribute* label = s->ownLabel()) {
        attribute* own = s->attrs->privatize(label);
        own->flags &= ~uint32_t(afBorrowed);
        own->setValue(textValue);
        return;
    }
    s->addOrMergeAttribute(new attribute(akLABEL, textValue, LAYER_WIRELABEL));
}

void keepAllDeleted(pageStore* pg, list2p& deleted) {
    if (!pg)
        return;
    for (list2pNode* n = deleted.head; n; n = n->next)
        pg->keepDeleted(static_cast<schitem*>(n->item));
}

} // namespace

// ---- page membership ----

schitem* bus::makeDeletedTwin(pageStore* pgArg) {
    return delBus::makeFor(pgArg, this);
}

// ---- file lines ----

int bus::writeLine(zfile* file) {
    return file ? writeCopperLines(*this, *file, 'b') : itemerr::dataCorruption;
}

char* bus::readLine(zfile* file, char* line, int size, int* status) {
    return readCopperLines(*this, file, line, size, status);
}

// Writes a line with the bus id, then one member name per entry. Without a label or entries, or if
// one entry is null or has member -1, the id line stands alone and the result is 0; the entries
// are checked up front so that no partial list is written.
int bus::writeExtraLines(zfile* file, const jconnArray* entries) {
    if (!file)
        return itemerr::dataCorruption;
    const unsigned long itemId = id;
    if (int rc = file->printf("+ b %lu%s", itemId, "\n"))
        return rc;
    const char* label = labelValue();
    if (!label || !entries)
        return 0;
    for (int i = 0; i < entries->entryCount(); ++i) {
        const jconnEntry* e = entries->entry(i);
        if (!e || e->member == -1)
            return 0;
    }
    int result = 0;
    for (int i = 0; i < entries->entryCount(); ++i) {
        char member[kBusMemberSize] = "";
        if (!busMemberName(label, entries->entry(i)->member, member, sizeof member)) {
            // A name that cannot be formed still gets an empty line, which keeps one line per
            // entry. The loop goes on and the error is returned at the end, whereas a failed write
            // returns at once.
            member[0] = '\0';
            result = itemerr::dataCorruption;
        }
        if (int rc = file->printf(" %s%s", member, "\n"))
            return rc;
    }
    return result;
}

// ---- names ----

int bus::applyNetName(const char* name, pageStore* pgArg) {
    // This method checks the name and does not store it. A null or empty name passes with 0.
    if (!name || !*name)
        return 0;
    const int members = busMemberCount(name);
    if (std::strchr(name, ' ') || members < 1)
        return itemerr::badBusLabel;
    // Every member name is formed before the page is asked about one, so a malformed member gives
    // badBusLabel even if an earlier one is also in use.
    std::vector<std::string> signals;
    for (int i = 0; i < members; ++i) {
        char member[kBusMemberSize];
        if (!busMemberName(name, i, member, sizeof member))
            return itemerr::badBusLabel;
        signals.emplace_back(member);
    }
    // A signal found in the name of an item joined to this bus may be in use on the page without
    // conflict. Signals with no such partner are put to labelInUse, and without a page that test
    // is skipped.
    for (const std::string& signal : signals) {
        bool covered = false;
        for (junction* j : junctionList()) {
            const schitem* partner = j->otherItem(this);
            if (!partner || partner->id == id)
                continue;
            int flag = 0;
            const char* partnerName = partner->getPinName(-1, &flag);
            if (partnerName && findBusMember(partnerName, signal.c_str()) != -1) {
                covered = true;
                break;
            }
        }
        if (!covered && pgArg && pgArg->labelInUse(this, signal.c_str()))
            return itemerr::labelInUse;
    }
    return 0;
}

// Side 1 of the junction is the bus and side 0 the item. With 4 members in the label and 4 in the
// pin name, or a pin name that starts with a star, members 0 to 3 are connected one by one. With 4
// against 8, or with an empty name, one connection with member -1 is set on each side.
void bus::mapBusMembers(pageStore* pgArg, junction* j, schitem* item, const char* pinName, const char* label,
                        int32_t pin) {
    if (!j)
        return;
    const int members = label && *label ? busMemberCount(label) : 0;
    if (pinName && *pinName && members > 0 &&
        (busMemberCount(pinName) == members || startsWithStar(pinName))) {
        for (int i = 0; i < members; ++i) {
            j->setConnection(1, this, -1, i);
            j->setConnection(0, item, pin, i);
        }
    } else {
        j->setConnection(1, this, -1, -1);
        j->setConnection(0, item, pin, -1);
    }
    j->addToPage(pgArg, nullptr);
}

// ---- meeting other items ----

copper* bus::absorbBus(pageStore* pgArg, copper* other, list2p* deleted) {
    copper* self = this;
    // The current version takes in the copper, not an older one. It can turn out to be other
    // itself, which the next test returns unchanged.
    if (isOlderVersion(this, pgArg)) {
        self = dynamic_cast<copper*>(currentVersion(pgArg));
        if (!self)
            return nullptr;
    }
    if (!other || other == self)
        return self;
    // The copper is taken over first, while other is still on the page; then other is removed and
    // retired.
    self->absorbCopper(pgArg, other, deleted);
    if (pgArg)
        other->removeFromPage(pgArg, deleted);
    retireItem(pgArg, deleted, other);
    return self;
}

// The roles are swapped: the other item's meetBus decides what the meeting does.
copper* bus::meetWire(copper* other, pageStore* pgArg, list2p* deleted) {
    return other ? other->meetBus(this, pgArg, deleted) : nullptr;
}

// Joins two items where an end of one lies on the other, without moving copper between them. If a
// bus segment runs from (0,0) to (10,0) and a wire ends at (5,0), the bus is split there and a
// junction added; a wire that merely crosses at (5,0) gets none. The result is this if something
// was split, else null, so null does not mean that no junction was made.
copper* bus::joinAtEnds(copper* other, const std::vector<segment*>& otherSegments, pageStore* pgArg,
                        list2p* deleted) {
    if (!other || other == this)
        return nullptr;
    // Each side is replaced by its current version through a repeated call. The tests against this
    // and other end the recursion if currentVersion returns the same object.
    if (isOlderVersion(this, pgArg)) {
        auto* now = dynamic_cast<copper*>(currentVersion(pgArg));
        return now && now != this ? now->joinAtEnds(other, otherSegments, pgArg, deleted) : nullptr;
    }
    if (isOlderVersion(other, pgArg)) {
        auto* now = dynamic_cast<copper*>(other->currentVersion(pgArg));
        return now && now != other ? joinAtEnds(now, now->liveSegments(), pgArg, deleted) : nullptr;
    }
    bool split = false;
    std::vector<segment*> theirs = otherSegments;
    // An index is used because theirs can grow inside the loop: push_back may move the storage,
    // and the added pieces must be visited too.
    for (size_t i = 0; i < theirs.size(); ++i) {
        segment* t = theirs[i];
        if (!other->holdsLive(t))
            continue;
        for (segment* s : liveSegments()) {
            // Tested again for each pair, since an earlier split may have taken either segment out
            // of its item.
            if (!holdsLive(s) || !other->holdsLive(t))
                continue;
            for (const zpoint e : {t->startPoint(), t->endPoint()}) {
                if (!s->containsPoint(e))
                    continue;
                if (!s->hasEnd(e)) {
                    splitSegmentAt(pgArg, s, e, deleted);
                    split = true;
                }
                addJunctionWith(pgArg, e, other);
            }
            for (const zpoint e : {s->startPoint(), s->endPoint()}) {
                if (!t->containsPoint(e))
                    continue;
                if (!t->hasEnd(e)) {
                    if (segment* piece = other->splitSegmentAt(pgArg, t, e, deleted))
                        theirs.push_back(piece);
                    split = true;
                }
                addJunctionWith(pgArg, e, other);
            }
        }
    }
    return split ? this : nullptr;
}

// Buses with equal labels, or with at least one unlabelled, become one; the lower id is kept, and
// this on a tie. With different labels, the bus with more members may take over touching segments
// of the other. The result is the remaining bus after a complete takeover and null if both stay.
copper* bus::meetBus(copper* other, pageStore* pgArg, list2p* deleted) {
    if (!other || other == this)
        return nullptr;
    const char* mine = labelValue();
    const char* theirs = other->labelValue();
    if (!mine || !theirs || sameNameNoCase(mine, theirs)) {
        copper* keeper = id <= other->id ? static_cast<copper*>(this) : other;
        copper* absorbed = keeper == this ? other : static_cast<copper*>(this);
        return keeper->absorbBus(pgArg, absorbed, deleted);
    }
    if (isOlderVersion(other, pgArg)) {
        other = dynamic_cast<copper*>(other->currentVersion(pgArg));
        if (!other)
            return nullptr;
        // Read again because the current version may carry a different label from the older one.
        theirs = other->labelValue();
    }
    copper* self = this;
    const int myCount = busMemberCount(mine);
    const int theirCount = busMemberCount(theirs);
    copper* wide = myCount >= theirCount ? self : other;
    copper* narrow = wide == self ? other : self;
    const bool subset = isBusSubset(wide->labelValue(), narrow->labelValue()) != 0;

    bool moved = false;
    for (segment* s : wide->liveSegments()) {
        for (segment* t : narrow->liveSegments()) {
            if (!wide->holdsLive(s))
                break;
            if (!narrow->holdsLive(t))
                continue;
            // A segment stays in the narrow bus if the subset test fails or if it has a label of
            // its own. Both buses are then only cut where an end of one lies on the other, which
            // gives the junctions made further down a segment end on each side.
            if (!subset || t->hasLabel()) {
                for (const zpoint e : {t->startPoint(), t->endPoint()})
                    if (s->containsPoint(e) && !s->hasEnd(e))
                        wide->splitSegmentAt(pgArg, s, e, deleted);
                for (const zpoint e : {s->startPoint(), s->endPoint()})
                    if (t->containsPoint(e) && !t->hasEnd(e))
                        narrow->splitSegmentAt(pgArg, t, e, deleted);
                continue;
            }
            if (!s->touchesEnds(*t) && !t->touchesEnds(*s))
                continue;
            // absorbCopper takes a whole item, so a single segment travels in a temporary bus. It
            // leaves narrow's list first so that it is not held by two buses.
            bus carrier;
            narrow->removeSegmentFromList(t);
            carrier.addSegment(t);
            wide->absorbCopper(pgArg, &carrier, deleted);
            moved = true;
        }
    }

    if (moved) {
        if (narrow->ancestors)
            for (list2pNode* n = narrow->ancestors->items.head; n; n = n->next)
                wide->setAncestor(static_cast<schitem*>(n->item));
        for (junction* j : narrow->junctionList()) {
            // A junction where narrow still has copper stays put. The test relies on the segments
            // having been moved already.
            if (narrow->segmentAt(j->position))
                continue;
            const zpoint p = j->position;
            schitem* far = j->otherItem(narrow);
            // If the far item already meets wide here, this junction would be a duplicate and is
            // dropped. If the far item is wide itself and the stamp is at least 1, the junction
            // would tie wide to itself, so a self junction replaces it unless one exists.
            // Otherwise it passes to wide and its members are matched against wide.
            if (far && far->id != narrow->id && far->id != wide->id && wide->hasJunctionAt(far, pgArg, p)) {
                narrow->junctions.remove(j);
                far->disconnectJunction(j, 0, pgArg);
                dropPageJunction(pgArg, j);
            } else if (far && far->id == wide->id && j->stamp >= 1) {
                narrow->junctions.remove(j);
                wide->junctions.remove(j);
                dropPageJunction(pgArg, j);
                if (!(wide->junctionKindsAt(p) & endkind::selfJunction))
                    wide->addSelfJunction(p, pgArg);
            } else {
                narrow->junctions.remove(j);
                j->replaceCopper(narrow, wide, 0);
                if (!wide->hasJunction(j))
                    wide->addJunction(j);
                j->matchMembers(wide);
            }
        }
    }

    copper* result = nullptr;
    // An emptied narrow bus leaves the page. If it keeps copper, junctions are made from both
    // sides, since an end of either bus may lie on the other.
    if (narrow->isEmpty()) {
        narrow->removeFromPage(pgArg, deleted);
        retireItem(pgArg, deleted, narrow);
        result = wide;
    } else {
        if (moved)
            narrow->updateJunctionVisibility(pgArg);
        for (segment* t : narrow->liveSegments())
            for (const zpoint e : {t->startPoint(), t->endPoint()})
                if (wide->segmentAt(e)) {
                    wide->reconnectJunctionsAt(pgArg, e, narrow);
                    wide->addJunctionWith(pgArg, e, narrow);
                }
        for (segment* s : wide->liveSegments())
            for (const zpoint e : {s->startPoint(), s->endPoint()})
                if (narrow->segmentAt(e)) {
                    narrow->reconnectJunctionsAt(pgArg, e, wide);
                    narrow->addJunctionWith(pgArg, e, wide);
                }
    }
    wide->recomputeBox();
    if (!narrow->hasFlag(itemflag::removed))
        narrow->recomputeBox();
    return result;
}

int bus::connectTo(schitem* item, pageStore* pgArg, list2p* deleted) {
    return connectItem(item, pgArg, deleted, true);
}

// Extends the base split with the junctions at p: live ones are unhidden, and one between two
// other items is cloned onto this bus, which now has a segment end there. Without a page or a new
// piece, nothing is added to the base split.
segment* bus::splitSegmentAt(pageStore* pgArg, segment* s, const zpoint& p, list2p* changed) {
    segment* piece = copper::splitSegmentAt(pgArg, s, p, changed);
    if (!piece || !pgArg)
        return piece;
    // Collected first so that no junction is cloned while the page's list is being walked.
    std::vector<junction*> there;
    for (list2pNode* n = pgArg->junctions.items.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->item);
        if (j->position == p && isLiveAt(j, pgArg, false))
            there.push_back(j);
    }
    for (junction* j : there) {
        j->hidden = 0;
        const schitem* a = j->conn[0].item;
        const schitem* b = j->conn[1].item;
        if (!hasJunction(j) && a && b && a->id != b->id && a->id != id && b->id != id)
            j->cloneOntoCopper(pgArg, this);
    }
    return piece;
}

copper* bus::rebuildInPage(pageStore* pgArg, list2p* deleted) {
    if (!pgArg || !deleted)
        return nullptr;
    return pgArg->mergeBus(this, deleted);
}

void bus::rejoinPageItems(pageStore* pgArg, list2p* deleted) {
    // Old junctions go before new ones are made, so that no item ends up joined twice at a point.
    // Without a page the method stops after this half and the bus is left with no junctions.
    for (junction* j : junctionList()) {
        j->eraseItem(nullptr);
        schitem* partner = j->otherItem(this);
        if (partner && partner->id != id) {
            int flag = 0;
            if (!partner->getPinName(-1, &flag))
                partner->disconnectJunction(j, 0, pgArg);
            else if (jnlist* theirs = partner->getJunctions())
                theirs->remove(j);
        }
        dropPageJunction(pgArg, j);
    }
    junctions.clear();
    if (!pgArg)
        return;
    for (pageItemList* list : std::initializer_list<pageItemList*>{&pgArg->parts, &pgArg->ports,
                                                                   &pgArg->viewPoints, &pgArg->markers})
        forEachLiveItem(*list, [&](schitem* item) {
            if (auto* part = dynamic_cast<epart*>(item))
                part->meetBus(this, pgArg, deleted);
        });
    // If the walk comes upon this bus itself, joinAtEnds returns at once.
    forEachLiveItem(pgArg->wires, [&](schitem* w) {
        if (copper* c = w->getCopper())
            joinAtEnds(c, c->liveSegments(), pgArg, deleted);
    });
}

copper* bus::relabelSegment(pageStore* pgArg, segment* s, const char* textValue, schematic*) {
    if (!s)
        return nullptr;
    // Copied into a string because taking the segment out can change the label that labelValue
    // points to.
    const std::string oldName = labelValue() ? labelValue() : "";
    list2p scratch;
    copper* split = nullptr;
    const int outcome = removeSegment(pgArg, s, &scratch, &split);
    // scratch is local, so settle has to run before each return below or the page would not get
    // the items gathered in it.
    auto settle = [&] { keepAllDeleted(pgArg, scratch); };

    // The segment goes back into this bus and the new text labels the whole bus. Outcome 1
    // qualifies only if nothing was split off and the bus had no name or the text matches it
    // without regard to case. Junctions are then rebuilt.
    if (outcome == 0 ||
        (outcome == 1 && !split && (oldName.empty() || sameNameNoCase(oldName.c_str(), textValue)))) {
        addSegment(s);
        giveSegmentLabel(s, textValue);
        delete addLabel(s, textValue);
        rejoinPageItems(pgArg, &scratch);
        if (pgArg)
            pgArg->mergeBus(this, &scratch);
        recomputeBox();
        settle();
        return nullptr;
    }
    // The owner is read after joinInPage, which can place s in another bus.
    if (outcome == 2 && !split) {
        giveSegmentLabel(s, textValue);
        s->joinInPage(pgArg, &scratch);
        settle();
        return s->owner;
    }
    if (split) {
        auto hasOldName = [&oldName](const copper* c) {
            for (const segment* t : c->liveSegments())
                if (const attribute* label = t->ownLabel();
                    label && sameNameNoCase(label->value().c_str(), oldName.c_str()))
                    return true;
            return false;
        };
        const bool mineOld = hasOldName(this);
        const bool splitOld = hasOldName(split);
        // Two parts remain without s. If just one still has a segment labelled with the old name,
        // the other part takes s and its new text. If both or neither have one, s is relabelled
        // alone further down.
        if (mineOld != splitOld) {
            copper* withOld = mineOld ? static_cast<copper*>(this) : split;
            copper* without = mineOld ? split : static_cast<copper*>(this);
            bus carrier;
            carrier.addSegment(s);
            giveSegmentLabel(s, textValue);
            delete carrier.addLabel(s, textValue);
            without->absorbCopper(pgArg, &carrier, &scratch);
            // The parts may still touch, so they meet under their present labels. Null means that
            // they stay apart, and the part holding s is returned.
            copper* joined = without->meetBus(withOld, pgArg, &scratch);
            settle();
            if (joined) {
                if (auto* b = dynamic_cast<bus*>(joined))
                    b->rejoinPageItems(pgArg, &scratch);
                if (pgArg)
                    pgArg->mergeBus(joined, &scratch);
                joined->recomputeBox();
                joined->drawConnections(nullptr);
                // Runs again because the steps since the first call can add to scratch. The list
                // is not emptied, so earlier items are passed again as well.
                settle();
                return joined;
            }
            return without;
        }
    }
    giveSegmentLabel(s, textValue);
    s->joinInPage(pgArg, &scratch);
    settle();
    // joinInPage flags a zero-length segment as removed and gives it no bus, so s itself is handed
    // to the page and there is no owner to return.
    if (s->hasFlag(itemflag::removed)) {
        if (pgArg)
            pgArg->keepDeleted(s);
        return nullptr;
    }
    return s->owner;
}

// ---- bus segments ----

int busseg::hasLabel() const {
    // busName counts as a label too, so meetBus leaves a segment with only that name in its own
    // bus.
    return !busName.empty() || ownLabel() ? 1 : 0;
}

// Copies the attributes but not homeCopper; cloneSegment does the opposite.
schitem* busseg::clone() const {
    auto* copy = new busseg(&position);
    copy->setEnd(end);
    copy->busName = busName;
    for (const attribute* a : snapshotOf(attrs))
        copy->addOrMergeAttribute(a->ownCopy().release());
    return copy;
}

segment* busseg::cloneSegment() const {
    auto* copy = new busseg(&position);
    copy->setEnd(end);
    copy->busName = busName;
    copy->homeCopper = homeCopper;
    return copy;
}

int busseg::copyFromSegment(pageStore* pgArg, busseg* other) {
    if (!other)
        return 1;
    if (schitem::copyFrom(pgArg, other) != 0)
        return 1;
    setEnd(other->end);
    // The name moves instead of being copied, so one of the two versions holds it, and
    // revertVersion hands it back. From a segment without an owner no name is taken.
    if (other->owner) {
        busName = other->busName;
        other->busName.clear();
    }
    return 0;
}

segment* busseg::cloneForPage(pageStore* pgArg) {
    auto copy = std::make_unique<busseg>();
    if (copy->copyFromSegment(pgArg, this) != 0)
        return nullptr;
    return copy.release();
}

int busseg::revertVersion(pageStore* pgArg) {
    // Done before the base call, while the ancestor that gets the name back can still be reached.
    if (auto* before = dynamic_cast<busseg*>(getAncestor()); before && !busName.empty()) {
        before->busName = busName;
        busName.clear();
    }
    return segment::revertVersion(pgArg);
}

schitem* busseg::makeDeletedTwin(pageStore* pgArg) {
    // The twin is made for the owning bus, so a segment without an owner has none.
    return owner ? delBus::makeFor(pgArg, owner) : nullptr;
}

int busseg::validate(void* context) const {
    return segment::validate(context);
}

int busseg::joinInPage(pageStore* pgArg, list2p* deleted) {
    if (isZeroLength() || !pgArg) {
        setFlag(itemflag::removed);
        return 1;
    }
    bus* b = reuseOrMakeCopper<bus>(*this, *pgArg, deleted);
    // A LABEL on the segment takes precedence over busName. The object that addLabel returns is
    // left to the caller to delete.
    if (!ownLabel() && !busName.empty())
        delete b->addLabel(nullptr, busName.c_str());

    for (pageItemList* list : std::initializer_list<pageItemList*>{&pgArg->parts, &pgArg->ports,
                                                                   &pgArg->viewPoints, &pgArg->markers})
        forEachLiveItem(*list, [&](schitem* item) {
            if (auto* part = dynamic_cast<epart*>(item))
                part->meetBus(b, pgArg, deleted);
        });

    std::vector<copper*> atStart;
    std::vector<copper*> atEnd;
    // An older wire is met through its current version, which the walk reaches as the list grows.
    forEachLiveItemGrowing(pgArg->wires, [&](schitem* item) {
        copper* w = item->getCopper();
        if (!w)
            return true;
        if (isOlderVersion(w, pgArg)) {
            w->currentVersion(pgArg);
            return true;
        }
        // Noted before the meeting with b, which can alter w. A wire that touches both ends goes
        // into both groups.
        if (w->segmentAt(position))
            atStart.push_back(w);
        if (w->segmentAt(end))
            atEnd.push_back(w);
        w->meetWire(b, pgArg, deleted);
        return true;
    });
    // Wires that share an end of the segment become one. With three at the start, the first
    // absorbs the second and the result absorbs the third. The removed flag is tested because an
    // earlier meeting or merge may have retired a wire in the group.
    for (std::vector<copper*>* group : {&atStart, &atEnd}) {
        if (group->size() < 2)
            continue;
        copper* first = group->front();
        for (size_t i = 1; i < group->size(); ++i)
            if (!first->hasFlag(itemflag::removed) && !(*group)[i]->hasFlag(itemflag::removed))
                if (copper* r = first->absorbWire(pgArg, (*group)[i], deleted))
                    first = r;
    }

    copper* survivor = pgArg->mergeBus(b, deleted);
    // A bus without an ancestor takes over the one of homeCopper, which links it to the earlier
    // version of the bus that the segment came from.
    if (survivor && !survivor->getAncestor() && homeCopper && homeCopper->getAncestor()) {
        survivor->setAncestor(homeCopper->getAncestor());
        pgArg->keepDeleted(survivor);
    }
    copper* settled = survivor ? survivor : b;
    if (!settled->hasFlag(itemflag::removed)) {
        settled->updateJunctionVisibility(pgArg);
        settled->collectJunctions(nullptr);
    }
    return 0;
}

} // namespace capture
