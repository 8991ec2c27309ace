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
        if (row < 0 || column < 0 || column > 2 || row > 1000)
            return;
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
    allowedCommands_ = {32797, 32801, 32798, 32799, 32800, 32802, 32803, 32805, 32918, 32794, 32804, 33019,
                        33020, 33021, 33281, 33022, 33285, 33286, 33306, 33307, 33287, 33288, 33282, 33283,
                        33284, 32793, 33024, 32972, 32922, 32809, 32831, 32894, 32893, 32959};
}

CPCBEditorDesignView::~CPCBEditorDesignView() {
    // The router's state goes with the design view (placement keeps none here yet).
    EngineCommand bracket(*this);
    UrClose();
}

int CPCBEditorDesignView::firstPaintMode() const {
    return engineWindow().routeChosen ? ModeRoute : ModeArtwork;
}

// The footprint editor's library design is drawn in the footprint view only.
bool CPCBEditorDesignView::enginePaints() const {
    return dispatchState().footprintEditActive == 0;
}

void CPCBEditorDesignView::resetEngineMode() {
    CPCBEditorScalableView::resetEngineMode();
    if (!viewWindow() || !designOpen())
        return;
    EngineCommand bracket(*this);
    const int mode = engineWindow().mode;
    if (mode == ModeRoute || mode == ModeArtwork || mode == ModePlaceReconnect)
        URepaint(1);
}

bool CPCBEditorDesignView::routingToolCurrent() {
    const EngineWindow& w = engineWindow();
    return w.tool == tool::Route1 || w.tool == tool::Route2 || w.tool == tool::Route4 ||
           (w.tool == tool::Track && preferences().AUTORIP);
}

int CPCBEditorDesignView::onCommand(int id) {
    if (id == cmd::IdleStep) {
        {
            EngineCommand bracket(*this);
            if (engine().idleStep)
                engine().idleStep();
        }
        return 1;
    }
    if (id == 30324 || id == 30326 || id == 30640) {
        invalidateAndUpdate();
    } else if (id != 0) {
        const int handled = engine().currentWindow ? uigraph_initMenu(id) : engineCommand(id);
        if (id == cmd::GridChanged)
            revalidateMode();
        if (handled)
            return 1;
    }
    return CPCBEditorScalableView::onCommand(id) || designCommand(id);
}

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
            p.AUTORIP = 1;
            p.AUTOSEG = p.AUTOVERTEX = 0;
            uigraph_initMenu(tool::Track);
        }
    } else if (routingToolCurrent()) {
        uigraph_initMenu(it->second);
    }
    dispatchState().lastRouteTool = it->second;
}

void CPCBEditorDesignView::routeTool(int id) {
    Preferences& p = preferences();
    DispatchState& d = dispatchState();
    EngineCommand bracket(*this);
    EngineWindow& w = engineWindow();
    switch (id) {
    case 32927: // Route Traces: the last route tool again
        if (!routingToolCurrent()) {
            if (d.lastRouteTool == tool::Track) {
                p.AUTORIP = 1;
                p.AUTOSEG = p.AUTOVERTEX = 0;
            }
            uigraph_initMenu(d.lastRouteTool);
        }
        break;
    case 32964: // Add Follow
        if (!(w.tool == tool::Track && p.AUTORIP)) {
            p.AUTORIP = 1;
            p.AUTOSEG = p.AUTOVERTEX = 0;
            uigraph_initMenu(tool::Track);
            d.lastRouteTool = tool::Track;
        }
        break;
    case 32928: // Edit Trace: the last route tool stays
        if (!(w.tool == tool::Track && p.AUTOSEG)) {
            p.AUTOSEG = 1;
            p.AUTORIP = p.AUTOVERTEX = 0;
            uigraph_initMenu(tool::Track);
        }
        break;
    default: {
        static const std::map<int, int> tools = {
            {32965, tool::Route4}, {32967, tool::Route2}, {32968, tool::Route1}};
        const int t = tools.at(id);
        if (w.tool != t) {
            uigraph_initMenu(t);
            d.lastRouteTool = t;
        }
        break;
    }
    }
}

int CPCBEditorDesignView::designCommand(int id) {
    if (id >= ui::FirstLayerKey && id < ui::FirstLayerKey + ui::LayerKeys) {
        if (const int command = reverseCommand(ToolMap::General, id))
            engineCommand(command);
        return 1;
    }
    const auto send = [this](std::initializer_list<int> commands) {
        EngineCommand bracket(*this);
        for (const int c : commands)
            uigraph_initMenu(c);
    };
    switch (id) {
    case 32869: { // Calculate Statistics... (PCB Status)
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
    case 32879: { // Cleanup Design...: the dialog, then the clean-up it set up
        if (!designOpen() || !frame())
            return 1;
        int answer = 0;
        {
            EngineCommand bracket(*this);
            answer = dialogs::RunCleanUpDesign(frame()->host().layoutDialogs());
            if (answer == dialogs::ResultOk)
                uigraph_initMenu(cmd::CleanupDesign);
        }
        if (answer == dialogs::ResultOk) {
            notifyPanesOfChange();
            invalidateAndUpdate();
        }
        return 1;
    }
    case 32862: { // Free Via Matrix...: the settings of free via arrays
        if (!designOpen() || !frame())
            return 1;
        EngineCommand bracket(*this);
        dialogs::RunFreeViaMatrix(frame()->host().layoutDialogs());
        return 1;
    }
    case 32872: { // Check Design Rules...: the rules sheet on its checking page
        if (!designOpen() || !frame())
            return 1;
        {
            EngineCommand bracket(*this);
            dialogs::RunDesignRules(frame()->host().layoutDialogs(), 2);
        }
        notifyPanesOfChange();
        invalidateAndUpdate();
        return 1;
    }
    case 32903: // Unroute All
    case 32904: // Unroute Area
    case 32880: // Delete All Violating Tracks
    case 32881: // Delete Violating Tracks In Area
    case 32975: // All Error Markers
    case 32976: // Error Markers By Area
        if (!designOpen())
            return 1;
        if (id == 32903)
            unrouteAll();
        else if (id == 32904)
            unrouteArea();
        else
            deleteErrorMarkers(id == 32881 || id == 32976, id == 32880 || id == 32881);
        return 1;
    case 32986: // the routing-mode list of the status bar
        if (frame())
            routingMode(frame()->statusBar().selectedData(32986));
        return 1;
    // Part...: a part, also while the part tool picks free vias, test points or jumpers (Move
    // Part takes it back to parts first).
    case 32832: {
        if (frame())
            frame()->abandonEdit();
        const EngineWindow& w = engineWindow();
        if (w.tool == tool::Component && !w.selectFilter)
            send({tool::Component, 31208});
        else
            send({34488, tool::Component, 31208});
        return 1;
    }
    case 32833:
        send({34452});
        return 1;
    case 32892:   // Unplace All: every part on the board off it
    case 32933: { // Unplace Part: the held parts off the board
        if (!designOpen())
            return 1;
        {
            EngineCommand bracket(*this);
            if (id == 32892)
                unplaceAllParts();
            else
                unplaceHeldParts();
        }
        notifyPanesOfChange();
        invalidateAndUpdate();
        return 1;
    }
    case 32836: { // Jumper...
        EngineCommand bracket(*this);
        uigraph_initMenu(tool::Component);
        if (EngineWindow* w = engine().currentWindow) {
            w->selectFilter = 4;
            w->gridX = w->gridY = headerNow().viaGrid;
        }
        uigraph_initMenu(31208);
        return 1;
    }
    case 32837:
        send({34458});
        return 1;
    case 32834:
        send({30554});
        return 1;
    case 32958:
        if (engineWindow().tool != tool::NetConnect)
            send({tool::NetConnect, cmd::ConnectPins});
        return 1;
    case 32900: // Autoroute All
        // The engine's route/artwork switch (30446) enters route mode only while route mode is
        // not the chosen one, and goes to artwork mode otherwise, where 30278 routes nothing: the
        // choice is cleared first, so that the switch always ends in route mode, which it marks
        // as chosen.
        engineWindow().routeChosen = 0;
        send({cmd::RouteArtwork, cmd::RouteBoard});
        return 1;
    case 32901:
        send({30270});
        return 1;
    case 32902: // Autoroute Part: the part picked next has its connections routed
    case 32905: // Unroute Part: ... unrouted
        compPickAction() = id == 32905 ? 1 : 0;
        send({cmd::PickPartToRoute});
        return 1;
    case 32886:
        send({cmd::MinimiseConnections});
        return 1;
    case 32896:
        send({30958});
        return 1;
    case 32897:
        send({30962});
        return 1;
    case 32898:
        send({30964});
        return 1;
    case 32875:
        send({30184});
        return 1;
    case 32873:
    case 32874:
    case 32876:
    case 32877: {
        static const std::map<int, int> commands = {
            {32873, 30238}, {32874, 34468}, {32876, 30298}, {32877, 34502}};
        send({commands.at(id)});
        invalidateAndUpdate();
        return 1;
    }
    case 32927:
    case 32964:
    case 32965:
    case 32967:
    case 32968:
    case 32928:
        routeTool(id);
        return 1;
    default:
        return 0;
    }
}

std::optional<CommandState> CPCBEditorDesignView::commandState(int id) {
    if (auto base = CPCBEditorScalableView::commandState(id))
        return base;
    if (id == 32986)
        return CommandState{true, false};
    if (id == 32975 || id == 32976)
        return CommandState{designOpen() && headerNow().errorCount > 0, false};
    if (id == 32869)
        return CommandState{designOpen(), false};
    if (id >= ui::FirstLayerKey && id < ui::FirstLayerKey + ui::LayerKeys)
        return CommandState{true, false};
    const EngineWindow& w = engineWindow();
    const Preferences& p = preferences();
    switch (id) {
    case 32832:
    case 32834:
    case 32862:
    case 32872:
    case 32879:
    case 32892:
    case 32933:
    case 32886:
    case 32875:
    case 32876:
    case 32896:
    case 32897:
    case 32898:
    case 32900:
    case 32901:
    case 32902:
    case 32905:
    case 32903:
    case 32904:
    case 32880:
    case 32881:
        return CommandState{designOpen(), false};
    case 32833:
    case 32837:
        return CommandState{designOpen() && w.tool == tool::Component, false};
    case 32836:
    case 32873:
        return CommandState{designOpen() && anyLayerIsJumper(), false};
    case 32874:
        return CommandState{designOpen() && anyComponentOfKind(boarddb::CompKindJumper), false};
    case 32877:
        return CommandState{designOpen() && anyComponentOfKind(boarddb::CompKindTestPoint), false};
    case 32958:
        return CommandState{designOpen(), w.tool == tool::NetConnect};
    case 32927:
        return CommandState{designOpen(), routingToolCurrent()};
    case 32964:
        return CommandState{designOpen(), w.tool == tool::Track && p.AUTORIP};
    case 32965:
        return CommandState{designOpen(), w.tool == tool::Route4};
    case 32967:
        return CommandState{designOpen(), w.tool == tool::Route2};
    case 32968:
        return CommandState{designOpen(), w.tool == tool::Route1};
    case 32928:
        return CommandState{designOpen(), w.tool == tool::Track && p.AUTOSEG};
    case 30202:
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
    allowedCommands_ = {32799, 32803, 32813, 32918, 32804, 33019, 33020, 33021, 33281, 33022, 33285, 33286,
                        33306, 33307, 33287, 33288, 33282, 33283, 33284, 32793, 33024, 32972, 33046, 32922};
}

int CPCBEditorFootprintView::firstPaintMode() const {
    return ModePlace;
}

bool CPCBEditorFootprintView::enginePaints() const {
    return dispatchState().footprintEditActive != 0;
}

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

int CPCBEditorDensityView::onCommand(int id) {
    static const std::map<int, int> grids = {{33054, 30190}, {33055, 30192}, {33056, 30194}};
    if (const auto it = grids.find(id); it != grids.end()) {
        if (designOpen())
            engineCommand(it->second);
        return 1;
    }
    if (id != 0 && engineCommand(id))
        return 1;
    return CPCBEditorScalableView::onCommand(id);
}

std::optional<CommandState> CPCBEditorDensityView::commandState(int id) {
    if (id == 33054 || id == 33055 || id == 33056)
        return CommandState{designOpen(), false};
    return CPCBEditorScalableView::commandState(id);
}

// ---- tab view ----

CPCBEditorView::CPCBEditorView() {
    views_[0] = std::make_unique<CPCBEditorDesignView>();
    views_[1] = std::make_unique<CPCBEditorFootprintView>();
    views_[2] = std::make_unique<CPCBEditorDensityView>();
}

CPCBEditorView::~CPCBEditorView() = default;

const char* CPCBEditorView::tabLabel(int index) {
    static const char* const labels[Tabs] = {"Design", "Footprint", "Density Map"};
    return index >= 0 && index < Tabs ? labels[index] : "";
}

void CPCBEditorView::showTab(int index, bool shown) {
    if (index < 0 || index >= Tabs || shown_[size_t(index)] == shown)
        return;
    shown_[size_t(index)] = shown;
    if (onTabShown)
        onTabShown(index, shown);
}

int CPCBEditorView::activateView(int index) {
    const int tab = findViewTab(index);
    if (tab < 0)
        return 0;
    if (active_ == tab)
        return 1;
    if (CPCBEditorScalableView* old = activeView())
        old->onShow(false);
    active_ = tab;
    views_[size_t(tab)]->onShow(true);
    if (CMainFrame* frame = UGetMainFrame()) {
        if (tab == 0)
            frame->showDesignLayout(true, false, false);
        else if (tab == 1)
            frame->showFootprintLayout();
    }
    return 1;
}

} // namespace pcb
