// The record modules' place in the frame's table of modules: their state in each database's
// control block, and their steps of initialisation, closing, repair and extents.
#pragma once

#include "frame/db_block.h"

namespace boarddb::rec {

struct RecordsState;

// The record modules' state of a database, or null before it was initialised.
RecordsState* recordsStateOf(DbBlock& db);

} // namespace boarddb::rec
