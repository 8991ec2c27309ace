#pragma once
// The tests' check of window rectangles against an arrangement (the unit tests of the
// arrangements and the frame's walk share it).
#include "capture/shell/window_arrangement.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace capture::test {

// True when the rectangles are tiled as the arrangement asks: for horizontal tiles the same
// width and left edge and y ranges that do not overlap; for vertical tiles the same height and
// top edge and x ranges that do not overlap; sizes along the axis within `slack` pixels of
// one another. Cascading asks for rectangles of one size, each one moved from the one before by
// the same step (more than `slack`) right and down, within `slack`.
inline bool isArranged(windowArrangement arrangement, const std::vector<tileRect>& windows, int slack) {
    if (windows.empty())
        return true;
    for (const tileRect& r : windows)
        if (r.width <= 0 || r.height <= 0)
            return false;
    if (arrangement == windowArrangement::cascade) {
        if (windows.size() < 2)
            return true;
        const int dx = windows[1].x - windows[0].x, dy = windows[1].y - windows[0].y;
        if (dx <= slack || dy <= slack)
            return false;
        for (size_t i = 1; i < windows.size(); ++i) {
            const tileRect& a = windows[i - 1];
            const tileRect& b = windows[i];
            if (std::abs(b.x - a.x - dx) > slack || std::abs(b.y - a.y - dy) > slack ||
                std::abs(b.width - windows[0].width) > slack ||
                std::abs(b.height - windows[0].height) > slack)
                return false;
        }
        return true;
    }
    const bool across = arrangement == windowArrangement::tileVertically;
    // Along the axis: start and extent; across it: start and extent.
    const auto along = [across](const tileRect& r) {
        return across ? std::pair{r.x, r.width} : std::pair{r.y, r.height};
    };
    const auto side = [across](const tileRect& r) {
        return across ? std::pair{r.y, r.height} : std::pair{r.x, r.width};
    };
    std::vector<std::pair<int, int>> spans;
    for (const tileRect& r : windows) {
        if (side(r) != side(windows.front()))
            return false;
        spans.push_back(along(r));
    }
    std::sort(spans.begin(), spans.end());
    int smallest = spans.front().second, largest = smallest;
    for (size_t i = 0; i < spans.size(); ++i) {
        smallest = std::min(smallest, spans[i].second);
        largest = std::max(largest, spans[i].second);
        if (i > 0 && spans[i - 1].first + spans[i - 1].second > spans[i].first)
            return false;
    }
    return largest - smallest <= slack;
}

} // namespace capture::test
