#pragma once
// Small helpers that several engine sources share.

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pcb::detail {

// A copy of the active design's header.
inline DbRec designHeader() {
    DbRec h;
    DbGet(&h);
    return h;
}

inline int32_t clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Inches per base unit of the open design; a new design's 1/60000 when it has none.
inline double inchesPerBase() {
    const DbRec h = designHeader();
    return h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
}

} // namespace pcb::detail
