// Adding items to the page's lists and taking them out. The item classes call these from their
// own insertion and removal; other code calls the item's operation.
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/symdef.h"

#include <strings.h>

namespace capture {

namespace {

// The type a marker's MARKERTYPE value names; NODE when absent or unknown.
enum class markerType { node = 0, current = 1, voltageDiff = 2, viewPoint = 3, device = 4 };

// The match ignores case, and a marker without an attribute list counts as node, like one with no
// value.
markerType markerTypeOf(const schitem* marker) {
    const char* value = marker->attrs ? marker->attrs->valueOfKind(akMARKERTYPE) : nullptr;
    if (!value)
        return markerType::node;
    // The position of a name here is cast straight to markerType, so the two must keep the same
    // order: "viewpoint" matches entry 3 and gives markerType::viewPoint. A new type needs an
    // entry in both, and the loop's bound of 5 raised.
    static const char* const names[] = {"NODE", "CURRENT", "VOLTAGEDIFF", "VIEWPOINT", "DEVICE"};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(value, names[i]) == 0)
            return static_cast<markerType>(i);
    return markerType::node;
}

} // namespace

// Shared tail of the simple add methods. A null item returns 1 before the list, the level or the
// modified state is touched. The level is stamped so that undo can tell in which step the item
// appeared.
int pageStore::enterItem(pageItemList& list, schitem* item, bool append, int modifiedWith, bool stamp) {
    if (!item)
        return 1;
    if (append)
        list.append(item);
    if (stamp)
        stampUndoLevel(item);
    markModified(modifiedWith);
    return 0;
}

// Takes the item off the list without deleting it; the pointer stays good for the caller. A null
// item, or one that was not on the list, returns 1 and leaves the page unmarked.
int pageStore::leaveItem(pageItemList& list, schitem* item, bool markChange) {
    if (!item || !list.remove(item))
        return 1;
    if (markChange)
        markModified(0);
    return 0;
}

// Walks the lists in the caller's order and joins the item's pins to what it meets, noting in the
// result which kinds of item accepted a connection. An item that is no epart connects to nothing
// here but is still appended. The order also decides when the item itself enters its home list, so
// reordering the arrays in the callers changes behaviour.
pageStore::connectResult pageStore::connectNewItem(schitem* item, list2p* created, pageItemList* const* order,
                                                   int count, pageItemList* home, bool append) {
    connectResult result;
    auto* electrical = dynamic_cast<epart*>(item);
    for (int i = 0; i < count; ++i) {
        pageItemList* l = order[i];
        const bool copperList = l == &wires || l == &buses;
        if (!copperList && electrical) {
            // A bounded walk: items appended while it runs are not met.
            pageItemListIter it(l);
            const schitem* bound = it.last(1);
            // An empty list has no bound, and the walk is then skipped.
            for (schitem* other = bound ? it.first(1) : nullptr; other; other = it.next(1)) {
                // With noAppend the item may already stand on the list, and must not be connected
                // to itself.
                if (other != item && electrical->connectPinsTo(other, this) != 0) {
                    if (l == &parts)
                        result.toPart = true;
                    else if (l == &viewPoints)
                        result.toViewPoint = true;
                    else if (l == &ports)
                        result.toPort = true;
                    else
                        result.toMarker = true;
                }
                // Tested after the body, so that the bound itself is still handled.
                if (other == bound)
                    break;
            }
        }
        if (copperList && electrical) {
            // Every wire and bus meets the item's pins.
            pageItemListIter it(l);
            const schitem* bound = it.last(1);
            for (schitem* other = bound ? it.first(1) : nullptr; other; other = it.next(1)) {
                // Here the wire or bus does the connecting, not the item, and it is handed the
                // caller's created list.
                if (copper* c = other->getCopper(); c && c->connectTo(item, this, created) != 0)
                    result.toCopper = true;
                if (other == bound)
                    break;
            }
        }
        // The append happens at the home list's own turn, after that list was walked. A part is
        // therefore on the page before ports and wires are met, while a marker, whose list comes
        // last, joins it after all connections are made. A null home appends nothing.
        if (l == home && append)
            home->append(item);
    }
    return result;
}

// Order number and level are given only to a junction that has none yet, so one put back on the
// page keeps both.
int pageStore::addJunction(schitem* j) {
    if (!j)
        return 1;
    junctions.append(j);
    if (auto* placed = dynamic_cast<junction*>(j); placed && placed->pageOrder == 0)
        placed->pageOrder = nextJunctionOrder++;
    if (j->stamp < 1)
        stampUndoLevel(j);
    return 0;
}

// The junction is parked in detachedJunctions rather than freed, since undo may need it again;
// discardRedo later deletes parked ones whose level lies above the page's.
int pageStore::removeJunction(schitem* j) {
    if (!j || !junctions.remove(j))
        return 1;
    keepDetachedJunction(j);
    // Only a junction from an earlier level joins the nets: at undo level 5, one stamped 3 does,
    // one stamped 5 does not.
    if (j->stamp >= 1 && j->stamp < undoLevel)
        j->joinNets(this);
    return 0;
}

// A nonzero noAppend connects the item and marks the page but leaves the parts list alone. What
// was connected is not reported back.
int pageStore::addPart(schitem* item, list2p* created, int noAppend) {
    if (!item)
        return 1;
    pageItemList* const order[] = {&parts, &ports, &viewPoints, &markers, &wires, &buses};
    connectNewItem(item, created, order, 6, &parts, noAppend == 0);
    markModified(1);
    return 0;
}

int pageStore::removePart(schitem* item) {
    return leaveItem(parts, item, true);
}

// Differs from addPart in that the item enters the ports list, and only after all six lists were
// walked; removePort is its counterpart.
int pageStore::addBasepart(schitem* item, list2p* created, int noAppend) {
    if (!item)
        return 1;
    pageItemList* const order[] = {&parts, &viewPoints, &markers, &ports, &wires, &buses};
    connectNewItem(item, created, order, 6, nullptr, false);
    if (noAppend == 0)
        ports.append(item);
    markModified(1);
    return 0;
}

int pageStore::removePort(schitem* item) {
    return leaveItem(ports, item, true);
}

// Hands back the pointer it was given, null included, so the result does not tell whether anything
// was added.
schitem* pageStore::addWire(schitem* item) {
    enterItem(wires, item, true, 1, true);
    return item;
}

// Returns the item even when it was not on the list; the caller still has to deal with the object.
schitem* pageStore::removeWire(schitem* item) {
    leaveItem(wires, item, true);
    return item;
}

schitem* pageStore::addBus(schitem* item) {
    enterItem(buses, item, true, 1, true);
    return item;
}

schitem* pageStore::removeBus(schitem* item) {
    leaveItem(buses, item, true);
    return item;
}

// Returns 0 even for a null item, unlike removeGraphic, which returns 1 for it.
int pageStore::addGraphic(schitem* item) {
    enterItem(graphics, item, true, 0, true);
    return 0;
}

int pageStore::removeGraphic(schitem* item) {
    return leaveItem(graphics, item, true);
}

int pageStore::addViewPoint(schitem* item, list2p* created, int noAppend) {
    if (!item)
        return 1;
    pageItemList* const order[] = {&parts, &viewPoints, &ports, &wires, &buses};
    const connectResult r = connectNewItem(item, created, order, 5, &viewPoints, noAppend == 0);
    markModified(0);
    const symdef* sym = item->getSymbol();
    // A symbol with another letter than 'v' needs no connection: the page is marked again with 1
    // and the call succeeds. For 'v', or with no symbol, the result depends on what was met.
    if (sym && sym->typeLetter != 'v') {
        markModified(1);
        return 0;
    }
    const bool connected = r.toPart || r.toViewPoint || r.toPort || r.toCopper;
    // The code is a notice, not a refusal: the view point has been appended by now unless noAppend
    // was set.
    return connected ? 0 : pageerr::viewPointIgnored;
}

int pageStore::removeViewPoint(schitem* item) {
    if (leaveItem(viewPoints, item, true) != 0)
        return 1;
    // leaveItem has already turned away a null item, so the symbol can be asked for here.
    if (const symdef* sym = item->getSymbol(); sym && sym->typeLetter == 'j' && owner)
        owner->markModified(1);
    return 0;
}

int pageStore::addAnnotation(schitem* item) {
    if (!item)
        return 1;
    if (pageAttrs) {
        // A title block shows the page's own values.
        static constexpr int kinds[] = {akPAGESIZE, akPAGETITLE, akPAGENO, akPAGECOUNT};
        // Values the page does not have are skipped, leaving the annotation's own text in place.
        // This runs before the item is listed.
        for (int kind : kinds)
            if (const char* value = pageAttrs->valueOfKind(kind))
                if (auto* a = dynamic_cast<annotation*>(item))
                    a->setKindValue(kind, value);
    }
    return enterItem(annotations, item, true, 0, true);
}

int pageStore::removeAnnotation(schitem* item) {
    return leaveItem(annotations, item, true);
}

int pageStore::addMarker(schitem* item, list2p* created, int noAppend) {
    if (!item)
        return 1;
    const markerType type = markerTypeOf(item);
    pageItemList* const order[] = {&parts, &ports, &wires, &buses, &markers};
    const connectResult r = connectNewItem(item, created, order, 5, &markers, noAppend == 0);
    markModified(0);
    // Markers matter to the schematic itself only while its root collects simulation data;
    // removeMarker applies the same test.
    if (owner && owner->root()->collectsSimulationData())
        owner->markModified(1);
    // A part satisfies all marker types, so it is tested first. Without one, device and current
    // markers get their own codes, and the rest need a port, wire or bus. A node marker touching
    // just a wire returns 0, a current marker there returns currentMarkerIgnored. The marker is
    // not taken off the page in either case.
    if (r.toPart)
        return 0;
    if (type == markerType::device)
        return pageerr::deviceMarkerUnbound;
    if (type == markerType::current)
        return pageerr::currentMarkerIgnored;
    if (!r.toPort && !r.toCopper)
        return pageerr::markerIgnored;
    return 0;
}

int pageStore::removeMarker(schitem* item) {
    if (leaveItem(markers, item, true) != 0)
        return 1;
    if (owner && owner->root()->collectsSimulationData())
        owner->markModified(1);
    return 0;
}

} // namespace capture
