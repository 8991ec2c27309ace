#include "pour_edge_grid.h"

#include <algorithm>
#include <climits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pcb::pourdetail {

int64_t PourEdgeGrid::cellOf(int64_t v, int64_t origin, int64_t count) const {
    return std::clamp<int64_t>((v - origin) / cell_, 0, count - 1);
}

void PourEdgeGrid::build(std::span<PourEdge* const> edges, int32_t cellSize) {
    start_.clear();
    rows_.clear();
    stride_ = 0;
    edge_.clear();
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
    // Room for a last test of four entries beyond the end.
    const size_t n = start_.back();
    stride_ = n + 4;
    rows_.resize(4 * stride_);
    int32_t* const rowXmin = rows_.data();
    int32_t* const rowY1 = rowXmin + stride_;
    int32_t* const rowXmax = rowY1 + stride_;
    int32_t* const rowY2 = rowXmax + stride_;
    edge_.resize(n);
    for (size_t i = edges.size(); i-- > 0;) {
        PourEdge* e = edges[i];
        eachCell(e, [&](size_t c) {
            const uint32_t k = --start_[c];
            rowXmin[k] = e->xmin, rowY1[k] = e->y1, rowXmax[k] = e->xmax, rowY2[k] = e->y2, edge_[k] = e;
        });
    }
}

// The entries from `first` on (four of them) that a query reports: their boxes meet the closed
// rectangle, and they begin at or right of `left` and at or above `low`.
static unsigned entriesMet(const int32_t* xmin, const int32_t* y1, const int32_t* xmax, const int32_t* y2, uint32_t first,
                           int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax, int32_t left, int32_t low) {
#ifdef __SSE2__
    auto row = [&](const int32_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + first)); };
    const __m128i x0 = row(xmin), y0 = row(y1);
    const __m128i miss =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(row(xmax), _mm_set1_epi32(qxmin)),
                                               _mm_cmplt_epi32(row(y2), _mm_set1_epi32(qymin))),
                                  _mm_or_si128(_mm_cmpgt_epi32(x0, _mm_set1_epi32(qxmax)),
                                               _mm_cmpgt_epi32(y0, _mm_set1_epi32(qymax)))),
                     _mm_or_si128(_mm_cmplt_epi32(x0, _mm_set1_epi32(left)), _mm_cmplt_epi32(y0, _mm_set1_epi32(low))));
    return ~unsigned(_mm_movemask_ps(_mm_castsi128_ps(miss))) & 0xFu;
#else
    unsigned bits = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t i = first + k;
        bits |= unsigned(xmax[i] >= qxmin && y2[i] >= qymin && xmin[i] <= qxmax && y1[i] <= qymax && xmin[i] >= left &&
                         y1[i] >= low)
                << k;
    }
    return bits;
#endif
}

void PourEdgeGrid::query(int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax,
                         std::vector<PourEdge*>& out) const {
    out.clear();
    if (nx_ == 0 || qxmax < qxmin || qymax < qymin)
        return;
    const int64_t cx0 = cellOf(qxmin, ox_, nx_), cx1 = cellOf(qxmax, ox_, nx_);
    const int64_t cy0 = cellOf(qymin, oy_, ny_), cy1 = cellOf(qymax, oy_, ny_);
    const int32_t* const xmin = rows_.data();
    const int32_t* const y1 = xmin + stride_;
    const int32_t* const xmax = y1 + stride_;
    const int32_t* const y2 = xmax + stride_;
    for (int64_t cy = cy0; cy <= cy1; ++cy) {
        // An edge spread over several cells is reported by the one cell holding the lower left
        // corner of its box and the rectangle's overlap, so it comes once: the first cell of the
        // rectangle (where nothing is asked of its corner), or the edge's own first cell.
        const int32_t low = cy == cy0 ? INT32_MIN : int32_t(oy_ + cy * cell_);
        for (int64_t cx = cx0; cx <= cx1; ++cx) {
            const int32_t left = cx == cx0 ? INT32_MIN : int32_t(ox_ + cx * cell_);
            const size_t c = size_t(cy * nx_ + cx);
            const uint32_t end = start_[c + 1];
            for (uint32_t i = start_[c]; i < end; i += 4) {
                unsigned met = entriesMet(xmin, y1, xmax, y2, i, qxmin, qymin, qxmax,
                                          qymax, left, low);
                if (end - i < 4)
                    met &= (1u << (end - i)) - 1;
                while (met) {
                    out.push_back(edge_[i + __builtin_ctz(met)]);
                    met &= met - 1;
                }
            }
        }
    }
}

} // namespace pcb::pourdetail
