// Corner edits of a connection record in a caller's buffer.
#include "boarddb/connections.h"
#include "db_context.h"
#include "records_internal.h"

#include <algorithm>
#include <cstring>

namespace boarddb::rec {

BOARDDB_API void ConnCrnDelete(void* record, int32_t p, int32_t k) {
    uint8_t* r = bytes(record);
    const int32_t n = std::clamp<int32_t>(getField(r, ConnRec::cornerCount), 0, ConnRec::maxCorners + 1);
    if (p < 0 || p > n - 1)
        fatal(5240025, p);
    if (k < 0 || k > n - p)
        fatal(5240027, k);
    if (k == 0)
        return;
    if (p >= 1) {
        uint8_t* before = element(r, ConnRec::corners, p - 1);
        int32_t width = getField(before, ConnCorner::width);
        // The last corner starts no segment: its width does not count.
        for (int32_t i = p; i < p + k && i < n - 1; ++i)
            width = std::min(width, getField(element(r, ConnRec::corners, i), ConnCorner::width));
        setField(before, ConnCorner::width, width);
    }
    std::memmove(element(r, ConnRec::corners, p), element(r, ConnRec::corners, p + k),
                 size_t(ConnCorner::size) * size_t(n - p - k));
    setField(r, ConnRec::cornerCount, int16_t(n - k));
}

} // namespace boarddb::rec
