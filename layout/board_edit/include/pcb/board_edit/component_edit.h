#pragma once
// Adding and deleting components. Deleting is the one path by which components leave the
// design: their own texts, obstacles and attributes go with them, their pins leave their nets
// (the connections across a deleted pin are joined so the other pins stay connected), and what
// led only to them goes. Components with locked copper or a lock of their own are refused.

#include <cstdint>
#include <vector>

namespace pcb {

// Deletes the components held in the working set (an open level). With ask, the designer
// confirms first (not for free vias, test points or jumpers alone). 1 deleted and committed; 0
// cancelled or refused, with nothing changed (the level abandoned).
int compDeleteSelected(int ask);

// The block tool's Delete (run in its level on the parts it takes): each pin leaves its net and
// the connections across it become one ratsnest line, the block's copper going with the block.
// Locked parts and parts with locked copper are refused. 1 done, 0 refused.
int compDeleteBlockParts(const std::vector<int>& comps);

// The tail of a connection a delete joined across a pin (routed from one pin up to where the
// deleted pad was, unrouted from there): the router's rejoin takes the open end to the nearest
// end or copper of the net the level holds, when that is nearer and keeps the net's pins joined.
// Runs in the open level (a failed expectation without one); `tag` is the connection's router
// object index (0 when the router's list is not valid). 1 when the rejoin changed the tail.
int compRerouteTail(int conn, uint16_t tag);

// The net of the stored connections at the pin: the net id, 0 none, -1 several.
int compPinNet(int comp, int pin);

// Adds a copy of the first component the working set holds (or an empty default one) named by
// the next free number ("U7" gives "U8"), with its own footprint copy named after the library
// footprint and the new name and copies of the model's own obstacles and texts, at the design's
// datum. In the free-via and test-point modes the copy of a held free via joins its net (a net
// another held free via has is offered to the dialog). A copy without a footprint (nothing
// was held) is added only when the component dialog confirms it. For interactive placement
// (followPointer) it starts at the pointer and its level stays open for the placement to keep
// or drop. 1 added (one undo step), 0 refused or cancelled (nothing added).
int compAddCopy(bool followPointer = false);

// The dialog that completes a component being added (the "Add New Part" dialog, or the free via
// dialog in the free-via and test-point modes) over the open level that holds it: 1 OK. The
// program sets it; without one a component without footprint is not added.
using AddedComponentDialog = int (*)();
void setAddedComponentDialog(AddedComponentDialog dialog);

// Copies the source component's own obstacles and texts to `comp` as new objects of the open
// level (obstacles under the next free numeric name).
void compCopyOwnedObjects(int source, int comp);

} // namespace pcb
