#pragma once
// A look-up of segments by the points they contain, built once for a walk over a large copper
// so that the walk is not quadratic in the number of segments. Horizontal and vertical
// segments are kept per line, sorted by their lower end, with the running maximum of their
// upper ends, so that the segments containing a point are found by a binary search and a
// short scan back; oblique segments (rare on a schematic) are scanned.

#include "graphics/geometry.h"

#include <cstdint>
#include <map>
#include <vector>

namespace capture {

class segment;

class segmentIndex {
public:
    explicit segmentIndex(const std::vector<segment*>& segments);

    // Every indexed segment that contains the point (ends included), in no fixed order.
    std::vector<segment*> containing(const zpoint& p) const;
    // Pairs of indexed segments that overlap on one line by more than a point.
    std::vector<std::pair<segment*, segment*>> overlappingPairs() const;

private:
    struct span {
        int32_t low;
        int32_t high;
        segment* s;
    };
    struct line {
        std::vector<span> spans;      // sorted by low
        std::vector<int32_t> highest; // highest[i]: the largest high of spans[0..i]
    };
    static void addSpan(std::map<int32_t, line>& lines, int32_t at, int32_t a, int32_t b, segment* s);
    static void finish(std::map<int32_t, line>& lines);
    static void collect(const std::map<int32_t, line>& lines, int32_t at, int32_t along,
                        std::vector<segment*>& out);

    std::map<int32_t, line> horizontal_; // by y
    std::map<int32_t, line> vertical_;   // by x
    std::vector<segment*> oblique_;
};

} // namespace capture
