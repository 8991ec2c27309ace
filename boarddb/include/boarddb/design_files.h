#pragma once
// Designs, templates, technology files, libraries and binary netlists as record files: loading
// a whole file into a new database, merging parts of a file into the open design, saving the
// active design or a selection of it, backups and clean-up.

#include "boarddb/export.h"

#include <cstdint>

// Bits of the flags of DbLoadExtended: what a load takes from the file.
enum DbLoadFlag : uint16_t {
    DbLoadMerge = 0x0001,    // into the open design; otherwise a new database
    DbLoadStrategy = 0x0002, // strategy and post-process records (merge: the header's strategy settings)
    DbLoadLayers = 0x0004,   // layer records
    DbLoadPadstacks = 0x0008,
    DbLoadLayerProperties = 0x0010, // a merged layer that matches takes the file's properties
    DbLoadTechnology = 0x0020,      // unit notes, rescaling, and the grids of the header
    DbLoadParts = 0x0040,           // footprints, packages and components
    DbLoadNets = 0x0080,            // nets and connections
    DbLoadObstacles = 0x0100,
    DbLoadTexts = 0x0200,
    DbLoadColours = 0x0400,
    DbLoadLayersByName = 0x1000, // map layers by name also when not merging
    DbLoadReports = 0x2000,
    DbLoadNotes = 0x4000,        // notes, DRC errors, apertures, pin maps and attributes
    DbLoadCopyAllComps = 0x8000, // a merged component whose name exists is always copied
};

// The types of DbLoad, each a set of flags.
enum DbLoadType : int32_t {
    DbLoadDesign = 0,       // a design, undo file or backup as a new database (0xFFFE)
    DbLoadStrategyFile = 1, // merge an autoroute strategy file (.sf)
    DbLoadColourScheme = 2, // merge a colour scheme (.col)
    DbLoadPostProcess = 3,  // merge a post-process set-up (.pps)
    DbLoadBoardMerge = 4,   // merge a board, template or technology file, with a merge report
    DbLoadBoardCopy = 5,    // as 4, copying every component
};

// The types of DbSave.
enum DbSaveType : int32_t {
    DbSaveDesign = 0,       // the whole design (also templates, technology files, libraries)
    DbSaveStrategyFile = 1, // header, strategies, post-process record, layers, colour rules
    DbSaveColourScheme = 2, // layers and colour rules
    DbSavePostProcess = 3,  // report settings
    DbSaveNoExtended = 7,   // the whole design without extended records
};

// 1 loaded, 0 not. Types 4 and 5 write the merge report "merge.txt" beside the board merged in.
BOARDDB_API int32_t DbLoad(const char* path, int32_t type);
BOARDDB_API int32_t DbLoadExtended(const char* path, int32_t flags);

// 1 written, 0 not. The old file stays as it was unless the whole new one was written.
BOARDDB_API int32_t DbSave(const char* path, int32_t type);
// Saves in the V7 layouts for older programs.
BOARDDB_API int32_t DbSaveV70(const char* path, int32_t type);
// Saves BACKUP1.QEL after moving the older backups up by one; 1 when written.
BOARDDB_API int32_t DbBackup(void);
// Deletes the nets, footprints and padstacks that nothing uses.
BOARDDB_API void DbGarbageCollect(void);

// The host's lock on the open design file: DbSave calls it with (path, 0) before it writes the
// file and, when that call answered 1 (the host let go of its lock for the write), with
// (path, 1) afterwards. An answer of DbLockRefuse keeps the file from being written: DbSave then
// writes nothing and answers 0 (another program holds the file). Returns the callback
// registered before.
typedef int32_t (*DbLockCallback)(const char* path, int32_t lock);
inline constexpr int32_t DbLockRefuse = -1;
BOARDDB_API DbLockCallback SetLockCallback(DbLockCallback callback);
