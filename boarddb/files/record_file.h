#pragma once
// What the loaders and savers of this folder use of the record-file slots beside the exports.

#include <cstdint>

namespace boarddb::files {

// Whether the active design reads and writes the V7 layouts: its format version is 7.0 or
// below (no active design: the current layouts).
bool designUsesV7Layouts();
// The design's V7 unit factor: header byte 76 when it is not 0, else the unit count (at least 1).
int32_t v7UnitFactor();
// The minor version of the last Header or Eof record read.
int16_t lastMinorVersionRead();
// Bytes of the read file not read yet (0 when none is open): an upper bound for any count a
// file announces.
int64_t readBytesLeft();
// Whether a file of the direction ('r' or 'w') is open.
bool recordFileOpen(int32_t direction);
// Closes both slots without writing anything; for paths that end a load or save early (a
// trapped fatal error).
void abandonRecordFiles();

} // namespace boarddb::files
