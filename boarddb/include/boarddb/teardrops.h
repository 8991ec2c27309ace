// Teardrops: the small triangle of copper that widens a track where it meets a pad or a via.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

// The teardrop at corner k of a connection (ConnRec) for the segment that leaves k forwards
// (k to k + 1) or, with backward set, backwards (k to k - 1): an obstacle record (ObsRec) of
// three corners held by the library until the next call, or null when none fits there.
// Nothing is written into the database.
BOARDDB_API const void* DbTearDrop(const void* connection, int32_t k, int32_t backward);
