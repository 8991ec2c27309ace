#pragma once
// Memory matrix placement: banks of memory components (grouped, flagged MEMORY) are arranged in
// tidy rows and columns. For every cluster whose first member is a memory component the pass
// chooses a matrix shape that fits the cluster's place, creates a temporary matrix obstacle of
// its grid lines, lets matrix placement drop the members into the cells, keeps the positions in
// the component table and locks the placed members for the passes that follow.

#include <cstdint>

namespace pcb::placement {

// 1, or 0 when the design has no component.
int MemoryPlace(const uint8_t* selection, int passFlags);
// The cost of a matrix box for a cluster (place units): overlap with other components, a
// violated region, leaving the board.
int64_t matrixCost(int cluster, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int insideBoard(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Chooses the shape for `count` members and creates the matrix obstacle in the open edit level;
// 1 when created.
int calcMemoryMatrix(int cluster, int count);

} // namespace pcb::placement
