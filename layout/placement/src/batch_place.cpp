// Batch autoplacement: the placement strategy's passes run as the engine's idle step.
#include "pcb/placement/batch_place.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/classify.h"
#include "pcb/placement/clusters.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/memory_place.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/packing.h"
#include "pcb/placement/pin_swap.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/placement/placer_text.h"
#include "pcb/placement/renumber.h"
#include "placer_internal.h"

#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/obstacles.h"
#include "boarddb/ps_rec.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace pcb::placement {

using namespace boarddb;

namespace {

constexpr int BatchPlacement = 30174, RenameCommand = 30184;
constexpr int FirstPass = 1, LastPass = 11;

struct BatchState {
    bool running = false;
    std::array<uint8_t, PsRec::size> copy{};
    uint32_t start = 0;
    int32_t baseDepth = 0;
    bool leavePlacement = false; // the start took the window into placement from another mode
    std::vector<std::string> messages;
    std::vector<std::string> setAside; // components that found no place in this batch, and why
};

BatchState batch;

int16_t field(const uint8_t* ps, RecArray values, int pass) {
    return getField(ps, fieldAt<int16_t>(values, pass));
}

void batchReport(const std::string& text) {
    batch.messages.push_back(text);
    LogStr(text.c_str());
    UMessageInfo(text);
}

// Saves with the real routing grid in the header (the router may hold it doubled).
int saveDesign(const char* path, bool backup) {
    const bool doubled = dispatchState().routeGridDoubled != 0;
    DbRec h = designHeader();
    const int32_t grid = h.gridDiv;
    if (doubled) {
        h.gridDiv = grid / 2;
        DbPut(&h);
    }
    const int r = backup ? backupDesign() : DbSave(path, DbSaveDesign);
    if (doubled) {
        h = designHeader();
        h.gridDiv = grid;
        DbPut(&h);
    }
    return r == 1 ? 1 : 0;
}

bool hasBoardOutline() {
    ObsBuf o = obsBuffer();
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        altObs(id, o);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline)
            return true;
    }
    return false;
}

void clearSwitches() {
    Flags['b' - 'a'] = 0;
    Flags['p' - 'a'] = 0;
}

// The window goes back to the mode the batch's start took it from, through placement's own switch,
// which turns the instantaneous reconnection back off: the view shows the board as it stands,
// ratsnest and all, instead of staying in placement's view of clusters.
void returnFromPlacement() {
    if (!std::exchange(batch.leavePlacement, false))
        return;
    const EngineWindow* w = engine().currentWindow;
    if (!w || w->mode != ModePlaceReconnect || !engine().initMenu)
        return;
    uigraph_initMenu(cmd::PlaceMode);
    // Placement drew no connections: the view is drawn again with them.
    host().invalidateView();
}

void endBatch() {
    USetCursor(2);
    trace("autoBusy: Batch complete");
    // The batch lets go of the idle step and the tool call-back before the mode ends and starts
    // again: the mode's end cancels the tool, which the batch's call-back would take for the
    // designer letting go (the switches cleared, and a run with k stopped at the summary's box).
    engine().idleStep = nullptr;
    engine().toolCallback = nullptr;
    batch.running = false;
    if (batch.leavePlacement) {
        returnFromPlacement();
    } else if (engine().currentWindow && engine().initMenu) {
        uigraph_initMenu(CmdModeEnd);
        uigraph_initMenu(CmdModeStart);
    }
    // The panes were told after each pass while the batch held the window; now that it has let
    // go they take the placed board whole (the display bar's overview with them).
    UNotifyPanes(cmd::Refresh);
    autoSummary();
    if (Flags['k' - 'a'] && !batch.setAside.empty()) {
        // Parts that found no place stand beside the board: the design is not written over
        // before the designer has seen which.
        std::string text = "The design was not saved: components found no place on the board:";
        for (const std::string& name : batch.setAside)
            text += " " + name;
        clearSwitches();
        batchReport(text);
    } else if (Flags['k' - 'a']) {
        if (SaveFilename[0] == 0) {
            std::strncpy(SaveFilename, LoadFilename, ArgNameSize - 1);
            SaveFilename[ArgNameSize - 1] = 0;
        }
        // The program is asked to close only once the design is safely written.
        if (saveDesign(SaveFilename, false) == 1) {
            UPostCommand(cmd::CloseProgram);
        } else {
            clearSwitches();
            batchReport(std::string("The placed design could not be saved to ") + SaveFilename);
        }
    } else {
        clearSwitches();
    }
    USetCursor(2);
}

// Runs an operation, turning an inconsistency of the placer's tables into a reported stop.
template <class F> bool guarded(int pass, F&& f) {
    try {
        f();
        return true;
    } catch (const PlacerError& e) {
        while (AltGetDepth() > batch.baseDepth + 1)
            AltPop(0);
        PlaceClose();
        PlTreeClose();
        char text[200];
        if (!e.text.empty())
            std::snprintf(text, sizeof text, "Placement pass %d stopped: %s", pass, e.text.c_str());
        else
            std::snprintf(text, sizeof text, "Placement pass %d stopped: the placer's internal error %d (%d)",
                          pass, int(e.code), int(e.value));
        batchReport(text);
        return false;
    }
}

} // namespace

int firstPendingPass(const uint8_t* ps) {
    for (int i = FirstPass; i <= LastPass; ++i)
        if ((field(ps, PsRec::passFlags, i) & (PlacePassEnabled | PlacePassDone)) == PlacePassEnabled)
            return i;
    return 0;
}

void setProximityPass(int attempts, int iterations) {
    uint8_t ps[PsRec::size];
    PsGet(ps);
    setField(ps, fieldAt<int16_t>(PsRec::methods, FirstPass), OpProximity);
    setField(ps, fieldAt<int16_t>(PsRec::passFlags, FirstPass), PlacePassEnabled);
    setField(ps, fieldAt<int16_t>(PsRec::attempts, FirstPass), int16_t(attempts));
    setField(ps, fieldAt<int16_t>(PsRec::iterations, FirstPass), int16_t(iterations));
    PsPut(ps);
}

const std::vector<std::string>& placementMessages() {
    return batch.messages;
}

std::string autoSummaryText(uint32_t seconds) {
    const int hours = int(seconds / 3600), minutes = int(seconds / 60 % 60), secs = int(seconds % 60);
    return placerFormat(52730, hours, minutes, secs);
}

void autoSummary() {
    const uint32_t elapsed = (host().tickCount() - batch.start) / 1000;
    const std::string text = autoSummaryText(elapsed);
    LogStr(text.c_str());
    UMessageInfo(text);
}

void UpStartBatch() {
    if (!hasBoardOutline()) {
        host().messageBox(BoxKind::Information, "Please draw the board outline ", "Information");
        return;
    }
    batch.messages.clear();
    batch.setAside.clear();
    PsGet(batch.copy.data());
    int pending = 0;
    for (int i = FirstPass; i <= LastPass; ++i)
        pending += (field(batch.copy.data(), PsRec::passFlags, i) & (PlacePassEnabled | PlacePassDone)) ==
                   PlacePassEnabled;
    if (pending == 0)
        UMessageInfo(placerText(52781));
    UStatusShow(placerText(52701));
    trace("UpStartBatch: Starting first of %d passes", pending);
    if (designHeader().modified && saveDesign(nullptr, true) != 1)
        batchReport("The backup of the design could not be written before the placement");
    batch.start = host().tickCount();
    batch.baseDepth = AltGetDepth();
    AskInterruptReset();
    engine().toolCallback = autoChoice;
    engine().idleStep = autoBusy;
    batch.running = true;
}

int autoChoice(int command) {
    if (command == cmd::PointerMoved) {
        USetCursor(1);
        return 0;
    }
    if (command != cmd::Cancel)
        return 0;
    trace("autoChoice: LET-GO");
    clearSwitches();
    engine().idleStep = nullptr;
    engine().toolCallback = nullptr;
    batch.running = false;
    UStatusShow(placerText(52702));
    returnFromPlacement();
    USetCursor(2);
    return 1;
}

int autoPass(int pass, int16_t operation) {
    if (AskInterrupt())
        return 0;
    const uint8_t* ps = batch.copy.data();
    const int attempts = field(ps, PsRec::attempts, pass), iterations = field(ps, PsRec::iterations, pass);
    const int clusters = field(ps, PsRec::further, pass), flags = field(ps, PsRec::passFlags, pass);
    struct Entry {
        int16_t op;
        int message;
    };
    static constexpr Entry entries[] = {
        {OpClusterAssign, 52751}, {OpClusterPlace, 52752}, {OpProximity, 52754},
        {OpSwap, 52756},          {OpAlign, 52759},        {OpClassify, 52753},
        {OpPinSwap, 52757},       {OpRename, 52769},       {OpMemory, 52758}};
    const Entry* e = nullptr;
    for (const Entry& x : entries)
        if (x.op == operation)
            e = &x;
    if (!e) {
        // A strategy read from a file may name anything: the batch stops with a message
        // instead of ending the program.
        batchReport("Placement pass " + std::to_string(pass) + " names an unknown operation " +
                    std::to_string(operation));
        autoChoice(cmd::Cancel);
        return 0;
    }
    UStatusShow(placerText(e->message));
    const bool ran = guarded(pass, [&] {
        switch (operation) {
        case OpClusterAssign:
            if (clusters > 0)
                ClusterAssign(nullptr, attempts, iterations, clusters);
            break;
        case OpClusterPlace:
            ClusterPlace(nullptr, attempts, iterations);
            break;
        case OpProximity: {
            PlaceComponents(nullptr, attempts, iterations, flags);
            const PlacementReport& r = lastPlacementReport();
            if (!r.notPlaced.empty()) {
                batchReport("Components that found no place on the board were set beside it: " +
                            notPlacedText());
                batch.setAside.push_back(notPlacedText());
            }
            break;
        }
        case OpSwap:
            compSwapPass();
            break;
        case OpAlign:
            PackComponents(nullptr);
            break;
        case OpClassify:
            PlClassify();
            break;
        case OpPinSwap:
            SwapPins(nullptr);
            break;
        case OpRename:
            RenameComponents(ps[PsRec::reserved136.offset], ps[PsRec::reserved136.offset + 1]);
            for (const std::string& name : renumberSkipped())
                batchReport("The name " + name + "... is too long to renumber and was kept");
            break;
        case OpMemory:
            MemoryPlace(nullptr, flags);
            break;
        default:
            break;
        }
    });
    if (!ran) {
        autoChoice(cmd::Cancel);
        return 0;
    }
    return AskInterrupt() ? 0 : 1;
}

int autoBusy() {
    trace("autoBusy: starting batch");
    if (AskInterrupt()) {
        autoChoice(cmd::Cancel);
        return 0;
    }
    USetCursor(1);
    UStatusLineUpdate();
    uint8_t ps[PsRec::size];
    PsGet(ps);
    const int pass = firstPendingPass(ps);
    if (pass == 0) {
        endBatch();
        return 0;
    }
    trace("autoBusy: starting pass %d", pass);
    AltPush();
    const int32_t n = designHeader().compCount;
    for (int32_t id = 1; id <= n; ++id)
        putComp(id, altComp(id));
    const int result = autoPass(pass, field(ps, PsRec::methods, pass));
    trace("autoBusy: completed pass %d", pass);
    if (result == 1) {
        setField(ps, fieldAt<int16_t>(PsRec::passFlags, pass),
                 int16_t(field(ps, PsRec::passFlags, pass) | PlacePassDone));
        PsPut(ps);
    }
    CompRecalc();
    while (AltGetDepth() > batch.baseDepth)
        AltPop(1);
    host().invalidateView();
    PlTreeClose();
    DbRec h = designHeader();
    h.flags |= DbRepairNet | DbRepairConn;
    DbPut(&h);
    DbRepair();
    // The connections follow the components: every net is reconnected by its shortest ratsnest
    // (routed copper kept), which the header's reconnection flag asks for.
    TraceAllReconn();
    h = designHeader();
    h.flags &= uint16_t(~DbRepairNet);
    DbPut(&h);
    PairInit();
    // The panes show the pass's result (parts moved, renamed, swapped) at once.
    UNotifyPanes(cmd::Refresh);
    if (designHeader().backupAfterPass) {
        char name[32];
        std::snprintf(name, sizeof name, "PLACE%d.QEL", pass);
        UStatusShow(placerFormat(52722, name));
        if (saveDesign((designCopyFolder() / name).string().c_str(), false) != 1)
            batchReport(std::string("The copy ") + name + " could not be written after the placement pass");
    }
    if (result == 1)
        trace("autoBusy: completed pass %d", pass);
    return 1;
}

int PlacementServices::tableCommand(int command, int32_t value) {
    if (command == BatchPlacement) {
        batch.leavePlacement = value & 1;
        UpStartBatch();
        if (!batch.running)
            returnFromPlacement();
        return 1;
    }
    if (command == RenameCommand) {
        try {
            RenameComponents(value & 0xFF, (value >> 8) & 0xFF);
        } catch (const PlacerError& e) {
            while (AltGetDepth() > 0)
                AltPop(0);
            UMessageInfo("Renaming stopped: the placer's internal error " + std::to_string(e.code));
        }
        return 1;
    }
    return next().tableCommand(command, value);
}

namespace {
std::unique_ptr<PlacementServices> installed;
EngineServices* previous = nullptr;
} // namespace

void installPlacement(bool on) {
    if (on) {
        if (installed)
            return;
        previous = &services();
        installed = std::make_unique<PlacementServices>(previous);
        setServices(installed.get());
    } else if (installed) {
        setServices(previous);
        installed.reset();
        previous = nullptr;
    }
}

} // namespace pcb::placement
