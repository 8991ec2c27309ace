// Net length rules: the rule checks' routed length of a net against shapely's union of its
// segments on random routes (overlapping collinear copper counts once), the markers with switch u,
// the group tolerance, and the report after a route.
#include "route_session.h"

#include "pcb/drc/checks.h"
#include "pcb/route/interactive/net_length.h"
#include "pcb/route/map_updates.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

namespace routetest {
namespace {

using namespace boarddb;

class NetLength : public RouteFixture {
protected:
    static constexpr int32_t g = kGrid;
    std::vector<int32_t> conns;
    void SetUp() override {
        RouteFixture::SetUp();
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        conns = buildPadBoard(spec);
        host = std::make_unique<pcb::EngineHost>();
    }
    // Puts the corners (x, y in grid steps, layer of the segment that leaves) into connection k.
    void route(int k, const std::vector<std::array<int, 3>>& corners) {
        putCorners(conns[size_t(k)], corners);
    }
    int netOf(int k) {
        pcb::ConnBuffer c;
        ConnGet(conns[size_t(k)], c.data());
        return getField(c.data(), ConnRec::net);
    }
    void setRules(int net, int group, int32_t minimum, int32_t maximum) {
        uint8_t n[NetRec::size];
        NetGet(net, n);
        setField(n, NetRec::setting28, uint8_t(group));
        setField(n, NetRec::minLength, minimum);
        setField(n, NetRec::maxLength, maximum);
        NetPut(net, n);
    }
};

TEST_F(NetLength, MatchesShapelysUnionOnRandomRoutes) {
    TSN_REQUIRE_PYTHON("shapely");
    std::mt19937 rng(136);
    std::uniform_int_distribution<int> coord(0, 6), layer(1, 2);
    std::string cases;
    std::vector<double> ours, pieces;
    for (int round = 0; round < 60; ++round) {
        std::vector<std::array<int, 3>> corners;
        const int n = 3 + round % 10;
        for (int i = 0; i < n; ++i) {
            // From pad A to pad B (the record's ends stay on its pads), mostly along a few
            // shared lines between, so that segments overlap and double back.
            int x = coord(rng) + 4, y = coord(rng) + 4;
            if (i == 0 || i == n - 1)
                x = i ? 12 : 4, y = i ? 10 : 4;
            if (i > 0 && i < n - 1 && rng() % 3 != 0) {
                if (rng() % 2)
                    x = corners.back()[0];
                else
                    y = corners.back()[1];
            }
            corners.push_back({x, y, layer(rng)});
        }
        for (int i = 0; i + 1 < n; ++i) {
            const auto& a = corners[size_t(i)];
            const auto& b = corners[size_t(i) + 1];
            cases += std::to_string(a[2]) + " " + std::to_string(a[0] * g) + " " + std::to_string(a[1] * g) +
                     " " + std::to_string(b[0] * g) + " " + std::to_string(b[1] * g) + "\n";
        }
        cases += "\n";
        route(0, corners);
        ours.push_back(pcb::NetLength(netOf(0), 0));
        pieces.push_back(n);
    }
    std::istringstream lengths(runChecker("net_length_check.py", cases, dir.path()));
    for (size_t k = 0; k < ours.size(); ++k) {
        double expected = -1;
        lengths >> expected;
        // Each straight piece is measured to a whole unit.
        EXPECT_NEAR(ours[k], expected, 0.5 * pieces[k]) << "case " << k;
    }
}

// After a route the net's rules are told in the status line (with switch u): the minimum, the
// maximum and the group tolerance of ten base grids. (The markers are the rule checks' own.)
TEST_F(NetLength, ARouteThatBreaksItsNetsLengthRulesIsReported) {
    route(0, {{4, 4, 1}, {12, 4, 1}, {12, 10, 0}}); // 14 grid steps
    route(1, {{8, 7, 2}, {14, 7, 2}, {14, 4, 0}});  // 9 grid steps
    const int a = netOf(0), b = netOf(1);
    setRules(a, 0, 20 * g, 0);
    EXPECT_EQ(pcb::NetLengthCheckNet(a), 1) << "nothing is checked without switch u";
    Flags['u' - 'a'] = 1;
    EXPECT_EQ(pcb::NetLengthCheckNet(a), 0);
    EXPECT_NE(host->lastMessage().find("Net is shorter than minimum"), std::string::npos)
        << host->lastMessage();
    setRules(a, 0, 0, 10 * g);
    EXPECT_EQ(pcb::NetLengthProblem(a, pcb::NetLength(a, 0), 0), "Net is longer than maximum");

    // A match group: b is five grid steps short of a.
    setRules(a, 3, 0, 0);
    setRules(b, 3, 0, 0);
    DbRec h;
    DbGet(&h);
    const int32_t base = std::max(h.resolution, 1);
    EXPECT_EQ(pcb::NetLengthProblem(b, 14.0 * g - 10 * base, 14.0 * g), "Net length is not matched");
    EXPECT_EQ(pcb::NetLengthProblem(b, 14.0 * g - 9 * base, 14.0 * g), "");
    EXPECT_EQ(pcb::NetLengthCheckNet(b), 0);
    EXPECT_EQ(pcb::NetLengthCheckNet(a), 1) << "the longest member matches";
    setRules(b, 0, 0, 0);
    EXPECT_EQ(pcb::NetLengthCheckNet(b), 1) << "a net without rules is not checked";
}

} // namespace
} // namespace routetest
