// The whole-design drivers at the edges of what a design holds: a design full of connections,
// a design built through the interface whose free-via tables were never set up, and copper at
// the end of the coordinate range.
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/padstacks.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_fixture.h"

namespace ratsnest_test {
namespace {

class EngineLimits : public RatsnestDb {};

// Net 1 runs one routed track from a over b to c and an unrouted line from b to d: reconnected,
// the track is split at b and the net needs three records. Net 2 fills the design with unrouted
// lines between two pads up to the connection limit.
TEST_F(EngineLimits, ADesignFullOfConnectionsKeepsTheNetThatNoLongerFits) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(6000, 0), d = pad(3000, 3000);
    const int32_t n = addNet("N");
    route(n, a, 1, c, 1, {{0, 0}, {6000, 0}});
    ratsnestLine(n, b, 1, d, 1);
    const int32_t f1 = pad(0, 9000), f2 = pad(3000, 9000);
    const int32_t filler = addNet("F");
    auto line = connection(filler, f1, 1, f2, 1, {{0, 9000}, {3000, 9000}});
    setField(elementOf(line, ConnRec::corners, 0), ConnCorner::layer, uint8_t(0));
    line.resize(ConnRec::bufferSize);
    DbRec h;
    DbGet(&h);
    while (h.connCount < 32000) {
        ConnPut(ConnCreate(), line.data());
        DbGet(&h);
    }
    DbCalcMinMax(0, 0);
    const auto before = connsOf(n);
    ASSERT_EQ(before.size(), 2u);
    TraceNetReconn(n);
    const auto after = connsOf(n);
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i].corners, before[i].corners);
        EXPECT_EQ(after[i].layers, before[i].layers);
    }
    // TraceAllReconn goes on to the next net, which frees room.
    EXPECT_EQ(TraceAllReconn(), 2);
    EXPECT_EQ(connsOf(filler).size(), 1u);
}

TEST_F(EngineLimits, RedundantViaBecomesAFreeViaWithoutTheTablesSetUp) {
    auto via = roundPadstack("V30", 30, 26);
    ThruPut(1, via.data()); // the design's one via padstack
    const int32_t a = pad(0, 0), b = pad(6000, 0);
    const int32_t n = addNet("N");
    auto r = connection(n, a, 1, b, 1, {{0, 0}, {3000, 0}, {6000, 0}});
    setField(elementOf(r, ConnRec::corners, 1), ConnCorner::via, uint8_t(1));
    r.resize(ConnRec::bufferSize);
    ConnPut(ConnCreate(), r.data());
    DbCalcMinMax(0, 0);
    EXPECT_EQ(TraceAllReconn(), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 3) << "the via became a free via";
}

// An importer hands the trace a route with a via at the largest coordinate, which no file the
// library loads holds: the via's box and the job's tree are reckoned without wrapping (the
// sanitizer build ends the test on a wrapped sum), and the pads are still joined.
TEST_F(EngineLimits, CopperAtTheEndOfTheRangeWrapsNoSum) {
    auto via = roundPadstack("V30", 3600, 26);
    ThruPut(1, via.data());
    for (const int32_t far : {INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(far);
        const int32_t a = pad(50000, 50000), b = pad(60000, 50000);
        const int32_t n = addNet(far > 0 ? "UP" : "DOWN");
        auto r = connection(n, a, 1, b, 1, {{50000, 50000}, {50000, far}, {60000, 50000}});
        setField(elementOf(r, ConnRec::corners, 1), ConnCorner::via, uint8_t(1));
        for (int32_t i = 0; i < 2; ++i) {
            setField(elementOf(r, ConnRec::corners, i), ConnCorner::layer, uint8_t(1));
            setField(elementOf(r, ConnRec::corners, i), ConnCorner::width, 400);
        }
        r.resize(ConnRec::bufferSize);
        TraceInit();
        TraceAdd(r.data());
        TraceReconn();
        TraceClose();
        EXPECT_TRUE(joinsAll(connsOf(n), {{a, 1}, {b, 1}}));
    }
}

} // namespace
} // namespace ratsnest_test
