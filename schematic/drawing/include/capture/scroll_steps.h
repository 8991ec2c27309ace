#pragma once
// How far the scroll bars and the auto-pan steps move an editor's view: the platform's scroll
// codes, the distance of one code on one axis with the editor's pan steps (a line `fine`, a page
// `coarse` percent of what is visible), and where the bars stand for the area shown. The
// schematic and the part editor windows scroll through these alike.

#include "graphics/geometry.h"

#include <cstdint>
#include <optional>

namespace capture {

// Scroll-bar codes, as the platform numbers them.
namespace scrollcode {
inline constexpr int lineUp = 0, lineDown = 1, pageUp = 2, pageDown = 3, thumbPosition = 4, thumbTrack = 5,
                     top = 6, bottom = 7, none = 255;
} // namespace scrollcode

// How far one axis scrolls for a scroll-bar code, in drawing units: a line is `fine` percent of
// the visible extent, a page `coarse` percent (at least one unit either way); a thumb position
// p (0..100) goes to p percent of the drawing's extent `total`, measured from -margin; top and
// bottom go to either end. Thumb tracking and unknown codes scroll nothing.
int32_t scrollAmount(int code, int position, int32_t origin, int32_t extent, int32_t total, int32_t margin,
                     int32_t fine, int32_t coarse);
// A scroll bar's position (0..100) for a visible origin on a drawing of `total` units whose
// positions count from -margin; 100 for an empty drawing.
int scrollBarPosition(int32_t origin, int32_t margin, int32_t total);

// What a view scrolls over: the drawing's extent with its margins, and the editor's pan steps
// in percent of the visible extent.
struct scrollSpan {
    zpoint size{};
    zpoint margin{};
    int32_t fine = 10;
    int32_t coarse = 75;
};

// The move of both axes at once for their codes (scrollcode::none leaves an axis alone), from
// the visible origin and extent; none when nothing moves. With `stopAtEnd` (the auto-pan
// steps) a step toward the right or the bottom is not taken once the view shows the drawing's
// end there.
std::optional<zpoint> scrollMove(const scrollSpan& span, zpoint origin, zpoint extent, int hCode, int hPosition,
                                 int vCode, int vPosition, bool stopAtEnd);
// Both bars' positions for the area shown; 100 both ways for an empty drawing.
zpoint scrollBarPositions(const scrollSpan& span, zpoint origin);

} // namespace capture
