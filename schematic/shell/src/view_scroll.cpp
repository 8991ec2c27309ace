// The scroll bars of a schematic view: how far a scroll-bar code moves the view, and where the
// bars stand for the area shown.
#include "capture/shell/sched_view.h"

#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/page.h"
#include "capture/zborder.h"

#include <algorithm>
#include <cmath>

namespace capture {

int32_t scrollAmount(int code, int position, int32_t origin, int32_t extent, int32_t total, int32_t margin,
                     int32_t fine, int32_t coarse) {
    const auto share = [extent](int32_t percent, int32_t sign) {
        const int32_t d = percent * extent / 100;
        return d == 0 ? sign : sign * d;
    };
    switch (code) {
    case scrollcode::lineUp:
        return share(fine, -1);
    case scrollcode::lineDown:
        return share(fine, 1);
    case scrollcode::pageUp:
        return share(coarse, -1);
    case scrollcode::pageDown:
        return share(coarse, 1);
    case scrollcode::thumbPosition:
        return total * position / 100 - origin - margin;
    case scrollcode::top:
        return -origin;
    case scrollcode::bottom:
        return total - origin;
    default:
        return 0;
    }
}

int scrollBarPosition(int32_t origin, int32_t margin, int32_t total) {
    if (total == 0)
        return 100;
    const double exact = (static_cast<double>(origin) + margin) * 100.0 / total;
    int position = static_cast<int>(std::trunc(exact));
    if (exact - position > 0.5)
        ++position;
    return std::clamp(position, 0, 100);
}

bool schView::getExtent(zpoint& size, zpoint& margin) const {
    if (!env_ || !page_)
        return false;
    int w = 0, h = 0, code = 0;
    page_->getSize(&w, &h, &code, nullptr);
    size = {env_->unitsToDevice(w), env_->unitsToDevice(h)};
    margin = {};
    const borderParams border = zborder::getSizeParams(static_cast<char>(code));
    if (layerAt(LAYER_PAGEBOUNDARY).isShown() && border.style == 1) {
        // The side strips widen the drawing, the top and bottom strips make it taller.
        margin = {env_->unitsToDevice(border.vMargin), env_->unitsToDevice(border.hMargin)};
        size.x += 2 * margin.x;
        size.y += 2 * margin.y;
    }
    return true;
}

bool schView::scroll(bool vertical, int code, int position) {
    return vertical ? scrollByCodes(scrollcode::none, 0, code, position, false)
                    : scrollByCodes(code, position, scrollcode::none, 0, false);
}

bool schView::scrollBoth(int hCode, int hPosition, int vCode, int vPosition) {
    return scrollByCodes(hCode, hPosition, vCode, vPosition, true);
}

bool schView::scrollByCodes(int hCode, int hPosition, int vCode, int vPosition, bool stopAtEnd) {
    zpoint size, margin;
    if (!getExtent(size, margin))
        return false;
    currentDrawenv scope(env_);
    zpoint origin, extent;
    env_->getVisibleArea(&origin, &extent);
    const auto fine = static_cast<int32_t>(cfg::FinePanDelta.value);
    const auto coarse = static_cast<int32_t>(cfg::CoarsePanDelta.value);
    const int32_t dx = scrollAmount(hCode, hPosition, origin.x, extent.x, size.x, margin.x, fine, coarse);
    const int32_t dy = scrollAmount(vCode, vPosition, origin.y, extent.y, size.y, margin.y, fine, coarse);
    if (dx == 0 && dy == 0)
        return false;
    // Stepping toward the right or the bottom stops once the view shows the drawing's end there.
    const bool room = (origin.x + extent.x < size.x || dx == 0) && (origin.y + extent.y < size.y || dy == 0);
    if (stopAtEnd && !room && dx >= 0 && dy >= 0)
        return false;
    pushView();
    const bool drawing = env_->beginDraw(drawNow, nullptr, nullptr) != 0;
    env_->scrollBy(dx, dy);
    if (drawing)
        env_->endDraw(false, false);
    afterChange();
    return true;
}

zpoint schView::scrollBarPositions() const {
    zpoint size, margin;
    if (!getExtent(size, margin))
        return {100, 100};
    zpoint origin, extent;
    env_->getVisibleArea(&origin, &extent);
    if (size.x == 0 || size.y == 0)
        return {100, 100};
    return {scrollBarPosition(origin.x, margin.x, size.x), scrollBarPosition(origin.y, margin.y, size.y)};
}

} // namespace capture
