// The route-mode session of the copy-route and test-point tests: the headless host with the
// router and this library's hooks, route mode entered on the board the test built.
#pragma once

#include "route_fixture.h"

#include "pcb/route/copy/copy_route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/database.h"

namespace copytest {

class CopySession : public routetest::RouteFixture {
protected:
    void TearDown() override {
        pcb::installCopyRouteHooks(false);
        RouteFixture::TearDown();
    }
    void enterRouteMode() {
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installRouter(true);
        pcb::installCopyRouteHooks(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    }
    // Leaves route mode and drops the design, for the next case of a table.
    void nextDesign() {
        pcb::installRouter(false);
        host.reset();
        DeleteActiveDatabase();
    }
};

} // namespace copytest
