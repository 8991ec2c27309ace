#pragma once
// The next-component queue: the order in which interactive placement offers components. Each
// candidate (those of the open edit level, else every component) gets one 32-bit key: marked for
// re-placement, then key components, then clustered, unplaced and off-board ones before placed
// ones, and within each class more weighted connections to the edited and to the placed
// components first.

#include "pcb/placement/placer_error.h"

#include <cstdint>
#include <vector>

namespace pcb::placement {

// The candidates in decreasing key order, at most `maximum`.
std::vector<int16_t> PlNext(int maximum);
// A net's weight in the queue and in packing: weight / 10 + 1, 0 for nets left out.
int16_t netQueueWeight(int32_t net);
// The key of one component (0 when it is no candidate), for the tests.
int32_t queueKey(int32_t comp, const uint8_t* record);
// Frees the component-net table that PlNext keeps between calls.
void NextQueueRelease();

} // namespace pcb::placement
