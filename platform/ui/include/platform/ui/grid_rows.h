#pragma once
// The rows a designer has selected in a grid, however the selection was made: whole rows,
// blocks of cells (a click and a Shift+click in one column), a drag, Ctrl+clicks. An edit of
// "the selected rows" reaches every one of them.

#include <vector>

class wxGrid;

namespace platform::ui {

// Each row touched by a selected block, in ascending order, each once.
std::vector<int> selectedGridRows(const wxGrid& grid);

} // namespace platform::ui
