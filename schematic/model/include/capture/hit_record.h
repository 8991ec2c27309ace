#pragma once
// The record in which hit tests rank items and graphics.

#include <cstdint>

namespace capture {

class schitem;

struct hitRecord {
    static constexpr int32_t none = 2147483647;

    schitem* item = nullptr; // the page item hit, null when a graphic is tested alone
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t distance = none; // the value that ranks hits
    int32_t edgeDistance = none;
    int32_t centerDistance = none;
    int32_t shapeDistance = none;

    void reset() { *this = hitRecord{}; }
};

// -1 when a ranks before b, 1 when b ranks first, 0 when equal: the smaller distance, then
// the smaller shape distance, then the smaller centre distance.
int compareHits(const hitRecord& a, const hitRecord& b);

} // namespace capture
