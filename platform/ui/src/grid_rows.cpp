/*
 * Lists the rows covered by the grid's selected blocks, using a set so overlapping blocks give
 * each row once, ascending.
 */
#include "platform/ui/grid_rows.h"

#include <wx/grid.h>

#include <set>

namespace platform::ui {

std::vector<int> selectedGridRows(const wxGrid& grid) {
    std::set<int> rows;
    for (const wxGridBlockCoords& b : grid.GetSelectedBlocks())
        for (int r = b.GetTopRow(); r <= b.GetBottomRow(); ++r)
            rows.insert(r);
    return {rows.begin(), rows.end()};
}

} // namespace platform::ui
