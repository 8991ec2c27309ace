#pragma once
// A generated board with every connection still to route, written to `path` for a test to open
// as a designer's, and the autorouter's batch strategy set to one sweep. True when it was written;
// the generated design is no longer the active one.
#include "board_generator.h"
#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"

#include "boarddb/database.h"

#include <string>

namespace pcbshell {

inline bool writeUnroutedBoard(const std::string& path, int components, uint64_t seed) {
    pcbgen::BoardShape shape;
    shape.components = components;
    shape.seed = seed;
    shape.routedShare = 0;
    shape.gapShare = 0;
    pcbgen::newGeneratedBoard(shape);
    pcb::batchSweepDefault(0x01, true); // a strategy of one sweep
    const bool written = pcb::BatchSave(path.c_str()) == 1;
    DeleteActiveDatabase();
    return written;
}

} // namespace pcbshell
