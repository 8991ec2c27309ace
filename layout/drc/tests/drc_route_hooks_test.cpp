// Route mode's check commands reach the checks through the hooks this library fills, on the
// headless engine host with the router installed: the design check and the routing-window check
// of the route menu write markers for a planted spacing violation, and with the hooks taken away
// each command says that its check is not available and writes nothing.
#include "drc_board.h"
#include "route_board.h"

#include "pcb/commands.h"
#include "pcb/drc/drc_route_hooks.h"
#include "pcb/drc/online_check.h"
#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/quad_tree.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"

namespace drctest {
namespace {

constexpr int32_t HookMil = kMil;

class DrcRouteHooks : public DrcFixture {
protected:
    void SetUp() override {
        DrcFixture::SetUp();
        const int fp = board.footprint({{0, 0}}, board.smd);
        const int a = board.component(fp, 1000 * HookMil, 1000 * HookMil), b = board.component(fp, 1400 * HookMil, 1000 * HookMil);
        const int c = board.component(fp, 1000 * HookMil, 1100 * HookMil), d = board.component(fp, 1400 * HookMil, 1100 * HookMil);
        board.connection(board.net("N1"), a, 1, b, 1, {{1000 * HookMil, 1000 * HookMil, kTop, 8 * HookMil}, {1400 * HookMil, 1000 * HookMil}});
        // The planted violation: N2 bends down to pass N1 at 6 mil.
        board.connection(board.net("N2"), c, 1, d, 1,
                         {{1000 * HookMil, 1100 * HookMil, kTop, 8 * HookMil},
                          {1200 * HookMil, 1014 * HookMil, kTop, 8 * HookMil},
                          {1400 * HookMil, 1100 * HookMil}});
        DbRec h;
        DbGet(&h);
        h.gridDiv = 25 * HookMil;
        DbPut(&h);
        routetest::writeStrategy(2, 100, 50);
        DbCalcMinMax(0, 0);
        host->tickStep = 500; // timed status messages pass in a few polls
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    }
    void TearDown() override {
        pcb::installDrcRouteHooks(false);
        pcb::preferences().ACTIVATE_ON_LINE_DRC = 0;
        pcb::engine().idleStep = nullptr;
        pcb::UrClose();
        pcb::MzQTreeClose();
        pcb::installRouter(false);
        DrcFixture::TearDown();
    }
    static int32_t count() {
        DbRec h;
        DbGet(&h);
        return h.errorCount;
    }
    static void clearMarkers() {
        for (int32_t n = count(); n >= 1; --n)
            DbErrorDelete(n);
    }
};

TEST_F(DrcRouteHooks, TheRouteMenusChecksMarkAPlantedViolation) {
    pcb::installDrcRouteHooks();
    // The spacing check over the whole design, and over the routing window: both find the
    // violation (spacing markers, type 2) and route mode is running afterwards.
    for (const int command : {30246, 30284}) {
        clearMarkers();
        EXPECT_EQ(host->command(command), 1) << command;
        const std::vector<Marker> found = markers();
        ASSERT_FALSE(found.empty()) << command << ": " << host->lastMessage();
        for (const Marker& m : found)
            EXPECT_EQ(m.type, 2) << command;
        EXPECT_EQ(host->window().mode, pcb::ModeRoute) << command;
    }
    // The engine's dispatcher sends 30286 to the batch check in route mode; the menu's own
    // entry runs the enabled checks, which without any enabled check mark nothing new.
    clearMarkers();
    pcb::preferences().DRC_RULES = 0;
    EXPECT_EQ(pcb::routeModeCommand(30286), 1);
    EXPECT_EQ(count(), 0);
    // Automatic test points are not built: the command says so instead of doing nothing.
    EXPECT_EQ(pcb::routeModeCommand(30298), 1);
    EXPECT_NE(host->lastMessage().find("not available"), std::string::npos) << host->lastMessage();

    // The end of a pick runs the on-line check, whose counts the undo then shares.
    pcb::onlineState() = {};
    pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
    pcb::UrEndPick();
    EXPECT_EQ(pcb::onlineState().mark, count());
    ASSERT_NE(pcb::routeModeHooks().onlineMark, nullptr);
    EXPECT_EQ(*pcb::routeModeHooks().onlineMark, count());
}

TEST_F(DrcRouteHooks, RemovedHooksAnswerThatTheChecksAreNotAvailable) {
    pcb::installDrcRouteHooks();
    pcb::routeModeHooks().autoroute = [](int) { return 1; }; // another library's member
    pcb::installDrcRouteHooks(false);
    EXPECT_TRUE(pcb::routeModeHooks().autoroute) << "only the checks' members are emptied";
    pcb::routeModeHooks().autoroute = nullptr;
    EXPECT_EQ(pcb::routeModeHooks().onlineMark, nullptr);
    for (const int command : {30246, 30284, 30294}) {
        EXPECT_EQ(host->command(command), 1) << command;
        EXPECT_NE(pcb::routerMessage().find("not available"), std::string::npos) << command;
        EXPECT_EQ(count(), 0) << command;
    }
}

} // namespace
} // namespace drctest
