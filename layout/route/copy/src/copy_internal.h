// What the copy-route sources share: corner access on connection buffers.
#pragma once

#include "pcb/route/map_updates.h"

#include "boarddb/conn_rec.h"
#include "boarddb/record_field.h"

#include <cmath>
#include <cstdint>

namespace pcb::copyi {

using boarddb::ConnCorner;
using boarddb::getField;
using boarddb::setField;

inline int32_t cx(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
inline int32_t cy(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }
inline int clayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
inline int cvia(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::via); }
inline uint16_t cflags(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::flags); }
inline void setXY(uint8_t* c, int i, int32_t x, int32_t y) {
    setField(corner(c, i), ConnCorner::x, x);
    setField(corner(c, i), ConnCorner::y, y);
}
inline int32_t roundHalfAway(double v) { return int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The corner flag of a via made from a free via while the copies are gathered.
inline constexpr uint16_t kFromFreeVia = 0x1000;

} // namespace pcb::copyi
