// Reconnection never loses routed copper nor makes any up: whatever a net's connections carried
// on a layer is carried on that layer afterwards, and nothing else, by both methods, however the
// copper is laid out.
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/padstacks.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_fixture.h"

#include <cmath>
#include <functional>
#include <string>

namespace ratsnest_test {
namespace {

struct Corner {
    int32_t x, y;
    uint8_t layer = 0; // of the segment that leaves the corner
    uint8_t via = 0;
};

// Makes the fixture's helpers public so that the board builders, free functions and lambdas
// outside the class, can call them through a KeepsCopper&.
class KeepsCopper : public RatsnestDb {
public:
    using RatsnestDb::addNet;
    using RatsnestDb::pad;
    using RatsnestDb::ratsnestLine;
    using RatsnestDb::thru;

    // Stores one connection from pin 1 of a to pin 1 of b. The last corner's layer is stored as 0
    // whatever the caller gave, since no segment leaves it.
    int32_t record(int32_t netId, int32_t a, int32_t b, const std::vector<Corner>& corners) {
        std::vector<Point> points;
        for (const Corner& c : corners)
            points.emplace_back(c.x, c.y);
        auto r = connection(netId, a, 1, b, 1, points, 100);
        for (size_t i = 0; i < corners.size(); ++i) {
            uint8_t* c = elementOf(r, ConnRec::corners, int32_t(i));
            setField(c, ConnCorner::layer, i + 1 < corners.size() ? corners[i].layer : uint8_t(0));
            setField(c, ConnCorner::via, corners[i].via);
        }
        r.resize(ConnRec::bufferSize);
        const int32_t id = ConnCreate();
        ConnPut(id, r.data());
        return id;
    }

    // A zigzag of routed corners on layer 1 from `from` toward `to` (exclusive), `count` of them.
    static std::vector<Corner> zigzag(Point from, Point to, int32_t count) {
        std::vector<Corner> out;
        // Only x is interpolated; y alternates between 1200 and 1000 whatever y the ends have.
        // From x = 0 toward 100000 with count 398, the first corners are (250, 1200) and (501,
        // 1000). The 64-bit product keeps a wide span with many corners from wrapping.
        for (int32_t i = 1; i <= count; ++i) {
            const int32_t x = from.first + int32_t(int64_t(to.first - from.first) * i / (count + 1));
            out.push_back({x, 1000 + (i % 2) * 200, 1});
        }
        return out;
    }
};

struct Board {
    int32_t net;
    std::vector<Point> pads; // (comp, pin)
};

struct Case {
    const char* name;
    std::function<Board(KeepsCopper&)> build;
};

// Two partial routes from opposite pads meeting at M, `each` routed corners on each side.
Board meetingPartials(KeepsCopper& t, int32_t each) {
    const int32_t a = t.pad(0, 0), b = t.pad(200000, 0);
    const int32_t n = t.addNet("N");
    const Point m{100000, 1100};
    // The pad, `each` - 2 zigzag corners and M make up `each` routed corners, and layer 0 on M
    // leaves the rest to the far pad unrouted. A single track through M would have 799 corners for
    // 400 a side and 1201 for 601.
    std::vector<Corner> left{{0, 0, 1}};
    for (const Corner& c : KeepsCopper::zigzag({0, 0}, m, each - 2))
        left.push_back(c);
    left.push_back({m.first, m.second, 0});
    left.push_back({200000, 0});
    std::vector<Corner> right{{200000, 0, 1}};
    for (const Corner& c : KeepsCopper::zigzag({200000, 0}, m, each - 2))
        right.push_back(c);
    right.push_back({m.first, m.second, 0});
    right.push_back({0, 0});
    t.record(n, a, b, left);
    t.record(n, b, a, right);
    return {n, {{a, 1}, {b, 1}}};
}

const Case kCases[] = {
    {"partial routes of 400 corners meeting", [](KeepsCopper& t) { return meetingPartials(t, 400); }},
    {"partial routes of 601 corners meeting", [](KeepsCopper& t) { return meetingPartials(t, 601); }},
    {"two routed tracks between the same pads",
     [](KeepsCopper& t) {
         const int32_t a = t.pad(0, 0), b = t.pad(6000, 0);
         const int32_t n = t.addNet("N");
         // Either track alone would join the pads, so this loop checks that the redundant one is
         // kept too.
         t.record(n, a, b, {{0, 0, 1}, {6000, 0}});
         t.record(n, a, b, {{0, 0, 1}, {0, 2000, 1}, {6000, 2000, 1}, {6000, 0}});
         return Board{n, {{a, 1}, {b, 1}}};
     }},
    {"tracks on two layers over a middle pad, one ending in a via",
     [](KeepsCopper& t) {
         const int32_t top = t.pad(0, 4000), mid = t.pad(0, 2000), low = t.pad(0, 0);
         const int32_t n = t.addNet("N");
         auto via = roundPadstack("V30", 30, 26); // padstack 1, the design's one via
         ThruPut(1, via.data());
         // Both tracks pass over the middle pad at (0, 2000) without a corner there, so the pad is
         // met only inside a segment, on either layer.
         t.record(n, low, top, {{0, 0, 1}, {0, 4000}});
         t.record(n, low, top, {{0, 0, 2}, {0, 4000, 0, 1}});
         t.ratsnestLine(n, mid, 1, low, 1);
         return Board{n, {{top, 1}, {mid, 1}, {low, 1}}};
     }},
    {"a routed bend over a pad that a half-routed track also reaches",
     [](KeepsCopper& t) {
         const int32_t bend = t.pad(7600, 7000), top = t.pad(7600, 7300), left = t.pad(6900, 7000),
                       low = t.pad(7600, 6900), right = t.pad(7800, 7200);
         const int32_t n = t.addNet("N");
         t.ratsnestLine(n, low, 1, right, 1);
         t.ratsnestLine(n, right, 1, bend, 1);
         t.record(n, bend, top, {{7600, 7000, 2}, {7600, 7300}});
         // This track repeats the one above from (7600, 7300) to (7600, 7000) on the same layer,
         // then bends exactly on the first pad and goes on to the left one.
         t.record(n, top, left, {{7600, 7300, 2}, {7600, 7000, 2}, {6900, 7000}});
         return Board{n, {{bend, 1}, {top, 1}, {left, 1}, {low, 1}, {right, 1}}};
     }},
};

TEST_F(KeepsCopper, EveryMethodKeepsTheRoutedCopper) {
    const struct {
        const char* name;
        void (*run)(int32_t net);
    } methods[] = {{"TraceNetReconn", [](int32_t net) {
                        DbCalcMinMax(0, 0);
                        TraceNetReconn(net);
                    }},
                   {"ReconnNet", [](int32_t net) { ReconnNet(net); }}};
    for (const auto& method : methods)
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(method.name) + ": " + c.name);
            // Google Test has already run SetUp and will run TearDown after the body, so closing
            // first and opening again gives each of the ten runs a fresh database and keeps the
            // calls paired.
            TearDown();
            SetUp();
            const Board board = c.build(*this);
            const auto before = routedSegments(connsOf(board.net));
            method.run(board.net);
            const auto conns = connsOf(board.net);
            // Segments are compared rather than connections, as a run may split a track over
            // several records. Comparing both ways shows copper lost as well as copper added.
            EXPECT_EQ(lostCopper(before, routedSegments(conns)), "");
            EXPECT_EQ(lostCopper(routedSegments(conns), before), "") << "copper made up";
            EXPECT_TRUE(joinsAll(conns, board.pads));
            for (const Conn& k : conns)
                EXPECT_LE(k.corners.size(), size_t(ConnRec::maxCorners));
        }
}

} // namespace
} // namespace ratsnest_test
