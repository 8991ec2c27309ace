#include "capture/attr_list.h"
#include "capture/draw_env.h"
#include "capture/epart.h"
#include "capture/pin_inst.h"

namespace capture {

// The pin-attribute slots hand the work to the pin instance; its attributes stand at page
// coordinates of their own, placed at the pin when they were set.

attribute* epart::pinRemoveAttribute(pinInst* pin, attribute* a, pageStore*, int) {
    attrList* list = pin ? pin->attributes() : nullptr;
    if (!list || !a || list->indexOf(a) < 0)
        return nullptr;
    pin->removeAttribute(a);
    // A simulation result is only hidden and still stands for itself; anything else is gone.
    return list->indexOf(a) < 0 ? nullptr : a;
}

void epart::pinMoveAttributeTo(pinInst* pin, attribute* a, int dx, int dy) {
    if (pin && a)
        pin->moveAttributeTo(*a, dx, dy);
}

int epart::invalidateExtent() {
    if (drawenv* env = drawenv::current()) {
        zbox extent;
        getExtent(&extent);
        extent.normalize();
        extent.inflate(3);
        env->invalidate(&extent, false);
    }
    for (auto& pin : pins)
        pin->invalidateAttributes(nullptr, 0);
    return 0;
}

} // namespace capture
