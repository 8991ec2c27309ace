/*
 * Reads the lines of a placement matrix out of an obstacle record, changes them and writes them
 * back. Column lines are the x values of the corners and row lines the y values, as two
 * independent lists, so a corner does not pair a column with a row; a slot without a line holds
 * ObsUnusedCoordinate. Each change ends the same way: both lists go through sortLines, then store
 * rewrites the corners and their count. pickMatrixLine relies on that sorted layout, and the index
 * it returns is the one deleteMatrixLine takes.
 */
#include "pcb/placement/interactive/matrix_lines.h"

#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"

#include <algorithm>
#include <vector>

namespace pcb::place {

using namespace boarddb;

namespace {

constexpr int kMaxLines = 500;

std::vector<int32_t> values(const uint8_t* o, RecField<int32_t> field) {
    std::vector<int32_t> out;
    for (int i = 0; i < getField(o, ObsRec::cornerCount); ++i)
        out.push_back(getField(element(o, ObsRec::corners, i), field));
    return out;
}

// Ascending, no line last, a repeated line dropped.
void sortLines(std::vector<int32_t>& v) {
    // With U as the unused mark, {30, 10, 10} sorts to {10, 10, 30}, becomes {10, U, 30}, and the
    // second sort gives {10, 30, U}. The length stays the same; store trims the tail.
    std::sort(v.begin(), v.end());
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] != ObsUnusedCoordinate && v[i] == v[i - 1])
            v[i] = ObsUnusedCoordinate;
    std::sort(v.begin(), v.end());
}

void store(uint8_t* o, const std::vector<int32_t>& xs, const std::vector<int32_t>& ys) {
    int n = int(std::max(xs.size(), ys.size()));
    auto at = [](const std::vector<int32_t>& v, int i) {
        return i < int(v.size()) ? v[size_t(i)] : ObsUnusedCoordinate;
    };
    // A trailing corner goes only when neither list has a line there: three columns and two rows
    // keep three corners, the last with an unused y.
    while (n > 0 && at(xs, n - 1) == ObsUnusedCoordinate && at(ys, n - 1) == ObsUnusedCoordinate)
        --n;
    for (int i = 0; i < n; ++i) {
        uint8_t* c = element(o, ObsRec::corners, i);
        setField(c, ObsCorner::x, at(xs, i));
        setField(c, ObsCorner::y, at(ys, i));
        setField(c, ObsCorner::via, uint8_t(1));
        setField(c, ObsCorner::flags, int16_t(0));
    }
    setField(o, ObsRec::cornerCount, int16_t(n));
}

int lineCount(const std::vector<int32_t>& v) {
    return int(std::count_if(v.begin(), v.end(), [](int32_t x) { return x != ObsUnusedCoordinate; }));
}

// The lines from `start` towards `end` every `step`, and one more closing the box at `end`.
std::vector<int32_t> spaced(int32_t start, int32_t end, int32_t step, int count) {
    std::vector<int32_t> v;
    const int32_t dir = end >= start ? 1 : -1;
    for (int k = 0; k <= count; ++k)
        v.push_back(int32_t(int64_t(start) + int64_t(dir) * k * step));
    v.push_back(end);
    return v;
}

} // namespace

void sortMatrix(uint8_t* o) {
    std::vector<int32_t> xs = values(o, ObsCorner::x), ys = values(o, ObsCorner::y);
    sortLines(xs);
    sortLines(ys);
    store(o, xs, ys);
}

bool guessMatrixLines(uint8_t* o, int32_t px, int32_t py, int32_t dragStartX, int32_t dragStartY,
                      int32_t gridX, int32_t gridY, MatrixGuess* guess) {
    if (getField(o, ObsRec::cornerCount) != 2)
        return false;
    const uint8_t *a = element(o, ObsRec::corners, 0), *b = element(o, ObsRec::corners, 1);
    const int32_t x1 = std::min(getField(a, ObsCorner::x), getField(b, ObsCorner::x));
    const int32_t x2 = std::max(getField(a, ObsCorner::x), getField(b, ObsCorner::x));
    const int32_t y1 = std::min(getField(a, ObsCorner::y), getField(b, ObsCorner::y));
    const int32_t y2 = std::max(getField(a, ObsCorner::y), getField(b, ObsCorner::y));
    if (!(px > x1 && px < x2 && py > y1 && py < y2))
        return false;
    // The sample cell sits in the corner the drag ended at, opposite its start.
    const bool fromRight = dragStartX < x2, fromTop = dragStartY < y2;
    const auto spacing = [](int64_t span, int32_t grid) {
        return grid > 0 ? int32_t(span / grid * grid) : int32_t(span);
    };
    // For a box from 0 to 1000 dragged from 0, a pointer at 690 on a grid of 100 spans 310, so w
    // is 300, columns is 3 and the lines are 1000, 700, 400, 100 and the closing 0.
    const int32_t w = spacing(fromRight ? int64_t(x2) - px : int64_t(px) - x1, std::max(gridX, 1));
    const int32_t h = spacing(fromTop ? int64_t(y2) - py : int64_t(py) - y1, std::max(gridY, 1));
    // A pointer less than one grid step from the corner rounds down to 0, which would divide by
    // zero in the next step.
    if (w <= 0 || h <= 0)
        return false;
    const int64_t columns = (int64_t(x2) - x1) / w, rows = (int64_t(y2) - y1) / h;
    if (columns >= kMaxLines || rows >= kMaxLines)
        return false;
    // When the step divides the side evenly, the closing line repeats the last spaced one and
    // sortLines drops it.
    std::vector<int32_t> xs = fromRight ? spaced(x2, x1, w, int(columns)) : spaced(x1, x2, w, int(columns));
    std::vector<int32_t> ys = fromTop ? spaced(y2, y1, h, int(rows)) : spaced(y1, y2, h, int(rows));
    sortLines(xs);
    sortLines(ys);
    store(o, xs, ys);
    if (guess)
        *guess = {int(columns), int(rows), w, h};
    return true;
}

bool deleteMatrixLine(uint8_t* o, int index, bool column) {
    std::vector<int32_t> xs = values(o, ObsCorner::x), ys = values(o, ObsCorner::y);
    std::vector<int32_t>& v = column ? xs : ys;
    // An index outside the list removes nothing, but the lists are still sorted and stored.
    if (index >= 0 && index < int(v.size()))
        v[size_t(index)] = ObsUnusedCoordinate;
    sortLines(xs);
    sortLines(ys);
    store(o, xs, ys);
    return lineCount(xs) < 2 || lineCount(ys) < 2;
}

MatrixLinePick pickMatrixLine(const uint8_t* o, int32_t x, int32_t y, int32_t tolerance) {
    MatrixLinePick best;
    const std::vector<int32_t> xs = values(o, ObsCorner::x), ys = values(o, ObsCorner::y);
    const int columns = lineCount(xs), rows = lineCount(ys);
    if (xs.size() < 2 || columns < 1 || rows < 1)
        return best;
    // Valid as last indices only because sorting puts the unused slots behind the lines.
    const int j = columns - 1, i = rows - 1;
    const auto consider = [&](int index, bool column, int32_t d) {
        if (d < tolerance && (best.index < 0 || d < best.distance))
            best = {index, column, d};
    };
    for (int k = 0; k <= i; ++k)
        consider(k, false, DistPointSeg(x, y, xs[0], ys[size_t(k)], xs[size_t(j)], ys[size_t(k)]));
    for (int k = 0; k <= j; ++k)
        consider(k, true, DistPointSeg(x, y, xs[size_t(k)], ys[0], xs[size_t(k)], ys[size_t(i)]));
    return best;
}

} // namespace pcb::place
