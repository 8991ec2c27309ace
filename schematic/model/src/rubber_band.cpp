/*
 * Builds the objects of a rubber-band tree: each constructor records its item, geometry and a
 * selected mark in bit 0 of flags, which add later reads to place the object among its siblings.
 */
#include "capture/rubber_band.h"

namespace capture {

rbBaseObj* rbBaseObj::add(std::unique_ptr<rbBaseObj> object) {
    if (!object)
        return nullptr;
    rbBaseObj* raw = object.get();
    // Selected objects go before the others. The parent owns the object from here on, so the
    // returned raw pointer is only a view of it.
    if (raw->flags & 1)
        objects_.push_front(std::move(object));
    else
        objects_.push_back(std::move(object));
    return raw;
}

rbBlock::rbBlock(const zbox& bounds, schitem* block, bool selected, const zpoint* from) {
    box = bounds;
    item = block;
    flags = selected ? 1 : 0;
    if (from) {
        hasPoint = true;
        point = *from;
    }
}

rbPin::rbPin(const zpoint& at, schitem* owner, int32_t pinIndex, int32_t pinWidth, bool selected)
    : point(at), pin(pinIndex), width(pinWidth) {
    item = owner;
    flags = selected ? 1 : 0;
}

rbObstruction::rbObstruction(const zbox& bounds, schitem* owner, bool selected) {
    box = bounds;
    item = owner;
    flags = selected ? 1 : 0;
}

} // namespace capture
