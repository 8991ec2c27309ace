/*
 * Keeps the selection on a schematic page as two lists: whole items held by raw pointer, and
 * single attributes or block pins held as owned entries. Selecting a whole item also sets a drag
 * state on the item itself, so list and state are changed together. An edit can leave a superseded
 * version of an item in the lists; its id leads to the live one, and resync swaps the pointers or
 * drops what no longer exists. That has to run while the old objects are still allocated, because
 * it reads their flags, ids and names. The remaining queries work from the lists to answer what
 * can be hit, pushed into, rotated or offered in a menu.
 */
#include "capture/editor/sch_selection.h"

#include "capture/copper.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/gprim.h"
#include "capture/page.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/symdef.h"

#include <algorithm>

namespace capture {

namespace {

// In these modes canRotate and canMirror skip asking the items whether they fit.
bool inDragMode(int mode) {
    return mode == actmode::placeItems || mode == actmode::placeMarkers || mode == actmode::placePasted ||
           mode == actmode::dragSelection;
}

} // namespace

// The page's own result is returned with its flags unchecked, which is why resync tests
// deletedTwin itself. In the second pass, removed wires and removed segments are passed over.
schitem* findLiveItem(page& pg, uint32_t id) {
    if (schitem* item = pg.findItemById(id))
        return item;
    // The page's search stops at the wires and buses; their segments are found in them.
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.wires), static_cast<pageItemList*>(&pg.buses)})
        for (schitem* item : visibleItems(*list))
            if (copper* c = item->getCopper(); c && !c->hasFlag(itemflag::removed))
                if (segment* s = c->segmentById(id); s && !s->hasFlag(itemflag::removed))
                    return s;
    return nullptr;
}

// The id is stored beside the pointer so that the owner can be looked up again once the pointer is
// stale; a null owner gives id 0.
selEntry::selEntry(schitem* owner, attribute* a, pinInst* pin)
    : attr(a), pinInstance(pin), item(owner), itemId(owner ? owner->id : 0) {}

selEntry::selEntry(schitem* owner, pindef* pin) : blockPin(pin), item(owner), itemId(owner ? owner->id : 0) {}

// The owner is compared by id, so another version of the same item still matches, while attribute
// and pin are compared by address. An entry for a block pin is refused even if both arguments are
// null.
bool selEntry::matches(const schitem* owner, const attribute* a, const pinInst* pin) const {
    return owner && owner->id == itemId && a == attr && pin == pinInstance && !blockPin;
}

// The null test keeps attribute entries, which have no block pin, from matching a null argument.
bool selEntry::matchesBlockPin(const schitem* owner, const pindef* pin) const {
    return owner && owner->id == itemId && pin && pin == blockPin;
}

schitem* selEntry::liveItem(page& pg) const {
    // A text of a wire or bus belongs to one of its segments.
    return findLiveItem(pg, itemId);
}

namespace {

// The attribute and pin of an entry looked up on another version of its owner.
struct entryTarget {
    attribute* attr = nullptr;
    pinInst* pin = nullptr;
    bool pinLost = false;
};

// For a text on a pin, both the pin and the attribute are found by name. If the pin is gone, the
// search does not fall back to the item's own attributes, since a text of the same name there
// would be a different one.
entryTarget findTarget(const selEntry& e, schitem* item) {
    entryTarget t;
    if (!item || !e.attr)
        return t;
    if (e.pinInstance) {
        const char* pinName = e.pinInstance->pinName();
        t.pin = pinName ? item->findPin(pinName) : nullptr;
        t.pinLost = t.pin == nullptr;
        if (t.pin)
            t.attr = t.pin->findByName(e.attr->name());
        return t;
    }
    if (item->attrs)
        t.attr = item->attrs->findByName(e.attr->name());
    return t;
}

// A segment may carry no flag of its own while the wire it belongs to has been superseded, so the
// wire is checked as well. The c != item test avoids checking a wire against itself.
bool isStale(const schitem* item) {
    if (item->hasFlag(itemflag::superseded) || item->hasFlag(itemflag::removed))
        return true;
    const copper* c = item->getCopperConst();
    return c && c != item && c->hasFlag(itemflag::superseded);
}

} // namespace

// The same pin on another version of the block (its own copy of the symbol), by name.
static pindef* samePinOn(const pindef* pin, schitem* item) {
    const symdef* symbol = item ? item->getSymbol() : nullptr;
    return pin && symbol ? symbol->findPin(pin->getName()) : nullptr;
}

// Moves the entry in place to another version of its owner and returns 0, or 1 if the attribute or
// pin was not found there. With a null newItem the old id is kept, so liveItem can still search
// for the owner.
int selEntry::rebind(schitem* newItem) {
    if (blockPin) {
        blockPin = samePinOn(blockPin, newItem);
        item = newItem;
        itemId = newItem ? newItem->id : itemId;
        return blockPin ? 0 : 1;
    }
    // The lookup reads the old attribute and pin names, so it has to come before the fields are
    // overwritten.
    const entryTarget t = findTarget(*this, newItem);
    item = newItem;
    itemId = newItem ? newItem->id : itemId;
    if (pinInstance)
        pinInstance = t.pin;
    attr = t.attr;
    return attr ? 0 : 1;
}

// Does the same lookup as rebind but leaves this entry untouched; null means that the target does
// not exist on newItem.
std::unique_ptr<selEntry> selEntry::rebound(schitem* newItem) const {
    if (blockPin) {
        pindef* pin = samePinOn(blockPin, newItem);
        return pin ? std::make_unique<selEntry>(newItem, pin) : nullptr;
    }
    const entryTarget t = findTarget(*this, newItem);
    if (!t.attr)
        return nullptr;
    return std::make_unique<selEntry>(newItem, t.attr, t.pin);
}

// Returns 1 if at least one member or entry was stale, whether it was replaced or dropped, and 0
// if nothing was touched.
int schSelection::resync(page& pg) {
    int changed = 0;
    for (auto it = items.begin(); it != items.end();) {
        schitem* member = *it;
        if (!isStale(member)) {
            ++it;
            continue;
        }
        changed = 1;
        member->setDragState(dragstate::none);
        schitem* live = findLiveItem(pg, member->id);
        // If the live version is already listed, the stale one is dropped and not replaced. With
        // an old and a new version both in the list, one pointer to the new version remains.
        if (!live || live->hasFlag(itemflag::deletedTwin) || contains(live)) {
            it = items.erase(it);
            continue;
        }
        *it = live;
        ++it;
    }
    for (auto it = entries.begin(); it != entries.end();) {
        selEntry& e = **it;
        if (!e.item || !e.item->hasFlag(itemflag::superseded)) {
            ++it;
            continue;
        }
        changed = 1;
        schitem* live = pg.findItemById(e.itemId);
        // The replacement is built completely before it is stored, because e refers to the object
        // that the assignment destroys.
        std::unique_ptr<selEntry> now;
        if (live && !live->hasFlag(itemflag::deletedTwin) && e.blockPin) {
            if (pindef* pin = samePinOn(e.blockPin, live))
                now = std::make_unique<selEntry>(live, pin);
        } else if (live && !live->hasFlag(itemflag::deletedTwin) && e.attr) {
            attribute* a = nullptr;
            pinInst* pin = nullptr;
            if (e.pinInstance) {
                const char* pinName = e.pinInstance->pinName();
                pin = pinName ? live->findPin(pinName) : nullptr;
                a = pin ? pin->findByName(e.attr->name()) : nullptr;
            } else if (live->attrs) {
                a = live->attrs->findLike(*e.attr);
            }
            if (a)
                now = std::make_unique<selEntry>(live, a, pin);
        }
        if (now) {
            *it = std::move(now);
            ++it;
        } else {
            it = entries.erase(it);
        }
    }
    return changed;
}

schSelection::~schSelection() = default;

// The drag states are reset first, while the list still tells which items carry one. The box keeps
// its corners, but boxContains ignores them once boxShown is 0.
void schSelection::clear() {
    for (schitem* item : items)
        item->setDragState(dragstate::none);
    clearLists();
    anchor = {};
    offset = {};
    boxShown = 0;
}

// Destroys the entries but merely forgets the items, which are neither deleted nor given a new
// drag state.
void schSelection::clearLists() {
    items.clear();
    entries.clear();
}

int schSelection::selectItem(schitem* item, bool withWire) {
    if (!item)
        return 0;
    // The whole item now covers its attributes and pins, so their separate entries go.
    // selectAttribute holds the other side of this rule by refusing an item that is already
    // listed.
    std::erase_if(entries, [&](const std::unique_ptr<selEntry>& e) { return e->itemId == item->id && e->item == item; });
    if (!contains(item))
        items.push_back(item);
    item->setDragState(dragstate::selected);
    // For a wire or one of its segments, this adds the live segments of the whole wire, each at
    // most once.
    if (withWire)
        if (const copper* c = item->getCopperConst())
            for (segment* s : c->liveSegments())
                if (!s->hasFlag(itemflag::removed)) {
                    if (!contains(s))
                        items.push_back(s);
                    s->setDragState(dragstate::selected);
                }
    return 0;
}

// An item that is not listed keeps its drag state.
void schSelection::deselectItem(schitem* item) {
    const auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end())
        return;
    items.erase(it);
    item->setDragState(dragstate::none);
}

bool schSelection::contains(const schitem* item) const {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The new item takes the old one's place in the list, which preserves the order. If old was not
// listed, the new item is appended unless it is already there.
void schSelection::replaceItem(schitem* old, schitem* now) {
    const auto it = std::find(items.begin(), items.end(), old);
    if (old)
        old->setDragState(dragstate::none);
    if (!now)
        return;
    now->setDragState(dragstate::selected);
    if (it != items.end())
        *it = now;
    else if (!contains(now))
        items.push_back(now);
}

int schSelection::selectAttribute(schitem* item, attribute* a, pinInst* pin) {
    if (!item || contains(item))
        return 0;
    for (const auto& e : entries) {
        if (e->itemId == item->id)
            break;
        if (e->attr == a)
            return 0;
    }
    entries.push_back(std::make_unique<selEntry>(item, a, pin));
    return 0;
}

// Returns 1 if an entry was removed and 0 if none matched.
int schSelection::deselectAttribute(schitem* item, attribute* a, pinInst* pin) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const std::unique_ptr<selEntry>& e) { return e->matches(item, a, pin); });
    if (it == entries.end())
        return 0;
    entries.erase(it);
    return 1;
}

// The entry stays owned by the selection, so the pointer is good only until that entry is erased
// or replaced, for example by resync.
selEntry* schSelection::findAttributeEntry(const schitem* item, const attribute* a, const pinInst* pin) const {
    for (const auto& e : entries)
        if (e->matches(item, a, pin))
            return e.get();
    return nullptr;
}

int schSelection::selectBlockPin(schitem* item, pindef* pin) {
    if (item && pin)
        entries.push_back(std::make_unique<selEntry>(item, pin));
    return 0;
}

int schSelection::deselectBlockPin(schitem* item, pindef* pin) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const std::unique_ptr<selEntry>& e) { return e->matchesBlockPin(item, pin); });
    if (it == entries.end())
        return 0;
    entries.erase(it);
    return 1;
}

selEntry* schSelection::findBlockPinEntry(const schitem* item, const pindef* pin) const {
    for (const auto& e : entries)
        if (e->matchesBlockPin(item, pin))
            return e.get();
    return nullptr;
}

void schSelection::updateBounds() {
    bounds = {};
    bool first = true;
    for (const schitem* item : items) {
        zbox b{};
        item->getBounds(&b);
        b.normalize();
        // The first box is taken as it is; extending the empty starting box would draw its own
        // corners into the result.
        if (first)
            bounds = b;
        else
            bounds.extend(b);
        first = false;
    }
    bounds.normalize();
}

// Returns 0 and leaves out untouched if no whole item is selected, even when there are entries.
int schSelection::getBounds(zbox* out) {
    if (!out || items.empty())
        return 0;
    updateBounds();
    *out = bounds;
    return 1;
}

// Works on a normalized copy, so the stored corners may be in either order and stay as they are.
bool schSelection::boxContains(const zpoint& p) const {
    if (!boxShown)
        return false;
    zbox b = box;
    b.normalize();
    return b.contains(p);
}

// While the box is shown, a point in the gap between two items counts as a hit. Entries are not
// tested.
bool schSelection::hitTest(const zpoint& p, int tolerance) const {
    if (boxContains(p))
        return true;
    for (schitem* item : items)
        if (item->hitTest(p, tolerance, nullptr, nullptr))
            return true;
    return false;
}

// Appends clones to what the other selection already holds, skipping items whose drag state is not
// selected. Entries are not copied.
void schSelection::copyItemsTo(schSelection& other) const {
    for (const schitem* item : items)
        if (item->dragState() == dragstate::selected)
            if (schitem* copy = item->clone())
                other.items.push_back(copy);
    other.anchor = anchor;
    other.offset = offset;
    other.boxShown = boxShown;
    other.box = box;
}

void schSelection::addCopiesOf(const schSelection& other) {
    schitem* last = nullptr;
    for (const schitem* item : other.items) {
        last = item->clone();
        if (!last)
            continue;
        last->setDragState(dragstate::selected);
        items.push_back(last);
    }
    // Tests this selection's own boxShown, so it must come before the assignment below. Without a
    // shown box, the anchor becomes the position of the last copy; if the last clone failed or
    // there was nothing to copy, the other anchor is used.
    if (boxShown || !last)
        anchor = other.anchor;
    else
        anchor = *last->getPos();
    offset = other.offset;
    boxShown = other.boxShown;
    box = other.box;
}

bool schSelection::hasPart() const {
    return std::any_of(items.begin(), items.end(), [](schitem* i) { return i->getSymbol() && !i->isBlock(); });
}

bool schSelection::hasNamedConnector() const {
    return std::any_of(items.begin(), items.end(), [](schitem* i) { return i->isNamedConnector() != 0; });
}

bool schSelection::hasBlock() const {
    return std::any_of(items.begin(), items.end(), [](schitem* i) { return i->isBlock() != 0; });
}

namespace {

// A symbol whose views are all "*" does not count, nor does one without views; a single view with
// another value is enough.
bool leadsToSchematic(const schitem* i) {
    if (i->isBlock())
        return true;
    const symdef* symbol = i->getSymbol();
    return symbol && std::any_of(symbol->views.begin(), symbol->views.end(),
                                 [](const attribute* v) { return v->value() != "*"; });
}

} // namespace

bool schSelection::hasViewedPart() const {
    return std::any_of(items.begin(), items.end(), leadsToSchematic);
}

// Whole items take precedence; the owners of entries are used only if no item is selected. Three
// selected texts of one block give that block once.
std::vector<schitem*> schSelection::pushCandidates() const {
    if (!items.empty())
        return items;
    std::vector<schitem*> owners;
    for (const auto& entry : entries)
        if (entry->item && std::find(owners.begin(), owners.end(), entry->item) == owners.end())
            owners.push_back(entry->item);
    return owners;
}

bool schSelection::canPush() const {
    const std::vector<schitem*> candidates = pushCandidates();
    return std::any_of(candidates.begin(), candidates.end(), leadsToSchematic);
}

// Returns 0 as soon as one item is not a graphic. Otherwise a common fill state of 0 gives 1, a
// state of 1 gives 2, and any other result gives 0.
int schSelection::commonGraphicKind() const {
    std::vector<gprim*> graphics;
    for (schitem* item : items) {
        gprim* g = item->getGraphic();
        if (!g)
            return 0;
        graphics.push_back(g);
    }
    if (graphics.empty())
        return 0;
    switch (commonFillState(graphics)) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
    }
}

// One item that fits is enough; the others may refuse.
bool schSelection::canRotate(int mode) const {
    if (items.empty())
        return false;
    return inDragMode(mode) ||
           std::any_of(items.begin(), items.end(), [](schitem* i) { return i->rotateFits(nullptr, nullptr) != 0; });
}

bool schSelection::canMirror(int mode) const {
    if (items.empty())
        return false;
    return inDragMode(mode) ||
           std::any_of(items.begin(), items.end(), [](schitem* i) { return i->mirrorFits(nullptr, nullptr) != 0; });
}

int schSelection::contextMenuId() const {
    // 586 also marks that no item has been folded in yet, which works because no item yields it as
    // its own d.
    int m = 586;
    // Decided for the whole selection beforehand, so that plain items with and without attributes
    // get the same 589 and do not count as a mix.
    const bool anyAttributed =
        std::any_of(items.begin(), items.end(), [](schitem* i) { return i->attrs != nullptr; });
    for (schitem* item : items) {
        int d = item->isBlock() ? 703 : (anyAttributed ? 589 : 702);
        if (item->getSymbol() && !item->isBlock())
            d = 587;
        if (const gprim* g = item->getGraphic(); g && g->getFillState() != 2)
            d = 585;
        // Differing items collapse to 702, which then sticks. Two symbol items that are neither
        // blocks nor graphics give 587; adding a block brings 703, so the result is 702 whatever
        // follows.
        m = (m != 586 && d != m) ? 702 : d;
    }
    if (entries.empty())
        return m;
    // Entries alone give 704; entries together with whole items count as a mix.
    return m == 586 ? 704 : 702;
}

} // namespace capture
