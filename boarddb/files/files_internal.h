#pragma once
// What the modules of this folder share about the active database.

#include "boarddb/db_rec.h"

#include <cstdint>

namespace boarddb::files {

// Files before this major version did not mark free-via and test-point footprints reliably.
inline constexpr int16_t kKindFlagsMajor = 8;
// Footprint flags of free-via and test-point footprints.
inline constexpr uint8_t kSymKindFlags = 0x20 | 0x40;

// Whether a module of the library keeps the kind with dense ids (get, put and create).
bool kindUsable(int32_t kind);

// Counts of the header whose kind no module of the library keeps describe no records: they are
// written and read as 0.
void clearUnkeptCounts(DbRec& header);

// The active database's design header; the fatal error `noDbCode` when none is active.
DbRec& activeHeader(int32_t noDbCode = 21901);

} // namespace boarddb::files
