#pragma once
// The grab handles of the selected graphics: small squares at the points the graphics report
// (box corners, circle points, polyline vertices, an arc's middle point). The selection of the
// schematic editor and of the part editor keeps one set each; it fills it from the selected
// graphics, draws it over the page on every paint, and finds the handle under the cursor when a
// drag starts; a changed selection repaints the window, which takes the old handles away. An offset is added
// to every handle when it is drawn or hit, so that the handles of graphics drawn at an offset appear in
// place.

#include "graphics/geometry.h"

#include <cstdint>
#include <vector>

namespace capture {

class handleMark {
public:
    static constexpr int32_t kSize = 9; // device pixels

    void set(const zpoint& point, int32_t sizePixels, int32_t handleKind);
    // The handle's box in drawing units around its point: half the size converted from device
    // pixels, at least 1. All zero without a drawing environment.
    zbox box() const;
    int hit(const zpoint& point) const { return box().contains(point) ? 1 : 0; }
    // Black on white, pen width 0, copy mode; 0 without a drawing environment.
    int draw(const zpoint& offset) const;

    zpoint pos{};
    int32_t size = kSize;
    int32_t kind = 0; // the handle kinds of the graphics: circle points, box corners, vertex
};

class handleSet {
public:
    explicit handleSet(const zpoint& offsetPoint = {}) : offset(offsetPoint) {}

    // A handle of size 9 for each point the set does not hold yet; the first kind given for a
    // point stays.
    void addHandles(const zpoint* points, const int32_t* kinds, int32_t count);
    void addHandles(const std::vector<zpoint>& points, const std::vector<int32_t>& kinds);
    int contains(const zpoint& point) const;
    int drawAll() const;
    // The first handle, in the order added, whose box holds the point (less the offset).
    const handleMark* findAt(const zpoint& point) const;
    void clear() { marks.clear(); }
    int count() const { return static_cast<int>(marks.size()); }

    std::vector<handleMark> marks;
    zpoint offset;
};

class gprim;

// The handles a graphic reports, drawn and hit at the offset. The one rule both editors use:
// a selection of one graphic shows its handles, and a press on one reshapes it.
handleSet handlesOf(gprim& graphic, const zpoint& offset = {});
// How near a point must be to a handle's point for the graphic to take it: half a handle, at
// least 1 (needs the window's drawing environment, as the handles' boxes do).
int32_t grabTolerance(const handleSet& set);

// out = point + offset.
inline void addTo(zpoint& out, const zpoint& offset, const zpoint& point) {
    out = {point.x + offset.x, point.y + offset.y};
}

} // namespace capture
