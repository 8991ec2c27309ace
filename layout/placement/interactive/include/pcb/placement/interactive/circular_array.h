#pragma once
// The circular part array: a number of new parts of one footprint evenly spaced on a circle,
// each turned by a steady increment, named from a first designator up. The parts are made in
// one edit level and committed as one undo step. An array whose circle cannot hold the parts
// (neighbours closer than a part's size) is refused with a message and nothing changed.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::place {

struct CircularArray {
    std::string refdes;    // the first designator (upper case), e.g. "U5"
    int group = 0;         // 0..100
    int32_t footprint = 0; // footprint id
    int32_t centreX = 0, centreY = 0;
    int32_t startX = 0, startY = 0; // the first part's origin
    int count = 1;                  // 1..32000
    double between = 0;             // arc minutes between neighbours
    int16_t partAngle = 0;          // the first part's rotation, arc minutes
    int16_t addedAngle = 0;
    double increment = 0; // arc minutes added to each next part's rotation
    // What lands on the circle: 1 the part's origin, 2 the centre of its pads, 3 its pad 1, 4 the
    // footprint's reference point.
    int placeBy = 1;
    // A part of the design (of the chosen footprint) that is the array's first part: it moves to
    // the first place and count - 1 new parts follow. 0: every part is new.
    int32_t firstPart = 0;
    // A footprint (a base) whose parts, outside the edit, switch to `footprint` with the array
    // (a footprint browsed from a library while a part of this base was held). 0: none.
    int32_t switchFrom = 0;
};

// The origin of part k (0 first) and its rotation.
struct ArrayPlace {
    int32_t x = 0, y = 0;
    int16_t rotation = 0;
};
std::vector<ArrayPlace> circularArrayPlaces(const CircularArray& a);
// The reason the array cannot be made ("" when it can).
std::string circularArrayRefusal(const CircularArray& a);
// Makes the array: each new part gets its own copy of the footprint ("<footprint>_<part>") and
// the footprint's obstacles and texts as its own; 1 when made, 0 after the refusal's message (nothing changed).
int circularArrayApply(const CircularArray& a);

} // namespace pcb::place
