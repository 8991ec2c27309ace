#include "capture/shell/window_arrangement.h"

#include <algorithm>
#include <cstdlib>

namespace capture {

std::optional<windowArrangement> arrangementOfCommand(int command) {
    switch (command) {
    case windowcmd::cascade:
        return windowArrangement::cascade;
    case windowcmd::tileHorizontally:
        return windowArrangement::tileHorizontally;
    case windowcmd::tileVertically:
        return windowArrangement::tileVertically;
    default:
        return std::nullopt;
    }
}

std::vector<tileSplit> tileSplits(windowArrangement arrangement, int count, int length, int gap) {
    std::vector<tileSplit> splits;
    if (arrangement == windowArrangement::cascade || count < 2 || gap < 0 || length - (count - 1) * gap < count)
        return splits;
    const int share = (length - (count - 1) * gap) / count;
    for (int i = 1; i < count; ++i)
        splits.push_back({i, share});
    return splits;
}

std::vector<tileRect> cascadeRects(int count, int width, int height, int step) {
    std::vector<tileRect> out;
    if (count < 1 || width < 1 || height < 1)
        return out;
    step = std::max(step, 1);
    // How many windows go down the diagonal before it starts again: the windows keep at least
    // half the area.
    const int slots = std::max(1, std::min(count, std::min(width, height) / 2 / step + 1));
    const int w = width - (slots - 1) * step, h = height - (slots - 1) * step;
    for (int i = 0; i < count; ++i) {
        const int at = (i % slots) * step;
        out.push_back({at, at, w, h});
    }
    return out;
}

bool isArranged(windowArrangement arrangement, const std::vector<tileRect>& windows, int slack) {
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
                std::abs(b.width - windows[0].width) > slack || std::abs(b.height - windows[0].height) > slack)
                return false;
        }
        return true;
    }
    const bool across = arrangement == windowArrangement::tileVertically;
    // Along the axis: start and extent; across it: start and extent.
    const auto along = [across](const tileRect& r) { return across ? std::pair{r.x, r.width} : std::pair{r.y, r.height}; };
    const auto side = [across](const tileRect& r) { return across ? std::pair{r.y, r.height} : std::pair{r.x, r.width}; };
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

} // namespace capture
