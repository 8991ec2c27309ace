// The junctions of an electrical part: joining its pins to other parts and to wires and buses,
// counting and checking them, and letting them go when the part moves or leaves the page.

#include "capture/attr_list.h"
#include "capture/bus.h"
#include "capture/bus_names.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/wire.h"

#include <algorithm>
#include <strings.h>

namespace capture {

// Returns a separate list of pointers, so callers can remove junctions from the part while they
// walk it. The junctions themselves are not copied.
std::vector<junction*> epart::junctionList() const {
    std::vector<junction*> out;
    for (const list2pNode* n = junctions.items.head; n; n = n->next)
        out.push_back(static_cast<junction*>(n->item));
    return out;
}

// Null is ignored, but a junction already in the list is added again; callers check for duplicates
// first.
int epart::addJunction(junction* j) {
    if (j)
        junctions.append(j);
    return 0;
}

int epart::attachJunction(junction* j) {
    return addJunction(j);
}

// Exchanges the first entry in its place, which keeps the order, or removes it when no new
// junction is given. If the old one is not held, the new one is appended.
int epart::removeJunction(junction* oldJunction, junction* newJunction) {
    for (list2pNode* n = junctions.items.head; n; n = n->next) {
        if (n->item != oldJunction)
            continue;
        if (newJunction) {
            n->item = newJunction;
        } else {
            // The node is gone after this, so the loop must not step on from it; the return below
            // sees to that.
            list2pPos pos = n;
            junctions.items.removeAt(&pos);
        }
        return 0;
    }
    if (newJunction)
        junctions.append(newJunction);
    return 0;
}

// An older version passes the request to the current one and returns -1 if there is none.
// Otherwise 0 means removed and 1 means that the junction was not held here.
int epart::disconnectJunction(junction* j, int refresh, pageStore* pg) {
    if (isOlderVersion(this, pg)) {
        schitem* now = currentVersion(pg);
        return now && now != this ? now->disconnectJunction(j, refresh, pg) : -1;
    }
    const int result = junctions.remove(j) ? 0 : 1;
    // A junction this version lets go of goes back to the earlier version that still holds it.
    if (result == 0 && j && pg && ancestor && stamp == pg->undoLevel)
        j->joinNets(pg);
    if (refresh) {
        jctsIter it(&junctions);
        if (auto* first = static_cast<junction*>(it.first()))
            first->updateDot();
    }
    return result;
}

// Counts from 1, for j itself; two other junctions at p make 3.
int epart::connectionCountAt(junction* j, const zpoint& p) {
    int n = 1;
    jctsIter it(&junctions);
    for (schitem* other = it.first(); other; other = it.next())
        if (other != j && other->position == p)
            ++n;
    return n;
}

void epart::addSelfToList(list2p* list) {
    if (list && !list->contains(this))
        list->append(this);
}

// Combines the answers of matchMembers bit by bit. An item at the far end is collected just when
// its junction answers exactly 2, and never when it has this part's id.
int epart::collectJunctions(list2p* out) {
    int result = 0;
    for (junction* j : junctionList()) {
        const int r = j->matchMembers(this);
        result |= r;
        if (r != 2 || !out)
            continue;
        schitem* far = j->otherItem(this);
        if (far && far->id != id)
            out->addUnique(far, nullptr);
    }
    return result;
}

// Has a side effect: when the name matches, ignoring case, j is added to this part's junctions
// before the index is returned. On -1 the list is unchanged.
int epart::pinIndexByName(junction* j, const char* pinName) {
    if (!j || !pinName || !symbol)
        return -1;
    for (int i = 0; i < symbol->getPinCount(); ++i) {
        const pindef* def = symbol->pinDefAt(i);
        if (def && strcasecmp(def->getName(), pinName) == 0) {
            junctions.append(j);
            return i;
        }
    }
    return -1;
}

// Compares ids and not pointers, so another version of the same item counts as already joined.
int epart::alreadyJoinedAt(const schitem* other, const zpoint& p) const {
    if (!other)
        return 0;
    for (junction* j : junctionList()) {
        if (!(j->position == p))
            continue;
        const schitem* far = j->otherItem(this);
        if (far && far->id == other->id)
            return 1;
    }
    return 0;
}

// The widest junction at the pin decides: with entry counts 1 and 8 the width is 8. A pin without
// junctions has width 1.
int epart::pinWidth(int i) const {
    int width = 1;
    for (junction* j : junctionList()) {
        int side = -1;
        if (j->isAtPin(this, i, &side) && side >= 0)
            width = std::max(width, j->conn[side].entryCount());
    }
    return width;
}

// Works on a copy of the list, which shrinks as it goes. Junctions A, B, C are let go in the order
// B, C, A.
void epart::detachAllJunctions(pageStore* pg) {
    std::vector<junction*> all = junctionList();
    if (all.empty())
        return;
    // The first junction goes last, with the refresh that recomputes the dots left behind.
    std::rotate(all.begin(), all.begin() + 1, all.end());
    for (size_t k = 0; k < all.size(); ++k) {
        junction* j = all[k];
        const bool last = k + 1 == all.size();
        schitem* far = j->otherItem(this);
        j->drawItem(nullptr);
        junctions.remove(j);
        // The far item lets go before the page drops the junction, so that it does not keep a
        // pointer to one that may be gone. An item with this part's id is skipped.
        if (far && far->id != id)
            far->disconnectJunction(j, last ? 1 : 0, pg);
        dropPageJunction(pg, j);
    }
}

// The counterpart of syncPageAttributeIndex: this parks the junctions with the page and the other
// takes them back. Both return 1 without a page.
int epart::detachNetItems(pageStore* pg, int) {
    if (!pg)
        return 1;
    parkJunctionsOf(*pg, junctions);
    return 0;
}

int epart::syncPageAttributeIndex(pageStore* pg) {
    if (!pg)
        return 1;
    unparkJunctionsOf(*pg, junctions);
    return 0;
}

int epart::rejoinCopper(pageStore*, schitem* version) {
    if (!version)
        return 1;
    handSharedJunctions(junctions, this, version);
    return 0;
}

int epart::drawConnections(const zbox* clip) {
    jctsIter it(&junctions);
    for (schitem* j = it.first(); j; j = it.next())
        j->drawItem(clip);
    return 0;
}

int epart::eraseConnections(const zbox* clip) {
    jctsIter it(&junctions);
    for (schitem* j = it.first(); j; j = it.next()) {
        j->eraseItem(clip);
        static_cast<junction*>(j)->drawBox();
    }
    return 0;
}

// Asks the items at the far ends in turn, and the first to give a name wins. The first error met
// is kept and reported even when a later item has a name. If none does, the caller's buffer is
// returned without a name from this method.
char* epart::netlistName(char* buffer, int size, int* error) {
    if (error)
        *error = 0;
    int firstError = 0;
    for (junction* j : junctionList()) {
        schitem* far = j->otherItem(this);
        if (!far || far == this || far->id == id)
            continue;
        int e = 0;
        char* name = far->netlistName(buffer, size, &e);
        if (e && !firstError)
            firstError = e;
        if (name) {
            if (error)
                *error = firstError;
            return name;
        }
    }
    if (error)
        *error = firstError;
    return buffer;
}

// Starts a new wire or bus leg at the pin lying on the point and ends it at the point moved by dx
// and dy. Returns 0 whether or not a pin was found.
int epart::connectAt(const zpoint& point, int dx, int dy, junction* j, int, pageStore* pg) {
    int index = -1;
    bool found = false;
    for (int i = 0; i < pinCount(); ++i) {
        const pinInst* pin = pins[static_cast<size_t>(i)].get();
        if (pin->x == point.x && pin->y == point.y) {
            index = i;
            found = true;
            break;
        }
    }
    if (!found)
        return 0;
    const char* pinName = getPinName(index, nullptr);
    std::unique_ptr<segment> leg;
    // A pin name that stands for more than one signal needs a bus leg; otherwise a wire will do.
    if (pinName && busMemberCount(pinName) > 1)
        leg = std::make_unique<busseg>(&point);
    else
        leg = std::make_unique<wireseg>(&point);
    list2p scratch;
    if (j) {
        j->removeFromPage(pg, &scratch);
        j->drawItem(nullptr);
        // With a stamp below 1 the junction is destroyed here, after the page has released it, so
        // the caller must not use j again.
        if (j->stamp < 1) {
            if (pg)
                pg->releaseDetachedJunction(j);
            delete j;
        }
    }
    leg->setEnd(zpoint{point.x + dx, point.y + dy});
    // The leg leaves its smart pointer here, and the page, if there is one, is told of it before
    // it is added.
    segment* placed = leg.release();
    if (pg)
        pg->keepDeleted(placed);
    placed->addToPage(pg, &scratch);
    placed->drawDragImageFor(1);
    if (pg)
        pg->keepAllDeleted(scratch);
    return 0;
}

int epart::meetWire(copper* c, pageStore* pg, list2p* deleted) {
    // The box test spares the pin by pin work for copper that does not come near the part.
    if (!symbol || !c || !c->intersectsBox(box))
        return 0;
    return c->connectPartPins(this, pg, deleted);
}

int epart::meetBus(copper* c, pageStore* pg, list2p* deleted) {
    return meetWire(c, pg, deleted);
}

// Joins each pin of this part to a pin of the other at the same point, leaving out implicit pins
// on both sides. Returns 1 if at least one junction was made.
int epart::connectPinsTo(schitem* other, pageStore* pg) {
    auto* partner = dynamic_cast<epart*>(other);
    if (!partner || partner == this || !symbol)
        return 0;
    zbox mine = box;
    mine.normalize();
    zbox theirs = partner->box;
    theirs.normalize();
    if (!mine.intersect(theirs))
        return 0;
    int made = 0;
    for (int i = 0; i < pinCount(); ++i) {
        const pindef* def = symbol->pinDefAt(i);
        if (!def || def->implicit)
            continue;
        // A block adds its pins first and may hand the work to the version it then is.
        schitem* self = this;
        partner->resolvePartner(&self, pg);
        if (self != this)
            if (auto* e = dynamic_cast<epart*>(self))
                return e->connectPinsTo(partner, pg);
        const pinInst* pin = pins[static_cast<size_t>(i)].get();
        const zpoint p{pin->x, pin->y};
        if (alreadyJoinedAt(partner, p))
            continue;
        int theirIndex = -1;
        if (!partner->pinAtPoint(p, &theirIndex))
            continue;
        // theirIndex was found on the older version and is used with the newer one, so both must
        // number their pins alike.
        if (isOlderVersion(partner, pg))
            if (auto* now = dynamic_cast<epart*>(partner->currentVersion(pg)))
                partner = now;
        auto j = std::make_unique<junction>();
        j->position = p;
        j->setConnection(0, this, i, -1);
        j->setConnection(1, partner, theirIndex, -1);
        bool duplicate = false;
        // On a match the new junction is still held by its smart pointer and is freed when the
        // loop moves on.
        for (junction* k : junctionList())
            duplicate = duplicate || k->sameAs(*j);
        if (duplicate)
            continue;
        // Both parts hold the same junction object, and both have it in their lists before it goes
        // to the page.
        junction* placed = j.release();
        addJunction(placed);
        partner->addJunction(placed);
        placed->addToPage(pg, nullptr);
        made = 1;
    }
    return made;
}

// Returns the part whose pin lies within the bounds of the referenced item, or null if none does.
// The caller must go on with *ref as it then stands, because it may have been changed to a newer
// version.
epart* epart::findPinPartner(schitem** ref, pageStore* pg) {
    if (!ref || !*ref || !pg)
        return nullptr;
    zbox bounds;
    (*ref)->getBounds(&bounds);
    bounds.normalize();
    epart* result = nullptr;
    for (int i = 0; symbol && i < pinCount(); ++i) {
        const pindef* def = symbol->pinDefAt(i);
        const pinInst& pin = *pins[static_cast<size_t>(i)];
        if ((def && def->implicit) || !bounds.contains(zpoint{pin.x, pin.y}))
            continue;
        result = this;
        auto* target = dynamic_cast<epart*>(*ref);
        // An item that is not an electrical part, or already has a pin at the point, needs no new
        // pin but still counts as a match.
        if (!target || target->hasPinAt(pin.x, pin.y))
            continue;
        // A stamp from 1 up to just below the undo level marks an older version: at level 5,
        // stamps 1 to 4. The pin must go on the current one, so the reference moves first.
        if ((*ref)->stamp < pg->undoLevel && (*ref)->stamp >= 1) {
            schitem* now = (*ref)->currentVersion(pg);
            if (!now)
                return nullptr;
            *ref = now;
        }
        if (isOlderVersion(this, pg))
            if (auto* now = dynamic_cast<epart*>(currentVersion(pg)); now && now != this)
                return now->findPinPartner(ref, pg);
        (*ref)->addBlockPinAt(pin.x, pin.y);
    }
    return result;
}

int epart::validate(void* context) const {
    int result = basepart::validate(context) ? 1 : 0;
    for (junction* j : junctionList()) {
        if (!j->validate(context))
            break;
        const schitem* far = j->otherItem(this);
        if (far && j->otherItem(far) != this)
            break;
        // Looks for the first pin of this part that the junction names. If there is none, the
        // error is reported and the walk continues, so later junctions are examined too.
        int index = -1;
        for (int i = 0; i < pinCount(); ++i)
            if (j->isAtPin(this, i, nullptr)) {
                index = i;
                break;
            }
        if (index < 0) {
            civReport::report(1, "epart, invalid pin offset");
            result = 0;
            continue;
        }
        zpoint at;
        // A junction must lie exactly on its pin. If the symbol cannot give the position, the
        // comparison is skipped and no error counted.
        if (pinPosition(index, &at) == 0 && !(at == j->position)) {
            civReport::report(1, "epart, pin location doesn't match junction");
            result = 0;
        }
    }
    return result;
}

} // namespace capture
