#pragma once
// Joining two connections of one net whose tracks or vias come closer than the spacing rules
// allow: they are made to share a via or a stretch of track where they meet, and the ends that
// were cut are reshaped so that they run on without acute angles.

#include "pcb/route/map_updates.h"

#include <cstdint>

namespace pcb {

// One connection being joined: its range of corners up to the corner where the join happens.
struct ConnRange {
    int first = 0; // first corner of the range
    int last = 0;  // the corner where the join happens
    int obj = 0;   // router object index
    ConnBuffer conn;
    int changed = 0;
    int wide = 0; // bit 0x01: the spacings are taken five times
};

// Set when a join had to be abandoned half way; the caller then drops its changes.
int& joinFailed();

int joinAtNearest(ConnRange& a, ConnRange& b);
int joinViaVia(ConnRange& a, ConnRange& b, int cornerA, int cornerB);
int joinViaSeg(ConnRange& a, ConnRange& b, int cornerB, int cornerA);
int joinViaOnCorner(int cornerB, int cornerA, ConnRange& a, ConnRange& b);
int joinSegSeg(ConnRange& a, int cornerA, ConnRange& b, int cornerB);
int viaPlacementOk(int32_t x, int32_t y, int padstack, int obj);
// Reshapes r after its last corner towards the other's corner after `cornerOther`; a range
// that changed is straightened (`retryStraighten`).
int extendToward(ConnRange& r, const ConnRange& other, int cornerOther);
// Cuts the corner at the range's last corner (`StraightenCorner` with twice the routing grid,
// the grid, then half of it, the first that takes), then the same at the next corner unless
// the last corner is the third-last; exit changes are tolerated. 1 when the range changed.
int retryStraighten(int obj, ConnRange& r);
// One bend joining two points whose pieces test empty and pass the neighbour check (kind 0
// none, 1 the previous point, 2 both): 1 with the bend point.
int tryBends(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t halfWidth, int obj, int32_t px,
             int32_t py, int32_t nx, int32_t ny, int check, int32_t* bx, int32_t* by);
void chooseRange(ConnRange& a, ConnRange& b);
int32_t rangeScore(const ConnRange& r, int corner);
int clipToBox(uint8_t* conn, int segment);
int rangeStraight(const ConnRange& r);

// The clean-up's name for a join of two same-net connections.
int PairResolve(ConnRange& a, ConnRange& b);

} // namespace pcb
