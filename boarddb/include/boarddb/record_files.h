#pragma once
// The record files: one file open for reading and one for writing per process, read and
// written one record at a time (file_rec.h describes the framing).

#include "boarddb/export.h"

#include <cstdint>

// Opens `path` for reading ('r') or writing ('w'); 1 when it opened, 0 when not. A file opened
// for writing replaces the old one only when it is closed without a failed write.
BOARDDB_API int32_t DbOpenFile(const char* path, int32_t direction);
// Closes the file of the direction; 1 when no open, read or write failed since it was opened.
BOARDDB_API int32_t DbCloseFile(int32_t direction);
// Reads the next record into `buffer` (64072 bytes). On success *kind is the record's kind (27
// for extended and unknown kinds) and the result the payload length; on failure *kind is 0
// and the result one of the DbRead* codes.
BOARDDB_API int32_t DbRead(int32_t* kind, void* buffer);
// Appends a record (its length from its kind and counts); 1 when written, 0 when not. A
// Header or Eof record is filled in by the writer: `record` must hold 44 bytes.
BOARDDB_API int32_t DbWrite(int32_t kind, void* record);

// The codes DbRead returns when it delivers no record.
inline constexpr int32_t DbReadEnd = 21186;          // no further record
inline constexpr int32_t DbReadBadPrefix = 21187;    // kind not positive, or length 0 or too long
inline constexpr int32_t DbReadShortPayload = 21188; // the file ends inside the payload
inline constexpr int32_t DbReadBadHeader = 21120;    // Header or Eof not 44 bytes long
inline constexpr int32_t DbReadNewerFile = 21124;    // Header or Eof of a newer file
inline constexpr int32_t DbReadBadText = 21160;      // Name or Note length does not match its text
inline constexpr int32_t DbReadBadSym = 21150;       // footprint length does not match its pads
inline constexpr int32_t DbReadBadSymV7 = 21156;
inline constexpr int32_t DbReadBadPack = 21151; // package length does not match its pins
inline constexpr int32_t DbReadBadConn = 21175; // connection length does not match its corners
inline constexpr int32_t DbReadBadConnV7 = 21157;
inline constexpr int32_t DbReadBadObs = 21180; // obstacle length does not match its corners
inline constexpr int32_t DbReadBadObsV7 = 21158;
