// The island stage's neighbour grid answers as the edge tree does: every edge whose box meets
// the rectangle, once.
#include "pour_edge_grid.h"

#include "pcb/pour_geometry.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

using namespace pcb;

TEST(PourEdgeGrid, ReportsEveryEdgeMeetingTheRectangleOnce) {
    std::mt19937 random(3);
    // Both ends are included: lo 0 and hi 4000 take the remainder by 4001, giving 0 to 4000.
    auto coordinate = [&](int32_t lo, int32_t hi) { return lo + int32_t(random() % uint32_t(hi - lo + 1)); };
    std::vector<PourEdge> edges;
    for (int i = 0; i < 2000; ++i) {
        // Negative corners, strokes spanning many cells, vertical and level ones.
        const int32_t x = coordinate(-50000, 50000), y = coordinate(-20000, 80000);
        const int32_t reach = i % 20 == 0 ? 60000 : 3000;
        // When i is a multiple of 35 both ends coincide, so zero-length edges are covered too.
        const int32_t x2 = i % 5 == 0 ? x : x + coordinate(-reach, reach);
        const int32_t y2 = i % 7 == 0 ? y : y + coordinate(-reach, reach);
        edges.push_back(PourMakeLine(x, y, x2, y2, 100));
    }
    // These pointers lead into edges, which must not grow from here on.
    std::vector<PourEdge*> all;
    for (PourEdge& e : edges)
        all.push_back(&e);
    // The answer must not depend on the cell size, from one unit to a cell wider than all edges
    // together.
    for (const int32_t cell : {1, 700, 5000, 1000000}) {
        pourdetail::PourEdgeGrid grid;
        grid.build(all, cell);
        // Reused without clearing, so query must replace what the last one left.
        std::vector<PourEdge*> found;
        for (int q = 0; q < 300; ++q) {
            const int32_t x = coordinate(-120000, 120000), y = coordinate(-120000, 150000);
            const int32_t w = q % 5 == 0 ? coordinate(0, 100000) : coordinate(0, 4000);
            grid.query(x, y, x + w, y + w, found);
            // A multiset keeps duplicates, so an edge reported twice fails, while the order found
            // doesn't matter.
            std::multiset<PourEdge*> expected;
            // Touching counts: an edge whose xmax equals x is expected.
            for (PourEdge* e : all)
                if (e->xmax >= x && e->y2 >= y && e->xmin <= x + w && e->y1 <= y + w)
                    expected.insert(e);
            ASSERT_EQ(std::multiset<PourEdge*>(found.begin(), found.end()), expected)
                << "cell " << cell << " query " << q;
        }
    }
    pourdetail::PourEdgeGrid empty;
    empty.build({}, 100);
    // Starts with a stale entry, which a query on an empty grid must still remove.
    std::vector<PourEdge*> found{all.front()};
    empty.query(0, 0, 10, 10, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
