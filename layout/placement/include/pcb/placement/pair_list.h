#pragma once
// A pair list: connections of a net as pairs of end points (rubber bands), the form in which the
// net pair store keeps a net and the reconnection hands it back.

#include <cstdint>
#include <vector>

namespace pcb::placement {

inline constexpr int32_t NoPosition = 2147483647;
inline constexpr int MaxPairs = 399;
inline constexpr int16_t PairListCrossing = 0x2; // the net crosses the selection's boundary

struct Pair {
    int16_t fromComp = 0, toComp = 0; // 0: a free end
    int16_t fromPin = 0, toPin = 0;   // 0: a cluster master or a free end
    int32_t fromX = NoPosition, toX = NoPosition, fromY = NoPosition, toY = NoPosition;
    int16_t net = 0, flags = 0;
    friend bool operator==(const Pair&, const Pair&) = default;
};

struct PairList {
    int16_t flags = 0;
    std::vector<Pair> pairs; // at most MaxPairs
};

} // namespace pcb::placement
