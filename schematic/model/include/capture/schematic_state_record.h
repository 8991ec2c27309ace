#pragma once
// The modification state of a design that a page's undo keeps and puts back.

#include <cstdint>

namespace capture {

struct schematicStateRecord {
    int modifiedSinceNetlist = 0;
    int stateBits = 0;
    int viewFilesStale = 0;
    int64_t modificationTime = 0;
};

} // namespace capture
