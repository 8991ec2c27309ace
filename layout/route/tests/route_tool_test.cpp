// pcb_route_connections on saved boards: every connection with a stretch to route is tried a
// bounded number of times, the count it prints is of connections, and a half-routed connection
// is finished.
#include "route_fixture.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

class RouteTool : public RouteFixture {
protected:
    // Saves the active design, routes it with the tool and loads the result; the tool's output.
    std::string routeWithTool() {
        // The tool runs as a separate process, so the board travels through files. The routed
        // design then replaces the active one, which is why unrouted() called afterwards reads the
        // tool's result.
        const auto board = dir.path() / "board.qel", routed = dir.path() / "routed.qel";
        EXPECT_EQ(DbSave(board.string().c_str(), DbSaveDesign), 1);
        const auto r = tsn::test::runTool({PCB_ROUTE_CONNECTIONS, board.string(), routed.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        DeleteActiveDatabase();
        EXPECT_EQ(DbLoad(routed.string().c_str(), DbLoadDesign), 1);
        return r.output;
    }
    static int unrouted() {
        DbRec h;
        DbGet(&h);
        std::vector<uint8_t> c(ConnRec::bufferSize);
        int n = 0;
        for (int32_t id = 1; id <= h.connCount; ++id) {
            ConnGet(id, c.data());
            bool open = false;
            // A corner's layer belongs to the segment that starts there, so the last corner is
            // left out: 3 corners give segments 0 and 1. One segment on layer 0 is enough, and the
            // connection still counts once.
            for (int i = 0; i + 1 < getField(c.data(), ConnRec::cornerCount); ++i)
                open = open || getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer) == 0;
            n += open;
        }
        return n;
    }
    static std::vector<std::string> lines(const std::string& out) {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            v.push_back(line);
        return v;
    }
    // The connections tried, one line each.
    static int attempts(const std::string& out) {
        int n = 0;
        // rfind with position 0 tests for a prefix. The closing count starts with a number, so it
        // is not taken for an attempt.
        for (const std::string& line : lines(out))
            n += line.rfind("connection ", 0) == 0;
        return n;
    }
};

TEST_F(RouteTool, EveryConnectionIsTriedABoundedNumberOfTimes) {
    struct Case {
        const char* name;
        int nets, keptOut;
    };
    for (const Case c :
         {Case{"the first 20 of 120 under keep-outs", 120, 20}, Case{"1100 free nets", 1100, 0}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        buildPadBoard(netRowsSpec(c.nets, c.keptOut));
        const std::string out = routeWithTool();
        const int routable = c.nets - c.keptOut;
        EXPECT_EQ(lines(out).back(),
                  std::to_string(routable) + " of " + std::to_string(c.nets) + " connections routed");
        EXPECT_EQ(unrouted(), c.keptOut);
        // With 120 nets and 20 kept out this allows 100 + 2 * 20 = 140 attempts; with 1100 free
        // nets it allows 1100, one each.
        EXPECT_LE(attempts(out), routable + 2 * c.keptOut)
            << "a connection given up is tried once more at most";
    }
}

TEST_F(RouteTool, AHalfRoutedConnectionIsFinished) {
    PadBoardSpec spec;
    spec.pads = {{0, 0}, {12 * kGrid, 0}};
    spec.links = {{0, 1}};
    const int32_t conn = buildPadBoard(spec).front();
    // From A to the midpoint on layer 1, the rest unrouted.
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(conn, c.data());
    setField(c.data(), ConnRec::cornerCount, int16_t(3));
    // The end corner is copied to slot 2 before slot 1 becomes the midpoint; the other way round
    // the far pad's position would be lost.
    uint8_t* end = element(c.data(), ConnRec::corners, 2);
    std::copy(element(c.data(), ConnRec::corners, 1),
              element(c.data(), ConnRec::corners, 1) + ConnCorner::size, end);
    uint8_t* mid = element(c.data(), ConnRec::corners, 1);
    // Only x needs changing, since both pads lie at y 0 and the other fields stay as they were in
    // the old end corner.
    setField(mid, ConnCorner::x, 6 * kGrid);
    setField(element(c.data(), ConnRec::corners, 0), ConnCorner::layer, uint8_t(1));
    setField(element(c.data(), ConnRec::corners, 0), ConnCorner::width, kWidth);
    ConnPut(conn, c.data());
    // Confirms that the stretch from the midpoint on is still on layer 0; otherwise the tool would
    // have nothing to finish.
    ASSERT_EQ(unrouted(), 1);
    const std::string out = routeWithTool();
    EXPECT_EQ(lines(out).back(), "1 of 1 connections routed") << out;
    EXPECT_EQ(unrouted(), 0);
}

} // namespace
} // namespace routetest
