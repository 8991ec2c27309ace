/*
 * Implements the base of the design, density and footprint views: it connects one view window to
 * the drawing engine, paints it, turns input into engine messages and moves the visible part of
 * the board. The engine works on a single current window and view, so work that depends on them
 * runs inside a bracket that makes this object's records current and then puts the previous ones
 * back. Navigation reads the visible rectangle from the design header, works out a new centre and
 * size, and goes through zoomToSyncHere. The overview is refreshed after the bracket has closed.
 * The two free functions at the end compute the shapes drawn during a zoom drag or a pan.
 */
#include "pcb/shell/scalable_view.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/dialogs/print_plot.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/highlight.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/selection.h"

#include "boarddb/args.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"

#include <platform/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pcb {
namespace {

// The engine's commands that choose a layer: cmd::FirstLayerKey + the layer.
constexpr int LayerCommands = cmd::FirstLayerKey;

// The name of a layer of the open design; empty for one it does not have.
std::string designLayerName(int layer) {
    // Checked first because the header below can only be read from an open design.
    if (!designOpen())
        return {};
    DbRec h;
    DbGet(&h);
    // Layers count from 1, so 0 is refused along with numbers above the design's count.
    if (layer < 1 || layer > h.layerCount)
        return {};
    uint8_t lev[boarddb::LevRec::size] = {};
    LevGet(layer, lev);
    const char* name = NameStr(boarddb::getField(lev, boarddb::LevRec::name));
    return name ? name : "";
}

DbRec designHeaderNow() {
    DbRec h;
    DbGet(&h);
    return h;
}

// Makes a board coordinate out of a computed value, dropping the fraction. NaN, the one value
// unequal to itself, becomes 0, since casting it would be undefined. Larger values stop at plus or
// minus 2147483647, so the result can always be negated.
int32_t clampToInt32(double v) {
    if (!(v == v))
        return 0;
    return int32_t(std::clamp(v, -2147483647.0, 2147483647.0));
}

// The catalogue's text of an engine command with the first '&' removed and everything from the
// first '|' cut off; empty when the catalogue has none.
std::string catalogueCommandText(int command) {
    char buffer[256] = {};
    if (command <= 0 || LangTest(command, int32_t(sizeof buffer), buffer) != 1)
        return {};
    std::string text = buffer;
    // An entry such as "&Delete|Del" comes out as "Delete". Only one '&' is erased, so a second
    // one in the text would stay.
    if (const size_t amp = text.find('&'); amp != std::string::npos)
        text.erase(amp, 1);
    if (const size_t bar = text.find('|'); bar != std::string::npos)
        text.resize(bar);
    return text;
}

// The text of the "add" item named after the tool's kind: "Add " and what follows the first blank
// of the kind's name; empty when the kind has none.
std::string kindAddText(int tool, int subKind, int shapeKind) {
    std::string kind;
    // The bits are tested in the order 1, 2, 4, and the lowest one set decides: a sub-kind of 3
    // gives the free via text. With none of them set the name stays empty.
    if (tool == tool::Component) {
        if (subKind & 1)
            kind = "Select Free Via";
        else if (subKind & 2)
            kind = "Select Testpoint";
        else if (subKind & 4)
            kind = "Select Jumper";
    } else if (tool == tool::Obstacle) {
        // The position in this table is the shape kind, so the order must not change. Names
        // outside 0 to 15 are not looked up.
        static const char* const shapeKinds[] = {"Select Shape",
                                                 "Add/Edit Board Outline",
                                                 "Add/Edit Copper Pour",
                                                 "Add/Edit Copper",
                                                 "Add/Edit Copper Void",
                                                 "Add/Edit Detail",
                                                 "Part Keep In",
                                                 "Part Keep Out",
                                                 "Height Keep In",
                                                 "Height Keep Out",
                                                 "Trace Keep Out",
                                                 "Via Keep Out",
                                                 "Free Trace",
                                                 "Add/Edit Insertion Outline",
                                                 "Add/Edit Place Outline",
                                                 "Select Line"};
        if (shapeKind >= 0 && shapeKind <= 15)
            kind = shapeKinds[shapeKind];
    } else if (tool == tool::Dimension) {
        kind = "Select Dimension";
    } else if (tool == tool::Text) {
        kind = "Select Text";
    }
    // Cuts after the first blank only: "Add/Edit Board Outline" becomes "Add Board Outline", and
    // "Part Keep In" becomes "Add Keep In". An empty name has no blank and gives an empty text,
    // which sends addContextMenuItem on to the catalogue.
    const size_t blank = kind.find(' ');
    return blank == std::string::npos ? std::string() : "Add " + kind.substr(blank + 1);
}

} // namespace

// Takes the first colour rule whose object class is 0; later ones of that class are not looked at.
// A value with any of its top four bits set counts as black, and otherwise the low 24 bits are the
// colour. Black is also the answer when no rule fits. Rules count from 1.
uint32_t designBackgroundColour() {
    const DbRec h = designHeaderNow();
    uint8_t rule[boarddb::ColorRec::size] = {};
    for (int n = 1; n <= h.colourCount; ++n) {
        DbColorGet(n, rule);
        if (boarddb::getField(rule, boarddb::ColorRec::objectClass) != 0)
            continue;
        const uint32_t value = boarddb::getField(rule, boarddb::ColorRec::value);
        return (value & 0xF0000000u) ? 0 : value & 0x00FFFFFFu;
    }
    return 0;
}

// These pointers lead from one member to another and back to the object itself, so the object must
// stay at its address for as long as it lives.
CPCBEditorScalableView::CPCBEditorScalableView() : commandMaps_(makeCommandMaps()) {
    block_.window = this;
    window_.textBlock = &block_;
    detachedView_.window = &window_;
}

// The pan timer is stopped first so that it cannot fire into an object that is gone. The current
// view and window are cleared only when they are this object's; those of another view stay in
// place.
CPCBEditorScalableView::~CPCBEditorScalableView() {
    if (panTimer_ && viewWindow_)
        viewWindow_->setPanTimer(false);
    // No engine pointer may be left on this view's records.
    EngineView& v = viewWindow_ ? viewWindow_->engineView() : detachedView_;
    if (currentView() == &v || currentView() == &detachedView_)
        setCurrentView(nullptr);
    if (engine().currentWindow == &window_)
        engine().currentWindow = nullptr;
}

// ---- the bracket ----

namespace {
// Counts open brackets over all views together, while the saved pointers below are kept by each
// object.
int bracketsOpen = 0;
}

int CPCBEditorScalableView::openBrackets() {
    return bracketsOpen;
}

// Saves the engine's current window and view, then makes this object's records current. Brackets
// nest, also between different views, because each start pushes one entry on both stacks and each
// end pops one. The view record is the window's own when there is a window, and the detached
// record otherwise.
void CPCBEditorScalableView::beginEngineCommand() {
    ++bracketsOpen;
    windowStack_.push_back(engine().currentWindow);
    contextStack_.push_back(currentView());
    EngineView& v = viewWindow_ ? viewWindow_->engineView() : detachedView_;
    v.window = &window_;
    setCurrentView(&v);
    engine().currentWindow = &window_;
}

// Must match the latest beginEngineCommand of the same object. An end without a start is logged
// and changes nothing; going on would take an element from an empty vector and spoil the shared
// count.
void CPCBEditorScalableView::endEngineCommand() {
    if (windowStack_.empty()) {
        platform::logLine("NimbPCB: an engine-command bracket was ended that was not begun");
        return;
    }
    --bracketsOpen;
    EngineWindow* w = windowStack_.back();
    EngineView* c = contextStack_.back();
    windowStack_.pop_back();
    contextStack_.pop_back();
    setCurrentView(c);
    engine().currentWindow = w;
}

int CPCBEditorScalableView::engineCommand(int command) {
    EngineCommand bracket(*this);
    return uigraph_initMenu(command);
}

// Only the routing mode is entered again; in the other modes this does nothing. The test sits
// inside the bracket, where the current window is this object's own.
void CPCBEditorScalableView::revalidateMode() {
    if (!designOpen())
        return;
    EngineCommand bracket(*this);
    if (engine().currentWindow && engine().currentWindow->mode == ModeRoute)
        WinGraph(cmd::ReenterMode);
}

// ---- virtual operations ----

void CPCBEditorScalableView::initEngineWindow() {
    engineReady_ = true;
}

void CPCBEditorScalableView::resetEngineMode() {
    // The mode's drawing record (pens, thermals, the window's context) is released; the next
    // paint prepares it again for the mode that follows.
    if (contextReady_ && engineReady_ && viewWindow_) {
        // Closing the view needs this object's record to be the current one, hence the bracket.
        // The flag below is cleared in every case, even when nothing was open.
        EngineCommand bracket(*this);
        ViewClose();
    }
    contextReady_ = false;
}

// Acquires the window's raster and fills it with the design's background before the engine draws.
// A missing window or an empty client area leaves nothing to fill. endBufferedPaint is the
// counterpart that releases the raster, and paint() keeps the engine's drawing between the two.
void CPCBEditorScalableView::beginBufferedPaint() {
    EngineView& v = viewWindow_ ? viewWindow_->engineView() : detachedView_;
    if (!v.canvas.hwnd || v.canvas.hwnd->clientWidth() <= 0 || v.canvas.hwnd->clientHeight() <= 0)
        return;
    capture::deviceContext* raster = v.canvas.hwnd->acquire();
    if (!raster)
        return;
    const uint32_t c = designBackgroundColour();
    raster->fillSolid({0, 0, v.canvas.hwnd->clientWidth(), v.canvas.hwnd->clientHeight()}, c);
}

void CPCBEditorScalableView::endBufferedPaint() {
    EngineView& v = viewWindow_ ? viewWindow_->engineView() : detachedView_;
    if (v.canvas.hwnd)
        v.canvas.hwnd->release();
}

bool CPCBEditorScalableView::enginePaints() const {
    return true;
}

// Returns 1 when the command was dealt with here, which includes doing nothing for want of a
// design, and 0 when the caller should look elsewhere.
int CPCBEditorScalableView::onCommand(int id) {
    // The navigation commands work on the design; without one they do nothing.
    const bool navigation = id == ui::ZoomAll || id == ui::ZoomIn || id == ui::ZoomOut || id == ui::Recentre;
    if (navigation && !designOpen())
        return 1;
    switch (id) {
    case ui::ZoomAll:
        zoomAll();
        return 1;
    case ui::ZoomIn:
        zoomIn();
        return 1;
    case ui::ZoomOut:
        zoomOut();
        return 1;
    case ui::Recentre:
        recentre();
        return 1;
    case ui::Print: { // the print/plot dialog, then the print or the plot it set up
        if (!frame_ || !designOpen())
            return 1;
        int32_t preview = 0;
        {
            // The dialog has a bracket of its own that closes before the preview opens another, so
            // the previous window and view are back in place between the two.
            EngineCommand bracket(*this);
            dialogs::PrintPlotRun(frame_->host().layoutDialogs(), 0, &preview);
        }
        if (preview) {
            EngineCommand bracket(*this);
            dialogs::PrintPreviewRun(frame_->host().layoutDialogs());
        }
        return 1;
    }
    case ui::PrintPreview: {
        if (!frame_ || !designOpen())
            return 1;
        EngineCommand bracket(*this);
        dialogs::PrintPreviewRun(frame_->host().layoutDialogs());
        return 1;
    }
    default:
        return 0;
    }
}

// Answers for the zoom and print commands, which are enabled while a design is open and never
// checked. For other ids nullopt leaves the decision to the caller.
std::optional<CommandState> CPCBEditorScalableView::commandState(int id) {
    if (id == ui::ZoomAll || id == ui::ZoomIn || id == ui::ZoomOut)
        return CommandState{designOpen(), false};
    if (id == ui::Print || id == ui::PrintPreview)
        return CommandState{designOpen(), false};
    return std::nullopt;
}

// ---- window ----

void CPCBEditorScalableView::attach(ViewWindow* window, CPCBEditorDoc* document, CMainFrame* frame) {
    // The engine must not keep pointing at the old window's view record, so it is let go before
    // the window is replaced.
    if (viewWindow_ && currentView() == &viewWindow_->engineView())
        setCurrentView(nullptr);
    viewWindow_ = window;
    document_ = document;
    frame_ = frame;
    if (viewWindow_)
        viewWindow_->engineView().window = &window_;
    // A new window has no drawing set-up yet; clearing the flag makes the next paint() run
    // firstPaint.
    contextReady_ = false;
}

void CPCBEditorScalableView::invalidateAndUpdate() {
    if (viewWindow_) {
        viewWindow_->invalidate();
        viewWindow_->update();
    }
}

void CPCBEditorScalableView::fillBlack() {
    EngineView& v = viewWindow_ ? viewWindow_->engineView() : detachedView_;
    if (!v.canvas.hwnd)
        return;
    if (capture::deviceContext* raster = v.canvas.hwnd->acquire())
        raster->fillSolid({0, 0, v.canvas.hwnd->clientWidth(), v.canvas.hwnd->clientHeight()}, 0);
    v.canvas.hwnd->release();
}

// Expects the caller to have opened the bracket, as paint() does, because the engine calls below
// work on the current view. The mode is chosen before ViewOpen so that the set-up is made for that
// mode, and ModeStart is sent only after the set-up exists.
void CPCBEditorScalableView::firstPaint() {
    const DbRec h = designHeaderNow();
    window_.mode = firstPaintMode();
    // The density view takes its grid from the design's own grid division, the same in both
    // directions.
    if (window_.mode == ModeDensity)
        window_.gridX = window_.gridY = h.gridDiv;
    window_.drawingEnabled = 1;
    // The drawing record's first set-up: tables, visible layers and the stored board window.
    ViewOpen();
    contextReady_ = true;
    uigraph_sendCommand(cmd::ModeStart);
    // The engine learns where the pointer is (the middle of the view while it is elsewhere), so
    // that a key pressed before the mouse moved does not act at the board's origin.
    if (viewWindow_) {
        std::optional<Pixel> p = viewWindow_->pointer();
        const int32_t cw = viewWindow_->clientWidth(), ch = viewWindow_->clientHeight();
        if (!p || p->x < 0 || p->y < 0 || p->x >= cw || p->y >= ch)
            p = Pixel{cw / 2, ch / 2};
        doMouseMove(p->x, p->y);
    }
}

void CPCBEditorScalableView::redrawWorkingSet() {
    // Draws the held objects again over the fresh picture. The component placing tool draws them
    // in normal mode; otherwise they are highlighted, unless a tool callback is set, in which case
    // they are not drawn here. Entries count from 1, and nets among them are lit up one by one.
    if (AltGetMax() > 0) {
        if (window_.tool == tool::Component2) {
            DrawAlt(ModeNormal);
        } else if (!engine().toolCallback) {
            DrawAlt(ModeHighlight);
            AltView entry{};
            for (int32_t n = 1; n <= AltGetMax(); ++n)
                if (GetAltView(n, &entry) == 1 && entry.kind == boarddb::DbKind::Net)
                    HighlightNet({boarddb::DbKind::Net, entry.id, 0, 0}, 1);
        }
    }
    // A highlighted padstack is not part of the held set, so it is restored separately, whether or
    // not anything is held.
    if (const HighlightRecord& lit = highlightedObject(); lit.kind == boarddb::DbKind::Thru)
        HighlightPadstack(lit, 1);
}

void CPCBEditorScalableView::paint() {
    // During a zoom drag the board is not redrawn, so the picture under the drag's feedback stays
    // as it was.
    if (!document_ || zoomDragActive_)
        return;
    const DbRec h = designHeaderNow();
    if (h.initialised && enginePaints()) {
        {
            // The order inside matters: set-up first, then the background, the board, the held
            // objects on top of it, and the release of the raster last.
            EngineCommand bracket(*this);
            if (!contextReady_)
                firstPaint();
            if (window_.mode == ModeDensity) {
                // The density view reloads its colour tables on each paint, defaults first and the
                // stored values over them.
                ColorTablesDefault();
                ColorTablesLoad();
            }
            beginBufferedPaint();
            WinGraphPaint();
            redrawWorkingSet();
            endBufferedPaint();
        }
        // Asks for a refresh only if the overview is out of date, since paints are frequent. The
        // bracket has closed by now, so the overview is not drawn with this view as the current
        // one.
        updateOverview(false, true);
    } else {
        fillBlack();
    }
}

void CPCBEditorScalableView::onShow(bool show) {
    if (!show) {
        if (engineReady_) {
            EngineCommand bracket(*this);
            // The view has to be read before resetEngineMode closes it. It counts as valid only
            // with a positive width and height, so a view that never had a size is not restored
            // later.
            const ViewRequest r = viewRequest();
            savedView_ = {r.centreX, r.centreY, r.width, r.height, r.width > 0 && r.height > 0};
        }
        resetEngineMode();
        return;
    }
    // Showing starts from a clean set-up: the flag is cleared here, so the block below opens the
    // view again whenever there is a window.
    resetEngineMode();
    if (!engineReady_ || !designOpen())
        return;
    {
        EngineCommand bracket(*this);
        if (!contextReady_ && viewWindow_) {
            window_.mode = firstPaintMode();
            ViewOpen();
            contextReady_ = true;
            uigraph_sendCommand(cmd::ModeStart);
        }
        // A saved view goes before the density view's own starting window, which is therefore used
        // only when there is nothing to return to.
        if (savedView_.valid) {
            zoomToSyncHere(savedView_.centreX, savedView_.centreY, savedView_.width, savedView_.height);
        } else if (isDensityView()) {
            DbRec h = designHeaderNow();
            // A minimum of 2147483647 marks extents that were never filled in. The sizes are
            // computed in 64 bits because the difference of two 32-bit coordinates, let alone 160
            // times it, may not fit in 32.
            if (h.minX != 2147483647 && h.minY != 2147483647) {
                const int64_t w = (int64_t(h.maxX) - h.minX) * 160 / 100,
                              hh = (int64_t(h.maxY) - h.minY) * 160 / 100;
                const int32_t cx = clampToInt32(double(h.minX) + double(w * 95 / 200));
                const int32_t cy = clampToInt32(double(h.minY) + double(hh * 95 / 200));
                h.batchWindow[0] = cx;
                h.batchWindow[1] = cy;
                h.batchWindow[2] = clampToInt32(double(hh));
                h.batchWindow[3] = clampToInt32(double(w));
                DbPut(&h);
                zoomToSyncHere(cx, cy, clampToInt32(double(w)), clampToInt32(double(hh)));
            }
        }
    }
    updateOverview(true, false);
    if (viewWindow_)
        viewWindow_->invalidate();
}

// ---- input ----

void CPCBEditorScalableView::onInput(const InputEvent& e) {
    const Pixel at{e.x, e.y};
    switch (e.kind) {
    case InputKind::Move:
        mouseMove(e);
        return;
    case InputKind::LeftDown: {
        // Any press ends a running zoom drag or pan first. Each of the two does its own clean-up
        // and does nothing harmful when none is running, so they can be called without asking.
        endZoomDrag();
        endPanning();
        EngineCommand bracket(*this);
        WinGraphWndProc(e);
        return;
    }
    case InputKind::LeftUp:
        leftUp(e);
        return;
    case InputKind::LeftDouble: {
        EngineCommand bracket(*this);
        WinGraphWndProc(e);
        return;
    }
    case InputKind::RightDown:
        endZoomDrag();
        endPanning();
        if (frame_)
            frame_->m_hLastClickedPane = nullptr;
        // Called without a bracket, since onContextMenu opens its own and closes it before the
        // menu pops up.
        onContextMenu(at);
        return;
    case InputKind::RightUp:
    case InputKind::MiddleUp:
        endZoomDrag();
        endPanning();
        return;
    case InputKind::MiddleDown:
        middleDown(e);
        return;
    case InputKind::Wheel:
        onWheel(e.wheel, at);
        return;
    case InputKind::KeyDown:
        keyDown(e);
        return;
    case InputKind::KeyUp: {
        // Matches the test in keyDown: a key without an engine code is not reported on release
        // either.
        if (e.key == 0)
            return;
        EngineCommand bracket(*this);
        WinGraphWndProc(e);
        return;
    }
    }
}

void CPCBEditorScalableView::mouseMove(const InputEvent& e) {
    // Recorded before anything else, because the zoom drag, the pan timer and both feedback shapes
    // read the pointer's place from here.
    dragCurrent_ = {e.x, e.y};
    if (zoomDragActive_) {
        if (viewWindow_)
            viewWindow_->update();
        return;
    }
    // While panning, the timer moves the board; the engine is not told about the pointer until the
    // pan has ended.
    if (panActive_)
        return;
    {
        EngineCommand bracket(*this);
        doMouseMove(e.x, e.y);
        if (preferences().FULLSCREENCURSOR && (isDesignView() || isFootprintView()))
            crossHairFollow({e.x, e.y});
    }
}

void CPCBEditorScalableView::crossHairFollow(Pixel at) {
    if (!viewWindow_)
        return;
    InputState& s = inputState();
    const int32_t w = viewWindow_->clientWidth(), h = viewWindow_->clientHeight();
    const bool inside = at.x >= 0 && at.y >= 0 && at.x < w && at.y < h;
    // Outside the client area the cross-hair is removed once, at its last place; in state 2 it is
    // gone already.
    if (!inside) {
        if (s.crossHairState != 2)
            PaintFullScreenCursor(2, s.crossHairX, s.crossHairY);
        return;
    }
    // Keeps the cross-hair three pixels inside the edges. The inner max keeps the upper limit from
    // falling below the lower one in a tiny window, which std::clamp does not allow: a width of 4
    // gives the range 3 to 3.
    const int32_t x = std::clamp(at.x, 3, std::max(3, w - 3)), y = std::clamp(at.y, 3, std::max(3, h - 3));
    if (x == s.crossHairX && y == s.crossHairY && s.crossHairState != 2)
        return;
    if (s.crossHairState == 2) {
        // Coming back from the hidden state draws the cross-hair anew with code 0, once the hold
        // count has run down by one on each move. Code 1, further down, moves one that is visible.
        if (s.crossHairHold == 0)
            PaintFullScreenCursor(0, x, y);
        else
            --s.crossHairHold;
    } else {
        PaintFullScreenCursor(1, x, y);
    }
}

void CPCBEditorScalableView::leftUp(const InputEvent& e) {
    endZoomDrag();
    endPanning();
    // The flag separates the user's shift-click, which finishes the operation, from the click that
    // Shift+Space makes in keyDown, which the engine has to see in full.
    if (e.shift && !synthClick_) {
        // Shift and a click ends the current operation; the engine does not see the release.
        if (frame_)
            frame_->runCommand(ui::Finish);
    } else {
        EngineCommand bracket(*this);
        WinGraphWndProc(e);
    }
}

void CPCBEditorScalableView::keyDown(const InputEvent& e) {
    // A key the engine has no code for (a modifier alone, a function key) is not its to act on.
    if (zoomDragActive_ || panActive_ || e.key == 0)
        return;
    // Escape reaches the view, not the frame's key table, while the window holds the pointer.
    if (e.key == 27) {
        if (frame_)
            frame_->runCommand(32813);
        else
            endCommand();
        return;
    }
    // Shift+Space acts as a shift-click at the pointer. It needs the pointer inside the client
    // area; otherwise the key goes to the engine as usual. Repeats are left out so that holding
    // the key gives one click.
    if (e.key == key::Space && e.shift && !e.repeat) {
        const std::optional<Pixel> p = viewWindow_ ? viewWindow_->pointer() : std::nullopt;
        if (p && p->x >= 0 && p->y >= 0 && p->x < viewWindow_->clientWidth() &&
            p->y < viewWindow_->clientHeight()) {
            // Set for exactly the two events below. If it stayed set, later shift-clicks would
            // reach the engine instead of finishing the operation.
            synthClick_ = true;
            InputEvent click;
            click.x = p->x;
            click.y = p->y;
            click.shift = true;
            click.kind = InputKind::LeftDown;
            onInput(click);
            click.kind = InputKind::LeftUp;
            onInput(click);
            synthClick_ = false;
            return;
        }
    }
    {
        EngineCommand bracket(*this);
        WinGraphWndProc(e);
    }
}

// A drag in progress is ended as a drag; without one, the cancel command goes to the engine.
// keyDown comes here directly only when there is no frame to run the command.
void CPCBEditorScalableView::endCommand() {
    EngineCommand bracket(*this);
    const InputState& s = inputState();
    if (s.buttonDrag || s.spaceDrag)
        EndButtonDrag(0);
    else
        uigraph_initMenu(cmd::Cancel);
}

void CPCBEditorScalableView::middleDown(const InputEvent& e) {
    endZoomDrag();
    endPanning();
    if (frame_)
        frame_->m_hLastClickedPane = nullptr;
    // Both points start out equal, so the first feedback shows no movement. With Shift the drag
    // zooms, without it the board pans.
    dragStart_ = dragCurrent_ = {e.x, e.y};
    if (e.shift) {
        zoomDragActive_ = true;
        return;
    }
    panActive_ = true;
    if (viewWindow_) {
        // The timer drives the pan, so the board keeps moving while the mouse is held still.
        // Capturing the pointer keeps the moves coming when it leaves the window.
        if (!panTimer_)
            viewWindow_->setPanTimer(true);
        viewWindow_->showPointer(false);
        viewWindow_->capturePointer(true);
    }
    panTimer_ = true;
}

// Applies the zoom that the drag has shown. The active flag is cleared first, so paint() works
// again for the redraw asked for at the end.
void CPCBEditorScalableView::endZoomDrag() {
    if (!zoomDragActive_)
        return;
    zoomDragActive_ = false;
    const int32_t cw = viewWindow_ ? viewWindow_->clientWidth() : 0;
    const int32_t ch = viewWindow_ ? viewWindow_->clientHeight() : 0;
    {
        EngineCommand bracket(*this);
        const auto centre = clientToBoard(dragStart_);
        if (centre && ch > 0) {
            if (dragStart_.y > dragCurrent_.y) {
                // Dragging up zooms in on a rectangle centred on the press point with the window's
                // proportions. In a window of 800 by 600, dragging up 90 pixels gives a half width
                // of 120, so an area of 240 by 180 pixels fills the view.
                const int64_t a = int64_t(dragStart_.y - dragCurrent_.y) * cw / ch;
                const auto p1 = clientToBoard({int32_t(dragStart_.x - a), dragCurrent_.y});
                const auto p2 = clientToBoard({int32_t(dragStart_.x + a), 2 * dragStart_.y - dragCurrent_.y});
                if (p1 && p2)
                    zoomToSyncHere(centre->first, centre->second,
                                   clampToInt32(std::abs(double(p2->first) - p1->first)),
                                   clampToInt32(std::abs(double(p2->second) - p1->second)));
            } else {
                // Dragging down zooms out, with 30 pixels as the neutral distance: 90 pixels give
                // k = 3 and a visible area three times as wide and high. At 30 pixels or fewer
                // nothing changes, which agrees with the label from zoomDragGeometry.
                const double k = 2.0 * (dragCurrent_.y - dragStart_.y) / 60.0;
                if (k > 1) {
                    const DbRec h = designHeaderNow();
                    zoomToSyncHere(centre->first, centre->second,
                                   clampToInt32((double(h.visMaxX) - h.visMinX) * k),
                                   clampToInt32((double(h.visMaxY) - h.visMinY) * k));
                }
            }
        }
    }
    updateOverview(false, false);
    if (viewWindow_)
        viewWindow_->invalidate();
}

void CPCBEditorScalableView::endPanning() {
    // Runs on most button events, also when no pan is active. The board is redrawn only after a
    // real pan, but the pointer is shown and released each time.
    if (panTimer_ && viewWindow_)
        viewWindow_->setPanTimer(false);
    panTimer_ = false;
    if (panActive_) {
        panActive_ = false;
        updateOverview(false, false);
        if (viewWindow_)
            viewWindow_->invalidate();
    }
    if (viewWindow_) {
        viewWindow_->showPointer(true);
        viewWindow_->capturePointer(false);
    }
}

// One step of the pan. The distance between the press point and the pointer is added to the centre
// on each tick, so a longer distance moves the view faster and holding still at a distance keeps
// it moving.
void CPCBEditorScalableView::onPanTimer() {
    if (!panActive_)
        return;
    {
        EngineCommand bracket(*this);
        const auto a = clientToBoard(dragStart_), c = clientToBoard(dragCurrent_);
        const DbRec h = designHeaderNow();
        const ViewRequest r = viewRequest();
        if (a && c && designOpen()) {
            const double cx = double(r.centreX) + c->first - a->first,
                         cy = double(r.centreY) + c->second - a->second;
            const double wv = double(h.visMaxX) - h.visMinX, hv = double(h.visMaxY) - h.visMinY;
            const double left = cx - std::abs(wv) / 2, right = cx + std::abs(wv) / 2;
            const double bottom = cy - std::abs(hv) / 2, top = cy + std::abs(hv) / 2;
            // The view may move only while it still touches the design's extents, edges included,
            // so the board cannot be lost from sight. Without usable extents, reversed or shrunk
            // to a point, there is nothing to lose and each step is allowed.
            const double ex0 = std::min(h.minX, h.maxX), ex1 = std::max(h.minX, h.maxX);
            const double ey0 = std::min(h.minY, h.maxY), ey1 = std::max(h.minY, h.maxY);
            const bool emptyExtents = h.minX > h.maxX || h.minY > h.maxY || (ex0 == ex1 && ey0 == ey1);
            const bool meets = left <= ex1 && right >= ex0 && bottom <= ey1 && top >= ey0;
            if (meets || emptyExtents)
                zoomToSyncHere(clampToInt32(cx), clampToInt32(cy), clampToInt32(std::abs(wv)),
                               clampToInt32(std::abs(hv)));
        }
    }
    updateOverview(false, false);
    if (viewWindow_)
        viewWindow_->invalidate();
}

ViewCursor CPCBEditorScalableView::cursorToShow() {
    // The engine's own cursor codes come first. Only when none of them applies is the tool's
    // cursor used, and the arrow appears when the tool has none.
    switch (engineCursorCode()) {
    case 1:
        return {ViewCursor::Kind::Wait, 0};
    case 4:
        return {ViewCursor::Kind::Cross, 0};
    case 6:
        return {ViewCursor::Kind::Help, 0};
    case 7:
        return {ViewCursor::Kind::Forbidden, 0};
    default:
        if (const int tool = UGetToolCursor())
            return {ViewCursor::Kind::Tool, tool};
        return {ViewCursor::Kind::Arrow, 0};
    }
}

std::optional<ZoomDragFeedback> CPCBEditorScalableView::zoomDragFeedback() const {
    if (!zoomDragActive_ || !viewWindow_)
        return std::nullopt;
    // Uses the same two points that endZoomDrag works from, so the shape on the screen is the zoom
    // that will follow.
    return zoomDragGeometry(dragStart_, dragCurrent_, viewWindow_->clientWidth(),
                            viewWindow_->clientHeight());
}

std::optional<PanMarker> CPCBEditorScalableView::panMarker() const {
    if (!panActive_)
        return std::nullopt;
    return panMarkerGeometry(dragStart_, dragCurrent_);
}

// ---- context menu ----

ToolMap CPCBEditorScalableView::commandMapKind() {
    // Without a design there is no edit store to ask (BoardDb ends the program on the question).
    const EngineWindow* w = engine().currentWindow;
    // With a bracket open, the current window decides, which need not be this object's. Otherwise
    // the view's own tool and filter are used.
    if (w)
        return toolMapFor(w->tool, w->selectFilter, designOpen() && AltGetMax() > 0, isDensityView());
    EngineCommand bracket(*this);
    return toolMapFor(window_.tool, window_.selectFilter, designOpen() && AltGetMax() > 0, isDensityView());
}

const CommandMap& CPCBEditorScalableView::commandMap() {
    return commandMaps_[size_t(commandMapKind())];
}

// Adds one item to the submenu, or to the context menu when that is null. The engine's command is
// turned into the frame's id through the map of the current tool; a command without a match is
// shown disabled under ui::NoCommand. The low 16 bits alone are looked up.
void CPCBEditorScalableView::appendMenuItem(int engineCommand, const std::string& text, bool checked,
                                            MenuItem* submenu) {
    const int mapped = CommandMapUiFor(engineCommand & 0xFFFF, commandMap());
    MenuItem item;
    item.id = mapped ? mapped : ui::NoCommand;
    item.enabled = mapped != 0;
    item.checked = checked;
    // The engine's text goes before the fixed caption. If both are empty, the item reads, for
    // example, "Command 500", so it never stands blank in the menu.
    item.text = text.empty() ? uiCommandText(item.id) : text;
    // Swap Parts exchanges two held parts; with one held, the item is the swap that waits for
    // the partner picked next, which the frame offers whatever is held.
    if (mapped == ui::SwapParts && frame_ && !frame_->frameState(ui::SwapParts).enabled)
        item.id = ui::Swap;
    if (item.text.empty())
        item.text = "Command " + std::to_string(engineCommand);
    (submenu ? submenu->popup : contextMenu_).push_back(std::move(item));
}

void CPCBEditorScalableView::addContextMenuItem(int engineCommand, bool checked, bool kindText) {
    std::string text;
    if (kindText) {
        // The tool and its filter give a more exact wording than the catalogue, for adding and for
        // deleting a matrix. Any other command leaves the text empty and goes on to the catalogue.
        EngineCommand bracket(*this);
        if (engineCommand == cmd::AddKind)
            text = kindAddText(window_.tool, window_.selectFilter, frame_ ? frame_->m_shapeKind : 0);
        else if (engineCommand == cmd::Delete && window_.tool == tool::RowColumn)
            text = "Delete Matrix";
    }
    if (text.empty())
        text = catalogueCommandText(engineCommand);
    // A layer's item reads the layer's name.
    if (text.empty() && engineCommand > LayerCommands &&
        engineCommand <= LayerCommands + boarddb::LevRec::maxLayers)
        text = designLayerName(engineCommand - LayerCommands);
    appendMenuItem(engineCommand, text, checked);
}

// The popup's items were put into it before, through the submenu argument of appendMenuItem. Id 0
// keeps the title from being a command, which fits onContextMenu, where 0 means that nothing was
// chosen.
void CPCBEditorScalableView::addContextMenuPopup(MenuItem submenu) {
    std::string title = catalogueCommandText(65310);
    submenu.id = 0;
    submenu.text = title.empty() ? "Layers" : title;
    contextMenu_.push_back(std::move(submenu));
}

void CPCBEditorScalableView::addContextMenuSeparator() {
    // A default item stands for the separator line.
    contextMenu_.push_back(MenuItem{});
}

// The opposite lookup to appendMenuItem: from the frame's id back to the engine's command, in the
// map the caller names.
int CPCBEditorScalableView::reverseCommand(ToolMap which, int uiId) const {
    return CommandMapEngineFor(commandMaps_[size_t(which)], uiId);
}

// Builds the menu by passing a right click to the engine, whose items are collected in
// contextMenu_, and then lets the host show it. The bracket ends before the popup opens, so the
// chosen command runs through the frame with the previous window and view restored.
void CPCBEditorScalableView::onContextMenu(Pixel at) {
    contextMenu_.clear();
    buildingMenu_ = true;
    {
        EngineCommand bracket(*this);
        // Added ahead of the engine's items so that it becomes the first line.
        if (preferences().MICROSOFT_STYLE)
            addContextMenuItem(cmd::Cancel, false, false);
        InputEvent right;
        right.kind = InputKind::RightDown;
        right.x = at.x;
        right.y = at.y;
        WinGraphWndProc(right);
        if (window_.tool == tool::Track) {
            // For the track tool the extra item goes directly before Minimize Connections. If the
            // engine did not offer that command, the extra item is left out too.
            const auto it = std::find_if(contextMenu_.begin(), contextMenu_.end(),
                                         [](const MenuItem& m) { return m.id == ui::MinimizeConnections; });
            if (it != contextMenu_.end())
                contextMenu_.insert(it, MenuItem{ui::CopyTracks, "Copy Tracks"});
        }
    }
    buildingMenu_ = false;
    if (contextMenu_.empty() || !frame_)
        return;
    const int chosen = frame_->host().popupMenu(contextMenu_, at.x, at.y);
    if (chosen != 0)
        frame_->runCommand(chosen);
}

// ---- navigation ----

std::optional<std::pair<int32_t, int32_t>> CPCBEditorScalableView::clientToBoard(Pixel at) {
    const int32_t cw = viewWindow_ ? viewWindow_->clientWidth() : 0;
    const int32_t ch = viewWindow_ ? viewWindow_->clientHeight() : 0;
    if (cw <= 0 || ch <= 0)
        return std::nullopt;
    const DbRec h = designHeaderNow();
    const double wv = double(h.visMaxX) - h.visMinX, hv = double(h.visMaxY) - h.visMinY;
    return std::pair{clampToInt32(h.visMinX + double(at.x) / cw * wv),
                     clampToInt32(h.visMaxY - double(at.y) / ch * hv)};
}

void CPCBEditorScalableView::updateOverview(bool discard, bool onlyIfStale) {
    if (frame_)
        frame_->refreshOverview(discard, onlyIfStale);
}

// The one way the navigation methods change the view. It needs an open bracket, because ZoomTo
// works on the current view; its callers here all have one.
void CPCBEditorScalableView::zoomToSyncHere(int32_t x, int32_t y, int32_t w, int32_t h) {
    ZoomTo(x, y, w, h);
    // The pointer stays where it is; the engine is told where it now is over the board.
    if (const std::optional<Pixel> p = viewWindow_ ? viewWindow_->pointer() : std::nullopt;
        p && p->x >= 0 && p->y >= 0 && p->x < viewWindow_->clientWidth() &&
        p->y < viewWindow_->clientHeight())
        doMouseMove(p->x, p->y);
}

// How many times larger the design is than the visible area, taken on the side where the ratio is
// greater. A design of 2000 by 1000 with 1000 by 750 visible gives 2. An empty view, or a design
// no larger than one resolution step, gives 1 in place of a division by zero or a meaningless
// number.
double CPCBEditorScalableView::zoomFactor() {
    const DbRec h = designHeaderNow();
    const double w = double(h.maxX) - h.minX, hh = double(h.maxY) - h.minY;
    const double wv = std::abs(double(h.visMaxX) - h.visMinX), hv = std::abs(double(h.visMaxY) - h.visMinY);
    if (wv == 0 || hv == 0 || w <= h.resolution || hh <= h.resolution)
        return 1.0;
    const double f = std::max(w / wv, hh / hv);
    return f < 0 ? 0 : f;
}

// Sets the size so that the longer side of the design is r times the visible one, and keeps the
// centre and the view's proportions. For a design of 2000 by 1000 in a view of 800 by 600, r = 2
// gives 1000 by 750. The lower limit of 0.001 prevents a division by zero.
void CPCBEditorScalableView::zoomToFactor(double r) {
    r = std::max(r, 0.001);
    {
        EngineCommand bracket(*this);
        const DbRec h = designHeaderNow();
        const ViewRequest v = viewRequest();
        const double w = double(h.maxX) - h.minX, hh = double(h.maxY) - h.minY;
        if (w > h.resolution && hh > h.resolution && v.width > 0 && v.height > 0) {
            const double a = double(v.height) / v.width;
            double nw, nh;
            if (w > hh) {
                nw = w / r;
                nh = a * w / r;
            } else {
                nh = hh / r;
                nw = hh / (r * a);
            }
            zoomToSyncHere(v.centreX, v.centreY, clampToInt32(nw), clampToInt32(nh));
        }
    }
    updateOverview(false, false);
}

void CPCBEditorScalableView::zoomToArea(int32_t centreX, int32_t centreY, int32_t width, int32_t height) {
    // Sizes that are not positive are refused, so this method cannot stand in for zoomAll, which
    // passes zeros to the engine.
    if (width <= 0 || height <= 0)
        return;
    {
        EngineCommand bracket(*this);
        zoomToSyncHere(centreX, centreY, width, height);
    }
    updateOverview(false, false);
}

void CPCBEditorScalableView::zoomIn() {
    {
        EngineCommand bracket(*this);
        const ViewRequest v = viewRequest();
        // Shrinks the requested size by a third around the same centre: a width of 3000 becomes
        // 2000, and zoomOut brings it back to 3000 apart from rounding.
        zoomToSyncHere(v.centreX, v.centreY, clampToInt32(v.width / 1.5), clampToInt32(v.height / 1.5));
    }
    updateOverview(false, false);
}

void CPCBEditorScalableView::zoomOut() {
    {
        EngineCommand bracket(*this);
        const ViewRequest v = viewRequest();
        zoomToSyncHere(v.centreX, v.centreY, clampToInt32(v.width * 1.5), clampToInt32(v.height * 1.5));
    }
    updateOverview(false, false);
}

void CPCBEditorScalableView::zoomAll() {
    {
        EngineCommand bracket(*this);
        // The extents are computed, the design is repaired, and the extents are computed again so
        // that they fit the repaired data. The low 16 bits of the second result are the count
        // reported to the user.
        DbCalcMinMax(1, 0);
        DbRepair();
        const int n = DbCalcMinMax(1, 0) & 0xFFFF;
        if (n > 0 && !(Flags && Flags['b' - 'a'])) {
            const std::string count =
                n == 1 ? "1 object was repaired." : std::to_string(n) + " objects were repaired.";
            UMessageInfo("The design was checked before the zoom: " + count);
        }
        const DbRec h = designHeaderNow();
        EngineView& v = viewWindow_ ? viewWindow_->engineView() : detachedView_;
        // Makes the layers visible again, slot 0 included. The limit keeps the index inside the
        // array when a design has more layers than there are slots.
        for (int l = 0; l <= std::min<int>(h.layerCount, LayerSlots - 1); ++l)
            v.canvas.layerVisible[size_t(l)] = 1;
        v.canvas.tablesLoaded = 0;
        // The tables can only be reloaded into a drawing set-up that exists. Without one, the
        // cleared tablesLoaded flag above is all that is recorded.
        if (contextReady_) {
            ColorTablesDefault();
            ColorTablesLoad();
            DrillLayerFind();
            PadstackLayersUpdate();
        }
        zoomToSyncHere(0, 0, 0, 0);
    }
    updateOverview(false, false);
    // Layer visibility was changed above, so the display bar has to follow.
    if (frame_)
        frame_->refreshDisplayBar(false);
}

void CPCBEditorScalableView::recentre() {
    {
        EngineCommand bracket(*this);
        // Temporary graphics are erased while the old view still applies and redrawn after the
        // zoom. The two commands belong together, with the zoom between them.
        uigraph_sendCommand(cmd::EraseTemp);
        const ViewRequest v = viewRequest();
        const EngineView& ev = viewWindow_ ? viewWindow_->engineView() : detachedView_;
        zoomToSyncHere(window_.snapX, window_.snapY, v.width, v.height);
        // The view record is held by reference, so this reads the cursor position as it stands
        // after the zoom and not the one from before.
        UMoveCursorTo(ev.pointer.cursorX, ev.pointer.cursorY);
        uigraph_sendCommand(cmd::RedrawTemp);
    }
    updateOverview(false, false);
}

void CPCBEditorScalableView::onWheel(int notches, Pixel at) {
    if (notches == 0)
        return;
    // A negative turn widens the view by 1.2 per notch, and a positive one narrows it by the same
    // factor, so equal turns cancel out apart from rounding.
    const double f = notches < 0 ? 1.2 : 1 / 1.2;
    {
        EngineCommand bracket(*this);
        uigraph_sendCommand(cmd::EraseTemp);
        // Each notch reads the header again, because the zoom before it has changed the visible
        // rectangle. The loop ends early when the design or the client area is gone.
        for (int i = 0; i < std::abs(notches) && designOpen(); ++i) {
            const auto p = clientToBoard(at);
            if (!p)
                break;
            const DbRec h = designHeaderNow();
            const ViewRequest v = viewRequest();
            const double wv = double(h.visMaxX) - h.visMinX, hv = double(h.visMaxY) - h.visMinY;
            // Keeps the board point under the pointer in place by scaling its distance to the
            // centre. With the pointer at 1000, the centre at 3000 and f = 1.2, the new centre is
            // 1000 + 1.2 * 2000 = 3400.
            const double cx = p->first + f * ((h.visMinX + wv / 2) - p->first);
            const double cy = p->second + f * ((h.visMaxY - hv / 2) - p->second);
            zoomToSyncHere(clampToInt32(cx), clampToInt32(cy), clampToInt32(v.width * f),
                           clampToInt32(v.height * f));
        }
        uigraph_sendCommand(cmd::RedrawTemp);
    }
    updateOverview(false, false);
}

void CPCBEditorScalableView::onScroll(bool horizontal, ScrollCode code, uint32_t position) {
    {
        EngineCommand bracket(*this);
        const DbRec h = designHeaderNow();
        const ViewRequest v = viewRequest();
        const EngineView& ev = viewWindow_ ? viewWindow_->engineView() : detachedView_;
        // Cuts a coordinate to a whole number of pixels, towards zero: with 10 units per pixel,
        // 1037 becomes 1030. A step of 0 or less leaves the value alone and avoids the division.
        const auto snap = [](int64_t t, int64_t u) { return u > 0 ? t - t % u : t; };
        const int64_t w = int64_t(h.maxX) - h.minX, hh = int64_t(h.maxY) - h.minY;
        const int64_t wv = int64_t(h.visMaxX) - h.visMinX, hv = int64_t(h.visMaxY) - h.visMinY;
        // Stays empty for scroll codes that move nothing, and then no zoom is done. The size is
        // passed on unchanged, so scrolling moves the centre of one axis only.
        std::optional<int64_t> centre;
        if (horizontal) {
            switch (code) {
            case ScrollCode::LineBack:
                centre = snap(int64_t(v.centreX) - v.width / 20, ev.canvas.unitsPerPixelX);
                break;
            case ScrollCode::LineForward:
                centre = snap(int64_t(v.centreX) + v.width / 20, ev.canvas.unitsPerPixelX);
                break;
            case ScrollCode::PageBack:
                // A page is the visible width less a tenth of the requested one, so a strip of the
                // old view stays in sight. A line step is a twentieth of the width.
                centre = int64_t(v.centreX) - (wv - v.width / 10);
                break;
            case ScrollCode::PageForward:
                centre = int64_t(v.centreX) + (wv - v.width / 10);
                break;
            case ScrollCode::Thumb:
                // The thumb position is a percentage of the design's extent, not of a larger
                // scroll range.
                centre = h.minX + w * int64_t(position) / 100;
                break;
            case ScrollCode::Other:
                break;
            }
            if (centre)
                zoomToSyncHere(clampToInt32(double(*centre)), v.centreY, v.width, v.height);
        } else {
            switch (code) {
            case ScrollCode::LineBack:
                // The vertical signs are the reverse of the horizontal ones, because scrolling
                // back means up and board y grows upwards.
                centre = snap(int64_t(v.centreY) + v.height / 20, ev.canvas.unitsPerPixelY);
                break;
            case ScrollCode::LineForward:
                centre = snap(int64_t(v.centreY) - v.height / 20, ev.canvas.unitsPerPixelY);
                break;
            case ScrollCode::PageBack:
                centre = int64_t(v.centreY) + (hv - v.height / 10);
                break;
            case ScrollCode::PageForward:
                centre = int64_t(v.centreY) - (hv - v.height / 10);
                break;
            case ScrollCode::Thumb:
                // Turned round for the same reason: with extents from 0 to 5000, a thumb at 20
                // percent from the top puts the centre at 4000.
                centre = h.minY + hh * (100 - int64_t(position)) / 100;
                break;
            case ScrollCode::Other:
                break;
            }
            if (centre)
                zoomToSyncHere(v.centreX, clampToInt32(double(*centre)), v.width, v.height);
        }
    }
    updateOverview(false, false);
}

// ---- feedback geometry ----

ZoomDragFeedback zoomDragGeometry(Pixel s, Pixel c, int32_t cw, int32_t ch) {
    ZoomDragFeedback out;
    if (cw <= 0 || ch <= 0)
        return out;
    const auto rect = [&out](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        out.lines.push_back({{x0, y0}, {x1, y0}});
        out.lines.push_back({{x1, y0}, {x1, y1}});
        out.lines.push_back({{x1, y1}, {x0, y1}});
        out.lines.push_back({{x0, y1}, {x0, y0}});
    };
    char label[64];
    const int32_t dy = s.y - c.y;
    if (dy > 0) {
        // Zooming in: the rectangle that will fill the view, joined by lines to the window's
        // corners. With a height of 600 and a drag of 100 pixels, the label reads "3.00 : 1",
        // since 200 pixels will be stretched to 600.
        const int32_t a = int32_t(int64_t(dy) * cw / ch);
        const int32_t x0 = s.x - a, x1 = s.x + a, y0 = s.y - dy, y1 = s.y + dy;
        out.lines.push_back({{0, 0}, {x0, y0}});
        out.lines.push_back({{cw, 0}, {x1, y0}});
        out.lines.push_back({{cw, ch}, {x1, y1}});
        out.lines.push_back({{0, ch}, {x0, y1}});
        rect(x0, y0, x1, y1);
        std::snprintf(label, sizeof label, "%.*f : 1", 2, double(ch) / (2.0 * dy));
        out.label = label;
        out.labelAnchor = {x0, y0};
    } else {
        // Zooming out: a fixed inner rectangle 60 pixels high stands for the present view, and the
        // outer one grows with the drag. In 800 by 600 the inner width is 80; a drag of 90 pixels
        // gives a = 120 and the label "1 : 3.00".
        const int32_t e = int32_t(int64_t(cw) * 60 / ch), ih = 30, iw = e / 2;
        const int32_t oh = c.y - s.y, a = int32_t(int64_t(cw) * (c.y - s.y) / ch);
        rect(s.x - iw, s.y - ih, s.x + iw, s.y + ih);
        rect(s.x - a, s.y - oh, s.x + a, s.y + oh);
        out.lines.push_back({{s.x - a, s.y - oh}, {s.x - iw, s.y - ih}});
        out.lines.push_back({{s.x + a, s.y - oh}, {s.x + iw, s.y - ih}});
        out.lines.push_back({{s.x + a, s.y + oh}, {s.x + iw, s.y + ih}});
        out.lines.push_back({{s.x - a, s.y + oh}, {s.x - iw, s.y + ih}});
        const double ratio = e > 0 ? 2.0 * a / e : 0;
        // The label appears only once the outer rectangle is the larger one, the same point from
        // which endZoomDrag changes the view.
        if (ratio > 1) {
            std::snprintf(label, sizeof label, "1 : %.*f", 2, ratio);
            out.label = label;
            out.labelAnchor = {s.x - a, s.y - oh};
        }
    }
    return out;
}

PanMarker panMarkerGeometry(Pixel s, Pixel p) {
    PanMarker m;
    // Four arrowheads around the press point: tips 18 pixels out, bases 12 out and 12 wide.
    m.arrowheads.push_back({{s.x, s.y - 18}, {s.x - 6, s.y - 12}, {s.x + 6, s.y - 12}});
    m.arrowheads.push_back({{s.x, s.y + 18}, {s.x - 6, s.y + 12}, {s.x + 6, s.y + 12}});
    m.arrowheads.push_back({{s.x - 18, s.y}, {s.x - 12, s.y - 6}, {s.x - 12, s.y + 6}});
    m.arrowheads.push_back({{s.x + 18, s.y}, {s.x + 12, s.y - 6}, {s.x + 12, s.y + 6}});
    m.circles.push_back(s);
    // At the pointer: an arrowhead pointing at it from the press point, and a circle behind it.
    const double dx = double(s.x) - p.x, dy = double(s.y) - p.y, len = std::hypot(dx, dy);
    // A unit vector from the pointer back to the press point. When both are the same pixel there
    // is no direction, so straight up is used and nothing is divided by zero.
    const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : -1;
    // Gives the pixel k steps towards the press point and side steps across that line. With s at
    // (100, 100) and p at (100, 140), at(8, 8) is (108, 132), at(8, -8) is (92, 132), and the
    // circle lies at (100, 124).
    const auto at = [&](double k, double side) {
        return Pixel{int32_t(std::lround(p.x + ux * k - uy * side)),
                     int32_t(std::lround(p.y + uy * k + ux * side))};
    };
    m.arrowheads.push_back({p, at(8, 8), at(8, -8)});
    m.circles.push_back(at(16, 0));
    return m;
}

} // namespace pcb
