#pragma once
// The net pair store: the placer's own copy of every connection as a pair of end points, by net,
// so that the rubber bands of moving parts follow the pointer without touching the database.
// It is queried by component, pin or gate, narrowed to the nets that cross the moving
// selection's boundary, turned into the pairs to draw at each pointer position, and the moved
// nets are reconnected when the drag ends.

#include "pcb/placement/pair_list.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pcb::placement {

// (Re)builds the store from the design.
void PairInit();
void PairClose();
// Every pair whose from end is on the component; with both ends also those whose to end is.
void PairCollect(int32_t comp, PairList& list, bool bothEnds);
void PairPinCollect(int32_t comp, int32_t pin, PairList& list);
// The pairs of every pin of the component in the given pin's gate.
void PairGateCollect(int32_t comp, int32_t pin, PairList& list);
// Takes the selection (one byte per component, index 0 unused); the number of nets that cross
// its boundary.
int PairSelect(const std::vector<uint8_t>& selection);
// The pairs to draw for a drag: (dx, dy) for the reconnection of moved nets, (moveX, moveY) for
// the selected ends of nets that keep their pairs.
void PairDrag(int32_t dx, int32_t dy, int32_t moveX, int32_t moveY, bool allPairs, PairList& list);
// Reconnects every net that crosses the selection's boundary.
void PairUpdate();
void PairShift(PairList& list, int32_t dx, int32_t dy);
const std::vector<std::optional<PairList>>* PairSelectedTable();
const std::vector<uint8_t>& PairSelection();
const std::vector<uint8_t>* PairSelectionOrNone();
// The store's list of a net (none when the net has no pairs): what the pair table holds, for
// its tests.
const std::optional<PairList>& PairNetList(int32_t net);

} // namespace pcb::placement
