#pragma once
// The outlines of the footprint the pad-array wizard makes, in base units about the array's
// origin: the place outline, the silkscreen (and assembly) outline with its pin-1 notch or cut
// corner, and the circular array's pin-1 bracket. Finish writes them; the preview draws them.

#include "pcb/footprints/pad_array.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pcb::fp {

// A corner of an outline; the centre of a circle carries the flag 32.
struct OutlineCorner {
    int64_t x = 0, y = 0;
    int16_t flags = 0;
};
inline constexpr int16_t outlineCircleCentre = 32;

// A closed polygon (its last corner is its first), an open line, or a circle: a point on it, the
// centre (flagged), the point again.
struct ArrayOutline {
    std::vector<OutlineCorner> corners;
    bool circle = false;
};

struct ArrayOutlines {
    std::optional<ArrayOutline> place;      // "Create place outline"
    std::optional<ArrayOutline> silkscreen; // "Create silkscreen outline" (notched with "Add Notch")
    std::optional<ArrayOutline> pin1Mark;   // circular arrays with the notch: the bracket beside pin 1
};

// The outlines of the checked boxes for the page's pad list (none for an empty list).
ArrayOutlines arrayOutlines(const PadArrayLiveState& live, const PadArrayLayout& layout, const BaseUnits& units);

// The silkscreen's overhang beyond the rows of a dual-in-line array and the outlines' line
// width, in base units.
double outlineMargin(const BaseUnits& units);
int32_t outlineLineWidth(const BaseUnits& units);

} // namespace pcb::fp
