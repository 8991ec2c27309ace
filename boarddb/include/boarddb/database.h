#pragma once
// The library's binding to its host and the registry of open databases. Exactly one database
// is active at a time; every record operation works on it.

#include "boarddb/db_rec.h"
#include "boarddb/export.h"

#include <cstdint>

inline constexpr int32_t DbInterfaceVersion = 9200;

// The host's fatal-error callback: receives the 32-bit error code.
typedef void (*DbFatalCallback)(int32_t code);

BOARDDB_API int32_t DllInit(int32_t version, void* instance, void* window, DbFatalCallback callback,
                            const char* caption);
BOARDDB_API int32_t WEP(void);
BOARDDB_API int32_t DebugSync(uint8_t mode, uint8_t enabled);

BOARDDB_API int32_t CreateDatabase(const char* name);
BOARDDB_API void DeleteNamedDatabase(const char* name);
BOARDDB_API void DeleteActiveDatabase(void);
BOARDDB_API void DbClose(void);
BOARDDB_API uint8_t GetActiveDatabase(void);
BOARDDB_API void GetActiveDatabaseName(char* buffer);
BOARDDB_API uint32_t GetActiveDatabaseSysTime(void);
BOARDDB_API void SetActiveDatabase(uint8_t heap);
BOARDDB_API int32_t SetActiveDatabaseName(const char* name);
BOARDDB_API uint8_t FindDatabaseName(const char* name);

// Initialises the record modules of the active database: 0, or the error code (logged) when the
// database is initialised already or its header's layer or via padstack count is out of range;
// a refused call changes nothing.
BOARDDB_API int32_t DbInit(void);
BOARDDB_API int32_t DbGet(DbRec* buffer);
// Writes the design header back: 0, or the error code (logged) of a value the checks refuse, in
// which case the stored header is left as it was.
BOARDDB_API int32_t DbPut(const DbRec* buffer);
BOARDDB_API void DbMinMax(int32_t x, int32_t y);
BOARDDB_API int32_t DbCalcMinMax(int32_t ignored, int32_t flag);
BOARDDB_API int32_t DbCalcAllMinMax(void);
BOARDDB_API void DbRepair(void);
BOARDDB_API void DbReset(void);
BOARDDB_API int32_t DbCreateUID(void);
// How many changes have been stored into the databases of the process since it started: every
// record write and every header put that changes more than the view's windows (a count that
// only grows, wrapping at 2^32): equal at two moments, nothing was stored between.
BOARDDB_API uint32_t DbChangeCount(void);

// Where layout.log, debug.lis, recovery files and undo files are written: the current
// directory until a host sets a folder. An empty or null path restores the current directory.
BOARDDB_API void SetWorkFolder(const char* folder);
// Copies the folder (empty for the current directory) into a buffer of 513 bytes.
BOARDDB_API void GetWorkFolder(char* buffer);
