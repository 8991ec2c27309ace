// The rule-check commands: which checks run, in which order, bracketed by the quad tree, the
// wait cursor, status texts and the progress call-back.
#include "pcb/drc/drc_driver.h"

#include "pcb/commands.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/map_mode.h"
#include "pcb/drc/marker_view.h"
#include "pcb/drc/place_check.h"
#include "pcb/drc/silk.h"
#include "pcb/drc/test_points.h"
#include "pcb/drc/working_set.h"

#include "drc_internal.h"
#include "pcb/batch.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"

#include <bitset>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

using TypeSet = std::bitset<DrcMaxErrorType + 1>;

// A type number is its own bit index, so bit 0 stays unused, and a number above DrcMaxErrorType
// makes set() throw instead of being dropped.
TypeSet typesOf(std::initializer_list<int> types) {
    TypeSet s;
    for (int t : types)
        s.set(size_t(t));
    return s;
}

// The marker types each check writes. The spacing check runs with the spacing rules alone, so
// pad exits (1), layer-change vias (13) and the net's layers and widths (21, 22) are the passes'
// own: a spacing re-check leaves their markers alone.
TypeSet spacingTypes() {
    // Types 4, 5 and 7 can also come from enabledTypes (via locations, net rules). A caller that
    // runs both groups must therefore clear the union first and then run each group without
    // clearing, as startCheckSweep does.
    return typesOf({2, 3, 4, 5, 6, 7, 9, 20, 30, 31});
}

// Turns the option bits into the marker types to delete before a re-run. With PadExits alone the
// result is {1, 10, 11, 12}: 10 to 12 are in it whatever the options, because runEnabled calls
// CheckPlace without asking them. The conditions on the 'u' flag must stay the same as in
// runSteps, or markers would be deleted by a run that skips the step that writes them again.
TypeSet enabledTypes(int32_t options) {
    TypeSet s = typesOf({10, 11, 12});
    if (options & drcopt::TestPoints)
        s |= typesOf({23, 24, 25});
    if (options & drcopt::OffGridVias)
        s |= typesOf({8});
    if (options & drcopt::ViaLocations)
        s |= typesOf({4, 7});
    if (options & drcopt::PadExits)
        s |= typesOf({1});
    if (options & drcopt::NetRules)
        s |= typesOf({5, 13, 21, 22});
    if ((options & drcopt::NetRules) && Flags['u' - 'a'])
        s |= typesOf({18});
    if ((options & drcopt::SilkInHoles) && Flags['u' - 'a'])
        s |= typesOf({28});
    if (options & drcopt::Obstacles)
        s |= typesOf({14, 15, 17});
    if (options & drcopt::PlaneConnections)
        s |= typesOf({16});
    return s;
}

// Spacing rules below zero cannot be kept: they are taken as 0, and the user is told once per run.
void reportBadRules() {
    // Works from the cached header and the route map, so DrcRefresh has to come first, as it does
    // in spacingAll.
    const DbRec h = header();
    for (int l = 1; l <= h.layerCount; ++l) {
        if (!drcRouteMap().routingLayer(l))
            continue;
        uint8_t r[LevRec::size];
        LevGet(l, r);
        for (int k = 0; k < 6; ++k)
            if (getField(r, LevRec::length(k)) < 0) {
                UMessageInfo(std::string("Layer ") + NameStr(getField(r, LevRec::name)) +
                             ": a spacing rule below 0 is taken as 0.");
                // Leaves only the loop over the six lengths: a layer with the rules -5 and -3
                // gives one message, and the next layer is still looked at.
                break;
            }
    }
}

bool cancelled() {
    return drcProgress().stop != 0;
}

// Reports one unit of work and tells whether to go on. Without a call-back it goes on until stop
// is set.
bool step(int kind, int total, int index) {
    DrcProgress& p = drcProgress();
    if (p.stop)
        return false;
    // An answer other than 1 is remembered in stop, so it ends not just the calling loop but also
    // the later passes, which ask cancelled() before they start.
    if (p.callback && p.callback(p.user, kind, total, index) != 1) {
        p.stop = 1;
        return false;
    }
    return true;
}

// The quad tree for a whole-design command; false (after the message) when it cannot be built.
bool buildTree(int expectation) {
    // Taken from the options in force at this moment, before the tree is set up. A caller that
    // narrows the options, such as spacingAll, must do so before it calls here.
    designCheckFlags = drcState().options & drcopt::NoDetailShapes;
    MzQTreeInit();
    if (mzQTreeValid)
        return true;
    if (DebugMode)
        OutFormat("DRC: expectation %d failed\n", expectation);
    // The failed tree is closed here, so a caller that gets false has no tree to close.
    MzQTreeClose();
    UStatusBeepTimed(2, engineText(61109));
    return false;
}

void restartMode() {
    if (engine().currentWindow)
        URestartMode();
}

// The steps after the test points, in their order; a window run asks no progress and checks the
// planes of the nets in the window only.
void runSteps(int32_t options, bool window) {
    if (options & drcopt::OffGridVias) {
        UStatusShow("Checking Off-Grid Vias");
        // After a stop the remaining steps still show their status text but do not start their
        // pass.
        if (!cancelled())
            DrcOffGridPass(&drcProgress());
    }
    if (options & drcopt::ViaLocations) {
        UStatusShow("Checking Via Locations");
        if (!cancelled())
            DrcViaLocationPass(&drcProgress());
    }
    if (options & drcopt::PadExits) {
        UStatusShow("Checking Pad Exits");
        if (!cancelled())
            DrcPadExitPass(&drcProgress());
    }
    if (options & drcopt::NetRules) {
        UStatusShow("Checking Net Rules");
        if (!cancelled())
            DrcNetRulesPass(&drcProgress());
        if (Flags['u' - 'a']) {
            UStatusShow("Checking Matched Lengths");
            if (!cancelled())
                CheckMatchedLengths();
        }
    }
    if ((options & drcopt::SilkInHoles) && Flags['u' - 'a']) {
        UStatusShow("Checking Silk In Holes");
        if (!cancelled())
            SilkOverPadCheck();
    }
    if (options & drcopt::Obstacles) {
        UStatusShow("Checking Obstacles");
        // A copy, because header() refers to a shared record that a refresh overwrites; the loop
        // keeps the bound and the total it started with.
        const DbRec h = header();
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        for (int32_t d = 1; d <= h.obsCount && !cancelled(); ++d) {
            // In a whole-design run the scope is unlimited and nothing is skipped here; in a
            // window run only the obstacles of the router's list pass.
            if (!inScope(DrcKindObstacle, d))
                continue;
            AltGet(DbKind::Obs, d, o.data());
            ObsCheckNet(o.data(), d);
            if (!step(5, h.obsCount, d))
                break;
        }
        DrcLayerChangePass();
    }
    if (options & drcopt::PlaneConnections) {
        UStatusShow("Checking Connections to Plane");
        const DbRec h = header();
        for (int32_t n = 1; n <= h.netCount && !cancelled(); ++n) {
            // DrcScope holds no nets, so the window has to be asked for each net separately.
            if (window && !DrcNetInWindow(n))
                continue;
            CheckPlaneConnections(n);
            if (!step(6, h.netCount, n))
                break;
        }
    }
}

// Runs the place check and the steps the options enable. It returns 0 only when the quad tree
// cannot be built; a run the user stopped still returns 1.
int runEnabled(bool clear) {
    const RunCache cache;
    DrcCheckState& s = drcState();
    // A tree that is already valid belongs to the caller: it is used and left open, which lets
    // startCheckSweep put two runs on one tree.
    const bool ownTree = mzQTreeValid == 0;
    // Leaves before the cursor is changed or a run begun, so there is nothing to undo.
    if (ownTree && !buildTree(61102))
        return 0;
    const int cursor = USetCursor(1);
    DrcBeginRun();
    DrcRefresh();
    const int32_t options = s.options;
    if (clear)
        DrcClearMarkerTypes(enabledTypes(options));
    CheckPlace(1, &drcProgress());
    if (options & drcopt::TestPoints) {
        UStatusShow("Checking Test Points");
        if (!cancelled())
            TpCheckAll();
        // The steps that follow search the tree for neighbours, so it is set up again if it is no
        // longer valid after the test points.
        if (!mzQTreeValid)
            MzQTreeInit();
    }
    runSteps(options, false);
    // From here CheckAddError only counts: it writes a marker in the DrcReport mode alone.
    s.mode = DrcFailFast;
    DrcEndRun();
    if (ownTree)
        MzQTreeClose();
    restartMode();
    USetCursor(cursor);
    return 1;
}

void spacingAll(bool clear) {
    const RunCache cache;
    DrcCheckState& s = drcState();
    const int cursor = USetCursor(1);
    const int32_t saved = s.options;
    // Narrowed before buildTree, which reads the options, and put back at the end whether or not
    // the tree could be built.
    s.options = drcopt::spacingOnly(saved);
    const bool ownTree = mzQTreeValid == 0;
    // True for a caller's tree or for one built now. On failure the block is skipped, but the
    // options and the cursor are still restored.
    if (!ownTree || buildTree(61101)) {
        DrcBeginRun();
        DrcRefresh();
        reportBadRules();
        if (clear)
            DrcClearMarkerTypes(spacingTypes());
        DrcSpacingCheck(&drcProgress());
        DrcEndRun();
        if (ownTree)
            MzQTreeClose();
        restartMode();
    }
    s.options = saved;
    USetCursor(cursor);
}

} // namespace

DrcProgress& drcProgress() {
    // One object for the process: a stop set during one check is seen by the checks after it until
    // somebody resets it.
    static DrcProgress progress;
    return progress;
}

void DrcLoadOptions() {
    drcState().options = preferences().DRC_RULES;
}

void DrcClearCheckMarkers(int32_t options) {
    DrcClearMarkerTypes(spacingTypes() | enabledTypes(options));
}

int DrcRunChecks() {
    return runEnabled(true);
}

void DrcCheckSpacingAll() {
    spacingAll(true);
}

void DrcCheckConnectionsAll() {
    const RunCache cache;
    const int cursor = USetCursor(1);
    // Unlike runEnabled, this does not look for a tree that is already there. It builds one and
    // closes it, so it must not be called by code that still needs its own tree afterwards.
    if (buildTree(61103)) {
        DrcBeginRun();
        DrcCheckConnections(1);
        DrcEndRun();
        MzQTreeClose();
        restartMode();
    }
    USetCursor(cursor);
}

namespace {

// Set by DrcWindowCommand just before DrcCheckWindow and kept afterwards, so a direct call of
// DrcCheckWindow goes by the last window command.
int windowSpacing = 0;

int32_t markerCount() {
    // Read from the design and not from header(), whose copy does not follow the markers written
    // during a run.
    DbRec h;
    DbGet(&h);
    return h.errorCount;
}

// The window's objects from the router's object list: connections, the components of its pads,
// obstacles and texts.
void scopeFromObjectList() {
    DrcScope& scope = drcScope();
    scope = {};
    // With limited set, an empty object list means that no connection, component, obstacle or text
    // is in scope, not that all of them are.
    scope.limited = true;
    const int last = urObjCount();
    for (int i = 1; i <= last; ++i) {
        const UrObj& o = urObj(i);
        switch (o.kind) {
        case ObjConn: scope.conns.insert(o.id); break;
        // One listed pad brings its whole component into scope; further pads of it fall together
        // in the set.
        case ObjPad: scope.comps.insert(o.id); break;
        case ObjObstacle: scope.obstacles.insert(o.id); break;
        case ObjText: scope.texts.insert(o.id); break;
        default: break;
        }
    }
}

// What a window check needs of the router: its object list current and its map valid.
bool windowReady() {
    if (!urObjValid()) {
        UStatusShow("The window checks need the router's object list of the window.");
        return false;
    }
    if (!routeSwitches().mapValid) {
        OutFormat("UBeep\n");
        UBeep();
        return false;
    }
    return true;
}

// Runs `body` over the window's objects, with the quad tree the checks find neighbours in.
template <typename Body>
int overWindow(int expectation, Body body) {
    const RunCache cache;
    const bool ownTree = mzQTreeValid == 0;
    if (ownTree && !buildTree(expectation))
        return 0;
    scopeFromObjectList();
    const DrcProgress progress = drcProgress();
    // The window run starts with fresh progress, so neither a call-back nor a stop left from a
    // whole-design run reaches it. The saved one returns after the run.
    drcProgress() = {};
    DrcBeginRun();
    DrcRefresh();
    body();
    drcState().mode = DrcFailFast;
    DrcEndRun();
    drcProgress() = progress;
    // Back to unlimited; otherwise the next whole-design check would skip whatever lies outside
    // this window.
    drcScope() = {};
    if (ownTree)
        MzQTreeClose();
    return 1;
}

} // namespace

int DrcCheckWindow(int keepOptions) {
    if (!windowReady())
        return 0;
    DrcCheckState& s = drcState();
    const int32_t saved = s.options;
    if (keepOptions == 0)
        s.options = drcopt::spacingOnly(saved);
    USetCursor(1);
    // New markers get the highest numbers, so the two counts bound what this run added: with 12
    // before and 15 after, markers 13, 14 and 15 are painted. An error whose identical marker
    // already exists is not written again and so not painted here.
    const int32_t before = markerCount();
    const int ran = overWindow(61141, [&] {
        if (windowSpacing)
            DrcSpacingCheck(nullptr);
        runSteps(s.options, true);
    });
    const int32_t after = markerCount();
    for (int32_t n = before + 1; n <= after; ++n)
        DrcPaintMarker(n, 1);
    if (keepOptions == 0)
        s.options = saved;
    DrcAnnounceErrors();
    return ran;
}

int DrcCheckWindowCDE() {
    if (!windowReady())
        return 0;
    const int cursor = USetCursor(1);
    // Removes the markers the checks wrote and keeps the known-good ones and those from elsewhere.
    DrcClearMarkers(0);
    AltPush();
    const int ran = overWindow(61171, [] { DrcCheckConnections(1); });
    if (drcViewHooks().panesChanged)
        drcViewHooks().panesChanged();
    AltPop(1);
    USetCursor(cursor);
    return ran;
}

int DrcWindowCommand(int command) {
    switch (command) {
    case cmd::CheckWindow:
        // The two settings go together: the plain command runs the user's enabled steps without
        // the spacing check, the spacing command runs the spacing check with the options narrowed
        // to it.
        windowSpacing = 0;
        return DrcCheckWindow(1);
    case cmd::CheckWindowSpacing:
        windowSpacing = 1;
        return DrcCheckWindow(0);
    case cmd::CheckWindowConnections:
        return DrcCheckWindowCDE();
    default:
        UStatusShow("Unknown window check command " + std::to_string(command));
        return 0;
    }
}

void CheckPlaneConnections(int net) {
    // The router's check of the net's pins against its plane (the interactive route installs it).
    if (routeModeHooks().planePinCheck)
        routeModeHooks().planePinCheck(net);
}

EngineServices& DrcServices::next() {
    return next_ ? *next_ : defaults_;
}

// Route mode takes only the window commands and the other modes only the whole-design ones;
// whatever does not match goes on to the next service. CheckSpacing in route mode, for instance,
// is passed on.
int DrcServices::modeCommand(int mode, int command) {
    if (mode != ModeRoute) {
        switch (command) {
        case cmd::CheckSpacing:
            DrcCheckSpacingAll();
            // Means that the command was taken, not that the check succeeded; the window commands
            // return their own result instead.
            return 1;
        case cmd::BatchCheck:
            DrcRunChecks();
            return 1;
        case cmd::BatchCheckCde:
            DrcCheckConnectionsAll();
            return 1;
        default:
            break;
        }
    } else if (command == cmd::CheckWindow || command == cmd::CheckWindowSpacing ||
               command == cmd::CheckWindowConnections) {
        return DrcWindowCommand(command);
    }
    return next().modeCommand(mode, command);
}

int DrcServices::toolCommand(int tool, int command) {
    return next().toolCommand(tool, command);
}

int DrcServices::routerAlloc() {
    return next().routerAlloc();
}

void DrcServices::startRouteSweep(int operation) {
    next().startRouteSweep(operation);
}

void DrcServices::startCheckSweep(int kind) {
    DbRec before;
    DbGet(&before);
    DrcLoadOptions();
    DrcCheckState& s = drcState();
    // The outermost cache of the sweep: those made inside spacingAll and runEnabled nest in it, so
    // the pin layers found by the first serve the second.
    const RunCache cache;
    if (kind == 0) {
        // One quad tree serves the spacing check and the enabled checks.
        if (buildTree(61102)) {
            DrcBeginRun();
            // Both groups are cleared once, up front. If runEnabled cleared for itself, it could
            // delete markers of types 4, 5 and 7 that spacingAll has just written.
            DrcClearCheckMarkers(s.options);
            spacingAll(false);
            runEnabled(false);
            MzQTreeClose();
        }
    } else {
        DrcCheckConnectionsAll();
    }
    // Counted and reported as finished even when the tree could not be built, so that the batch
    // does not wait for a sweep that has ended.
    DbRec after;
    DbGet(&after);
    lastCount_ = after.errorCount;
    ++runs_;
    if (DebugMode)
        OutFormat("DRC: %d markers (%d before)\n", int(lastCount_), int(before.errorCount));
    batchSweepFinished();
}

bool DrcServices::netNameDialog(std::string& name) {
    return next().netNameDialog(name);
}
void DrcServices::freeViaRemoveDuplicates() {
    next().freeViaRemoveDuplicates();
}
void DrcServices::pourCacheClear() {
    next().pourCacheClear();
}
void DrcServices::drillDrawingUpdate() {
    next().drillDrawingUpdate();
}
void DrcServices::stackupSaveAs(const std::string& from, const std::string& to) {
    next().stackupSaveAs(from, to);
}

} // namespace pcb
