// What a page's validator asks of it: the connection targets at a point (pins of parts,
// ports, markers and view points, wires and buses), and the page's consistency check itself:
// sound item lists, item ids within the schematic's counter, and junctions that agree with
// the objects meeting at each connection point. Findings go to the consistency-check report.
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/hit_record.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/page_item_list.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/symdef.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <cstdlib>
#include <vector>

namespace capture {

namespace {

int32_t chebyshevDistance(const zpoint& a, const zpoint& b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// What meets at a point: every part, port, marker and view point pin there, and every wire or
// bus segment through it, with the copper each segment belongs to.
struct pointHit {
    const schitem* item;
    const copper* owner;
};

std::vector<pointHit> hitsAtPoint(pageStore& pg, const zpoint& point) {
    std::vector<pointHit> out;
    std::vector<pageStore::connectionHit> pins;
    // Pins are hit within the tolerance; 0 takes exactly those on the point.
    pg.findConnectionTargetAt(point, 0, 1 | 8, nullptr, nullptr, &pins);
    for (const pageStore::connectionHit& h : pins) {
        // A hidden pin joins the net its symbol names, never what lies at its point.
        const symdef* sym = h.item->getSymbol();
        int implicitPin = 0;
        if (sym && sym->pinAt(h.pin, &implicitPin) && implicitPin)
            continue;
        out.push_back({h.item, nullptr});
    }
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.wires), static_cast<pageItemList*>(&pg.buses)})
        for (schitem* item : visibleItems(*list))
            if (const copper* c = item->getCopperConst())
                for (const segment* s : c->liveSegments())
                    if (s->containsPoint(point))
                        out.push_back({s, c});
    return out;
}

// "<what>, bad schematic ID = <id>".
void reportBadId(const char* what, uint32_t id) {
    civReport::report(4, (std::string(what) + ", bad schematic ID = " + std::to_string(int32_t(id))).c_str());
}

} // namespace

int pageStore::findConnectionTargetAt(const zpoint& point, int tolerance, int kinds, schitem** itemOut,
                                      int* pinOut, std::vector<connectionHit>* all) {
    int nearest = 100;
    int unique = 0;
    auto offer = [&](schitem* item, int pin, int distance) {
        if (all)
            all->push_back({item, pin, distance});
        if (distance < nearest) {
            nearest = distance;
            unique = 1;
            if (itemOut)
                *itemOut = item;
            if (pinOut)
                *pinOut = pin;
        } else if (distance == nearest) {
            unique = 0;
        }
    };
    auto pinsOf = [&](pageItemList& list) {
        for (schitem* item : visibleItems(list)) {
            auto* e = dynamic_cast<epart*>(item);
            if (!e || item->hasFlag(0x100))
                continue;
            for (int i = 0; i < e->pinCount(); ++i) {
                zpoint at{};
                if (e->pinPosition(i, &at) != 0)
                    continue;
                int d = chebyshevDistance(at, point);
                if (d <= tolerance)
                    offer(item, i, d);
            }
        }
    };
    auto segmentsOf = [&](pageItemList& list) {
        for (schitem* item : visibleItems(list)) {
            const copper* c = item->getCopper();
            int32_t d = hitRecord::none;
            if (c && c->nearestSegment(point, tolerance, &d, nullptr) && d <= tolerance)
                offer(item, 0, d);
        }
    };
    if (kinds & 1) {
        pinsOf(parts);
        pinsOf(ports);
    }
    if (kinds & 8) {
        pinsOf(markers);
        pinsOf(viewPoints);
    }
    if (kinds & 2)
        segmentsOf(wires);
    if (kinds & 4)
        segmentsOf(buses);
    return unique;
}

int pageStore::validatePage(const pageStore* pg, void* argument) {
    if (!pg) {
        civReport::report(1, "page, invalid object");
        return 0;
    }
    return pg->validate(argument);
}

int pageStore::validate(void* argument) const {
    int result = validateLists() ? 1 : 0;
    for (const pageItemList* list : std::initializer_list<const pageItemList*>{
             &junctions, &parts, &ports, &wires, &graphics, &buses, &annotations, &viewPoints, &markers})
        if (!list->validateItems(argument))
            result = 0;

    // Ids beyond the schematic's counter.
    const uint32_t bound = owner ? owner->nextItemId : UINT32_MAX;
    auto checkIds = [&](const pageItemList& list, const char* what, const char* segmentWhat) {
        constPageItemListIter it(&list);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            if (item->id > bound) {
                reportBadId(what, item->id);
                result = 0;
            }
            const copper* c = segmentWhat ? item->getCopperConst() : nullptr;
            for (const list2pNode* n = c ? c->segments.head : nullptr; n; n = n->next)
                if (const auto* s = static_cast<const schitem*>(n->item); s->id > bound) {
                    reportBadId(segmentWhat, s->id);
                    result = 0;
                }
        }
    };
    checkIds(parts, "Part", nullptr);
    checkIds(ports, "Port", nullptr);
    checkIds(markers, "Marker", nullptr);
    checkIds(wires, "Wire", "Wire Segment");
    checkIds(buses, "Bus", "Bus Segment");
    checkIds(viewPoints, "ViewPoint", nullptr);
    checkIds(annotations, "Annotation", nullptr);

    // Junctions against the objects that meet at them. The hit collection walks the page's own
    // lists, which it does not change.
    pageStore& self = const_cast<pageStore&>(*this);
    std::vector<const junction*> live;
    for (const list2pNode* n = junctions.items.head; n; n = n->next)
        if (isLiveAt(static_cast<const schitem*>(n->item), this, false))
            live.push_back(static_cast<const junction*>(n->item));
    for (const junction* j : live) {
        const size_t n = hitsAtPoint(self, j->position).size();
        const char* finding = nullptr;
        if (n < 2)
            finding = "Junction, but < 2 objects";
        else if (j->hidden == 1 && n > 2)
            finding = "Junction not visible, but > 2 objects";
        else if (j->hidden != 1 && n == 2)
            finding = "Junction visible, but <= 2 objects";
        if (finding) {
            civReport::report(4, finding);
            result = 0;
        }
    }

    // Every end of every wire and bus segment: the objects meeting there (the segments of one
    // copper count once) need one junction for each pair of them.
    for (const pageItemList* list : std::initializer_list<const pageItemList*>{&wires, &buses}) {
        constPageItemListIter it(list);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            const copper* c = item->getCopperConst();
            if (!c)
                continue;
            for (const segment* s : c->liveSegments())
                for (const zpoint& point : {s->startPoint(), s->endPoint()}) {
                    std::vector<pointHit> merged;
                    for (const pointHit& h : hitsAtPoint(self, point))
                        if (!h.owner || std::none_of(merged.begin(), merged.end(),
                                                     [&](const pointHit& m) { return m.owner == h.owner; }))
                            merged.push_back(h);
                    const size_t objects = merged.size();
                    if (objects < 2)
                        continue;
                    size_t junctionsHere = 0;
                    for (const junction* j : live)
                        if (j->position == point && j->conn[0].item && j->conn[1].item &&
                            j->conn[0].item->id != j->conn[1].item->id)
                            ++junctionsHere;
                    const bool sound = (objects == 2 && junctionsHere == 1) ||
                                       (objects > 2 && junctionsHere == objects * (objects - 1) / 2);
                    if (!sound) {
                        civReport::report(4, "Junction, bad # of junctions at point");
                        result = 0;
                    }
                }
        }
    }
    return result;
}

} // namespace capture
