// Vias on a held connection beyond Add Via: a free via that splits the connection (also on a
// connection of two corners), a test point, and the via chooser; each one undo level.
#include "route_session.h"

#include "pcb/route/interactive/route_via.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/free_vias.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace routetest {
namespace {

class RouteVias : public RouteSession {
protected:
    std::vector<int32_t> conns;
    int16_t net = 0;
    void SetUp() override {
        RouteSession::SetUp();
        conns = startBoard();
        FrViaSetupDatabase(); // as opening a design does
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conns[0], r.data());
        net = getField(r.data(), ConnRec::net);
    }
    // The connection of the first net (an undo that brings a split connection back may give it
    // another id) with these corners (x, y in grid steps, the layer of the segment that starts
    // there), held at corner `held`.
    void hold(const std::vector<std::array<int, 3>>& corners, int held) {
        conns[0] = ConnNetFirst(net);
        putCorners(conns[0], corners);
        pcb::UrObjInvalidate();
        pcb::UrObjValidate(0);
        pcb::MzGoal& goal = pcb::mzGoal();
        goal.connId = int16_t(conns[0]);
        goal.crn1Index = int16_t(held);
        goal.crn2Index = int16_t(held + 1);
    }
    static DbRec header() {
        DbRec h;
        DbGet(&h);
        return h;
    }
    // The connections of connection 0's net and where they end.
    std::vector<std::string> netEnds() {
        std::vector<std::string> out;
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            const auto c = cornersOf(id);
            out.push_back(std::to_string(c.front().x / g) + "," + std::to_string(c.front().y / g) + "-" +
                          std::to_string(c.back().x / g) + "," + std::to_string(c.back().y / g));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RouteVias, AFreeViaSplitsTheConnectionThereAndIsOneUndo) {
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> corners;
        int held;
        std::vector<std::string> ends;
    } cases[] = {
        {"two corners: one at the pointer", {{4, 4, 0}, {12, 10, 0}}, 0, {"4,4-4,9", "4,9-12,10"}},
        {"a corner on one layer", {{4, 4, 1}, {4, 8, 1}, {12, 10, 0}}, 1, {"4,4-4,8", "4,8-12,10"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        hold(k.corners, k.held);
        host->window().snapX = 4 * g, host->window().snapY = 9 * g;
        const int comps = header().compCount;
        ASSERT_EQ(pcb::UrAddVia(1), 1) << host->lastMessage();
        EXPECT_EQ(header().compCount, comps + 1) << "the free via is a part of its own";
        auto ends = netEnds();
        std::sort(ends.begin(), ends.end());
        auto want = k.ends;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ends, want);
        EXPECT_EQ(pcb::mzGoal().connId, 0);
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(header().compCount, comps);
        EXPECT_EQ(netEnds().size(), 1u);
    }
}

TEST_F(RouteVias, ATestPointNeedsATestPointPadstackAndSplitsTheConnection) {
    hold({{4, 4, 1}, {4, 8, 1}, {12, 10, 0}}, 1);
    const int comps = header().compCount;
    EXPECT_EQ(pcb::AddTestPoint(), 0);
    EXPECT_NE(host->lastMessage().find("No vias are defined as test points."), std::string::npos)
        << host->lastMessage();
    EXPECT_EQ(header().compCount, comps);

    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(1, t.data());
    setField(t.data(), ThruRec::flags, uint16_t(getField(t.data(), ThruRec::flags) | 0x01));
    ThruPut(1, t.data());
    FrViaSetupDatabase();
    hold({{4, 4, 1}, {4, 8, 1}, {12, 10, 0}}, 1);
    ASSERT_EQ(pcb::AddTestPoint(), 1) << host->lastMessage();
    EXPECT_EQ(header().compCount, comps + 1);
    EXPECT_EQ(netEnds(), (std::vector<std::string>{"4,4-4,8", "4,8-12,10"}));
}

TEST_F(RouteVias, TheViaChooserPutsTheChosenViaAtTheLayerChange) {
    hold({{4, 4, 1}, {4, 6, 1}, {4, 8, 2}, {12, 10, 0}}, 1);
    ASSERT_EQ(pcb::UrViaSelect(), 1) << host->lastMessage();
    const auto c = cornersOf(conns[0]);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[2].via, 1) << "the layer change beside the held corner";
    EXPECT_EQ(c[1].via, 0);
    // No layer change near the held corner: refused, nothing changes.
    hold({{4, 4, 1}, {4, 6, 1}, {4, 8, 1}, {12, 10, 0}}, 1);
    EXPECT_EQ(pcb::UrViaSelect(), 0);
    for (const auto& k : cornersOf(conns[0]))
        EXPECT_EQ(k.via, 0);
}

} // namespace
} // namespace routetest
