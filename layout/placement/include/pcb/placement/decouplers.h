#pragma once
// Decoupler placement, the end of a proximity placement: every decoupler is moved next to an
// integrated circuit that it serves (one with a pin on each of its nets), half a grid step
// outside the circuit's box on the side nearer its pin 1, level with that pin or one pin
// distance beside it. Of all the spots the one with the least overlap wins, and each circuit
// takes at most one decoupler. Works in the component table.

#include <cstdint>

namespace pcb::placement {

void PlaceCaps();

struct CapEntry {
    int16_t comp = 0, target = 0;
    int16_t net1 = 0, net2 = 0;
    int16_t rowDirection = 0;
    int32_t pinDist = 0, maxDist = 0, minDist = 0; // place units
};
struct TargetEntry {
    int16_t comp = 0, pins = 0, decouplers = 0, rowDirection = 0;
};
int capSharesNets(const CapEntry& cap, const TargetEntry& target);
// A spot for the decoupler's reference point beside the target (place units); false when none.
bool placeCapNearDip(int32_t& x, int32_t& y, const CapEntry& cap, const TargetEntry& target);
CapEntry capEntryOf(int32_t comp);
TargetEntry targetEntryOf(int32_t comp);

} // namespace pcb::placement
