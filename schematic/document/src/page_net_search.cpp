// Searching a page for the items of a net by its simulator name, and searching the child
// schematics of the page's parts.
#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/marker.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/segment.h"
#include "capture/sim_name_map.h"
#include "capture/symdef.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

// Compares simulator names, mapped through the schematic's name map and without regard to case,
// with a net name and records the items that match. findNet does this for one page, either
// counting all matches or stepping from item to item behind a cursor. The child searches share
// searchChildren, which opens a part's child schematic, hands its pages to a callback and releases
// it again; the callbacks start the same search on the child page, so deeper levels are reached by
// recursion.
bool mapsTo(const simNameMap& map, const std::optional<std::string>& name, const char* netName) {
    const std::optional<std::string> mapped = name ? map.mapName(*name) : std::nullopt;
    return mapped && strcasecmp(mapped->c_str(), netName) == 0;
}

// Runs the search in the child schematic of every visible part that opens one.
template <class Search> int searchChildren(page& pg, int* countOut, Search search) {
    if (countOut)
        *countOut = 0;
    schematic* sch = pg.owner;
    int first = 0;
    for (schitem* item : visibleItems(pg.parts)) {
        auto* p = dynamic_cast<part*>(item);
        schematic* child = nullptr;
        // A part whose child does not open is passed over and leaves the return code as it is.
        if (!p || p->openChildSchematic(sch, "DEFAULT", &child) != 0 || !child)
            continue;
        int found = 0;
        const int rc = child->visitAllPages([&](page& childPage) { return search(childPage, found); });
        // The first failure is kept for the return value, yet the remaining parts are still
        // searched and counted.
        if (rc && !first)
            first = rc;
        if (countOut)
            *countOut += found;
        if (schematicListMgr* list = schematicListMgr::installed())
            list->release(child, 0);
    }
    return first;
}

} // namespace

int page::findNet(const char* netName, std::vector<pageHit>* result, schitem** cursor, int countMode) {
    const simNameMap* map = owner ? owner->nameMap() : nullptr;
    if (!map || !netName)
        return 0;
    int total = 0;
    bool passedCursor = !cursor || !*cursor;
    // The hits of one item, and how many it counts.
    auto hitsOf = [&](schitem* item, std::vector<pageHit>& hits) {
        if (auto* c = dynamic_cast<copper*>(item)) {
            // A wire or bus matches as a whole and gives one hit per live segment; -1 stands for a
            // hit without a pin.
            if (mapsTo(*map, simulatorNodeName(*item, owner), netName))
                for (segment* s : c->liveSegments())
                    hits.push_back({s, this, owner, -1});
            return;
        }
        const symdef* sym = item->getSymbol();
        if (sym && (sym->typeLetter == 'g' || sym->typeLetter == 'h' || sym->typeLetter == 'o')) {
            if (mapsTo(*map, simulatorNodeName(*item, owner), netName))
                hits.push_back({item, this, owner, -1});
            return;
        }
        auto* e = dynamic_cast<epart*>(item);
        const char* refdes = e ? e->getRefdes() : nullptr;
        if (!sym || !refdes || !*refdes)
            return;
        for (int i = 0; i < sym->getPinCount(); ++i) {
            const char* pinName = sym->pinDefAt(i)->getName();
            // A pin whose name finds an attribute on the symbol is left out. Two matching pins
            // give two hits for the same item, told apart by their index.
            if (!sym->findPinAttribute(pinName) && mapsTo(*map, simulatorPinName(owner, refdes, pinName), netName))
                hits.push_back({item, this, owner, i});
        }
    };
    // The cursor is only an item pointer, so resuming depends on this order of lists staying the
    // same between calls.
    for (pageItemList* list : {static_cast<pageItemList*>(&wires), static_cast<pageItemList*>(&buses),
                               static_cast<pageItemList*>(&parts), static_cast<pageItemList*>(&ports)})
        for (schitem* item : visibleItems(*list)) {
            std::vector<pageHit> hits;
            hitsOf(item, hits);
            if (countMode) {
                for (const pageHit& h : hits)
                    total += result ? appendUniqueHit(*result, h) : 1;
                continue;
            }
            // The cursor item itself is skipped too: with matches at A and C, a null cursor yields
            // A, cursor A yields C, and cursor C yields 0.
            if (!passedCursor) {
                passedCursor = *cursor == item;
                continue;
            }
            if (hits.empty())
                continue;
            if (cursor)
                *cursor = item;
            int added = 0;
            for (const pageHit& h : hits)
                added += result ? appendUniqueHit(*result, h) : 1;
            return added;
        }
    return countMode ? total : 0;
}

int page::findNetInChildren(const char* netName, std::vector<pageHit>* result, int* countOut) {
    return searchChildren(*this, countOut, [&](page& childPage, int& found) {
        found += childPage.findNet(netName, result, nullptr, 1);
        // The nested call sets its count to 0 first, so it needs a counter of its own: 2 hits here
        // and 3 below give 5, where passing found itself would lose the 2.
        int deeper = 0;
        const int rc = childPage.findNetInChildren(netName, result, &deeper);
        found += deeper;
        return rc;
    });
}

int page::findInChildren(attrList* criteria, list2p* result, int* countOut) {
    return searchChildren(*this, countOut, [&](page& childPage, int& found) {
        found += childPage.findMatching(criteria, result, nullptr, 1);
        int deeper = 0;
        const int rc = childPage.findInChildren(criteria, result, &deeper);
        found += deeper;
        return rc;
    });
}

} // namespace capture
