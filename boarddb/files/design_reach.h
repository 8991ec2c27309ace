#pragma once
// The values a record file may hold: coordinates, lengths and unique ids within reach of the
// library's arithmetic, unit sizes and counts a design can have. The loader checks each record
// as it reads it; a load, merge or save checks the whole design it is about to leave with the
// same functions, so that nothing is saved that the loader would refuse.

#include "boarddb/db_rec.h"
#include "boarddb/reach.h"
#include "files/design_loader.h"

#include <cstdint>

namespace boarddb::files {

// Coordinates and lengths a file may hold: the board's reach (boarddb/reach.h).
inline constexpr int64_t kCoordinateReach = DbCoordinateReach;
inline constexpr int64_t kGridReach = int64_t(1) << 26;

// Each throws LoadFailure (kLoadBadUnits or kLoadOutOfRange) naming the value out of reach.
// The unit size and unit count of a header; a size of 0 passes only when `unsetSizePasses`.
void checkUnitsReach(const DbRec& h, bool unsetSizePasses);
// The routing, via, placement and shape grids: each at most the workspace a design is moved
// into (a grid origin is put on them, so a larger grid would carry it out of reach).
void checkGridsReach(const DbRec& h);
// The grids, the grid origin and the unique-id counter.
void checkHeaderReach(const DbRec& h);
void checkPadstackReach(const uint8_t* r);
void checkFootprintReach(const uint8_t* r);
void checkComponentReach(const uint8_t* r);
void checkNetReach(const uint8_t* r);
void checkConnectionReach(const uint8_t* r);
void checkObstacleReach(const uint8_t* r);
void checkTextReach(const uint8_t* r);

// The active design's header and every record of it, in the order the file holds them.
void checkDesignReach();

} // namespace boarddb::files
