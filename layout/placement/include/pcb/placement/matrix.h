#pragma once
// Matrix placement: the components of the open edit level go into the cells of its matrix
// obstacles (kind 12: column boundaries in the corners' x, row boundaries in their y). The
// biggest components get the best cells (the largest, nearest the matrix centre); a component
// takes a cell only where the placement tree reports no conflict, unless every cell is to be
// filled unconditionally. Components that find no cell are stacked at the first cell as a
// cluster whose master is the first of them.

#include <cstdint>
#include <vector>

namespace pcb::placement {

// The components and matrices are those of the edit levels from `fromDepth` up (-1: the current
// level).
void PlMatrix(int firstOnly, int fromDepth = -1);

struct MatrixCell {
    int32_t x = 0, y = 0; // lower-left corner
    double value = 0;
};
// The cells of a matrix obstacle in the order they are filled.
std::vector<MatrixCell> matrixCells(const uint8_t* obstacle);

} // namespace pcb::placement
