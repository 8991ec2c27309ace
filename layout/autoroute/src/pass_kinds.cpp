#include "pcb/autoroute/pass_kinds.h"

#include "autoroute_internal.h"
#include "pcb/autoroute/autorouter.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/connections.h"

#include <algorithm>
#include <functional>
#include <string>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

// The batch switch b set for the length of a check or clean-up, so that nothing waits for an
// answer; the value it had comes back afterwards.
class BatchSwitchOn {
public:
    BatchSwitchOn() : saved_(Flags['b' - 'a']) { Flags['b' - 'a'] = 1; }
    ~BatchSwitchOn() { Flags['b' - 'a'] = saved_; }
    BatchSwitchOn(const BatchSwitchOn&) = delete;
    BatchSwitchOn& operator=(const BatchSwitchOn&) = delete;

private:
    uint8_t saved_;
};

void notAvailable(const char* pass, const char* what) {
    autorouteReport(std::string(pass) + " pass skipped: " + what + " is not available in this program");
}

// The checks reach the design through the router's object list and map of the window; after a
// check that unroutes tracks, or the clean-up, the map is built again when the next pass starts.
void mapStale() {
    batchSwitches().passMapLoaded = 0;
}

// A check of the routing window through route mode's hook (its command), the batch switch on.
PassOperation windowCheck(const char* pass, const char* what, int command) {
    const auto& check = routeModeHooks().routeCheck;
    if (!check) {
        notAvailable(pass, what);
        return PassOperation::Done;
    }
    trace("routeLoop: %s", pass);
    const BatchSwitchOn quiet;
    check(command);
    return PassOperation::Done;
}

PassOperation autoDfm() {
    const auto& cleanup = routeModeHooks().cleanupDesign;
    if (!cleanup) {
        notAvailable("Auto DFM", "Cleanup Design");
        return PassOperation::Done;
    }
    trace("routeLoop: Auto DFM");
    preferences().DFM_FLAGS = kAutoDfmOptions;
    routeSwitches().mapValid = 0;
    {
        const BatchSwitchOn quiet;
        // The maze of the current window stays: a sweep over windows keeps its window.
        const MazeKeptForQuadTree keep;
        cleanup(cmd::CleanupDesign);
    }
    mapStale();
    UrResetLists();
    if (UrObjValidate(0) != 1) {
        autorouteReport("The routing window could not be taken up again after Cleanup Design: the run stops");
        batchRouteChoice(CmdCancel);
        return PassOperation::Stopped;
    }
    return PassOperation::Done;
}

} // namespace

PassOperation RunPassOperation(int word) {
    if (word & kPassAutoCde) {
        // The window's connection check keeps what it unroutes in a working-set level of its
        // own; the map is built again for the next pass.
        windowCheck("Auto CDE", "the connection check", 30294);
        mapStale();
        return PassOperation::Done;
    }
    if (word & kPassSpaceCheck)
        return windowCheck("Space Check", "the spacing check", 30284);
    if (word & kPassAutoDfm)
        return autoDfm();
    return PassOperation::NotOne;
}

int KeepRouteAfterGiveUp() {
    MzGoal& g = mzGoal();
    if (g.connId == 0)
        return 0;
    ConnBuffer c;
    ConnGet(g.connId, c.data());
    if (g.objIndex == 0)
        g.objIndex = uint16_t(UrObjFindConn(g.connId));
    if (g.objIndex == 0 || !urObjValid())
        return 0;
    const int last = std::min<int>(g.crn2Index, ccount(c.data()) - 1);
    ConnMap(c.data(), g.objIndex, std::max<int>(g.crn1Index, 0), last, 0);
    return installChecked(g.connId, g.objIndex, c.data());
}

} // namespace pcb
