#pragma once
// A small board for the report tests, built through BoardDb into the active (new) database:
// four layers (TOP, IN1, BOTTOM routing, DRILL the drill layer), through, blind and test-point
// vias, through-hole and surface pads, routed, partly routed and unrouted connections, a via on
// a pin, overlapping tracks, a layer change without a via, a node end, a board outline, rename
// records and a part number attribute.

#include <cstdint>
#include <initializer_list>

namespace smallboard {

inline constexpr int32_t kMil = 60;
// Padstack numbers.
inline constexpr int32_t kVia = 1, kBlind = 2, kTestVia = 3, kThrough = 4, kSmd = 5, kTestPad = 6;
// The design's origin.
inline constexpr int32_t kDatum = 100 * kMil;

void build();

// Two-gate components on the active board: a package DUAL of the gates A (pins 1, 2) and B
// (pins 3, 4), whose pins take the given names in order, on a footprint DIP4, one component per
// name.
void addDualGateComponents(std::initializer_list<const char*> names, const char* const (&pinNames)[4]);
// What the board's rename, gate-swap and pin-swap commands leave on a component (owner pin 0: a
// rename from `other`; else pin `pin` came from pin `otherPin` of the component named `other`).
void putSwapRecord(int32_t comp, int32_t pin, const char* other, int32_t otherPin);
// Renames a component and leaves its rename record; false when there is no such component.
bool renameComponent(const char* from, const char* to);

} // namespace smallboard
