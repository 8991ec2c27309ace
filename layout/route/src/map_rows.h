// Writes into the maze map through its row table, for loops that touch many cells: the row
// pointer and the plane's place in it are read once, and each write widens the row's written
// span as `mazeRunPtr` does, so that the next reset goes over every cell written.
#pragma once

#include "pcb/route/maze.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pcb::route_detail {

class MapRows {
public:
    MapRows() : view_(mazeRowView()), layers_(mazeLayers()) {}
    // Whether the row table answers; when not, the caller goes through mazeRunPtr.
    bool open() const { return view_.cells != nullptr; }
    // The plane's offset in a row of the layer, -1 when the layer is not routable.
    long planeOffset(int layer) const {
        if (layer < 1 || size_t(layer) >= layers_.size() || layers_[size_t(layer)].plane <= 0)
            return -1;
        return long(layers_[size_t(layer)].plane - 1) * view_.FW;
    }
    // The first of n cells from (x, y) at the plane offset, which the caller may all write;
    // nullptr unless all n lie on the map.
    uint8_t* run(int x, int y, long offset, int n) const {
        if (offset < 0 || n < 1 || x < 0 || n > view_.FW - x || unsigned(y) >= unsigned(view_.FH))
            return nullptr;
        return inside(x, y, offset, n);
    }

    // Whether the cells of a box of columns x rows from (x, y) all lie on the map.
    bool holds(int x, int y, int columns, int rows) const {
        return x >= 0 && y >= 0 && columns >= 1 && rows >= 1 && columns <= view_.FW - x && rows <= view_.FH - y;
    }
    // As run, for n cells that holds has found on the map: nullptr only where the row is empty.
    uint8_t* inside(int x, int y, long offset, int n) const {
        uint8_t* row = view_.cells[y];
        if (!row)
            return nullptr;
        int32_t* w = view_.written + 2 * size_t(y);
        w[0] = std::min(w[0], x), w[1] = std::max(w[1], x + n - 1);
        return row + offset + x;
    }

private:
    MazeRowView view_;
    const std::vector<MazeLayer>& layers_;
};

} // namespace pcb::route_detail
