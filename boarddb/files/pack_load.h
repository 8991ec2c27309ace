#pragma once
// One package copied from a record file into the active design.

#include <cstdint>

namespace boarddb::files {

// The package of the name from the file, stored as a new package; its id, 0 when the file held
// no such package before its components (or could not be read).
int32_t PackLoad(const char* name, const char* path);

} // namespace boarddb::files
