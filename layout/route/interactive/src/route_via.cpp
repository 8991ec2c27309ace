// Add Via on a routed connection and the acceptance of a route tool's edit.
#include "pcb/route/interactive/route_via.h"

#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/route_accept.h"
#include "pcb/route/interactive/rubber_band.h"

#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/drc/checks.h"
#include "pcb/drc/online_check.h"
#include "pcb/drc/test_points.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"
#include "pcb/runtime_dialogs.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

int rtool::viaForNet(int net) {
    const int count = designHeader().viaPadstackCount;
    if (netRestrictsVias(net))
        for (int p = 1; p <= count; ++p)
            if (netListsVia(net, p) && !isTestPointPadstack(p))
                return p;
    const int remembered = rubberBand().rememberedVia;
    return remembered > 0 ? remembered : 1;
}

namespace {

// The corner flag of a via that is to become a free via or a test point.
constexpr uint16_t kConvertViaCorner = 0x1000;

std::string padstackName(int padstack) {
    std::vector<uint8_t> t(size_t{ThruRec::size});
    ThruGet(padstack, t.data());
    const char* n = NameStr(getField(t.data(), ThruRec::name));
    return n ? n : "";
}

enum class ViaUse { Add, Free, Select };

// The held connection as the database has it; false (a beep) when nothing is held.
bool readHeld(ConnBuffer& buf) {
    if (!mzGoal().connId) {
        UBeep();
        return false;
    }
    ConnGet(mzGoal().connId, buf.data());
    return true;
}

bool cornerInRoutingBox(const uint8_t* c, int k) {
    if (!routeSwitches().windowedMap)
        return true;
    const int32_t* b = mazeGeometry().box;
    if (X(c, k) >= b[0] && X(c, k) <= b[2] && Y(c, k) >= b[1] && Y(c, k) <= b[3])
        return true;
    trace("UrAddVia: not in box");
    UStatusBeepTimed(2, rtText(56383));
    return false;
}

// The corner of the held connection for a via: the held corner, or the layer change next to it
// (a free via takes the held corner as it is; a connection of two corners gets a corner at the
// pointer for it, routed to it on the window's layer). -1 when refused, with the reason shown.
int viaCorner(uint8_t* c, ViaUse use) {
    const int n = ncorners(c);
    int k = std::max<int>(mzGoal().crn1Index, 1);
    if (k >= n - 1) {
        --k;
        if (k <= 0) {
            if (use == ViaUse::Select) {
                UStatusBeepTimed(2, rtText(56382));
                return -1;
            }
            if (use == ViaUse::Add) {
                UStatusBeepTimed(2, "Please insert a corner first, or use free via");
                return -1;
            }
            // The free via goes where the pointer is (half way when it is on an end).
            const EngineWindow* w = engine().currentWindow;
            int32_t mx = 0, my = 0;
            snappedPointer(mx, my);
            if ((mx == X(c, 0) && my == Y(c, 0)) || (mx == X(c, 1) && my == Y(c, 1))) {
                const int32_t grid = std::max<int32_t>(routeGridInUse(), 1);
                mx = (X(c, 0) + X(c, 1)) / 2 / grid * grid, my = (Y(c, 0) + Y(c, 1)) / 2 / grid * grid;
            }
            if (!insertCorner(c, 1, mx, my))
                return -1;
            setLayer(c, 0, w ? w->layer : 1);
            setWidth(c, 0, mzGoal().trackWidth > 0 ? mzGoal().trackWidth : netWidth(netOf(c)));
            k = 1;
        }
    }
    if (layerOf(c, k - 1) == layerOf(c, k) && use != ViaUse::Free) {
        if (k >= 2 && layerOf(c, k - 2) != layerOf(c, k - 1))
            --k;
        else if (k < n - 2 && layerOf(c, k + 1) != layerOf(c, k))
            ++k;
        else {
            UStatusBeepTimed(2, rtText(56387));
            return -1;
        }
        trace(use == ViaUse::Select ? "UrViaSelect: changed to crn=%d" : "UrAddVia: changed to crn=%d", k);
    }
    return cornerInRoutingBox(c, k) ? k : -1;
}

// The test-point padstack for the net on a layer: the net's listed test points when its list
// names one, else the first test-point padstack defined on the layer. 0 with the reason shown.
int testPointFor(int net, int layer) {
    const int count = designHeader().viaPadstackCount;
    bool listed = false, anyLayer = false;
    for (int p = 1; p <= count && netRestrictsVias(net); ++p)
        listed = listed || (netListsVia(net, p) && isTestPointPadstack(p));
    for (int p = 1; p <= count; ++p) {
        if (!isTestPointPadstack(p))
            continue;
        anyLayer = true;
        if ((!listed || netListsVia(net, p)) && padstackOnLayer(p, layer))
            return p;
    }
    if (!anyLayer)
        UStatusBeepTimed(2, "No vias are defined as test points.");
    else
        UStatusBeepTimed(2, listed ? "No usable test point defined for this net."
                                   : "No test point defined for this layer.");
    return 0;
}

// Installs the via edit of the open level: kind 1 turns the marked via into a free via, 2 into
// a test point (each splitting the connection there), 0 keeps it on the connection. The pick
// ends; 1.
int installViaEdit(int kind) {
    MzGoal& g = mzGoal();
    if (kind)
        FrViaConvertCompleteConnToFree(g.connId, kind, kConvertViaCorner);
    mapLevelAndInstall();
    if (kind) {
        services().freeViaRemoveDuplicates();
        UrObjInvalidate();
        UrObjValidate(0);
    }
    const EngineWindow* w = engine().currentWindow;
    if (w && (w->tool == tool::Track || w->tool == tool::Route4))
        NetSnapshotDrop();
    g.connId = 0;
    g.objIndex = 0;
    return 1;
}

constexpr int kViaCombo = 2495;
int chosenVia = 0;

int viaSelEndDialog(unsigned code) {
    if (code != dlg::Ok)
        return 1;
    const int p = UDlgComboGetData(kViaCombo);
    if (p == dlg::NoSelection || p < 1 || p > designHeader().viaPadstackCount) {
        UBeep();
        return 0;
    }
    trace("viaSelEndDialog: name=%s", padstackName(p).c_str());
    chosenVia = p;
    return 1;
}

// The via chooser: the candidates by name, the current via first chosen. The chosen padstack,
// 0 when cancelled.
ViaChooser& viaChooser() {
    static ViaChooser chooser;
    return chooser;
}

int chooseVia(const std::vector<int>& candidates, int cur) {
    if (viaChooser()) {
        ViaChoice choice{cur, cur > 0 ? padstackName(cur) : std::string(), {}};
        for (const int p : candidates)
            choice.candidates.emplace_back(p, padstackName(p));
        const int p = viaChooser()(choice);
        return std::find(candidates.begin(), candidates.end(), p) == candidates.end() ? 0 : p;
    }
    chosenVia = 0;
    if (UDlgCreate(viaSelEndDialog, 56386, "Change Via") != 1)
        return 0;
    UDlgAddCombo(dlg::DropList, kViaCombo, "Change Via to", 24, 8, 0, 1);
    for (const int p : candidates)
        UDlgComboAdd(kViaCombo, padstackName(p), p);
    const auto at = std::find(candidates.begin(), candidates.end(), cur);
    if (RuntimeDialog* d = currentDialog())
        for (DialogControl& box : d->controls)
            if (box.type == dlg::Combo && box.key == kViaCombo)
                box.selected = at == candidates.end() ? 0 : int(at - candidates.begin());
    if (UDlgRun() != 1)
        return 0;
    return chosenVia;
}

} // namespace

void setViaChooser(ViaChooser chooser) {
    viaChooser() = std::move(chooser);
}

namespace {

// The edit the open level holds installed as the router installs a path it found: the other
// nets' copper in its way shoved, the result checked, straightened and cleaned up. The edit is
// no search's result, so no connection an earlier search met is ripped up with it.
int installAsFoundPath() {
    MzGoal& g = mzGoal();
    if (!g.objIndex)
        g.objIndex = objIndexOf(g.connId);
    if (!g.objIndex)
        return 0;
    g.hopCount = 0;
    AltGet(DbKind::Conn, g.connId, workBuffer());
    return InstallPath();
}

} // namespace

int UrAcceptRoute(int viaAdded) {
    EngineWindow* w = engine().currentWindow;
    const int t = w ? w->tool : 0;
    if (t != tool::Track && t != tool::Route1 && t != tool::Route2 && t != tool::Route3 &&
        t != tool::Route4) {
        trace("UrAcceptRoute: tool %d", t);
        return 0;
    }
    if (!routeSwitches().routerActive)
        return 1;
    switch (t) {
    case tool::Track: {
        const Preferences& p = preferences();
        if (p.ALLOW_DRC_ERRORS == 1) {
            if ((p.AUTOSEG == 1 || viaAdded == 0) && OnlineDrcCheck(4, 0) != 0)
                return 1;
            if (p.ALLOW_DRC_ERRORS == 1 && OnlineDrcCheck(5, 1) != 0)
                return 1;
        }
        return RouteCheckWorkingSet(0);
    }
    case tool::Route1:
    case tool::Route2:
        return installAsFoundPath();
    default: {
        // As a manual path with the follow tool shown (which shoves nothing), else as a found
        // path with the tool as it was.
        w->tool = tool::Track;
        const int manual = RouteCheckWorkingSet(0);
        w->tool = t;
        return manual == 1 ? 1 : installAsFoundPath();
    }
    }
}

int UrAddVia(int freeVia) {
    MzGoal& g = mzGoal();
    ConnBuffer buf;
    if (!readHeld(buf))
        return 0;
    uint8_t* c = buf.data();
    const int k = viaCorner(c, freeVia ? ViaUse::Free : ViaUse::Add);
    if (k < 0)
        return 0;
    const int via = viaForNet(netOf(c));
    if (via < 1 || via > designHeader().viaPadstackCount)
        return 0;
    if (!padstackOnLayer(via, layerOf(c, k - 1))) {
        UStatusBeepTimed(2, "Via '" + padstackName(via) + "' - Undefined on layer '" +
                                layerName(layerOf(c, k - 1)) + "'");
        return 0;
    }
    if (layerOf(c, k) != 0 && !padstackOnLayer(via, layerOf(c, k))) {
        trace("UrAddVia: %s not on lev %d", padstackName(via).c_str(), layerOf(c, k));
        return 0;
    }
    popAll(0);
    // The free-via tables follow padstack edits before a conversion.
    if (freeVia && FrViaNeedsReset(1))
        FrViaSetupDatabase();
    AltPush();
    setVia(c, k, via);
    if (freeVia)
        setFlags(c, k, uint16_t(flagsOf(c, k) | kConvertViaCorner));
    putConn(g.connId, c);
    if (!UrAcceptRoute(1)) {
        trace("UrAddVia: viaInstall failed for %s", padstackName(via).c_str());
        popAll(0);
        return 0;
    }
    return installViaEdit(freeVia ? 1 : 0);
}

int AddTestPoint() {
    MzGoal& g = mzGoal();
    ConnBuffer buf;
    if (!readHeld(buf))
        return 0;
    uint8_t* c = buf.data();
    const int n = ncorners(c);
    const int first = std::max<int>(g.crn1Index, 1);
    const EngineWindow* w = engine().currentWindow;
    int lev = layerOf(c, first - 1);
    if (lev == 0)
        lev = w ? w->layer : 1;
    trace("AddTestPoint: crn = %d, lev = %d", first, lev);
    const int tp = testPointFor(netOf(c), lev);
    if (tp <= 0)
        return 0;
    const int i = first < n - 1 ? first : first - 1;
    if (n <= 2 || i < 1) {
        UrEndPick();
        UStatusBeepTimed(2, rtText(56382));
        return 0;
    }
    if (!cornerInRoutingBox(c, i))
        return 0;
    if (!padstackOnLayer(tp, lev)) {
        trace("UrAddVia: %s not on lev %d", padstackName(tp).c_str(), lev);
        UStatusBeepTimed(2, rtText(56381));
        return 0;
    }
    // A test point under a part cannot be probed (unless the test-point settings allow it).
    int32_t part = 0;
    DrcRefresh();
    if (TpUnderComponent(X(c, i), Y(c, i), tp, &part)) {
        trace("AddTestPoint: under component %d", int(part));
        UStatusBeepTimed(2, "Test points not allowed under components.");
        return 0;
    }
    popAll(0);
    if (FrViaNeedsReset(1))
        FrViaSetupDatabase();
    AltPush();
    setVia(c, i, tp);
    setFlags(c, i, uint16_t(flagsOf(c, i) | kConvertViaCorner));
    putConn(g.connId, c);
    if (!UrAcceptRoute(0)) {
        trace("UrAddVia: viaInstall failed for %s", padstackName(tp).c_str());
        popAll(0);
        UStatusBeepTimed(2, rtText(56384));
        return 0;
    }
    return installViaEdit(2);
}

int UrViaSelect() {
    MzGoal& g = mzGoal();
    ConnBuffer buf;
    if (!readHeld(buf))
        return 0;
    uint8_t* c = buf.data();
    trace("UrViaSelect: crn=%d", int(g.crn1Index));
    const int k = viaCorner(c, ViaUse::Select);
    if (k < 0)
        return 0;
    const int net = netOf(c);
    const int cur = viaOf(c, k);
    // The candidates: vias (no test points) defined on both layers at the corner, within the
    // net's via list when it names vias, that keep the rules there.
    bool listHasVias = false;
    const int count = designHeader().viaPadstackCount;
    for (int p = 1; p <= count && netRestrictsVias(net); ++p)
        listHasVias = listHasVias || (netListsVia(net, p) && !isTestPointPadstack(p));
    std::vector<int> candidates;
    for (int p = 1; p <= count; ++p) {
        if (isTestPointPadstack(p) || (layerOf(c, k - 1) && !padstackOnLayer(p, layerOf(c, k - 1))) ||
            (layerOf(c, k) && !padstackOnLayer(p, layerOf(c, k))))
            continue;
        if (netRestrictsVias(net) && listHasVias && !netListsVia(net, p))
            continue;
        if (p == cur) {
            candidates.push_back(p);
            continue;
        }
        popAll(0);
        AltPush();
        setVia(c, k, p);
        putConn(g.connId, c);
        if (UrAcceptRoute(0))
            candidates.push_back(p);
        popAll(0);
    }
    setVia(c, k, cur);
    if (candidates.empty()) {
        UStatusBeepTimed(2, rtText(56388));
        return 0;
    }
    paintConnSegs(c, 0, k - 1, k + 1, 1);
    const int via = chooseVia(candidates, cur);
    if (via <= 0) {
        paintConnWhole(c);
        return 0;
    }
    if (via == cur) {
        paintConnWhole(c);
        return 1;
    }
    popAll(0);
    AltPush();
    setVia(c, k, via);
    putConn(g.connId, c);
    if (!UrAcceptRoute(0)) {
        paintConnWhole(c);
        popAll(0);
        UStatusBeepTimed(2, rtText(56385));
        return 0;
    }
    trace("viaSelEndDialog: crn=%d changed to via%d", k, via);
    rubberBand().rememberedVia = via;
    mapLevelAndInstall();
    return 1;
}

} // namespace pcb
