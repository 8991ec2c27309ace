// The tuning of a net that is shorter than its minimum: on random boards of a straight route with
// another net's track beside it, bumps make up the length; shapely confirms the length (the
// union of the copper) and the spacing to the other net, networkx that the pads stay joined, and
// one undo takes the tuning back. Locked copper and diagonal segments get no bumps.
#include "route_session.h"

#include "pcb/commands.h"
#include "pcb/drc/checks.h"
#include "pcb/route/interactive/net_length.h"

#include "boarddb/args.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <random>
#include <string>
#include <vector>

namespace routetest {
namespace {

class NetTune : public RouteSession {
protected:
    void TearDown() override {
        Flags['u' - 'a'] = 0;
        RouteSession::TearDown();
    }
    static int netOf(int32_t conn) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conn, r.data());
        return getField(r.data(), ConnRec::net);
    }
    static void setMinimum(int net, int32_t minimum) {
        uint8_t n[NetRec::size];
        NetGet(net, n);
        setField(n, NetRec::minLength, minimum);
        NetPut(net, n);
    }
    // Net 1 straight from (4, y) to (24, y) on layer 1; net 2 straight beside it, `gap` grid
    // steps away (above or below).
    std::vector<int32_t> startStraight(int y, int gap, bool lockFirst = false) {
        PadBoardSpec spec;
        spec.pads = {{4 * g, y * g}, {24 * g, y * g}, {4 * g, (y + gap) * g}, {24 * g, (y + gap) * g}};
        spec.links = {{0, 1}, {2, 3}};
        return startWith(spec, [=](const std::vector<int32_t>& ids) {
            putCorners(ids[0], {{4, y, 1}, {24, y, 0}});
            putCorners(ids[1], {{4, y + gap, 1}, {24, y + gap, 0}});
            if (lockFirst) {
                std::vector<uint8_t> r(ConnRec::bufferSize);
                ConnGet(ids[0], r.data());
                setField(element(r.data(), ConnRec::corners, 0), ConnCorner::flags,
                         uint16_t(ConnCornerLocked));
                ConnPut(ids[0], r.data());
            }
        });
    }
    std::string segments(int32_t conn) {
        std::string out;
        const auto c = cornersOf(conn);
        for (size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i].layer)
                out += std::to_string(c[i].layer) + " " + std::to_string(c[i].x) + " " +
                       std::to_string(c[i].y) + " " + std::to_string(c[i + 1].x) + " " +
                       std::to_string(c[i + 1].y) + "\n";
        return out;
    }
};

TEST_F(NetTune, ShortNetsReachTheirMinimumAndKeepTheSpacingOnRandomBoards) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    std::mt19937 rng(15136);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int gap = (rng() % 2 ? 1 : -1) * int(3 + rng() % 4);
        const auto conns = startStraight(12, gap);
        Flags['u' - 'a'] = 1;
        const int net = netOf(conns[0]);
        const double straight = pcb::NetLength(net, 0);
        const int32_t minimum = int32_t(straight) + int32_t(2 + rng() % 7) * g;
        setMinimum(net, minimum);
        ASSERT_EQ(pcb::NetLengthTune(), 1);
        const double tuned = pcb::NetLength(net, 0);
        EXPECT_GT(tuned, minimum - 10.0 * 1) << "the minimum is reached";
        EXPECT_GT(cornersOf(conns[0]).size(), 2u);
        // Shapely: the copper's length and its spacing to the other net; networkx: the joins.
        const std::string length = runChecker("net_length_check.py", segments(conns[0]), dir.path());
        EXPECT_NEAR(std::stod(length), tuned, 0.5 * double(cornersOf(conns[0]).size()));
        const std::string spacing = shapely(conns[0]);
        EXPECT_EQ(spacing.substr(0, 3), "ok\n") << spacing;
        const std::string join = networkx(conns[0]);
        EXPECT_NE(join.find("joined"), std::string::npos) << join;
        // One undo takes the bumps back.
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(cornersOf(conns[0]).size(), 2u);
        pcb::installInteractiveRoute(false);
        host.reset();
        DeleteActiveDatabase();
        pcb::installInteractiveRoute(true);
    }
}

TEST_F(NetTune, LockedCopperAndNetsWithoutRulesAreLeftAlone) {
    const auto conns = startStraight(12, 4, true);
    const int net = netOf(conns[0]);
    EXPECT_EQ(pcb::NetLengthTune(), 0) << "without the switch u nothing runs";
    Flags['u' - 'a'] = 1;
    setMinimum(net, int32_t(pcb::NetLength(net, 0)) + 5 * g);
    ASSERT_EQ(pcb::NetLengthTune(), 1);
    EXPECT_EQ(cornersOf(conns[0]).size(), 2u) << "the locked route is not tuned";
    EXPECT_EQ(cornersOf(conns[1]).size(), 2u) << "a net without rules is not tuned";
}

// Artwork mode hands 30656 on (its tool cancelled, switch u set): the router's services run the
// same tuning as the route tool.
TEST_F(NetTune, ArtworkModesTuningCommandReachesTheTuning) {
    const auto conns = startStraight(12, 4);
    const int net = netOf(conns[0]);
    Flags['u' - 'a'] = 1;
    const double before = pcb::NetLength(net, 0);
    setMinimum(net, int32_t(before) + 5 * g);
    host->window().tool = 0; // artwork mode has cancelled its tool before handing the command on
    ASSERT_EQ(pcb::services().modeCommand(pcb::ModeArtwork, 30656), 1);
    EXPECT_GT(cornersOf(conns[0]).size(), 2u) << "bumps were pushed into the route";
    EXPECT_GE(pcb::NetLength(net, 0), before + 5 * g - 1);
}

} // namespace
} // namespace routetest
