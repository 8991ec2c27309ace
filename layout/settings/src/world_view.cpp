/*
 * Shrinks an image to a miniature and lets the visible window be shown and dragged as a frame on a
 * picture of the whole world. setWorld takes the proportions, fit scales them into the client
 * area, and frame and toBoard convert from board to pixels and back through that fit. A drag runs
 * through buttonDown, mouseMove and buttonUp: the first stores the frame and the grip, the second
 * derives a new frame from them, the last turns it into a zoom request. Without a valid world no
 * fit exists and a press starts no drag.
 */
#include "pcb/settings/world_view.h"

#include <algorithm>
#include <cstdlib>

namespace pcb::settings {

// A target pixel takes the brightest value of its source block, channel by channel, so a thin
// light line on a dark ground survives shrinking where an average would fade it.
std::vector<uint8_t> fitMiniature(const std::vector<uint8_t>& rgb, int width, int height, int toWidth,
                                  int toHeight) {
    if (width < 1 || height < 1 || toWidth < 1 || toHeight < 1 || rgb.size() < size_t(width) * size_t(height) * 3)
        return {};
    std::vector<uint8_t> out(size_t(toWidth) * size_t(toHeight) * 3);
    // The source columns (rows) a target column (row) covers: [first, last), at least one.
    const auto span = [](int i, int from, int to) {
        // Shrinking 10 to 4, column 1 covers [2, 5); enlarging 2 to 4, it covers [0, 1). The
        // product is taken in 64 bits so that it cannot overflow.
        const int first = int(int64_t(i) * from / to);
        const int last = std::max(first + 1, int((int64_t(i) + 1) * from / to));
        return std::pair{std::min(first, from - 1), std::min(last, from)};
    };
    for (int y = 0; y < toHeight; ++y) {
        const auto [y0, y1] = span(y, height, toHeight);
        for (int x = 0; x < toWidth; ++x) {
            const auto [x0, x1] = span(x, width, toWidth);
            uint8_t best[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = rgb.data() + (size_t(sy) * size_t(width) + size_t(x0)) * 3;
                for (int sx = x0; sx < x1; ++sx, p += 3)
                    for (int c = 0; c < 3; ++c)
                        best[c] = std::max(best[c], p[c]);
            }
            uint8_t* q = out.data() + (size_t(y) * size_t(toWidth) + size_t(x)) * 3;
            q[0] = best[0], q[1] = best[1], q[2] = best[2];
        }
    }
    return out;
}

void CWorldView::setWorld(const WorldArea& world) {
    world_ = world;
    bitmapW_ = bitmapH_ = 0;
    if (world.valid && world.width > 0 && world.height > 0) {
        bitmapW_ = BitmapWidth;
        bitmapH_ = int(BitmapWidth / (double(world.width) / double(world.height)));
    }
}

// Full height is tried first, then full width: with a = 2 in a client of 300 by 200, 400 is too
// wide, so the fit is 300 by 150 with offsetY 25.
std::optional<CWorldView::Fit> CWorldView::fit() const {
    if (bitmapW_ <= 0 || bitmapH_ == 0)
        return std::nullopt;
    const double a = double(bitmapW_) / bitmapH_;
    Fit f;
    f.height = clientH_;
    f.width = int(a * clientH_);
    if (clientW_ < f.width) {
        f.width = clientW_;
        f.height = int(clientW_ / a);
    }
    f.offsetX = f.width < clientW_ ? (clientW_ - f.width) / 2 : 0;
    f.offsetY = f.height < clientH_ ? (clientH_ - f.height) / 2 : 0;
    if (f.width <= 0 || f.height <= 0)
        return std::nullopt;
    return f;
}

std::optional<PixelRect> CWorldView::frame(const VisibleWindow& v) const {
    if (!world_.valid || world_.width <= minWorld_ || world_.height <= minWorld_)
        return std::nullopt;
    const auto f = fit();
    if (!f)
        return std::nullopt;
    const double wl = world_.centreX - world_.width / 2.0, wt = world_.centreY + world_.height / 2.0;
    auto px = [&](int32_t x) { return int((x - wl) / world_.width * f->width) + f->offsetX; };
    auto py = [&](int32_t y) { return int((wt - y) / world_.height * f->height) + f->offsetY; };
    PixelRect r{px(v.minX), py(v.maxY), px(v.maxX), py(v.minY)};
    // A small frame grows evenly about its middle: 2 pixels become 8, while an odd width such as 3
    // ends at 7.
    if (r.right - r.left < 8) {
        const int grow = (8 - (r.right - r.left)) / 2;
        r.left -= grow, r.right += grow;
    }
    if (r.bottom - r.top < 8) {
        const int grow = (8 - (r.bottom - r.top)) / 2;
        r.top -= grow, r.bottom += grow;
    }
    r.left = std::max(r.left, 4), r.top = std::max(r.top, 4);
    r.right = std::min(r.right, clientW_ - 4), r.bottom = std::min(r.bottom, clientH_ - 4);
    return r;
}

std::optional<std::pair<int32_t, int32_t>> CWorldView::toBoard(int x, int y) const {
    if (!world_.valid || world_.width <= minWorld_ || world_.height <= minWorld_)
        return std::nullopt;
    const auto f = fit();
    if (!f)
        return std::nullopt;
    const double wl = world_.centreX - world_.width / 2.0, wb = world_.centreY - world_.height / 2.0;
    const int32_t bx = int32_t(wl + double(x - f->offsetX) / f->width * world_.width);
    const int32_t by = int32_t(wb + world_.height - double(y - f->offsetY) / f->height * world_.height);
    return std::pair{bx, by};
}

int CWorldView::hitTest(int x, int y, const VisibleWindow& v) const {
    const auto r = frame(v);
    if (!r)
        return DragNone;
    const bool nearL = std::abs(x - r->left) <= 4, nearR = std::abs(x - r->right) <= 4;
    const bool nearT = std::abs(y - r->top) < 5, nearB = std::abs(y - r->bottom) < 5;
    const bool betweenX = r->left < x && x < r->right, betweenY = r->top < y && y < r->bottom;
    // Codes run clockwise from 0 at the top left to 7 at the left edge. Corners go first, since a
    // point just inside a corner also passes the edge and inside tests.
    if (nearL && nearT)
        return 0;
    if (nearR && nearT)
        return 2;
    if (nearR && nearB)
        return 4;
    if (nearL && nearB)
        return 6;
    if (betweenX && nearT)
        return 1;
    if (betweenX && nearB)
        return 5;
    if (betweenY && nearL)
        return 7;
    if (betweenY && nearR)
        return 3;
    if (betweenX && betweenY)
        return DragMove;
    return DragNone;
}

void CWorldView::buttonDown(int x, int y, const VisibleWindow& v) {
    startX_ = x, startY_ = y;
    mode_ = hitTest(x, y, v);
    dragging_ = mode_ != DragNone;
    const auto r = dragging_ ? frame(v) : std::nullopt;
    if (!r) {
        pressed_ = drag_ = PixelRect{};
        dragging_ = false;
        return;
    }
    pressed_ = drag_ = *r;
}

void CWorldView::mouseMove(int x, int y) {
    if (!dragging_)
        return;
    const int L = pressed_.left, T = pressed_.top, R = pressed_.right, B = pressed_.bottom;
    const double r = R == L ? 0.0 : double(B - T) / (R - L);
    // A move starts from the pressed frame, not from the last dragged one, so rounding does not
    // build up.
    PixelRect d = pressed_;
    // The top and bottom drags divide by r, which would make a nearly flat frame huge, so edge
    // drags leave such a frame as pressed.
    const bool flat = r <= 0.05;
    switch (mode_) {
    case DragMove:
        d = {L + x - startX_, T + y - startY_, R + x - startX_, B + y - startY_};
        break;
    // A corner follows x and derives y from the ratio, the opposite corner fixed: a 100 by 50
    // frame at 0, 0 with its left pulled to 20 gets its top at 10.
    case 0:
        d.left = x, d.top = B - int(r * (R - x));
        break;
    case 2:
        d.right = x, d.top = B - int(r * (x - L));
        break;
    case 4:
        d.right = x, d.bottom = T + int(r * (x - L));
        break;
    case 6:
        d.left = x, d.bottom = T + int(r * (R - x));
        break;
    case 1:
    case 5: {
        if (flat)
            break;
        // Width follows height about the middle: for a 100 by 50 frame at 0, 0, y = -10 on the top
        // edge gives w = 120 and t = 10, so left is -10 and right 110.
        const int w = int((mode_ == 1 ? B - y : y - T) / r);
        const int t = (w - (R - L)) / 2;
        (mode_ == 1 ? d.top : d.bottom) = y;
        d.left = L - t, d.right = R + t;
        break;
    }
    case 3:
    case 7: {
        if (flat)
            break;
        const int t = int((r * (mode_ == 3 ? x - L : R - x) - (B - T)) / 2);
        (mode_ == 3 ? d.right : d.left) = x;
        d.top = T - t, d.bottom = B + t;
        break;
    }
    default:
        break;
    }
    drag_ = d;
}

std::optional<ZoomRequest> CWorldView::buttonUp() {
    std::optional<ZoomRequest> zoom;
    if (dragging_) {
        // Corners may have crossed during the drag; abs still gives positive sizes, and the centre
        // is summed in 64 bits against overflow.
        const auto a = toBoard(drag_.left, drag_.top), b = toBoard(drag_.right, drag_.bottom);
        if (a && b)
            zoom = ZoomRequest{int32_t((int64_t(a->first) + b->first) / 2), int32_t((int64_t(a->second) + b->second) / 2),
                               std::abs(b->first - a->first), std::abs(b->second - a->second)};
    }
    dragging_ = false;
    mode_ = DragNone;
    pressed_ = drag_ = PixelRect{};
    return zoom;
}

} // namespace pcb::settings
