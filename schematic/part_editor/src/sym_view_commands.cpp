// The part editor's Fit, Previous and scrolling, and the view stack every zoom and scroll fills.
#include "capture/part_editor/sym_commands.h"

#include "capture/cfg_keys.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_state.h"
#include "capture/symdef.h"

#include <algorithm>
#include <cmath>

namespace capture {

namespace {
// pushView drops the oldest view once this many are held, so Previous can step back at most twenty
// times.
constexpr size_t viewStackDepth = 20;
}

void symCommands::pushView(symState& state) {
    // Without a visible area nothing is pushed, and the zoom that asked for the push still goes
    // ahead.
    const std::optional<zbox> now = host_.visibleArea();
    if (!now)
        return;
    if (state.views.size() >= viewStackDepth)
        state.views.erase(state.views.begin());
    state.views.push_back(*now);
}

zbox symCommands::fitArea(const symState& state) {
    zbox e{0, 0, 40, 20};
    if (state.symbol) {
        state.symbol->extent(e, true);
        // The box from the origin is always in view.
        e.x1 = std::min(e.x1, 0);
        e.y1 = std::min(e.y1, 0);
        e.x2 = std::max(e.x2, e.x1 + state.symbol->width);
        e.y2 = std::max(e.y2, e.y1 + state.symbol->height);
    }
    // The setting is the share of the window's area the drawing should fill, so each side is
    // divided by its square root. At 64 percent s is 0.8, and a box of 40 by 20 grows to 50 by 25.
    const int32_t percent = std::clamp(static_cast<int32_t>(cfg::viewfitpercent.value), 50, 100);
    const double s = std::sqrt(percent / 100.0);
    int32_t w = e.x2 - e.x1, h = e.y2 - e.y1;
    const int32_t left = e.x1 - static_cast<int32_t>((1.0 - s) * (w / 2));
    const int32_t top = e.y1 - static_cast<int32_t>((1.0 - s) * (h / 2));
    w = static_cast<int32_t>(w / s);
    h = static_cast<int32_t>(h / s);
    return {0, 0, state.origin.x + left + w, state.origin.y + top + h};
}

int symCommands::zoomFit(symState& state) {
    // Pushed before the zoom, since visibleArea() afterwards would give the new view.
    pushView(state);
    host_.zoomToArea(fitArea(state));
    return 0;
}

int symCommands::zoomPrevious(symState& state) {
    if (state.views.empty())
        return 1;
    const zbox previous = state.views.back();
    // The view being left is not pushed, so repeated calls walk further back instead of switching
    // between two views.
    state.views.pop_back();
    host_.zoomToArea(previous);
    return 0;
}

bool symCommands::scroll(symState& state, int hCode, int hPosition, int vCode, int vPosition, bool stopAtEnd) {
    const std::optional<zbox> now = host_.visibleArea();
    if (!now)
        return false;
    const std::optional<zpoint> by = scrollMove(state.scrolling(), {now->x1, now->y1},
                                                {now->x2 - now->x1, now->y2 - now->y1}, hCode, hPosition, vCode,
                                                vPosition, stopAtEnd);
    if (!by)
        return false;
    // Pushed once a move is certain: a scroll that goes nowhere leaves the stack alone.
    pushView(state);
    host_.scrollBy(by->x, by->y);
    return true;
}

zpoint symCommands::scrollBarPositions(const symState& state) {
    const std::optional<zbox> now = host_.visibleArea();
    return now ? capture::scrollBarPositions(state.scrolling(), {now->x1, now->y1}) : zpoint{100, 100};
}

} // namespace capture
