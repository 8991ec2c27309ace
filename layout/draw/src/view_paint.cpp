/*
 * Paints the board into the current view's canvas: full paints, single layers, printed pages and
 * the edit working set. A paint fixes the current layer, reloads the colour tables under a
 * per-layer visibility mask and runs a fixed sequence of passes that read records from the board
 * database. Objects held in the working set are normally left out of the passes and drawn
 * separately by the PaintAlt and DrawAlt group. The canvas carries the shared state: clearing
 * tablesLoaded asks for a table reload, and redrawInterrupted, once set, makes the remaining
 * passes here return at once. That is why the mask must be changed before the tables are checked,
 * and the interrupt flag cleared before the passes run.
 */
#include "pcb/draw/view_paint.h"
#include "pcb/drc/marker_view.h"

#include "draw_internal.h"

#include "pcb/commands.h"
#include "pcb/connectivity.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/zoom.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/pour_planes.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/screen_print.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/font.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/seg_list_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <platform/log.h>

#include <cctype>
#include <string>
#include <vector>

namespace pcb {

using boarddb::CompRec;
using boarddb::element;
using boarddb::getField;
using boarddb::ObsRec;
using boarddb::TextRec;

namespace {

constexpr size_t AltBufferSize = 64072; // the largest record a working-set entry holds

// What every drawing routine does first; false without a canvas to draw on.
bool prologue() {
    // The canvas test comes first because ViewTablesCheck may reload the colours that the caller
    // goes on to read; a caller should fetch colours only after this has returned true.
    if (!paintPrologue())
        return false;
    ViewTablesCheck();
    return true;
}

// Capped at LayerSlots - 1 because the result is used as an inclusive bound: loops run from 0 or 1
// up to and including it, and index the canvas's per-layer arrays with it.
int layerCount() {
    return std::min<int>(designHeader().layerCount, LayerSlots - 1);
}

// Whether a working-set entry is drawn at all, by its flags and the window's.
bool entryDrawn(const AltView& view) {
    // An entry not tagged as in a block is drawn whatever the window says. A tagged one needs
    // DrawTaggedEntries, so without a window it stays undrawn.
    const EngineWindow* w = currentWindowOfView();
    return !(view.flags & kAltViewInBlock) || (w && (w->flags & winflag::DrawTaggedEntries));
}

// Draws one object (component, connection, obstacle, text, error) of a working-set entry or of
// the database.
void paintObject(int kind, int id, const uint8_t* record, int mode, bool fromDb, bool withAttached) {
    const EngineWindow* w = currentWindowOfView();
    if (kind == boarddb::DbKind::Comp) {
        // The attached objects go first, so the component itself lands over them.
        if (withAttached)
            PaintCompAttached(record, id, mode, fromDb);
        PaintComp(record, id, mode, fromDb);
    } else if (kind == boarddb::DbKind::Conn) {
        if (w && (w->flags & winflag::NoConnections))
            return;
        // XOR drawing hands over the whole connection. The other modes go through the segment
        // painter with the range 0 to 0x7fff, erase and highlight being passed as two separate
        // flags that are both 0 for a normal paint.
        if (mode == ModeXor)
            PaintConn(record);
        else
            PaintConnSegs(record, mode == ModeErase, 0, 0x7fff, mode == ModeHighlight);
    } else if (kind == boarddb::DbKind::Obs) {
        PaintObs(record, mode, fromDb);
    } else if (kind == boarddb::DbKind::Text) {
        PaintText(record, mode, fromDb);
    } else if (kind == boarddb::DbKind::Error) {
        PaintError(mode, record);
    }
}

// Must list the same kinds as paintObject and databaseVersion. A kind let through here but absent
// from databaseVersion would leave the caller's buffer unfilled, and the painter would then work
// on the previous entry's bytes.
bool drawnKind(int kind) {
    return kind == boarddb::DbKind::Comp || kind == boarddb::DbKind::Conn || kind == boarddb::DbKind::Obs ||
           kind == boarddb::DbKind::Text || kind == boarddb::DbKind::Error;
}

// The database version of an object.
void databaseVersion(int kind, int id, uint8_t* record) {
    // For any other kind the buffer is left as it was, so callers test drawnKind first. The buffer
    // must hold the largest of these records.
    if (kind == boarddb::DbKind::Comp)
        CompGet(id, record);
    else if (kind == boarddb::DbKind::Conn)
        ConnGet(id, record);
    else if (kind == boarddb::DbKind::Obs)
        ObsGet(id, record);
    else if (kind == boarddb::DbKind::Text)
        TextGet(id, record);
    else if (kind == boarddb::DbKind::Error)
        DbErrorGet(id, record);
}

// The passes of a full paint or of a layer redraw.
void paintPasses(int errorLayer, bool layerPass) {
    // The order decides what covers what: ordinary obstacles, text and components, then pours and
    // voids, then connections, with the error markers last so that nothing here paints over them.
    // An errorLayer of 0 lets the markers of all layers through.
    PaintObsPass(0);
    PaintTextPass();
    if (layerPass)
        PaintCompLayerPass();
    else
        PaintCompPass();
    PaintObsPass(1);
    PaintConnPass();
    PaintErrorPass(errorLayer);
}

// The answer sticks. Once the interrupt has been seen, the flag on the canvas answers for later
// calls without asking again, until a new paint clears it. A missing canvas also counts as
// interrupted, so a pass stops instead of drawing.
bool interrupted() {
    EngineCanvas* c = currentCanvas();
    if (!c || c->redrawInterrupted)
        return true;
    if (AskPaintInterrupt()) {
        c->redrawInterrupted = 1;
        return true;
    }
    return false;
}

// Whether a component's own objects are drawn in the passes.
bool componentTaken(int id, const uint8_t* comp) {
    // Unplaced components and those without a footprint contribute no obstacles or text. While a
    // footprint is being edited, the working-set test is bypassed and held components are still
    // taken.
    if ((getField(comp, CompRec::state) & boarddb::CompStateUnplaced) || getField(comp, CompRec::footprint) == 0)
        return false;
    return dispatchState().footprintEditActive || !heldInWorkingSet(boarddb::DbKind::Comp, id);
}

} // namespace

// True means the passes must leave the object out. Without DrawWorkingSetToo that holds for
// whatever the working set contains. With the flag set, the database version is drawn as well,
// except for an entry marked deleted, which still counts as held so that the deleted object does
// not reappear.
bool heldInWorkingSet(int kind, int id) {
    if (AltGetDepth() <= 0)
        return false;
    const int32_t at = AltFind(kind, id);
    if (at == 0)
        return false;
    const EngineWindow* w = currentWindowOfView();
    if (!(w && (w->flags & winflag::DrawWorkingSetToo)))
        return true;
    AltView entry{};
    // The returned index is compared with the one asked for, so the flags are only believed when
    // the entry was really fetched.
    return GetAltView(at, &entry) == at && (entry.flags & kAltViewDelete) != 0;
}

// ---- preparation ----

void DrillLayerFind() {
    // The three lookups are tried in turn and the first nonzero answer wins. When all fail, 0 is
    // stored, which means no drill layer.
    EngineCanvas* c = currentCanvas();
    if (!c)
        return;
    int l = LevFind("DRLDWG");
    if (!l)
        l = LevNickFind("DRD");
    if (!l)
        l = LevLibFind("DRLDWG");
    c->drillLayer = uint8_t(l);
}

// Finds, for each padstack, the visible layer other than the window's whose pad would show beyond
// the pads already considered, and stores its number in padstackLayer; 0 means there is none. The
// result depends on the window's layer and on pad visibility, so it goes stale when either
// changes.
void PadstackLayersUpdate() {
    EngineCanvas* c = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    const DbRec h = designHeader();
    if (!c || !w || h.layerCount < 1)
        return;
    const int layers = layerCount();
    // Padstack ids start at 1, hence the extra slot; entry 0 stays unused. Assigning also resets
    // results from an earlier call.
    c->padstackLayer.assign(size_t(std::max<int>(h.padstackCount, 0)) + 1, 0);
    uint8_t best[boarddb::ThruPad::size], pad[boarddb::ThruPad::size];
    using boarddb::ThruPad;
    for (int p = 1; p <= h.padstackCount; ++p) {
        // The pad on the window's own layer is the first one to beat. If it has no shape, the
        // first visible pad found on another layer replaces it without a comparison.
        ThruGetLevIgnore(p, w->layer, best);
        for (int j = 1; j <= layers; ++j) {
            if (j == w->layer || !c->pads[size_t(j)].visible)
                continue;
            ThruGetLevIgnore(p, j, pad);
            if (getField(pad, ThruPad::shape) == boarddb::ThruShapeNone)
                continue;
            if (getField(best, ThruPad::shape) != boarddb::ThruShapeNone) {
                // A candidate is dropped when the best pad reaches at least as far in all four
                // extents and either has the same shape or is strictly larger in all four. With
                // best extents of 30, a same-shaped pad of 30 is dropped and so is a different
                // shape of 20. A different shape of 30 is taken, since its corners may still stick
                // out.
                bool covers = true, smaller = true;
                for (int i = 0; i < 4; ++i) {
                    covers = covers && getField(best, ThruPad::extent(i)) >= getField(pad, ThruPad::extent(i));
                    smaller = smaller && getField(pad, ThruPad::extent(i)) < getField(best, ThruPad::extent(i));
                }
                if (covers && (getField(best, ThruPad::shape) == getField(pad, ThruPad::shape) || smaller))
                    continue;
            }
            // The winner becomes the new pad to beat, so later layers are measured against it and
            // not against the window's layer. Between equal pads of one shape the lower layer
            // number stays.
            std::copy(pad, pad + ThruPad::size, best);
            c->padstackLayer[size_t(p)] = uint8_t(j);
        }
    }
}

void ThermalLayerUpdate() {
    // The pour engine's relief tables of the window's layer, when that layer is a plane.
    EngineCanvas* c = currentCanvas();
    if (!c)
        return;
    // The tables of the previous layer are closed before new ones are opened; thermalsShown is the
    // record that there is something to close.
    if (c->thermalsShown)
        GeoThermClose();
    const EngineWindow* w = currentWindowOfView();
    // A layer of 0 or one beyond the layer count opens nothing and stores 0. Otherwise the
    // initialiser's answer is kept, and a nonzero one makes the next call or ViewClose close the
    // tables.
    c->thermalsShown = w && w->layer >= 1 && w->layer <= layerCount() ? GeoThermInitOneLev(w->layer) : 0;
}

// Brings the canvas's derived tables up to date before drawing. Code that changes the visibility
// mask or the colour rules sets tablesLoaded to 0 and relies on this call to reload them.
void ViewTablesCheck() {
    EngineCanvas* c = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    // Only a window with drawing disabled stops the check; a canvas without a window still gets
    // its tables.
    if (!c || (w && !w->drawingEnabled))
        return;
    const DbRec h = designHeader();
    // A different number of padstacks means the tables were built for another state of the design,
    // so they start again from the defaults. The drill layer is looked up again after either
    // rebuild.
    if (c->padstackCount != h.padstackCount) {
        ColorTablesDefault();
        DrillLayerFind();
    }
    if (!c->tablesLoaded) {
        ColorTablesLoad();
        DrillLayerFind();
    }
    // Done on each call, even when nothing was reloaded, because the window's layer may have
    // changed since the last one.
    PadstackLayersUpdate();
}

// Prepares the view for drawing and returns 1 on all paths, including the one where it does
// nothing because drawing is disabled or NoRepaint is set. ViewClose applies the same test, so the
// two stay paired.
int ViewOpen() {
    EngineView* v = currentView();
    if (!v || !v->window || !v->window->drawingEnabled || (v->window->flags & winflag::NoRepaint))
        return 1;
    EngineCanvas& c = v->canvas;
    v->pointer.boxShown = v->pointer.boxExists = 0;
    // The rule checks draw and erase their markers through the view's error painter.
    drcViewHooks().paint = [](int mode, const void* marker) { PaintError(mode, marker); };
    CompRecalc();
    UWindowDC(1);
    ColorTablesDefault();
    // All layers are put in the mask before the tables are loaded, the same order the redraw
    // routines use. Slot 0 belongs to the mask too, hence the start at 0.
    for (int l = 0; l <= layerCount(); ++l)
        c.layerVisible[size_t(l)] = 1;
    c.tablesLoaded = 0;
    ColorTablesLoad();
    DrillLayerFind();
    // The lowest visible trace layer, or 0 when there is none; it replaces a current or second
    // layer that is unset, out of range or hidden.
    int first = 0;
    for (int l = 1; l <= layerCount() && !first; ++l)
        if (c.traces[size_t(l)].visible)
            first = l;
    EngineWindow& w = *v->window;
    if (w.layer == 0 || w.layer > layerCount() || !c.traces[w.layer].visible)
        w.layer = uint8_t(first);
    if (w.secondLayer == 0 || w.secondLayer > layerCount() || !c.traces[w.secondLayer].visible)
        w.secondLayer = uint8_t(first);
    // Both updates read the window's layer, so they have to follow the choice made above.
    ThermalLayerUpdate();
    PadstackLayersUpdate();
    ZoomInit();
    return 1;
}

void ViewClose() {
    EngineView* v = currentView();
    if (!v || !v->window || !v->window->drawingEnabled || (v->window->flags & winflag::NoRepaint))
        return;
    v->pointer.boxShown = v->pointer.boxExists = 0;
    // Clearing the flag after closing keeps a later ThermalLayerUpdate from closing the same
    // tables a second time.
    if (v->canvas.thermalsShown) {
        GeoThermClose();
        v->canvas.thermalsShown = 0;
    }
    ColorTablesFree();
    UWindowDC(0);
}

// ---- passes ----

void PaintObsPass(int pours) {
    // With pours at 0 this draws everything except copper pours and voids, with any other value
    // only those two. The board's own obstacles come first, then those of the components.
    EngineCanvas* c = currentCanvas();
    if (!c || c->redrawInterrupted)
        return;
    const EngineWindow* w = currentWindowOfView();
    // Kind 6 is drawn in neither pass.
    const auto wanted = [pours](int type) {
        const bool pour = type == boarddb::ObsKindCopperVoid || type == boarddb::ObsKindCopperPour;
        return type != 6 && pour == (pours != 0);
    };
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int id = ObsBoardFirst(); id != 0; id = ObsNext(id)) {
        if (heldInWorkingSet(boarddb::DbKind::Obs, id))
            continue;
        ObsGet(id, o.data());
        const boarddb::DbBox b = boarddb::getBox(o.data(), ObsRec::extents);
        if (!wanted(getField(o.data(), ObsRec::obsKind)) || !boxInView(*c, b.left, b.bottom, b.right, b.top))
            continue;
        // The interrupt is asked for only when an obstacle is about to be drawn, so skipped ones
        // cost no query.
        if (interrupted())
            return;
        PaintObsByType(o.data(), ModeNormal);
    }
    const DbRec h = designHeader();
    uint8_t comp[CompRec::size];
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        if (!componentTaken(id, comp))
            continue;
        // In this mode the obstacles of components with a positive cluster radius are left out.
        if (w && w->mode == ModePlaceReconnect && getField(comp, CompRec::clusterRadius) > 0)
            continue;
        for (int obs = ObsCompFirst(id); obs != 0; obs = ObsNext(obs)) {
            if (heldInWorkingSet(boarddb::DbKind::Obs, obs))
                continue;
            ObsGet(obs, o.data());
            if (!wanted(getField(o.data(), ObsRec::obsKind)))
                continue;
            // A component's obstacles are stored relative to it. The rotation and move are applied
            // to the local copy only, and must come before the extents are tested against the
            // view.
            ObsRotate(o.data(), getField(comp, CompRec::x), getField(comp, CompRec::y), getField(comp, CompRec::rotation));
            const boarddb::DbBox b = boarddb::getBox(o.data(), ObsRec::extents);
            if (!boxInView(*c, b.left, b.bottom, b.right, b.top))
                continue;
            if (interrupted())
                return;
            PaintObsByType(o.data(), ModeNormal);
        }
    }
    // Reached only when the pour pass ran to its end, since an interrupt returns from inside the
    // loops. A pending subnet consolidation is carried out here, before the connection pass that
    // follows in paintPasses.
    if (pours && preferences().CONNECT_THRU_POURS && SubnetPending())
        SubnetConsolidate();
}

void PaintTextPass() {
    EngineCanvas* c = currentCanvas();
    if (!c || c->redrawInterrupted)
        return;
    const EngineWindow* w = currentWindowOfView();
    uint8_t t[TextRec::size];
    for (int id = TextBoardFirst(); id != 0; id = TextNext(id)) {
        if (heldInWorkingSet(boarddb::DbKind::Text, id))
            continue;
        TextGet(id, t);
        const boarddb::DbBox b = boarddb::getBox(t, TextRec::extents);
        if (!boxInView(*c, b.left, b.bottom, b.right, b.top))
            continue;
        if (interrupted())
            return;
        PaintTextSegs(t, ModeNormal);
    }
    const DbRec h = designHeader();
    // In placement mode the component's texts are drawn unexpanded, and the texts of its footprint
    // symbol are drawn in addition.
    const bool placement = w && w->mode == ModePlace;
    uint8_t comp[CompRec::size];
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        if (!componentTaken(id, comp))
            continue;
        // Draws one chain of texts in the component's position and rotation. False means the paint
        // was interrupted and the whole pass must end; a text that is held or out of view is
        // merely skipped.
        const auto paintOwned = [&](int first, bool expand) {
            for (int text = first; text != 0; text = TextNext(text)) {
                if (heldInWorkingSet(boarddb::DbKind::Text, text))
                    continue;
                TextGet(text, t);
                TextRotate(t, getField(comp, CompRec::x), getField(comp, CompRec::y), getField(comp, CompRec::rotation));
                if (expand)
                    TextExpand(t, comp, 0);
                // Moving and expanding change the area the text covers, so its extents are worked
                // out again before the view test relies on them.
                TextCalcMinMax(t);
                const boarddb::DbBox b = boarddb::getBox(t, TextRec::extents);
                if (!boxInView(*c, b.left, b.bottom, b.right, b.top))
                    continue;
                if (interrupted())
                    return false;
                PaintTextSegs(t, ModeNormal);
            }
            return true;
        };
        if (!paintOwned(TextCompFirst(id), !placement))
            return;
        if (placement && !paintOwned(TextSymFirst(getField(comp, CompRec::footprint)), false))
            return;
    }
}

void PaintConnPass() {
    EngineCanvas* c = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    if (!c || c->redrawInterrupted || (w && (w->flags & winflag::NoConnections)))
        return;
    const DbRec h = designHeader();
    std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
    for (int id = 1; id <= h.connCount; ++id) {
        // The interrupt is polled at ids 100, 200 and so on, ahead of the visibility test, so a
        // long run of hidden connections can still be broken off. A design with fewer than 100
        // connections is never asked.
        if (id % 100 == 0 && interrupted())
            return;
        if (!ConnIsVisible(id) || heldInWorkingSet(boarddb::DbKind::Conn, id))
            continue;
        ConnGet(id, r.data());
        PaintConnSegs(r.data(), 0, 0, 0x7fff, 0);
    }
}

// A layer of 0 takes the markers of all layers, any other value only those whose record names that
// layer.
void PaintErrorPass(int layer) {
    EngineCanvas* c = currentCanvas();
    if (!c || c->redrawInterrupted)
        return;
    const DbRec h = designHeader();
    uint8_t e[boarddb::ErrorRec::size];
    for (int id = 1; id <= h.errorCount; ++id) {
        DbErrorGet(id, e);
        const int32_t x = getField(e, boarddb::ErrorRec::x), y = getField(e, boarddb::ErrorRec::y);
        // The marker is tested as a single point, so one whose position lies outside the view is
        // skipped even if its drawn shape would reach in.
        if ((layer != 0 && getField(e, boarddb::ErrorRec::layer) != layer) || !boxInView(*c, x, y, x, y))
            continue;
        if (interrupted())
            return;
        PaintError(ModeNormal, e);
    }
}

// ---- the DRC boundary ----

void PaintDrcBoundary(int draw) {
    EngineCanvas* c = currentCanvas();
    if (!c || !c->drcBoundary.visible || !prologue())
        return;
    // A nonzero draw paints the frame and label in the boundary colour; 0 repeats the same strokes
    // in the background colour to remove them. Translucency is switched off meanwhile and put back
    // at the end.
    DrawState& s = drawState();
    const bool translucentWas = s.translucentOff;
    s.translucentOff = true;
    // Kept between calls so that an erase uses the line style of the last draw, even if the maze
    // state has changed since. It is shared by all views.
    static bool dotted = false;
    int32_t colour = draw ? c->drcBoundary.colour : c->background.colour;
    if (draw)
        dotted = !s.mazeActive;
    const DbRec h = designHeader();
    uint8_t rule[boarddb::ColorRec::size];
    // The first colour rule of the wanted class overrides the canvas colour. Masking to 24 bits
    // drops the mark that hidden colours carry above them.
    for (int i = 1; i <= h.colourCount; ++i) {
        DbColorGet(i, rule);
        if (getField(rule, boarddb::ColorRec::objectClass) ==
            (draw ? boarddb::ColorClassBoardEdge : boarddb::ColorClassBackground)) {
            colour = PaletteColour(getField(rule, boarddb::ColorRec::value) & 0xffffff);
            break;
        }
    }
    const int32_t left = pixelX(*c, s.boxLeft), right = pixelX(*c, s.boxRight);
    const int32_t top = pixelY(*c, s.boxTop), bottom = pixelY(*c, s.boxBottom);
    // The label "DRC Boundary" in the stroke font, 15 pixels high, on the box's top edge.
    SelectPen(ModeNormal, colour, 1);
    const char* label = "DRC Boundary";
    // The cell size divides the coordinates below, so it is kept at 1 or more.
    const int cell = std::max(GetFontCellSize(), 1);
    std::vector<uint8_t> segs(size_t(boarddb::SegListRec::segments.at(boarddb::SegListRec::maxSegments)));
    struct Glyph {
        std::vector<std::array<int32_t, 4>> strokes;
        int32_t advance = 0;
    };
    std::vector<Glyph> glyphs;
    int32_t total = 0;
    for (const char* p = label; *p; ++p) {
        Glyph g;
        const int n = std::min<int>(GetRawCharSegs(uint8_t(*p), segs.data()), boarddb::SegListRec::maxSegments);
        // Strokes are scaled to 15 pixels per cell: with a cell of 60, a coordinate of 40 becomes
        // 40 * 15 / 60 = 10. The lowest and highest x give the glyph's width.
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int i = 0; i < n; ++i) {
            const uint8_t* k = element(segs.data(), boarddb::SegListRec::segments, i);
            std::array<int32_t, 4> st{getField(k, boarddb::SegListSegment::x1) * 15 / cell,
                                      getField(k, boarddb::SegListSegment::y1) * 15 / cell,
                                      getField(k, boarddb::SegListSegment::x2) * 15 / cell,
                                      getField(k, boarddb::SegListSegment::y2) * 15 / cell};
            lo = std::min({lo, st[0], st[2]});
            hi = std::max({hi, st[0], st[2]});
            g.strokes.push_back(st);
        }
        // The width plus a 5 pixel gap. A glyph spanning 0 to 10 advances 15; one without strokes,
        // such as a blank, advances 5, and the test on n keeps the unset limits out of the
        // subtraction.
        g.advance = (n > 0 ? hi - lo : 0) + 5;
        total += g.advance;
        glyphs.push_back(std::move(g));
    }
    // Centres the label: with edges at 100 and 300 and a total width of 120, it starts at 200 - 60
    // = 140.
    int32_t x = (left + right) / 2 - total / 2;
    for (const Glyph& g : glyphs) {
        for (const auto& st : g.strokes) {
            // Font coordinates grow upwards and pixel rows downwards, hence the subtraction from
            // the top edge.
            c->hdc->moveTo(x + st[0], top - st[1]);
            c->hdc->lineTo(x + st[2], top - st[3]);
        }
        x += g.advance;
    }
    SelectPenBrush(dotted ? PenDot : PenSolid, 1, colour, BrushNone, ModeNormal);
    c->hdc->rectangle({left, top, right + 1, bottom + 1});
    s.translucentOff = translucentWas;
}

// ---- full paints ----

namespace {

// The density graph's resolution the designer's settings ask for (LAYOUT_GLOBALS
// DEFAULT_DENSITY_MAP): FINE 30190, COARSE 30194, anything else medium 30192. The screen strips
// trailing line ends and blanks; a print takes the key as it stands.
int densityMapCommand(bool strip) {
    std::string key = UGetProfileString("LAYOUT_GLOBALS", "DEFAULT_DENSITY_MAP", 256);
    if (strip)
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t' || key.back() == '\r' || key.back() == '\n'))
            key.pop_back();
    // Makes the comparison independent of case; the cast is needed because toupper is undefined
    // for negative char values. On screen "coarse" followed by a line end gives 30194, while a
    // print finds no match for it and takes 30192.
    for (char& ch : key)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return key == "FINE" ? 30190 : key == "COARSE" ? 30194 : 30192;
}

} // namespace

void ViewPaint() {
    DrawState& s = drawState();
    EngineView* v = currentView();
    // While a page is printed, the canvas holds the page's context and scale, so a window paint
    // must not run on it.
    if (s.printing || !v || !v->window)
        return;
    EngineWindow& w = *v->window;
    EngineCanvas& c = v->canvas;
    const int layers = layerCount();
    // The current layer may have been hidden or removed since the last paint, so the first visible
    // one takes its place, or 0 when none is visible.
    if (w.layer == 0 || w.layer > layers || !c.traces[w.layer].visible) {
        const bool wasValid = w.layer != 0 && w.layer <= layers;
        int first = 0;
        for (int l = 1; l <= layers && !first; ++l)
            if (c.traces[size_t(l)].visible)
                first = l;
        w.layer = uint8_t(first);
        // An invalid second layer becomes 0 if the old current layer was merely hidden, and
        // follows the new current layer if that one was invalid too. A valid second layer is kept.
        if (w.secondLayer == 0 || w.secondLayer > layers)
            w.secondLayer = wasValid ? 0 : uint8_t(first);
    }
    if (!designOpen())
        return;
    if (w.mode == ModeRoute)
        PaintDrcBoundary(0);
    if (v->pointer.boxShown)
        PaintDragBox();
    // The cursor is put back on both ways out below, including the early one without a device
    // context.
    const int cursorWas = USetCursor(2);
    UWindowDC(1);
    if (!c.hdc) {
        USetCursor(cursorWas);
        return;
    }
    AskInterruptReset();
    RatsOffsetFree();
    // Without this an interrupt left over from the last paint would make the passes return at
    // once.
    c.redrawInterrupted = 0;
    c.tablesLoaded = 0;
    // The reliefs follow the layer the designer made current and the connections as they are now.
    ThermalLayerUpdate();
    // With translucency off, the current layer is masked out of the full passes and painted by
    // itself afterwards, so it ends up on top of the others. If it was already masked, remembered
    // is 0 and it stays hidden.
    const bool translucent = preferences().TRANSLUCENT != 0;
    int32_t remembered = 0;
    if (!translucent) {
        remembered = c.layerVisible[w.layer];
        c.layerVisible[w.layer] = 0;
    }
    // tablesLoaded was cleared above, so this reloads the tables with the current layer masked
    // out. It has to run after the mask change and before the background colour is read.
    ViewTablesCheck();
    // The full paint starts on the background.
    c.hdc->fillSolid({0, 0, c.clientWidth, c.clientHeight}, paletteRgb(c.background.colour));
    paintPasses(0, false);
    if (!translucent && remembered) {
        c.layerVisible[w.layer] = 1;
        // This clears the interrupt flag, so the current layer is painted even when the passes
        // before it were broken off.
        ViewRedrawLayer(w.layer);
    }
    PaintGridDots();
    AskInterruptReset();
    // Every paint of the density graph ends with its map, drawn over the board.
    if (w.mode == ModeDensity)
        uigraph_sendCommand(densityMapCommand(true));
    if (w.mode == ModeRoute)
        PaintDrcBoundary(1);
    if (w.mode != ModePlace) {
        const DbRec h = designHeader();
        if (!(w.flags & winflag::NoGridOrigin))
            PaintDatum(ModeNormal, h.datumX, h.datumY, 0);
        if (w.flags & winflag::CentreMark)
            PaintDatum(ModeNormal, h.batchWindow[0], h.batchWindow[1], 1);
    }
    UWindowDC(0);
    USetCursor(cursorWas);
    if (w.flags & winflag::PostAfterPaint)
        UPostCommand(30948);
}

// Draws all layers in a single run of the passes, without the separate pass for the current layer
// that the screen paints make.
void PrintWindow() {
    EngineCanvas* c = currentCanvas();
    if (!c)
        return;
    c->redrawInterrupted = 0;
    ViewOpen();
    paintPasses(0, false);
    if (const EngineWindow* w = currentWindowOfView(); w && w->mode == ModeDensity)
        uigraph_sendCommand(densityMapCommand(false));
    PaintGridDots();
}

// Lends the canvas to a printer page: its context, origin, scale and view box are replaced, the
// window is painted, and the old values are put back. The page stays the caller's. False is
// returned only when there is no canvas.
bool PrintViewPage(capture::deviceContext& page, const PrintPage& layout, int32_t pixelsX, int32_t pixelsY) {
    EngineCanvas* c = currentCanvas();
    if (!c)
        return false;
    // Holds the values to restore; a canvas field newly changed for printing needs an entry here
    // and a line in the restore below.
    struct Kept {
        capture::deviceContext* hdc;
        int32_t originX, originY, unitsPerPixelX, unitsPerPixelY, clientWidth;
        int16_t clientHeight;
        int32_t viewLeft, viewRight, viewBottom, viewTop;
    } const kept{c->hdc,         c->originX,      c->originY,  c->unitsPerPixelX, c->unitsPerPixelY,
                 c->clientWidth, c->clientHeight, c->viewLeft, c->viewRight,      c->viewBottom,
                 c->viewTop};
    c->hdc = &page;
    c->originX = layout.left;
    c->originY = layout.bottom;
    // The scale and the pixel sizes are kept at 1 or more so that an empty layout gives no zero
    // divisor or empty page.
    c->unitsPerPixelX = std::max(layout.transform.unitsPerPixelX, 1);
    c->unitsPerPixelY = std::max(layout.transform.unitsPerPixelY, 1);
    c->clientWidth = std::max(pixelsX, 1);
    // The height is a 16-bit field, so it is clamped: 40000 rows become 32767.
    c->clientHeight = int16_t(std::clamp<int32_t>(pixelsY, 1, INT16_MAX));
    c->viewLeft = layout.left;
    c->viewRight = layout.right;
    c->viewBottom = layout.bottom;
    c->viewTop = layout.top;
    // Must follow the new origin and scale, because the pixel conversion reads them from the
    // canvas.
    page.setClip(capture::zbox{pixelX(*c, layout.clipLeft), pixelY(*c, layout.clipTop),
                               pixelX(*c, layout.clipRight) + 1, pixelY(*c, layout.clipBottom) + 1});
    DrawState& s = drawState();
    const bool printing = s.printing;
    // Makes ViewPaint return at once and PaintRect skip colour index 0. The earlier value is
    // restored afterwards, not simply false.
    s.printing = true;
    page.fillSolid({0, 0, c->clientWidth, c->clientHeight}, 0xffffff);
    PrintWindow();
    s.printing = printing;
    c->hdc = kept.hdc;
    c->originX = kept.originX;
    c->originY = kept.originY;
    c->unitsPerPixelX = kept.unitsPerPixelX;
    c->unitsPerPixelY = kept.unitsPerPixelY;
    c->clientWidth = kept.clientWidth;
    c->clientHeight = kept.clientHeight;
    c->viewLeft = kept.viewLeft;
    c->viewRight = kept.viewRight;
    c->viewBottom = kept.viewBottom;
    c->viewTop = kept.viewTop;
    return true;
}

void ViewBlank() {
    EngineCanvas* c = currentCanvas();
    if (!c || !prologue())
        return;
    const DbRec h = designHeader();
    const int32_t x1 = pixelX(*c, h.visMinX), x2 = pixelX(*c, h.visMaxX);
    // The vertical axis flips between board and pixels, so the highest board y gives the upper
    // row. Taking the minimum and maximum below keeps the rectangle upright in any case.
    const int32_t y1 = pixelY(*c, h.visMaxY), y2 = pixelY(*c, h.visMinY);
    c->hdc->fillSolid({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1},
                      paletteRgb(c->background.colour));
    c->drawingOn = 0;
    c->tablesLoaded = 0;
    // With the mask empty, layers can be brought back one at a time: redrawing layer 2 and then
    // layer 5 leaves exactly those two in the mask. ViewRedrawAll brings them all back.
    for (int l = 0; l <= layerCount(); ++l)
        c->layerVisible[size_t(l)] = 0;
}

void ViewRedrawAll() {
    EngineCanvas* c = currentCanvas();
    EngineWindow* w = currentWindowOfView();
    if (!c || !w || !prologue())
        return;
    c->redrawInterrupted = 0;
    AskInterruptReset();
    for (int l = 0; l <= layerCount(); ++l)
        c->layerVisible[size_t(l)] = 1;
    c->tablesLoaded = 0;
    const bool translucent = preferences().TRANSLUCENT != 0;
    int32_t remembered = 0;
    if (!translucent) {
        remembered = c->layerVisible[w->layer];
        c->layerVisible[w->layer] = 0;
    }
    // The background is not filled here; ViewCommand calls ViewBlank beforehand for that.
    if (w->drawingEnabled)
        ViewTablesCheck();
    paintPasses(0, false);
    if (!translucent && remembered) {
        // The layer goes back into the mask and the tables are reloaded before its own pass, which
        // saves this mask and restores it at the end.
        c->layerVisible[w->layer] = 1;
        ViewTablesCheck();
        ViewRedrawLayer(w->layer);
    }
    PaintGridDots();
    if (w->mode != ModePlace) {
        const DbRec h = designHeader();
        if (!(w->flags & winflag::NoGridOrigin))
            PaintDatum(ModeNormal, h.datumX, h.datumY, 0);
        if (w->flags & winflag::CentreMark) {
            PaintDatum(ModeNormal, h.batchWindow[0], h.batchWindow[1], 1);
            // The centre mark is used up by this redraw, while ViewPaint leaves the flag set and
            // draws it again.
            w->flags &= uint16_t(~winflag::CentreMark);
        }
    }
    AskInterruptReset();
    UWindowDC(0);
    if (w->flags & winflag::PostAfterPaint)
        UPostCommand(30948);
}

// Paints one layer over what is already on the canvas, by making it the only one in the mask for
// the length of the passes. Layer 0 is accepted; ViewCommand uses it for the connections.
void ViewRedrawLayer(int layer) {
    EngineCanvas* c = currentCanvas();
    EngineWindow* w = currentWindowOfView();
    if (!c || !w || layer < 0 || layer > layerCount() || !prologue())
        return;
    // A full copy of the mask, needed because the array itself is overwritten on the next line.
    const auto remembered = c->layerVisible;
    c->layerVisible.fill(0);
    c->layerVisible[size_t(layer)] = 1;
    c->tablesLoaded = 0;
    c->redrawInterrupted = 0;
    AskInterruptReset();
    // The reliefs follow the window's current layer, which need not be the layer being redrawn.
    ThermalLayerUpdate();
    ViewTablesCheck();
    // The layer also filters the error markers, so a redraw of layer 0 shows the markers of all
    // layers.
    paintPasses(layer, true);
    c->layerVisible = remembered;
    // The redrawn layer stays in the mask even if it was not there before. The tables are then
    // reloaded so that they match the restored mask and not the single layer.
    c->layerVisible[size_t(layer)] = 1;
    c->tablesLoaded = 0;
    if (w->drawingEnabled)
        ViewTablesCheck();
    AskInterruptReset();
    if (w->flags & winflag::PostAfterPaint)
        UPostCommand(30948);
}

// Returns 1 when the layer may be shown, whether or not it was hidden before. It returns 0 when
// the design is not initialised, when the layer has no default colour rule, or when its record
// carries flag 0x20.
int LayerUnhide(int layer) {
    const DbRec h = designHeader();
    if (h.initialised != 1)
        return 0;
    // Serves first as a search pattern of class and layer, with the other fields zero, and then
    // receives the rule that was found.
    uint8_t rule[boarddb::ColorRec::size] = {};
    boarddb::setField(rule, boarddb::ColorRec::objectClass, boarddb::ColorClassLayerDefault);
    boarddb::setField(rule, boarddb::ColorRec::layer, uint8_t(layer));
    const int id = DbColorFind(rule);
    if (id == 0)
        return 0;
    if (layer >= 1 && layer <= h.layerCount) {
        uint8_t lev[boarddb::LevRec::size];
        LevGet(layer, lev);
        if (getField(lev, boarddb::LevRec::flags) & 0x20)
            return 0;
    }
    DbColorGet(id, rule);
    const uint32_t value = getField(rule, boarddb::ColorRec::value);
    // Hiding is stored in the colour value itself. Keeping the low 24 bits restores the old
    // colour, and the canvas mask is set as well because LevIsVisible consults both.
    if (value >= HiddenMark) {
        boarddb::setField(rule, boarddb::ColorRec::value, value & 0xffffff);
        DbColorPut(id, rule);
        if (EngineCanvas* c = currentCanvas(); c && layer >= 0 && layer < LayerSlots)
            c->layerVisible[size_t(layer)] = 1;
    }
    return 1;
}

// Returns 1 for a command it carried out and 0 for one it does not know or when no design or
// window is there.
int ViewCommand(int command) {
    EngineWindow* w = currentWindowOfView();
    if (!designOpen() || !w) {
        host().beep();
        return 0;
    }
    const int cursorWas = USetCursor(2);
    // Temporary graphics are taken off before the board is blanked and put back once it and the
    // working set are drawn. In the other order the erase would cut into the fresh picture.
    const auto redraw = [&] {
        if (w->layer == 0)
            w->layer = 1;
        uigraph_sendCommand(cmd::EraseTemp);
        ViewBlank();
        ViewRedrawAll();
        // With no operation under way the working set is shown highlighted. During one it is drawn
        // only for the Component2 tool, in normal colours.
        if (w->operationActive == 0)
            DrawAlt(ModeHighlight);
        else if (w->tool == tool::Component2)
            DrawAlt(ModeNormal);
        uigraph_sendCommand(cmd::RedrawTemp);
        if (w->mode == ModeRoute)
            PaintDrcBoundary(1);
    };
    switch (command) {
    case cmd::ClearScreen:
        uigraph_sendCommand(cmd::EraseTemp);
        ViewBlank();
        uigraph_sendCommand(cmd::RedrawTemp);
        break;
    case cmd::Redraw:
    case cmd::RedrawAll:
        redraw();
        break;
    case cmd::HighContrast:
        // Density mode ignores the contrast switch, yet the command still counts as handled.
        if (w->mode != ModeDensity) {
            w->flags ^= winflag::GreyOut;
            redraw();
        }
        break;
    case cmd::PaintGrid:
        PaintGridDots();
        if (w->mode != ModePlace) {
            const DbRec h = designHeader();
            PaintDatum(ModeNormal, h.datumX, h.datumY, 0);
        }
        if (w->mode == ModeRoute)
            PaintDrcBoundary(1);
        break;
    case cmd::FirstLayerKey: {
        // The connections must show for this one redraw even if the window hides them, so the flag
        // is cleared and the whole flag word restored afterwards.
        const uint16_t was = w->flags;
        w->flags &= uint16_t(~winflag::NoConnections);
        if (preferences().CONNECT_THRU_POURS && SubnetPending())
            SubnetConsolidate();
        LayerUnhide(0);
        ViewRedrawLayer(0);
        w->flags = was;
        if (w->mode == ModeRoute)
            PaintDrcBoundary(1);
        break;
    }
    default:
        // The layer is the distance from FirstLayerKey: three above it means layer 3. The key
        // itself, layer 0, has its own case above.
        if (command > cmd::FirstLayerKey && command <= cmd::FirstLayerKey + layerCount()) {
            const int layer = command - cmd::FirstLayerKey;
            DrawState& s = drawState();
            const bool was = s.translucentOff;
            s.translucentOff = true;
            // A layer that may not be unhidden is left alone, but the command still returns 1.
            if (LayerUnhide(layer) == 1)
                ViewRedrawLayer(layer);
            s.translucentOff = was;
            if (w->mode == ModeRoute)
                PaintDrcBoundary(1);
            break;
        }
        USetCursor(cursorWas);
        platform::logLine("View command " + std::to_string(command) + " is not a view command.");
        return 0;
    }
    USetCursor(cursorWas);
    return 1;
}

// ---- the working set ----

void PaintAlt() {
    // Replaces the database picture of the working set by its edited state. A changed entry is
    // erased as the database has it and drawn as edited, a new one is only drawn, and a deleted
    // one is only erased.
    if (AltGetDepth() < 1 || !prologue())
        return;
    std::vector<uint8_t> rec(AltBufferSize), old(AltBufferSize);
    const EngineWindow* w = currentWindowOfView();
    for (int i = 1, n = AltGetMax(); i <= n; ++i) {
        AltView view{};
        AltLoad(i, &view, rec.data());
        if (!entryDrawn(view) || !drawnKind(view.kind))
            continue;
        if (view.kind == boarddb::DbKind::Conn && w && (w->flags & winflag::NoConnections))
            continue;
        if (!(view.flags & kAltViewNew)) {
            databaseVersion(view.kind, view.id, old.data());
            paintObject(view.kind, view.id, old.data(), ModeErase, true, true);
        }
        if (!(view.flags & kAltViewDelete))
            paintObject(view.kind, view.id, rec.data(), ModeNormal, false, true);
    }
    // Erasing one entry can cut into another drawn earlier in the loop, so the whole set is drawn
    // once more at the end.
    DrawAlt(ModeNormal);
}

void PaintOriginal() {
    if (AltGetDepth() < 1 || !prologue())
        return;
    // Draws the entries as the database still has them, deleted ones included. New entries have no
    // such version and are passed over.
    std::vector<uint8_t> rec(AltBufferSize);
    for (int i = 1, n = AltGetMax(); i <= n; ++i) {
        AltView view{};
        GetAltView(i, &view);
        if ((view.flags & kAltViewNew) || !entryDrawn(view) || !drawnKind(view.kind))
            continue;
        databaseVersion(view.kind, view.id, rec.data());
        paintObject(view.kind, view.id, rec.data(), ModeNormal, true, true);
    }
}

// Erases the database version of the newest entry only; a new object has none, so nothing is done
// for it. The edited version is not drawn here.
void PaintAltLast() {
    if (AltGetDepth() < 1 || !prologue())
        return;
    const int n = AltGetMax();
    if (n < 1)
        return;
    AltView view{};
    GetAltView(n, &view);
    if ((view.flags & kAltViewNew) || !drawnKind(view.kind))
        return;
    std::vector<uint8_t> rec(AltBufferSize);
    databaseVersion(view.kind, view.id, rec.data());
    paintObject(view.kind, view.id, rec.data(), ModeErase, true, true);
}

namespace {

// Draws the edited records without erasing anything first. With currentLevelOnly set, entries made
// at other depths are skipped.
void drawAltEntries(int mode, bool currentLevelOnly) {
    EngineCanvas* c = currentCanvas();
    const EngineWindow* w = currentWindowOfView();
    if (!c || !w || AltGetDepth() < 1 || !prologue())
        return;
    std::vector<uint8_t> rec(AltBufferSize);
    const int depth = AltGetDepth();
    for (int i = 1, n = AltGetMax(); i <= n; ++i) {
        AltView view{};
        AltLoad(i, &view, rec.data());
        if (!drawnKind(view.kind))
            continue;
        if (currentLevelOnly && view.depth != depth)
            continue;
        // Deleted entries and those with bit 0x200 are not shown.
        if (view.flags & (kAltViewDelete | 0x200))
            continue;
        int entryMode = mode;
        if (view.flags & kAltViewInBlock) {
            if (!(w->flags & winflag::DrawTaggedEntries))
                continue;
            // Tagged entries are never highlighted; they drop to normal colours and so stand apart
            // from the rest.
            if (entryMode == ModeHighlight)
                entryMode = ModeNormal;
        }
        // The painters can read this from the draw state while the entry is drawn, so it is
        // cleared straight afterwards. A new entry is also painted without its attached objects.
        drawState().newEntry = (view.flags & kAltViewNew) != 0;
        paintObject(view.kind, view.id, rec.data(), entryMode, false, !drawState().newEntry);
        drawState().newEntry = false;
    }
}

} // namespace

void DrawAlt(int mode) {
    drawAltEntries(mode, false);
}

void DrawAltLevel(int mode) {
    drawAltEntries(mode, true);
}

// ---- small services ----

void PaintRect(int mode, int colourIndex, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    EngineCanvas* c = currentCanvas();
    if (!c || !prologue())
        return;
    int32_t colour = 0;
    // The index matters only for normal and XOR drawing and is clamped to 0 to 9, so 12 is taken
    // as 9. Erase and highlight have fixed colours, and an unknown mode draws nothing.
    if (mode == ModeXor || mode == ModeNormal)
        colour = baseColour(BaseColour(std::clamp(colourIndex, 0, 9)));
    else if (mode == ModeErase)
        colour = c->background.colour;
    else if (mode == ModeHighlight)
        colour = c->highlight[0].colour;
    else
        return;
    // Rectangles with index 0 are left off a printed page, whatever the mode.
    if (drawState().printing && colourIndex == 0)
        return;
    SelectPenBrush(PenSolid, 1, colour, BrushSolid, mode);
    const int32_t px1 = pixelX(*c, x1), py1 = pixelY(*c, y1), px2 = pixelX(*c, x2), py2 = pixelY(*c, y2);
    // The corners may come in any order, and the vertical axis flips, so they are sorted in
    // pixels.
    c->hdc->rectangle({std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2)});
}

void UMoveCursorTo(int32_t x, int32_t y) {
    EngineCanvas* c = currentCanvas();
    if (!c || !c->hwnd)
        return;
    if (!c->hdc)
        UWindowDC(1);
    c->hwnd->movePointer(pixelX(*c, x), pixelY(*c, y));
}

// A layer must pass two tests: the canvas mask and the colour rules. With no canvas only the rules
// decide, and an ignoreRules of 1 leaves only the mask.
int LevIsVisible(int layer, int ignoreRules) {
    const DbRec h = designHeader();
    if (layer < 0 || layer > h.layerCount || layer >= LayerSlots)
        return 0;
    if (const EngineCanvas* c = currentCanvas(); c && !c->layerVisible[size_t(layer)])
        return 0;
    if (ignoreRules == 1)
        return 1;
    int result = 0;
    uint8_t rule[boarddb::ColorRec::size];
    // The loop does not stop at a match, so the last matching rule decides: a visible rule for
    // every layer followed by a hidden one for this layer gives 0. Without any matching rule the
    // layer counts as hidden.
    for (int i = 1; i <= h.colourCount; ++i) {
        DbColorGet(i, rule);
        const int l = getField(rule, boarddb::ColorRec::layer);
        if (getField(rule, boarddb::ColorRec::objectClass) == boarddb::ColorClassLayerDefault &&
            (l == layer || l == boarddb::ColorRec::everyLayer))
            result = getField(rule, boarddb::ColorRec::value) < HiddenMark ? 1 : 0;
    }
    return result;
}

} // namespace pcb
