// Stubs: routed copper from a pad that stops short. Its copper is kept, and where copper already
// joins every pad the ratsnest adds no line, neither over that copper nor from a pad to itself.
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_fixture.h"

#include <string>

namespace ratsnest_test {
namespace {

class Stubs : public RatsnestDb {
public:
    using RatsnestDb::addNet;
    using RatsnestDb::pad;
    using RatsnestDb::route;

    // A record from a to b along the corners: routed on layer 1 up to corner `routedUpTo`, then
    // unrouted.
    void stub(int32_t net, int32_t a, int32_t b, const std::vector<Point>& corners, size_t routedUpTo) {
        auto r = connection(net, a, 1, b, 1, corners, 100);
        for (size_t i = 0; i + 1 < corners.size(); ++i)
            setField(elementOf(r, ConnRec::corners, int32_t(i)), ConnCorner::layer,
                     uint8_t(i < routedUpTo ? 1 : 0));
        r.resize(ConnRec::bufferSize);
        ConnPut(ConnCreate(), r.data());
    }
};

TEST_F(Stubs, CopperThatJoinsEveryPadLeavesNoRatsnestLine) {
    struct StubCase {
        const char* name;
        void (*build)(Stubs& t, int32_t net, std::vector<Point>& pads);
    };
    const StubCase cases[] = {
        {"a stub from a third pad stops on the track half a mil from its bend",
         [](Stubs& t, int32_t net, std::vector<Point>& pads) {
             const int32_t a = t.pad(0, 0), b = t.pad(6000, 0), c = t.pad(3030, 3000);
             t.route(net, a, 1, b, 1, {{0, 0}, {3000, 0}, {6000, 0}});
             t.stub(net, c, a, {{3030, 3000}, {3030, 0}, {0, 0}}, 1);
             pads = {{a, 1}, {b, 1}, {c, 1}};
         }},
        {"a stub runs along the track and turns off",
         [](Stubs& t, int32_t net, std::vector<Point>& pads) {
             const int32_t a = t.pad(0, 0), b = t.pad(6000, 0);
             t.route(net, a, 1, b, 1, {{0, 0}, {6000, 0}});
             t.stub(net, a, b, {{0, 0}, {3000, 0}, {3000, 2000}, {6000, 0}}, 2);
             pads = {{a, 1}, {b, 1}};
         }},
        {"a stub leaves a pad that a track joins",
         [](Stubs& t, int32_t net, std::vector<Point>& pads) {
             const int32_t a = t.pad(0, 0), b = t.pad(6000, 0);
             t.route(net, a, 1, b, 1, {{0, 0}, {6000, 0}});
             t.stub(net, a, b, {{0, 0}, {0, 1500}, {6000, 0}}, 1);
             pads = {{a, 1}, {b, 1}};
         }},
    };
    for (const StubCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int32_t net = addNet("N");
        std::vector<Point> pads;
        c.build(*this, net, pads);
        DbCalcMinMax(0, 0);
        const auto before = routedSegments(connsOf(net));
        TraceNetReconn(net);
        const auto conns = connsOf(net);
        EXPECT_TRUE(joinsAll(conns, pads));
        EXPECT_EQ(lostCopper(before, routedSegments(conns)), "");
        EXPECT_DOUBLE_EQ(unroutedLength(conns), 0);
        for (const Conn& k : conns)
            EXPECT_FALSE(k.fromComp == k.toComp && k.fromPin == k.toPin) << "a record from a pad to itself";
    }
}

} // namespace
} // namespace ratsnest_test
