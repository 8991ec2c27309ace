#pragma once
// The corner tests, shape moves and geometric passes of Cleanup Design. Every pass operation
// has the DfmPassOp signature of cleanup.h and returns 1 when it installed a change.

#include <cstdint>

namespace pcb {

// Corner and pad tests.
int32_t DfmAngleBetween(int32_t x1, int32_t y1, int32_t xc, int32_t yc, int32_t x2, int32_t y2);
// 0 for an index outside the record (skipped rather than fatal).
int DfmCrnIsAcute(int i, const uint8_t* conn, int j, int k);
int DfmCrnIs90(const uint8_t* conn, int a);
int DfmRectPoint(int32_t* outX, const int32_t box[4], int32_t* outY, int side, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2);
int DfmPointInPad(int comp, int32_t margin, int32_t x, int pin, int layer, int32_t y);

// A pad seen by the pad-exit tests: class 0 (none), 1 (round), 2 (square), 4 (rectangular).
struct DfmPad {
    int cls = 0;
    int32_t box[4] = {}; // x0, y0, x1, y1
    int32_t cx = 0, cy = 0;
    int32_t rotation = 0;
    int32_t halfWidth = 0;
};
DfmPad DfmPadShape(int comp, int pin, int layer);
int32_t DfmPadReach(int layer, int padstack, int32_t width);
int DfmViaTooClose(int a, const uint8_t* conn, int b, int32_t margin);
int DfmNeighbourViaTooClose(int a, const uint8_t* conn);

// Shape moves: on 1 the record holds the new (reduced) shape, on 0 it is unchanged.
int DfmTestChange(uint8_t* rec, int k, int32_t id, int index, int alreadyBad, int install);
int DfmMoveSegment(int32_t id, int index, uint8_t* rec, int k, int32_t dx, int32_t dy, int reversed, int level,
                   int install);
int DfmMoveAcuteCorner(int32_t id, int index, uint8_t* rec, int b);
int DfmFixViaExit(int32_t id, int index, uint8_t* rec, int k, int level);

// Acute angles.
int DfmAcuteSegments(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmAcuteCorners(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmAcuteBetween(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmAcute(const uint8_t* r, int32_t rId, int32_t mId, int mIndex, uint8_t* m);

// Vertices and via exits.
int DfmVertices1(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmVertices2(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmVertices3(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmViaExits(int32_t connId, int objIndex, uint8_t* conn, int level, int install);

// Right-angle corners.
int DfmCornerMovable(const uint8_t* conn, int t, int layer);
int DfmRemove90(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmMiter90(int32_t connId, int objIndex, uint8_t* conn, int level, int install);

// Pad exits.
int DfmPadExits();
int DfmPadExitBad(uint8_t* conn);
int DfmPadExitConn(int32_t id, uint8_t* conn, int check, int reversed);
int DfmPadExitDirs(const int32_t box[4], int comp, int pin, int32_t x, int32_t y);
int DfmTryExitAngles(int32_t id, uint8_t* conn, int k, int32_t step, int mask, int reversed);
int exitPadAtAngle(int32_t id, uint8_t* conn, int k, int32_t angle, int reversed);
int DfmExitFromEdge(const int32_t box[4], uint8_t* conn, int32_t id, int32_t step, int mask, int outside, int reversed);

} // namespace pcb
