#pragma once
// Single keys of any INI file (the configuration file when no file is named), with the list
// expansion of list-valued values applied on reading and folded back on writing.

#include <cstddef>
#include <string>

namespace capture {

// 1 when something was read. With a null key: the section's key names, each ended by NUL,
// the list ended by a second NUL.
int getProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                     size_t size, const char* file);
int getProfileStringIn(const char* file, const char* section, const char* key, const char* defaultValue,
                       char* buffer, size_t size);
int getProfileKeys(char* buffer, const char* file, const char* section, const char* defaultValue,
                   size_t size);
// 1 when written, 0 when the file could not be written (it is then unchanged). A null key
// with a null value removes the section; a null value writes the key empty.
int writeProfileString(const char* section, const char* key, const char* value, const char* file);

// The configuration file in use (the registry's after cfgRegistry::load, else the default).
std::string currentProfilePath();

} // namespace capture
