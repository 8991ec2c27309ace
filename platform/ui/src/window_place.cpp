/*
 * Decides where a window reopens, given its saved rectangle and the screens present now. The saved
 * place is used if it is large enough, lies on a screen and shows enough of its title strip;
 * otherwise the default size is centred on the first screen. A frame larger than its screen is
 * shrunk onto it. Widths, heights and areas are worked out in 64 bits, because saved coordinates
 * may be far apart.
 */
#include "platform/ui/window_place.h"

#include <algorithm>
#include <cstdint>

namespace platform::ui {

namespace {

constexpr int64_t MinWidth = 200, MinHeight = 150;
// At least 64 by 16 of the 24 high strip must show on a single screen; parts on two screens are
// not added up.
constexpr int64_t TitleStrip = 24, MinShownWidth = 64, MinShownHeight = 16;

int64_t width(const WindowRect& r) {
    return int64_t(r.right) - r.left;
}
int64_t height(const WindowRect& r) {
    return int64_t(r.bottom) - r.top;
}

// The area two rectangles share, 0 when they do not meet.
int64_t overlap(const WindowRect& a, const WindowRect& b, int64_t* w = nullptr, int64_t* h = nullptr) {
    // Width and height are each cut at 0 on their own, so one can be positive while the area is 0.
    const int64_t ow = std::min<int64_t>(a.right, b.right) - std::max<int64_t>(a.left, b.left);
    const int64_t oh = std::min<int64_t>(a.bottom, b.bottom) - std::max<int64_t>(a.top, b.top);
    if (w)
        *w = std::max<int64_t>(ow, 0);
    if (h)
        *h = std::max<int64_t>(oh, 0);
    return ow > 0 && oh > 0 ? ow * oh : 0;
}

// 800 by 600 on a 1920 by 1080 screen at the origin gives left 560 and top 240. A size beyond the
// screen is cut to it first.
WindowRect centred(const WindowRect& screen, int w, int h) {
    const int64_t cw = std::min<int64_t>(w, width(screen)), ch = std::min<int64_t>(h, height(screen));
    const int64_t left = screen.left + (width(screen) - cw) / 2, top = screen.top + (height(screen) - ch) / 2;
    return {int(left), int(top), int(left + cw), int(top + ch)};
}

} // namespace

WindowRect placeOnScreen(const std::optional<WindowRect>& saved, const std::vector<WindowRect>& screens,
                         int defaultWidth, int defaultHeight) {
    const WindowRect fallback = screens.empty() ? WindowRect{0, 0, defaultWidth, defaultHeight}
                                                : centred(screens.front(), defaultWidth, defaultHeight);
    if (!saved || width(*saved) < MinWidth || height(*saved) < MinHeight)
        return fallback;
    WindowRect r = *saved;
    // With no screens to compare against, a saved place of sufficient size is returned as it is.
    if (screens.empty())
        return r;
    // The screen the frame lies most on, and its title strip's best showing.
    const WindowRect* home = nullptr;
    int64_t best = 0;
    bool titleShows = false;
    const WindowRect strip{r.left, r.top, r.right,
                           int(std::min<int64_t>(int64_t(r.top) + TitleStrip, r.bottom))};
    for (const WindowRect& s : screens) {
        const int64_t a = overlap(r, s);
        // Strictly greater, so on a tie the earlier screen stays, and home remains null when no
        // screen is touched.
        if (a > best) {
            best = a;
            home = &s;
        }
        int64_t w = 0, h = 0;
        overlap(strip, s, &w, &h);
        titleShows = titleShows || (w >= MinShownWidth && h >= MinShownHeight);
    }
    if (!home || !titleShows)
        return fallback;
    // Larger than its screen: shrunk to the screen's work area, kept on it.
    if (width(r) > width(*home) || height(r) > height(*home)) {
        // Cutting the size first keeps the clamp bounds in order. A frame from 100 to 2100 on a
        // screen from 0 to 1920 becomes 1920 wide and moves to 0. One that fits is not moved, even
        // if it hangs over an edge.
        const int64_t w = std::min(width(r), width(*home)), h = std::min(height(r), height(*home));
        const int64_t left = std::clamp<int64_t>(r.left, home->left, int64_t(home->right) - w);
        const int64_t top = std::clamp<int64_t>(r.top, home->top, int64_t(home->bottom) - h);
        r = {int(left), int(top), int(left + w), int(top + h)};
    }
    return r;
}

// Every saved value other than maximised becomes normal.
int sanitisedShowCommand(int saved) {
    return saved == showcmd::maximised ? showcmd::maximised : showcmd::normal;
}

} // namespace platform::ui
