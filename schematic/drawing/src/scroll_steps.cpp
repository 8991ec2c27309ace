/*
 * Turns scroll bar commands into distances in drawing units, and a view's origin back into scroll
 * bar positions from 0 to 100. scrollMove combines both axes and returns nothing if there is no
 * move to make.
 */
#include "capture/scroll_steps.h"

#include <algorithm>
#include <cmath>

namespace capture {

int32_t scrollAmount(int code, int position, int32_t origin, int32_t extent, int32_t total, int32_t margin,
                     int32_t fine, int32_t coarse) {
    const auto share = [extent](int32_t percent, int32_t sign) {
        // Small views still move: 1 percent of 50 truncates to 0 and becomes one unit, while 10
        // percent of 300 is 30.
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
        // Position 25 of a total of 2000 is 500; origin 120 and margin 30 leave a move of 350.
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
    // Exact halves go down: 12.5 gives 12 and 12.6 gives 13.
    if (exact - position > 0.5)
        ++position;
    return std::clamp(position, 0, 100);
}

std::optional<zpoint> scrollMove(const scrollSpan& span, zpoint origin, zpoint extent, int hCode, int hPosition,
                                 int vCode, int vPosition, bool stopAtEnd) {
    const int32_t dx = scrollAmount(hCode, hPosition, origin.x, extent.x, span.size.x, span.margin.x, span.fine,
                                    span.coarse);
    const int32_t dy = scrollAmount(vCode, vPosition, origin.y, extent.y, span.size.y, span.margin.y, span.fine,
                                    span.coarse);
    if (dx == 0 && dy == 0)
        return std::nullopt;
    // An axis that does not move counts as having room. With stopAtEnd, one axis at its end stops
    // the whole move, unless either axis goes backwards.
    const bool room = (origin.x + extent.x < span.size.x || dx == 0) && (origin.y + extent.y < span.size.y || dy == 0);
    if (stopAtEnd && !room && dx >= 0 && dy >= 0)
        return std::nullopt;
    return zpoint{dx, dy};
}

zpoint scrollBarPositions(const scrollSpan& span, zpoint origin) {
    // If either size is zero, both bars go to 100, not just the empty axis.
    if (span.size.x == 0 || span.size.y == 0)
        return {100, 100};
    return {scrollBarPosition(origin.x, span.margin.x, span.size.x),
            scrollBarPosition(origin.y, span.margin.y, span.size.y)};
}

} // namespace capture
