// The command dispatcher: call-back stage, the dispatcher's own commands, the mode stage and
// the tool stage with pick cycling; the mode switches, the tool-set path and the undo paths.
#include "pcb/commands.h"
#include "pcb/route_grid.h"
#include "pcb/status_line.h"

#include "command_table.h"

#include "pcb/batch.h"
#include "pcb/connectivity.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/net_connect.h"
#include "pcb/pour_runs.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/router_services.h"
#include "pcb/selection.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"

namespace pcb {
namespace {

EngineServices defaultServices;
EngineServices* installedServices = nullptr;
// Carries tool choices from one command to the next: the tool to return to, the last track and
// route tools, and whether the next pick belongs to a newly chosen tool.
DispatchState dispatch;
// Set while a DesignerCancel lives.
bool gestureCancel = false;

// Can be null, and a command can change it. That is why code in this file asks again after sending
// one instead of relying on an older pointer.
EngineWindow* win() {
    return engine().currentWindow;
}

// The track tools are the even numbers from Track to Route4; odd numbers in between are not tools
// of this group.
bool isTrackTool(int t) {
    return t >= tool::Track && t <= tool::Route4 && t % 2 == 0;
}

// The same group without Track itself, because the range starts at Route1.
bool isManualRouteTool(int t) {
    return t >= tool::Route1 && t <= tool::Route4 && t % 2 == 0;
}

// Tool numbers and commands share one number space. ownCommand uses this list to send a tool
// number to toolSetPath, and uigraph_toolCommand uses it to refuse a tool it doesn't know.
bool namesTool(int command) {
    switch (command) {
    case 0:
    case tool::FootprintOrigin:
    case tool::DrillChart:
    case tool::Dimension:
    case tool::RowColumn:
    case tool::Component:
    case tool::Component2:
    case tool::ComponentFootprint:
    case tool::Text:
    case tool::Obstacle:
    case tool::NetConnect:
    case tool::Error:
    case tool::Measure:
    case tool::Block:
        return true;
    default:
        return isTrackTool(command);
    }
}

bool inRouteMode() {
    return win() && win()->mode == ModeRoute;
}

void placementGrid() {
    if (EngineWindow* w = win()) {
        DbRec h;
        DbGet(&h);
        w->selectFilter = 0;
        w->gridX = h.placeGrid[0];
        w->gridY = h.placeGrid[1];
    }
}

// The mode change: end of the old mode, the new mode, start of the new one.
void switchMode(int mode) {
    // The end command has to go out while the window still has the old mode, because
    // uigraph_modeCommand passes the window's mode on to the services. The start command follows
    // the change for the same reason.
    uigraph_modeCommand(cmd::ModeEnd);
    if (EngineWindow* w = win())
        w->mode = mode;
    uigraph_modeCommand(cmd::ModeStart);
}

// Chooses a tool from its number. For FootprintOrigin and DrillChart the present tool is noted
// first, before it is overwritten, so that RestoreEditingMode can bring it back.
int toolSetPath(int command) {
    if (command == tool::FootprintOrigin || command == tool::DrillChart)
        dispatch.previousTool = win() ? win()->tool : 0;
    switch (command) {
    case tool::FootprintOrigin:
    case tool::DrillChart:
    case tool::Component:
    case tool::Component2:
    case tool::ComponentFootprint:
    case tool::Block:
        placementGrid();
        break;
    default:
        break;
    }
    // The outgoing tool hears of its replacement while it is still the window's tool; after
    // uigraph_setTool the command would reach the new one.
    uigraph_toolCommand(cmd::ToolReplaced);
    uigraph_setTool(command, 1);
    // The first pick after an explicit choice belongs to that tool, so uigraph_toolCommand does
    // not cycle through other kinds for it.
    if (preferences().AUTOTOOL == 1)
        dispatch.firstPickAfterTool = 1;
    return 1;
}

// Handles the three mode-switching commands. Each path returns 1, also without a window, so the
// command goes no further.
int modeSwitch(int command) {
    EngineWindow* w = win();
    if (!w)
        return 1;
    Preferences& p = preferences();
    // Translated into whichever of the other two switches leaves the present mode, and sent
    // through the full dispatcher, so a tool call-back sees it as well.
    if (command == cmd::OtherEditMode) {
        if (w->mode == ModePlaceReconnect)
            uigraph_initMenu(cmd::PlaceMode);
        else if (w->mode == ModeRoute || w->mode == ModeArtwork)
            uigraph_initMenu(cmd::RouteArtwork);
        return 1;
    }
    if (command == cmd::RouteArtwork) {
        // PlaceMode has already gone back to the remembered mode, and the flip makes the choice
        // below land there again. With routeChosen at 1 it enters route mode, the flip gives 0,
        // and 0 selects route mode below.
        if (w->mode == ModePlaceReconnect) {
            uigraph_initMenu(cmd::PlaceMode);
            if (win())
                win()->routeChosen = !win()->routeChosen;
        } else {
            p.ACTIVATE_ON_LINE_DRC = !p.ACTIVATE_ON_LINE_DRC;
        }
        EngineWindow* first = win();
        if (!first)
            return 1;
        // The flag is held for the length of the switch. The current window may change meanwhile,
        // so it is cleared afterwards both there and on the window that began the switch.
        first->flags |= 0x10;
        if (first->routeChosen == 0) {
            uigraph_enterRouteMode(ModeRoute);
            if (win())
                win()->routeChosen = 1;
        } else {
            switchMode(ModeArtwork);
            // The next switch goes back to route mode: the choice follows the mode it left.
            if (win())
                win()->routeChosen = 0;
        }
        if (win())
            win()->flags &= ~0x10;
        first->flags &= ~0x10;
        uigraph_sendCommand(cmd::Cancel);
        return 1;
    }
    // 30448: placement with reconnection and the editing mode.
    p.INSTANTANEOUS_RECONN_MODE = !p.INSTANTANEOUS_RECONN_MODE;
    // Leaving placement follows routeChosen: 1 goes to route mode, anything else to artwork.
    if (w->mode != ModePlaceReconnect)
        switchMode(ModePlaceReconnect);
    else if (w->routeChosen == 1)
        uigraph_enterRouteMode(ModeRoute);
    else
        switchMode(ModeArtwork);
    uigraph_sendCommand(cmd::Cancel);
    return 1;
}

// Drop or pick up the selection that follows the pointer.
int dropToggle() {
    EngineWindow* w = win();
    if (!w)
        return 1;
    // For these tools and the track tools the command counts as done, but the operation flag stays
    // as it is.
    switch (w->tool) {
    case 0:
    case tool::FootprintOrigin:
    case tool::DrillChart:
    case tool::RowColumn:
    case tool::ComponentFootprint:
    case tool::NetConnect:
    case tool::Error:
        return 1;
    default:
        if (isTrackTool(w->tool))
            return 1;
    }
    w->operationActive = w->operationActive == 0 ? 1 : 0;
    return 1;
}

// Handles the commands that belong to the dispatcher itself. The switch cases count as handled
// whatever they return; only commandTableRow, reached last, can clear the flag and let
// uigraph_initMenu go on to the mode stage.
int ownCommand(int command, bool& handled) {
    handled = true;
    EngineWindow* w = win();
    switch (command) {
    case cmd::OtherEditMode:
    case cmd::RouteArtwork:
    case cmd::PlaceMode:
        return modeSwitch(command);
    case cmd::MenuInit: {
        const int r = initMenu();
        OutStr("*** uigraph::initMenu\n");
        return r;
    }
    case cmd::GridChanged:
        // The tool is asked first and then the mode. Only if both return 0 does the window take
        // the design's shape grid.
        if (uigraph_toolCommand(command) == 0 && uigraph_modeCommand(command) == 0 && w) {
            DbRec h;
            DbGet(&h);
            w->gridX = h.shapeGrid[0];
            w->gridY = h.shapeGrid[1];
        }
        return 1;
    case cmd::Refresh: {
        SelectionHighlightDrop();
        const int r = uigraph_modeCommand(command);
        if (r == 0)
            host().setStatusText(engineText(56019));
        return r;
    }
    case cmd::HighlightSelection:
        SelectionHighlightRedraw();
        return 1;
    case cmd::ContextMenu:
        if (uigraph_toolCommand(command) == 0)
            uigraph_modeCommand(command);
        return 1;
    case cmd::Undo:
        return EngineUndo();
    case cmd::MinimiseConnections:
        if (w && (w->mode == ModePlace || w->mode == ModeDensity))
            return 0;
        return uigraph_modeCommand(command);
    case cmd::DropToggle:
        return dropToggle();
    case cmd::LayerVisibility:
        return LayerVisibilityToggle();
    case cmd::SelectionFilter:
        return SelectionFilterToggle();
    case cmd::SelectNext:
        return SelectNextCommand();
    case cmd::SelectNextKind:
        return SelectNextKindCommand();
    case cmd::PinTool:
        // The tool commands are sent again as tool numbers. They pass through the dispatcher a
        // second time and end in toolSetPath, unless the call-back takes them.
        uigraph_sendCommand(tool::Component2);
        return 1;
    case cmd::TextTool:
        uigraph_sendCommand(tool::Text);
        return 1;
    case cmd::ShapeTool:
        uigraph_sendCommand(tool::Obstacle);
        return 1;
    case cmd::MeasureTool:
    case cmd::MeasureClear:
        uigraph_sendCommand(tool::Measure);
        return 1;
    case cmd::BlockTool:
        uigraph_sendCommand(tool::Block);
        return 1;
    case cmd::PartTool:
        uigraph_sendCommand(tool::Component);
        placementGrid();
        return 1;
    case cmd::TrackToolAutoRip:
    case cmd::TrackToolAutoSeg: {
        Preferences& p = preferences();
        // Exactly one of AUTOSEG and AUTORIP is on afterwards. They are set before the tool is
        // sent because uigraph_setTool reads AUTOSEG and turns AUTORIP on when it is not 1.
        p.AUTOVERTEX = 0;
        p.AUTOSEG = command == cmd::TrackToolAutoSeg ? 1 : 0;
        p.AUTORIP = command == cmd::TrackToolAutoSeg ? 0 : 1;
        uigraph_sendCommand(tool::Track);
        return 1;
    }
    default:
        break;
    }
    if (namesTool(command))
        return toolSetPath(command);
    return commandTableRow(command, handled);
}

// The handler of the window's tool (tool table).
int callTool(int t, int command) {
    switch (t) {
    case 0:
        return NoToolCommand(command);
    case tool::NetConnect:
        return NetConnectTool(command);
    default:
        break;
    }
    // The installed services come first, and any non-zero answer is final. The engine's own picks
    // below serve only as a fallback.
    if (const int r = services().toolCommand(t, command))
        return r;
    if (command != cmd::Pick && command != cmd::PickAdd)
        return 0;
    // Picks of the tools not built yet: the engine's own component and connection picks. A pick
    // limited to free vias and test points (a track tool's click on a pad) takes no part.
    const EngineWindow* w = win();
    if ((t == tool::Component || t == tool::Component2) && !(w && (w->selectFilter & 3)))
        return PickComponentAt();
    if (isTrackTool(t))
        return PickConnectionAt();
    return 0;
}

// The result indexes the tried array in uigraph_toolCommand and matches the cases of
// uigraph_pickNextKind, so the three must change together. A result of -1 marks a tool that takes
// no part in cycling.
int kindOfTool(int t) {
    if (t == tool::Component || t == tool::Component2 || t == tool::ComponentFootprint)
        return 0;
    if (isTrackTool(t))
        return 1;
    if (t == tool::Text)
        return 2;
    if (t == tool::Error)
        return 3;
    if (t == tool::Obstacle)
        return 4;
    return -1;
}

} // namespace

int LayerVisibilityToggle() {
    EngineWindow* w = win();
    if (!w)
        return 1;
    const int layer = w->layer;
    // The view hook is used only when it can both read and set visibility; the colour rules are
    // changed either way.
    if (const LayerViewHook view = layerViewHook(); view.visible && view.setVisible)
        view.setVisible(layer, !view.visible(layer));
    DbRec h;
    DbGet(&h);
    uint8_t rule[boarddb::ColorRec::size];
    for (int i = 1; i <= h.colourCount; ++i) {
        DbColorGet(i, rule);
        if (boarddb::getField(rule, boarddb::ColorRec::layer) != layer)
            continue;
        // The four hidden marks flip as one: any of them set clears all, none sets all.
        const uint32_t v = boarddb::getField(rule, boarddb::ColorRec::value);
        const uint32_t hidden = boarddb::ColorRec::hiddenBits;
        boarddb::setField(rule, boarddb::ColorRec::value, (v & hidden) ? v & ~hidden : v | hidden);
        // Each changed rule is stored in an edit level of its own, opened and closed here.
        AltPush();
        AltPut(boarddb::DbKind::Color, i, 0, rule);
        AltPop(1);
    }
    // The router and the screen are updated once, after the last rule has been written.
    routerServices().mazeLayersUpdate();
    URepaint(0);
    return 1;
}

void EngineServices::pourCacheClear() {
    planeServices().pourCacheClear();
    pourRunServices().refillIfNeeded();
}

namespace {
NetNameAsker& netNameAsker() {
    static NetNameAsker asker;
    return asker;
}
} // namespace

// An empty asker is allowed: netNameDialog then returns true and leaves the name as it was.
void setNetNameAsker(NetNameAsker asker) {
    netNameAsker() = std::move(asker);
}

bool EngineServices::netNameDialog(std::string& name) {
    return netNameAsker() ? netNameAsker()(name) : true;
}

// The default mode handler claims the start, end, menu and redraw commands with 1 and passes
// everything else to the window's tool.
int EngineServices::modeCommand(int mode, int command) {
    (void)mode;
    switch (command) {
    case cmd::MenuInit:
    case cmd::ModeStart:
    case cmd::ModeEnd:
    case cmd::RedrawTemp:
    case cmd::EraseTemp:
    case cmd::Refresh:
        return 1;
    default:
        return uigraph_toolCommand(command);
    }
}

// Returning 0 lets callTool go on to the engine's own component and connection picks.
int EngineServices::toolCommand(int t, int command) {
    (void)t, (void)command;
    return 0;
}

EngineServices& services() {
    return installedServices ? *installedServices : defaultServices;
}

void setServices(EngineServices* installed) {
    installedServices = installed;
}

DispatchState& dispatchState() {
    return dispatch;
}

void installDispatcher() {
    engine().initMenu = uigraph_initMenu;
}

bool designOpen() {
    DbRec h;
    DbGet(&h);
    return h.initialised != 0;
}

// Runs a command through its stages: the tool call-back, the dispatcher's own commands, then the
// mode. The first stage to take it ends the run. Only the low 16 bits count as the command.
int uigraph_initMenu(int c) {
    const int command = c & 0xFFFF;
    EngineState& e = engine();
    EngineWindow* w = win();
    const Preferences& p = preferences();
    const bool heldParts =
        w && (w->tool == tool::Component ||
              (w->tool == tool::Component2 && (w->mode == ModePlace || p.ALLOW_COMP_EDITS == 1)));
    // With no operation active, Cancel first gives the call-back a Pick for a text, an obstacle or
    // a held part; the Cancel itself then carries on below. A living DesignerCancel suppresses
    // this for parts only.
    if (command == cmd::Cancel && w && w->operationActive == 0 && !(w->flags & 0x200) &&
        (w->tool == tool::Text || w->tool == tool::Obstacle || (heldParts && !gestureCancel)) &&
        e.toolCallback)
        e.toolCallback(cmd::Pick);
    // With the selection filter, Select Next steps through the candidates of the last pick
    // before the tool (or its call-back) takes the command as its own next-object step.
    if (command == cmd::SelectNextMenu && SelectNextWalks())
        return SelectNextCommand();
    // Only a result of exactly 1 takes the command. The Dimension tool in density mode is left
    // out, so its commands skip the call-back.
    if (e.toolCallback && !(win() && win()->mode == ModeDensity && win()->tool == tool::Dimension)) {
        if (e.toolCallback(command) == 1)
            return 1;
    }
    if (command == cmd::ModeStart)
        highlightedObject() = {};
    if (command == cmd::PointerMoved)
        UStatusLineUpdate();
    bool handled = false;
    const int own = ownCommand(command, handled);
    if (handled)
        return own;
    int r = uigraph_modeCommand(command);
    // A Cancel nobody took still counts as done, so that callers don't look for another handler.
    if (r == 0 && command == cmd::Cancel)
        r = 1;
    return r;
}

// Nested objects are allowed: outer_ is set before the body raises the flag, so it is true just
// for the outermost one, and only that one lowers the flag again.
DesignerCancel::DesignerCancel() : outer_(!gestureCancel) {
    gestureCancel = true;
}

DesignerCancel::~DesignerCancel() {
    if (outer_)
        gestureCancel = false;
}

// Sends a command through the dispatcher if the window is in one of the five editing modes. An
// Undo that was not taken there, or that arrives in another mode, falls back to EngineUndoNoMode.
int uigraph_sendCommand(int command) {
    EngineWindow* w = win();
    if (!w)
        return 0;
    switch (w->mode) {
    case ModeRoute:
    case ModeArtwork:
    case ModeDensity:
    case ModePlace:
    case ModePlaceReconnect:
        if (uigraph_initMenu(command))
            return 1;
        break;
    default:
        break;
    }
    if ((command & 0xFFFF) == cmd::Undo)
        return EngineUndoNoMode();
    return 0;
}

// The routing and checking commands are caught in route mode only; its other commands fall through
// to the common handler. A window in none of the five modes passes the command straight to its
// tool.
int uigraph_modeCommand(int command) {
    EngineWindow* w = win();
    if (!w)
        return 0;
    switch (w->mode) {
    case ModeRoute:
        if (command == cmd::RouteBoard || command == cmd::ResumeRouting || command == cmd::BatchCheck ||
            command == cmd::BatchCheckCde)
            return AutoRouteCommand(command);
        [[fallthrough]];
    case ModeArtwork:
    case ModeDensity:
    case ModePlace:
    case ModePlaceReconnect:
        return services().modeCommand(w->mode, command);
    default:
        return uigraph_toolCommand(command);
    }
}

int NoToolCommand(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(0);
        return 1;
    case cmd::BoxPick:
    case cmd::Pick:
    case cmd::PickAdd:
    case cmd::Finish:
        UStatusBeepTimed(2, engineText(56002));
        return 0;
    default:
        return 0;
    }
}

// Puts the window on the tool of the first kind not yet tried and returns that kind. When all are
// used up it returns the fallback; the caller passes the kind it has just tried, so getting it
// back means the cycle is over.
int uigraph_pickNextKind(const int tried[5], int fallback) {
    EngineWindow* w = win();
    for (int k = 0; k < 5; ++k) {
        if (tried[k] == 1)
            continue;
        if (w) {
            switch (k) {
            case 0:
                w->tool = w->mode == ModePlace ? tool::Component2 : tool::Component;
                break;
            case 1:
                // Route tools work only in route mode, so elsewhere Track takes their place and is
                // remembered as the last track tool.
                if (!inRouteMode() && isManualRouteTool(w->tool)) {
                    w->tool = tool::Track;
                    dispatch.lastTrackTool = tool::Track;
                } else {
                    w->tool = dispatch.lastTrackTool;
                }
                break;
            case 2:
                w->tool = tool::Text;
                break;
            case 3:
                w->tool = tool::Error;
                break;
            default:
                w->tool = tool::Obstacle;
                break;
            }
        }
        return k;
    }
    return fallback;
}

// Gives a command to the window's tool. A pick may go on through other kinds of object until one
// is hit, and the tool that found it then becomes the window's tool.
int uigraph_toolCommand(int command) {
    EngineWindow* w = win();
    if (!w)
        return 0;
    const Preferences& p = preferences();
    if (w->mode == ModeArtwork && isManualRouteTool(w->tool))
        w->tool = tool::Track;
    const int atEntry = w->tool;
    const bool pick = command == cmd::Pick || command == cmd::PickAdd;
    int tried[5] = {};
    bool cycling = false;
    // An automatic track pick lets the component tool take free vias and test points only, so
    // that a click on a part's pad grabs the connection there rather than the part.
    bool automaticTrackPick = false;
    if (pick) {
        // Kinds marked as tried here are never offered: without AUTOTOOL only parts and tracks
        // remain, errors need the error tool, and the placement modes leave out tracks.
        if (p.AUTOTOOL == 0)
            tried[2] = tried[3] = tried[4] = 1;
        if (w->tool != tool::Error)
            tried[3] = 1;
        bool autoTrack = false;
        if (w->mode == ModePlace || w->mode == ModePlaceReconnect) {
            tried[1] = 1;
        } else if (isTrackTool(w->tool)) {
            dispatch.lastTrackTool = w->tool;
            w->pickTool = w->tool == tool::Track && p.AUTOSEG == 1 ? tool::AutoSegTrack : w->tool;
            autoTrack = p.AUTOTOOL == 0;
        }
        cycling = dispatch.firstPickAfterTool == 0 && (p.AUTOTOOL == 1 || autoTrack);
        // With AUTOTOOL on, a click of a track or route tool on a part's pad grabs the connection
        // there as well: the part itself is tried only when no track lies under the pointer.
        automaticTrackPick =
            cycling &&
            (autoTrack || (isTrackTool(w->tool) && w->mode != ModePlace && w->mode != ModePlaceReconnect));
        // The cycle starts with the parts, whatever tool was active, unless the selection filter
        // is on.
        if (cycling && p.SELECTION_FILTER == 0 &&
            (w->tool == dispatch.lastTrackTool || w->tool == tool::Text || w->tool == tool::Obstacle ||
             (w->tool == tool::Component2 && w->mode == ModePlace)))
            w->tool = w->mode == ModePlace ? tool::Component2 : tool::Component;
        dispatch.firstPickAfterTool = 0;
    }
    for (;;) {
        // The handler called in the previous round may have changed the window, so it is read
        // again.
        w = win();
        if (!w)
            return 0;
        const int t = w->tool;
        if (kindOfTool(t) < 0 && !namesTool(t)) {
            host().setStatusText("Unknown tool " + std::to_string(t));
            return 0;
        }
        int r;
        // A tool that doesn't fit the mode counts as a miss, which lets the cycle move on to the
        // next kind.
        if (isManualRouteTool(t) && !inRouteMode()) {
            r = 0;
        } else if (w->mode == ModePlace && t == tool::Component) {
            r = 0;
        } else if (automaticTrackPick && t == tool::Component) {
            // The filter is lifted again only after a miss; on a hit it stays on the window.
            w->selectFilter = 3;
            r = callTool(t, command);
            if (r == 0 && (w = win()) != nullptr)
                w->selectFilter = 0;
        } else {
            r = callTool(t, command);
        }
        if (!cycling)
            return r;
        w = win();
        if (!w)
            return r;
        if (r != 0) {
            if (w->tool != atEntry) {
                const int finder = isTrackTool(w->tool) ? dispatch.lastTrackTool : w->tool;
                // The entry tool is put back before the change, so that uigraph_setTool sees the
                // tool really being left and can note it as the last route tool.
                w->tool = atEntry;
                uigraph_setTool(finder, 0);
            }
            return r;
        }
        if (t == tool::Track && p.SELECTION_FILTER == 1)
            return 0;
        const int kind = kindOfTool(t);
        if (kind < 0)
            return r;
        tried[kind] = 1;
        // With AUTOTOOL on and the filter off, a Track click that hits nothing tries limited
        // parts, tracks, all parts, texts and obstacles, and then beeps.
        if (automaticTrackPick && p.AUTOTOOL == 1 && kind == 1) {
            // No track there: the parts get their whole try after all.
            automaticTrackPick = false;
            tried[0] = 0;
        }
        // All kinds have missed: the window gets its entry tool back, and the pick counts as
        // handled.
        if (uigraph_pickNextKind(tried, kind) == kind) {
            w->tool = atEntry;
            UBeep();
            return 1;
        }
    }
}

// Makes t the window's tool. With restart at 1 the running tool is ended and the mode may change;
// any other value only records the tool and sends MenuInit.
int uigraph_setTool(int t, int restart) {
    EngineWindow* w = win();
    if (!w)
        return 0;
    EngineState& e = engine();
    // Between two track tools nothing is cancelled. The temporary drawing is erased here and drawn
    // again at the very end, once the new tool is in place.
    const bool routeChange = restart == 1 && isTrackTool(w->tool) && isTrackTool(t);
    if (routeChange) {
        uigraph_toolCommand(cmd::EraseTemp);
        e.toolCallback = nullptr;
    } else if (restart == 1) {
        UCancelTool();
    }
    w = win();
    if (!w)
        return 0;
    if (w->tool == tool::Measure && w->textBlock)
        w->textBlock->prompt[0] = 0;
    if (t == 0) {
        w->tool = 0;
    } else {
        if (w->tool == tool::Track || w->tool == tool::Route1 || w->tool == tool::Route4)
            dispatch.lastRouteTool = w->tool;
        w->tool = t;
        if (t == tool::Track && preferences().AUTOSEG != 1)
            preferences().AUTORIP = 1;
    }
    if (restart != 1) {
        e.menuValid = 1;
        return uigraph_initMenu(cmd::MenuInit);
    }
    int r;
    // The chosen tool can force a mode: a route tool leaves artwork, and a track tool leaves
    // placement. In the second case routeChosen is set first, because PlaceMode reads it to decide
    // on route mode.
    if (isManualRouteTool(t) && w->mode == ModeArtwork) {
        r = uigraph_initMenu(cmd::RouteArtwork);
    } else if (isTrackTool(t) && w->mode == ModePlaceReconnect) {
        w->routeChosen = 1;
        r = uigraph_initMenu(cmd::PlaceMode);
    } else {
        // Has an effect only in route mode, where it restarts the mode if the router no longer
        // matches the design.
        uigraph_enterRouteMode(w->mode);
        e.menuValid = 0;
        r = MenuReinit();
    }
    return routeChange ? uigraph_toolCommand(cmd::RedrawTemp) : r;
}

int initMenu() {
    if (EngineWindow* w = win()) {
        DbRec h;
        DbGet(&h);
        w->gridX = h.shapeGrid[0];
        w->gridY = h.shapeGrid[1];
    }
    return uigraph_modeCommand(cmd::MenuInit);
}

// Enters route mode or restarts it. Requests for another mode, a missing window and a running
// batch sweep are ignored.
void uigraph_enterRouteMode(int mode) {
    EngineWindow* w = win();
    if (mode != ModeRoute || !w || batchSweepRunning())
        return;
    EngineWindow* first = w;
    const bool restart = w->mode == ModeRoute;
    if (restart)
        w->flags |= 0x10;
    // Fine tracks route on a doubled grid; the grid follows the design each time route mode is entered.
    RouteGridFlipIfDue();
    // Route mode already on starts again when the router no longer matches the design (its
    // grid changed under it).
    if (w->mode != ModeRoute || !routerServices().routerCurrent())
        switchMode(ModeRoute);
    if (restart) {
        if (win())
            win()->flags &= ~0x10;
        first->flags &= ~0x10;
    }
}

int RestoreEditingMode() {
    EngineWindow* w = win();
    if (!w || batchSweepRunning())
        return 0;
    if (dispatch.previousTool) {
        const int t = dispatch.previousTool;
        // Cleared before the tool is sent, because dispatching it may store a new value.
        dispatch.previousTool = 0;
        uigraph_initMenu(t);
    }
    if ((w = win()) == nullptr)
        return 0;
    // RouteArtwork reads 1 as a request for artwork and 0 as one for route mode, so the earlier
    // mode is put into that form first.
    w->routeChosen = w->previousMode == ModeArtwork ? 1 : 0;
    uigraph_initMenu(cmd::RouteArtwork);
    if (win())
        win()->previousMode = ModeRoute;
    return 1;
}

namespace {

// One step of the undo store (a second step redoes): the outcome of AltUndo, with the edit level
// it opened still open.
int32_t undoStep() {
    // The running tool is ended before the store changes under it. On a result of 0 the pours are
    // refreshed before the mode restarts, so the restart finds them up to date.
    UCancelTool();
    const int32_t r = AltUndo(dispatch.routeGridDoubled);
    if (r == 0) {
        services().pourCacheClear();
        URestartMode();
    }
    return r;
}

// Pops until no edit level is open and hands the same argument to each pop: 0 when an operation is
// abandoned, 1 after an undo step.
void closeLevels(int32_t keep) {
    while (AltGetDepth() > 0)
        AltPop(keep);
}

} // namespace

// Undo for a window in an editing mode. It returns 1 on all paths, so uigraph_sendCommand never
// goes on to EngineUndoNoMode after it.
int EngineUndo() {
    if (!designOpen()) {
        UStatusBeepTimed(2, engineText(56092));
        return 1;
    }
    if (AltGetDepth() > 0) {
        // An operation is under way: it is abandoned, nothing is taken back.
        UCancelTool();
        closeLevels(0);
        return 1;
    }
    if (undoStep() != 0) {
        // An empty undo store gives the same message as having no design open.
        if (AltGetMax() == 0) {
            UStatusBeepTimed(2, engineText(56092));
        } else {
            UNotifyPanes(cmd::Refresh);
            if (win() && win()->mode == ModePlaceReconnect)
                PlacementStatsReset();
            uigraph_modeCommand(cmd::Refresh);
        }
    }
    closeLevels(1);
    return 1;
}

// Used when no editing mode took the command. Unlike EngineUndo it does not check for an operation
// under way, and it refreshes the panes without sending a mode command.
int EngineUndoNoMode() {
    if (!designOpen())
        return 1;
    if (undoStep() != 0) {
        if (AltGetMax() == 0) {
            UStatusBeepTimed(2, engineText(50501));
            closeLevels(0);
            return 1;
        }
        UNotifyPanes(cmd::Refresh);
    }
    closeLevels(1);
    return 1;
}

} // namespace pcb
