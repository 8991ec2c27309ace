// The frame's handlers that are not a plain hand-over to the engine: the layouts of the tab view,
// the pane commands, the status-bar and ribbon controls, the placement queue, the file exchange,
// regeneration and repour, the update check, the application looks and the registered message
// for new designs.
#include "pcb/shell/frame.h"

#include "pcb/shell/hooks.h"
#include "pcb/shell/placement_hook.h"

#include "boardwizard/board_wizard_exports.h"

#include "pcb/autoroute/free_vias.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/minimize_connections.h"
#include "pcb/plot/drill_drawing.h"
#include "pcb/preferences.h"
#include "pcb/quad_tree.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include "dxfxchg/dxfxchg.h"
#include "stackup/stackup_exports.h"

#include "platform/message_box.h"

#include <cstdio>
#include <set>

namespace pcb {
namespace {

// Bits of a component's flag word that the placement queue reads.
constexpr uint16_t Queued = 0x02, OutOfQueue = 0x40;

int paneOfCommand(int id) {
    return paneIndexOfCommand(id);
}

// The technology template of a kind 1 to 4 (2, 4 and 6 layers, full feature), as BoardWizard
// finds it for the new-board wizard; empty for another kind.
std::string templatePathOfKind(int kind) {
    if (kind < 1 || kind > 4)
        return {};
    // The zeroed buffer makes the result an empty string if the lookup writes nothing, and
    // newDocument reports that the same way as an unsupported kind.
    char path[260] = {};
    GetPCBTemplatePath(kind, path, int(sizeof path));
    return path;
}

} // namespace

// ---- layouts of the tab view ----

// The tab view asks for its layout when its tab changes, also while a layout switches it.
struct LayoutGuard {
    bool& flag;
    bool entered;
    // The old value of the flag is read into entered before the flag is raised. A nested guard
    // finds it already true, so its entered is false and its destructor leaves the flag to the
    // outer guard.
    explicit LayoutGuard(bool& f) : flag(f), entered(!f) { flag = true; }
    ~LayoutGuard() {
        if (entered)
            flag = false;
    }
};

// With design true the target is tab 0, otherwise tab 2, the density tab. In both cases tabs 0 and
// 2 end up visible and tab 1 hidden. With force, the view is activated and the panes are refreshed
// even if the target is already current.
void CMainFrame::showDesignLayout(bool design, bool force, bool restoreRibbon) {
    LayoutGuard guard(inLayout_);
    // A call that comes back from activateView while a layout is being switched ends here, so the
    // outer call finishes its own sequence undisturbed.
    if (!guard.entered)
        return;
    // The flag is cleared before the hook runs, and the hook is told false only if
    // showFootprintLayout had opened the layout, so its true and false calls alternate.
    if (footprintLayoutOpen_) {
        footprintLayoutOpen_ = false;
        if (footprintLayoutHook_)
            footprintLayoutHook_(false);
    }
    const int target = design ? 0 : 2;
    bool changed = false;
    // The target tab is made visible before it is activated, and tab 1 is hidden only afterwards,
    // so the active tab is not hidden while it is still in use.
    tabView_.showTab(target, true);
    if (tabView_.activeViewIndex() != target || force) {
        changed = tabView_.activeViewIndex() != target || force;
        layoutShown = 0;
        tabView_.activateView(target);
    }
    tabView_.showTab(1, false);
    tabView_.showTab(design ? 2 : 0, true);
    const int display = paneIndexOfId(paneid::Display);
    // The pane's visibility has to be read before showPane below, which would otherwise hide the
    // fact that the layout was incomplete.
    if (!changed)
        changed = !panes_.shown(display) || force;
    layoutShown = 0;
    showPane(display);
    panes_.hide(paneIndexOfId(paneid::FootprintLibraries));
    for (const int id : {paneid::Layers, paneid::Packages, paneid::Parts, paneid::Nets, paneid::Errors})
        if (!panes_.shown(paneIndexOfId(id)))
            panes_.show(paneIndexOfId(id));
    // Only callers that leave the footprint editor ask for the ribbon to be restored. The density
    // and design toggles pass false and keep the ribbon as it is.
    if (restoreRibbon && ribbon_.shown(ribboncat::FootprintEditor))
        ribbon_.leaveFootprintEditor();
    // A call that finds the tab and the display pane already in place skips the refreshes.
    if (changed) {
        refreshPanes();
        refreshDisplayBar(true);
    }
}

// Mirror of showDesignLayout: tab 1 becomes the only visible tab, the library pane replaces the
// five design panes, and the ribbon enters its footprint editor state. It shares the same reentry
// guard, so neither layout can start inside the other.
void CMainFrame::showFootprintLayout() {
    LayoutGuard guard(inLayout_);
    if (!guard.entered)
        return;
    bool changed = false;
    tabView_.showTab(1, true);
    if (tabView_.activeViewIndex() != 1) {
        changed = true;
        layoutShown = 1;
        tabView_.activateView(1);
    }
    tabView_.showTab(0, false);
    tabView_.showTab(2, false);
    const int library = paneIndexOfId(paneid::FootprintLibraries);
    // Read before showPane, for the same reason as the display pane in the design layout.
    if (!changed)
        changed = !panes_.shown(library);
    layoutShown = 1;
    showPane(library);
    for (const int id : {paneid::Layers, paneid::Packages, paneid::Parts, paneid::Nets, paneid::Errors})
        panes_.hide(paneIndexOfId(id));
    // The hook reports true once per opening. Asking for the layout again while it is open does
    // not repeat it, though the ribbon call below still runs.
    if (!footprintLayoutOpen_) {
        footprintLayoutOpen_ = true;
        if (footprintLayoutHook_)
            footprintLayoutHook_(true);
    }
    ribbon_.enterFootprintEditor();
    if (changed) {
        refreshPanes();
        refreshDisplayBar(true);
    }
}

// ---- the status bar ----

void CMainFrame::fillActiveLayerCombo(bool unused, bool nonPcb) {
    // Without an open design the list stays empty, and handing it over clears the entries of the
    // previous design.
    std::vector<StatusItem> items;
    if (designOpen()) {
        DbRec h;
        DbGet(&h);
        uint8_t lev[boarddb::LevRec::size] = {};
        // The range includes both ends: layer 0 is the global layer, and layers 1 to layerCount
        // follow, so a count of 4 reads five records.
        for (int l = 0; l <= h.layerCount; ++l) {
            LevGet(l, lev);
            const int16_t flags = boarddb::getField(lev, boarddb::LevRec::flags);
            // Each filter works on its own and a layer must pass both. Flags of 0x21 are dropped
            // when unused is set, but kept when only nonPcb is set, because 0x21 & 0x03 is 1.
            // Layer 0 is filtered in the same way.
            if ((unused && (flags & 0x20)) || (nonPcb && !(flags & 0x03)))
                continue;
            const std::string name =
                l == 0 ? "Global Layer" : NameStr(boarddb::getField(lev, boarddb::LevRec::name));
            // The layer number is stored as the item's data, because updateStatusBar selects by it
            // and the active layer command writes it back to the engine window. The position in
            // the list will not do, since filtered layers leave gaps.
            items.push_back({l, std::to_string(l) + " " + name});
        }
    }
    statusBar_.setItems(statusid::ActiveLayer, std::move(items));
}

// Codes 114 and 115 turn checking on, and 115 also allows errors. Code 117 turns on reconnection
// without checking, and 116 clears all three settings. The view may be null, so the command is
// begun and ended by hand under the same test.
void CMainFrame::setDrcMode(int code) {
    CPCBEditorScalableView* view = getActiveView();
    if (view)
        view->beginEngineCommand();
    Preferences& p = preferences();
    const bool drcOn = code == 114 || code == 115, allowErrors = code == 115, reconnect = code == 117;
    // Whether reconnection changes is noted before the toggles run, which switch it themselves.
    const bool reconnectChanged = (p.INSTANTANEOUS_RECONN_MODE != 0) != reconnect;
    if (engine().currentWindow)
        setOnlineDrcSwitches(reconnect, drcOn);
    // The preferences are written after the switches have run, so the final values follow from the
    // code alone, whatever the toggles left behind. Without an engine window this is the only
    // change made.
    p.ACTIVATE_ON_LINE_DRC = drcOn;
    p.ALLOW_DRC_ERRORS = allowErrors;
    p.INSTANTANEOUS_RECONN_MODE = reconnect;
    // The current mode is ended and started again only when reconnection really changed. Going
    // from 114 to 115, for example, does not restart it.
    if (reconnectChanged && engine().currentWindow) {
        engineCalls().initMenu(cmd::ModeEnd);
        engineCalls().initMenu(cmd::ModeStart);
    }
    if (view)
        view->endEngineCommand();
    UInvalidateViews();
}

// The items fall into three groups: those read from the active view, those read from the open
// design, and those read from the preferences. Each group is updated when its source exists, so
// error count, units and grid stay current even without an active view.
void CMainFrame::updateStatusBar() {
    const Preferences& p = preferences();
    if (CPCBEditorScalableView* view = getActiveView()) {
        EngineCommand bracket(*view);
        const EngineWindow& w = view->engineWindow();
        // The active command's id picks the tool's cursor also while the measure tool's read-out
        // stands in its place.
        const ActiveCommandText a =
            activeCommandText(w.tool, w.selectFilter, p.AUTORIP == 1, p.AUTOSEG == 1, m_shapeKind);
        m_activeCommandText = a.stringId;
        std::string text;
        if (w.tool == tool::Measure && !m_measureText.empty()) {
            text = m_measureText;
        } else {
            text = a.text;
            if (p.AUTOTOOL == 1)
                text += " (Auto Select On)";
        }
        statusBar_.setText(statusid::ActiveCommand, text);
        statusBar_.selectData(statusid::ActiveLayer, w.layer);
        // The pointer is shown relative to the datum. A snapX of 1500 with a datumX of 500 passes
        // 1000 base units to the conversion.
        if (designOpen()) {
            DbRec h;
            DbGet(&h);
            // Each value is copied before the next call reuses BoardDb's buffer.
            const std::string x = UiUnitsFromBase(w.snapX - h.datumX);
            const std::string y = UiUnitsFromBase(w.snapY - h.datumY);
            statusBar_.setText(statusid::Pointer, "X: " + x + "  Y: " + y);
        }
        const DispatchState& d = dispatchState();
        // The routing mode follows the last route tool, not the current one. The track tool yields
        // 483 only while AUTORIP is set; with it off, or after another tool, the value is -1 for
        // no mode.
        const int routing = d.lastRouteTool == tool::Track    ? (p.AUTORIP ? 483 : -1)
                            : d.lastRouteTool == tool::Route4 ? 484
                            : d.lastRouteTool == tool::Route1 ? 485
                            : d.lastRouteTool == tool::Route2 ? 486
                                                              : -1;
        statusBar_.selectData(statusid::RoutingMode, routing);
    }
    if (designOpen()) {
        DbRec h;
        DbGet(&h);
        statusBar_.setText(statusid::ErrorCount, "Errors: " + std::to_string(h.errorCount));
        statusBar_.setRed(statusid::ErrorCount, h.errorCount != 0);
        statusBar_.setText(statusid::Units, unitsText(h.displayUnit));
        const std::string gx = UiUnitsFromBase(h.displayGrid[0]);
        const std::string gy = UiUnitsFromBase(h.displayGrid[1]);
        statusBar_.setText(statusid::Grid, "Grid: " + gx + " X " + gy);
    }
    // Checking that is off takes precedence, so a leftover ALLOW_DRC_ERRORS has no effect here.
    // With checking on, the result is 115 if errors are allowed and 114 if not, matching the codes
    // setDrcMode takes.
    statusBar_.selectData(statusid::DrcMode, !p.ACTIVATE_ON_LINE_DRC ? 116 : p.ALLOW_DRC_ERRORS ? 115 : 114);
    // The first preference that is set wins, so any-angle routing hides the 45 and 90 degree
    // settings. The codes must stay in step with the command table of the route corners case in
    // frameDialogs.
    statusBar_.selectData(statusid::RouteCorners, p.ANYANGLEROUTING   ? 122
                                                  : p.DEGREE45ROUTING ? 121
                                                  : p.DEGREE90ROUTING ? 120
                                                  : p.CURVEROUTING    ? 123
                                                                      : -1);
}

// The choice is stored in the element before the command runs, because handlers such as those for
// the active layer and DRC mode receive no value and read it back with selectedData. An unknown id
// does nothing.
void CMainFrame::statusChoice(int id, int data) {
    StatusElement* e = statusBar_.find(id);
    if (!e)
        return;
    statusBar_.setDroppedDown(id, false);
    statusBar_.selectData(id, data);
    runCommand(id);
}

// ---- the placement queue ----

int CMainFrame::rebuildPlacementQueue() {
    // The list is built from scratch out of the component records, so the flags in the database
    // decide what is queued and the ribbon only displays it. Without a design the list is emptied
    // and the count is 0.
    ribbon_.clearQueue();
    int count = 0;
    if (designOpen()) {
        DbRec h;
        DbGet(&h);
        uint8_t comp[boarddb::CompRec::size] = {};
        for (int id = 1; id <= h.compCount; ++id) {
            AltGet(boarddb::DbKind::Comp, id, comp);
            const uint16_t state = boarddb::getField(comp, boarddb::CompRec::state);
            // Both bits matter: 0x02 alone is listed, while 0x42 is not, because OutOfQueue
            // overrides Queued.
            if ((state & Queued) && !(state & OutOfQueue)) {
                ++count;
                ribbon_.addQueueEntry({id, NameStr(boarddb::getField(comp, boarddb::CompRec::name))});
            }
        }
    }
    // An earlier choice from the list is dropped along with the old entries. A caller that needs
    // the chosen part must use it before rebuilding.
    m_queuedPart = 0;
    return count;
}

// Makes the queue match the selected components exactly, then starts the component tool on it.
// With nothing selected, the queue flags stay as they are and only the list and the views are
// refreshed.
void CMainFrame::placeBySelection() {
    if (!designOpen())
        return;
    // Ids are collected before any record is written, since the changes below go through the same
    // alternate store that is being read here. The set also collapses several entries for one
    // component into one id.
    std::set<int> selected;
    for (int at = AltGetMax(); at >= 1; --at) {
        AltView entry{};
        if (GetAltView(at, &entry) && entry.kind == boarddb::DbKind::Comp && !(entry.flags & kAltViewDelete))
            selected.insert(entry.id);
    }
    if (!selected.empty()) {
        // The depth is noted so that the same number of levels can be opened again at the end.
        // From depth 2, the extra push gives 3, the loop pops three times, and two pushes bring it
        // back to 2.
        const int depth = AltGetDepth();
        AltPush();
        DbRec h;
        DbGet(&h);
        uint8_t comp[boarddb::CompRec::size] = {};
        for (int id = 1; id <= h.compCount; ++id) {
            AltGet(boarddb::DbKind::Comp, id, comp);
            uint16_t state = boarddb::getField(comp, boarddb::CompRec::state);
            const uint16_t before = state;
            // An unselected component loses Queued and gains OutOfQueue, so 0x02 becomes 0x40. A
            // selected one loses all of 0x70, which includes OutOfQueue, and gains Queued, so both
            // 0x40 and 0x32 become 0x02. Other bits are kept.
            if (!selected.count(id) && ((state & Queued) || !(state & OutOfQueue)))
                state = uint16_t((state & ~Queued) | OutOfQueue);
            else if (selected.count(id) && ((state & 0x70) || !(state & Queued)))
                state = uint16_t((state & ~0x70) | Queued);
            // Only records whose flags changed are written, so components already in the right
            // state add nothing to the new level.
            if (state != before) {
                boarddb::setField(comp, boarddb::CompRec::state, state);
                AltPut(boarddb::DbKind::Comp, id, 0, comp);
            }
        }
        while (AltGetDepth() > 0)
            AltPop(1);
        for (int i = 0; i < depth; ++i)
            AltPush();
    }
    rebuildPlacementQueue();
    UInvalidateViews();
    // The command is built here by hand because it did not come from a command table lookup.
    // componentToolCommand rebuilds the list once more after the tool has run.
    if (!selected.empty()) {
        FrameCommand next{ui::PlaceBySelection, "Place by Selection", FrameRun::Frame,
                          cmd::SelectNextMenu,  FrameRule::Parts1,    0,
                          tool::Component};
        componentToolCommand(next);
    }
}

// The component tool's commands of the queue: the tool's handler with the command, then the queue
// list again.
int CMainFrame::componentToolCommand(const FrameCommand& c) {
    toolHandlerCommand(c);
    rebuildPlacementQueue();
    return 1;
}

// ---- repour and regeneration ----

void CMainFrame::repourCopper() {
    // Both a view and a design are needed. The inner block ends the engine command before the
    // views are invalidated.
    CPCBEditorScalableView* view = getActiveView();
    if (!view || !designOpen())
        return;
    {
        EngineCommand bracket(*view);
        engineCalls().initMenu(cmd::Cancel);
        const bool routeMode = engine().currentWindow && engine().currentWindow->mode == ModeRoute;
        if (routeMode) {
            // The route object list is reset and its map marked invalid while vias and markers
            // change. The same routeMode value decides at the end whether the map is marked valid
            // again.
            UrObjListReset();
            routeSwitches().mapValid = 0;
        }
        // Any existing tree is closed first, and a new one is opened just for the duplicate via
        // removal. It is closed again afterwards, so no tree outlives the records it was built
        // from.
        MzQTreeClose();
        MzQTreeInit();
        FrViaRemoveDuplicates();
        MzQTreeClose();
        DrillDrawingUpdate();
        DbRec h;
        DbGet(&h);
        // The pour check's markers go; every other marker stays.
        uint8_t marker[boarddb::ErrorRec::size] = {};
        // Counting down keeps the ids still to be visited below the one being deleted, so the loop
        // skips no marker even if later records move up. Counting up could pass over the second of
        // two neighbouring markers.
        for (int id = h.errorCount; id >= 1; --id) {
            DbErrorGet(id, marker);
            if (boarddb::getField(marker, boarddb::ErrorRec::errorType) == 26)
                DbErrorDelete(id);
        }
        DbGet(&h);
        // Every pour filled anew, and what the fills join marked at once, as after a load.
        services().pourCacheClear();
        if (routeMode)
            routeSwitches().mapValid = 1;
    }
    UInvalidateViews();
}

// Connections are minimized before the copper is poured. Without a view that first part still
// runs, but repourCopper returns at once.
void CMainFrame::regenerateAll() {
    if (!designOpen())
        return;
    CPCBEditorScalableView* view = getActiveView();
    if (view)
        view->beginEngineCommand();
    MinimizeConnections();
    if (engine().currentWindow && engine().currentWindow->mode == ModeRoute) {
        UrObjListReset();
        routeSwitches().mapValid = 0;
    }
    MzQTreeClose();
    // This opens an engine command of its own inside the one begun above, so the begin and end
    // calls on the view have to nest.
    repourCopper();
    UBroadcastToPanes(WM_COMMAND_MESSAGE, 30216, 0);
    if (view) {
        view->endEngineCommand();
        // The mode is reset only after the outer command has ended, when both repour and the pane
        // broadcast are done.
        view->resetEngineMode();
    }
    UInvalidateViews();
}

// ---- new designs ----

void CMainFrame::newDocument(int kind, long lParam) {
    // An lParam of 1 runs the board wizard and ignores kind. Any other value creates the board
    // from the technology template that kind selects.
    if (!activeDocument())
        return;
    if (lParam == 1) {
        // The wizard makes and saves the board; the frame then opens it as File Open does.
        char path[260] = {};
        const int finished = runBoardWizard ? runBoardWizard(path, int(sizeof path))
                                            : LaunchBoardWizard(1, path, int(sizeof path), nullptr);
        // Both a result of 1 and a non-empty path are required. In every other case the current
        // document stays as it is.
        if (finished != 1 || path[0] == '\0')
            return;
        if (openDesign)
            openDesign(path);
        else
            document_.OnOpenDocument(path);
        return;
    }
    const std::string path = templatePathOfKind(kind);
    // With an error code argument the file test returns false on a file system error instead of
    // throwing, so an unreadable path ends in the status message below.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        // For a kind without a template, such as 5, the text ends in a full stop. If a path was
        // found but is no regular file, the path is appended after a colon.
        setStatusText("There is no technology file for this kind of board" +
                      (path.empty() ? std::string(".") : ": " + path));
        return;
    }
    document_.newFromTemplate(path);
}

void CMainFrame::setApplicationLook(int look) {
    // Any value other than Blue or Silver becomes Black, which also covers unknown values in
    // stored settings. The hook receives the corrected value, even if it equals the previous look.
    m_appLook = look == ui::Blue || look == ui::Silver ? look : ui::Black;
    if (onLookChanged)
        onLookChanged(m_appLook);
}

// ---- the backstage ----

void CMainFrame::closeBackstage() {
    // Every backstage action may call this freely: if the backstage is already closed, the
    // callback does not fire again.
    if (!backstage_.isOpen())
        return;
    backstage_.close();
    if (onBackstage)
        onBackstage();
}

// The backstage is closed first and the command is posted rather than run here, so its handler
// does not execute inside the backstage's own event.
void CMainFrame::backstageCommand(int id) {
    closeBackstage();
    host_.postMessage(WM_COMMAND_MESSAGE, id, 0);
}

// A new-document item is sent through the registered message, with the kind and the wizard switch
// as its parameters. Other items become ordinary commands, and a wParam of 0 posts nothing.
void CMainFrame::backstageGallery(BackstagePage page, int item) {
    closeBackstage();
    const BackstageAction a = backstageGalleryAction(page, item);
    if (a.kind == BackstageAction::NewDocument)
        host_.postMessage(newDocumentMessage(), a.wParam, a.lParam);
    else if (a.wParam)
        host_.postMessage(WM_COMMAND_MESSAGE, a.wParam, 0);
}

void CMainFrame::backstageRecent(const std::string& path) {
    closeBackstage();
    if (openDesign)
        openDesign(path);
    else
        document_.OnOpenDocument(path);
}

// Button 2710 is an ordinary command, while the remaining ids go to the help manager. Neither
// branch closes the backstage here.
void CMainFrame::backstageHelp(int button) {
    if (button == 2710) {
        runCommand(32943);
        return;
    }
    m_helpManager.openDocument(unsigned(button), host_);
}

// Changing category this way also empties the placement queue. applySettings activates the
// category on the ribbon directly and so leaves the queue alone.
void CMainFrame::ribbonCategoryChanged(int category) {
    ribbon_.activate(category);
    emptyPlacementQueue();
}

FrameSettings CMainFrame::settings() const {
    FrameSettings s;
    s.appLook = m_appLook;
    // The footprint editor category is saved as Home, because applySettings restores only the
    // ribbon and does not open the footprint layout that belongs to that category.
    s.activeCategory = ribbon_.active() == ribboncat::FootprintEditor ? ribboncat::Home : ribbon_.active();
    s.ribbonMinimised = ribbon_.minimised();
    s.quickAccess = ribbon_.quickAccess();
    return s;
}

void CMainFrame::applySettings(const FrameSettings& s) {
    setApplicationLook(s.appLook);
    ribbon_.activate(s.activeCategory);
    ribbon_.setMinimised(s.ribbonMinimised);
    ribbon_.setQuickAccess(s.quickAccess);
}

// ---- the dispatch of these handlers ----

int CMainFrame::frameDialogs(const FrameCommand& c) {
    Preferences& p = preferences();
    CPCBEditorScalableView* view = getActiveView();
    const int tab = tabView_.activeViewIndex();
    // A result of 1 means the command was handled here, even if a missing view or design left
    // nothing to do. A result of 0 tells the caller that the id is not one of these.
    switch (c.id) {
    case ui::FootprintLibrariesLayout: // Footprint Libraries
    case ui::FootprintLibrariesPane:
        // The command is a toggle: from tab 1 it returns to the design layout and restores the
        // ribbon, and from any other tab it opens the footprint layout.
        if (tab == 1)
            showDesignLayout(true, false, true);
        else
            showFootprintLayout();
        return 1;
    case ui::CloseFootprintEditor:
        showDesignLayout(true, false, true);
        return 1;
    case ui::ShowFootprintLibrariesPane:
        showPane(paneIndexOfId(paneid::FootprintLibraries));
        return 1;
    case ui::DensityGraph: // Density Graph: toggles between the density and design tabs
        showDesignLayout(tab == 2, false, false);
        return 1;
    case ui::DesignView:
        if (tab != 0)
            showDesignLayout(true, false, false);
        return 1;
    case ui::ViewPropertiesPane: // the properties pane (the properties bar decides a dimension's own sheet)
    case ui::Properties:
        showPane(paneIndexOfId(paneid::Properties));
        return 1;
    case ui::ConcealUnusedLayers:
        concealUnused = !concealUnused;
        refreshDisplayBar(true);
        return 1;
    case ui::ConcealAllExceptPcbLayers:
        concealNonPcb = !concealNonPcb;
        refreshDisplayBar(true);
        return 1;
    case ui::ActiveLayer: { // the active layer chosen in the status bar
        const int layer = statusBar_.selectedData(statusid::ActiveLayer);
        // A negative value means no layer is selected. The layer is written inside the engine
        // command, and the views are invalidated once that has ended.
        if (view && layer >= 0) {
            {
                EngineCommand bracket(*view);
                view->engineWindow().layer = uint8_t(layer);
            }
            UInvalidateViews();
        }
        return 1;
    }
    case ui::DrcMode:
        if (const int code = statusBar_.selectedData(statusid::DrcMode); code >= 0)
            setDrcMode(code);
        return 1;
    case ui::TurnDrcOnOff:
        // Turning checking back on goes to 114, so a mode that allowed errors is not remembered:
        // 115 toggles to 116, then to 114.
        setDrcMode(p.ACTIVATE_ON_LINE_DRC ? 116 : 114);
        return 1;
    case ui::RouteCorners: {
        // The table is ordered by status code, starting at 120: code 122 takes commands[2],
        // any-angle corners. The range test below keeps a missing selection, or any other code,
        // from indexing outside it.
        static const int commands[] = {cmd::OrthogonalCorners, cmd::DiagonalCorners, cmd::AnyAngleCorners,
                                       cmd::ArcCorners};
        const int code = statusBar_.selectedData(statusid::RouteCorners);
        if (code >= 120 && code <= 123)
            runEngineCommand(commands[code - 120], true);
        return 1;
    }
    case ui::DisplayNets: // Display Nets, View Clusters: flip reconnection mode
    case ui::ViewClusters: {
        if (view)
            view->beginEngineCommand();
        // The old state is read before the switches run, since they change it. Checking and
        // reconnection then swap: if reconnection was on, checking becomes 1 and reconnection 0,
        // and the reverse otherwise. The mode is restarted each time because reconnection flips on
        // every call.
        const bool reconnect = p.INSTANTANEOUS_RECONN_MODE != 0;
        if (engine().currentWindow)
            setOnlineDrcSwitches(reconnect ? 0 : 1, reconnect ? 1 : 0);
        p.ACTIVATE_ON_LINE_DRC = reconnect ? 1 : 0;
        p.INSTANTANEOUS_RECONN_MODE = reconnect ? 0 : 1;
        p.ALLOW_DRC_ERRORS = 0;
        if (engine().currentWindow) {
            engineCalls().initMenu(cmd::ModeEnd);
            engineCalls().initMenu(cmd::ModeStart);
        }
        if (view)
            view->endEngineCommand();
        UInvalidateViews();
        return 1;
    }
    case ui::HighContrast:
        // The density mode is left out. In other modes the exclusive or flips just bit 0x80 of the
        // window flags, so a second command restores the earlier display.
        if (view && view->engineWindow().mode != ModeDensity) {
            {
                EngineCommand bracket(*view);
                view->engineWindow().flags ^= 0x80;
            }
            UInvalidateViews();
        }
        return 1;
    case ui::PlaceNext:
    case ui::SelectNext:
    case ui::QueueForPlacement:
    case ui::PlaceFromQueue:
    case ui::QuickPlace:
        return componentToolCommand(c);
    case ui::PlaceBySelection:
        placeBySelection();
        return 1;
    case ui::PlaceQueuedPart: // a part chosen from the queue list: out of the queue and carried by the
                              // pointer
        if (view && designOpen() && m_queuedPart > 0) {
            {
                EngineCommand bracket(*view);
                // The component tool must be active before the part is picked up, so it is started
                // here if another tool is current.
                if (view->engineWindow().tool != tool::Component)
                    engineCalls().initMenu(cmd::PartTool);
                pickQueuedPart(m_queuedPart);
            }
            UInvalidateViews();
        }
        m_queuedPart = 0;
        rebuildPlacementQueue();
        return 1;
    case ui::PlaceByCriteria: { // Place by Criteria: the filter queues parts, and the first of them is picked
        int answer = 0;
        if (view && designOpen()) {
            EngineCommand bracket(*view);
            answer = queueByFilter();
        }
        // The rebuild stands first in the condition so that the list is refreshed whatever the
        // filter answered. The tool starts only if the answer is 1 and at least one part is
        // queued.
        if (rebuildPlacementQueue() > 0 && answer == 1)
            componentToolCommand(c);
        UInvalidateViews();
        return 1;
    }
    case ui::MoveStackup: // Move Stackup: the stackup drawing made anew, then carried as Move Part carries
        if (!view || !designOpen())
            return 1;
        {
            EngineCommand bracket(*view);
            // All open alternate levels are closed before the stackup data is read and saved, so
            // the new drawing is not written on top of an unfinished edit.
            while (AltGetDepth() > 0)
                AltPop(1);
            stackup::CLayerStackEditor* editor = nullptr;
            initStackUpData(&editor);
            // The editor stays null if the setup produced none, and then there is nothing to save.
            // Otherwise it is released here right after saving.
            if (editor) {
                saveStackUpData(editor);
                destroyStackUpData(editor);
            }
        }
        // Run after the block above, so the carrying command starts once this engine command has
        // ended.
        runCommand(32797);
        UInvalidateViews();
        return 1;
    case ui::MoveOnOff: { // Move On/Off: the held parts follow the pointer, or stop following it
        if (!view || !designOpen())
            return 1;
        int installed = 0;
        {
            EngineCommand bracket(*view);
            installed = followHeldParts();
        }
        // The toggle runs in both cases, after the bracket has closed. The result of
        // followHeldParts only decides whether the views need redrawing.
        runEngineCommand(cmd::DropToggle, true);
        if (installed)
            UInvalidateViews();
        return 1;
    }
    case ui::ImportDxf: // Import DXF: a new design from the drawing
        document_.importDxf();
        UInvalidateViews();
        return 1;
    case ui::ExportDxf:
        QEL2DXF(LoadFilename);
        return 1;
    case ui::ImportIdf: // Import IDF: a new design from the IDF board, or merged into the open one
        document_.importIdf();
        UInvalidateViews();
        return 1;
    case ui::ExportIdf:
        host_.runIdfDialog(false);
        return 1;
    case ui::NewDesign: // New: the backstage on its New page
        backstage_.openOnNewPage();
        if (onBackstage)
            onBackstage();
        return 1;
    case ui::CheckForUpdates:
        if (!startUpdateAgent()) {
            platform::MessageBoxRequest box;
            box.text = "Can't start Update Agent";
            box.caption = "NimbPCB";
            box.icon = platform::MbIcon::Error;
            platform::messageBox(box);
        }
        return 1;
    case ui::RegenerateAll:
        regenerateAll();
        return 1;
    case ui::RepourCopper:
        repourCopper();
        return 1;
    case ui::Blue:
    case ui::Silver:
    case ui::Black:
        setApplicationLook(c.id);
        return 1;
    default:
        // Ids without a case of their own may still name a pane, which is then shown. A negative
        // index means the id belongs to no pane, and the command is reported as not handled.
        if (const int pane = paneOfCommand(c.id); pane >= 0) {
            showPane(pane);
            return 1;
        }
        return 0;
    }
}

} // namespace pcb
