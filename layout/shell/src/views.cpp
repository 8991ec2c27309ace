/*
 * Routes commands for the design, footprint and density views and for the tab view that owns them.
 * Apart from a view's special cases, a command goes to the engine first and, if not taken, to the
 * scalable base view; the design view adds designCommand as a last step. A nonzero answer means
 * taken, even where a missing design left nothing to do. commandState tells whether an entry is
 * enabled and checked. Much of the engine work runs inside an EngineCommand for the view, whose
 * scope is closed before invalidateAndUpdate or the statistics display is called.
 */
#include "pcb/shell/views.h"

#include "pcb/shell/command_texts.h"
#include "pcb/shell/frame.h"
#include "pcb/shell/frame_commands.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/placement_hook.h"

#include "pcb/dialogs/clean_up.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/via_matrix.h"

#include "pcb/commands.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/interactive/route_select.h"
#include "pcb/route/route_mode.h"
#include "pcb/statistics.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/record_field.h"

#include <map>

namespace pcb {
namespace {

DbRec headerNow() {
    DbRec h;
    DbGet(&h);
    return h;
}

bool anyLayerIsJumper() {
    const DbRec h = headerNow();
    uint8_t lev[boarddb::LevRec::size] = {};
    for (int l = 1; l <= h.layerCount; ++l) {
        LevGet(l, lev);
        if (boarddb::getField(lev, boarddb::LevRec::flags) & boarddb::LevFlagJumper)
            return true;
    }
    return false;
}

// kind is a mask, so a component matches when it shares one bit with it. A full walk happens when
// none does.
bool anyComponentOfKind(uint16_t kind) {
    const DbRec h = headerNow();
    uint8_t comp[boarddb::CompRec::size] = {};
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        if (boarddb::getField(comp, boarddb::CompRec::kindFlags) & kind)
            return true;
    }
    return false;
}

// The design statistics as their dialog shows them: 36 rows of label, enabled objects and all
// objects.
std::vector<std::vector<std::string>> statisticsRows() {
    std::vector<std::vector<std::string>> rows;
    StatisticsReport([&rows](int row, int column, const std::string& text) {
        // The bounds are checked before the casts, as a negative row would turn into a huge size.
        // Cells outside columns 0 to 2 or past row 1000 are dropped.
        if (row < 0 || column < 0 || column > 2 || row > 1000)
            return;
        // Rows may arrive in any order: a first cell for row 4 makes five rows, the unfilled ones
        // holding three empty strings.
        if (size_t(row) >= rows.size())
            rows.resize(size_t(row) + 1, std::vector<std::string>(3));
        rows[size_t(row)][size_t(column)] = text;
    });
    return rows;
}

} // namespace

// ---- design view ----

CPCBEditorDesignView::CPCBEditorDesignView() {
    EngineWindow& w = engineWindow();
    w.routeChosen = 0;
    w.previousMode = ModeRoute;
    w.tool = tool::Component;
    dispatchState().previousTool = 0;
    allowedCommands_ = {
        ui::MovePart,          ui::AddEditFreeVias,   ui::SelectGate,          ui::SelectPin,
        ui::AddEditJumper,     ui::AddEditTestpoints, ui::AddEditText,         ui::SelectErrorMarker,
        ui::AddEditDimension,  ui::AutoSelect,        ui::AddEditOtherShapes,  ui::AddEditBoardOutline,
        ui::AddEditCopperPour, ui::AddEditCopper,     ui::AddEditCopperVoid,   ui::AddEditDetail,
        ui::PartKeepIn,        ui::PartKeepOut,       ui::AddEditPlaceOutline, ui::AddEditInsertionOutline,
        ui::HeightKeepIn,      ui::HeightKeepOut,     ui::TraceKeepOut,        ui::ViaKeepOut,
        ui::FreeTrace,         ui::BlockSelect,       ui::SelectAll,           ui::MovePinPosition,
        ui::Measure,           ui::MoveDrillChart,    ui::PlacementMatrix,     ui::AutoplaceOnMatrix,
        ui::Autoplace,         ui::MoveStackup};
}

CPCBEditorDesignView::~CPCBEditorDesignView() {
    // The router's state goes with the design view (placement keeps none here yet).
    EngineCommand bracket(*this);
    UrClose();
}

// The constructor clears routeChosen, so the first paint is in artwork mode unless routing has
// been chosen since.
int CPCBEditorDesignView::firstPaintMode() const {
    return engineWindow().routeChosen ? ModeRoute : ModeArtwork;
}

// The footprint editor's library design is drawn in the footprint view only.
bool CPCBEditorDesignView::enginePaints() const {
    return dispatchState().footprintEditActive == 0;
}

// The mode is read after the base reset, and just the three modes below are repainted. Without a
// window or an open design there is nothing to paint.
void CPCBEditorDesignView::resetEngineMode() {
    CPCBEditorScalableView::resetEngineMode();
    if (!viewWindow() || !designOpen())
        return;
    EngineCommand bracket(*this);
    const int mode = engineWindow().mode;
    if (mode == ModeRoute || mode == ModeArtwork || mode == ModePlaceReconnect)
        URepaint(1);
}

// The Track tool serves both Add Follow and Edit Trace; only with AUTORIP set does it count as
// routing here. After Edit Trace, which clears AUTORIP, the answer is false, and that lets Route
// Traces switch back to the last route tool.
bool CPCBEditorDesignView::routingToolCurrent() {
    const EngineWindow& w = engineWindow();
    return w.tool == tool::Route1 || w.tool == tool::Route2 || w.tool == tool::Route4 ||
           (w.tool == tool::Track && preferences().AUTORIP);
}

int CPCBEditorDesignView::onCommand(int id) {
    // The idle step is taken here even when the engine has none to run, so it does not reach the
    // base view.
    if (id == cmd::IdleStep) {
        {
            EngineCommand bracket(*this);
            if (engine().idleStep)
                engine().idleStep();
        }
        return 1;
    }
    // These ids bypass the engine and redraw at once, then still go on to the base view and
    // designCommand, which give the return value.
    if (id == cmd::Redraw || id == cmd::PaintGrid || id == cmd::FirstLayerKey) {
        invalidateAndUpdate();
    } else if (id != 0) {
        const int handled = engine().currentWindow ? uigraph_initMenu(id) : engineCommand(id);
        // The mode is revalidated before the result is looked at, so it happens whether or not the
        // engine took the command.
        if (id == cmd::GridChanged)
            revalidateMode();
        if (handled)
            return 1;
    }
    // The || makes the result 0 or 1 and calls designCommand only if the base view declined.
    return CPCBEditorScalableView::onCommand(id) || designCommand(id);
}

// data is the item data of the status bar's routing list. The tool changes at once only while a
// routing tool is current; otherwise the choice is just remembered. Picking 484 while selecting
// parts leaves the tool alone and sets lastRouteTool to Route4, which Route Traces then starts.
// Unknown data, such as -1 for no selection, does nothing.
void CPCBEditorDesignView::routingMode(int data) {
    static const std::map<int, int> tools = {
        {483, tool::Track}, {484, tool::Route4}, {485, tool::Route1}, {486, tool::Route2}};
    const auto it = tools.find(data);
    if (it == tools.end())
        return;
    Preferences& p = preferences();
    EngineCommand bracket(*this);
    if (data == 483) {
        if (routingToolCurrent()) {
            // Exactly one of the three Track flags is left set, before the tool starts, because
            // the flag and not the tool tells following from editing.
            p.AUTORIP = 1;
            p.AUTOSEG = p.AUTOVERTEX = 0;
            uigraph_initMenu(tool::Track);
        }
    } else if (routingToolCurrent()) {
        uigraph_initMenu(it->second);
    }
    dispatchState().lastRouteTool = it->second;
}

// Starts a routing tool for one of the six ids designCommand passes on. Another id would reach
// tools.at and throw std::out_of_range. A tool that already runs in the wanted way is not started
// again.
void CPCBEditorDesignView::routeTool(int id) {
    Preferences& p = preferences();
    DispatchState& d = dispatchState();
    EngineCommand bracket(*this);
    EngineWindow& w = engineWindow();
    switch (id) {
    case ui::RouteTraces: // Route Traces: the last route tool again
        if (!routingToolCurrent()) {
            // lastRouteTool alone does not say how Track is to work, so AUTORIP is set again
            // first; Edit Trace may have cleared it.
            if (d.lastRouteTool == tool::Track) {
                p.AUTORIP = 1;
                p.AUTOSEG = p.AUTOVERTEX = 0;
            }
            uigraph_initMenu(d.lastRouteTool);
        }
        break;
    case ui::AddFollow:
        if (!(w.tool == tool::Track && p.AUTORIP)) {
            p.AUTORIP = 1;
            p.AUTOSEG = p.AUTOVERTEX = 0;
            uigraph_initMenu(tool::Track);
            d.lastRouteTool = tool::Track;
        }
        break;
    case ui::EditTrace: // Edit Trace: the last route tool stays
        // After Add Shove and then Edit Trace, lastRouteTool is still Route4, so Route Traces
        // returns to shoving.
        if (!(w.tool == tool::Track && p.AUTOSEG)) {
            p.AUTOSEG = 1;
            p.AUTORIP = p.AUTOVERTEX = 0;
            uigraph_initMenu(tool::Track);
        }
        break;
    default: {
        static const std::map<int, int> tools = {{ui::AddShove, tool::Route4},
                                                 {ui::SuggestVias, tool::Route2},
                                                 {ui::DontSuggestVias, tool::Route1}};
        const int t = tools.at(id);
        if (w.tool != t) {
            uigraph_initMenu(t);
            d.lastRouteTool = t;
        }
        break;
    }
    }
}

// Handles the entries that the engine and the base view left. It returns 1 for a known id, even if
// no design or frame is there to act on, and 0 for an unknown one.
int CPCBEditorDesignView::designCommand(int id) {
    // The range is half open. A key for which reverseCommand gives 0 has no command to send, but
    // is still taken.
    if (id >= ui::FirstLayerKey && id < ui::FirstLayerKey + ui::LayerKeys) {
        if (const int command = reverseCommand(ToolMap::General, id))
            engineCommand(command);
        return 1;
    }
    // Sends the commands in order under one bracket and ignores their results, so a later one is
    // sent even if an earlier one was declined.
    const auto send = [this](std::initializer_list<int> commands) {
        EngineCommand bracket(*this);
        for (const int c : commands)
            uigraph_initMenu(c);
    };
    switch (id) {
    case ui::CalculateStatistics: { // Calculate Statistics... (PCB Status)
        if (!designOpen())
            return 1;
        {
            EngineCommand bracket(*this);
            StatisticsCommand(30198);
        }
        if (frame())
            frame()->host().showStatistics(statisticsRows());
        return 1;
    }
    case ui::CleanupDesign: { // Cleanup Design...: the dialog, then the clean-up it set up
        if (!designOpen() || !frame())
            return 1;
        // answer lives outside the inner scope so that the repaint can follow once the bracket has
        // ended. The clean-up itself runs inside, right after an OK.
        int answer = 0;
        {
            EngineCommand bracket(*this);
            answer = dialogs::RunCleanUpDesign(frame()->host().layoutDialogs());
            if (answer == dialogs::ResultOk)
                uigraph_initMenu(cmd::CleanupDesign);
        }
        if (answer == dialogs::ResultOk)
            invalidateAndUpdate();
        return 1;
    }
    case ui::SetupFreeViaMatrix: { // Free Via Matrix...: the settings of free via arrays
        if (!designOpen() || !frame())
            return 1;
        EngineCommand bracket(*this);
        dialogs::RunFreeViaMatrix(frame()->host().layoutDialogs());
        return 1;
    }
    case ui::CheckDesignRules: { // Check Design Rules...: the rules sheet on its checking page
        if (!designOpen() || !frame())
            return 1;
        {
            EngineCommand bracket(*this);
            dialogs::RunDesignRules(frame()->host().layoutDialogs(), 2);
        }
        invalidateAndUpdate();
        return 1;
    }
    case ui::UnrouteAll:
    case ui::UnrouteArea:
    case ui::DeleteAllViolatingTracks:
    case ui::DeleteViolatingTracksInArea:
    case ui::AllErrorMarkers:
    case ui::ErrorMarkersByArea:
        if (!designOpen())
            return 1;
        // The first flag of deleteErrorMarkers is true for the two area entries, the second for
        // the two that delete tracks: ErrorMarkersByArea passes true, false and
        // DeleteAllViolatingTracks passes false, true.
        if (id == ui::UnrouteAll)
            unrouteAll();
        else if (id == ui::UnrouteArea)
            unrouteArea();
        else
            deleteErrorMarkers(id == ui::DeleteViolatingTracksInArea || id == ui::ErrorMarkersByArea,
                               id == ui::DeleteAllViolatingTracks || id == ui::DeleteViolatingTracksInArea);
        return 1;
    case ui::RoutingMode: // the routing-mode list of the status bar
        if (frame())
            routingMode(frame()->statusBar().selectedData(32986));
        return 1;
    // Part...: a part, also while the part tool picks free vias, test points or jumpers (Move
    // Part takes it back to parts first).
    case ui::InsertPart: {
        if (frame())
            frame()->abandonEdit();
        const EngineWindow& w = engineWindow();
        if (w.tool == tool::Component && !w.selectFilter)
            send({tool::Component, cmd::Add});
        else
            send({cmd::PartTool, tool::Component, cmd::Add});
        return 1;
    }
    case ui::InsertFreeVia:
        send({cmd::AddFreeVias});
        return 1;
    case ui::UnplaceAll:    // Unplace All: every part on the board off it
    case ui::UnplacePart: { // Unplace Part: the held parts off the board
        if (!designOpen())
            return 1;
        {
            EngineCommand bracket(*this);
            if (id == ui::UnplaceAll)
                unplaceAllParts();
            else
                unplaceHeldParts();
        }
        invalidateAndUpdate();
        return 1;
    }
    case ui::InsertJumper: { // Jumper...
        EngineCommand bracket(*this);
        // The order matters: choose the tool, then set filter and via grid, then send Add, so that
        // Add finds them in place. Without a current window both settings are skipped and Add is
        // still sent.
        uigraph_initMenu(tool::Component);
        if (EngineWindow* w = engine().currentWindow) {
            w->selectFilter = 4;
            w->gridX = w->gridY = headerNow().viaGrid;
        }
        uigraph_initMenu(cmd::Add);
        return 1;
    }
    case ui::InsertTestPoint:
        send({cmd::AddTestPoints});
        return 1;
    case ui::FreeViaMatrixTool:
        send({cmd::StitchVias});
        return 1;
    case ui::AddConnection:
        if (engineWindow().tool != tool::NetConnect)
            send({tool::NetConnect, cmd::ConnectPins});
        return 1;
    case ui::AutorouteAll:
        // The engine's route/artwork switch (30446) enters route mode only while route mode is
        // not the chosen one, and goes to artwork mode otherwise, where 30278 routes nothing: the
        // choice is cleared first, so that the switch always ends in route mode, which it marks
        // as chosen.
        engineWindow().routeChosen = 0;
        send({cmd::RouteArtwork, cmd::RouteBoard});
        return 1;
    case ui::AutorouteArea:
        send({cmd::AutorouteArea});
        return 1;
    case ui::AutorouteParts: // Autoroute Part: the part picked next has its connections routed
    case ui::UnroutePart:    // Unroute Part: ... unrouted
        // The pick comes later, so the action is stored before the command is sent: 1 to unroute,
        // 0 to route. Both entries must set it, or the value of the last use would stay.
        compPickAction() = id == ui::UnroutePart ? 1 : 0;
        send({cmd::PickPartToRoute});
        return 1;
    case ui::MinimizeConnections:
        send({cmd::MinimiseConnections});
        return 1;
    case ui::FanoutAll:
        send({cmd::FanoutAll});
        return 1;
    case ui::FanoutArea:
        send({cmd::FanoutArea});
        return 1;
    case ui::FanoutPart:
        send({cmd::FanoutPart});
        return 1;
    case ui::RenameParts:
        send({cmd::RenameParts});
        return 1;
    case ui::ConvertJumpersToParts:
    case ui::DeleteAllJumpers:
    case ui::AssignTestPointsToNets:
    case ui::DeleteAllTestPoints: {
        static const std::map<int, int> commands = {{ui::ConvertJumpersToParts, cmd::InsertJumpers},
                                                    {ui::DeleteAllJumpers, cmd::DeleteJumpers},
                                                    {ui::AssignTestPointsToNets, cmd::AssignTestPoints},
                                                    {ui::DeleteAllTestPoints, cmd::DeleteAllTestPoints}};
        send({commands.at(id)});
        invalidateAndUpdate();
        return 1;
    }
    case ui::RouteTraces:
    case ui::AddFollow:
    case ui::AddShove:
    case ui::SuggestVias:
    case ui::DontSuggestVias:
    case ui::EditTrace:
        routeTool(id);
        return 1;
    default:
        return 0;
    }
}

// Gives an entry's enabled and checked state. The base view answers first, so the cases here apply
// just to ids it leaves open.
std::optional<CommandState> CPCBEditorDesignView::commandState(int id) {
    if (auto base = CPCBEditorScalableView::commandState(id))
        return base;
    if (id == ui::RoutingMode)
        return CommandState{true, false};
    if (id == ui::AllErrorMarkers || id == ui::ErrorMarkersByArea)
        return CommandState{designOpen() && headerNow().errorCount > 0, false};
    if (id == ui::CalculateStatistics)
        return CommandState{designOpen(), false};
    if (id >= ui::FirstLayerKey && id < ui::FirstLayerKey + ui::LayerKeys)
        return CommandState{true, false};
    const EngineWindow& w = engineWindow();
    const Preferences& p = preferences();
    switch (id) {
    case ui::InsertPart:
    case ui::FreeViaMatrixTool:
    case ui::SetupFreeViaMatrix:
    case ui::CheckDesignRules:
    case ui::CleanupDesign:
    case ui::UnplaceAll:
    case ui::UnplacePart:
    case ui::MinimizeConnections:
    case ui::RenameParts:
    case ui::AssignTestPointsToNets:
    case ui::FanoutAll:
    case ui::FanoutArea:
    case ui::FanoutPart:
    case ui::AutorouteAll:
    case ui::AutorouteArea:
    case ui::AutorouteParts:
    case ui::UnroutePart:
    case ui::UnrouteAll:
    case ui::UnrouteArea:
    case ui::DeleteAllViolatingTracks:
    case ui::DeleteViolatingTracksInArea:
        return CommandState{designOpen(), false};
    // These two also need the part tool to be current, unlike Insert Jumper, which selects that
    // tool itself.
    case ui::InsertFreeVia:
    case ui::InsertTestPoint:
        return CommandState{designOpen() && w.tool == tool::Component, false};
    case ui::InsertJumper:
    case ui::ConvertJumpersToParts:
        return CommandState{designOpen() && anyLayerIsJumper(), false};
    // With a design open, each query of this entry or the test point one walks the component
    // records until the first match.
    case ui::DeleteAllJumpers:
        return CommandState{designOpen() && anyComponentOfKind(boarddb::CompKindJumper), false};
    case ui::DeleteAllTestPoints:
        return CommandState{designOpen() && anyComponentOfKind(boarddb::CompKindTestPoint), false};
    case ui::AddConnection:
        return CommandState{designOpen(), w.tool == tool::NetConnect};
    case ui::RouteTraces:
        return CommandState{designOpen(), routingToolCurrent()};
    case ui::AddFollow:
        return CommandState{designOpen(), w.tool == tool::Track && p.AUTORIP};
    case ui::AddShove:
        return CommandState{designOpen(), w.tool == tool::Route4};
    case ui::SuggestVias:
        return CommandState{designOpen(), w.tool == tool::Route2};
    case ui::DontSuggestVias:
        return CommandState{designOpen(), w.tool == tool::Route1};
    case ui::EditTrace:
        return CommandState{designOpen(), w.tool == tool::Track && p.AUTOSEG};
    case cmd::Find:
        return CommandState{designOpen(), false};
    default:
        break;
    }
    // The editing tools: the entry is checked while its tool is the window's.
    if (const int t = editingToolOf(id))
        return CommandState{designOpen(), w.tool == t};
    return std::nullopt;
}

// ---- footprint view ----

CPCBEditorFootprintView::CPCBEditorFootprintView() {
    EngineWindow& w = engineWindow();
    w.routeChosen = 0;
    w.tool = tool::Component2;
    allowedCommands_ = {ui::SelectPin,
                        ui::AddEditText,
                        ui::EndCommand,
                        ui::AddEditDimension,
                        ui::AddEditOtherShapes,
                        ui::AddEditBoardOutline,
                        ui::AddEditCopperPour,
                        ui::AddEditCopper,
                        ui::AddEditCopperVoid,
                        ui::AddEditDetail,
                        ui::PartKeepIn,
                        ui::PartKeepOut,
                        ui::AddEditPlaceOutline,
                        ui::AddEditInsertionOutline,
                        ui::HeightKeepIn,
                        ui::HeightKeepOut,
                        ui::TraceKeepOut,
                        ui::ViaKeepOut,
                        ui::FreeTrace,
                        ui::BlockSelect,
                        ui::SelectAll,
                        ui::MovePinPosition,
                        ui::AddPin,
                        ui::Measure};
}

int CPCBEditorFootprintView::firstPaintMode() const {
    return ModePlace;
}

// The exact opposite of the design view's test on the same flag, so one of the two paints and the
// other does not.
bool CPCBEditorFootprintView::enginePaints() const {
    return dispatchState().footprintEditActive != 0;
}

// The engine gets nonzero ids first. Id 0 skips it and goes straight to the base view.
int CPCBEditorFootprintView::onCommand(int id) {
    if (id != 0 && (engine().currentWindow ? uigraph_initMenu(id) : engineCommand(id)))
        return 1;
    return CPCBEditorScalableView::onCommand(id);
}

// ---- density view ----

CPCBEditorDensityView::CPCBEditorDensityView() = default;

int CPCBEditorDensityView::firstPaintMode() const {
    return ModeDensity;
}

void CPCBEditorDensityView::resetEngineMode() {
    CPCBEditorScalableView::resetEngineMode();
    if (!viewWindow() || !designOpen())
        return;
    EngineCommand bracket(*this);
    if (engineWindow().mode == ModeDensity)
        URepaint(1);
}

// The three density entries are taken here even with no design open, so they do not reach the base
// view. Other ids go to engineCommand directly, without the uigraph_initMenu path of the other two
// views.
int CPCBEditorDensityView::onCommand(int id) {
    static const std::map<int, int> grids = {{ui::DensityFine, cmd::DensityFine},
                                             {ui::DensityMedium, cmd::DensityMedium},
                                             {ui::DensityCoarse, cmd::DensityCoarse}};
    if (const auto it = grids.find(id); it != grids.end()) {
        if (designOpen())
            engineCommand(it->second);
        return 1;
    }
    if (id != 0 && engineCommand(id))
        return 1;
    return CPCBEditorScalableView::onCommand(id);
}

// The density entries are answered before the base view is asked, the reverse of the design view's
// order.
std::optional<CommandState> CPCBEditorDensityView::commandState(int id) {
    if (id == ui::DensityFine || id == ui::DensityMedium || id == ui::DensityCoarse)
        return CommandState{designOpen(), false};
    return CPCBEditorScalableView::commandState(id);
}

// ---- tab view ----

CPCBEditorView::CPCBEditorView() {
    // The position in views_ is the tab index: tabLabel and activateView rely on Design at 0,
    // Footprint at 1 and Density Map at 2.
    views_[0] = std::make_unique<CPCBEditorDesignView>();
    views_[1] = std::make_unique<CPCBEditorFootprintView>();
    views_[2] = std::make_unique<CPCBEditorDensityView>();
}

CPCBEditorView::~CPCBEditorView() = default;

const char* CPCBEditorView::tabLabel(int index) {
    static const char* const labels[Tabs] = {"Design", "Footprint", "Density Map"};
    return index >= 0 && index < Tabs ? labels[index] : "";
}

// Reports a tab to onTabShown only when its state really changes, and stores the new state first,
// so the callback can already rely on it. It does not change the active view.
void CPCBEditorView::showTab(int index, bool shown) {
    if (index < 0 || index >= Tabs || shown_[size_t(index)] == shown)
        return;
    shown_[size_t(index)] = shown;
    if (onTabShown)
        onTabShown(index, shown);
}

// Returns 0 if index has no tab, and 1 if its view is active afterwards. A view that is already
// active gets no second onShow.
int CPCBEditorView::activateView(int index) {
    const int tab = findViewTab(index);
    if (tab < 0)
        return 0;
    if (active_ == tab)
        return 1;
    // The old view is looked up and hidden before active_ changes, and the new one is shown after.
    if (CPCBEditorScalableView* old = activeView())
        old->onShow(false);
    active_ = tab;
    views_[size_t(tab)]->onShow(true);
    // The density tab, 2, leaves the frame's layout as it is. Without a main frame the switch
    // still counts.
    if (CMainFrame* frame = UGetMainFrame()) {
        if (tab == 0)
            frame->showDesignLayout(true, false, false);
        else if (tab == 1)
            frame->showFootprintLayout();
    }
    return 1;
}

} // namespace pcb
