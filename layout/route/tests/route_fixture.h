// A fresh design per test, the headless engine host with the router installed, and route mode.
#pragma once

#include "route_board.h"

#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/program_ini.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace routetest {

inline void bindBoardDbOnce() {
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-route-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "route tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

class RouteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bindBoardDbOnce();
        pcb::setProgramIniPath(dir.path() / "NimbPCB.ini");
        std::memset(Flags, 0, 26);
    }
    void TearDown() override {
        if (host) {
            pcb::engine().idleStep = nullptr;
            pcb::UrClose();
            pcb::installRouter(false);
            host.reset();
        }
        pcb::setProgramIniPath({});
        DeleteActiveDatabase();
    }
    // Builds the board, starts the host with the router and enters route mode.
    template <class Tweak = void (*)()> RouteBoard start(const BoardSpec& spec, Tweak tweak = [] {}) {
        const RouteBoard b = buildRouteBoard(spec);
        tweak();
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500; // timed status messages pass in a few polls
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        return b;
    }
    // Routes a connection through the host's idle steps; the outcome (3 installed, 1 given up).
    int route(int32_t conn) {
        if (pcb::UrRouteConnection(conn) != 1)
            return pcb::lastRouteOutcome();
        host->runIdle(200);
        return pcb::lastRouteOutcome();
    }
    tsn::test::TempDir dir{"pcb-route-"};
    std::unique_ptr<pcb::EngineHost> host;
};

} // namespace routetest
