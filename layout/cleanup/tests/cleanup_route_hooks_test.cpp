// Route mode's menu reaches Cleanup Design through the hook this library fills, on the headless
// engine host with the router installed: a 90-degree corner is mitered away; with the hooks
// removed the command says that Cleanup Design is not available and the board stays as it was.
#include "route_fixture.h"
#include "track_board.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/preferences.h"
#include "pcb/cleanup/cleanup_route_hooks.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/conn_rec.h"
#include "boarddb/database.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace cleanuptest {
namespace {

using namespace boarddb;
using namespace routetest;
using namespace shovetest;

constexpr int32_t HookGrid = kGrid;

std::vector<std::array<int32_t, 2>> cornerPlaces(int32_t conn) {
    const auto r = connRecord(conn);
    std::vector<std::array<int32_t, 2>> out;
    for (int k = 0; k < getField(r.data(), ConnRec::cornerCount); ++k) {
        const uint8_t* c = element(r.data(), ConnRec::corners, k);
        out.push_back({getField(c, ConnCorner::x), getField(c, ConnCorner::y)});
    }
    return out;
}

// Whether the route turns by a right angle at one of its corners.
bool hasRightAngle(int32_t conn) {
    const auto c = cornerPlaces(conn);
    for (size_t k = 1; k + 1 < c.size(); ++k) {
        const int64_t ax = c[k][0] - c[k - 1][0], ay = c[k][1] - c[k - 1][1];
        const int64_t bx = c[k + 1][0] - c[k][0], by = c[k + 1][1] - c[k][1];
        if ((ax || ay) && (bx || by) && ax * bx + ay * by == 0)
            return true;
    }
    return false;
}

class CleanupRouteHooks : public RouteFixture {
protected:
    void TearDown() override {
        pcb::installCleanupRouteHooks(false);
        pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
        RouteFixture::TearDown();
    }
    // A track from (5, 10) right to (10, 10), then up to (10, 18), in grid steps.
    int32_t startWithCorner() {
        BoardSpec spec;
        spec.keepouts = spec.otherTracks = spec.otherPads = 0;
        int32_t id = 0;
        start(spec, [&] {
            const int32_t net = addNet("N");
            const int32_t p1 = addPad(5 * HookGrid, 10 * HookGrid), p2 = addPad(10 * HookGrid, 18 * HookGrid);
            id = addTrack(net, p1, p2,
                          {{5 * HookGrid, 10 * HookGrid, 1, 0, 0}, {10 * HookGrid, 10 * HookGrid, 1, 0, 0},
                           {10 * HookGrid, 18 * HookGrid, 0, 0, 0}});
            DbCalcMinMax(0, 0);
        });
        return id;
    }
};

TEST_F(CleanupRouteHooks, TheRouteMenuRunsCleanupDesign) {
    const int32_t track = startWithCorner();
    ASSERT_TRUE(hasRightAngle(track));
    pcb::installCleanupRouteHooks();
    EXPECT_EQ(host->command(30244), 1) << host->lastMessage();
    EXPECT_FALSE(hasRightAngle(track)) << "the corner is mitered";
    EXPECT_EQ(host->window().mode, pcb::ModeRoute) << "route mode restarted after the run";
    const auto ends = cornerPlaces(track);
    ASSERT_GE(ends.size(), 3u);
    EXPECT_EQ(ends.front(), (std::array<int32_t, 2>{5 * HookGrid, 10 * HookGrid}));
    EXPECT_EQ(ends.back(), (std::array<int32_t, 2>{10 * HookGrid, 18 * HookGrid}));
}

TEST_F(CleanupRouteHooks, RemovedHooksAnswerNotAvailableAndChangeNothing) {
    const int32_t track = startWithCorner();
    pcb::installCleanupRouteHooks();
    pcb::routeModeHooks().designCheck = [](int) { return 1; }; // another library's member
    pcb::installCleanupRouteHooks(false);
    EXPECT_TRUE(pcb::routeModeHooks().designCheck) << "only the clean-up members are emptied";
    pcb::routeModeHooks().designCheck = nullptr;
    EXPECT_FALSE(pcb::routeModeHooks().preRouteFanout);
    const auto before = cornerPlaces(track);
    for (const int command : {30244, 30958, 30962, 30964}) {
        EXPECT_EQ(host->command(command), 1) << command;
        EXPECT_NE(pcb::routerMessage().find("not available"), std::string::npos) << command;
    }
    EXPECT_EQ(cornerPlaces(track), before);
    EXPECT_FALSE(pcb::engine().toolCallback) << "no part tool was installed";
}

} // namespace
} // namespace cleanuptest
