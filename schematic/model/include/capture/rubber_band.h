#pragma once
// The rubber-band objects of a drag: what follows the mouse while items are moved. A drag's
// record keeps the objects the dragged items make (makeRubberBand); an object whose flag bit 0
// is set goes to the front of the list, any other to the end. The drag engine moves an
// attached point's coordinates only where the stretch tests allow it (drag_stretch.h).

#include "graphics/geometry.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace capture {

class schitem;

class rbBaseObj {
public:
    virtual ~rbBaseObj() = default;

    // Adds an object to this drag's list: at the front when its flag bit 0 is set.
    rbBaseObj* add(std::unique_ptr<rbBaseObj> object);
    const std::deque<std::unique_ptr<rbBaseObj>>& objects() const { return objects_; }

    uint32_t flags = 0;
    const void* endNodes[2] = {nullptr, nullptr}; // the drag engine's nodes, not owned
    int32_t word = 0;
    zbox box{};
    schitem* item = nullptr; // not owned

private:
    std::deque<std::unique_ptr<rbBaseObj>> objects_;
};

// A dragged block: its bounds, the block, whether it is selected as a whole, and the point the
// drag started from when a corner is stretched.
class rbBlock : public rbBaseObj {
public:
    rbBlock(const zbox& bounds, schitem* block, bool selected, const zpoint* from);
    bool hasPoint = false;
    zpoint point{};
};

// One pin that follows a dragged part or block.
class rbPin : public rbBaseObj {
public:
    rbPin(const zpoint& at, schitem* owner, int32_t pinIndex, int32_t pinWidth, bool selected);
    zpoint point{};
    int32_t pin = 0;
    int32_t width = 1;
};

// The bounds of a dragged part or marker that wires are kept out of.
class rbObstruction : public rbBaseObj {
public:
    rbObstruction(const zbox& bounds, schitem* owner, bool selected);
};

} // namespace capture
