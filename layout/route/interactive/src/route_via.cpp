// Add Via on a routed connection and the acceptance of a route tool's edit.
#include "pcb/route/interactive/route_via.h"

#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/route_accept.h"
#include "pcb/route/interactive/rubber_band.h"

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/drc/online_check.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include <string>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

std::string padstackName(int padstack) {
    std::vector<uint8_t> t(size_t(ThruRec::size));
    ThruGet(padstack, t.data());
    const char* n = NameStr(getField(t.data(), ThruRec::name));
    return n ? n : "";
}

std::string layerName(int layer) {
    uint8_t l[LevRec::size] = {};
    LevGet(layer, l);
    const char* n = NameStr(getField(l, LevRec::name));
    return n ? n : std::to_string(layer);
}

// The via for the net: the first of its via list that is no test point, else the current via.
int viaForNet(int net) {
    const int count = designHeader().viaPadstackCount;
    if (netRestrictsVias(net))
        for (int p = 1; p <= count; ++p)
            if (netListsVia(net, p) && !isTestPointPadstack(p))
                return p;
    const int remembered = rubberBand().rememberedVia;
    return remembered > 0 ? remembered : 1;
}

} // namespace

int UrAcceptRoute(int viaAdded) {
    const EngineWindow* w = engine().currentWindow;
    const int t = w ? w->tool : 0;
    if (t != tool::Track && t != tool::Route1 && t != tool::Route2 && t != tool::Route3 &&
        t != tool::Route4) {
        trace("UrAcceptRoute: tool %d", t);
        return 0;
    }
    if (!routeSwitches().routerActive)
        return 1;
    const Preferences& p = preferences();
    if (t == tool::Track && p.ALLOW_DRC_ERRORS == 1) {
        if ((p.AUTOSEG == 1 || viaAdded == 0) && OnlineDrcCheck(4, 0) != 0)
            return 1;
        if (p.ALLOW_DRC_ERRORS == 1 && OnlineDrcCheck(5, 1) != 0)
            return 1;
    }
    return RouteCheckWorkingSet(0);
}

int UrAddVia(int freeVia) {
    MzGoal& g = mzGoal();
    if (!g.connId) {
        UBeep();
        return 0;
    }
    if (freeVia) {
        UStatusBeepTimed(2,
                         "A free via on a connection is not available in this version of the route tools.");
        return 0;
    }
    ConnBuffer buf;
    ConnGet(g.connId, buf.data());
    uint8_t* c = buf.data();
    const int n = ncorners(c);
    int k = std::max<int>(g.crn1Index, 1);
    if (k >= n - 1) {
        --k;
        if (k <= 0) {
            UStatusBeepTimed(2, "Please insert a corner first, or use free via");
            return 0;
        }
    }
    if (layerOf(c, k - 1) == layerOf(c, k)) {
        if (k >= 2 && layerOf(c, k - 2) != layerOf(c, k - 1))
            --k;
        else if (k < n - 2 && layerOf(c, k + 1) != layerOf(c, k))
            ++k;
        else {
            UStatusBeepTimed(2, rtText(56387));
            return 0;
        }
        trace("UrAddVia: changed to crn=%d", k);
    }
    if (routeSwitches().windowedMap) {
        const int32_t* b = mazeGeometry().box;
        if (X(c, k) < b[0] || X(c, k) > b[2] || Y(c, k) < b[1] || Y(c, k) > b[3]) {
            UStatusBeepTimed(2, rtText(56383));
            return 0;
        }
    }
    const int via = viaForNet(netOf(c));
    if (via < 1 || via > designHeader().viaPadstackCount)
        return 0;
    if (!padstackOnLayer(via, layerOf(c, k - 1))) {
        UStatusBeepTimed(2, "Via '" + padstackName(via) + "' - Undefined on layer '" +
                                layerName(layerOf(c, k - 1)) + "'");
        return 0;
    }
    if (!padstackOnLayer(via, layerOf(c, k))) {
        trace("UrAddVia: %s not on lev %d", padstackName(via).c_str(), layerOf(c, k));
        return 0;
    }
    popAll(0);
    AltPush();
    setVia(c, k, via);
    putConn(g.connId, c);
    if (!UrAcceptRoute(1)) {
        trace("UrAddVia: viaInstall failed for %s", padstackName(via).c_str());
        popAll(0);
        return 0;
    }
    if (routeSwitches().routerActive && routeSwitches().mapValid) {
        AltMapOld(1);
        AltMapAll(0);
    }
    paintWorkingSet();
    popAll(1);
    const EngineWindow* w = engine().currentWindow;
    if (w && (w->tool == tool::Track || w->tool == tool::Route4))
        NetSnapshotDrop();
    g.connId = 0;
    g.objIndex = 0;
    return 1;
}

} // namespace pcb
