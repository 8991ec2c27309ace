#pragma once
// The three terms the proximity placement minimises, each an integer divided by the score
// divisor: wire length (weight times each net's estimated length), overlap (of a component with
// the others, with the board's keep-ins and keep-outs, and a penalty for an illegal position) and
// group cohesion (twice a grouped component's Manhattan distance to its group's other members).
// A per-net length cache makes a move's wire-length delta cheap; the overlap of a component is
// found through a grid of the table's boxes, so that a move costs the neighbours it meets.
// Sums are 64-bit, so that large boards do not overflow.

#include <cstdint>
#include <vector>

namespace pcb::placement {

// The overlap area of two boxes given as x low, x high, y low, y high each; 0 when they only
// touch or lie apart.
int64_t compOverlapArea(int32_t ax1, int32_t ax2, int32_t ay1, int32_t ay2, int32_t bx1, int32_t bx2,
                        int32_t by1, int32_t by2);
int64_t ScoreCompOverlap(int32_t comp);
int64_t groupScore(int32_t comp);
int32_t netLength(int32_t net);
void placeScoreTotals(int64_t divisor, int64_t& score1, int64_t& score2, int64_t& score3);
int64_t moveScoreDelta(int32_t comp, int64_t divisor);
void restoreCompNets(int32_t comp);
void swapScoreDelta(int64_t divisor, int32_t c1, int32_t c2, int64_t& d1, int64_t& d2, int64_t& d3);
void restoreTouchedNets();

// The index of the table's boxes: built from the table, kept in step by moveCompTo.
void overlapIndexBuild();
void overlapIndexMove(int32_t comp, int32_t oldXMin, int32_t oldYMin, int32_t oldXMax, int32_t oldYMax);
void overlapIndexDrop();
// The components whose boxes may meet the component's box (each once; all when there is no index).
void overlapCandidates(int32_t comp, std::vector<int16_t>& out);
// One of the components whose boxes reach into the grid cell at (x, y), chosen by r; 0 when none.
int16_t overlapCellPick(int32_t x, int32_t y, int r);
// The group members' lists, built from the table's groups.
void groupIndexBuild();

} // namespace pcb::placement
