#include "pcb/drc/drc_route_hooks.h"

#include "pcb/commands.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/online_check.h"
#include "pcb/route/route_hooks.h"

#include "pcb/messages.h"
#include "pcb/router_services.h"

#include <cstdio>

namespace pcb {

namespace {

int designCheckCommand(int command) {
    switch (command) {
    case cmd::CheckSpacing:
        DrcCheckSpacingAll();
        return 1;
    case cmd::BatchCheck:
        DrcRunChecks();
        return 1;
    case cmd::BatchCheckCde:
        DrcCheckConnectionsAll();
        return 1;
    default: {
        char text[128];
        std::snprintf(text, sizeof text, "Automatic test points are not available in route mode of this program (command %d)",
                      command);
        UStatusBeepTimed(2, text);
        return 1;
    }
    }
}

int windowCheckCommand(int command) {
    // The check's window is the router's object list: a quad tree build that released the maze
    // would leave it empty.
    const MazeKeptForQuadTree keep;
    return DrcWindowCommand(command);
}

} // namespace

void installDrcRouteHooks(bool on) {
    RouteModeHooks& k = routeModeHooks();
    if (!on) {
        k.designCheck = nullptr;
        k.routeCheck = nullptr;
        k.onlineCheck = nullptr;
        k.onlineShowErrors = nullptr;
        k.onlineMark = nullptr;
        k.onlineDrawn = nullptr;
        return;
    }
    k.designCheck = designCheckCommand;
    k.routeCheck = windowCheckCommand;
    // The route tool's pick has ended: its working set is checked, the connections themselves
    // having been checked as they were installed.
    k.onlineCheck = [] { OnlineDrcCheck(5, 1); };
    k.onlineShowErrors = [](int remove, int32_t lastId, int type) { OnlineDrcShowErrors(remove, lastId, type); };
    k.onlineMark = &onlineState().mark;
    k.onlineDrawn = &onlineState().lastCreated;
}

} // namespace pcb
