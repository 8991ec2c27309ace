#pragma once
// The matrix tool (30414) of placement mode: draws placement matrices (obstacles of kind 12),
// guesses their rows and columns from two corners and a sample cell, moves or deletes whole
// matrices picked by a drag box, and inserts, moves and deletes single lines. Matrix placement
// (30170 of the component tool) puts the held components into the matrices' cells.

#include <cstdint>

namespace pcb::place {

struct MatrixToolState {
    int32_t matrix = 0;             // the obstacle being created or whose line is edited
    int16_t line = 0;               // the corner the pointer sets
    bool column = false;            // the pointer sets the corner's column value
    bool row = false;               // ... its row value
    bool drawn = false;             // the moved matrices are drawn
    bool unchangedView = false;     // the matrices are shown where the design has them
    int32_t startX = 0, startY = 0; // where the creation or the move started
};

int MatrixTool(int command);
// The call-backs while a matrix is drawn, matrices are moved and a line is edited.
int matrixCreateCallback(int command);
int matrixMoveCallback(int command);
int matrixLineCallback(int command);
// Creates a matrix with no corner (0), one at the pointer (1) or the drag box's two (2) and
// lets the pointer set the next.
int createMatrix(int type);
// The line of a matrix nearest the pointer: its matrix goes into a new edit level and the line
// becomes the current one. 1 when a line was picked.
int pickRowOrColumn();
// 30170: the held components go into the cells of every matrix, as one undo step.
int matrixPlace();

} // namespace pcb::place
