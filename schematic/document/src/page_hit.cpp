// What lies under a point, in a box, or matches a search on a page. The order in which the
// lists are walked decides which item wins a tie (the earlier one) and which match comes next.

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/hit_record.h"
#include "capture/junction.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/segment.h"
#include "capture/symdef.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

// Replaces the low four flag bits with 1 and keeps the rest: 0x106 becomes 0x101.
void selectItem(schitem* item) {
    item->flags = (item->flags & ~0xFu) | 1u;
}

void appendOnce(list2p& list, schitem* item) {
    if (!list.contains(item))
        list.append(item);
}

} // namespace

int page::itemTolerance() {
    return cfg::GRIDSIZE.value / 2;
}

// Integer arithmetic with a ceiling of 3: a grid of 10 gives 2 and a grid of 20 gives 3, not 5.
// Copper thus has to be hit more closely than other items, whose tolerance for the same grids is 5
// and 10.
int page::copperTolerance() {
    return std::min(cfg::GRIDSIZE.value / 4, 3);
}

// Asks every visible item for its hit at the point and replaces the held one only when the new one
// compares as strictly better. With no hit the result is null and *hit is reset to a default
// record.
schitem* page::findItemAt(const zpoint& point, hitRecord* hit) {
    schitem* best = nullptr;
    hitRecord held;
    pageItemList* const order[] = {&graphics, &wires, &buses, &parts, &ports, &annotations, &viewPoints, &markers};
    for (pageItemList* list : order) {
        const bool isCopper = list == &wires || list == &buses;
        const int tolerance = isCopper ? copperTolerance() : itemTolerance();
        for (schitem* item : visibleItems(*list)) {
            list2p hits;
            int out = 0;
            schitem* answer = item->hitTest(point, tolerance, &out, &hits);
            hitRecord candidate;
            bool found = false;
            for (list2pNode* n = hits.head; n; n = n->next) {
                auto* r = static_cast<hitRecord*>(n->item);
                // The first record serves as a fallback until the one for the answered item turns
                // up, which ends the search.
                if (!found || r->item == answer) {
                    candidate = *r;
                    found = true;
                }
                if (r->item == answer)
                    break;
            }
            // The records left in hits are deleted here, ahead of the continue below, so that
            // items without an answer release theirs too. candidate is a copy and outlives them.
            for (list2pNode* n = hits.head; n; n = n->next)
                delete static_cast<hitRecord*>(n->item);
            if (!answer)
                continue;
            if (!found) {
                // Wires and buses answer a segment and no record: rank it by its distance.
                candidate.item = answer;
                int32_t d = hitRecord::none;
                if (const copper* c = item->getCopper())
                    c->nearestSegment(point, tolerance, &d, nullptr);
                candidate.distance = candidate.edgeDistance = candidate.shapeDistance = d;
                candidate.centerDistance = answer->distanceToCenter(point);
            }
            if (!best || item->compareHits(&candidate, &held) < 0) {
                best = answer;
                held = candidate;
            }
        }
    }
    if (hit)
        *hit = best ? held : hitRecord{};
    return best;
}

// The same kind of walk as findItemAt, without the graphics list. With no hit the out values are
// set to null and to a default record, so nothing old remains in them.
attribute* page::findAttributeAt(const zpoint& point, schitem** itemOut, pinInst** pinOut, hitRecord* hit) {
    attribute* best = nullptr;
    hitRecord held;
    schitem* bestItem = nullptr;
    pinInst* bestPin = nullptr;
    pageItemList* const order[] = {&wires, &buses, &parts, &ports, &annotations, &viewPoints, &markers};
    for (pageItemList* list : order)
        for (schitem* item : visibleItems(*list)) {
            schitem* holder = nullptr;
            pinInst* pin = nullptr;
            hitRecord candidate;
            attribute* a = item->findAttributeAt(point, &holder, &pin, &candidate);
            if (!a || (best && compareHits(candidate, held) >= 0))
                continue;
            best = a;
            held = candidate;
            bestItem = holder ? holder : item;
            bestPin = pin;
        }
    if (itemOut)
        *itemOut = bestItem;
    if (pinOut)
        *pinOut = bestPin;
    if (hit)
        *hit = best ? held : hitRecord{};
    return best;
}

// Adds to selected what lies in the box, each item once. Wires and buses contribute the pieces
// that collectInsideBox finds, not themselves. The result looks at the whole list, so items
// already in it count too.
int page::selectInBox(const zbox& box, list2p& selected) {
    pageItemList* const order[] = {&graphics, &wires, &buses, &parts, &ports, &annotations, &viewPoints, &markers};
    for (pageItemList* list : order)
        for (schitem* item : visibleItems(*list)) {
            if (copper* c = item->getCopper()) {
                list2p inside;
                c->collectInsideBox(box, &inside);
                for (list2pNode* n = inside.head; n; n = n->next) {
                    selectItem(static_cast<schitem*>(n->item));
                    appendOnce(selected, static_cast<schitem*>(n->item));
                }
                continue;
            }
            if (item->isInsideBox(box, 0)) {
                selectItem(item);
                appendOnce(selected, item);
            }
        }
    return selected.count() > 0 ? 1 : 0;
}

// Wires and buses are taken segment by segment. The returned count is the length of the list,
// including what it held on entry.
int page::selectAll(list2p& selected) {
    auto take = [&](schitem* item) {
        selectItem(item);
        appendOnce(selected, item);
    };
    for (schitem* item : visibleItems(graphics))
        take(item);
    pageItemList* const coppers[] = {&wires, &buses};
    for (pageItemList* list : coppers)
        for (schitem* item : visibleItems(*list))
            if (copper* c = item->getCopper())
                for (segment* s : c->liveSegments())
                    if (!s->hasFlag(0x100))
                        take(s);
    pageItemList* const placed[] = {&parts, &ports, &annotations, &viewPoints, &markers};
    for (pageItemList* list : placed)
        for (schitem* item : visibleItems(*list)) {
            const symdef* sym = item->getSymbol();
            // Only annotations are filtered by symbol letter; one without a symbol is taken.
            if (list == &annotations && sym && (sym->typeLetter == 'k' || sym->typeLetter == 'b'))
                continue;
            take(item);
        }
    return selected.count();
}

// Returns the segment itself, not the wire or bus that holds it. The tolerance is wider than
// copperTolerance(): 5 against 2 for a grid of 10. nearestOut is left untouched when nothing is
// found.
schitem* page::nearestSegmentAt(const zpoint& point, zpoint* nearestOut) {
    schitem* best = nullptr;
    int32_t bestDistance = hitRecord::none;
    const int tolerance = cfg::GRIDSIZE.value / 2;
    pageItemList* const coppers[] = {&wires, &buses};
    for (pageItemList* list : coppers)
        for (schitem* item : visibleItems(*list)) {
            const copper* c = item->getCopper();
            int32_t d = hitRecord::none;
            zpoint at{};
            segment* s = c ? c->nearestSegment(point, tolerance, &d, &at) : nullptr;
            if (s && d < bestDistance) {
                best = s;
                bestDistance = d;
                if (nearestOut)
                    *nearestOut = at;
            }
        }
    return best;
}

// With countMode every visible item is matched, the answers are summed and the cursor is ignored.
// Otherwise the method stops at the first match after *cursor, stores it there and returns its
// answer, so repeated calls with the same cursor step through the matches until 0 comes back.
int page::findMatching(attrList* criteria, list2p* result, schitem** cursor, int countMode) {
    pageItemList* const order[] = {&parts, &ports, &wires, &buses, &annotations, &viewPoints, &markers};
    int total = 0;
    bool passedCursor = !cursor || !*cursor;
    for (pageItemList* list : order)
        for (schitem* item : visibleItems(*list)) {
            list2p scratch;
            int answer = item->matchAttributes(criteria, &scratch);
            if (countMode) {
                total += answer;
                if (result)
                    for (list2pNode* n = scratch.head; n; n = n->next)
                        result->append(n->item);
                continue;
            }
            if (!passedCursor) {
                // The cursor item itself is skipped, so the search goes on behind it. If it is no
                // longer among the visible items, the walk ends with 0 and the cursor unchanged.
                passedCursor = *cursor == item;
                continue;
            }
            if (!answer)
                continue;
            if (cursor)
                *cursor = item;
            if (result)
                for (list2pNode* n = scratch.head; n; n = n->next)
                    result->append(n->item);
            return answer;
        }
    return countMode ? total : 0;
}

// Finds the wire or bus at a pin given by package reference and displayed pin name, both compared
// without regard to case. A null argument gives null.
schitem* page::findCopperAtPin(const char* packageReference, const char* pinText) {
    if (!packageReference || !pinText)
        return nullptr;
    for (schitem* item : visibleItems(parts)) {
        auto* e = dynamic_cast<epart*>(item);
        const char* pkgref = item->attrs ? item->attrs->valueOfKind(akPKGREF) : nullptr;
        if (!e || !pkgref || strcasecmp(pkgref, packageReference) != 0)
            continue;
        for (int i = 0; i < e->pinCount(); ++i) {
            const char* shown = e->pinDisplayName(i);
            if (!shown || strcasecmp(shown, pinText) != 0)
                continue;
            const jnlist* joins = e->getJunctionsConst();
            for (const list2pNode* n = joins ? joins->items.head : nullptr; n; n = n->next) {
                const auto* j = static_cast<const junction*>(n->item);
                int side = 0;
                // isAtPin also tells which end of the junction holds the part, so the other end is
                // 1 - side. Only copper there is an answer; a pin joined straight to another part
                // keeps the search going.
                if (!isLiveAt(j, this, false) || !j->isAtPin(e, i, &side))
                    continue;
                schitem* other = j->conn[1 - side].item;
                if (other && other->getCopper())
                    return other;
            }
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace capture
