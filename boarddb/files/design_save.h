#pragma once
// The writer under DbSave, for the savers of this folder that write a design without the
// save's own steps (repair, lock callback): the recovery file and the undo file.

#include <cstdint>

namespace boarddb::files {

enum class WriteOutcome { Written, NotOpened, WriteFailed };

// Writes the active design as a record file of the save type (design_files.h).
WriteOutcome writeDesignFile(const char* path, int32_t type);

} // namespace boarddb::files
