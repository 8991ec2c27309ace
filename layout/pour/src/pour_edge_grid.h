#pragma once
// A flat grid over a fixed set of fill edges, for the many small neighbour queries of the island
// stage: the edge tree's leaves are hundreds of pour units wide and hold hundreds of edges, while
// a stroke's neighbours lie within a few fill widths. The grid answers the tree's question (the
// edges whose boxes meet a closed rectangle, each once) in an order of its own, so it serves
// only work whose result does not depend on that order. The edges must not move while it is used.

#include "pcb/pour_edge_tree.h"
#include "pcb/pour_memory.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pcb::pourdetail {

class PourEdgeGrid {
public:
    // Lays the grid over the edges' boxes with cells about cellSize units wide (grown when the
    // edges are few for their spread).
    void build(std::span<PourEdge* const> edges, int32_t cellSize);
    // The edges whose boxes meet the closed rectangle, each once.
    void query(int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax, std::vector<PourEdge*>& out) const;

private:
    int64_t cellOf(int64_t v, int64_t origin, int64_t count) const;

    int64_t ox_ = 0, oy_ = 0, cell_ = 1, nx_ = 0, ny_ = 0;
    // The entries of the cells one after another: each edge with its box beside it, a row per
    // side, so that a query tests a cell's boxes together and reads the records of the edges it
    // reports only.
    PourLargeVector<uint32_t> start_; // cell -> first entry; nx * ny + 1 of them
    PourLargeVector<int32_t> rows_; // xmin, y1, xmax, y2: four rows of stride_ in one piece of memory
    size_t stride_ = 0;
    PourLargeVector<PourEdge*> edge_;
};

} // namespace pcb::pourdetail
