// Filling one corner of a connection record, the way every writer of the ratsnest does.
#pragma once

#include "boarddb/conn_rec.h"

#include <cstdint>
#include <cstring>

namespace boarddb::rats {

// Corner i of the record: the point, the segment that leaves it, no via.
inline void writeConnCorner(uint8_t* r, int32_t i, int32_t x, int32_t y, int32_t width = 0, uint8_t layer = 0,
                            uint16_t flags = 0) {
    uint8_t* c = element(r, ConnRec::corners, i);
    std::memset(c, 0, ConnCorner::size);
    setField(c, ConnCorner::x, x);
    setField(c, ConnCorner::y, y);
    setField(c, ConnCorner::width, width);
    setField(c, ConnCorner::layer, layer);
    setField(c, ConnCorner::flags, flags);
}

} // namespace boarddb::rats
