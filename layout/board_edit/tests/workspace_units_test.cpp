// Workspace conversion: the scale of every record, the unit fields, grids, refusals.
#include "board_fixture.h"

#include "pcb/board_edit/workspace_units.h"
#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

namespace boardtest {
namespace {

// Converts whole designs between imperial and metric workspaces and checks that stored lengths
// follow the new scale. Each test builds a small design, converts it, and reads the header and the
// records again, because copies taken earlier do not follow the change. Values that are marks and
// not lengths must come through untouched, and a design that does not fit must be refused before
// anything is altered.
class WorkspaceUnitsTest : public BoardFixture {};

TEST_F(WorkspaceUnitsTest, RealEqualToleratesOnlyRounding) {
    newDesign();
    // The tolerance lies between these two differences: 1e-13 still counts as equal, 1e-11 does
    // not.
    EXPECT_EQ(pcb::RealEqual(1.0, 1.0 + 1e-13), 1);
    EXPECT_EQ(pcb::RealEqual(1.0, 1.0 + 1e-11), 0);
}

TEST_F(WorkspaceUnitsTest, TheSmallestImperialWorkspaceMultipliesByAndRoundTrips) {
    newDesign();
    const int p = part("A", 1200, -3400);
    const int nn = net("N");
    conn(nn, p, 1, p, 2, {{1200, -3400, 1}, {1700, -2000, 1}, {2200, -3400, 0}});
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.resolution, 60);
    // The grid divisor has to scale with the coordinates. The resolution goes from 60 to 960, a
    // factor of 16, so 25 becomes 400.
    h.gridDiv = 25;
    DbPut(&h);
    ASSERT_EQ(pcb::services().convertWorkspace(false, 2, false), 1);
    DbGet(&h);
    EXPECT_EQ(h.resolution, 960);
    EXPECT_EQ(h.gridDiv, 400);
    auto c = conns(nn);
    EXPECT_EQ(c[0].corners[1].x, 1700 * 16);
    EXPECT_EQ(c[0].corners[1].y, -2000 * 16);
    // Metric and back: every length within one base unit of where it was.
    ASSERT_EQ(pcb::DesignSetMetric(1), 1);
    DbGet(&h);
    EXPECT_TRUE(h.flags & DbFlagMetric);
    ASSERT_EQ(pcb::DesignSetImperial(0), 1);
    DbGet(&h);
    EXPECT_EQ(h.resolution, 60);
    c = conns(nn);
    // Going through metric rounds each coordinate to whole base units, so the way back may be off
    // by one.
    EXPECT_NEAR(c[0].corners[1].x, 1700, 1);
    EXPECT_NEAR(c[0].corners[1].y, -2000, 1);
    // The divisor started as the odd number 25, but after the round trip it has to be even.
    EXPECT_EQ(h.gridDiv % 2, 0);
}

TEST_F(WorkspaceUnitsTest, APlacementMatrixKeepsItsNoLineMarksAndTheDesignSavesAfterward) {
    newDesign();
    // Columns at 1000 and 3000, one row at 2000: the second corner's row value is no line.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    DbDefault(DbKind::Obs, o.data(), ObsCreate());
    setField(o.data(), ObsRec::obsKind, ObsKindPlacementMatrix);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::cornerCount, int16_t(2));
    const int32_t xs[] = {1000, 3000}, ys[] = {2000, ObsUnusedCoordinate};
    for (int i = 0; i < 2; ++i) {
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::x, xs[i]);
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::y, ys[i]);
    }
    // The id from ObsCreate was not kept. The new record is the last one, so the count in the
    // header is its id.
    const int32_t id = pcb::edit::header().obsCount;
    ObsPut(id, o.data());
    ASSERT_EQ(pcb::services().convertWorkspace(false, 2, false), 1);
    ObsGet(id, o.data());
    // The same factor of 16 applies: columns 1000 and 3000 become 16000 and 48000, and the row
    // 2000 becomes 32000.
    EXPECT_EQ(getField(element(o.data(), ObsRec::corners, 0), ObsCorner::x), 16000);
    EXPECT_EQ(getField(element(o.data(), ObsRec::corners, 1), ObsCorner::x), 48000);
    EXPECT_EQ(getField(element(o.data(), ObsRec::corners, 0), ObsCorner::y), 32000);
    // The mark is compared exactly, since scaling it like a length would turn it into a row
    // position.
    EXPECT_EQ(getField(element(o.data(), ObsRec::corners, 1), ObsCorner::y), ObsUnusedCoordinate);
    // Saving comes last, to show that the converted matrix is still accepted as a valid record.
    EXPECT_EQ(DbSave((dir.path() / "matrix.qel").string().c_str(), DbSaveDesign), 1);
}

TEST_F(WorkspaceUnitsTest, ADesignPastTheNewWorkspaceIsRefusedUnchanged) {
    newDesign();
    // 70 inches left of the origin: inside the largest workspace, past the 60-inch one.
    const int p = part("A", -70 * 60000, 0);
    (void)p;
    DbRec before;
    DbGet(&before);
    EXPECT_EQ(pcb::DesignSetImperial(2), 0);
    EXPECT_NE(pcb::edit::lastRefusal().find("will not fit"), std::string::npos);
    DbRec after;
    DbGet(&after);
    EXPECT_EQ(after.resolution, before.resolution);
    // Pin 1 sits at the part's own position. Finding it still at -4200000 shows that the part was
    // not scaled before the refusal.
    EXPECT_EQ(padX(p, 1), -70 * 60000);
}

} // namespace
} // namespace boardtest
