#include "capture/shell/window_arrangement.h"

#include <algorithm>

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

namespace {

bool sameRect(const tileRect& a, const tileRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

bool isArranged(windowArrangement arrangement, const std::vector<tileRect>& windows, int slack) {
    if (windows.empty())
        return true;
    for (const tileRect& r : windows)
        if (r.width <= 0 || r.height <= 0)
            return false;
    if (arrangement == windowArrangement::cascade)
        return std::all_of(windows.begin(), windows.end(), [&](const tileRect& r) { return sameRect(r, windows.front()); });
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
