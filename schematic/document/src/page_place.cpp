// Placing items on a page automatically, and applying a design's per-instance overrides to it.
#include "capture/attr_list.h"
#include "capture/display_layer.h"
#include "capture/epart.h"
#include "capture/page.h"
#include "capture/page_size.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/target_index.h"
#include "capture/units.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

// Finds the spot for items that are placed by the program, and hands stored per-instance
// attributes to the items they name. placePart fills rows from left to right and moves its
// caller's position on, so repeated calls lay out a series; placeAtPin turns an item to suit a pin
// and moves it there. applyTargetAttributes narrows the targets to those of this page when it is
// given groups, and applyTargets walks each target's cursor along the instance path and sets it
// back afterwards.
bool overlaps(const zbox& a, const zbox* b) {
    return b && a.intersect(*b);
}

// The placed box of an item's symbol at a position, without turn or mirror.
bool placedBoxAt(const schitem* item, const zpoint& at, zbox& out) {
    const symdef* sym = item->getSymbol();
    if (!sym || sym->placedBounds(at.x, at.y, 0, 0, &out) != 0)
        return false;
    out.normalize();
    return true;
}

// The turn that brings an item's connection side to a pin pointing into its body that way.
int turnsForPinDirection(char direction) {
    switch (direction) {
    case 'u':
        return 2;
    case 'd':
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Tests the placed box against the page edge and the title block only; overlap with other parts is
// not looked for. A null item or one without a usable symbol box gives pageFull as well.
int page::placePart(schitem* item, zpoint& position, int gapX, int gapY) {
    if (!item)
        return pageerr::pageFull;
    zbox titleBox;
    const zbox* title = nullptr;
    if (schitem* tb = findTitleBlock()) {
        tb->getBounds(&titleBox);
        titleBox.normalize();
        title = &titleBox;
    }
    int pageWidth = 0;
    int pageHeight = 0;
    int pinToPin = 10;
    pageSizeInfo(sizeCode, &pageWidth, &pageHeight, &pinToPin, nullptr);
    // Size code X takes its dimensions from the page itself instead of the size table.
    if (sizeCode == 'X' || sizeCode == 'x') {
        pageWidth = width;
        pageHeight = height;
    }
    toPinGrid(pinToPin, static_cast<char>(unit), &pageWidth, &pageHeight);

    zbox box;
    if (!placedBoxAt(item, position, box))
        return pageerr::pageFull;
    // With a page 1100 wide, gapX 20 and a box ending at 1090, 1110 exceeds the width and the part
    // wraps. If the lowest part of the old row ends at 240 and gapY is 30, the new position is
    // (20, 270).
    if (box.x2 + gapX > pageWidth || overlaps(box, title)) {
        // A new row below the parts of the requested row.
        int bottom = 0;
        constPartIter it(&parts);
        for (const schitem* other = it.first(1); other; other = it.next(1)) {
            // Parts belong to the same row only when their position.y is exactly equal.
            if (other->position.y != position.y)
                continue;
            zbox b;
            other->getBounds(&b);
            b.normalize();
            bottom = std::max(bottom, b.y2);
        }
        position = zpoint{gapX, bottom + gapY};
        if (!placedBoxAt(item, position, box) || box.y2 + gapY > pageHeight || overlaps(box, title))
            return pageerr::pageFull;
    }
    if (auto* p = dynamic_cast<part*>(item))
        p->pg = this;
    item->moveBy(zpoint{position.x - item->position.x, position.y - item->position.y});
    addPart(item, nullptr, 0);
    stampUndoLevel(item);
    // Leaves y alone, so the next call with this position continues the same row, gapX to the
    // right of this part.
    position.x = box.x2 + gapX;
    return 0;
}

int page::placeAtPin(schitem* item, const char* labelText, const char* refdes, const char* pinName) {
    if (!item || !refdes || !pinName)
        return pageerr::partNotFound;
    schitem* host = nullptr;
    partiter it(&parts);
    for (schitem* p = it.first(1); p && !host; p = it.next(1)) {
        const char* value = p->attrs ? p->attrs->valueOfKind(akREFDES) : nullptr;
        if (value && strcasecmp(value, refdes) == 0)
            host = p;
    }
    auto* electrical = dynamic_cast<epart*>(host);
    if (!electrical)
        return pageerr::partNotFound;
    int index = -1;
    // The pins are counted off until a null name ends them; the first name that matches, without
    // regard to case, wins.
    for (int i = 0;; ++i) {
        int flag = 0;
        const char* name = host->getPinName(i, &flag);
        if (!name)
            break;
        if (strcasecmp(name, pinName) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return pageerr::badPinOffset;
    zpoint at;
    if (int rc = electrical->pinPosition(index, &at))
        return rc;

    const symdef* sym = host->getSymbol();
    const pindef* pin = sym ? sym->pinDefAt(index) : nullptr;
    const char direction = pin ? pin->orientation : 'h';
    // A 'v' pin gets one turn and a mirror here and none from the loop below, since
    // turnsForPinDirection returns 0 for it.
    if (direction == 'v') {
        item->rotate90(nullptr);
        item->mirror(nullptr);
    }
    for (int turn = 0; turn < turnsForPinDirection(direction); ++turn)
        item->rotate90(nullptr);
    // The distance is taken from the position the item has after turning, so the item lands on the
    // pin even if the turns shifted it.
    item->moveBy(zpoint{at.x - item->position.x, at.y - item->position.y});

    attribute* label = nullptr;
    if (attribute* own = item->attrs ? item->attrs->findByKind(akLABEL) : nullptr) {
        // The change is made on a clone with the inherited flag cleared; the label that was found
        // stays as it is.
        label = own->cloneAttribute();
        label->flags &= ~afInherited;
        label->setValue(labelText ? labelText : "");
    } else {
        label = new attribute(akLABEL, labelText ? labelText : "", LAYER_ATTRIBUTES);
    }
    item->assignAttributes(nullptr, label, this, owner);
    addBasepart(item, nullptr, 0);
    stampUndoLevel(item);
    return 0;
}

int page::clearPartAndWireValues() {
    for (pageItemList* l : {static_cast<pageItemList*>(&wires), static_cast<pageItemList*>(&parts)}) {
        pageItemListIter it(l);
        for (schitem* item = it.first(1); item; item = it.next(1))
            item->clearAttributeValues();
    }
    return 0;
}

int page::applyTargetAttributes(const list2p& targets, targetPageGroups* groups) {
    std::string prefix = owner ? owner->instancePath : std::string();
    if (prefix.size() > 1024)
        prefix.resize(1024);
    // The list may hold plain attributes too, so isTargetAttr has to be asked before the cast.
    const auto eachTarget = [&](auto visit) {
        for (const list2pNode* n = targets.head; n; n = n->next)
            if (auto* a = static_cast<attribute*>(n->item); a->isTargetAttr())
                visit(static_cast<targetAttr*>(a));
    };
    if (!groups) {
        std::vector<targetAttr*> all;
        eachTarget([&](targetAttr* t) { all.push_back(t); });
        applyTargets(all, prefix);
        return 0;
    }
    // Only the targets that name this page can reach its items; every other one that is not
    // consumed is left with its cursor at the start, as one that was looked at.
    if (!groups->describes(targets, prefix))
        groups->rebuild(targets, prefix);
    if (!groups->cursorsAtStart())
        eachTarget([](targetAttr* t) {
            if (!t->consumed)
                t->ascend(true);
        });
    // The counter shows whether anything but matchPrefix moved a cursor. From 500 to 512 with 12
    // own moves, the groups may note the cursors as put back; at 515 the 3 extra moves came from
    // elsewhere, and the next page resets the cursors.
    const uint64_t before = targetAttr::cursorMoves();
    const std::vector<targetAttr*>* mine = groups->onPage(pageNumber());
    const uint64_t ownMoves = mine ? applyTargets(*mine, prefix) : 0;
    // What the items did with the targets may have moved other cursors: then the next page
    // puts them back first.
    if (targetAttr::cursorMoves() - before == ownMoves)
        groups->cursorsPutBack(targetAttr::cursorMoves());
    return 0;
}

uint64_t page::applyTargets(const std::vector<targetAttr*>& targets, const std::string& prefix) {
    uint64_t ownMoves = 0;
    std::vector<part*> swapped;
    for (targetAttr* t : targets) {
        if (t->consumed)
            continue;
        int32_t err = 0;
        uint32_t itemId = 0;
        const uint64_t movesBefore = targetAttr::cursorMoves();
        const bool matched = t->matchPrefix(prefix);
        ownMoves += targetAttr::cursorMoves() - movesBefore;
        // The order matters: page and id are read at the cursor, which stands in the right place
        // only after the prefix has matched.
        const bool forThisPage =
            matched && t->pageAtCursorEquals(pageNumber(), &err) && err == 0 && t->idAtCursor(itemId) == 0;
        if (!forThisPage) {
            t->ascend(true);
            continue;
        }
        // The item takes the target while its cursor stands on this page's level: below the
        // root the path's leading levels are this instance's, not deeper ones.
        schitem* item = findItemById(itemId);
        if (item)
            item->setAttribute(t);
        t->ascend(true);
        if (!item)
            continue;
        // Parts are gathered once each and their swaps applied after the loop, when all targets
        // have been handed out. Two SWAPPIN targets for one part therefore lead to a single
        // applyPinSwaps call.
        if (std::strstr(t->name(), "SWAPPIN"))
            if (auto* p = dynamic_cast<part*>(item);
                p && std::find(swapped.begin(), swapped.end(), p) == swapped.end())
                swapped.push_back(p);
    }
    for (part* p : swapped)
        p->applyPinSwaps(0);
    return ownMoves;
}

} // namespace capture
