#pragma once
// The workspace a board lies in. BoardDb keeps a design within plus or minus this many base
// units of its origin (it moves or shrinks a design that reaches beyond), so no single length
// of a design may exceed it: a longer one would overflow the extents computed from it.

#include "boarddb/db_rec.h"

#include <cstdint>

namespace toolshell {

inline int32_t workspaceHalf(const DbRec& h) {
    return ((h.flags & DbFlagMetric) || h.resolution % 60 != 0) ? 90177535 : 67108863;
}

} // namespace toolshell
