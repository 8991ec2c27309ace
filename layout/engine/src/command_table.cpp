// Command table rows that frame the work of the editing, placement and routing subsystems.
#include "command_table.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/free_vias.h"
#include "boarddb/memory.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <vector>

namespace pcb {
namespace {

using boarddb::getField;

constexpr int kCircularArray = 30148, kBatchPlacement = 30174, kPlacementCheck = 30178, kRename = 30184;
constexpr int kFind = 30202, kJumper = 30238, kJumper2 = 34468, kWidenTrack = 34444, kNarrowTrack = 34446;
constexpr int kTrackModeStage = 34448, kFreeViaRefresh = 34502;
constexpr int kEditSelection = 31208, kComponentProperties = 30212, kComponentQuery = 30204, kRouteSummary = 30302;
// Error types of the placement check's markers.
constexpr uint8_t kPlacementErrorTypes[] = {10, 11, 12};

EngineWindow* window() {
    return engine().currentWindow;
}

// The component tool's selection filter and the window's snap grid.
void selectWith(int16_t filter, bool viaGrid) {
    if (EngineWindow* w = window()) {
        DbRec h;
        DbGet(&h);
        w->selectFilter = filter;
        w->gridX = viaGrid ? h.viaGrid : h.placeGrid[0];
        w->gridY = viaGrid ? h.viaGrid : h.placeGrid[1];
    }
}

int waitCursor() {
    return dispatchState().cursorLocked ? -1 : USetCursor(1);
}

void restartMode() {
    if (window()) {
        uigraph_initMenu(cmd::ModeEnd);
        uigraph_initMenu(cmd::ModeStart);
    }
}

// The subsystem's part of a row; a row nothing handles answers 0, which the host reports.
int delegate(int command, int32_t value = 0) {
    return services().tableCommand(command, value) ? 1 : 0;
}

int circularArray() {
    if (!designOpen())
        return 0;
    // The dialog works with five decimals; the design keeps its own and its grid origin.
    DbRec h;
    DbGet(&h);
    const uint8_t decimals = h.displayStd;
    const int32_t originX = h.datumX, originY = h.datumY;
    h.displayStd = 5;
    DbPut(&h);
    const int r = delegate(kCircularArray);
    DbGet(&h);
    h.displayStd = decimals;
    h.datumX = originX;
    h.datumY = originY;
    DbPut(&h);
    return r;
}

int batchPlacement() {
    USetPrompt("");
    UStatusLineUpdate();
    uigraph_sendCommand(cmd::Cancel);
    waitCursor();
    // The window enters placement for the batch and, when the batch has let go of it, returns to
    // the mode it left (the value tells the batch so).
    const bool entered = window() && window()->mode != ModePlaceReconnect;
    if (entered)
        uigraph_initMenu(cmd::PlaceMode);
    return delegate(kBatchPlacement, entered ? 1 : 0);
}

int placementCheck() {
    DbRec h;
    DbGet(&h);
    uint8_t e[boarddb::ErrorRec::size];
    for (int id = h.errorCount; id >= 1; --id) {
        DbErrorGet(id, e);
        const uint8_t type = getField(e, boarddb::ErrorRec::errorType);
        const bool placement = std::find(std::begin(kPlacementErrorTypes), std::end(kPlacementErrorTypes), type) !=
                               std::end(kPlacementErrorTypes);
        if (placement && !(getField(e, boarddb::ErrorRec::flags) & boarddb::ErrorFlagAuthorised))
            DbErrorDelete(id);
    }
    const int cursor = waitCursor();
    delegate(kPlacementCheck);
    if (cursor >= 0)
        USetCursor(cursor);
    restartMode();
    return 1;
}

int renameComponents() {
    uigraph_sendCommand(cmd::Cancel);
    waitCursor();
    uint8_t ps[boarddb::PsRec::size];
    PsGet(ps);
    const int32_t directions = ps[136] | ps[137] << 8;
    const int r = delegate(kRename, directions);
    if (!dispatchState().cursorLocked)
        USetCursor(2);
    restartMode();
    return r;
}

int trackModeStage() {
    EngineWindow* w = window();
    if (!w || w->mode == ModePlace || w->mode == ModeDensity)
        return 0;
    const int32_t tool = w->tool;
    w->tool = tool::Track;
    const int r = uigraph_modeCommand(kTrackModeStage);
    w->tool = tool;
    return r ? 1 : 0;
}

// Every free via and test point is read and written back in one edit level, so that the
// records follow their padstacks again.
int freeViaRefresh() {
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> c(UnionBufferSize);
    AltPush();
    for (int id = 1; id <= h.compCount; ++id)
        if (FrViaIsFreeVia(id, FrViaMaskBoth)) {
            FrViaGet(id, c.data());
            AltPut(boarddb::DbKind::Comp, id, 0, c.data());
        }
    AltPop(1);
    if (window())
        host().invalidateView();
    return 1;
}

} // namespace

int commandTableRow(int command, bool& handled) {
    handled = true;
    switch (command) {
    case kCircularArray:
        return circularArray();
    case kBatchPlacement:
        return batchPlacement();
    case kPlacementCheck:
        return placementCheck();
    case kRename:
        return renameComponents();
    case kFind:
    case kJumper:
    case kJumper2:
        return delegate(command);
    case kWidenTrack:
    case kNarrowTrack: {
        DbRec h;
        DbGet(&h);
        return delegate(command, command == kWidenTrack ? h.resolution : -h.resolution);
    }
    case kTrackModeStage:
        return trackModeStage();
    case cmd::SelectPartsAuto:
    case cmd::SelectByCriteria:
        uigraph_sendCommand(tool::Component);
        selectWith(0, false);
        uigraph_sendCommand(kComponentProperties);
        return 1;
    case cmd::NewGroup:
        selectWith(0, false);
        uigraph_sendCommand(kComponentQuery);
        return 1;
    case cmd::AddText:
        uigraph_sendCommand(tool::Text);
        uigraph_sendCommand(kEditSelection);
        return 1;
    case cmd::AddShape:
        uigraph_sendCommand(tool::Obstacle);
        uigraph_sendCommand(kEditSelection);
        return 1;
    case cmd::AddFreeVias:
    case cmd::FreeViaTool:
    case cmd::AddTestPoints:
    case cmd::TestPointTool:
    case cmd::JumperTool:
    case cmd::AddJumpers: {
        // Component tool variants that select free vias (1), test points (2) or matrix vias
        // (4) on the via grid; the odd-numbered pairs also edit the selection.
        const int16_t filter = command <= cmd::FreeViaTool ? 1 : command <= cmd::TestPointTool ? 2 : 4;
        uigraph_sendCommand(tool::Component);
        selectWith(filter, true);
        if (command == cmd::AddFreeVias || command == cmd::AddTestPoints || command == cmd::AddJumpers)
            uigraph_sendCommand(kEditSelection);
        return 1;
    }
    case cmd::SendCrossHairRefresh:
        uigraph_sendCommand(kRouteSummary);
        return 1;
    case kFreeViaRefresh:
        // "Delete All Test Points" when the board edits take it; else the refresh.
        return delegate(command) ? 1 : freeViaRefresh();
    default:
        handled = false;
        return 0;
    }
}

} // namespace pcb
