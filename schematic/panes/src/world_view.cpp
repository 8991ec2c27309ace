/*
 * Decides which handle of a rectangular frame a point is on, and reshapes the frame when that
 * handle is dragged. The hit test yields a handle code, which the drag function takes together
 * with the frame and pointer position at the press. Each result is worked out from that starting
 * frame, so rounding does not build up while the caller keeps passing it. Nothing is kept between
 * calls, and the hit test needs x1 <= x2 and y1 <= y2, the order orderedBox gives.
 */
#include "capture/panes/world_view.h"

#include <cmath>
#include <cstdlib>

namespace capture {

namespace {

constexpr int32_t nearDistance = 5;
constexpr double flatRatio = 0.05;

bool near(int32_t a, int32_t b) {
    // Strictly less: with an edge at 100, 96 and 104 are near, 95 and 105 are not.
    return std::abs(a - b) < nearDistance;
}

int32_t trunc(double v) {
    return static_cast<int32_t>(std::trunc(v));
}

} // namespace

zbox orderedBox(const zbox& b) {
    return {std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2), std::max(b.y1, b.y2)};
}

int worldHitTest(const zbox& f, const zpoint& p) {
    using namespace worldhandle;
    const bool insideX = p.x > f.x1 && p.x < f.x2;
    const bool insideY = p.y > f.y1 && p.y < f.y2;
    // Corners go before edges: (103, 53) on a frame starting at (100, 50) is also near the top
    // edge, which would win if tested first.
    if (near(p.x, f.x1) && near(p.y, f.y1))
        return topLeft;
    if (near(p.x, f.x2) && near(p.y, f.y1))
        return topRight;
    if (near(p.x, f.x2) && near(p.y, f.y2))
        return bottomRight;
    if (near(p.x, f.x1) && near(p.y, f.y2))
        return bottomLeft;
    if (insideX && near(p.y, f.y1))
        return top;
    if (insideX && near(p.y, f.y2))
        return bottom;
    if (insideY && near(p.x, f.x1))
        return left;
    if (insideY && near(p.x, f.x2))
        return right;
    if (p.x >= f.x1 && p.x <= f.x2 && p.y >= f.y1 && p.y <= f.y2)
        return inside;
    return outside;
}

zbox worldDragFrame(int handle, const zbox& f0, const zpoint& press, const zpoint& p) {
    using namespace worldhandle;
    zbox f = f0;
    if (handle == inside) {
        const int32_t dx = p.x - press.x, dy = p.y - press.y;
        return {f0.x1 + dx, f0.y1 + dy, f0.x2 + dx, f0.y2 + dy};
    }
    // Height over width. A zero width gives 0 instead of a division by zero, so corner drags
    // flatten the frame and edge drags leave it alone.
    const double h = f0.x2 == f0.x1 ? 0.0 : static_cast<double>(f0.y2 - f0.y1) / static_cast<double>(f0.x2 - f0.x1);
    switch (handle) {
    case topLeft:
        f.x1 = p.x;
        f.y1 = f0.y2 - trunc(h * (f0.x2 - p.x));
        break;
    case topRight:
        f.x2 = p.x;
        f.y1 = f0.y2 - trunc(h * (p.x - f0.x1));
        break;
    case bottomRight:
        f.x2 = p.x;
        f.y2 = f0.y1 + trunc(h * (p.x - f0.x1));
        break;
    case bottomLeft:
        f.x1 = p.x;
        f.y2 = f0.y1 + trunc(h * (f0.x2 - p.x));
        break;
    case top:
        if (h > flatRatio) {
            f.y1 = p.y;
            // Half the change in width goes to each side, keeping the centre. For 100,50,300,150
            // with the top dragged to y 0: 150 / 0.5 - 200 = 100, so r is 50 and x runs from 50 to
            // 350.
            const int32_t r = trunc(((f0.y2 - p.y) / h - (f0.x2 - f0.x1)) * 0.5);
            f.x1 = f0.x1 - r;
            f.x2 = f0.x2 + r;
        }
        break;
    case bottom:
        if (h > flatRatio) {
            f.y2 = p.y;
            const int32_t r = trunc(((p.y - f0.y1) / h - (f0.x2 - f0.x1)) * 0.5);
            f.x1 = f0.x1 - r;
            f.x2 = f0.x2 + r;
        }
        break;
    case right:
        if (h > flatRatio) {
            f.x2 = p.x;
            const int32_t r = trunc((h * (p.x - f0.x1) - (f0.y2 - f0.y1)) * 0.5);
            f.y1 = f0.y1 - r;
            f.y2 = f0.y2 + r;
        }
        break;
    case left:
        if (h > flatRatio) {
            f.x1 = p.x;
            const int32_t r = trunc((h * (f0.x2 - p.x) - (f0.y2 - f0.y1)) * 0.5);
            f.y1 = f0.y1 - r;
            f.y2 = f0.y2 + r;
        }
        break;
    default:
        break;
    }
    return f;
}

std::array<zbox, 8> worldFrameRects(const zbox& f) {
    const int32_t l = f.x1, t = f.y1, r = f.x2, b = f.y2;
    // Edge strips first (top, right, bottom, left), then the corner squares clockwise from the top
    // left.
    return {{{l, t - 2, r, t + 2},
             {r - 2, t, r + 2, b},
             {l, b - 2, r, b + 2},
             {l - 2, t, l + 2, b},
             {l - 3, t - 3, l + 3, t + 3},
             {r - 3, t - 3, r + 3, t + 3},
             {r - 3, b - 3, r + 3, b + 3},
             {l - 3, b - 3, l + 3, b + 3}}};
}

} // namespace capture
