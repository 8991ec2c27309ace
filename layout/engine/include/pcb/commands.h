#pragma once
// The engine's command spine: every command of an editing view arrives here as a 16-bit engine
// command number. uigraph_initMenu offers it to the tool call-back, handles its own commands
// (tools, mode switches, undo, Select Next), and passes the rest to the mode's handler, which
// passes what it leaves to the current tool. The mode and tool handlers of the editing,
// routing and placement subsystems reach the dispatcher through EngineServices; until they
// exist its defaults answer "not handled".

#include <cstdint>
#include <functional>
#include <string>

namespace pcb {

// Window modes.
enum EngineMode : int32_t {
    ModeRoute = 30832,
    ModeArtwork = 30834,
    ModeDensity = 30836,
    ModePlace = 30840,
    ModePlaceReconnect = 30880,
};

// Command numbers the dispatcher and its services use by name.
namespace cmd {
inline constexpr int ButtonDown = 30014, PointerMoved = 30016, DragStep = 30018, BoxPick = 30020;
inline constexpr int Pick = 30022, PickAdd = 30024, Cancel = 30026, OtherEditMode = 30028;
inline constexpr int MenuInit = 30030, ModeStart = 30032, ModeEnd = 30034, ToolReplaced = 30035;
inline constexpr int RedrawTemp = 30036, Finish = 30038, EraseTemp = 30044, GridChanged = 30046;
inline constexpr int Refresh = 30050, IdleStep = 30052, FollowPointer = 30054, HighlightSelection = 30056;
inline constexpr int ContextMenu = 30061, CloseProgram = 30116, Undo = 30254;
inline constexpr int RouteBoard = 30278, ResumeRouting = 30280, BatchCheck = 30286, BatchCheckCde = 30288;
inline constexpr int MinimiseConnections = 30368, DropToggle = 30402, LayerVisibility = 30496, RouteArtwork = 30446, PlaceMode = 30448;
inline constexpr int SelectionFilter = 30724, SelectNext = 44048, SelectNextKind = 44050;
// The program's Select Next (its menus and context menus); each tool's next-object step.
inline constexpr int SelectNextMenu = 34442;
inline constexpr int ConnectPins = 30392, DeleteConnection = 30394, DisconnectPin = 30396, NameNet = 30398;
// Route mode's pick of a component whose connections are routed or unrouted.
inline constexpr int PickPartToRoute = 30272;
inline constexpr int CleanupDesign = 30244;
} // namespace cmd

// Tools: the command that chooses a tool is its identifier.
namespace tool {
inline constexpr int None = 0, FootprintOrigin = 30218, DrillChart = 30236, Dimension = 30248;
inline constexpr int RowColumn = 30414, Track = 30422, Route1 = 30424, Route2 = 30426, Route3 = 30428,
                         Route4 = 30430;
inline constexpr int Component = 34346, Component2 = 34348, ComponentFootprint = 34358;
inline constexpr int Text = 34386, Obstacle = 34398, NetConnect = 34404, Error = 34426;
inline constexpr int Measure = 34498, Block = 44038, AutoSegTrack = 34464;
} // namespace tool

// What the dispatcher asks of the subsystems that are built on it (interactive editing,
// routing, placement, checks, pours, outputs, dialogs). Every default answers "not handled"
// or does nothing, so a command for a subsystem that is not there yet is reported, never fatal.
class EngineServices {
public:
    virtual ~EngineServices() = default;
    // The handler of a window mode. The default answers the mode protocol (menu, start, end,
    // repaint and refresh steps) for a mode with nothing to draw and passes every other
    // command to the tool stage.
    virtual int modeCommand(int mode, int command);
    // The handler of a tool other than the ones the engine core holds (no tool, the net
    // connection tool, the component and track picks); 0 = not handled.
    virtual int toolCommand(int tool, int command);
    // The router: allocating it for a batch sweep (1 done), starting a route sweep with its
    // operation code (4 or 5), starting a check sweep (kind 0 check, 1 CDE check).
    virtual int routerAlloc() { return 0; }
    // What a check sweep needs allocated (1 done); the router's memory unless the checks say
    // otherwise.
    virtual int checkSweepAlloc() { return routerAlloc(); }
    virtual void startRouteSweep(int operation) { (void)operation; }
    virtual void startCheckSweep(int kind) { (void)kind; }
    // The net name dialog: the name chosen, starting at `proposed`; false when cancelled. The
    // default asks the window the program lends (setNetNameAsker), else keeps the name proposed.
    virtual bool netNameDialog(std::string& name);
    // Clean-ups after loads and edits that belong to other subsystems.
    virtual void freeViaRemoveDuplicates() {}
    // The default hands it to the pour engine's PlaneServices.
    virtual void pourCacheClear();
    virtual void drillDrawingUpdate() {}
    // The stackup drawing's design name after a save under a new name.
    virtual void stackupSaveAs(const std::string& from, const std::string& to) { (void)from, (void)to; }
    // Converts the design to a metric or an inch workspace of the given kind (0, 1, 2); 0 when
    // no conversion is available.
    virtual int convertWorkspace(bool metric, int kind, bool nowMetric) { return (void)metric, (void)kind, (void)nowMetric, 0; }
    // Photoplot and pour outputs; each answers 1 done, 0 failed, NotAvailable when the
    // subsystem is not there. The aperture list is written next to `path` with the extension
    // ".APP" (the name written is left in `path`) and read into the aperture records. A refill
    // of every pour answers 1 when it stopped for lack of memory. The pour check's line for a
    // failed design goes to "pourdiff.out", the listing of the pours to "allpours.txt" and a
    // file per pour, both in `folder`.
    static constexpr int NotAvailable = -1;
    virtual int aperturesWriteList(std::string& path) { return (void)path, NotAvailable; }
    virtual int aperturesReadList(const std::string& path) { return (void)path, NotAvailable; }
    // The pour outputs' defaults hand them to the pour engine's services (pour_runs.h).
    virtual int pourRefillAll();
    virtual int pourDrcDiffReport(const std::string& design, const std::string& folder);
    virtual int pourListingWrite(const std::string& design, const std::string& folder);
    // Commands of the command table whose work belongs to the editing, placement and routing
    // subsystems: the circular array dialog (30148), batch placement (30174), the placement
    // check (30178), component renaming (30184, value = the two directions, primary in the low
    // byte), the find dialog (30202), jumpers (30238, 34468) and the track width change (34444,
    // 34446, value = the signed step). The engine does its own part around each; 0 = not handled.
    virtual int tableCommand(int command, int32_t value) { return (void)command, (void)value, 0; }
};

// The window that asks for a net's name (the program's "Modify Nets"): the name proposed in,
// the name chosen out; false when cancelled. Empty: the name proposed is taken.
using NetNameAsker = std::function<bool(std::string& name)>;
void setNetNameAsker(NetNameAsker asker);

// The services in use; the engine does not own an installed one (nullptr: the defaults).
EngineServices& services();
void setServices(EngineServices* installed);

// Engine-wide state of the dispatcher.
struct DispatchState {
    int previousTool = 0;
    int lastTrackTool = 30422;
    int lastRouteTool = 0;
    int32_t firstPickAfterTool = 0;
    int32_t routeGridDoubled = 0;
    int32_t footprintEditActive = 0;
    int32_t cursorLocked = 0;
};
DispatchState& dispatchState();

// Makes uigraph_initMenu the engine's dispatcher (engine().initMenu).
void installDispatcher();

int uigraph_initMenu(int command);
// While one lives, a cancel (30026) is the designer's own (Escape, End Command): the parts the
// component tools hold are left exactly as they were before the gesture. A cancel the tools send
// themselves (a pick elsewhere) first drops a selection that was only highlighted, keeping its
// turns and flips.
class DesignerCancel {
public:
    DesignerCancel();
    ~DesignerCancel();
    DesignerCancel(const DesignerCancel&) = delete;
    DesignerCancel& operator=(const DesignerCancel&) = delete;

private:
    bool outer_;
};
int uigraph_sendCommand(int command);
int uigraph_modeCommand(int command);
int uigraph_toolCommand(int command);
int NoToolCommand(int command);
int uigraph_setTool(int tool, int restart);
int uigraph_pickNextKind(const int tried[5], int fallback);
int initMenu();
void uigraph_enterRouteMode(int mode);
int RestoreEditingMode();
int EngineUndo();
int EngineUndoNoMode();
// 30496: shows or hides the current layer in the view, flips the hidden marks of the layer's
// colour rules (one edit level each), refreshes the router's layer table and repaints.
int LayerVisibilityToggle();

// Whether a design is open (the header's loaded flag).
bool designOpen();

} // namespace pcb
