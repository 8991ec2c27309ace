#pragma once
// The routed length of copper, as every figure of the program gives it (Design Statistics, PCB
// Status, the statistics report, the net reports, the swap file, the route and track prompts):
// a straight track counts its straight (Euclidean) length, an arc (a corner flagged as an arc
// centre between its two ends) its length along the arc. Base units, as doubles.

#include <cstdint>

namespace pcb {

// The routed segments of one connection record on `layer` (0: every layer), each counted.
double ConnRoutedLength(const void* conn, int32_t layer = 0);

// The routed length of a net on `layer` (0: every layer): straight tracks of one layer that lie
// on one line, in any direction, count their common stretch once, so copper laid twice is not
// counted twice.
double NetRoutedLength(int32_t net, int32_t layer = 0);

} // namespace pcb
