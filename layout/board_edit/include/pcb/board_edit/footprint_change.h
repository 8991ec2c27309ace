#pragma once
// Giving a placed component another footprint. The component keeps a private copy of the new
// base footprint ("base_component"), its own obstacles and texts are made again from the base,
// and every connection end on it moves to the pad of the same pin name. A footprint that lacks
// a connected pin is refused with the pins it lacks named, and nothing changes.

#include <string>
#include <vector>

namespace pcb {

// The pad of `pinName` (a name id) in the footprint record, 0 when it has none.
int PinFindInFootprint(int pinName, const void* footprintRec);

// The connected pins of the component (pin names) that the footprint does not have.
std::vector<std::string> CompPinsMissing(int comp, int footprint);

// Replaces the component's footprint by (a private copy of) `footprint` in one undo step. When
// the new footprint has another number of pads the designer confirms first. A via or test point
// footprint converts a one-pad part (`CompConvertToVia`). A free via or test
// point becomes a part after the designer's OK ("~FV3" is named "FV3", or the next free name
// of that form), its pin on pad 1; a free via or test point footprint converts the component
// (`CompConvertToVia`). A part whose old base is replaced remembers that base (key 1
// attribute). 1 replaced, 0 refused or cancelled (nothing changed).
int CompReplaceFootprint(int comp, int footprint);

// Every component whose footprint is `base` or derives from it takes `footprint`, as one undo
// step; the number changed, -1 refused (one of them lacks a pin, or was cancelled) with nothing
// changed.
int FootprintReplaceEverywhere(int base, int footprint);

// A private copy of `footprint`'s base for the component `comp` named `compName` (a component
// being made in the open edit level may be one the design does not hold yet): the record
// "<base>_<compName>" written to the design, the base's obstacles and texts made again as the
// component's own in the level. The copy's id, 0 when none could be made.
int CompPrivateFootprint(int comp, const std::string& compName, int footprint);

// Converts a one-pad component to a free via (kind flags 0x1, name "~FV%d") or test point (0x2,
// "~TP%d") with the via footprint given; 1 converted, 0 refused (more than one pad, not a via
// footprint), nothing changed.
int CompConvertToVia(int comp, int viaFootprint);

} // namespace pcb
