#pragma once
// Finding product files in the install tree, splitting and building file names, library
// folders and the version text.

#include "boarddb/export.h"

#include <cstdint>

inline constexpr int32_t FilePathMax = 511;

BOARDDB_API int32_t SwFindFile(const char* name, char* output);
BOARDDB_API void SwFindRoot(char* output);
BOARDDB_API void ComAddFileExt(char* name, const char* extension);
BOARDDB_API void ComDeleteFileExt(char* name);
BOARDDB_API void ComStripPath(char* name);
BOARDDB_API void ComStripFileName(char* path);
BOARDDB_API void FileGetDirNameExt(const char* path, int32_t* drive, char* folder, char* name,
                                   char* extension);
BOARDDB_API void FileBuildFullName(char* output, int32_t drive, const char* folder, const char* name,
                                   const char* extension);
BOARDDB_API int32_t ComPushDir(char* folder);
BOARDDB_API void ComPopDir(void);
BOARDDB_API uint32_t FileGetTimestamp(const char* name);
BOARDDB_API void GetVersionStr(char* buffer, int32_t flag);
BOARDDB_API void GetRegistryKey(char* buffer);
// The unnamed value of a key below an open key (given by its full path, as GetRegistryKey
// spells it), with a trailing backslash; at most FilePathMax characters. A missing value is
// fatal.
BOARDDB_API void SwRegistryEntry(const char* key, const char* subkey, char* buffer);
