#pragma once
// Looking at drawn pixels: where the ink is, and how alike two inked areas are.

#include <graphics/device_context.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace capture::test {

// Ink is any pixel that is clearly not the paper.
inline bool isInk(colorref c, colorref paper = 0xffffff) {
    const int d = std::abs(int(c & 0xff) - int(paper & 0xff)) +
                  std::abs(int((c >> 8) & 0xff) - int((paper >> 8) & 0xff)) +
                  std::abs(int((c >> 16) & 0xff) - int((paper >> 16) & 0xff));
    return d > 200;
}

// A grid of ink flags.
struct inkMap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<bool> ink;
    bool at(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y * width + x)];
    }
    int32_t count() const { return static_cast<int32_t>(std::count(ink.begin(), ink.end(), true)); }
};

// The ink of an area of an image, cut to its bounding box (empty when there is none).
inline inkMap inkIn(const deviceContext& image, const zbox& area) {
    zbox bounds{area.x2, area.y2, area.x1, area.y1};
    for (int32_t y = area.y1; y < area.y2; ++y)
        for (int32_t x = area.x1; x < area.x2; ++x)
            if (isInk(image.pixel(x, y))) {
                bounds.x1 = std::min(bounds.x1, x);
                bounds.y1 = std::min(bounds.y1, y);
                bounds.x2 = std::max(bounds.x2, x + 1);
                bounds.y2 = std::max(bounds.y2, y + 1);
            }
    inkMap m;
    if (bounds.x2 <= bounds.x1)
        return m;
    m.width = bounds.x2 - bounds.x1;
    m.height = bounds.y2 - bounds.y1;
    m.ink.resize(static_cast<size_t>(m.width * m.height));
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x)
            m.ink[static_cast<size_t>(y * m.width + x)] = isInk(image.pixel(bounds.x1 + x, bounds.y1 + y));
    return m;
}

// The map turned by 90 degrees counter-clockwise on the screen (left to right becomes bottom
// to top), clockwise, or mirrored left to right.
inline inkMap transformed(const inkMap& m, int how) {
    inkMap out;
    const bool swap = how != 2;
    out.width = swap ? m.height : m.width;
    out.height = swap ? m.width : m.height;
    out.ink.resize(m.ink.size());
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x) {
            int32_t nx = x, ny = y;
            if (how == 0) // counter-clockwise
                nx = y, ny = m.width - 1 - x;
            else if (how == 1) // clockwise
                nx = m.height - 1 - y, ny = x;
            else // mirrored
                nx = m.width - 1 - x;
            out.ink[static_cast<size_t>(ny * out.width + nx)] = m.at(x, y);
        }
    return out;
}
inline constexpr int turnLeft = 0;
inline constexpr int turnRight = 1;
inline constexpr int mirrorLeftRight = 2;

// Intersection over union of two maps laid over each other at their top-left corners.
inline double likeness(const inkMap& a, const inkMap& b) {
    int32_t both = 0, either = 0;
    const int32_t w = std::max(a.width, b.width), h = std::max(a.height, b.height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            both += a.at(x, y) && b.at(x, y);
            either += a.at(x, y) || b.at(x, y);
        }
    return either ? static_cast<double>(both) / either : 0;
}

} // namespace capture::test
