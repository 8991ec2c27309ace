// Legalisation on crowded boards: every part placed whenever there is room; a part for which
// there is none is named with the reason.
#include "placement_fixture.h"

#include "pcb/placement/comp_table.h"
#include "pcb/placement/legalize.h"
#include "pcb/placement/score_terms.h"

#include "boarddb/comp_rec.h"

namespace placetest {
namespace {

namespace pl = pcb::placement;

class Legalisation : public PlacementFixture {
protected:
    // A board with room for `columns` x `rows` equal parts set edge to edge on the grid, and two
    // grid steps to spare each way (far less than a part), with `parts` of them all at its
    // middle; the table built (place units are mils on so small a board).
    void crowd(int columns, int rows, int parts) {
        const std::array<int32_t, 4> outline{-100, -60, 300, 60};
        startSmallDesign(5000, 5000);
        addComp("M", addFootprint("P", {{0, 0}, {200, 0}}, outline), 2500, 2500);
        ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
        const pl::CompEntry& m = pl::placer().table[1];
        const auto step = [](int32_t v) { return (v + 24) / 25 * 25; };
        const int32_t pitchX = step(m.xMax - m.xMin), pitchY = step(m.yMax - m.yMin);
        releasePlacer();
        width = columns * pitchX + 50, height = rows * pitchY + 50;
        startSmallDesign(width, height);
        const int32_t fp = addFootprint("P", {{0, 0}, {200, 0}}, outline);
        for (int k = 0; k < parts; ++k)
            addComp("U" + std::to_string(k + 1), fp, width / 2, height / 2, boarddb::CompStateUnplaced);
        ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
    }
    int32_t width = 0, height = 0;
};

TEST_F(Legalisation, PartsStackedOnACrowdedBoardAllFindAPlaceWhenThereIsRoom) {
    struct Case {
        const char* what;
        int columns, rows;
    };
    for (const Case& c : {Case{"two in a row", 2, 1}, Case{"four in a row", 4, 1}, Case{"two by two", 2, 2},
                          Case{"three by three", 3, 3}}) {
        SCOPED_TRACE(c.what);
        crowd(c.columns, c.rows, c.columns * c.rows);
        const std::vector<pl::Unplaced> left = pl::legalizeTable();
        EXPECT_TRUE(left.empty()) << left.size() << " left, the first " << (left.empty() ? 0 : left[0].comp);
        // The parts the run placed stand on the board apart (any left would be set aside).
        const pl::PlacerState& s = pl::placer();
        std::vector<char> aside(s.table.size(), 0);
        for (const pl::Unplaced& u : left)
            aside[size_t(u.comp)] = 1;
        for (const pl::CompEntry& e : s.table) {
            if (!e.exists || aside[size_t(e.comp)])
                continue;
            EXPECT_TRUE(e.xMin >= 0 && e.yMin >= 0 && e.xMax <= width && e.yMax <= height) << e.comp;
            for (const pl::CompEntry& j : s.table) {
                if (j.exists && !aside[size_t(j.comp)] && j.comp > e.comp) {
                    EXPECT_EQ(pl::compOverlapArea(e.xMin, e.xMax, e.yMin, e.yMax, j.xMin, j.xMax, j.yMin, j.yMax), 0)
                        << e.comp << " and " << j.comp;
                }
            }
        }
        releasePlacer();
    }
}

TEST_F(Legalisation, APartForWhichNoRoomIsLeftIsNamedWithTheReason) {
    crowd(2, 2, 5);
    const std::vector<pl::Unplaced> left = pl::legalizeTable();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].why, "no free place on the board");
}

} // namespace
} // namespace placetest
