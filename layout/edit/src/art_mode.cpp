// Artwork mode: the mode handler, its start, the refresh after edits, the selection highlight
// and the check markers of a copper pour in the working set.
#include "pcb/edit/art_mode.h"

#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_services.h"
#include "pcb/edit/track_tool.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/route/route_hooks.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace artmode_detail {

bool highlightShown = false;

// The kinds of refresh an entry asks for, weakest first.
enum class Refresh { None, WorkingSet, Window, Restart };

Refresh refreshFor(const AltView& v) {
    if (v.flags & (kAltViewNew | kAltViewDelete | kAltViewCreatedToo))
        return Refresh::Restart;
    switch (v.kind) {
    case DbKind::Sf:
    case DbKind::Lev:
    case DbKind::Thru:
    case DbKind::Sym:
        return Refresh::Restart;
    case DbKind::Comp:
    case DbKind::Net:
    case DbKind::Color:
        return Refresh::Window;
    case DbKind::Conn:
    case DbKind::Obs:
    case DbKind::Text:
    case DbKind::Error:
        return Refresh::WorkingSet;
    default:
        return v.kind < DbKind::Sf || v.kind > DbKind::Error ? Refresh::Restart : Refresh::None;
    }
}

// Commands that belong to the checks, clean-up, stitching and fan-out: the tool is cancelled and
// the command goes on to their owners.
bool handedOn(int command) {
    switch (command) {
    case cmd::CheckSpacing:
    case cmd::BatchCheck:
    case cmd::BatchCheckCde:
    case cmd::AssignTestPoints:
    case cmd::StitchVias:
    case cmd::StitchViasPlaceholder:
    case cmd::FanoutAll:
    case cmd::FanoutArea:
    case cmd::FanoutPart:
        return true;
    case cmd::TuneLengths:
        return Flags['u' - 'a'] != 0;
    default:
        return false;
    }
}

bool routingCommand(int command) {
    switch (command) {
    case cmd::AutorouteArea:
    case cmd::PickPartToRoute:
    case cmd::CheckWindow:
    case cmd::RerunResumePass:
    case cmd::CheckWindowSpacing:
    case cmd::CheckWindowConnections:
        return true;
    default:
        return false;
    }
}

void cancelTool() {
    uigraph_sendCommand(cmd::Cancel);
}

// Replays a routing command in route mode, remembering the tool so that a cancel returns to it.
// The route/artwork switch (30446) is a toggle that enters route mode only while route mode is
// not the chosen one, so the choice is cleared first; and the command is replayed only once
// route mode holds, since in artwork mode it would come straight back here.
int replayInRouteMode(int command) {
    static bool replaying = false;
    EngineWindow* w = window();
    if (!w || replaying)
        return 0;
    replaying = true;
    w->previousMode = w->mode;
    if (w->tool)
        dispatchState().previousTool = w->tool;
    w->tool = 0;
    w->routeChosen = 0;
    uigraph_initMenu(cmd::RouteArtwork);
    int r = 1;
    if ((w = window()) != nullptr && w->mode == ModeRoute)
        r = uigraph_initMenu(command);
    else
        UStatusBeepTimed(2, "Route mode could not be entered: the command was not run.");
    replaying = false;
    return r;
}

// The check markers of a pour: those of the pour check that name the obstacle.
bool markerOfPour(const uint8_t* marker, int32_t obstacle, int32_t uid) {
    const int type = getField(marker, ErrorRec::errorType);
    return (type == 32 && getField(marker, ErrorRec::first) == obstacle &&
            getField(marker, ErrorRec::firstKind) == DbKind::Obs) ||
           (type == 26 && getField(marker, ErrorRec::first) == uid);
}

bool pourChanged(int32_t id, const uint8_t* now) {
    const DbRec h = header();
    if (id < 1 || id > h.obsCount)
        return true;
    std::vector<uint8_t> stored(size_t{ObsRec::bufferSize});
    ObsGet(id, stored.data());
    const int n = getField(now, ObsRec::cornerCount);
    if (getField(stored.data(), ObsRec::cornerCount) != n || n < 0 || n > ObsRec::maxCorners + 1)
        return true;
    return std::memcmp(stored.data(), now, size_t(ObsRec::sizeFor(n))) != 0;
}

} // namespace artmode_detail

using namespace artmode_detail;

int artHighlightSelection(int op) {
    switch (op) {
    case 3:
        if (!highlightShown)
            DrawAlt(follow() == 0 ? ModeHighlight : ModeXor);
        highlightShown = true;
        return 1;
    case 4:
        if (highlightShown)
            DrawAlt(follow() == 0 ? ModeErase : ModeXor);
        highlightShown = false;
        return 1;
    case 6:
        highlightShown = false;
        return 1;
    default:
        return 0;
    }
}

bool artHighlightShown() {
    return highlightShown;
}

void artTouchComponents(int kind, int id) {
    if (depth() != 1 || (kind != DbKind::Thru && kind != DbKind::Sym))
        return;
    const DbRec h = header();
    std::vector<uint8_t> c(CompRec::size);
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        AltGet(DbKind::Comp, comp, c.data());
        if (kind == DbKind::Thru || getField(c.data(), CompRec::footprint) == id)
            AltPut(DbKind::Comp, comp, 0, c.data());
    }
}

int artPourErrorMarkers(int remove) {
    if (depth() < 1)
        return 0;
    const std::vector<Entry> all = entries();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->view.kind != DbKind::Obs || (it->view.flags & kAltViewDelete))
            continue;
        std::vector<uint8_t> pour = load(it->position);
        if (getField(pour.data(), ObsRec::obsKind) != ObsKindCopperPour)
            continue;
        const int32_t id = it->view.id, uid = getField(pour.data(), ObsRec::uid);
        if (remove && !pourChanged(id, pour.data()))
            return 1;
        const DbRec h = header();
        uint8_t marker[ErrorRec::size];
        for (int32_t m = h.errorCount; m >= 1; --m) {
            AltGet(DbKind::Error, m, marker);
            if (!markerOfPour(marker, id, uid))
                continue;
            if (!remove) {
                PaintError(ModeNormal, marker);
                continue;
            }
            PaintError(ModeErase, marker);
            // Through the level, so that an undo of the edit brings the markers back.
            const int32_t p = AltPut(DbKind::Error, m, 0, marker);
            setEntryFlags(p, kAltViewDelete, 0);
        }
        return 1;
    }
    return 0;
}

void artRefresh() {
    Refresh what = Refresh::None;
    AltView cause{};
    const std::vector<Entry> all = entries();
    if (all.size() > 250) {
        what = Refresh::Restart;
    } else {
        for (const Entry& e : all) {
            const Refresh r = refreshFor(e.view);
            if (r > what) {
                what = r;
                cause = e.view;
            }
            if (what == Refresh::Restart)
                break;
        }
    }
    switch (what) {
    case Refresh::Restart:
        artTouchComponents(cause.kind, cause.id);
        URepaint(1);
        break;
    case Refresh::Window:
        host().invalidateView();
        break;
    case Refresh::WorkingSet:
        highlightShown = false;
        PaintAlt();
        break;
    case Refresh::None:
        break;
    }
}

int artAlloc() {
    EngineWindow* w = window();
    if (!w)
        return 0;
    cursor(1);
    DbRec h = header();
    if (h.strategyIndex != 0) {
        h.strategyIndex = 0;
        DbPut(&h);
    }
    w->flags |= 0x2;
    if (w->tool == 0) {
        w->tool = tool::Component;
        setFollow(1);
    } else if (w->tool >= tool::Route1 && w->tool <= tool::Route4) {
        w->tool = tool::Track;
        setFollow(1);
    }
    engine().menuValid = 1;
    uigraph_initMenu(cmd::MenuInit);
    cursor(2);
    UStatusLineUpdate();
    return 1;
}

int artModeCommand(int command) {
    EngineWindow* w = window();
    if (!w)
        return 0;
    switch (command) {
    case cmd::Cancel:
        // The origin and drill chart tools go back to the tool before them; the track tool lets
        // its grab go.
        if (w->tool == tool::FootprintOrigin || w->tool == tool::DrillChart || w->tool == tool::Track)
            return uigraph_toolCommand(command);
        return 1;
    case cmd::ModeStart:
        return artAlloc();
    case cmd::ModeEnd:
        cancelTool();
        trackGrab() = {};
        return 1;
    case cmd::Refresh:
        artRefresh();
        return 1;
    case cmd::ContextMenu:
        if (w->tool == tool::Obstacle || w->tool == tool::Text) {
            host().contextMenuAdd(cmd::Add);
            host().contextMenuAdd(cmd::Undo);
        }
        return 1;
    case cmd::RouteBoard:
    case cmd::ResumeRouting:
        return replayInRouteMode(command);
    case cmd::CleanupDesign: {
        // Cleanup Design runs here as in route mode: the tool first lets go of what it holds.
        cancelTool();
        const auto& cleanup = routeModeHooks().cleanupDesign;
        if (!cleanup) {
            UStatusBeepTimed(2, "Cleanup Design cannot run: the clean-up is not part of this program.");
            return 1;
        }
        return cleanup(command);
    }
    default:
        break;
    }
    if (routingCommand(command))
        return replayInRouteMode(command);
    if (handedOn(command)) {
        cancelTool();
        return editServicesNext().modeCommand(ModeArtwork, command);
    }
    return uigraph_toolCommand(command);
}

} // namespace pcb
