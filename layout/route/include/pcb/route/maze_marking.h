#pragma once
// Marking board objects into the maze: columns, rows, diagonals, bands and rounded rectangles
// through the four marking transitions, pads and components, the blocks between surface pads,
// the via-block areas, and the whole-board passes.

#include <cstdint>

namespace pcb {

enum MarkMode : int { MarkHard = 0, MarkSoft = 1 };

// The transition tables: hard-other, hard-own, soft-other, soft-own.
uint8_t markTransition(int mode, bool own, uint8_t old);

void MarkColumn(int32_t yFrom, int32_t yTo, int x, int layer, int mode, int net);
void MarkRow(int32_t xFrom, int32_t xTo, int y, int layer, int mode, int net);
// Blocks (hard) every cell of row y whose place lies from xFrom to xTo, at the cells' own
// resolution: the inside of a filled obstacle.
void MarkSpan(int32_t xFrom, int32_t xTo, int y, int layer, int net);
void MarkDiagonal(int x1, int y1, int x2, int y2, int layer, int mode, int net);
void MarkBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t e, int net);
void MarkRounded(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t radius, int net);
void MarkSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t halfWidth, int mode, int net);
int PadMap(int comp, int pin, int objIndex, int erase);
int padPrep(int comp, int pin);
void CompMap(int compId, int unmap);
int MapComps();
int MapViaBlocks();
int MapBetweenPads();
int MapAll();
int MapConns();
int MapEraseConns();
// The obstacle and text mapping of the router (erase 1 removes them).
void ObsMap(int index, const uint8_t* obstacle, int unmap);
void TextMap(int index, const uint8_t* text, int unmap);
int MapObstacles();

// The net being routed (the net of `objIndex`), for own-or-other decisions.
int routedNet();

} // namespace pcb
