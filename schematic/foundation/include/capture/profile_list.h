#pragma once
// List-valued profile values: ";"-separated entries that may be references to environment
// variables ("$LIBS\sym") or folders relative to the default configuration file (".\x",
// "..\lib"). Reading expands them; writing a plain list folds the entries back into the
// compact forms the file held.

#include "platform/ini_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace capture {

// 0 when the file gave no characters, else 1. A result longer than the buffer keeps the
// leading entries that fit whole (a first entry longer than the buffer is cut to it).
int readProfileList(const char* section, const char* key, const char* defaultValue, char* buffer, size_t size,
                    const char* file);
// The same read from a file already loaded (loadProfileFile), for callers that read many keys
// of one file at once.
int readProfileListFrom(const platform::IniFile& ini, const char* section, const char* key, const char* defaultValue,
                        char* buffer, size_t size);
// The INI file a profile call names (the default configuration file for a null or empty name),
// read once; a file that is missing or cannot be read reads as empty.
platform::IniFile loadProfileFile(const char* file);

// 1 when written, 0 when the write failed.
int writeProfileList(const char* section, const char* key, const char* newValue, const char* file);

// The pure steps, for callers and tests.
std::string expandProfileValue(const std::string& stored);
std::string foldProfileValue(const std::string& stored, const std::string& newValue);
std::vector<std::string> splitProfileEntries(const std::string& value);

} // namespace capture
