// How a block's pins meet other items through junctions: pins grown where wires, buses and part
// pins touch the outline, the junctions made there, the renumbering of junction entries when a
// pin goes, and the check for one segment tying two pins along the outline.

#include "capture/block.h"

#include "capture/block_strings.h"
#include "capture/bus_names.h"
#include "capture/copper.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/symdef.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace capture {

namespace {

// The box is normalized so that x1 <= x2 and y1 <= y2, which the edge comparisons in
// reconcilePinConnections count on.
zbox orderedBoundsOf(const schitem& item) {
    zbox b;
    item.getBounds(&b);
    b.normalize();
    return b;
}

// The live junctions of a part, in list order (a copy, so that the list may change meanwhile).
std::vector<junction*> liveBlockJunctions(epart& p) {
    std::vector<junction*> out;
    jctsIter it(&p.junctions);
    for (schitem* j = it.first(); j; j = it.next())
        out.push_back(static_cast<junction*>(j));
    return out;
}

// Falls back to the item itself when it is already current or no newer version is found, so the
// result is null only for a null item.
schitem* latestVersionOf(schitem* item, pageStore* pg) {
    if (!item || !isOlderVersion(item, pg))
        return item;
    schitem* now = item->currentVersion(pg);
    return now ? now : item;
}

} // namespace

int block::meetWire(copper* c, pageStore* pgArg, list2p* deleted) {
    if (!c || !symbol || !c->intersectsBox(orderedBoundsOf(*this)))
        return 0;
    copper* met = c->connectBlockEdge(this, pgArg);
    if (!met)
        return 0;
    // Meeting the edge may have put a newer version of this block on the page, so the pins are
    // connected on the current version and on this object only when there is no other.
    auto* self = dynamic_cast<epart*>(latestVersionOf(this, pgArg));
    return met->connectPartPins(self ? self : this, pgArg, deleted);
}

int block::meetBus(copper* c, pageStore* pgArg, list2p* deleted) {
    return meetWire(c, pgArg, deleted);
}

// Asks the question from the other side. The result is 1 when a partner was found, and ref then
// points at the version of it that the search returned; on 0 ref is left alone.
int block::resolvePartner(schitem** ref, pageStore* pgArg) {
    if (!ref || !*ref || !pgArg)
        return 0;
    auto* other = dynamic_cast<epart*>(*ref);
    if (!other)
        return 0;
    // The other item's pins that touch the outline grow pins on this block.
    schitem* self = this;
    // The qualified call runs epart's search even when the other item is a block. An overridden
    // search there would turn round and ask this block again.
    epart* found = other->epart::findPinPartner(&self, pgArg);
    if (!found)
        return 0;
    if (found != *ref)
        *ref = found;
    return 1;
}

epart* block::findPinPartner(schitem** ref, pageStore* pgArg) {
    if (!ref || !*ref || !pgArg)
        return nullptr;
    epart* first = epart::findPinPartner(ref, pgArg);
    auto* other = dynamic_cast<epart*>(*ref);
    if (!other)
        return first;
    schitem* self = this;
    // The second search runs with the roles exchanged and may move self to a newer version of this
    // block, so the join goes to self. The value returned stays that of the first search.
    if (other->epart::findPinPartner(&self, pgArg) == other)
        if (auto* now = dynamic_cast<block*>(self))
            now->joinPinsAt(other, pgArg);
    return first;
}

int block::connectPinsTo(schitem* other, pageStore* pgArg) {
    auto* partner = dynamic_cast<epart*>(other);
    if (!partner || partner == this || !symbol)
        return 0;
    // The cheap box test comes first, so items that lie apart never start the pin search.
    if (!orderedBoundsOf(*this).intersect(orderedBoundsOf(*partner)))
        return 0;
    schitem* self = this;
    if (!partner->epart::findPinPartner(&self, pgArg))
        return 0;
    // An unchanged self means this object is still the one to join. Otherwise the search moved on
    // to another version, and the whole request is handed to that one.
    if (self == this)
        return joinPinsAt(partner, pgArg);
    auto* now = dynamic_cast<epart*>(self);
    return now ? now->connectPinsTo(partner, pgArg) : 0;
}

// Makes a junction for each explicit pin that lies on a pin of the other part and is not joined
// there yet. Repeating the call therefore adds nothing at points already joined. It returns 1 when
// at least one junction was made.
int block::joinPinsAt(epart* other, pageStore* pgArg) {
    if (!other || !symbol)
        return 0;
    if (isOlderVersion(this, pgArg))
        if (auto* now = dynamic_cast<block*>(currentVersion(pgArg)); now && now != this)
            return now->joinPinsAt(other, pgArg);
    int made = 0;
    for (int i = 0; i < pinCount(); ++i) {
        const pindef* def = symbol->pinDefAt(i);
        if (!def || def->implicit)
            continue;
        const pinInst* pin = pinAtConst(i);
        const zpoint p{pin->x, pin->y};
        if (alreadyJoinedAt(other, p))
            continue;
        int theirIndex = -1;
        if (!other->pinAtPoint(p, &theirIndex))
            continue;
        if (isOlderVersion(other, pgArg)) {
            auto* now = dynamic_cast<epart*>(other->currentVersion(pgArg));
            if (!now)
                return 0;
            // The later pins in the loop use the newer version too, since other itself is
            // replaced.
            other = now;
        }
        auto* j = new junction;
        j->position = p;
        j->setConnection(0, this, i, -1);
        // One junction object is entered in this block, the other part and the page, with this
        // block at end 0 and the other at end 1. All three must be told when it is removed.
        j->setConnection(1, other, theirIndex, -1);
        addJunction(j);
        other->addJunction(j);
        j->addToPage(pgArg, nullptr);
        made = 1;
    }
    return made;
}

// Gives the member index that a junction query has to carry: 0 for a pin whose name stands for
// more than one bus member, and -1 for a plain net or a pin without a name.
int32_t block::junctionMemberOf(int i) const {
    const char* name = getPinName(i, nullptr);
    return name && busMemberCount(name) > 1 ? 0 : -1;
}

void block::dropJunctionsOfPin(int removed, pageStore* pgArg) {
    const junctionPin query{this, removed, junctionMemberOf(removed)};
    std::vector<junction*> holding;
    // The matches are collected before anything is removed, because removal changes the list being
    // searched.
    for (junction* j : liveBlockJunctions(*this)) {
        junctionPin far;
        if (j->findConnection(query, far) != 0)
            holding.push_back(j);
    }
    // Every junction but the first goes at once; the first goes last, with the refresh that
    // recomputes the dots its far side keeps.
    if (!holding.empty())
        std::rotate(holding.begin(), holding.begin() + 1, holding.end());
    for (size_t k = 0; k < holding.size(); ++k) {
        junction* j = holding[k];
        const bool last = k + 1 == holding.size();
        junctions.remove(j);
        // The far side is told only when it is a different item; a matching id means the other end
        // is this block itself or another version of it.
        if (schitem* far = j->otherItem(this); far && far->id != id)
            latestVersionOf(far, pgArg)->disconnectJunction(j, last ? 1 : 0, pgArg);
        dropPageJunction(pgArg, j);
    }
}

// With pin 2 removed from pins 0 to 4, junctions at pins 3 and 4 are replaced by copies at 2 and
// 3. The pin count and names must still be the old ones, as the loop bound and junctionMemberOf
// depend on them.
void block::renumberJunctionsAfter(int removed, pageStore* pgArg) {
    for (junction* old : liveBlockJunctions(*this)) {
        for (int k = removed + 1; k < pinCount(); ++k) {
            const junctionPin query{this, k, junctionMemberOf(k)};
            junctionPin far;
            if (old->findConnection(query, far) == 0)
                continue;
            auto* renumbered = new junction;
            renumbered->copyFrom(pgArg, old);
            renumbered->addToPage(pgArg, nullptr);
            renumbered->renumberPin(this, k, k - 1);
            removeJunction(old, renumbered);
            if (schitem* other = old->otherItem(this); other && other->id != id)
                latestVersionOf(other, pgArg)->removeJunction(old, renumbered);
            dropPageJunction(pgArg, old);
            // The old junction is gone from the lists now, so the search for further pins must not
            // go on with it.
            break;
        }
    }
}

// Compares each pair of junctions that lead to the same copper item and reports those where one
// segment runs along the outline through both points. Pairs are taken once, as b starts behind a.
// The result is ercWarnings after any finding and 0 otherwise, and later pairs are still reported.
int block::reconcilePinConnections(messageLog* log, pageStore* pgArg) {
    if (!symbol)
        return 0;
    registerBlockStrings();
    const zbox bounds = orderedBoundsOf(*this);
    // Both points must share one side of the box. With x from 0 to 40 and y from 0 to 100, (0,20)
    // and (0,60) qualify, while (0,20) and (40,20) do not, since a wire between them crosses the
    // body.
    auto onOneEdgeLine = [&bounds](const zpoint& a, const zpoint& b) {
        if (a.x == b.x && (a.x == bounds.x1 || a.x == bounds.x2))
            return true;
        return a.y == b.y && (a.y == bounds.y1 || a.y == bounds.y2);
    };
    auto pinNameAt = [this](const junction& j) {
        // The first pin the junction sits at gives the name; without a match the message gets an
        // empty one.
        for (int i = 0; i < pinCount(); ++i)
            if (j.isAtPin(this, i, nullptr)) {
                const char* n = getPinName(i, nullptr);
                return std::string(n ? n : "");
            }
        return std::string();
    };
    int result = 0;
    const std::vector<junction*> all = liveBlockJunctions(*this);
    for (size_t a = 0; a < all.size(); ++a) {
        const schitem* x = all[a]->otherItem(this);
        if (!x || x->id == id)
            continue;
        const copper* c = x->getCopperConst();
        for (size_t b = a + 1; c && b < all.size(); ++b) {
            if (all[b]->otherItem(this) != x)
                continue;
            const zpoint& p = all[a]->position;
            const zpoint& q = all[b]->position;
            if (!onOneEdgeLine(p, q) || !c->segmentThrough(p, q))
                continue;
            const std::string text = formatBlockMessage(blockerr::pinsTiedByOutline, pinNameAt(*all[a]),
                                                        pinNameAt(*all[b]));
            schematic* sch = pgArg ? pgArg->owner : nullptr;
            logErrHandler::reportText(blockerr::pinsTiedByOutline, text, sch ? sch->instanceLocation() : nullptr,
                                      pgArg ? pgArg->pageNumber() : 1, p.x, p.y, log, true);
            if (result == 0)
                result = blockerr::ercWarnings;
        }
    }
    return result;
}

} // namespace capture
