// The lines of a placement matrix: sorting, the guess from a sample cell, deleting a line.
#include "pcb/placement/interactive/matrix_lines.h"

#include "boarddb/obs_rec.h"

#include <gtest/gtest.h>

#include <vector>

namespace placetest {
namespace {

using namespace boarddb;
constexpr int32_t N = ObsUnusedCoordinate;

struct Lines {
    std::vector<int32_t> xs, ys;
    bool operator==(const Lines&) const = default;
};

std::vector<uint8_t> matrix(const Lines& l) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    setField(o.data(), ObsRec::obsKind, ObsKindPlacementMatrix);
    setField(o.data(), ObsRec::cornerCount, int16_t(l.xs.size()));
    for (size_t i = 0; i < l.xs.size(); ++i) {
        setField(element(o.data(), ObsRec::corners, int(i)), ObsCorner::x, l.xs[i]);
        setField(element(o.data(), ObsRec::corners, int(i)), ObsCorner::y, l.ys[i]);
    }
    return o;
}

Lines linesOf(const std::vector<uint8_t>& o) {
    Lines l;
    for (int i = 0; i < getField(o.data(), ObsRec::cornerCount); ++i) {
        l.xs.push_back(getField(element(o.data(), ObsRec::corners, i), ObsCorner::x));
        l.ys.push_back(getField(element(o.data(), ObsRec::corners, i), ObsCorner::y));
    }
    return l;
}

void PrintTo(const Lines& l, std::ostream* os) {
    for (const auto* v : {&l.xs, &l.ys}) {
        *os << "[";
        for (const int32_t x : *v)
            *os << (x == N ? std::string("-") : std::to_string(x)) << " ";
        *os << "] ";
    }
}

TEST(MatrixLines, SortingKeepsEachListAscendingWithoutRepeatsAndDropsEmptyCorners) {
    const struct {
        Lines in, out;
    } cases[] = {
        {{{30, 10, 10, N}, {1, 2, 3, 4}}, {{10, 30, N, N}, {1, 2, 3, 4}}},
        // Columns and rows sort on their own; corners with neither line go.
        {{{5, N, 1, 5}, {N, 7, 7, N}}, {{1, 5}, {7, N}}},
        {{{N, N}, {N, N}}, {{}, {}}},
    };
    for (const auto& c : cases) {
        auto o = matrix(c.in);
        pcb::place::sortMatrix(o.data());
        EXPECT_EQ(linesOf(o), c.out) << ::testing::PrintToString(c.in);
    }
}

TEST(MatrixLines, DeletingALineDeletesTheMatrixWhenFewerThanTwoColumnsOrRowsAreLeft) {
    // Three columns, two rows.
    const Lines grid{{0, 100, 200}, {0, 50, N}};
    auto o = matrix(grid);
    EXPECT_FALSE(pcb::place::deleteMatrixLine(o.data(), 1, true));
    EXPECT_EQ(linesOf(o), (Lines{{0, 200}, {0, 50}}));
    // The second to last column: the matrix goes.
    EXPECT_TRUE(pcb::place::deleteMatrixLine(o.data(), 0, true));
    o = matrix(grid);
    EXPECT_TRUE(pcb::place::deleteMatrixLine(o.data(), 1, false));
}

TEST(MatrixLines, TheGuessLaysTheSampleCellsSpacingFromTheCornerTheDragEndedAt) {
    const Lines box{{0, 1000}, {0, 600}};
    const struct {
        int32_t px, py, startX, startY, grid;
        Lines out;
        int columns, rows;
    } cases[] = {
        // Dragged from the lower left: the sample in the upper right corner.
        {800, 450, 0, 0, 1, {{0, 200, 400, 600, 800, 1000}, {0, 150, 300, 450, 600, N}}, 5, 4},
        // Spacings rounded down to the grid; the left-over strip is the last cell.
        {690, 455, 0, 0, 50, {{0, 100, 400, 700, 1000, N, N}, {0, 100, 200, 300, 400, 500, 600}}, 3, 6},
        // Dragged from the upper right: the sample in the lower left corner.
        {250, 200, 1000, 600, 1, {{0, 250, 500, 750, 1000}, {0, 200, 400, 600, N}}, 4, 3},
    };
    for (const auto& c : cases) {
        auto o = matrix(box);
        pcb::place::MatrixGuess g;
        ASSERT_TRUE(
            pcb::place::guessMatrixLines(o.data(), c.px, c.py, c.startX, c.startY, c.grid, c.grid, &g));
        EXPECT_EQ(linesOf(o), c.out) << c.px << "," << c.py;
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
    }
}

TEST(MatrixLines, AGuessOnTheEdgeOrWithTooManyLinesLeavesTheMatrixUnchanged) {
    const Lines box{{0, 100000}, {0, 600}};
    const struct {
        int32_t px, py, grid;
    } refused[] = {
        {100000, 300, 1}, // on the right edge
        {500, 0, 1},      // on the bottom edge
        {99990, 300, 1},  // 10000 columns
        {99990, 300, 20}, // rounds to no width
    };
    for (const auto& c : refused) {
        auto o = matrix(box);
        EXPECT_FALSE(pcb::place::guessMatrixLines(o.data(), c.px, c.py, 0, 0, c.grid, c.grid))
            << c.px << "," << c.py;
        EXPECT_EQ(linesOf(o), box);
    }
    auto three = matrix({{0, 500, 1000}, {0, 300, 600}});
    EXPECT_FALSE(pcb::place::guessMatrixLines(three.data(), 400, 200, 0, 0, 1, 1));
}

TEST(MatrixLines, APickTakesTheNearestLineWithinTheToleranceRowsFirstOnATie) {
    const auto o = matrix({{0, 100, 200}, {0, 50, N}});
    const struct {
        int32_t x, y;
        int index;
        bool column;
    } cases[] = {
        {150, 48, 1, false}, // the upper row
        {103, 30, 1, true},  // the middle column
        {0, 0, 0, false},    // a corner: the row first
        {50, 25, -1, false}, // nearer than none
        {300, 25, -1, false},
    };
    for (const auto& c : cases) {
        const pcb::place::MatrixLinePick p = pcb::place::pickMatrixLine(o.data(), c.x, c.y, 20);
        EXPECT_EQ(p.index, c.index) << c.x << "," << c.y;
        if (c.index >= 0) {
            EXPECT_EQ(p.column, c.column) << c.x << "," << c.y;
        }
    }
    EXPECT_EQ(pcb::place::pickMatrixLine(matrix({{0}, {0}}).data(), 0, 0, 20).index, -1);
}

} // namespace
} // namespace placetest
