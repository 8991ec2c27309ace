#include "pcb/route_grid.h"

#include "pcb/batch.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/router_services.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pcb {

namespace {
// Layers that are not used, planes or excluded carry no tracks.
constexpr int16_t NoTracks = 0x36;
constexpr double FinestPitchInches = 0.0255;
} // namespace

int RouteGridDoublingDue() {
    if (!designOpen())
        return 0;
    DbRec h;
    DbGet(&h);
    const bool doubled = dispatchState().routeGridDoubled != 0;
    const int64_t grid = doubled ? h.gridDiv / 2 : h.gridDiv;
    int64_t clearance = std::numeric_limits<int32_t>::max(), width = std::numeric_limits<int32_t>::max();
    uint8_t lev[boarddb::LevRec::size] = {};
    for (int l = 1; l <= h.layerCount; ++l) {
        LevGet(l, lev);
        if (!(boarddb::getField(lev, boarddb::LevRec::flags) & NoTracks))
            clearance = std::min<int64_t>(clearance, boarddb::getField(lev, boarddb::LevRec::length(2)));
    }
    uint8_t net[boarddb::NetRec::size] = {};
    const int step = h.netCount / 100 + 1;
    for (int n = 1; n <= h.netCount; n += step) {
        NetGet(n, net);
        width = std::min<int64_t>(width, boarddb::getField(net, boarddb::NetRec::width));
    }
    bool due = false;
    if (clearance < std::numeric_limits<int32_t>::max() && width < std::numeric_limits<int32_t>::max()) {
        const int64_t pitch = clearance + width;
        due = grid < pitch && double(pitch) * h.inchesPerBase < FinestPitchInches;
    }
    return due != doubled ? 1 : 0;
}

void holdRouteGridDoubled(bool on) {
    if (!designOpen())
        return;
    DbRec h;
    DbGet(&h);
    h.gridDiv = on ? h.gridDiv * 2 : h.gridDiv / 2;
    DbPut(&h);
    dispatchState().routeGridDoubled = on ? 1 : 0;
    fileState().gridDoubled = on ? 1 : 0;
}

bool RouteGridFlipIfDue() {
    if (RouteGridDoublingDue() != 1)
        return false;
    holdRouteGridDoubled(dispatchState().routeGridDoubled == 0);
    return true;
}

void CheckDuplicateBoardOutline() {
    if (!designOpen())
        return;
    const int32_t id = ObsCheckBoardOutline() & 0xFFFF;
    if (id == 0)
        return;
    std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
    ObsGet(id, o.data());
    const int32_t nameId = boarddb::getField(o.data(), boarddb::ObsRec::name);
    const char* name = nameId > 0 ? NameStr(nameId) : nullptr;
    UMessageInfo(std::string("Caution: This database contains at least one duplicate board outline, \"") +
                 (name ? name : "") +
                 "\".\nThis situation will often cause the router to fail and should be rectified before "
                 "autorouting.");
}

void uigraph_reenterMode() {
    CheckDuplicateBoardOutline();
    EngineWindow* w = engine().currentWindow;
    // The re-entry dispatches mode switches, which may validate the router again: once at a time.
    static bool reentering = false;
    if (!w || batchSweepRunning() || reentering)
        return;
    struct Once {
        Once() { reentering = true; }
        ~Once() { reentering = false; }
    } once;
    bool needed = !routerServices().routerCurrent();
    if (RouteGridFlipIfDue())
        needed = true;
    DispatchState& d = dispatchState();
    if (w->tool != 0) {
        d.previousTool = w->tool;
        w->tool = 0;
        needed = true;
    }
    if (needed) {
        // The mode is entered afresh through the designer's mode switches, which also flip the
        // on-line check and reconnection switches; a re-entry is no switch, so they are kept.
        Preferences& p = preferences();
        const int32_t onlineDrc = p.ACTIVATE_ON_LINE_DRC, reconnect = p.INSTANTANEOUS_RECONN_MODE;
        // Each mode is entered afresh as itself: route mode through its entry (which rebuilds the
        // router), artwork mode through the switch that keeps it, the others by ending and
        // starting them.
        if (w->mode == ModeRoute || w->mode == ModeArtwork) {
            w->routeChosen = w->mode == ModeRoute ? 0 : 1;
            uigraph_initMenu(cmd::RouteArtwork);
        } else {
            uigraph_modeCommand(cmd::ModeEnd);
            uigraph_modeCommand(cmd::ModeStart);
        }
        p.ACTIVATE_ON_LINE_DRC = onlineDrc;
        p.INSTANTANEOUS_RECONN_MODE = reconnect;
        const int tool = d.previousTool;
        d.previousTool = 0;
        if (tool != 0 && engine().currentWindow)
            uigraph_initMenu(tool);
    }
}

} // namespace pcb
