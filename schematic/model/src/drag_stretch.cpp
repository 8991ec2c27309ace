#include "capture/drag_stretch.h"

namespace capture {

namespace {

activeViewSource& viewSourceSlot() {
    static activeViewSource source = nullptr;
    return source;
}

// The corner rules: for each grabbed corner, on which side of the anchor a point must lie for
// its x (first) and its y (second) to follow.
bool cornerHolds(int corner, bool forX, int32_t x, int32_t y, const zpoint& a) {
    switch (corner) {
    case 1:
        return forX ? (x >= a.x && y >= a.y) : (x <= a.x && y <= a.y);
    case 2:
        return forX ? (x >= a.x && y <= a.y) : (x <= a.x && y >= a.y);
    case 3:
        return forX ? (x <= a.x && y <= a.y) : (x >= a.x && y >= a.y);
    case 4:
        return forX ? (x <= a.x && y >= a.y) : (x >= a.x && y <= a.y);
    default:
        return false;
    }
}

} // namespace

stretchState& dragStretch() {
    static stretchState state;
    return state;
}

int stretchMovesX(int32_t x, int32_t y) {
    const stretchState& s = dragStretch();
    if (!s.active)
        return 1;
    return s.allowX && cornerHolds(s.corner, true, x, y, s.anchor) ? 1 : 0;
}

int stretchMovesY(int32_t x, int32_t y) {
    const stretchState& s = dragStretch();
    if (!s.active)
        return 1;
    return s.allowY && cornerHolds(s.corner, false, x, y, s.anchor) ? 1 : 0;
}

dragView& currentDragView() {
    static dragView view;
    return view;
}

activeViewSource setActiveViewSource(activeViewSource source) {
    const activeViewSource previous = viewSourceSlot();
    viewSourceSlot() = source;
    return previous;
}

void dragBitmapCreate() {
    dragView& view = currentDragView();
    view = dragView{};
    const activeViewSource source = viewSourceSlot();
    const std::optional<zbox> client = source ? source() : std::nullopt;
    if (!client)
        return;
    view.present = true;
    view.clientRect = *client;
    view.width = client->x2 - client->x1;
    view.height = client->y2 - client->y1;
    if (view.width > 0 && view.height > 0)
        view.bitmap.assign(static_cast<size_t>(view.width) * static_cast<size_t>(view.height), 0);
}

void dragBitmapFree() {
    currentDragView().bitmap.clear();
    currentDragView().bitmap.shrink_to_fit();
}

} // namespace capture
