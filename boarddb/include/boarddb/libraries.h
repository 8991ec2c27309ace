#pragma once
// Footprint and padstack libraries (record files of designs, ".llb"), the readers of a file's
// design header and version, the drill-symbol check, and the part tables "user.prt" and
// "system.prt" that map part names to a package, a footprint and alternate footprints.

#include "boarddb/export.h"

#include <cstdint>

// Reads the library file into a new database up to its first net, connection, obstacle or
// text; the new database stays active. 1 on success; 0 and the previous database active again
// otherwise.
BOARDDB_API int32_t DbLoadFpNames(const char* path);
// The footprint of the name copied into the active design from the library file, or from the
// files of the INI section LIBRARY when `library` is empty; its id there, 0 when not found.
BOARDDB_API int16_t DbLoadSym(const char* name, const char* library);
// The footprint of the name with its graphics read into the scratch database
// "DbLoadSymToNewDatabase"; its number, 0 when not found.
BOARDDB_API uint8_t DbLoadSymToNewDatabase(const char* name, const char* path);
// The padstack of the name copied into the active design from the file, or from the files of
// PADSTACK_LIB and then "padstack.llb"; its id there, 0 when not found.
BOARDDB_API int16_t DbLoadThru(const char* name, const char* library);
BOARDDB_API uint8_t DbLoadPadstackToNewDatabase(const char* name, const char* path);
// The format version of a file's design header; 1 when the file could be read that far.
BOARDDB_API int32_t DbLoadVersion(const char* path, int16_t* major, int16_t* minor);
// The file's design header (1102 bytes) into out; 1 on success.
BOARDDB_API int32_t DbLoadHeader(const char* path, void* out);
// Warns once when two drill list entries share a drawing symbol.
BOARDDB_API void DbVerifyDrillSymbols(void);

// The component's package and footprint from the part tables, with its alternate footprints.
BOARDDB_API int32_t DbLoadPart(int32_t component, void* record);
// The footprint field of the part's line (no lookup), alternates added for the component.
BOARDDB_API int32_t DbLoadSymNameFromPart(const char* part, char* footprint, int32_t component);
// Appends one line to "user.prt".
BOARDDB_API int32_t DbWriteOnePart(const char* part, const char* package, const char* footprint);
// Reads a part table line by line: 1 with the fields of the next line, 0 at the end.
BOARDDB_API int32_t DbScanNextPart(int32_t first, const char* file, char* part, char* package,
                                   char* footprint, char* alternate);
