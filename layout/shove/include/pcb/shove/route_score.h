#pragma once
// The yardsticks of route straightening and the pad exits: the route score, the exit score
// of each end, the no-acute-angle test, net widths, cutting the corner after a pad exit with a
// 45-degree segment, and rebuilding a connection's exits. Lower scores are better.

#include <cstdint>

namespace pcb {

// Length along each layer's preferred direction, 100 per zig-zag of opposite diagonals,
// 20000000 per jumper end without a via (jumpers enabled), 10000000 per via off the via grid.
int32_t routeScore(const uint8_t* conn);
// The exit score of the first end (`endExitScore` end 1: of the last end).
int32_t exitScore(const uint8_t* conn);
int32_t endExitScore(const uint8_t* conn, int end);
// 1 when the directions from point 1 to point 2 and to point 3 are orthogonal or 45-degree
// directions at least 90 degrees apart.
int chainOk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
// 1 when b lies strictly between a and c.
int isBetween(int32_t a, int32_t b, int32_t c);
// Segment widths from the net's width rules (locked corners keep theirs).
void applyNetWidths(uint8_t* conn);
// The scores a straightening change must not exceed: taken from the connection as it is.
void saveStraightenScores(const uint8_t* conn);
// The same with both exit scores set to 10000, so that a change of the exits is tolerated.
void saveStraightenScoresLoose(const uint8_t* conn);
// Cuts corner k: the segment after it (k to k + 1) moves by `distance` back along the segment
// before it, so that corners falling on their neighbours go. Kept (copied over `conn`) when
// the turns stay open, the route scores less than the saved score (or as much with fewer
// corners), neither exit score exceeds its saved one and, with `test`, the changed segments
// keep the spacing rules; 1 when the connection changed. The corners moved must carry no via
// and not be held, and the three segments must share a layer.
int StraightenCorner(int obj, uint8_t* conn, uint8_t* scratch, int k, int32_t distance, int test);
// Replaces the first bend after a pad exit by a 45-degree cut (built in `out`, copied over
// `conn` when it keeps the rules and does not score worse): 1 when the connection changed.
int cutFirstCorner(int obj, uint8_t* conn, uint8_t* out);

// The route tidying as the router calls it.
int32_t RouteMeasure(const uint8_t* conn);
int32_t EndMeasure(const uint8_t* conn, int end);
int TurnIsOpen(int32_t x, int32_t y, int32_t px, int32_t py, int32_t nx, int32_t ny);
int CornerSmooth(int obj, uint8_t* conn, uint8_t* work);
int EndPadEntry(int obj, uint8_t* conn);
int EndViaTidy(int obj, int mode, uint8_t* conn);

// Pad exits: a via next to an end moved off when the first segment can run on the next layer,
// and each end rebuilt to leave its pad in an allowed direction to a grid point clear of it.
int exitLayerSwap(int obj, int allowed, uint8_t* conn);
int exitStraighten(int obj, uint8_t* conn);
int viaToPrevLayer(int obj, uint8_t* conn, int segment);
int exitPoint(int obj, const uint8_t* conn, int32_t* x, int32_t* y);
// The exit point of a pad turned by an angle that is not a multiple of 45 degrees: the first
// crossing of its long axis (towards the route) with a grid line far enough from the pad.
int exitAngledPad(int obj, const uint8_t* conn, int32_t* x, int32_t* y);
int attemptAdjustExit(int32_t x, uint8_t* conn, int obj, int32_t y);
// The directions (0x01 north, 0x04 east, 0x10 south, 0x40 west) in which the nearest object of
// another net lies closest within 150 user units of the point; 0 when nothing is that near.
int crowdedDirs(int32_t x, int32_t y, int layer, int net);
// While one lives, `crowdedDirs` keeps its answers: for a caller that changes neither the map
// nor the board meanwhile (the tidying of one connection before it is put back). Holds nest.
struct CrowdingHold {
    CrowdingHold();
    ~CrowdingHold();
    CrowdingHold(const CrowdingHold&) = delete;
    CrowdingHold& operator=(const CrowdingHold&) = delete;
};

} // namespace pcb
