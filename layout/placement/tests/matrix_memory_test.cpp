// Matrix placement into the cells of a matrix obstacle, and memory banks arranged in rows and
// columns by memory placement.
#include "placement_fixture.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/matrix.h"
#include "pcb/placement/memory_place.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"

#include <set>

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

// A matrix obstacle record: column boundaries `xs`, row boundaries `ys` (mils).
std::vector<uint8_t> matrixRecord(const std::vector<int32_t>& xs, const std::vector<int32_t>& ys) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const size_t n = std::max(xs.size(), ys.size());
    setField(o.data(), ObsRec::obsKind, ObsKindPlacementMatrix);
    setField(o.data(), ObsRec::cornerCount, int16_t(n));
    for (size_t i = 0; i < n; ++i) {
        uint8_t* c = element(o.data(), ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, i < xs.size() ? xs[i] * kMil : ObsUnusedCoordinate);
        setField(c, ObsCorner::y, i < ys.size() ? ys[i] * kMil : ObsUnusedCoordinate);
    }
    return o;
}

TEST(MatrixCells, AThreeByTwoMatrixHasSixCellsTheLargestNearestTheCentreFirst) {
    // Columns 0..100..300..400 (the middle one twice as wide), rows 0..100..200.
    const auto o = matrixRecord({0, 100, 300, 400}, {0, 100, 200});
    const auto cells = pl::matrixCells(o.data());
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells.front().x, 100 * kMil);
    for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_GE(cells[i - 1].value, cells[i].value);
}

class MatrixPlacement : public PlacementFixture {};

TEST_F(MatrixPlacement, ComponentsFillTheFreeCellsAndTheRestClusterAtTheFirst) {
    startSmallDesign(4000, 4000);
    const int32_t fp = addFootprint("P", {{0, 0}}, {0, 0, 150, 80});
    std::vector<int32_t> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back(addComp("P" + std::to_string(i + 1), fp, 3000, 300 + 200 * i));
    // Two by two cells of 200 x 100 mils.
    auto o = matrixRecord({1000, 1200, 1400}, {1000, 1100, 1200});
    AltPush();
    for (int32_t p : parts)
        AltPut(DbKind::Comp, p, 0, compRecord(p));
    DbRec h;
    DbGet(&h);
    const int32_t obs = h.obsCount + 1;
    const int32_t position = AltPut(DbKind::Obs, obs, 0, o.data());
    AltView v{};
    AltLoad(position, &v, o.data());
    v.flags = uint16_t(v.flags | kAltViewNew);
    AltStore(&v, o.data());
    pl::PlMatrix(0);
    std::set<std::pair<int32_t, int32_t>> cells;
    int clustered = 0;
    for (int32_t p : parts) {
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, p, c);
        if (getField(c, CompRec::cluster) != 0) {
            ++clustered;
            continue;
        }
        cells.insert({getField(c, CompRec::x), getField(c, CompRec::y)});
    }
    AltPop(0);
    EXPECT_EQ(cells.size(), 4u) << "each cell holds one part";
    EXPECT_EQ(clustered, 1) << "the fifth waits at the first cell";
}

TEST_F(MatrixPlacement, EightWideMemoriesGoInFourColumnsOfTwoRows) {
    // The bank's cluster lands at a random place: a board much larger than the bank keeps its
    // matrix on the board, and a fixed seed keeps the run the same.
    pl::plRandSeed(1);
    startSmallDesign(20000, 20000);
    std::vector<std::pair<int32_t, int32_t>> pads;
    for (int i = 0; i < 8; ++i)
        pads.push_back({100 * i, 0});
    for (int i = 7; i >= 0; --i)
        pads.push_back({100 * i, 300});
    const int32_t fp = addFootprint("MEM", pads, {-50, -50, 750, 350});
    std::vector<int32_t> parts;
    for (int i = 0; i < 8; ++i)
        parts.push_back(addComp("M" + std::to_string(i + 1), fp, 500 + 700 * (i % 4), 1000 + 600 * (i / 4)));
    for (int pin = 1; pin <= 16; ++pin) {
        const int32_t net = addNet("BUS" + std::to_string(pin));
        for (int i = 0; i + 1 < 8; ++i)
            addConn(net, parts[size_t(i)], pin, parts[size_t(i + 1)], pin);
    }
    openEdit();
    ASSERT_EQ(pl::MemoryPlace(nullptr, 0), 1);
    AltPop(1);
    std::set<int32_t> xs, ys;
    for (int32_t p : parts) {
        xs.insert(compX(p));
        ys.insert(compY(p));
        EXPECT_TRUE(compState(p) & CompStateLocked) << "placed memories are locked";
    }
    EXPECT_EQ(xs.size(), 4u);
    EXPECT_EQ(ys.size(), 2u);
}

} // namespace
} // namespace placetest
