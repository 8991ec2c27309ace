#pragma once
// The selection set of the schematic editor: the items of one page the user has picked, plus
// the attributes picked without their owner, and the state of a selection in motion (anchor,
// offset from the anchor, the area frame). Selected items carry state 1 in the low nibble of
// their flags; the set never owns its items, only its entries.

#include "graphics/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace capture {

class attribute;
class page;
class pinInst;
class pindef;
class schitem;

// The live item of the id on the page: what `pageStore::findItemById` finds, else a live segment
// of a wire or bus.
schitem* findLiveItem(page& pg, uint32_t id);

// An attribute (of an item or of one of its pins) picked on its own. The owner is re-found by
// its id after undo and redo.
struct selEntry {
    selEntry(schitem* owner, attribute* attr, pinInst* pin);
    // A pin of a block picked without its block.
    selEntry(schitem* owner, pindef* pin);
    bool matches(const schitem* owner, const attribute* attr, const pinInst* pin) const;
    bool matchesBlockPin(const schitem* owner, const pindef* pin) const;
    schitem* liveItem(page& pg) const;
    // The same target on another version of the owner: 0 found, 1 lost; the owner becomes the
    // new version either way.
    int rebind(schitem* newItem);
    // A new entry for the same target on the new version, or null.
    std::unique_ptr<selEntry> rebound(schitem* newItem) const;

    attribute* attr = nullptr;
    pindef* blockPin = nullptr;
    pinInst* pinInstance = nullptr;
    schitem* item = nullptr;
    uint32_t itemId = 0;
};

class schSelection {
public:
    schSelection() = default;
    ~schSelection();
    schSelection(const schSelection&) = delete;
    schSelection& operator=(const schSelection&) = delete;

    // Clears the item states, frees the entries, zeroes anchor and offset and hides the box.
    void clear();
    // Frees the entries and empties both lists; the items' states stay.
    void clearLists();

    // With withWire every live segment of the item's wire or bus joins too.
    int selectItem(schitem* item, bool withWire = false);
    void deselectItem(schitem* item);
    bool contains(const schitem* item) const;
    // Replaces a member by another version of it at the same place (the old loses its state).
    void replaceItem(schitem* old, schitem* now);

    int selectAttribute(schitem* item, attribute* attr, pinInst* pin);
    int deselectAttribute(schitem* item, attribute* attr, pinInst* pin);
    selEntry* findAttributeEntry(const schitem* item, const attribute* attr, const pinInst* pin) const;
    // A block pin: selecting does not look for the pin among the entries (callers ask
    // findBlockPinEntry first); deselecting answers 1 when the pin was selected.
    int selectBlockPin(schitem* item, pindef* pin);
    int deselectBlockPin(schitem* item, pindef* pin);
    selEntry* findBlockPinEntry(const schitem* item, const pindef* pin) const;

    // Brings the members back in line with the page's live versions after an edit superseded
    // some (a stale member is replaced by the live item of its id, or dropped): 1 when
    // something changed.
    int resync(page& pg);

    void updateBounds();
    int getBounds(zbox* out);
    bool boxContains(const zpoint& p) const;
    bool hitTest(const zpoint& p, int tolerance) const;

    // Clones of the members in state 1 appended to the other set, with anchor, offset and box.
    void copyItemsTo(schSelection& other) const;
    // Clones of the other set's members, each selected; anchor, offset and box taken over.
    void addCopiesOf(const schSelection& other);

    // Queries for the commands' enabling; each false on an empty set.
    bool hasPart() const;
    bool hasNamedConnector() const;
    bool hasBlock() const;
    // A block, or a part whose symbol names a schematic view (a view other than "*").
    bool hasViewedPart() const;
    // What Push descends from: the members, else the parts whose texts or pins are picked, in
    // their order and once each (a block picked by its name stands for the block).
    std::vector<schitem*> pushCandidates() const;
    // Whether one of those leads to a schematic, as hasViewedPart asks of the members.
    bool canPush() const;
    // The kind of dialog the members' graphics share: 1 shapes, 2 texts, 0 none (a member
    // without a graphic, a picture, a mixture).
    int commonGraphicKind() const;
    bool canRotate(int mode) const;
    bool canMirror(int mode) const;
    int contextMenuId() const;

    bool empty() const { return items.empty() && entries.empty(); }

    std::vector<schitem*> items;
    std::vector<std::unique_ptr<selEntry>> entries;
    zpoint anchor{};
    zpoint offset{};
    zbox box{};
    int boxShown = 0;
    zbox bounds{};
};

} // namespace capture
