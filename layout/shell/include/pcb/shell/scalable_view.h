#pragma once
// The scalable view: the window in which the layout engine draws a design and through which
// mouse and keys reach it; the common base of the design, footprint and density views. Each
// view owns one complete set of the engine's per-window state (its engine window record, its
// data block and, through its window, its drawing record), so every view keeps its own mode,
// tool and zoom. The engine works on the current window; a view's beginEngineCommand makes its
// own current and endEngineCommand restores what was current before (brackets nest, last in
// first out, across views). Every engine call made for a view runs inside such a bracket,
// exactly one end per begin on every path (EngineCommand does it for a scope).
//
// The view is logic without a window toolkit: it is attached to a ViewWindow, and the window's
// events arrive as InputEvent values. Its navigation (zoom, wheel, scroll bars, the Shift+middle
// zoom drag and middle-button panning on the 50 ms pan timer) and its context menu (the engine
// builds it through the hooks; the view maps engine commands to UI ids by the tool's map) are
// here too.

#include "pcb/draw/engine_window.h"
#include "pcb/engine_state.h"
#include "pcb/shell/command_map.h"
#include "pcb/shell/shell_host.h"
#include "pcb/shell/view_window.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pcb {

class CMainFrame;
class CPCBEditorDoc;

// Enabled and checked state of a UI command, with a replaced text where the rule gives one.
struct CommandState {
    bool enabled = false;
    bool checked = false;
};

// The feedback of the Shift+middle-button zoom drag, in client pixels: lines drawn twice (a
// black pen 4 pixels wide, then a white one 2 wide) and an optional ratio label whose
// bottom-left corner lies 2 pixels right of and above its anchor.
struct ZoomDragFeedback {
    struct Line {
        Pixel a, b;
    };
    std::vector<Line> lines;
    std::string label;
    Pixel labelAnchor;
};

// The pan marker over a panning view: filled arrowheads (three corners each, black with a
// white outline) and circles of radius 3.
struct PanMarker {
    std::vector<std::vector<Pixel>> arrowheads;
    std::vector<Pixel> circles;
};

// Codes of the scroll bars.
enum class ScrollCode { LineBack, LineForward, PageBack, PageForward, Thumb, Other };

class CPCBEditorScalableView {
public:
    CPCBEditorScalableView();
    virtual ~CPCBEditorScalableView();
    CPCBEditorScalableView(const CPCBEditorScalableView&) = delete;
    CPCBEditorScalableView& operator=(const CPCBEditorScalableView&) = delete;

    // ---- virtual operations ----
    // Marks the view ready (called once the main window is shown).
    virtual void initEngineWindow();
    // The next paint initialises the engine window again (mode, tables, mode start).
    virtual void resetEngineMode();
    virtual int isDesignView() const { return 0; }
    virtual int isFootprintView() const { return 0; }
    virtual int isDensityView() const { return 0; }
    // Fills the view's raster with the design's background before the engine paints.
    virtual void beginBufferedPaint();
    virtual void endBufferedPaint();
    // The framework's command routing: the view's own commands; 1 when handled.
    virtual int onCommand(int id);
    // The state of a command the view decides; nothing for others.
    virtual std::optional<CommandState> commandState(int id);

    // ---- the engine-command bracket ----
    void beginEngineCommand();
    void endEngineCommand();
    int bracketDepth() const { return int(windowStack_.size()); }
    // The brackets open on all views together: 0 while no engine command runs.
    static int openBrackets();

    // ---- the window ----
    // Shows the view in `window` (not owned), as part of the document and frame (either may be
    // null): the creation of the view's window.
    void attach(ViewWindow* window, CPCBEditorDoc* document, CMainFrame* frame);
    ViewWindow* viewWindow() const { return viewWindow_; }
    CPCBEditorDoc* document() const { return document_; }
    CMainFrame* frame() const { return frame_; }
    void paint();
    void onShow(bool show);
    void onInput(const InputEvent& event);
    // End Command (its menu entry and Escape): a drag in progress ends as the cancelling button
    // ends it, so that its release does nothing; otherwise the engine cancels.
    void endCommand();
    void onPanTimer();
    // A right click at a client point: the engine builds the menu, the host shows it, and the
    // chosen command goes to the main frame.
    void onContextMenu(Pixel at);
    ViewCursor cursorToShow();
    std::optional<ZoomDragFeedback> zoomDragFeedback() const;
    std::optional<PanMarker> panMarker() const;
    bool zoomDragActive() const { return zoomDragActive_; }
    bool panActive() const { return panActive_; }

    // ---- context menu and command maps ----
    const CommandMap& commandMap();
    ToolMap commandMapKind();
    const CommandMap& map(ToolMap which) const { return commandMaps_[size_t(which)]; }
    void appendMenuItem(int engineCommand, const std::string& text, bool checked,
                        MenuItem* submenu = nullptr);
    void addContextMenuItem(int engineCommand, bool checked, bool kindText);
    void addContextMenuPopup(MenuItem submenu);
    void addContextMenuSeparator();
    int reverseCommand(ToolMap which, int uiId) const;
    ContextMenu& contextMenu() { return contextMenu_; }
    bool buildingContextMenu() const { return buildingMenu_; }

    // ---- navigation ----
    double zoomFactor();
    void zoomToFactor(double factor);
    void zoomIn();
    void zoomOut();
    void zoomAll();
    // Shows the area of the given centre and size (board units), as the overview's drag asks.
    void zoomToArea(int32_t centreX, int32_t centreY, int32_t width, int32_t height);
    void recentre();
    void onWheel(int notches, Pixel at);
    void onScroll(bool horizontal, ScrollCode code, uint32_t position);
    // The board point under a client pixel; nothing for an empty client area.
    std::optional<std::pair<int32_t, int32_t>> clientToBoard(Pixel at);
    void updateOverview(bool discard, bool onlyIfStale);

    EngineWindow& engineWindow() { return window_; }
    const EngineWindow& engineWindow() const { return window_; }
    TextBlock& dataBlock() { return block_; }
    // Runs an engine command in this view's bracket; 1 when handled.
    int engineCommand(int command);
    // Once the board or the grids changed under the view (an undo, new grids), the window
    // checks its mode afresh (window command 30320): route mode starts again when the router's
    // maps no longer fit the design.
    void revalidateMode();
    const std::set<int>& allowedCommands() const { return allowedCommands_; }
    bool engineReady() const { return engineReady_; }
    bool contextReady() const { return contextReady_; }
    // The saved board window (centre x, y, width, height) of a hidden view.
    struct SavedView {
        int32_t centreX = 0, centreY = 0, width = 0, height = 0;
        bool valid = false;
    };
    const SavedView& savedView() const { return savedView_; }

protected:
    // Whether the engine paints this view (the footprint editor decides between design and
    // footprint view).
    virtual bool enginePaints() const;
    // The mode a first paint chooses.
    virtual int firstPaintMode() const = 0;
    void invalidateAndUpdate();
    std::set<int> allowedCommands_;

private:
    void firstPaint();
    void redrawWorkingSet();
    void fillBlack();
    void leftUp(const InputEvent& e);
    void keyDown(const InputEvent& e);
    void mouseMove(const InputEvent& e);
    void crossHairFollow(Pixel at);
    void middleDown(const InputEvent& e);
    void endZoomDrag();
    void endPanning();
    void zoomToSyncHere(int32_t x, int32_t y, int32_t w, int32_t h);

    bool engineReady_ = false;
    bool contextReady_ = false;
    EngineWindow window_;
    TextBlock block_;
    EngineView detachedView_; // the drawing record while no window shows the view
    std::deque<EngineView*> contextStack_;
    std::deque<EngineWindow*> windowStack_;
    bool synthClick_ = false;
    SavedView savedView_;
    ContextMenu contextMenu_;
    bool buildingMenu_ = false;
    CommandMaps commandMaps_;
    bool zoomDragActive_ = false;
    Pixel dragStart_, dragCurrent_;
    bool panActive_ = false;
    bool panTimer_ = false;
    ViewWindow* viewWindow_ = nullptr;
    CPCBEditorDoc* document_ = nullptr;
    CMainFrame* frame_ = nullptr;
};

// The bracket for a scope: begins on construction, ends on destruction, on every path.
class EngineCommand {
public:
    explicit EngineCommand(CPCBEditorScalableView& view) : view_(view) { view_.beginEngineCommand(); }
    ~EngineCommand() { view_.endEngineCommand(); }
    EngineCommand(const EngineCommand&) = delete;
    EngineCommand& operator=(const EngineCommand&) = delete;

private:
    CPCBEditorScalableView& view_;
};

// The design's background for a view: the colour of the first colour rule whose rule byte is 0,
// masked to 24 bits; black when there is none or its value carries a flag in its top four bits.
uint32_t designBackgroundColour();

// Zoom-drag and pan-marker geometry for a client area of cw x ch pixels.
ZoomDragFeedback zoomDragGeometry(Pixel start, Pixel current, int32_t cw, int32_t ch);
PanMarker panMarkerGeometry(Pixel start, Pixel pointer);

} // namespace pcb
