// The display bar's zoom slider.
#include "pcb/panes/zoom_slider.h"

#include <algorithm>
#include <cmath>

namespace pcb::panes {

int ZoomToSliderPos(bool reversed, double zoom) {
    // A factor the view could not compute (no number, infinite) must not reach the integer
    // conversion below, whose result would be undefined.
    if (!std::isfinite(zoom))
        zoom = zoom > 0 ? 1e9 : 0.0;
    const double a = std::clamp(zoom * 100.0, -1e9, 1e9);
    const double e = a <= 100.0 ? (a - 1.0) * 15.0 / 99.0 : (a - 100.0) * 15.0 / 300.0 + 15.0;
    const int n = int(std::trunc(std::clamp(e, -1.0, 31.0)));
    return std::clamp(reversed ? 30 - n : n, 0, 30);
}

double SliderPosToZoom(int pos, bool reversed) {
    pos = std::clamp(pos, 0, 30);
    const int b = reversed ? 30 - pos : pos;
    const double f = b <= 15 ? b * 99.0 / 15.0 + 1.0 : (b - 15) * 300.0 / 15.0 + 100.0;
    return std::max(f / 100.0, 0.01);
}

} // namespace pcb::panes
