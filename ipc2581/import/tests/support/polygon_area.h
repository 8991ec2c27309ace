#pragma once
// The area a polygon with curved steps encloses, computed from its points alone.

#include "recording_flow.h"

#include <cmath>
#include <cstddef>

namespace ipc2581_import_test {

// The area a polygon encloses, counter-clockwise positive: the chords by the shoelace formula,
// and for each arc step the circular segment between its chord and its arc.
inline double enclosedArea(const S::Polygon& polygon) {
    double area = 0;
    for (std::size_t i = 1; i < polygon.steps.size(); ++i) {
        const S::PolyStep& from = *polygon.steps[i - 1];
        const S::PolyStep& to = *polygon.steps[i];
        area += (from.x * to.y - to.x * from.y) / 2;
        if (!to.IsArc())
            continue;
        const S::Point c = to.GetArcCenter();
        const double r = to.GetArcRadius();
        double sweep = std::atan2(to.y - c.y, to.x - c.x) - std::atan2(from.y - c.y, from.x - c.x);
        if (to.IsArcClockwise())
            sweep = -sweep;
        if (sweep <= 1e-12)
            sweep += 2 * M_PI;
        const double segment = r * r / 2 * (sweep - std::sin(sweep));
        area += to.IsArcClockwise() ? -segment : segment;
    }
    return area;
}

} // namespace ipc2581_import_test
