// What a probe name reads through junctions: the item and pin at the far side of each live
// junction of an item, and from a wire the device pin nearest to where it was reached.

#include "capture/junction.h"
#include "capture/jconn_array.h"
#include "capture/marker.h"
#include "capture/wire.h"

namespace capture {

std::vector<probeLink> junctionFarSides(schitem& item) {
    std::vector<probeLink> out;
    jnlist* list = item.getJunctions();
    if (!list)
        return out;
    jctsIter it(list);
    for (schitem* s = it.first(); s; s = it.next()) {
        auto* j = static_cast<junction*>(s);
        // The item's own first entry asks for the entry beside it; an item without entries
        // (a copper end) takes whatever the far side holds.
        junctionPin query{&item, -1, -1};
        for (const junctionSide& side : j->conn)
            if (side.item == &item && side.entryCount() > 0) {
                query.pin = side.members->entry(0)->pin;
                query.member = side.members->entry(0)->member;
                break;
            }
        junctionPin far;
        const int found = j->findConnection(query, far);
        if (found == 0 || !far.item)
            continue;
        probeLink link;
        link.item = far.item;
        link.pin = found > 0 ? far.pin : -1;
        link.at = j->position;
        out.push_back(link);
    }
    return out;
}

probeLink wireNearestDevicePin(const probeLink& reached) {
    probeLink out;
    const auto* w = dynamic_cast<const wire*>(reached.item);
    junctionPin pin;
    if (w && w->nearestDevicePinTo(reached.at, pin)) {
        out.item = pin.item;
        out.pin = pin.pin;
        out.at = reached.at;
    }
    return out;
}

} // namespace capture
