// The scroll bars of a schematic view: the page's extent with its border strips, the move of a
// scroll-bar code, and where the bars stand for the area shown.
#include "capture/shell/sched_view.h"

#include "capture/cfg_keys.h"
#include "capture/draw_env.h"
#include "capture/page.h"

#include <optional>

namespace capture {

bool schView::getExtent(zpoint& size, zpoint& margin) const {
    if (!env_ || !page_)
        return false;
    int w = 0, h = 0;
    page_->getSize(&w, &h, nullptr, nullptr);
    size = {env_->unitsToDevice(w), env_->unitsToDevice(h)};
    // The side strips widen the drawing, the top and bottom strips make it taller.
    int mx = 0, my = 0;
    (void)page_->borderMargins(&mx, &my);
    margin = {mx, my};
    size.x += 2 * margin.x;
    size.y += 2 * margin.y;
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
    const scrollSpan span{size, margin, static_cast<int32_t>(cfg::FinePanDelta.value),
                          static_cast<int32_t>(cfg::CoarsePanDelta.value)};
    const std::optional<zpoint> by = scrollMove(span, origin, extent, hCode, hPosition, vCode, vPosition, stopAtEnd);
    if (!by)
        return false;
    pushView();
    const bool drawing = env_->beginDraw(drawNow, nullptr, nullptr) != 0;
    env_->scrollBy(by->x, by->y);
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
    return capture::scrollBarPositions(scrollSpan{size, margin}, origin);
}

} // namespace capture
