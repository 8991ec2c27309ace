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
// The call-back while a pin is held; the swap's call-back.
int UpPinSelectTool(int command);
int UpSwap(int command);
// The pins a pin swap of the picked pin may choose: the other pins of its gate with the same
// non-zero swap group (none without a package).
std::vector<int32_t> swapCandidates();
// Swaps the picked pin with the target pin; 1 when swapped, 0 when refused (nothing changed).
int doSwap(int32_t targetPin, int32_t targetComp);

} // namespace pcb::place
