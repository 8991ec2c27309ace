/*
 * Drives the cleanup of a design: CleanupDesign removes unused records and runs the enabled passes
 * in a fixed order, and DfmRunPass takes one pass operation over the connections of each net.
 * DfmTryInstall puts a trial shape on an edit level of its own, runs the rule check and keeps or
 * discards the level. A trial is checked only while the quad tree is valid, so CleanupDesign opens
 * the tree before the first pass and closes it after the last. The progress counters are shared by
 * the passes of one run.
 */
#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/dfm_passes.h"

#include "pcb/drc/drc_report.h"
#include "pcb/drc/working_set.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/wave.h"

#include "pcb/commands.h"
#include "pcb/connectivity.h"
#include "pcb/engine_state.h"

#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <cmath>
#include <string>

namespace pcb {

using namespace boarddb;

namespace {

int progressCount = 0;
int progressTotal = 0;

void stepProgress() {
    // The total bounds the steps; a pass that would step past it is not counted further.
    if (progressCount < progressTotal)
        ProgressStep(++progressCount);
}

void removalMessage(int removed, const char* what) {
    const std::string text = removed == 1 ? std::string("Removed 1 unused ") + what
                                          : "Removed " + std::to_string(removed) + " unused " + what + "s";
    UStatusBeepTimed(2, text);
}

// Outside a batch run the mode starts again, which redraws the design.
void restartMode() {
    if (batchRun() || !engine().currentWindow)
        return;
    uigraph_initMenu(cmd::ModeEnd);
    uigraph_initMenu(cmd::ModeStart);
}

} // namespace

uint16_t dfmFlags() { return uint16_t(preferences().DFM_FLAGS); }
int dfmProgressCount() { return progressCount; }

// Each weight covers the net sweeps CleanupDesign can make for its flag; the vertex phases make up
// to 1 + 2 + 2 = 5. For 10 nets with vertices and 90 degree corners enabled, the total is 10 * (5
// + 2) = 70.
int dfmProgressTotal(int nets, uint16_t flags) {
    int weight = 0;
    if (flags & kDfmSharedVias)
        weight += 1;
    if (flags & kDfmSharedTracks)
        weight += 6;
    if (flags & kDfmAcuteAngles)
        weight += 3;
    if (flags & kDfmVertices)
        weight += 5;
    if (flags & kDfm90Corners)
        weight += 2;
    if (flags & kDfmPadExits)
        weight += 1;
    return nets * weight;
}

// Returns 1 for a corner that has no via, is no arc centre and, unless the override flag is set,
// is neither locked nor latched. Layer 0 accepts a corner on whatever layer.
int DfmCrnEditable(int k, const uint8_t* conn, int layer) {
    const uint8_t* c = corner(conn, k);
    const uint16_t f = getField(c, ConnCorner::flags);
    if ((f & (ConnCornerLocked | ConnCornerLatched)) && !(dfmFlags() & kDfmOverrideLocked))
        return 0;
    if (f & ConnCornerArcCentre)
        return 0;
    if (layer != 0 && layer != getField(c, ConnCorner::layer))
        return 0;
    return getField(c, ConnCorner::via) ? 0 : 1;
}

// One fixed corner is enough. The override flag frees locked and latched corners but not arc
// centres.
int DfmConnHasFixedCrn(const uint8_t* conn) {
    for (int k = 0; k < connCount(conn); ++k) {
        const uint16_t f = getField(corner(conn, k), ConnCorner::flags);
        if ((f & (ConnCornerLocked | ConnCornerLatched)) && !(dfmFlags() & kDfmOverrideLocked))
            return 1;
        if (f & ConnCornerArcCentre)
            return 1;
    }
    return 0;
}

// The direction from (x0, y0) to (x1, y1) in sixtieths of a degree, 0 to 21599; mind the order of
// the arguments. Towards negative y, atan2 leads to -5400, which becomes 16200. Coinciding points
// give 0, the same as a direction along positive x.
int32_t DfmVecAngle(int32_t y1, int32_t x1, int32_t x0, int32_t y0) {
    if (x1 == x0 && y1 == y0)
        return 0;
    const double a = std::atan2(double(y1) - y0, double(x1) - x0) * 10800.0 / M_PI;
    int32_t m = int32_t(std::lround(a));
    if (m < 0)
        m += 21600;
    return m % 21600;
}

namespace {

// While the on-line check runs it owns the check state: a trial is not checked then.
bool trialCheckable() { return mzQTreeValid && !drcState().online; }

// A trial begins with no level of its own open; one left open by the caller is reported in
// debug runs and otherwise changes nothing.
void expectNoOpenLevel(const char* who, int code) {
    if (AltGetDepth() > 0 && DebugMode)
        OutFormat("*%s: an edit level is open (%d)\n", who, code);
}

} // namespace

// With install 0 this is a pure trial: the level is discarded and the result tells whether the
// check passed. When no check can run, a trial answers 0, while an install goes ahead and answers
// 1. An install also reduces conn itself, so corner indices the caller holds may no longer fit.
int DfmTryInstall(int32_t connId, int objIndex, uint8_t* conn, int install) {
    expectNoOpenLevel("DfmTryInstall", 61394);
    AltPush();
    AltPut(DbKind::Conn, connId, objIndex, conn);
    if (trialCheckable()) {
        // The tree has to take in the new shape before CheckAlt, and give it up again once the
        // level is discarded, or the next trial would be measured against a shape that is gone.
        MzQTreeUpdateAlt();
        const int passed = CheckAlt(0) == 1 ? 1 : 0;
        if (!passed || !install) {
            AltPop(0);
            MzQTreeUpdateAlt();
            return passed;
        }
    } else if (!install) {
        AltPop(0);
        return 0;
    }
    // The check ran on the shape as given; the reduced record is put again so that the stored one
    // and conn agree.
    connReduce(conn);
    AltPut(DbKind::Conn, connId, objIndex, conn);
    if (mzQTreeValid)
        MzQTreeUpdateAlt();
    AltPop(1);
    if (mzQTreeValid)
        MzQTreeUpdateAlt();
    return 1;
}

// Like DfmTryInstall with install set, but conn is not reduced here, so the caller's corner
// indices keep their meaning.
int DfmInstallChecked(int32_t connId, int objIndex, uint8_t* conn) {
    expectNoOpenLevel("DfmInstallChecked", 61395);
    AltPush();
    AltPut(DbKind::Conn, connId, objIndex, conn);
    if (trialCheckable()) {
        MzQTreeUpdateAlt();
        if (CheckAlt(0) != 1) {
            AltPop(0);
            MzQTreeUpdateAlt();
            return 0;
        }
    }
    AltPop(1);
    if (mzQTreeValid)
        MzQTreeUpdateAlt();
    return 1;
}

namespace {

// An interrupt in a batch run also clears the router's wavefront.
int interrupted() {
    if (batchRun())
        WaveReset();
    return 0;
}

// Calls a pass operation; an internal inconsistency the router reports is a message, and any
// edit level the operation left open is discarded.
int runOperation(DfmPassOp op, int32_t id, uint8_t* buf, int level) {
    // Levels open before the call belong to the caller and must survive the discarding below.
    const int depth = AltGetDepth();
    try {
        return op(id, 0, buf, level, 1);
    } catch (const RouterError& e) {
        while (AltGetDepth() > depth)
            AltPop(0);
        if (mzQTreeValid)
            MzQTreeUpdateAlt();
        UStatusBeepTimed(2, std::string("Cleanup Design: a connection was left as it was: ") + e.what());
        return 0;
    }
}

} // namespace

// Returns 1 when the sweeps ran through, 0 when the pass was skipped or interrupted. Connections
// changed before an interrupt keep their new shape.
int DfmRunPass(DfmPassOp op, int sweepLimit, int level, const std::string& status) {
    if (!op) {
        UStatusBeepTimed(2, "Cleanup Design: a pass without an operation was skipped.");
        return 0;
    }
    if (sweepLimit < 1 || sweepLimit > 5) {
        UStatusBeepTimed(2, "Cleanup Design: a pass with a sweep limit outside 1..5 was skipped.");
        return 0;
    }
    if (AskInterrupt())
        return interrupted();
    ConnBuffer buf;
    UStatusShow(status);
    for (int sweep = 1;; ++sweep) {
        bool changed = false;
        DbRec h;
        DbGet(&h);
        // The header is read again after each net, so the loop follows a net count that changes on
        // the way.
        for (int net = 1; net <= h.netCount; DbGet(&h), ++net) {
            stepProgress();
            for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
                if (AskInterrupt())
                    return interrupted();
                if (AltGet(DbKind::Conn, id, buf.data()) == 1)
                    continue;
                if (getField(buf.data(), ConnRec::flags) & (ConnFlagNotSelectable | ConnFlagNoShove | ConnFlagNoRipUp))
                    continue;
                // The operation leaves its accepted shape in buf, so a repeat builds on the last
                // one. The first call without a change, or the fifth call, ends the work on this
                // connection for the sweep.
                for (int call = 0; call < 5 && runOperation(op, id, buf.data(), level); ++call)
                    changed = true;
            }
        }
        if (!changed || sweep >= sweepLimit)
            break;
    }
    return 1;
}

void CleanupDesign() {
    const int cursor = USetCursor(1);
    const Preferences& p = preferences();
    // The removals do not depend on the cleanup flags. They come before the header is read, so the
    // progress total uses the net count that is left.
    if (p.REMOVE_UNUSED_NETS == 1)
        removalMessage(NetRemoveUnused(), "net");
    if (p.REMOVE_UNUSED_FOOTPRINTS == 1)
        removalMessage(SymRemoveUnused(), "footprint");
    if (p.REMOVE_UNUSED_PADSTACKS == 1)
        removalMessage(ThruRemoveUnused(), "padstack");
    AskInterruptReset();
    MzQTreeInit();
    DbRec h;
    DbGet(&h);
    const uint16_t f = dfmFlags();
    progressCount = 0;
    progressTotal = dfmProgressTotal(h.netCount, f);
    if (progressTotal == 0) {
        MzQTreeClose();
        restartMode();
        USetCursor(cursor);
        return;
    }
    ProgressBegin(progressTotal);
    auto sharedTracks = [&](int times) {
        for (int k = 0; k < times && (f & kDfmSharedTracks); ++k)
            DfmRunPass(DfmShareTracks, 1, 1, "Optimizing shared tracks...");
    };
    // The results of the passes are not looked at: after an interrupt each later DfmRunPass asks
    // AskInterrupt for itself, and the closing steps below still run.
    if (f & kDfmSharedVias)
        DfmRunPass(DfmShareVias, 1, 1, "Optimizing Shared Vias...");
    if (f & kDfmAcuteAngles)
        DfmRunPass(DfmAcuteSegments, 1, 1, "Eliminating acute angles...");
    if (f & kDfmPadExits) {
        UStatusShow("Optimizing pad exits...");
        DfmPadExits();
    }
    sharedTracks(1);
    if (f & kDfmVertices) {
        DfmRunPass(DfmVertices1, 1, 1, "Optimizing vertices - phase 1...");
        DfmRunPass(DfmVertices2, 2, 1, "Optimizing vertices - phase 2...");
        DfmRunPass(DfmVertices3, 2, 1, "Optimizing vertices - phase 3...");
    }
    if (f & kDfmPadExits)
        DfmRunPass(DfmViaExits, 1, 1, "Optimizing via exits...");
    if (f & kDfmAcuteAngles)
        DfmRunPass(DfmAcuteCorners, 1, 1, "Eliminating acute angles...");
    sharedTracks(2);
    if (f & kDfm90Corners) {
        DfmRunPass(DfmRemove90, 1, 1, "Eliminating 90 degree corners...");
        DfmRunPass(DfmMiter90, 1, 1, "Mitering 90 degree corners...");
    }
    sharedTracks(2);
    if (f & kDfmAcuteAngles)
        DfmRunPass(DfmAcuteBetween, 1, 1, "Eliminating acute angles...");
    // The latches that placement and fan-out set hold only during the passes.
    DbGet(&h);
    ConnBuffer buf;
    // Has to follow the last pass, because DfmCrnEditable and DfmConnHasFixedCrn read the latch.
    // Only records that lose a latch are written back.
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, buf.data());
        bool any = false;
        for (int k = 0; k < connCount(buf.data()); ++k) {
            uint8_t* c = corner(buf.data(), k);
            const uint16_t fl = getField(c, ConnCorner::flags);
            if (fl & ConnCornerLatched) {
                setField(c, ConnCorner::flags, uint16_t(fl & ~ConnCornerLatched));
                any = true;
            }
        }
        if (any)
            ConnPut(id, buf.data());
    }
    MzQTreeClose();
    ProgressEnd();
    USetCursor(cursor);
    SubnetSetPending(1);
    restartMode();
}

} // namespace pcb
