#pragma once
// Automatic pin swap (the SWAPPIN pass): untangles the rubber bands between neighbouring
// components by exchanging equivalent pins (same gate, same non-zero swap group). For each
// component the straight connections to its placed neighbours are collected, their crossings
// counted, and every exchange that lowers the count is applied: the connections move to the
// other pin (their copper at the pads they leave taken up), a pin-swap record (attribute of
// key 3) keeps the exchange for back annotation, and the nets are reconnected.

#include <cstdint>
#include <vector>

namespace pcb::placement {

void SwapPins(const uint8_t* selection);
int swapCompPins(int32_t comp);

struct SwapSegment {
    int32_t fromX = 0, toX = 0, fromY = 0, toY = 0;
    int16_t fromComp = 0, toComp = 0, fromPin = 0, toPin = 0;
};
// The segment table of the component being treated, for the tests.
std::vector<SwapSegment>& swapSegments();
int addSegCompComp(int32_t comp, int32_t neighbour);
int countCrossings();
void swapSegPins(int32_t comp, int32_t pinA, int32_t pinB);
// Exchanges the pins' connections and swap records in the open edit level; the nets touched.
// A routed connection's copper that reaches the pad its end leaves is taken up (swap_ends.h).
std::vector<int16_t> swapPinsInEdit(int32_t comp, const uint8_t* record, int32_t pinA, int32_t pinB);
// The same, then those nets reconnected by their shortest ratsnest.
void swapPinsInstall(int32_t comp, const uint8_t* record, int32_t pinA, int32_t pinB);

} // namespace pcb::placement
