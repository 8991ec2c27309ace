/*
 * Keeps the grab marks of a graphic, draws them and finds the one under a point. handlesOf asks
 * the graphic for its handle points and stores them without the offset; drawing adds the offset
 * and searching subtracts it, so both agree on where a mark stands. Mark sizes are in pixels and
 * are turned into logical units when a box is needed.
 */
#include "capture/handle_set.h"

#include "capture/draw_env.h"
#include "capture/gprim.h"

#include <algorithm>

namespace capture {

namespace {

constexpr colorref kHandleBlack = 0x000000;
constexpr colorref kHandleWhite = 0xffffff;

int drawHandleWith(const handleMark& h, const zpoint& offset) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    // Each setter hands back the old value, and they are restored below in reverse order.
    const colorref color = env->setColor(kHandleBlack);
    const colorref fill = env->setFillColor(kHandleWhite);
    const int32_t width = env->setLineWidth(0);
    const int32_t mode = env->setDrawMode(dmCopy);
    zpoint at;
    addTo(at, offset, h.pos);
    env->drawHandle(at, h.size, h.size);
    env->setDrawMode(mode);
    env->setLineWidth(width);
    env->setFillColor(fill);
    env->setColor(color);
    return 1;
}

} // namespace

void handleMark::set(const zpoint& point, int32_t sizePixels, int32_t handleKind) {
    pos = point;
    size = sizePixels;
    kind = handleKind;
}

zbox handleMark::box() const {
    drawenv* env = drawenv::current();
    if (!env)
        return {};
    // deviceToLogical converts a position, not a length, so the origin of the visible area is
    // taken off again. If size 8 maps to x 116 with the origin at 100, the length is 16 and half
    // is 8. A half of at least 1 keeps the box from collapsing when zoomed in.
    zpoint device{size, size};
    env->deviceToLogical(device);
    zpoint origin;
    env->getVisibleArea(&origin, nullptr);
    const int32_t half = std::max((device.x - origin.x) / 2, 1);
    return {pos.x - half, pos.y - half, pos.x + half, pos.y + half};
}

int handleMark::draw(const zpoint& offset) const {
    return drawHandleWith(*this, offset);
}

void handleSet::addHandles(const zpoint* points, const int32_t* kinds, int32_t count) {
    for (int32_t i = 0; points && kinds && i < count; ++i) {
        // One mark per position: the first kind given for a point wins.
        if (contains(points[i]))
            continue;
        handleMark h;
        h.set(points[i], handleMark::kSize, kinds[i]);
        marks.push_back(h);
    }
}

void handleSet::addHandles(const std::vector<zpoint>& points, const std::vector<int32_t>& kinds) {
    addHandles(points.data(), kinds.data(), static_cast<int32_t>(std::min(points.size(), kinds.size())));
}

int handleSet::contains(const zpoint& point) const {
    for (const handleMark& h : marks)
        if (h.pos == point)
            return 1;
    return 0;
}

int handleSet::drawAll() const {
    for (const handleMark& h : marks)
        h.draw(offset);
    return 1;
}

// The first match in insertion order is returned. The pointer goes into marks and is valid only
// until that list changes.
const handleMark* handleSet::findAt(const zpoint& point) const {
    const zpoint local{point.x - offset.x, point.y - offset.y};
    for (const handleMark& h : marks)
        if (h.hit(local))
            return &h;
    return nullptr;
}

handleSet handlesOf(gprim& graphic, const zpoint& offset) {
    std::vector<zpoint> points;
    std::vector<int32_t> kinds;
    graphic.getHandles(points, kinds);
    handleSet set(offset);
    set.addHandles(points, kinds);
    return set;
}

// Half the width of the first mark plus one, so a half of 4 gives 5.
int32_t grabTolerance(const handleSet& set) {
    if (set.marks.empty())
        return 1;
    const zbox b = set.marks.front().box();
    return std::max<int32_t>(1, (b.x2 - b.x1) / 2 + 1);
}

} // namespace capture
