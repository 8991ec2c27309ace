// Workspace conversion: the scale of every record, the unit fields, grids, refusals.
#include "board_fixture.h"

#include "pcb/board_edit/workspace_units.h"
#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

namespace boardtest {
namespace {

class WorkspaceUnitsTest : public BoardFixture {};

TEST_F(WorkspaceUnitsTest, RealEqualToleratesOnlyRounding) {
    newDesign();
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
    EXPECT_NEAR(c[0].corners[1].x, 1700, 1);
    EXPECT_NEAR(c[0].corners[1].y, -2000, 1);
    EXPECT_EQ(h.gridDiv % 2, 0);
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
    EXPECT_EQ(padX(p, 1), -70 * 60000);
}

} // namespace
} // namespace boardtest
