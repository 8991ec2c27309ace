#pragma once
// Free routines on path texts, searches along directory lists, and temporary names and files.

#include "capture/zpath.h"

#include <cstddef>
#include <string>

namespace capture {

class zfile;

int isUncPath(const char* text);
int hasDrive(const char* text);
int isInvalidPathName(const char* text);

void tempDirectory(zpath& out);

// 1 with the first directory of the ";"-list that holds the name as a regular file.
int searchDirList(zpath& out, const char* dirList, const char* name);
int findFileOnPath(const char* firstList, const char* secondList, const char* name, const char* defaultExt,
                   zpath& out);

// 0 with a new, empty, exclusively created file whose name nobody could have foreseen; -1.
int makeTempFileName(zpath& out, const char* prefix, const char* directory, const char* name,
                     const char* extension, int decimal);
// 0 with an open file object on a new temporary file, or 822 with null.
int openTempFile(const char* mode, zfile** out, const char* directory, const char* name, const char* prefix,
                 const char* extension);

} // namespace capture
