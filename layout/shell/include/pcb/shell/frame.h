#pragma once
// The main frame as the application, the document, the views, the engine's hooks and its windows
// see it. It owns the document and the tab view, the ribbon's state, the backstage, the status
// bar and the places of the twelve panes; it routes every UI command (the active view first,
// then the document, then its own table, frame_commands.h) into the engine, each engine call
// inside the active view's bracket, and tells the panes and the views what changed. Its window
// (wx/main_frame_window.h) shows these models and hands the user's input back as commands. One
// frame exists at a time; the hooks find it by UGetMainFrame.

#include "pcb/commands.h"
#include "pcb/shell/backstage.h"
#include "pcb/shell/cursors.h"
#include "pcb/shell/document.h"
#include "pcb/shell/frame_commands.h"
#include "pcb/shell/frame_settings.h"
#include "pcb/shell/help_manager.h"
#include "pcb/shell/pane_places.h"
#include "pcb/shell/ribbon.h"
#include "pcb/shell/scalable_view.h"
#include "pcb/shell/shell_host.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/views.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pcb {

// Messages of the shell: the window system's command message and the two registered messages,
// "PCBEDITOR_UPDATE_LAYERLIST" (the layer lists refresh) and "PCBEDITOR_NEW_DOCUMENT" (wParam a
// template kind 1 to 4, lParam 0 a new design from it, 1 the new-board wizard).
inline constexpr int WM_COMMAND_MESSAGE = 0x0111;
// The lParam of the panes' refresh (30050) that says the design they show changed: each pane
// reads all its rows from the design again before it mirrors the selection. A refresh with 0
// only mirrors the selection: the rows it reads again are those the selection touches and, in
// the footprints, padstacks and nets panes, all of them only when a record count changed,
// which a footprint loaded into the editor over one of another name does not change.
inline constexpr long RefreshDesignChanged = 1;
int updateLayerListMessage();
int newDocumentMessage();

// The receivers of UBroadcastToPanes, in the order the broadcast of 30050 reaches them.
enum class Pane {
    PropertiesBar,
    Layers,
    Padstacks,
    Footprints,
    Packages,
    Components,
    Obstacles,
    Text,
    Nets,
    Errors,
    DisplayBar,
    Count
};

// How the frame calls the engine: the dispatcher, its send variant and a tool's handler called
// directly. A test puts a recorder in front of the engine.
class FrameEngine {
public:
    virtual ~FrameEngine() = default;
    virtual int initMenu(int command);
    virtual int sendCommand(int command);
    // 0 when the tool's handler did not take the command (or the tool is not built).
    virtual int toolHandler(int tool, int command);
};

// The obstacle type that the new-shape sheet preselects and whether it accepts it at once.
struct ShapeSheetPreset {
    int type = 22; // none
    int autoAccept = 0;
    int startPage = -1; // the page the sheet opens on, -1 for its own choice
};
ShapeSheetPreset& shapeSheetPreset();
// Lends the shape tools the shape property sheet (the preset above consumed as it opens) and
// the text tool "Add/Edit Text".
void installShapeSheet(bool on);
// Lends the router "Via Selection" and "Trace Width", and the net connection tool "Modify Nets".
void installViaChooser(bool on);

class CMainFrame {
public:
    // `debugExport` adds the backstage's Export page.
    explicit CMainFrame(ShellHost& host, bool debugExport = false);
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    ShellHost& host() { return host_; }
    CPCBEditorDoc& document() { return document_; }
    CPCBEditorDoc* activeDocument() { return &document_; }
    CPCBEditorView& tabView() { return tabView_; }

    // ---- the four view getters ----
    CPCBEditorScalableView* getActiveView() { return tabView_.activeView(); }
    CPCBEditorDesignView* getDesignView() { return &tabView_.designView(); }
    CPCBEditorFootprintView* getFootprintView() { return &tabView_.footprintView(); }
    CPCBEditorDensityView* getDensityView() { return &tabView_.densityView(); }

    // ---- command routing ----
    // Runs a UI command as the ribbon, a menu, a key or a context menu gives it; 1 when something
    // ran it.
    int runCommand(int id);
    // What the command's elements show.
    FrameState frameState(int id);
    CommandState commandState(int id);
    // The facts the rules read (the store is walked only when `withStore`).
    FrameFacts commandFacts(bool withStore);
    // A posted or sent window message: WM_COMMAND, or one of the registered messages. 0 always,
    // as the frame's handlers answer.
    long onMessage(int message, int wParam, long lParam);
    // The engine the frame calls (null: the real one).
    void setEngine(FrameEngine* engine) { engine_ = engine; }
    FrameEngine& engineCalls() { return engine_ ? *engine_ : realEngine_; }
    // The bracket around `uigraph_initMenu(command)`, the views redrawn after it when asked;
    // nothing without an active view. The panes follow what it stored (followDesign).
    void runEngineCommand(int command, bool redraw);

    // ---- the frame's parts ----
    RibbonState& ribbon() { return ribbon_; }
    Backstage& backstage() { return backstage_; }
    PcbStatusBar& statusBar() { return statusBar_; }
    PaneState& panes() { return panes_; }
    // The broadcast receiver of a pane; none while the pane is not built.
    using PaneReceiver = std::function<void(int message, int wParam, long lParam)>;
    void setPane(Pane pane, PaneReceiver receiver) { receivers_[size_t(pane)] = std::move(receiver); }
    const PaneReceiver& pane(Pane pane) const { return receivers_[size_t(pane)]; }
    // A command that a window library runs in place of its table entry (the footprint wizard);
    // `run` answers 1 when it ran. The entry's rule still decides when the command is enabled.
    void setCommandHook(int id, std::function<int()> run) { hooks_[id] = std::move(run); }
    // Told when the footprint layout is entered (true) and left (false): the footprint tools
    // open and close their library session.
    void setFootprintLayoutHook(std::function<void(bool)> hook) { footprintLayoutHook_ = std::move(hook); }

    // ---- frame operations other parts call ----
    void showPane(int index) { panes_.show(index); }
    void commitEdit();
    int abandonEdit();
    // A left button press inside the frame (never in a pop-up menu): `pane` is the window of the
    // spreadsheet pane that holds the clicked window (Layers to Errors; null outside them) and
    // `properties` the properties bar's window when the click lies in it (else null). A click
    // that leaves the pane clicked last ends the pending edit on the active view, keeping it,
    // cancels the tool, redraws the view and tells the panes; a click into the properties bar
    // does not. True when it ended the edit.
    bool frameClicked(void* pane, void* properties);
    // The main window's title: the engine's, with the program's name followed by " For " and the
    // vendor's name when the vendor settings name one.
    std::string windowTitle() const;
    void showDesignLayout(bool design, bool force, bool restoreRibbon);
    void showFootprintLayout();
    // The one place where a change to the design or the selection reaches what shows it: when
    // something was stored into the design since the last call (by a command, a gesture in a
    // view, a pane's edit, a dialog, a batch run at its end), every pane reloads its rows (30050
    // with RefreshDesignChanged), the views are painted anew, the display bar reloads its
    // layers, colours and overview, and the active-layer list, the placement queue and the status
    // bar their figures; when only the selection moved (a pick in a view or a pane), every pane
    // shows the working set (30050 with 0) and the status bar what is held. No command or pane
    // names the panes it changed. It waits while an engine command is open or a batch steps; the
    // window calls it when idle, runCommand after each outermost command. True when it refreshed.
    bool followDesign();
    // The data panes (all but the errors pane) read the design again (30050 with
    // RefreshDesignChanged).
    void refreshPanes();
    void refreshDisplayBar(bool notify);
    void refreshOverview(bool discard, bool onlyIfStale);
    void emptyPlacementQueue();
    int rebuildPlacementQueue();
    void fillActiveLayerCombo(bool concealUnused, bool concealNonPcb);
    void setDrcMode(int code);
    std::string getMeasureText(int tool) const {
        return tool == tool::Measure ? m_measureText : std::string();
    }
    void showZoom(double factor);
    // The display bar's operations, set while its window lives; without them the frame only
    // counts the calls and tells the layer lists itself.
    struct DisplayBarCalls {
        std::function<void(bool notifyPanes)> refresh;
        std::function<void(bool discard, bool onlyIfStale)> refreshOverview;
        std::function<void(double zoom)> showZoom;
    };
    DisplayBarCalls displayBar;
    // The engine's message element (USetStatusText).
    void setStatusText(const std::string& text);
    // The status bar's update handlers (Active Command, Errors, Units, Grid, the active layer, the
    // DRC, routing and corner modes, the pointer's coordinates), as the idle update runs them.
    void updateStatusBar();
    // The user chose an entry of a status-bar list (the entry's data): the list's command runs.
    void statusChoice(int id, int data);
    // The application look (33301-33303), as its command sets it.
    void setApplicationLook(int look);
    // The backstage's items: a command closes the backstage and is posted; a gallery item
    // closes it and posts its message (backstage.h); a recent design opens; the Help page's
    // buttons open their documents or check for updates.
    void backstageCommand(int id);
    void backstageGallery(BackstagePage page, int item);
    // The Quick Edit gallery's item `index` (over its groups in order) chosen: its command is
    // remembered as the gallery's and runs. False for an index outside the gallery.
    bool quickEdit(int index);
    void backstageRecent(const std::string& path);
    void backstageHelp(int button);
    void closeBackstage();
    // The ribbon's category changed: the placement-queue list is emptied.
    void ribbonCategoryChanged(int category);
    // The state kept between runs (frame_settings.h), and taking it back at the next start; the
    // window adds and applies the pane layout.
    FrameSettings settings() const;
    void applySettings(const FrameSettings& settings);
    // The start-up switches of the engine's preferences: on-line DRC and reconnection are posted
    // as their toggles unless the command line chose a start-up mode (switches e, i, l, n);
    // pin editing is switched off with 30442.
    void applyStartupSwitches();

    // Told the name of each design opened or saved (the recent-file list).
    std::function<void(const std::string&)> onDocumentNamed;
    // The recent designs for the backstage's Recent page.
    std::function<std::vector<std::string>()> recentFiles;
    // Opens a design as File Open does after its chooser (the Recent page, the wizard's design).
    std::function<int(const std::string&)> openDesign;
    // Runs the new-board wizard: 1 when it finished, with the new board's path in `path` (`size`
    // bytes); LaunchBoardWizard of BoardWizard unless a caller puts another in.
    std::function<int(char* path, int size)> runBoardWizard;
    // The window's parts that follow the frame: the look changed, the backstage opened.
    std::function<void(int look)> onLookChanged;
    std::function<void()> onBackstage;

    // ---- state ----
    int m_shapeKind = 0;
    int m_partConstraintKind = -1;
    int m_heightConstraintKind = -1;
    int m_queuedPart = 0;
    int m_appLook = 33303;
    int m_activeCommandText = 503;
    void* m_hLastClickedPane = nullptr;
    std::string m_measureText;
    CCursorsManager m_cursors;
    CHelpManager m_helpManager;
    bool closing = false; // set when the frame is asked to close
    // The display bar's two filters of the layer lists.
    bool concealUnused = false, concealNonPcb = false;
    double zoomShown = 0;
    int overviewRefreshes = 0, layerListUpdates = 0;
    int layoutShown = 0; // 0 design, 1 footprint

private:
    // The command's way to whoever runs it (the active view, the document, a hook, the table).
    int routeCommand(int id);
    int tableCommand(const FrameCommand& c);
    int frameHandler(const FrameCommand& c);
    int frameDialogs(const FrameCommand& c);
    int componentToolCommand(const FrameCommand& c);
    void toolHandlerCommand(const FrameCommand& c);
    void startTool(const FrameCommand& c);
    void startShapeTool(int kind);
    // The frame's shape kind and the kind of the shapes the tool makes.
    void setShapeKind(int kind);
    void insertObstacle(int id);
    void copySelection();
    void selectPin(bool moving);
    void repourCopper();
    void regenerateAll();
    void placeBySelection();
    void newDocument(int kind, long lParam);
    void notBuilt(int id);
    ShellHost& host_;
    CPCBEditorDoc document_;
    CPCBEditorView tabView_;
    RibbonState ribbon_;
    Backstage backstage_;
    PcbStatusBar statusBar_;
    PaneState panes_;
    std::array<PaneReceiver, size_t(Pane::Count)> receivers_;
    std::map<int, std::function<int()>> hooks_;
    std::function<void(bool)> footprintLayoutHook_;
    bool footprintLayoutOpen_ = false;
    FrameEngine realEngine_;
    FrameEngine* engine_ = nullptr;
    bool inLayout_ = false;
    int commandDepth_ = 0;
    // What the design was when the panes last showed it (followDesign).
    struct DesignStamp {
        bool open = false;
        uint32_t changes = 0;
        uint8_t database = 0;
        uint32_t selection = 0;
        bool operator==(const DesignStamp&) const = default;
        bool sameDesign(const DesignStamp& o) const {
            return open == o.open && changes == o.changes && database == o.database;
        }
    };
    static DesignStamp designStamp();
    DesignStamp shownStamp_;
};

// Walks the edit store from its last entry to its first and counts the component entries not
// marked removed: those in a cluster when `inClusters`, else those outside one when
// `outsideClusters`, else all.
int CountSelectedParts(bool inClusters, bool outsideClusters);
// Closes every open level of the edit store, discarding it.
void AltDiscardAll();
// Sends the engine's toggles (30446 on-line DRC, 30448 reconnection) so that its switches end as
// asked.
void setOnlineDrcSwitches(int reconnect, int drc);

} // namespace pcb
