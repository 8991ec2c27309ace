#pragma once
// The pin tool (34348) and the gate tool (34358) in placement mode: a pick takes the pin under
// the pointer (its component into the working set, the pin remembered), the prompt names it,
// and the swap command (30156) lets the next pick choose the pin to swap with. A pin swap moves
// the connections of the two pins and records the exchange for back annotation (the swap
// records of key 3 that the swap file carries to the schematic).

#include <cstdint>
#include <vector>

namespace pcb::place {

struct PickedPin {
    int32_t comp = 0;
    int32_t pin = 0;
};
// The pin picked last (comp 0: none).
PickedPin pickedPin();

int PinSelectTool(int command);

// The net of a pin from the stored connections that end there: 0 none, -1 two nets or more.
int32_t UpPinNet(int32_t comp, int32_t pin);
// The prompt of the picked pin: its part, pin name, net and padstack.
void UpPinPrompt();
// The picked pin's pad (with the gate tool every pad of its gate) drawn in a drawing mode, with
// the obstacles and, in route and artwork modes, the connections its pick took; the pad
// editor's pick list is drawn by `UpHighlightPins` itself.
void paintPickedPin(int mode);
// Placement mode's pair lines of the picked pin (its gate's with the gate tool): drawn (once)
// and taken off again.
void drawPickedPinLines();
void erasePickedPinLines();
// Whether the picked pin carries the copper pour seed mark (key 25); the mark turned on or off
// as one undo step.
int UpPinHasAttr();
int UpTogglePinAttr();
// The call-back while a pin is held; the swap's call-back.
int UpPinSelectTool(int command);
int UpSwap(int command);
// The pins a swap of the picked pin may choose. The pin tool's: the other pins of its gate with
// the same non-zero swap group. The gate tool's: the pin of the same name in every other gate of
// the same non-zero gate swap group, on the parts of the same package that are neither fixed nor
// locked. None without a package.
std::vector<PickedPin> swapCandidates();
// Swaps the picked pin (pin tool) or its gate (gate tool) with the target; 1 when swapped, 0
// when refused (nothing changed).
int doSwap(int32_t targetPin, int32_t targetComp);
// The map from the pins of gate X (package X, pins 1..countX) to the pins of the same names in
// gate Y; 0 for pins of other gates. False when a pin of X has none or two matches in Y.
bool UpMapGatePins(int16_t packageX, int32_t gateX, int32_t countX, int16_t packageY, int32_t gateY,
                   int32_t countY, std::vector<int32_t>& map);
// Moves the connections and swap records of the picked part's pins by mapA to part b, and b's
// by mapB back, in the open edit level. False (nothing changed) when the maps disagree.
bool updateConnections(const std::vector<int32_t>& mapA, int32_t b, const std::vector<int32_t>& mapB);

} // namespace pcb::place
