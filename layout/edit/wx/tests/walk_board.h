#pragma once
// The board a walk works on: the box of its outline, as the open design holds it.
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace pcb::wxui {

struct Corner {
    int32_t x, y;
};

// The corners of the board outline's box, as the open design holds it.
inline bool outlineBox(Corner& low, Corner& high) {
    using namespace boarddb;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        int32_t box[4];
        std::memcpy(box, o.data() + 8, sizeof box); // the extents: lowest x, y, highest x, y
        low = {box[0], box[1]};
        high = {box[2], box[3]};
        return true;
    }
    return false;
}

} // namespace pcb::wxui
