// The batch autorouter past a pad of another net at or beside a corner of a connection's
// bounding box: the boards of the maze router's corner-pad tests, judged the same way by shapely.
#include "autoroute_fixture.h"
#include "shapely_batch.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"

#include <string>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;
using routetest::PadBoardSpec;

// Routes a list of small pad boards with the batch autorouter and has an outside geometry check
// judge them together at the end. For each board, routeBoard rebuilds the fixture, records the
// connection before and after routing and adds both records to the shared batch. The test then
// reads one verdict per board, in the order the boards were added.
class CornerPadBatch : public AutorouteFixture {
protected:
    void routeBoard(const PadBoardSpec& spec) {
        // The framework has already run SetUp once, so each board first tears down the one before
        // it; the last board is left to the framework's own TearDown.
        TearDown();
        SetUp();
        const int32_t conn = routetest::buildPadBoard(spec).front();
        pcb::batchSweepDefault(0x01, true);
        startHost();
        const std::string before = routetest::describeForClearance(conn, spec.padRadius);
        AutorouteFixture::routeBoard();
        std::vector<uint8_t> c(ConnRec::bufferSize);
        ConnGet(conn, c.data());
        bool routed = true;
        // Layer 0 marks an unrouted segment, and one such segment makes the result false. The last
        // corner is left out because no segment starts there.
        for (int i = 0; i + 1 < getField(c.data(), ConnRec::cornerCount); ++i)
            routed = routed && getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer) != 0;
        batch.add(before, routetest::describeForClearance(conn, spec.padRadius), routed);
    }
    routetest::ShapelyBatch batch;
};

TEST_F(CornerPadBatch, HandAndGeneratedBoardsRouteWheneverAnLIsClear) {
    TSN_REQUIRE_PYTHON("shapely");
    for (const routetest::CornerCase& c : routetest::kCornerCases)
        routeBoard(routetest::cornerCaseSpec(c));
    for (uint64_t seed = 1; seed <= 30; ++seed)
        routeBoard(routetest::cornerPadSpec(seed));
    const std::vector<std::string> verdicts = batch.verdicts();
    ASSERT_EQ(verdicts.size(), std::size(routetest::kCornerCases) + 30);
    for (size_t i = 0; i < verdicts.size(); ++i) {
        EXPECT_NE(verdicts[i].find(": ok ("), std::string::npos) << verdicts[i];
        // The named cases were added first, so index i still matches kCornerCases here.
        if (i < std::size(routetest::kCornerCases)) {
            EXPECT_NE(verdicts[i].find("(routable)"), std::string::npos) << routetest::kCornerCases[i].name;
        }
    }
}

} // namespace
} // namespace autoroutetest
