// Reuse blocks: the master objects, a block over a boundary, revert and undo, removing items,
// with the copper compared outside our code.
#include "boarddb/blocks.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_conversions.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/texts.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <sstream>

namespace records_test {
namespace {

// Read anew on each call, because the counts in it change with every installed edit.
DbRec blockHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

// Every routed track of the design in board coordinates, as the connections and the route
// obstacles of the block hold it: "x1 y1 x2 y2" lines.
std::string routedCopper() {
    // Connections and route obstacles are written in the same form, so a track that passes from
    // one to the other leaves the set of lines equal.
    std::ostringstream out;
    const DbRec h = blockHeader();
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        // Corner k carries the layer of the segment from k to k + 1, so the last corner starts no
        // segment. Layer 0 marks an unrouted segment, which is no copper.
        for (int32_t k = 0; k + 1 < getField(c, ConnRec::cornerCount); ++k) {
            const uint8_t* a = elementOf(c, ConnRec::corners, k);
            const uint8_t* b = elementOf(c, ConnRec::corners, k + 1);
            if (getField(a, ConnCorner::layer) != 0)
                out << getField(a, ConnCorner::x) << ' ' << getField(a, ConnCorner::y) << ' '
                    << getField(b, ConnCorner::x) << ' ' << getField(b, ConnCorner::y) << '\n';
        }
    }
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        const auto* stored = static_cast<const uint8_t*>(ObsGetPtr(id));
        // Boundaries, details and other drawn shapes are obstacles too; without this test their
        // edges would be counted as tracks.
        if (!(getField(stored, ObsRec::flags) & ObsFlagFromConnection))
            continue;
        // A negative owner is the number of a component with its sign turned: -3 means component
        // 3, and the corners are then placed through it. Any other owner passes 0.
        const int16_t owner = getField(stored, ObsRec::owner);
        ObsGetAbs(id, owner < 0 ? -owner : 0, o.data());
        for (int32_t k = 0; k + 1 < getField(o, ObsRec::cornerCount); ++k) {
            const uint8_t* a = elementOf(o, ObsRec::corners, k);
            const uint8_t* b = elementOf(o, ObsRec::corners, k + 1);
            if (getField(a, ObsCorner::layer) != 0)
                out << getField(a, ObsCorner::x) << ' ' << getField(a, ObsCorner::y) << ' '
                    << getField(b, ObsCorner::x) << ' ' << getField(b, ObsCorner::y) << '\n';
        }
    }
    return out.str();
}

// The symmetric difference of two sets of tracks, measured by shapely.
void expectSameCopper(const std::string& before, const std::string& after) {
    // The union of the lines makes the comparison independent of the order and direction of the
    // tracks and of the corners where they are divided, so a route cut into pieces still equals
    // the whole one.
    const std::string script = "import sys\n"
                               "from shapely.geometry import MultiLineString\n"
                               "from shapely.ops import unary_union\n"
                               "parts = sys.stdin.read().split('--\\n')\n"
                               "def lines(t):\n"
                               "    return unary_union(MultiLineString([((a, b), (c, d)) for a, b, c, d in\n"
                               "        (map(int, l.split()) for l in t.splitlines() if l.strip())]))\n"
                               "a, b = lines(parts[0]), lines(parts[1])\n"
                               "print('length', a.length, 'difference', a.symmetric_difference(b).length)\n";
    // The tool reads both sets from its standard input. Each line of a set ends with a newline, so
    // the dividing mark always stands on a line of its own.
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script}, before + "--\n" + after);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("difference 0.0\n"), std::string::npos) << r.output;
    // Two empty sets would also differ by 0.0, so a comparison without any track has to fail here.
    EXPECT_EQ(r.output.find("length 0.0 "), std::string::npos) << r.output;
}

int32_t routeObstacles() {
    int32_t n = 0;
    for (int32_t id = 1; id <= blockHeader().obsCount; ++id)
        if (getField(static_cast<const uint8_t*>(ObsGetPtr(id)), ObsRec::flags) & ObsFlagFromConnection)
            ++n;
    return n;
}

} // namespace

using RecordsBlocks = RecordsDb;

TEST_F(RecordsBlocks, BlockOverABoundaryRevertAndUndoKeepTheCopper) {
    TSN_REQUIRE_PYTHON("shapely");
    buildBoard(); // U1 at (0, 0), U2 at (5000, 0); N1 routed (500, 0) - (2500, 1000) - (4500, 0)
    // The box runs from -1000 to 1500 and so holds U1 but not U2: N1 starts inside the block and
    // ends outside it.
    const int32_t boundary = addRectangleObstacle(ObsKindBlockBorder, {-1000, -1000, 1500, 1500});
    // This rectangle lies wholly within the boundary, so the block is expected to take it over.
    const int32_t detail = addRectangleObstacle(ObsKindDetail, {-200, -200, 200, 200});
    // The reference for every later comparison, taken while all the copper still belongs to the
    // connection.
    const std::string before = routedCopper();

    EXPECT_EQ(BlockCreate(boundary, nullptr, nullptr, 0, 1, 1), 0) << "no master objects yet";
    const int32_t master = BlockCreateMasterFP();
    ASSERT_GT(master, 0);
    EXPECT_EQ(BlockCreateMasterFP(), master) << "found again, not made twice";

    // The edits are collected in a level of their own; AltPop(1) installs them, while AltPop(0)
    // would discard them.
    AltPush();
    ASSERT_EQ(BlockCreate(boundary, nullptr, nullptr, 0, 1, 1), 1);
    std::vector<uint8_t> c(ConnRec::bufferSize);
    // Read from the open level, before the edit is installed.
    AltGet(DbKind::Conn, 1, c.data());
    EXPECT_EQ(getField(c, ConnRec::cornerCount), 2) << "the cut connection is unrouted";
    // Both bits 0x100 and 0x1 have to be set; the other bits of the flags are left out of the
    // test.
    EXPECT_EQ(getField(c, ConnRec::flags) & 0x101, 0x101);
    AltPop(1);
    EXPECT_EQ(getField(static_cast<const uint8_t*>(ObsGetPtr(detail)), ObsRec::owner), -master);
    EXPECT_EQ(routeObstacles(), 1);
    expectSameCopper(before, routedCopper());

    AltPush();
    // Revert has to give back both things the block took: the route obstacle turns into connection
    // routing again, and the detail loses its owner.
    EXPECT_EQ(BlockRevert(), 1);
    AltPop(1);
    EXPECT_EQ(routeObstacles(), 0);
    EXPECT_EQ(getField(static_cast<const uint8_t*>(ObsGetPtr(detail)), ObsRec::owner), 0);
    expectSameCopper(before, routedCopper());

    // No AltPush comes before this call, unlike the edits above; the AltPop(1) that follows
    // installs what the undo has prepared.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(routeObstacles(), 1) << "undo brings the block back";
    expectSameCopper(before, routedCopper());
}

TEST_F(RecordsBlocks, RemovingItemsAndTheMasters) {
    buildBoard();
    const int32_t boundary = addRectangleObstacle(ObsKindBlockBorder, {-1000, -1000, 1500, 1500});
    const int32_t detail = addRectangleObstacle(ObsKindDetail, {-200, -200, 200, 200});
    const int32_t master = BlockCreateMasterFP();
    AltPush();
    BlockCreate(boundary, nullptr, nullptr, 0, 1, 1);
    AltPop(1);
    int32_t route = 0;
    // Keeps the last match; the same board yields exactly one route obstacle in the test above.
    for (int32_t id = 1; id <= blockHeader().obsCount; ++id)
        if (getField(static_cast<const uint8_t*>(ObsGetPtr(id)), ObsRec::flags) & ObsFlagFromConnection)
            route = id;
    ASSERT_NE(route, 0);
    // Counted after the block is made, so the difference below comes from the removals alone.
    const int32_t conns = blockHeader().connCount;
    AltPush();
    // The two results differ although both removals take effect: the detail gives 1, while the
    // route obstacle gives 0 and is shown to be gone by the counts below.
    EXPECT_EQ(BlockRemoveItem(DbKind::Obs, detail), 1);
    EXPECT_EQ(BlockRemoveItem(DbKind::Obs, route), 0) << "a route obstacle becomes a connection";
    AltPop(1);
    EXPECT_EQ(getField(static_cast<const uint8_t*>(ObsGetPtr(detail)), ObsRec::owner), 0);
    EXPECT_EQ(blockHeader().connCount, conns + 1);
    EXPECT_EQ(routeObstacles(), 0);

    // An owned kind-21 obstacle, as a file may hold, is no boundary.
    const int32_t owned = addRectangleObstacle(ObsKindBlockBorder, {-1000, -1000, 1500, 1500}, int16_t(-1));
    // The rectangle equals the boundary that was used above, so its owner is the only reason left
    // for the refusal.
    AltPush();
    EXPECT_EQ(BlockCreate(owned, nullptr, nullptr, 0, 1, 1), 0);
    EXPECT_GT(BlockRemoveMasterFP(), 0);
    AltPop(1);
    // This is the unowned boundary that can form a block, so a result of 0 here can be laid to the
    // removed masters.
    EXPECT_EQ(BlockCreate(boundary, nullptr, nullptr, 0, 1, 1), 0) << "the masters are gone";
    (void)master;
}

// A connection of a copied block: all of its routing becomes route obstacles of the master,
// and the connection keeps only its two ends; without masters nothing changes.
TEST_F(RecordsBlocks, AReusedConnectionBecomesRouteObstaclesWhole) {
    TSN_REQUIRE_PYTHON("shapely");
    buildBoard(); // N1 routed (500, 0) - (2500, 1000) - (4500, 0)
    const std::string before = routedCopper();
    AltPush();
    EXPECT_EQ(BlockAddReusedConn(1), 0) << "no master objects yet";
    // The refused call must not have put anything into the open level either.
    EXPECT_EQ(AltGetMax(), 0);
    AltPop(0);

    const int32_t master = BlockCreateMasterFP();
    ASSERT_GT(master, 0);
    AltPush();
    ASSERT_EQ(BlockAddReusedConn(1), 1);
    AltPop(1);
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(1, c.data());
    // The route had three corners; the one in the middle, at (2500, 1000), now belongs to the
    // obstacle alone.
    EXPECT_EQ(getField(c, ConnRec::cornerCount), 2);
    EXPECT_EQ(routeObstacles(), 1);
    for (int32_t id = 1; id <= blockHeader().obsCount; ++id) {
        const auto* o = static_cast<const uint8_t*>(ObsGetPtr(id));
        // Checked for each route obstacle, since one with another owner would be placed through
        // the wrong component.
        if (getField(o, ObsRec::flags) & ObsFlagFromConnection) {
            EXPECT_EQ(getField(o, ObsRec::owner), -master);
        }
    }
    // The obstacle is placed through its master before it is compared, so this also catches a
    // wrong conversion into the master's coordinates.
    expectSameCopper(before, routedCopper());
}

} // namespace records_test
