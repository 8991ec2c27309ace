// Route mode's selection of connections to route: the box test of unrouted segments against
// shapely on random cases, a box that holds one pin end routes only the connections ending
// there, a box over routed copper selects nothing, the whole window, and the component pick that
// routes or unroutes a part's connections (locked copper stays).
#include "route_session.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/route/interactive/route_select.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace routetest {
namespace {

class RouteSelect : public RouteSession {
protected:
    void installRouting() override { pcb::installAutorouter(true); }
    void TearDown() override {
        pcb::routeModeHooks().dragBox = nullptr;
        pcb::engine().toolCallback = nullptr;
        pcb::compPickAction() = 0;
        pcb::installAutorouter(false);
        RouteSession::TearDown();
    }
    // Connection 0: P0 (4,4) - P1 (12,4); connection 1: P2 (2,8) - P3 (8,2), whose ratsnest line
    // crosses the box round P0; connection 2: P4 (4,12) - P5 (12,12).
    std::vector<int32_t> startSelect() {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 4 * g}, {2 * g, 8 * g},
                     {8 * g, 2 * g}, {4 * g, 12 * g}, {12 * g, 12 * g}};
        spec.links = {{0, 1}, {2, 3}, {4, 5}};
        // The strategy's first pass a maze pass.
        return startWith(spec, [](const std::vector<int32_t>&) {
            std::vector<uint8_t> s(SfRec::size);
            SfGet(s.data());
            setField(element(s.data(), SfRec::passWords, 1), RecField<int16_t>{0},
                     int16_t(pcb::kPassEnabled | pcb::kPassMaze));
            SfPut(s.data());
        });
    }
    void setBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        pcb::routeModeHooks().dragBox = [=](int32_t box[4], bool* shown) {
            box[0] = x1, box[1] = y1, box[2] = x2, box[3] = y2;
            *shown = true;
            return true;
        };
    }
    static bool routed(int32_t id) {
        const auto c = cornersOf(id);
        for (size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i].layer == 0)
                return false;
        return true;
    }
    std::vector<bool> routedAll(const std::vector<int32_t>& conns) {
        pcb::runBatch(*host, 20000);
        std::vector<bool> r;
        for (const int32_t id : conns)
            r.push_back(routed(id));
        return r;
    }
};

TEST_F(RouteSelect, UnroutedSegmentsMeetingABoxAgreeWithShapely) {
    TSN_REQUIRE_PYTHON("shapely");
    std::mt19937 rng(17105);
    std::uniform_int_distribution<int32_t> coord(-60, 60), len(1, 40);
    std::string cases;
    pcb::ConnBuffer c;
    for (int k = 0; k < 600; ++k) {
        const int n = 2 + int(rng() % 4);
        setField(c.data(), ConnRec::cornerCount, int16_t(n));
        std::string corners;
        int32_t px = 1 << 30, py = 0;
        for (int i = 0; i < n; ++i) {
            int32_t x, y;
            do {
                x = coord(rng) * 1000, y = coord(rng) * 1000;
                if (rng() % 3 == 0 && i > 0)
                    y = py + (x - px); // a 45-degree segment
            } while (x == px && y == py);
            uint8_t* e = element(c.data(), ConnRec::corners, i);
            setField(e, ConnCorner::x, x);
            setField(e, ConnCorner::y, y);
            const int layer = i + 1 < n && rng() % 3 == 0 ? 1 : 0;
            setField(e, ConnCorner::layer, uint8_t(layer));
            corners += " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(layer);
            px = x, py = y;
        }
        const int32_t x1 = coord(rng) * 1000, y1 = coord(rng) * 1000;
        const int32_t x2 = x1 + len(rng) * 1000, y2 = y1 + len(rng) * 1000;
        const int ours = pcb::connInRectangle(c.data(), x1, y1, x2, y2);
        char head[96];
        std::snprintf(head, sizeof head, "%d %d %d %d %d %d", x1, y1, x2, y2, ours, n);
        cases += head + corners + "\n";
    }
    const std::string out = runChecker("conn_in_rect_check.py", cases, dir.path());
    EXPECT_EQ(out.rfind("checked 600", 0), 0u) << out;
}

TEST_F(RouteSelect, ABoxRoundOnePinEndRoutesOnlyTheConnectionsEndingThere) {
    const auto conns = startSelect();
    setBox(3 * g, 3 * g, 5 * g, 5 * g);
    EXPECT_EQ(pcb::RouteSelectCommand(30270), 1);
    EXPECT_EQ(routedAll(conns), (std::vector<bool>{true, false, false})) << host->lastMessage();

    // A box over the routed copper of connection 0 alone (no end, no unrouted stretch): a beep,
    // nothing routed.
    setBox(9 * g, 3 * g, 11 * g, 5 * g);
    const auto before = cornersOf(conns[1]).size();
    const int32_t box[4] = {9 * g, 3 * g, 11 * g, 5 * g};
    EXPECT_EQ(pcb::selectArea(box), 0);
    pcb::RouteSelectCommand(30270);
    EXPECT_EQ(routedAll(conns), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(cornersOf(conns[1]).size(), before);
}

// Each run the designer starts reports the connections it leaves alone afresh: a connection
// skipped before is named again, and nothing of an earlier run's report stays.
TEST_F(RouteSelect, EachRunReportsWhatItLeftAloneAfresh) {
    PadBoardSpec spec;
    spec.pads = {{4 * g, 4 * g}, {12 * g, 4 * g}, {4 * g, 12 * g}, {12 * g, 12 * g}};
    spec.links = {{0, 1}, {2, 3}, {3, 3}}; // the last one's ends are the same pad
    const auto conns = startWith(spec);
    const std::vector<std::string> skipped = {"Connection " + std::to_string(conns[2]) +
                                              " skipped: both of its ends are the same pad"};
    host->command(30276);
    pcb::runBatch(*host, 20000);
    EXPECT_EQ(pcb::autorouteMessages(), skipped);
    pcb::autorouteReport("A line of the run before");
    host->command(30276);
    pcb::runBatch(*host, 20000);
    EXPECT_EQ(pcb::autorouteMessages(), skipped);
}

TEST_F(RouteSelect, ABoxHoldingNoEndSelectsTheRatsnestLinesCrossingIt) {
    const auto conns = startSelect();
    // Across the middle of connection 2's ratsnest line only.
    setBox(7 * g, 11 * g, 9 * g, 13 * g);
    EXPECT_EQ(pcb::RouteSelectCommand(30270), 1);
    EXPECT_EQ(routedAll(conns), (std::vector<bool>{false, false, true}));
}

TEST_F(RouteSelect, TheWindowCommandRoutesEveryConnection) {
    const auto conns = startSelect();
    host->command(30276);
    EXPECT_EQ(routedAll(conns), (std::vector<bool>{true, true, true})) << host->lastMessage();
}

TEST_F(RouteSelect, AComponentPickRoutesItsConnectionsAndASecondPickDoesNothing) {
    const auto conns = startSelect();
    host->command(30272);
    ASSERT_EQ(pcb::engine().toolCallback, &pcb::CompPickCallback) << host->lastMessage();
    // Beside every part: the message, nothing routed.
    clickAt(20 * g, 20 * g);
    EXPECT_NE(host->lastMessage().find("no part"), std::string::npos) << host->lastMessage();
    // The part at P5 is disabled: the pick enables it first.
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[2], r.data());
    const int16_t comp = getField(r.data(), ConnRec::toComp);
    uint8_t part[CompRec::size];
    CompGet(comp, part);
    setField(part, CompRec::state, uint16_t(getField(part, CompRec::state) | CompStateDisabled));
    CompPut(comp, part);
    clickAt(12 * g, 12 * g);
    CompGet(comp, part);
    EXPECT_FALSE(getField(part, CompRec::state) & CompStateDisabled);
    EXPECT_EQ(routedAll(conns), (std::vector<bool>{false, false, true})) << host->lastMessage();
    EXPECT_EQ(pcb::compPickAction(), 2);

    // Unroute Part: the picked part's connections lose their routing, a locked one keeps it.
    host->command(30276);
    ASSERT_EQ(routedAll(conns), (std::vector<bool>{true, true, true}));
    pcb::ConnBuffer c;
    ConnGet(conns[1], c.data());
    setField(element(c.data(), ConnRec::corners, 0), ConnCorner::flags, uint16_t(ConnCornerLocked));
    ConnPut(conns[1], c.data());
    pcb::compPickAction() = 1;
    host->command(30272);
    pcb::engine().toolCallback = pcb::CompPickCallback;
    clickAt(4 * g, 4 * g);
    EXPECT_FALSE(routed(conns[0]));
    EXPECT_EQ(cornersOf(conns[0]).size(), 2u);
    EXPECT_TRUE(routed(conns[1]));
    EXPECT_TRUE(routed(conns[2]));
    // A second pick while the call-back stays (the action is spent) neither routes nor unroutes.
    ASSERT_EQ(pcb::engine().toolCallback, &pcb::CompPickCallback);
    clickAt(12 * g, 12 * g);
    EXPECT_TRUE(routed(conns[2]));
    EXPECT_EQ(routedAll(conns), (std::vector<bool>{false, true, true}));
    host->command(pcb::cmd::Undo);
    EXPECT_TRUE(routed(conns[0])) << "the unroute is one undo level";
}

} // namespace
} // namespace routetest
