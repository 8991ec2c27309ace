#pragma once
// What the autorouter's files share: the design header and the strategy record of the current
// sweep as read last, and small accessors of connection buffers.

#include "router_internal.h"

#include "boarddb/conn_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/sf_rec.h"

#include <array>
#include <vector>
#include <cstdint>

namespace pcb::autoroute_detail {

DbRec& header();
void readHeader();
std::array<uint8_t, boarddb::SfRec::size>& strategy();
void readStrategy();
void writeStrategy();
int passWord(int pass);
int passByte(boarddb::RecArray array, int pass);
// Debug-mode trace lines go through the router's own.
using route_detail::trace;

inline int ccount(const uint8_t* c) { return boarddb::getField(c, boarddb::ConnRec::cornerCount); }
inline const uint8_t* ccorner(const uint8_t* c, int i) { return boarddb::element(c, boarddb::ConnRec::corners, i); }
inline int32_t cx(const uint8_t* c, int i) { return boarddb::getField(ccorner(c, i), boarddb::ConnCorner::x); }
inline int32_t cy(const uint8_t* c, int i) { return boarddb::getField(ccorner(c, i), boarddb::ConnCorner::y); }
inline int clayer(const uint8_t* c, int i) { return boarddb::getField(ccorner(c, i), boarddb::ConnCorner::layer); }
inline int cvia(const uint8_t* c, int i) { return boarddb::getField(ccorner(c, i), boarddb::ConnCorner::via); }
inline uint16_t cflags(const uint8_t* c, int i) { return boarddb::getField(ccorner(c, i), boarddb::ConnCorner::flags); }
// Whether a connection still has a segment to route (a segment on layer 0).
bool hasUnroutedSegment(const uint8_t* c);
// The pad centres of a component's footprint, pads 1..n, on the board.
struct PadPoint {
    int32_t x, y;
};
std::vector<PadPoint> padCentres(int32_t comp);
// `v` rounded up to a multiple of `step` (v itself for a step below 1).
int32_t roundUpTo(int32_t v, int32_t step);
// A padstack's pad on a layer: its larger half extent, 0 without a pad there.
int32_t padHalf(int padstack, int layer);
// The picks' skip rule: flags 0x01 and 0x02 both set, flag 0x200, no corners, no end
// component, or an extent outside the board's.
bool skippedConn(const uint8_t* c, const DbRec& h);
// The foot of a point on segment i of a connection.
void footOn(const uint8_t* c, int i, int32_t x, int32_t y, int32_t* fx, int32_t* fy);
// Puts a changed connection into an edit level of its own, kept (and mapped) only when the
// working-set check passes; 1 when kept.
int installChecked(int32_t connId, int objIndex, uint8_t* conn);

} // namespace pcb::autoroute_detail
