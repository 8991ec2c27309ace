#pragma once
// A small board for the report tests, built through BoardDb into the active (new) database:
// four layers (TOP, IN1, BOTTOM routing, DRILL the drill layer), through, blind and test-point
// vias, through-hole and surface pads, routed, partly routed and unrouted connections, a via on
// a pin, overlapping tracks, a layer change without a via, a node end, a board outline, rename
// records and a part number attribute.

#include <cstdint>

namespace smallboard {

inline constexpr int32_t kMil = 60;
// Padstack numbers.
inline constexpr int32_t kVia = 1, kBlind = 2, kTestVia = 3, kThrough = 4, kSmd = 5, kTestPad = 6;
// The design's origin.
inline constexpr int32_t kDatum = 100 * kMil;

void build();

} // namespace smallboard
