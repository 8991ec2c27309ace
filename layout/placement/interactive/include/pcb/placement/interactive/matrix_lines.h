#pragma once
// The lines of a placement matrix (an obstacle of kind 12): corner i holds the x of the i-th
// column line and the y of the i-th row line, either of them ObsUnusedCoordinate for no line.
// The matrix tool sorts them, guesses them from two corners and a sample cell, and deletes one.

#include <cstdint>

namespace pcb::place {

// Sorts the column values and the row values ascending, each on its own; a repeated line is
// dropped, trailing corners with neither line removed and the corner count set.
void sortMatrix(uint8_t* obstacle);

struct MatrixGuess {
    int columns = 0, rows = 0;
    int32_t columnWidth = 0, rowHeight = 0;
};
// From the two opposite corners of a matrix with exactly two corners and the pointer (a corner
// of a sample cell in the corner the drag ended at), the column and row lines at the sample's
// spacing, rounded down to a multiple of the grid, laid from that corner; what is left over
// makes a narrower last cell at the drag's start. Returns
// false, the matrix unchanged, when the pointer is not strictly inside the box, a spacing rounds
// to nothing or a count reaches 500.
bool guessMatrixLines(uint8_t* obstacle, int32_t pointerX, int32_t pointerY, int32_t dragStartX,
                      int32_t dragStartY, int32_t gridX, int32_t gridY, MatrixGuess* guess = nullptr);

// Deletes the column (column true) or row line of corner `index`; returns true when fewer than
// two columns or two rows are left, so that the whole matrix goes.
bool deleteMatrixLine(uint8_t* obstacle, int index, bool column);

struct MatrixLinePick {
    int index = -1; // -1: no line within the tolerance
    bool column = false;
    int32_t distance = 0;
};
// The line of a matrix nearest the point and closer than the tolerance: rows are tried before
// columns, and a tie keeps the first found. A matrix with fewer than two corners has none.
MatrixLinePick pickMatrixLine(const uint8_t* obstacle, int32_t x, int32_t y, int32_t tolerance);

} // namespace pcb::place
