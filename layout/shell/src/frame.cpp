/*
 * Hands each command number to the first part that accepts it: the active view, the document, a
 * registered hook, the command table, then the view's command map. runCommand() lets panes and
 * status bar follow the design afterwards. For button states, frameState() asks in nearly the same
 * order and feeds the table's rules with a snapshot from commandFacts(). Engine commands for the
 * active view run inside an EngineCommand bracket, and repainting waits until that bracket has
 * closed. The constructor installs program-wide callbacks that the destructor takes out again.
 */
#include "pcb/shell/frame.h"

#include "pcb/shell/hooks.h"
#include "pcb/shell/price_and_order.h"
#include "pcb/shell/vendor_settings.h"

#include "pcb/dialogs/about.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/print_setup.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"

#include "platform/message_box.h"

namespace pcb {

int updateLayerListMessage() {
    // The registered message "PCBEDITOR_UPDATE_LAYERLIST": one number for the whole program.
    return 0xC0A1;
}

int newDocumentMessage() {
    // The registered message "PCBEDITOR_NEW_DOCUMENT".
    return 0xC0A2;
}

int FrameEngine::initMenu(int command) {
    return uigraph_initMenu(command);
}

int FrameEngine::sendCommand(int command) {
    return uigraph_sendCommand(command);
}

int FrameEngine::toolHandler(int tool, int command) {
    return services().toolCommand(tool, command);
}

// The one preset is built on the first call and handed out by reference, so what one caller stores
// in it the next caller reads.
ShapeSheetPreset& shapeSheetPreset() {
    static ShapeSheetPreset preset;
    return preset;
}

// The frame registers itself before it installs anything, because code outside the class finds it
// through UGetMainFrame(). Views join the document in tab order. document_ receives this while the
// frame is still being built, so its constructor must not use members that are set up later.
CMainFrame::CMainFrame(ShellHost& host, bool debugExport)
    : host_(host), document_(this), backstage_(debugExport) {
    registerMainFrame(this);
    SetLockCallback(&UFileLockCallback);
    for (int i = 0; i < CPCBEditorView::Tabs; ++i)
        document_.addView(&tabView_.view(i));
    installShapeSheet(true);
    installViaChooser(true);
    // The rules sheet asks whether the analyzer is to look at changed rules, when it has a
    // manufacturing preset to compare them with.
    dialogs::setAnalyzerPrompt(
        [] { return analysisPresetAvailable() ? promptAnalyzeDesign(-1, -1, -1, -1, -1) : 0; });
}

CMainFrame::~CMainFrame() {
    // The colour scheme last loaded or saved is offered again at the next start. Only a change is
    // written: a key written into a section that had none makes every other key of it read as
    // empty at the next start.
    const std::string scheme = preferences().COLORSCHEME_FILENAME;
    if (UGetProfileString("PREFERENCES", "COLORSCHEME_FILENAME", 513) != scheme)
        UWriteProfileString("PREFERENCES", "COLORSCHEME_FILENAME", scheme);
    SetLockCallback(nullptr);
    m_cursors.clear();
    // The shared callbacks are removed only while this frame is still the registered one. If
    // another frame has registered since, they serve that frame and have to stay.
    if (UGetMainFrame() == this) {
        registerMainFrame(nullptr);
        installShapeSheet(false);
        installViaChooser(false);
        dialogs::setAnalyzerPrompt(nullptr);
    }
}

// ---- routing ----

int CMainFrame::runCommand(int id) {
    // Whatever the command stored, the panes and the status bar show once it is done.
    int ran = 0;
    {
        ++commandDepth_;
        // The destructor lowers the count on each way out of the block, an exception included. The
        // block ends before followDesign(), which therefore runs at the caller's depth and not at
        // the command's.
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{commandDepth_};
        ran = routeCommand(id);
    }
    // This runs even when nobody took the command, and also after a command that was started from
    // inside another one.
    followDesign();
    return ran;
}

// The first taker ends the search, so the order of the tests decides who owns a number that
// several parts know. A return of 0 means that the command was not taken.
int CMainFrame::routeCommand(int id) {
    // The engine's idle step belongs to the design view, whichever tab is shown.
    if (id == cmd::IdleStep)
        return tabView_.designView().onCommand(id);
    if (CPCBEditorScalableView* view = getActiveView(); view && view->onCommand(id))
        return 1;
    if (document_.runCommand(id))
        return 1;
    // A hook comes before the table and so replaces a table row with the same number. Its result
    // is final: a hook that returns 0 does not pass the command on. An entry holding an empty
    // function is skipped.
    if (const auto hook = hooks_.find(id); hook != hooks_.end() && hook->second)
        return hook->second();
    if (const FrameCommand* c = findFrameCommand(id))
        return tableCommand(*c);
    switch (id) {
    case ui::About:
        dialogs::RunAbout(host_.layoutDialogs(), backstageVersionLine() + ". " + backstageNoticeLine());
        return 1;
    case ui::PrintSetup:
        dialogs::RunPrintSetup(host_.layoutDialogs());
        return 1;
    case ui::Help:
        m_helpManager.openDocument(ui::Help, host_);
        return 1;
    case ui::DesignTab:
    case ui::FootprintTab:
    case ui::DensityTab:
        // The tab index is the distance from ui::DesignTab, so the three tab numbers must stay
        // consecutive and in the order of the views.
        tabView_.activateView(id - ui::DesignTab);
        return 1;
    case ui::DensityFine:
    case ui::DensityMedium:
    case ui::DensityCoarse:
        // The density grid keys belong to the density view, which has taken them when it is
        // shown; over the other views they do nothing.
        return 1;
    default:
        break;
    }
    // A command of a view's context menu or keys that stands for an engine command: the engine
    // command of the active view's current map, run in the view's bracket.
    if (CPCBEditorScalableView* view = getActiveView()) {
        // A result of 0 means that the map has no engine command for this number, and the command
        // then counts as not taken.
        if (const int command = CommandMapEngineFor(view->commandMap(), id)) {
            view->engineCommand(command);
            if (command == cmd::Undo)
                view->revalidateMode();
            return 1;
        }
    }
    return 0;
}

// Gathers in one go what the table's rules look at, so that the rules themselves need no engine or
// database. Without an active view or an open design the matching facts keep their defaults.
// withStore asks for the part counts, which cost three walks through the edit store.
FrameFacts CMainFrame::commandFacts(bool withStore) {
    FrameFacts f;
    const Preferences& p = preferences();
    f.designOpen = designOpen();
    if (CPCBEditorScalableView* view = getActiveView()) {
        // The bracket covers just the reading of the view's engine window and closes before the
        // database is read. f.allowed points into the view and is not a copy, so the facts should
        // be used at once and not kept.
        EngineCommand bracket(*view);
        const EngineWindow& w = view->engineWindow();
        f.view = true;
        f.tool = w.tool;
        f.kinds = w.selectFilter;
        f.mode = w.mode;
        f.dragging = w.operationActive != 0;
        f.highContrast = (w.flags & 0x80) != 0;
        f.allowed = &view->allowedCommands();
    }
    if (f.designOpen) {
        DbRec h;
        DbGet(&h);
        f.components = h.compCount;
        f.storeCount = AltGetMax();
        uint8_t lev[boarddb::LevRec::size] = {};
        // Layers count from 1. The loop stops at the first one with the jumper flag, since the
        // rules ask only whether such a layer exists.
        for (int l = 1; l <= h.layerCount && !f.jumperLayer; ++l) {
            LevGet(l, lev);
            f.jumperLayer = (boarddb::getField(lev, boarddb::LevRec::flags) & boarddb::LevFlagJumper) != 0;
        }
        if (withStore) {
            f.parts = CountSelectedParts(false, false);
            f.partsInCluster = CountSelectedParts(true, false);
            f.partsOutsideCluster = CountSelectedParts(false, true);
        }
    }
    f.footprintEdit = dispatchState().footprintEditActive != 0;
    f.toolCallback = engine().toolCallback != nullptr;
    f.tab = tabView_.activeViewIndex();
    f.shapeKind = m_shapeKind;
    f.queued = int(ribbon_.queue().size());
    f.appLook = m_appLook;
    f.concealUnused = concealUnused;
    f.concealNonPcb = concealNonPcb;
    f.AUTOTOOL = p.AUTOTOOL;
    f.SELECTION_FILTER = p.SELECTION_FILTER;
    f.ALLOW_COMP_EDITS = p.ALLOW_COMP_EDITS;
    f.INSTANTANEOUS_RECONN_MODE = p.INSTANTANEOUS_RECONN_MODE;
    return f;
}

// Hooks are not asked here: a number known only to a hook gets its state from the later steps, and
// a number nobody knows gets a default FrameState.
FrameState CMainFrame::frameState(int id) {
    // The active view and the document decide their own commands, as they see them first.
    if (CPCBEditorScalableView* view = getActiveView())
        if (const auto state = view->commandState(id))
            return {state->enabled, state->checked};
    if (const auto state = document_.commandState(id))
        return {state->enabled, state->checked};
    // The edit store is walked only for rules that count selected parts, which keeps the state of
    // the other buttons cheap to work out.
    if (const FrameCommand* c = findFrameCommand(id))
        return frameCommandState(*c, commandFacts(ruleReadsStore(c->rule)));
    switch (id) {
    case ui::About:
    case ui::PrintSetup:
    case ui::Help:
    case ui::Exit:
        return {true, false};
    case ui::DesignTab:
    case ui::FootprintTab:
    case ui::DensityTab:
        return {true, tabView_.activeViewIndex() == id - ui::DesignTab};
    case ui::DensityFine:
    case ui::DensityMedium:
    case ui::DensityCoarse:
        return {designOpen(), false};
    default:
        break;
    }
    if (CPCBEditorScalableView* view = getActiveView())
        return {CommandMapEngineFor(view->commandMap(), id) != 0 && designOpen(), false};
    return {};
}

CommandState CMainFrame::commandState(int id) {
    const FrameState s = frameState(id);
    return {s.enabled, s.checked};
}

long CMainFrame::onMessage(int message, int wParam, long lParam) {
    if (message == WM_COMMAND_MESSAGE) {
        runCommand(wParam);
    } else if (message == updateLayerListMessage()) {
        ++layerListUpdates;
        // lParam names the sender. When it is this frame's own address the combo is left alone;
        // another value, such as the 1 sent by refreshDisplayBar(), refills it.
        if (lParam != long(reinterpret_cast<intptr_t>(this)))
            fillActiveLayerCombo(concealUnused, concealNonPcb);
    } else if (message == newDocumentMessage()) {
        newDocument(wParam, lParam);
    }
    return 0;
}

// The inner block closes the bracket before the views are invalidated. Without an active view
// nothing happens, although tableCommand() still reports the command as taken.
void CMainFrame::runEngineCommand(int command, bool redraw) {
    CPCBEditorScalableView* view = getActiveView();
    if (!view)
        return;
    {
        EngineCommand bracket(*view);
        engineCalls().initMenu(command);
    }
    if (redraw)
        UInvalidateViews();
}

void CMainFrame::notBuilt(int id) {
    setStatusText(notBuiltMessage(id));
}

// Carries out a table row in the way its run field says. Apart from Frame rows, which return their
// handler's own answer, a known row returns 1 even if it did nothing, so the search in
// routeCommand() ends here.
int CMainFrame::tableCommand(const FrameCommand& c) {
    switch (c.run) {
    case FrameRun::Tool:
        startTool(c);
        return 1;
    case FrameRun::Shape:
        switch (c.id) {
        case ui::PartKeepIn:
        case ui::PartKeepOut:
            // The kind is the distance from 33285, so renumbering these two commands would change
            // the value stored. The height kinds below are taken from 33287 in the same way.
            m_partConstraintKind = c.id - 33285;
            break;
        case ui::AddEditPlaceOutline:
            m_partConstraintKind = 2;
            break;
        case ui::AddEditInsertionOutline:
            m_partConstraintKind = 3;
            break;
        case ui::HeightKeepIn:
        case ui::HeightKeepOut:
            m_heightConstraintKind = c.id - 33287;
            break;
        default:
            break;
        }
        startShapeTool(c.param);
        return 1;
    case FrameRun::Insert:
        insertObstacle(c.id);
        return 1;
    case FrameRun::Engine:
        runEngineCommand(c.engine, (c.flags & framecmd::Notify) != 0);
        return 1;
    case FrameRun::ToolHandler:
        toolHandlerCommand(c);
        return 1;
    case FrameRun::Frame:
        return frameHandler(c);
    case FrameRun::NotBuilt:
        notBuilt(c.id);
        return 1;
    case FrameRun::Empty:
        return 1;
    }
    return 0;
}

void CMainFrame::toolHandlerCommand(const FrameCommand& c) {
    CPCBEditorScalableView* view = getActiveView();
    if (!view)
        return;
    // Declared outside the block because the outcome is acted on after the bracket has closed.
    int taken = 0;
    {
        EngineCommand bracket(*view);
        // Select Next of the part and marker tools walks what the selection filter offered at the
        // last pick, as the menus' Select Next does; otherwise it is the tool's next-object step.
        if ((c.id == ui::SelectNext || c.id == ui::SelectNextError) && SelectNextWalks())
            taken = engineCalls().initMenu(cmd::SelectNextMenu);
        else
            taken = engineCalls().toolHandler(c.tool, c.engine);
    }
    // A tool whose handler does not take the command is one of the tools still to come.
    if (!taken)
        notBuilt(c.id);
    else if (c.flags & framecmd::Notify)
        UInvalidateViews();
}

// ---- state kept for the panes and the status bar ----

void CMainFrame::setStatusText(const std::string& text) {
    statusBar_.setText(statusid::Message, text);
    host_.setStatusText(text);
}

// The queue and the queued part's number are cleared together, so that the number cannot refer to
// an entry that is gone.
void CMainFrame::emptyPlacementQueue() {
    ribbon_.clearQueue();
    m_queuedPart = 0;
}

// The count rises even when no display bar is attached to do the refresh.
void CMainFrame::refreshOverview(bool discard, bool onlyIfStale) {
    ++overviewRefreshes;
    if (displayBar.refreshOverview)
        displayBar.refreshOverview(discard, onlyIfStale);
}

void CMainFrame::showZoom(double factor) {
    zoomShown = factor;
    if (displayBar.showZoom)
        displayBar.showZoom(factor);
}

void CMainFrame::refreshPanes() {
    // The display bar is not in this list and has refreshDisplayBar() for itself. A pane without a
    // receiver is skipped.
    for (const Pane p : {Pane::Layers, Pane::Padstacks, Pane::Footprints, Pane::Packages, Pane::Components,
                         Pane::Obstacles, Pane::Text, Pane::Nets})
        if (const PaneReceiver& receiver = pane(p))
            receiver(WM_COMMAND_MESSAGE, cmd::Refresh, RefreshDesignChanged);
}

void CMainFrame::refreshDisplayBar(bool notify) {
    // An installed callback takes over the whole job, the notification included. Only without one
    // are the pane message and the layer list broadcast sent from here.
    if (displayBar.refresh) {
        displayBar.refresh(notify);
        return;
    }
    if (pane(Pane::DisplayBar))
        pane(Pane::DisplayBar)(WM_COMMAND_MESSAGE, cmd::Refresh, 0);
    // The display bar tells the layer lists with a sender value of its own.
    if (notify)
        UBroadcastToPanes(updateLayerListMessage(), 0, 1);
}

// ---- operations other parts call ----

void CMainFrame::commitEdit() {
    CPCBEditorScalableView* view = getActiveView();
    if (!view || !designOpen())
        return;
    EngineCommand bracket(*view);
    // Edits can be nested, so levels are popped until none is open. The argument 1 keeps the
    // changes, where AltDiscardAll() passes 0. The engine's cancel command comes last, when
    // nothing is left open for it to drop.
    while (AltGetDepth() > 0)
        AltPop(1);
    host_.keyPressedSincePoll(PollKey::Escape);
    engineCalls().initMenu(cmd::Cancel);
}

std::string CMainFrame::windowTitle() const {
    std::string title = fileState().windowTitle;
    std::string vendor;
    const std::string& program = fileState().programTitle;
    // The name goes in only when the title begins with the program title: with program "Layout"
    // and vendor "Lab", "Layout - a" becomes "Layout For Lab - a". A missing or empty vendor
    // leaves the title as it is.
    if (VendorSetting(vendor, "GENERAL", "Vendor_Name") && !vendor.empty() && title.rfind(program, 0) == 0)
        title.insert(program.size(), " For " + vendor);
    return title;
}

// Returns true only when the click moved to another pane and the open edit was committed for it.
// Clicking A, B and B again gives false, true, false. With properties given, that pane is
// remembered instead and the edit stays open.
bool CMainFrame::frameClicked(void* pane, void* properties) {
    if (m_hLastClickedPane && m_hLastClickedPane != pane) {
        if (properties) {
            m_hLastClickedPane = properties;
            return false;
        }
        if (CPCBEditorScalableView* view = getActiveView()) {
            m_hLastClickedPane = pane;
            commitEdit();
            if (ViewWindow* w = view->viewWindow())
                w->invalidate();
            return true;
        }
    }
    m_hLastClickedPane = pane;
    return false;
}

// Also forgets the last clicked pane, so the next click counts as a first one and commits nothing.
// Returns 0 when there is no active view and 1 otherwise.
int CMainFrame::abandonEdit() {
    m_hLastClickedPane = nullptr;
    CPCBEditorScalableView* view = getActiveView();
    if (!view)
        return 0;
    {
        EngineCommand bracket(*view);
        // A shape begun and not finished (an obstacle entry created with fewer than two corners)
        // is dropped with everything open; otherwise the open edits are kept.
        bool unfinished = false;
        // Sized for the largest record, because AltLoad() fills it with whatever kind the entry
        // has. The corner count may be read only after the kind test has shown that the buffer
        // holds an obstacle.
        std::vector<uint8_t> record(static_cast<size_t>(UnionBufferSize));
        for (int at = designOpen() ? AltGetMax() : 0; at >= 1 && !unfinished; --at) {
            AltView entry{};
            AltLoad(at, &entry, record.data());
            if (entry.kind == boarddb::DbKind::Obs && (entry.flags & (kAltViewNew | kAltViewCreatedToo)) &&
                boarddb::getField(record.data(), boarddb::ObsRec::cornerCount) < 2)
                unfinished = true;
        }
        // One unfinished shape decides for all levels: a new obstacle with 1 corner pops each of
        // them with 0, while one with 2 corners lets them be popped with 1.
        while (designOpen() && AltGetDepth() > 0)
            AltPop(unfinished ? 0 : 1);
        host_.keyPressedSincePoll(PollKey::Escape);
        engineCalls().initMenu(cmd::Cancel);
    }
    if (ViewWindow* w = view->viewWindow())
        w->invalidate();
    return 1;
}

void CMainFrame::applyStartupSwitches() {
    Preferences& p = preferences();
    // Flags is indexed by letter, counting from 'a' as 0. With one of these four set, the first
    // two preferences are left untouched and nothing is posted for them; the third is handled
    // regardless.
    const bool startupMode = Flags['e' - 'a'] || Flags['i' - 'a'] || Flags['l' - 'a'] || Flags['n' - 'a'];
    if (p.ACTIVATE_ON_LINE_DRC && !startupMode) {
        p.ACTIVATE_ON_LINE_DRC = 0;
        host_.postCommand(30446);
    }
    // With both preferences on, 30446 is posted twice and 30448 once, and ACTIVATE_ON_LINE_DRC is
    // left at 1. Each preference is written before its command is posted.
    if (p.INSTANTANEOUS_RECONN_MODE && !startupMode) {
        p.ACTIVATE_ON_LINE_DRC = 1;
        host_.postCommand(30446);
        p.INSTANTANEOUS_RECONN_MODE = 0;
        host_.postCommand(30448);
    }
    if (p.ALLOW_COMP_EDITS) {
        p.ALLOW_COMP_EDITS = 0;
        runCommand(30442);
    }
}

// ---- helpers of several commands ----

int CountSelectedParts(bool inClusters, bool outsideClusters) {
    // Counts the components in the edit store, leaving out entries marked as deleted. If both
    // arguments are true, inClusters wins. For three parts with one in a cluster, (false, false)
    // gives 3, (true, false) gives 1 and (false, true) gives 2.
    int total = 0, inside = 0, outside = 0;
    if (!designOpen())
        return 0;
    uint8_t comp[boarddb::CompRec::size] = {};
    for (int at = AltGetMax(); at >= 1; --at) {
        AltView entry{};
        if (!GetAltView(at, &entry) || entry.kind != boarddb::DbKind::Comp || (entry.flags & kAltViewDelete))
            continue;
        ++total;
        // The entry carries only kind, id and flags as far as needed here; the cluster number has
        // to come from the component record itself.
        AltGet(boarddb::DbKind::Comp, entry.id, comp);
        ++(boarddb::getField(comp, boarddb::CompRec::cluster) != 0 ? inside : outside);
    }
    return inClusters ? inside : outsideClusters ? outside : total;
}

void AltDiscardAll() {
    while (designOpen() && AltGetDepth() > 0)
        AltPop(0);
}

// The arguments are the states wanted, and a command is sent only for a switch that differs from
// its preference. Asking for what is already set sends nothing.
void setOnlineDrcSwitches(int reconnect, int drc) {
    const Preferences& p = preferences();
    CMainFrame* f = UGetMainFrame();
    const auto send = [f](int command) {
        if (f)
            f->engineCalls().sendCommand(command);
        else
            uigraph_sendCommand(command);
    };
    // Both comparisons are made before the first send, because p refers to the live preferences
    // and a command may change them.
    const bool reconnectMatches = (p.INSTANTANEOUS_RECONN_MODE != 0) == (reconnect != 0);
    const bool drcMatches = (p.ACTIVATE_ON_LINE_DRC != 0) == (drc != 0);
    if (reconnectMatches) {
        if (!drcMatches)
            send(cmd::RouteArtwork);
        return;
    }
    if (drcMatches) {
        send(cmd::PlaceMode);
    } else if (reconnect) {
        // When both differ, the order depends on the direction: PlaceMode, which alone serves a
        // reconnection change, goes last when reconnection is wanted and first when it is not.
        send(cmd::RouteArtwork);
        send(cmd::PlaceMode);
    } else {
        send(cmd::PlaceMode);
        send(cmd::RouteArtwork);
    }
}

} // namespace pcb
