// The minimum-connection engine through its drivers, on small boards.
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_fixture.h"

#include <cmath>

namespace ratsnest_test {
namespace {

class McrEngine : public RatsnestDb {};

TEST_F(McrEngine, UnroutedPadsInARowJoinTheirNeighbours) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(9000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, c, 1, b, 1);
    ratsnestLine(n, a, 1, b, 1);
    DbCalcMinMax(0, 0);
    TraceNetReconn(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 2u);
    EXPECT_DOUBLE_EQ(unroutedLength(conns), 9000);
    EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}, {c, 1}}));
    for (const Conn& k : conns)
        EXPECT_TRUE(k.unrouted());
}

TEST_F(McrEngine, FullyRoutedConnectionIsWrittenBackPadToPad) {
    const int32_t a = pad(0, 0), b = pad(6000, 0);
    const int32_t n = addNet("N");
    route(n, a, 1, b, 1, {{0, 0}, {2000, 2000}, {6000, 2000}, {6000, 0}});
    DbCalcMinMax(0, 0);
    TraceNetReconn(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_TRUE(conns[0].routed());
    EXPECT_EQ(inOrderFrom(conns[0], {0, 0}),
              (std::vector<Point>{{0, 0}, {2000, 2000}, {6000, 2000}, {6000, 0}}));
}

} // namespace
} // namespace ratsnest_test
