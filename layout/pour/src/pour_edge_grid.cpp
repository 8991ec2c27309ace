#include "pour_edge_grid.h"

#include <algorithm>

namespace pcb::pourdetail {

int64_t PourEdgeGrid::cellOf(int64_t v, int64_t origin, int64_t count) const {
    return std::clamp<int64_t>((v - origin) / cell_, 0, count - 1);
}

void PourEdgeGrid::build(std::span<PourEdge* const> edges, int32_t cellSize) {
    start_.clear();
    entries_.clear();
    nx_ = ny_ = 0;
    if (edges.empty())
        return;
    int64_t xmin = INT64_MAX, ymin = INT64_MAX, xmax = INT64_MIN, ymax = INT64_MIN;
    for (const PourEdge* e : edges) {
        xmin = std::min<int64_t>(xmin, e->xmin), xmax = std::max<int64_t>(xmax, e->xmax);
        ymin = std::min<int64_t>(ymin, e->y1), ymax = std::max<int64_t>(ymax, e->y2);
    }
    ox_ = xmin, oy_ = ymin;
    cell_ = std::max<int64_t>(1, cellSize);
    // A few cells per edge at most, so that a sparse fill over a large board stays small.
    const int64_t most = int64_t(edges.size()) * 4 + 1024;
    for (;;) {
        nx_ = (xmax - xmin) / cell_ + 1, ny_ = (ymax - ymin) / cell_ + 1;
        if (nx_ * ny_ <= most)
            break;
        cell_ *= 2;
    }
    start_.assign(size_t(nx_ * ny_ + 1), 0);
    auto eachCell = [&](const PourEdge* e, auto&& visit) {
        const int64_t cx0 = cellOf(e->xmin, ox_, nx_), cx1 = cellOf(e->xmax, ox_, nx_);
        const int64_t cy0 = cellOf(e->y1, oy_, ny_), cy1 = cellOf(e->y2, oy_, ny_);
        for (int64_t cy = cy0; cy <= cy1; ++cy)
            for (int64_t cx = cx0; cx <= cx1; ++cx)
                visit(size_t(cy * nx_ + cx));
    };
    // Each cell's count, summed into where the cell's entries end; placing the edges from the last
    // back counts each cell down to where its entries begin, in the order of the edges.
    for (const PourEdge* e : edges)
        eachCell(e, [&](size_t c) { ++start_[c]; });
    for (size_t c = 1; c < start_.size(); ++c)
        start_[c] += start_[c - 1];
    entries_.resize(start_.back());
    for (size_t i = edges.size(); i-- > 0;) {
        PourEdge* e = edges[i];
        eachCell(e, [&](size_t c) { entries_[--start_[c]] = {e->xmin, e->y1, e->xmax, e->y2, e}; });
    }
}

void PourEdgeGrid::query(int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax,
                         std::vector<PourEdge*>& out) const {
    out.clear();
    if (nx_ == 0 || qxmax < qxmin || qymax < qymin)
        return;
    const int64_t cx0 = cellOf(qxmin, ox_, nx_), cx1 = cellOf(qxmax, ox_, nx_);
    const int64_t cy0 = cellOf(qymin, oy_, ny_), cy1 = cellOf(qymax, oy_, ny_);
    for (int64_t cy = cy0; cy <= cy1; ++cy) {
        const int64_t low = oy_ + cy * cell_;
        for (int64_t cx = cx0; cx <= cx1; ++cx) {
            const int64_t left = ox_ + cx * cell_;
            const size_t c = size_t(cy * nx_ + cx);
            for (uint32_t i = start_[c]; i < start_[c + 1]; ++i) {
                const Entry& e = entries_[i];
                if (e.xmax < qxmin || e.y2 < qymin || e.xmin > qxmax || e.y1 > qymax)
                    continue;
                // Reported by the one cell holding the lower left corner of the box and the
                // rectangle's overlap, so an edge spread over several cells comes once: the first
                // cell of the rectangle, or the edge's own first cell.
                if ((cx != cx0 && e.xmin < left) || (cy != cy0 && e.y1 < low))
                    continue;
                out.push_back(e.edge);
            }
        }
    }
}

} // namespace pcb::pourdetail
