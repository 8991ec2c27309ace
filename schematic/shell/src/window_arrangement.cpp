/*
 * Turns a window command into an arrangement and works out, from plain numbers, where tiled or
 * cascaded windows go; a layout that cannot be made comes back as an empty vector.
 */
#include "capture/shell/window_arrangement.h"

#include <algorithm>

namespace capture {

std::optional<windowArrangement> arrangementOfCommand(int command) {
    switch (command) {
    case cmd::cascade:
        return windowArrangement::cascade;
    case cmd::tileHorizontally:
        return windowArrangement::tileHorizontally;
    case cmd::tileVertically:
        return windowArrangement::tileVertically;
    default:
        return std::nullopt;
    }
}

std::vector<tileSplit> tileSplits(windowArrangement arrangement, int count, int length, int gap) {
    std::vector<tileSplit> splits;
    // The last test keeps every share at one pixel or more. For 3 windows in 100 with gap 5, the
    // share is (100 - 10) / 3 = 30 and the splits are {1, 30} and {2, 30}.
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
    // All windows get one size, so that the lowest slot still ends inside the area.
    const int w = width - (slots - 1) * step, h = height - (slots - 1) * step;
    for (int i = 0; i < count; ++i) {
        const int at = (i % slots) * step;
        out.push_back({at, at, w, h});
    }
    return out;
}

} // namespace capture
