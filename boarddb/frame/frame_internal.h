#pragma once
// Links between the frame's own modules that are not part of the exported interface.

#include "boarddb/db_rec.h"
#include "boarddb/names.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace boarddb {

// Fills a header with the template of kind 2: what a new design starts with (DbDefault of kind
// 2, and DbGet with no active database).
void dbRecDefaults(DbRec* rec);

// Gives every page back and forgets the heaps; only the fatal path does this.
void heapShutdown();
// Closes the message catalogue and forgets its directory.
void langClose();
// The path of layout.log, in the work folder.
std::string logFilePath();
// NameCreate of a text whose length the caller knows (the loader's Name records).
NameId createName(std::string_view text);

} // namespace boarddb
