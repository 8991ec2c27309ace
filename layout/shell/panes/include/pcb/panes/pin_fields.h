#pragma once
// The properties of a picked pin: its row (the name in the pin, via or test point format, its
// net, its place and its padstack), the net of a component's pin, and moving a pin to another
// net, which vias and test points use for their pin. In the design view a pin is picked when the
// engine announces it on the selected component; in the footprint editor the picked pads are its
// pick list, and their place (footprint coordinates) and padstack can be changed too.

#include "pcb/panes/cell_items.h"
#include "pcb/panes/part_fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::panes {

struct PinRow {
    RowField<std::string> name;
    RowField<int32_t> net, x, y;
    RowField<std::string> padstack;
};

namespace pinfield {
inline constexpr int Name = 244, Net = 245, X = 246, Y = 247, Padstack = 1205;
}

// False (the row untouched) when the pin is not a pad of the component's footprint.
bool FillPinRow(int16_t component, PinRow& row, int pin);
void MergePinRow(PinRow& row, const PinRow& other);
// The net of a component's pin (the working set's connections first), 0 when it has none.
int16_t PinNetId(int16_t component, int pin);
// The name of a net, "" for none.
std::string netName(int net);
// The pin of the working set's first component that the engine last announced; 0 when none.
int pickedPin(int16_t* component);
// The picked pins of the working set's first component: the footprint editor's pick list while
// it is open, else the pin the engine announced (none: empty).
std::vector<int> pickedPins(int16_t* component);

// Writes one field of a picked pin into the open edit level: its net (EditPinNet), and in the
// footprint editor its pad's place in footprint coordinates (the pad's own shapes move with it)
// or its padstack. A padstack found nowhere, a place beyond the design's range and the fields a
// pin has not are refused with a message.
void ApplyPinField(int field, const SheetCell& value, int16_t component, int pin, bool& changed, bool& accepted);

// Moves the pin to the net the text names, in the open edit level: its unrouted connections
// leave the old net (the pins they joined stay joined), and a connection joins it to the new
// net. The net it has already changes nothing. Refused with the program's message: a name that
// is no net, a pin with routed copper, a net without connections to join.
void EditPinNet(const std::string& text, int16_t component, int pin, bool& changed, bool& accepted);

} // namespace pcb::panes
