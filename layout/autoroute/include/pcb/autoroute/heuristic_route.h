#pragma once
// Straight routes between aligned pins: a connection whose two pads share an x (or a y) on the
// routing grid is routed as a straight segment on the cheapest layer of that direction, or as a
// dog-leg around the one pad in its way; and the heuristic attempt of a pass that tries it
// before the maze.

#include <cstdint>

namespace pcb {

struct MemClass {
    int kind = 0;        // 1 vertical (ends share x), 2 horizontal (ends share y)
    int layer = 0;
    int blockingPad = 0; // router object index of the one pad in the way, 0 none
};
const MemClass& memClass();

int MemClassify(int strict, const uint8_t* conn);
// Builds the route of the classified connection `connId` into `conn` (a connection buffer):
// 1 when built, 0 when the blocking pad is turned.
int MemRoute(int strict, uint8_t* conn);
// Corner 0's width becomes the net's width attribute of corner 0's layer when there is one.
void CornerLayerWidth(uint8_t* conn);
// The heuristic attempt on the route state's connection: 3 when a straight route was installed
// (its final check passed), else 0 (the maze goes on).
int heurAttempt();

} // namespace pcb
