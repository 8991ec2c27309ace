#pragma once
// Keeping the routing map in step with the design: one connection, the entries of the edit
// store's levels, every connection, and the object list's flags that go with them.

#include "pcb/route/conn_reduce.h"
#include "pcb/route/record_buffers.h"

#include "boarddb/conn_rec.h"

#include <cstdint>
#include <vector>

namespace pcb {

int ConnMap(const uint8_t* c, int obj, int first, int last, int unmap);
void ConnMapVia(int padstack, int mode, int32_t y, int32_t x, int obj);
void ConnMapObjFlags(int obj, const uint8_t* c);
void UrObjPadNet(int pin, int comp, int connObj);
int MapAllConns();
void AltMap();
void AltMapAll(int unmap);
void AltMapOld(int unmap);
int ConnBoxCorners(uint8_t* c, int index);

struct ArcRec {
    int32_t sx, sy, cx, cy, ex, ey, width, dir;
};
int ConnGetArc(int seg, const uint8_t* c, ArcRec* a);

// A connection buffer of the largest size, starting with a zero header (no corners).
struct ConnBuffer : RecycledBuffer<size_t(boarddb::ConnRec::bufferSize) + boarddb::ConnCorner::size> {
    ConnBuffer();
};

// A buffer for any record the edit store holds (a component with its pads the largest).
using AltRecordBuffer = RecycledBuffer<64 * 1024 + size_t(boarddb::ConnRec::bufferSize)>;

// Corner access helpers on a connection buffer.
int connCount(const uint8_t* c);
void connSetCount(uint8_t* c, int n);
uint8_t* corner(uint8_t* c, int i);
const uint8_t* corner(const uint8_t* c, int i);
void connReverse(uint8_t* c);
void connInsertCorner(uint8_t* c, int at);
void connDeleteCorner(uint8_t* c, int at);

} // namespace pcb
