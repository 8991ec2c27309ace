// The record modules' place in the frame's table of modules: their state in each database's
// control block, and their steps of initialisation, closing, repair and extents.
#pragma once

#include "frame/db_block.h"

#include <utility>
#include <vector>

namespace boarddb::rec {

struct RecordsState;

namespace detail {
// The control block's slot of the record modules' state (set once, when the library loads).
extern int recordsSlotIndex;
} // namespace detail

// The record modules' state of a database, or null before it was initialised.
inline RecordsState* recordsStateOf(DbBlock& db) {
    return static_cast<RecordsState*>(db.moduleState.at(size_t(detail::recordsSlotIndex)));
}
// The control block's slot of the record modules' state.
int recordsSlot();
// Copies of the side states (side_state.h) of a database, by slot; dropped with dropSideState.
std::vector<std::pair<int, void*>> cloneSideStates(DbBlock& db);
void dropSideState(int slot, void* state);

} // namespace boarddb::rec
