/*
 * Joins two items at one point. Each side holds an item pointer and a list of pin and member
 * entries, and entry k of one side is wired to entry k of the other. matchMembers builds those
 * lists from the pin names, and findConnection reads them to cross from one side to the other.
 * Many lookups compare items by id, so that another version of the same item still matches, while
 * undo swaps the pointers themselves. The remaining code copies, draws and checks junctions and
 * moves them on and off the page.
 */
#include "capture/junction.h"

#include "capture/bus_names.h"
#include "capture/copper.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/message_log.h"
#include "capture/page_store.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

// A member name is formed in a buffer of this many characters, the terminator included.
constexpr size_t kJunctionMemberSize = 101;

// Wires, buses and ports name a net; part pins are pins.
bool sideNamesNet(const schitem* item) {
    return item && (item->getCopperConst() != nullptr || item->isNamedConnector());
}

// Two null items do not match, so an unset side is never taken for the item sought.
bool sameId(const schitem* a, const schitem* b) {
    return a && b && a->id == b->id;
}

} // namespace

junction::junction() {
    conn[0].members = std::make_unique<jconnArray>();
    conn[1].members = std::make_unique<jconnArray>();
}

junction::~junction() = default;

// Gives an empty junction; the contents come from a separate copyFrom.
schitem* junction::clone() const {
    return new junction;
}

int junction::copyFrom(pageStore* pg, const junction* other) {
    if (!other)
        return 1;
    // The items stay shared with the original, while the entry lists are duplicated so that either
    // junction can be rematched alone. The items are not told about the copy; the caller adds it
    // to their lists, as cloneOntoCopper does.
    for (int s = 0; s < 2; ++s) {
        conn[s].item = other->conn[s].item;
        conn[s].members = other->conn[s].members ? other->conn[s].members->copy() : nullptr;
        conn[s].itemId = other->conn[s].itemId;
        conn[s].kind = other->conn[s].kind;
    }
    hidden = other->hidden;
    return schitem::copyFrom(pg, other);
}

// ---- connections ----

int junction::setConnection(int side, schitem* item, int32_t pin, int32_t member) {
    if (!item || side < 0 || side > 1)
        return 1;
    conn[side].item = item;
    if (!conn[side].members)
        conn[side].members = std::make_unique<jconnArray>();
    // Entries accumulate: a bus is built by one call per member on the same side. The item pointer
    // is simply overwritten, so those calls should name the same item.
    conn[side].members->appendEntry(pin, member);
    return 0;
}

schitem* junction::otherItem(const schitem* item) const {
    for (int s = 0; s < 2; ++s)
        if (sameId(conn[s].item, item))
            return conn[1 - s].item;
    return nullptr;
}

// With the query pin and member both -1 the answer is the far side's only entry; otherwise the
// entry joined to the query's entry.
int junction::findConnection(const junctionPin& query, junctionPin& result) const {
    // Returns 1 when the far end is known, 0 when the item or its entry is not here, and -1 when
    // the item is here but no single far entry answers. result.item is already set in the -1 case,
    // which junctionFarSides relies on. With {5, 0}, {5, 1} here and {9, 2}, {9, 3} there, a query
    // for {5, 1} yields {9, 3}.
    for (int s = 0; s < 2; ++s) {
        if (!sameId(conn[s].item, query.item))
            continue;
        const junctionSide& here = conn[s];
        const junctionSide& there = conn[1 - s];
        result.item = there.item;
        if (query.pin == -1 && query.member == -1) {
            if (there.entryCount() == 0) {
                result.pin = result.member = -1;
                return 1;
            }
            if (there.entryCount() > 1)
                return -1;
            result.pin = there.members->entry(0)->pin;
            result.member = there.members->entry(0)->member;
            return 1;
        }
        for (int k = 0; k < here.entryCount(); ++k) {
            const jconnEntry* e = here.members->entry(k);
            if (!e || e->pin != query.pin || e->member != query.member)
                continue;
            // A lone entry facing a side without entries is still a connection; the far end then
            // has no pin to report.
            if (here.entryCount() == 1 && there.entryCount() == 0) {
                result.pin = result.member = -1;
                return 1;
            }
            if (k >= there.entryCount())
                return -1;
            const jconnEntry* f = there.members->entry(k);
            result.pin = f ? f->pin : -1;
            result.member = f ? f->member : -1;
            return 1;
        }
        return 0;
    }
    return 0;
}

// Compares pointers, not ids, so another version of the item does not count. sideOut is written as
// soon as the item is found, even if the pin then differs, and is left alone otherwise.
int junction::isAtPin(const schitem* item, int32_t pin, int* sideOut) const {
    for (int s = 0; s < 2; ++s) {
        if (!item || conn[s].item != item)
            continue;
        if (sideOut)
            *sideOut = s;
        return conn[s].members && conn[s].members->firstPin() == pin ? 1 : 0;
    }
    return 0;
}

int junction::renumberPin(const schitem* block, int32_t oldPin, int32_t newPin) {
    for (int s = 0; s < 2; ++s) {
        if (!sameId(conn[s].item, block))
            continue;
        int changed = 0;
        for (int k = 0; k < conn[s].entryCount(); ++k) {
            jconnEntry* e = conn[s].members->entryAt(k);
            if (e && e->pin == oldPin) {
                e->pin = newPin;
                changed = 1;
            }
        }
        return changed;
    }
    return 0;
}

int junction::replaceCopper(const schitem* oldItem, schitem* newCopper, int strict) {
    if (!oldItem || !newCopper)
        return 0;
    int changed = 0;
    // Both sides are judged as they stood before: a self junction changes both.
    const schitem* before[2] = {conn[0].item, conn[1].item};
    for (int s = 0; s < 2; ++s) {
        schitem* here = conn[s].item;
        if (!sameId(here, oldItem))
            continue;
        if (strict) {
            const schitem* there = before[1 - s];
            const bool selfJoin = sameId(here, there);
            // Strict replacement touches only a side that points at this very version of the item.
            // It also refuses to put newCopper on both sides, unless the junction already joined
            // the item to itself.
            if (here != oldItem || (!selfJoin && sameId(there, newCopper)))
                continue;
        }
        conn[s].item = newCopper;
        changed = 1;
    }
    return changed;
}

// Side order does not matter: A joined to B equals B joined to A. Items are compared by pointer
// and entries by position in the list.
int junction::sameAs(const junction& other) const {
    if (!(position == other.position))
        return 0;
    auto sidesEqual = [](const junctionSide& a, const junctionSide& b) {
        if (a.item != b.item)
            return false;
        // A missing list equals only another missing list, not an empty one.
        if (!a.members || !b.members)
            return !a.members && !b.members;
        return a.members->sameEntries(*b.members);
    };
    if (sidesEqual(conn[0], other.conn[0]) && sidesEqual(conn[1], other.conn[1]))
        return 1;
    return sidesEqual(conn[0], other.conn[1]) && sidesEqual(conn[1], other.conn[0]) ? 1 : 0;
}

// The dot shows only when the two items together report more than two connections at this point.
// Counts of 1 and 1 leave it hidden, 2 and 1 show it.
void junction::updateDot() {
    hidden = 1;
    int points = 0;
    for (int s = 0; s < 2; ++s)
        if (conn[s].item)
            points += conn[s].item->connectionCountAt(this, position);
    if (points > 2)
        hidden = 0;
}

// Rebuilds both entry lists from the names at the two pins. Returns 0 when matched, 1 when a net
// is involved and the widths disagree, and 2 when two pins carry the same multi-signal name.
int junction::matchMembers(schitem* replaced) {
    // Swaps in the caller's version of an item that a side may still hold in another version, so
    // the names below come from the right one.
    for (int s = 0; s < 2; ++s)
        if (replaced && sameId(conn[s].item, replaced))
            conn[s].item = replaced;
    std::string name[2];
    bool hasName[2] = {false, false};
    bool isNet[2] = {false, false};
    bool freeWidth[2] = {false, false};
    int32_t pin[2] = {-1, -1};
    int width[2] = {1, 1};
    for (int s = 0; s < 2; ++s) {
        if (!conn[s].members)
            conn[s].members = std::make_unique<jconnArray>();
        // Read before any resizing, because the pin is known only from entry 0 of the old list.
        pin[s] = conn[s].members->firstPin();
        schitem* item = conn[s].item;
        if (!item)
            continue;
        int flag = 0;
        const char* n = item->getPinName(pin[s], &flag);
        isNet[s] = sideNamesNet(item);
        if (n && *n) {
            name[s] = n;
            hasName[s] = true;
            width[s] = busMemberCount(n);
            freeWidth[s] = isNet[s] && n[0] == '*';
        }
    }
    // A net name starting with '*' takes its width from the other side: '*' against a pin of width
    // 8 counts as 8. If both are free, side 0 follows side 1.
    if (freeWidth[0])
        width[0] = width[1];
    else if (freeWidth[1])
        width[1] = width[0];

    int result = 0;
    if (isNet[0] || isNet[1]) {
        // Widths such as 4 and 1 cannot be paired on a net, so both sides shrink to one entry for
        // the whole pin.
        if (width[0] != width[1] || width[0] == 0 || width[1] == 0) {
            for (int s = 0; s < 2; ++s) {
                conn[s].members->resizeEntries(1, pin[s]);
                *conn[s].members->entryAt(0) = {pin[s], -1};
            }
            updateDot();
            return 1;
        }
        // Nets pair by position, not by name: member 0 meets member 0, and so on. Member -1 stands
        // for an undivided, single-signal side.
        for (int s = 0; s < 2; ++s) {
            conn[s].members->resizeEntries(width[s], pin[s]);
            for (int k = 0; k < width[s]; ++k)
                *conn[s].members->entryAt(k) = {pin[s], width[s] == 1 ? -1 : k};
        }
        updateDot();
        return 0;
    }

    if (width[0] == 1 && width[1] == 1) {
        for (int s = 0; s < 2; ++s) {
            conn[s].members->resizeEntries(1, pin[s]);
            *conn[s].members->entryAt(0) = {pin[s], -1};
        }
        updateDot();
        return 0;
    }
    // From here on neither side names a net. The result only reports equal names; the entries are
    // still matched below.
    if (width[0] == width[1] && width[0] > 1 && hasName[0] && hasName[1] &&
        strcasecmp(name[0].c_str(), name[1].c_str()) == 0)
        result = 2;
    const int narrowWidth = std::max(0, std::min(width[0], width[1]));
    for (int s = 0; s < 2; ++s)
        conn[s].members->resizeEntries(narrowWidth, pin[s]);
    // An unnamed side keeps width 1, so there is at most one entry per side to reset here.
    if (!hasName[0] || !hasName[1]) {
        for (int s = 0; s < 2; ++s)
            if (jconnEntry* e = conn[s].members->entryAt(0))
                *e = {-1, -1};
    } else {
        // With equal widths side 1 counts as the narrower.
        const int narrow = width[0] < width[1] ? 0 : 1;
        const int wide = 1 - narrow;
        // Pins pair by signal name. If member 1 of the narrow name is found at index 3 of the wide
        // one, entry 1 becomes {pin, 1} on the narrow side and {pin, 3} on the wide one. A signal
        // that is not found leaves -1 on both.
        for (int k = 0; k < narrowWidth; ++k) {
            char signal[kJunctionMemberSize] = "";
            int32_t found = -1;
            if (busMemberName(name[narrow].c_str(), k, signal, sizeof signal))
                found = findBusMember(name[wide].c_str(), signal);
            *conn[narrow].members->entryAt(k) = {pin[narrow], width[narrow] == 1 || found < 0 ? -1 : k};
            *conn[wide].members->entryAt(k) = {pin[wide], width[wide] == 1 ? -1 : found};
        }
    }
    updateDot();
    return result;
}

// For each side's item that has no junction with onto at this point yet, makes a copy of this
// junction in which onto takes the place of the far item. Returns 1 if copying fails.
int junction::cloneOntoCopper(pageStore* pg, copper* onto) {
    if (!onto)
        return 0;
    for (int s = 0; s < 2; ++s) {
        schitem* item = conn[s].item;
        if (!item || onto->hasJunctionAt(item, pg, position))
            continue;
        // An item stamped before the current undo level may have been superseded; the new junction
        // has to hang on the current version, and this junction is moved to it too.
        if (pg && item->stamp >= 1 && item->stamp < pg->undoLevel)
            if (schitem* now = item->currentVersion(pg))
                conn[s].item = item = now;
        auto copy = std::make_unique<junction>();
        if (copy->copyFrom(pg, this) != 0)
            return 1;
        const schitem* far = conn[1 - s].item;
        for (int t = 0; t < 2; ++t)
            if (sameId(copy->conn[t].item, far))
                copy->conn[t].item = onto;
        // Until here the unique_ptr frees a copy that failed. Now both items list the junction,
        // and it goes on the page last, when its sides and entries are final.
        junction* j = copy.release();
        onto->addJunction(j);
        item->addJunction(j);
        j->matchMembers(onto);
        j->addToPage(pg, nullptr);
    }
    return 0;
}

// ---- page membership ----

int junction::addToPage(pageStore* pg, list2p*) {
    updateDot();
    return pg ? pg->addJunction(this) : 1;
}

int junction::removeFromPage(pageStore* pg, list2p*) {
    // Both items are read before either is told to let go, so the second step does not depend on
    // what the first does to conn. A junction of an item with itself is disconnected once.
    schitem* first = conn[0].item;
    schitem* second = conn[1].item;
    if (first && first != second)
        first->disconnectJunction(this, 1, pg);
    if (second)
        second->disconnectJunction(this, 1, pg);
    return pg ? pg->removeJunction(this) : 1;
}

// During undo the sides go back to the versions of their items that held this junction.
int junction::joinNets(pageStore* pg) {
    if (!pg)
        return 1;
    schitem* const onEntry[2] = {conn[0].item, conn[1].item};
    const bool sameAtStart = sameId(onEntry[0], onEntry[1]);
    bool mayRestart = true;
    for (int s = 0; s < 2; ++s) {
        schitem* item = conn[s].item;
        // Only a version made at the current undo level, or one without a stamp, steps back, and
        // only if it has an ancestor to step back to.
        if (!item || !(item->stamp == pg->undoLevel || item->stamp < 1) || !item->hasAncestor())
            continue;
        if (const copper* c = item->getCopperConst()) {
            const schitem* far = conn[1 - s].item;
            // 0 is passed when there is no distinct far item to look for.
            const uint32_t farId = sameAtStart || !far ? 0 : far->id;
            if (copper* before = c->ancestorWithJunction(this, farId)) {
                conn[s].item = before;
                continue;
            }
            // Side 1 found no ancestor holding this junction, so both sides are restored and the
            // walk begins again; the loop's ++s turns -1 into side 0. The flag allows this once,
            // which keeps the loop finite. After that the plain ancestor is used.
            if (s == 1 && mayRestart) {
                conn[0].item = onEntry[0];
                conn[1].item = onEntry[1];
                mayRestart = false;
                s = -1;
                continue;
            }
        }
        conn[s].item = item->getAncestor();
    }
    return 0;
}

// ---- drawing ----

void junction::getBounds(zbox* out) const {
    if (!out)
        return;
    // A hidden dot has an empty box, which drawBox tests for. A shown one at (100, 50) spans (98,
    // 48) to (102, 52), matching the radius of 2 used for drawing.
    if (hidden) {
        *out = zbox{};
        return;
    }
    *out = zbox{position.x - 2, position.y - 2, position.x + 2, position.y + 2};
}

int junction::drawItem(const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env || hidden || (clip && !clip->contains(position)) || !layerAt(LAYER_JUNCTION).isShown())
        return 0;
    // Mode and colour are saved here and put back in reverse order, so the next item drawn is not
    // affected.
    const int32_t mode = env->setDrawMode(dmCopy);
    const colorref dot = layerInfo(LAYER_JUNCTION)->LineColor;
    const colorref previous = env->setColor(dot);
    env->fillCircle(position, 2, &dot);
    env->setColor(previous);
    env->setDrawMode(mode);
    return 0;
}

int junction::eraseItem(const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env || hidden || (clip && !clip->contains(position)) || !layerAt(LAYER_JUNCTION).isShown())
        return 0;
    env->eraseFilledCircle(position, 2);
    return 0;
}

void junction::drawBox() const {
    drawenv* env = drawenv::current();
    if (!env || !layerAt(LAYER_JUNCTION).isShown())
        return;
    zbox bounds;
    getBounds(&bounds);
    if (!bounds.isZero())
        env->drawRect(bounds);
}

// ---- undo and redo of an item's junctions ----

void parkJunctionsOf(pageStore& pg, const jnlist& list) {
    for (const list2pNode* n = list.items.head; n; n = n->next) {
        auto* j = static_cast<schitem*>(n->item);
        // A junction sits in the lists of both its items. Only a successful removal from the page
        // parks it, so parking the second item's list does not park it twice.
        if (pg.junctions.remove(j))
            pg.keepDetachedJunction(j);
    }
}

void unparkJunctionsOf(pageStore& pg, const jnlist& list) {
    for (const list2pNode* n = list.items.head; n; n = n->next) {
        auto* j = static_cast<schitem*>(n->item);
        // The mirror of parking: only a junction that was really parked returns to the page, so it
        // is not appended twice.
        if (pg.releaseDetachedJunction(j))
            pg.junctions.append(j);
    }
}

void handSharedJunctions(const jnlist& mine, const schitem* holder, schitem* version) {
    const jnlist* theirs = version ? version->getJunctionsConst() : nullptr;
    if (!theirs)
        return;
    for (const list2pNode* n = mine.items.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->item);
        // Strict, so a junction that already points at some version other than holder is left as
        // it is.
        if (theirs->contains(j))
            j->replaceCopper(holder, version, 1);
    }
}

// ---- checks ----

int junction::validate(void* context) const {
    if (!schitem::validate(context))
        return 0;
    // The qualified call runs only the base check on each item, not its own override, so
    // validation does not spread from here into the items.
    for (const junctionSide& side : conn)
        if (side.item && !side.item->schitem::validate(context))
            return 0;
    return 1;
}

} // namespace capture
