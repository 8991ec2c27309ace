/*
 * Runs the mouse and key gestures of a schematic page window as a table-driven state machine.
 * doAction finds the row for the current mode and the incoming event, run calls its handler, and a
 * result of 0 lets the mode move on to the row's next mode. Between events the gesture lives in
 * shared members: the selection with its anchor and offset, the drag group, the new shape, the
 * reshape copy and the text copy. drawFeedback paints from these. New shapes, reshapes and text
 * edits reach the page at their end, inside a transaction. followPage has to run before that state
 * is used, since the window may have changed pages.
 */
#include "capture/editor/sch_act.h"

#include "capture/arc.h"
#include "capture/cfg_keys.h"
#include "capture/circle.h"
#include "capture/copper.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/editor/companion_link.h"
#include "capture/editor/page_drag.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/selection_edits.h"
#include "capture/editor/selection_feedback.h"
#include "capture/editor/wire_edits.h"
#include "capture/error_reporter.h"
#include "capture/gprim.h"
#include "capture/handle_set.h"
#include "capture/hit_record.h"
#include "capture/page.h"
#include "capture/polyline.h"
#include "capture/sch_graph.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/string_table.h"
#include "capture/textbox.h"
#include "capture/zrect.h"

#include "platform/message_box.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace capture {

namespace {

using H = acthandler;
namespace M = actmode;
namespace V = actevent;

// The transition table: {mode, event, handler, next mode}; each (mode, event) at most once.
constexpr actRow actTable[] = {
    {M::idle, V::click, H::clickSelect, M::idle},
    {M::idle, V::doubleClick, H::editSelectionProperties, M::idle},
    {M::idle, V::controlClick, H::toggleSelect, M::idle},
    {M::idle, V::drag, H::startDrag, M::dragSelection},
    {M::idle, V::move, H::hoverFeedback, M::idle},
    {M::idle, V::cancel, H::endTextEdit, M::idle},
    {M::crossProbe, V::click, H::clickSelect, M::crossProbe},
    {M::crossProbe, V::doubleClick, H::restoreCursor, M::idle},
    {M::crossProbe, V::cancel, H::restoreCursor, M::idle},
    {M::crossProbe, V::controlClick, H::toggleSelect, M::crossProbe},
    {M::wireStart, V::click, H::startWire, M::wireDraw},
    {M::wireStart, V::cancel, H::cancelWire, M::idle},
    {M::wireStart, V::doubleClick, H::cancelWire, M::idle},
    {M::wireStart, V::controlClick, H::startWire, M::wireDraw},
    {M::wireStart, V::move, H::trackSegment, M::wireStart},
    {M::wireDraw, V::click, H::commitSegment, M::wireDraw},
    {M::wireDraw, V::cancel, H::cancelWire, M::idle},
    {M::wireDraw, V::doubleClick, H::finishWire, M::idle},
    {M::wireDraw, V::drag, H::trackSegment, M::wireDraw},
    {M::wireDraw, V::move, H::trackSegment, M::wireDraw},
    {M::rewireStart, V::click, H::startRewire, M::rewireDraw},
    {M::rewireStart, V::cancel, H::cancelRewire, M::idle},
    {M::rewireStart, V::doubleClick, H::cancelRewire, M::idle},
    {M::rewireStart, V::controlClick, H::startRewire, M::rewireDraw},
    {M::rewireDraw, V::click, H::commitRewireSegment, M::rewireDraw},
    {M::rewireDraw, V::cancel, H::cancelRewire, M::idle},
    {M::rewireDraw, V::doubleClick, H::finishRewire, M::idle},
    {M::rewireDraw, V::drag, H::trackRewire, M::rewireDraw},
    {M::rewireDraw, V::move, H::trackRewire, M::rewireDraw},
    {M::busStart, V::click, H::startBus, M::busDraw},
    {M::busStart, V::cancel, H::cancelWire, M::idle},
    {M::busStart, V::doubleClick, H::cancelWire, M::idle},
    {M::busStart, V::controlClick, H::startBus, M::busDraw},
    {M::busStart, V::move, H::trackSegment, M::busStart},
    {M::busDraw, V::click, H::commitSegment, M::busDraw},
    {M::busDraw, V::cancel, H::cancelWire, M::idle},
    {M::busDraw, V::doubleClick, H::finishWire, M::idle},
    {M::busDraw, V::drag, H::trackSegment, M::busDraw},
    {M::busDraw, V::move, H::trackSegment, M::busDraw},
    {M::placeMarkers, V::click, H::placeFloating, M::placeMarkers},
    {M::placeMarkers, V::cancel, H::endPlacement, M::idle},
    {M::placeMarkers, V::doubleClick, H::endPlacement, M::idle},
    {M::placeMarkers, V::drag, H::dragTo, M::placeMarkers},
    {M::placeMarkers, V::move, H::dragTo, M::placeMarkers},
    {M::placeItems, V::click, H::placeFloating, M::placeItems},
    {M::placeItems, V::cancel, H::endPlacement, M::idle},
    {M::placeItems, V::doubleClick, H::endPlacement, M::idle},
    {M::placeItems, V::drag, H::dragTo, M::placeItems},
    {M::placeItems, V::move, H::dragTo, M::placeItems},
    {M::placePasted, V::click, H::placeFloating, M::placePasted},
    {M::placePasted, V::cancel, H::endPlacement, M::idle},
    {M::placePasted, V::doubleClick, H::endPlacement, M::idle},
    {M::placePasted, V::drag, H::dragTo, M::placePasted},
    {M::placePasted, V::move, H::dragTo, M::placePasted},
    {M::areaSelect, V::click, H::finishAreaSelect, M::idle},
    {M::areaSelect, V::controlClick, H::finishAreaSelect, M::idle},
    {M::areaSelect, V::cancel, H::cancelAreaSelect, M::idle},
    {M::areaSelect, V::doubleClick, H::finishAreaSelect, M::idle},
    {M::areaSelect, V::drag, H::stretchArea, M::areaSelect},
    {M::dragSelection, V::click, H::dropSelection, M::idle},
    {M::dragSelection, V::controlClick, H::dropSelection, M::idle},
    {M::dragSelection, V::cancel, H::cancelDrag, M::dragCancelled},
    {M::dragSelection, V::drag, H::dragTo, M::dragSelection},
    {M::zoomIn, V::click, H::pickViewPoint, M::idle},
    {M::zoomIn, V::cancel, H::cancelPick, M::idle},
    {M::zoomIn, V::doubleClick, H::pickViewPoint, M::zoomIn},
    {M::zoomOut, V::click, H::pickViewPoint, M::idle},
    {M::zoomOut, V::cancel, H::cancelPick, M::idle},
    {M::zoomOut, V::doubleClick, H::pickViewPoint, M::zoomOut},
    {M::zoomAreaStart, V::click, H::cancelPick, M::idle},
    {M::zoomAreaStart, V::cancel, H::cancelPick, M::idle},
    {M::zoomAreaStart, V::doubleClick, H::cancelPick, M::idle},
    {M::zoomAreaStart, V::drag, H::startAreaSelect, M::zoomAreaDrag},
    {M::zoomAreaDrag, V::click, H::pickViewPoint, M::idle},
    {M::zoomAreaDrag, V::cancel, H::cancelAreaSelect, M::idle},
    {M::zoomAreaDrag, V::doubleClick, H::none, M::idle},
    {M::zoomAreaDrag, V::drag, H::stretchArea, M::zoomAreaDrag},
    {M::panCenter, V::click, H::pickViewPoint, M::idle},
    {M::panCenter, V::cancel, H::cancelPick, M::idle},
    {M::panCenter, V::doubleClick, H::pickViewPoint, M::panCenter},
    {M::dragCancelled, V::click, H::none, M::idle},
    {M::dragCancelled, V::controlClick, H::none, M::idle},
    {M::boxStart, V::click, H::startBox, M::boxCorner},
    {M::boxStart, V::cancel, H::cancelShape, M::idle},
    {M::boxStart, V::doubleClick, H::startBox, M::boxCorner},
    {M::boxStart, V::controlClick, H::startBox, M::boxCorner},
    {M::boxCorner, V::click, H::finishBox, M::idle},
    {M::boxCorner, V::cancel, H::cancelShape, M::idle},
    {M::boxCorner, V::doubleClick, H::finishBox, M::idle},
    {M::boxCorner, V::controlClick, H::finishBox, M::idle},
    {M::boxCorner, V::shiftRightRelease, H::finishBox, M::idle},
    {M::boxCorner, V::shiftRightDrag, H::stretchShape, M::boxCorner},
    {M::boxCorner, V::drag, H::stretchShape, M::boxCorner},
    {M::boxCorner, V::move, H::stretchShape, M::boxCorner},
    {M::circleStart, V::click, H::startCircle, M::circleRadius},
    {M::circleStart, V::cancel, H::cancelCircle, M::idle},
    {M::circleStart, V::doubleClick, H::startCircle, M::circleRadius},
    {M::circleStart, V::controlClick, H::startCircle, M::circleRadius},
    {M::circleRadius, V::click, H::finishCircle, M::idle},
    {M::circleRadius, V::cancel, H::cancelCircle, M::idle},
    {M::circleRadius, V::doubleClick, H::finishCircle, M::idle},
    {M::circleRadius, V::controlClick, H::finishCircle, M::idle},
    {M::circleRadius, V::shiftRightRelease, H::finishCircle, M::idle},
    {M::circleRadius, V::shiftRightDrag, H::trackCircle, M::circleRadius},
    {M::circleRadius, V::drag, H::trackCircle, M::circleRadius},
    {M::circleRadius, V::move, H::trackCircle, M::circleRadius},
    {M::arcStart, V::click, H::startArc, M::arcEndPoint},
    {M::arcStart, V::cancel, H::cancelArc, M::idle},
    {M::arcStart, V::doubleClick, H::startArc, M::arcEndPoint},
    {M::arcStart, V::controlClick, H::startArc, M::arcEndPoint},
    {M::arcEndPoint, V::click, H::setArcEnd, M::arcMidPoint},
    {M::arcEndPoint, V::cancel, H::cancelArc, M::idle},
    {M::arcEndPoint, V::doubleClick, H::setArcEnd, M::arcMidPoint},
    {M::arcEndPoint, V::controlClick, H::setArcEnd, M::arcMidPoint},
    {M::arcEndPoint, V::drag, H::trackArc, M::arcEndPoint},
    {M::arcEndPoint, V::move, H::trackArc, M::arcEndPoint},
    {M::arcMidPoint, V::click, H::finishArc, M::idle},
    {M::arcMidPoint, V::cancel, H::cancelArc, M::idle},
    {M::arcMidPoint, V::doubleClick, H::finishArc, M::idle},
    {M::arcMidPoint, V::controlClick, H::finishArc, M::idle},
    {M::arcMidPoint, V::shiftRightRelease, H::finishArc, M::idle},
    {M::arcMidPoint, V::shiftRightDrag, H::trackArc, M::arcMidPoint},
    {M::arcMidPoint, V::drag, H::trackArc, M::arcMidPoint},
    {M::arcMidPoint, V::move, H::trackArc, M::arcMidPoint},
    {M::polylineStart, V::click, H::startPolyline, M::polylineVertices},
    {M::polylineStart, V::cancel, H::endPolyline, M::idle},
    {M::polylineStart, V::doubleClick, H::endPolyline, M::idle},
    {M::polylineStart, V::controlClick, H::startPolyline, M::polylineVertices},
    {M::polylineStart, V::move, H::trackPolyline, M::polylineStart},
    {M::polylineVertices, V::click, H::addPolylineVertex, M::polylineVertices},
    {M::polylineVertices, V::cancel, H::endPolyline, M::idle},
    {M::polylineVertices, V::doubleClick, H::finishPolyline, M::idle},
    {M::polylineVertices, V::drag, H::trackPolyline, M::polylineVertices},
    {M::polylineVertices, V::move, H::trackPolyline, M::polylineVertices},
    {M::polylineVertexMove, V::click, H::finishVertexMove, M::idle},
    {M::polylineVertexMove, V::cancel, H::endPolyline, M::idle},
    {M::polylineVertexMove, V::shiftRightRelease, H::finishVertexMove, M::idle},
    {M::polylineVertexMove, V::shiftRightDrag, H::trackPolyline, M::polylineVertexMove},
    {M::polylineVertexMove, V::drag, H::trackPolyline, M::polylineVertexMove},
    {M::textBoxStart, V::click, H::startTextBox, M::textBoxCorner},
    {M::textBoxStart, V::cancel, H::cancelTextBox, M::idle},
    {M::textBoxStart, V::doubleClick, H::startTextBox, M::textBoxCorner},
    {M::textBoxStart, V::controlClick, H::startTextBox, M::textBoxCorner},
    {M::textBoxCorner, V::click, H::finishTextBox, M::idle},
    {M::textBoxCorner, V::cancel, H::cancelTextBox, M::idle},
    {M::textBoxCorner, V::doubleClick, H::finishTextBox, M::idle},
    {M::textBoxCorner, V::controlClick, H::finishTextBox, M::idle},
    {M::textBoxCorner, V::shiftRightRelease, H::finishTextBox, M::idle},
    {M::textBoxCorner, V::shiftRightDrag, H::stretchTextBox, M::textBoxCorner},
    {M::textBoxCorner, V::drag, H::stretchTextBox, M::textBoxCorner},
    {M::textBoxCorner, V::move, H::stretchTextBox, M::textBoxCorner},
};

// The texts of the switches come in pairs with the "off" id directly after the "on" id, and
// onKeyDown relies on this: F5 shows 29040, Shift+F5 shows 29040 + 1 = 29041. Renumbering one half
// of a pair would show the wrong message.
const resString actStrings[] = {
    {29038, "Text stay on grid mode is now on."}, {29039, "Text stay on grid mode is now off."},
    {29040, "Orthogonal mode is now on."},        {29041, "Orthogonal mode is now off."},
    {29042, "Stay on grid mode is now on."},      {29043, "Stay on grid mode is now off."},
    {29044, "Auto label mode is now on."},        {29045, "Auto label mode is now off."},
    {29046, "Auto repeat mode is now on."},       {29047, "Auto repeat mode is now off."},
    {29048, "Rubberband mode is now on."},        {29049, "Rubberband mode is now off."},
    {29054, "Save all changes to %s?    "},       {29146, "Save new schematic?    "},
    {2631, "Placement not done. Items were about to be placed off the page."},
    {2676, "Only parts and wires connected to parts can be cross-probed."},
    {29014, "Select point to end the box"},
    {29016, "Select second point as end of the arc"},
    {29017, "Select thrid point on the arc"},
    {29019, "Select point to end the segment"},
    {29331, "Select point to end the circle"},
    {29332, "Ready for text entry.  Press <ESC> or click outside to finish"},
};

// The cursors of the gestures.
constexpr int arrowCursor = 0;
constexpr int moveCursor = 13;
constexpr int connectCursor = 22;

} // namespace

// A linear scan that returns the first match, so a second row for the same mode and event would
// never be reached. The pointer leads into the constant table and stays valid. Null means that the
// mode ignores the event; for example, dragCancelled has no row for a move.
const actRow* findActRow(int mode, int event) {
    for (const actRow& row : actTable)
        if (row.mode == mode && row.event == event)
            return &row;
    return nullptr;
}

// Besides building the state, this registers the message texts. The prompts below fetch them by id
// through resText, so registration comes before the first event.
schAct::schAct(CVschedDoc& document, schView& view, editorHost& host)
    : state_(std::make_unique<schState>(document, view, host)) {
    addResStrings(actStrings);
    registerWireStrings();
}

// Defaulted here, where the headers of the types held by the owning pointers are included, because
// deleting through unique_ptr needs complete types.
schAct::~schAct() = default;

// Returns true if the window had moved to another page and the gestures tied to the old one were
// dropped. A text edit is left alone here, because endTextEdit compares the pages itself before it
// writes.
bool schAct::followPage() {
    if (!state_->followPage())
        return false;
    // A wire or rewire of the old page ends; its segments there are not touched.
    state_->wire.clearLegs();
    state_->wire.endRewire();
    state_->wire.lastCommitted.reset();
    freeDragGroup();
    reshape_.reset();
    // This is a plain pointer to an item of the old page. If it stayed set, cancelShape would
    // later clear a flag through it.
    reshapeItem_ = nullptr;
    return true;
}

// Handles one event from lookup to repaint. A result of 0 also covers the cases without a page or
// without a matching row, so a caller can't read it as "something was done". Handlers run while
// s.mode still holds the old mode, and several of them, such as finishShape and pickViewPoint,
// branch on it.
int schAct::doAction(int event, const zpoint& point) {
    schState& s = *state_;
    followPage();
    page* pg = s.currentPage();
    if (!pg)
        return 0;
    schematic* sch = s.currentSchematic();
    // Both modified flags are read before the handler runs, because the title is refreshed on a
    // change of state and not on every edit of a document that is already modified.
    const bool wasModified = sch && sch->isModified();
    const bool pageWasModified = (pg->stateFlags & pageflag::modified) != 0;
    s.pointer = point;
    const actRow* row = findActRow(s.mode, event);
    if (!row)
        return 0;
    const int rc = run(row->handler, point);
    switch (row->handler) {
    case H::commitSegment:
    case H::cancelWire:
    case H::finishWire:
    case H::editSelectionProperties:
    case H::placeFloating:
        pg->purgeDeletedTwins();
        break;
    default:
        break;
    }
    // A handler that picks its own mode has to return nonzero, or the row's next mode would
    // overwrite it. A drag from idle shows both ways: the row leads to dragSelection, but
    // startHandleDrag sets, say, boxCorner and returns 1 to keep it. A next mode of 0 also leaves
    // the mode as it is.
    if (rc == 0 && row->nextMode != 0)
        s.mode = row->nextMode;
    // The page is fetched again, since the handler may have left the window with another page or
    // with none.
    if (page* now = s.currentPage()) {
        if ((sch && sch->isModified() != wasModified) || ((now->stateFlags & pageflag::modified) != 0) != pageWasModified) {
            updateTitle();
            s.host().redrawViews();
        }
        // The page's redraw flag is a one-time request: it is cleared once the views are redrawn,
        // or the next event would redraw them again.
        if (now->stateFlags & pageflag::redraw) {
            s.host().redrawViews();
            now->stateFlags &= ~pageflag::redraw;
        }
    }
    return rc;
}

// Maps a handler id to its method. Several ids share one method, because drawing a new shape and
// reshaping an existing one pass through the same modes; trackShape and finishShape tell the two
// apart by whether reshape_ is set.
int schAct::run(acthandler handler, const zpoint& point) {
    switch (handler) {
    case H::none:
        return 0;
    case H::clickSelect:
        return clickSelect(point);
    case H::toggleSelect:
        return toggleSelect(point);
    case H::dragTo:
        return dragTo(point);
    case H::dropSelection:
        return dropSelection(nullptr);
    case H::startDrag: {
        endTextEdit();
        // An instance copy's items stay where its definition puts them: a drag selects by area.
        if (state_->document().isInstanceCopy()) {
            handleHit_.reset();
            return startAreaSelect(point);
        }
        // hoverFeedback left the handle under the pointer in handleHit_ before the button went
        // down. With a handle the drag reshapes the item, without one it moves the selection or
        // opens an area. The hit is used up afterwards, so that a later drag can't pick up a stale
        // handle.
        const bool onHandle = handleHit_.has_value();
        const int rc = onHandle ? startHandleDrag(point) : startMoveOrArea(point);
        handleHit_.reset();
        return rc;
    }
    case H::finishVertexMove:
        return finishShape(&point);
    case H::finishAreaSelect:
        return finishAreaSelect();
    case H::cancelAreaSelect:
        return cancelAreaSelect();
    case H::stretchArea:
        return stretchArea(point);
    case H::pickViewPoint:
        return pickViewPoint(point);
    case H::cancelPick:
        return cancelPick();
    case H::cancelDrag:
        return cancelDrag();
    case H::startAreaSelect:
        return startAreaSelect(point);
    case H::editSelectionProperties: {
        // A double-click on a text box edits its text in place; on anything else it opens the
        // selection's properties.
        endTextEdit();
        // The hit test comes after the running edit has been stored, since storing it can change
        // the text box on the page.
        const hit h = hitTest(point);
        if (h.item && !h.attr && editTextInPlace(h.item))
            return 0;
        schCommands commands;
        commands.showProperties(*this);
        return 0;
    }
    case H::restoreCursor:
        state_->host().setCursor(arrowCursor);
        return 0;
    case H::endTextEdit:
        endTextEdit();
        return 0;
    case H::hoverFeedback:
        return hoverFeedback(point);
    case H::endPlacement:
        return endPlacement();
    case H::placeFloating:
        return placeFloating();
    case H::startBox:
        return startShape(actmode::boxStart, point);
    case H::startTextBox:
        return startShape(actmode::textBoxStart, point);
    case H::startCircle:
        return startShape(actmode::circleStart, point);
    case H::startArc:
        return startShape(actmode::arcStart, point);
    case H::startPolyline:
        return startShape(actmode::polylineStart, point);
    case H::stretchShape:
    case H::stretchTextBox:
    case H::trackCircle:
    case H::trackArc:
    case H::trackPolyline:
        return trackShape(point);
    case H::setArcEnd:
        return setArcEnd(point);
    case H::addPolylineVertex:
        return addPolylineVertex(point);
    case H::finishBox:
    case H::finishTextBox:
    case H::finishCircle:
    case H::finishArc:
    case H::finishPolyline:
        return finishShape(&point);
    case H::endPolyline:
        // Cancel keeps a new polyline's fixed segments; a vertex being moved goes back.
        return reshape_ ? cancelShape() : finishShape(nullptr);
    case H::cancelShape:
    case H::cancelTextBox:
    case H::cancelCircle:
    case H::cancelArc:
        return cancelShape();
    case H::startWire:
        return startWire(point, false);
    case H::startBus:
        return startWire(point, true);
    case H::trackSegment:
        return trackSegment(point);
    case H::commitSegment:
        return commitSegment(point);
    case H::finishWire:
        return finishWire(point);
    case H::cancelWire:
        return cancelWire();
    case H::startRewire:
        return startRewire(point);
    case H::trackRewire:
        return trackRewire(point);
    case H::commitRewireSegment:
        return commitRewireSegment(point);
    case H::finishRewire:
        return finishRewire(point);
    case H::cancelRewire:
        return cancelRewire();
    // An id without a case ends the gesture. The nonzero result keeps doAction from replacing idle
    // with the next mode of the row.
    default:
        state_->mode = actmode::idle;
        return 1;
    }
}

// Snaps a distance, not a position, so an item that lies off the grid keeps its displacement from
// it. On a grid of 10, an item at x = 13 dragged by 21 moves by 20 and lands at 33, not at 30.
zpoint schAct::snapOffset(const zpoint& offset) const {
    return cfg::stayOnGrid ? schView::snapPoint(offset) : offset;
}

// Finds what lies under a point: a block's pin, an attribute or an item. In each hit out.item is
// set, to the block for a pin and to the owner for an attribute, so callers can test item alone
// for "nothing here". The selection isn't touched.
schAct::hit schAct::hitTest(const zpoint& point) {
    hit out;
    page* pg = state_->currentPage();
    if (!pg)
        return out;
    hitRecord itemHit;
    schitem* item = pg->findItemAt(point, &itemHit);
    hitRecord attrHit;
    schitem* owner = nullptr;
    pinInst* pin = nullptr;
    attribute* a = pg->findAttributeAt(point, &owner, &pin, &attrHit);
    // The nearest pin of a block within half the grid; a pin wins over its own block, and over
    // anything else that lies farther away.
    hitRecord pinHit;
    schitem* block = nullptr;
    pindef* blockPin = nullptr;
    // Half the grid, but at least 1: a grid of 10 gives 5, and a grid of 1 is raised to 2 and
    // gives 1.
    const int tolerance = static_cast<int>(std::max<int64_t>(cfg::schgridsize.value, 2) / 2);
    for (schitem* candidate : visibleItems(pg->parts)) {
        if (!candidate->isBlock())
            continue;
        hitRecord h;
        schitem* hitItem = nullptr;
        pindef* p = nullptr;
        int distance = 0;
        // A later pin replaces the best one so far only if it is strictly nearer, so at equal
        // distance the first one found stays.
        if (candidate->hitTestPins(point, tolerance, &hitItem, &p, 1, &distance, &h) && p &&
            (!blockPin || compareHits(h, pinHit) < 0)) {
            pinHit = h;
            block = candidate;
            blockPin = p;
        }
    }
    if (blockPin) {
        // The pin has to win against both other candidates. An item that is the pin's own block
        // doesn't compete, because a point near the pin often hits the block as well, and the pin
        // could then hardly be picked.
        const bool nearerThanItem = !item || item == block || compareHits(pinHit, itemHit) < 0;
        const bool nearerThanAttr = !a || !owner || compareHits(pinHit, attrHit) < 0;
        if (nearerThanItem && nearerThanAttr) {
            out.item = block;
            out.blockPin = blockPin;
            return out;
        }
    }
    // An attribute needs to be strictly nearer than the item; on a tie the item is taken.
    if (a && owner && (!item || compareHits(attrHit, itemHit) < 0)) {
        out.attr = a;
        out.item = owner;
        out.pin = pin;
        return out;
    }
    out.item = item;
    return out;
}

// Also puts the arrow cursor back and repaints, so a caller that wants another cursor has to set
// it after this call.
void schAct::deselectAll() {
    schState& s = *state_;
    if (page* pg = s.currentPage())
        pg->purgeDeletedTwins();
    s.selection.clear();
    s.host().setCursor(arrowCursor);
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
}

namespace {

// Null for a null item, for an item without a graphic and for a graphic of another kind, so
// callers can use the result as the test for "is a text box".
textbox* textOf(schitem* item) {
    return item ? dynamic_cast<textbox*>(item->getGraphic()) : nullptr;
}

} // namespace

// Makes the thing under the pointer the selection; a click on empty space clears it. The running
// text edit is stored first, because endTextEdit selects the edited box and would otherwise
// overwrite the selection made here.
int schAct::clickSelect(const zpoint& point) {
    schState& s = *state_;
    s.host().setPrompt("");
    endTextEdit();
    const hit h = hitTest(point);
    if (!h.item) {
        deselectAll();
        return 0;
    }
    schitem* textItem = nullptr;
    if (s.host().altDown()) {
        deselectAll();
        s.selection.selectItem(h.item, true);
    } else if (h.blockPin) {
        // A pin that is already selected leaves the whole selection as it is. The same holds for
        // attributes and items below, so pressing on one member of a group doesn't break up the
        // group before it can be dragged.
        if (!s.selection.findBlockPinEntry(h.item, h.blockPin)) {
            deselectAll();
            s.selection.selectBlockPin(h.item, h.blockPin);
        }
    } else if (h.attr) {
        if (!s.selection.findAttributeEntry(h.item, h.attr, h.pin)) {
            deselectAll();
            s.selection.selectAttribute(h.item, h.attr, h.pin);
        }
    } else {
        if (h.item->dragState() != dragstate::selected) {
            deselectAll();
            s.selection.selectItem(h.item);
        }
        // A click inside a text box selects it and edits its text at once.
        if (textOf(h.item) && h.item->dragState() == dragstate::selected) {
            // The hit test can accept a point slightly beside the item, so the bounds decide
            // whether the click was really inside the text box. The edit itself starts further
            // down, after the selection is settled.
            zbox bounds;
            h.item->getBounds(&bounds);
            bounds.normalize();
            if (bounds.contains(point))
                textItem = h.item;
        }
    }
    if (s.mode == actmode::crossProbe)
        crossProbeItem(*h.item);
    if (textItem)
        editTextInPlace(textItem);
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

// Returns false if no editor opened, which lets a double-click fall through to the properties.
// Texts of an instance copy are not edited in place.
bool schAct::editTextInPlace(schitem* item) {
    if (state_->document().isInstanceCopy() || !beginTextEdit(item))
        return false;
    state_->host().setPrompt(resText(29332));
    return true;
}

// Sends one item to the layout side and reports a failure in a message box.
void schAct::crossProbeItem(schitem& item) {
    schState& s = *state_;
    int error = 0;
    if (crossProbeToLayout(s.host(), s.document().pathName(), {&item}, error) > 0)
        return;
    platform::MessageBoxRequest box;
    // The reported error picks the text if it has a nonempty one; otherwise, as with error 0, the
    // general message 2676 is shown.
    box.text = resText(error != 0 && resText(error) && *resText(error) ? error : 2676);
    platform::messageBox(box);
}

// Adds the thing under the pointer to the selection or takes it out, leaving the rest selected.
// Unlike clickSelect, a hit on empty space changes nothing. With Alt the item is selected through
// the item branch even if a pin or an attribute was hit.
int schAct::toggleSelect(const zpoint& point) {
    schState& s = *state_;
    endTextEdit();
    const hit h = hitTest(point);
    if (!h.item)
        return 0;
    if (s.host().altDown())
        s.selection.selectItem(h.item, true);
    else if (h.blockPin) {
        if (!s.selection.deselectBlockPin(h.item, h.blockPin))
            s.selection.selectBlockPin(h.item, h.blockPin);
    } else if (h.attr) {
        if (!s.selection.deselectAttribute(h.item, h.attr, h.pin))
            s.selection.selectAttribute(h.item, h.attr, h.pin);
    } else if (h.item->dragState() == dragstate::selected) {
        s.selection.deselectItem(h.item);
    } else {
        s.selection.selectItem(h.item);
    }
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

namespace {

// The grab handles of a selection of one graphic item.
std::optional<handleSet> handlesOf(const schSelection& sel) {
    // Handles exist for exactly one selected item. With two or more, a drag can only move them.
    if (sel.items.size() != 1)
        return std::nullopt;
    const std::unique_ptr<gprim> g = outlineCopy(*sel.items.front());
    if (!g)
        return std::nullopt;
    return handlesOf(*g);
}

// The reshaping mode of a grabbed handle's kind.
int reshapeMode(int kind) {
    // Each result is the last step of the matching drawing gesture, so the table rows for drawing
    // also carry the reshape to its end. Any other kind gives idle, which startHandleDrag takes as
    // "no handle grabbed".
    switch (kind) {
    case 1:
        return actmode::arcMidPoint; // an arc's point
    case 2:
        return actmode::boxCorner; // a box corner
    case 3:
        return actmode::circleRadius; // a circle's radius
    case 4:
        return actmode::polylineVertexMove; // a polyline vertex
    default: return actmode::idle;
    }
}

} // namespace

std::optional<zpoint> schAct::handleAt(const zpoint& point) const {
    // Handles have a size in pixels: their boxes need the window's environment.
    currentDrawenv scope(state_->env());
    const std::optional<handleSet> set = handlesOf(state_->selection);
    if (!set)
        return std::nullopt;
    if (const handleMark* m = set->findAt(point))
        return m->pos;
    return std::nullopt;
}

// Starts to reshape the one selected item by the handle hoverFeedback found. If the handle is gone
// or can't be grabbed, the drag is treated as a move or an area selection, with the result value
// of that method.
int schAct::startHandleDrag(const zpoint& point) {
    schState& s = *state_;
    currentDrawenv scope(s.env());
    const std::optional<handleSet> set = handlesOf(s.selection);
    page* pg = s.currentPage();
    if (!set || !pg || !handleHit_)
        return startMoveOrArea(point);
    schitem* item = s.selection.items.front();
    std::unique_ptr<gprim> copy = outlineCopy(*item);
    // The handle is grabbed on the very copy that becomes reshape_, so the later moveHandle calls
    // reach the object on which the grab was made. The item on the page stays unchanged until
    // commitReshape.
    const int mode = copy ? reshapeMode(copy->grabHandle(*handleHit_, grabTolerance(*set))) : actmode::idle;
    if (mode == actmode::idle)
        return startMoveOrArea(point);
    // With the selection empty, drawFeedback stops drawing handles at the old outline while the
    // copy follows the pointer. The item pointer was taken above, before this call empties the
    // list.
    s.selection.clear();
    reshape_ = std::move(copy);
    reshapeItem_ = item;
    s.mode = mode;
    if (item->isBlock())
        beginBlockResize(*item, *handleHit_);
    trackShape(point);
    // Nonzero, so that doAction keeps the reshape mode set above instead of dragSelection.
    return 1;
}

// Shows by the cursor what a drag from here would do and remembers the handle for it. Handles are
// tested before the body of the selection, since they lie on its outline and would otherwise be
// covered by the move area.
int schAct::hoverFeedback(const zpoint& point) {
    schState& s = *state_;
    if (s.selection.empty()) {
        handleHit_.reset();
        return 0;
    }
    if (const std::optional<zpoint> handle = handleAt(point)) {
        handleHit_ = *handle;
        s.host().setCursor(18);
        cursorChanged_ = true;
        return 0;
    }
    if (s.selection.hitTest(point, cfg::gravity.value)) {
        handleHit_.reset();
        s.host().setCursor(moveCursor);
        cursorChanged_ = true;
        return 0;
    }
    handleHit_.reset();
    // The arrow is set back only if this method had changed the cursor, so one set elsewhere isn't
    // overwritten on each move of the mouse.
    if (cursorChanged_) {
        s.host().setCursor(arrowCursor);
        cursorChanged_ = false;
    }
    return 0;
}

// Decides whether a drag moves the selection or opens an area, judged at the point where the
// button went down, because the pointer has already left it when the drag event arrives. Shift
// forces an area. The area paths return 1 to keep the mode areaSelect; the move path returns 0,
// and the row leads to the same dragSelection that is set here.
int schAct::startMoveOrArea(const zpoint& point) {
    schState& s = *state_;
    if (s.shiftDown()) {
        startAreaSelect(point);
        return 1;
    }
    bool moves = s.selection.boxContains(s.pressPoint);
    if (!moves) {
        // Outside the selection's box, the press still moves the selection if it hit something
        // selected. An attribute counts by its own entry and not by its owner, so pressing on an
        // unselected label of a selected part opens an area.
        const hit h = hitTest(s.pressPoint);
        if (h.attr)
            moves = s.selection.findAttributeEntry(h.item, h.attr, h.pin) != nullptr;
        else
            moves = h.item && h.item->dragState() == dragstate::selected;
    }
    // An area that caught nothing can leave a box behind with an empty selection; a press inside
    // that box starts a new area.
    if (!moves || s.selection.empty()) {
        startAreaSelect(point);
        return 1;
    }
    // The offset of a former drag has to be gone before the new one begins, since the selection is
    // drawn and dropped by anchor and offset.
    s.selection.offset = {};
    s.selection.anchor = s.pressPoint;
    beginDragGroup(s.pressPoint, nullptr);
    s.mode = actmode::dragSelection;
    s.selection.updateBounds();
    dragTo(point);
    return 0;
}

// Opens the rubber box between the press point and the pointer. It serves the zoom area as well:
// there the selection is kept and the mode is left to the table, since the box marks a view and
// not items.
int schAct::startAreaSelect(const zpoint& point) {
    schState& s = *state_;
    s.selection.anchor = s.pressPoint;
    if (s.mode != actmode::zoomAreaStart) {
        // Shift keeps what is selected, and finishAreaSelect then adds to it.
        if (!s.shiftDown())
            deselectAll();
        else
            s.selection.boxShown = 0;
    }
    // The corners are stored as dragged and may be reversed: from (50, 40) to (20, 10), x1 is 50
    // and x2 is 20. They stay so while stretching, as stretchArea moves the second corner; users
    // of the box normalize a copy.
    s.selection.box = zbox{s.pressPoint.x, s.pressPoint.y, point.x, point.y};
    s.selection.boxShown = 1;
    if (s.mode != actmode::zoomAreaStart)
        s.mode = actmode::areaSelect;
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

int schAct::stretchArea(const zpoint& point) {
    schState& s = *state_;
    s.selection.box.x2 = point.x;
    s.selection.box.y2 = point.y;
    s.selection.boxShown = 1;
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

// Adds the items in the box to the selection. boxShown stays set, so the box remains with the
// selection: a press inside it moves the items, and dropSelection shifts it along with them.
int schAct::finishAreaSelect() {
    schState& s = *state_;
    page* pg = s.currentPage();
    if (!pg)
        return 0;
    list2p inside;
    zbox area = s.selection.box;
    area.normalize();
    if (pg->selectInBox(area, inside)) {
        for (list2pNode* n = inside.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            // With Shift an item may already be selected; a second entry would have it handled
            // twice in a move.
            if (!s.selection.contains(item))
                s.selection.items.push_back(item);
        }
        // With rubberband off, items caught by just one end are dropped, because such an end can't
        // be stretched. Their drag state is reset along with it, or they would still count as
        // touched without being in the list.
        if (!cfg::rubberband) {
            std::erase_if(s.selection.items, [](schitem* item) {
                const int st = item->dragState();
                if (st == dragstate::secondEndStretched || st == dragstate::firstEndStretched) {
                    item->setDragState(dragstate::none);
                    return true;
                }
                return false;
            });
        }
        s.selection.anchor = {};
        s.selection.offset = {};
    }
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

int schAct::cancelAreaSelect() {
    schState& s = *state_;
    s.selection.boxShown = 0;
    deselectAll();
    s.host().setPrompt("");
    return 0;
}

// Marks the selected items as moving and builds a new group from the current settings, replacing
// one that exists. The group doesn't follow later changes of the settings, which is why onKeyDown
// calls this again. Without a page the group is returned unfilled. Callers that end the drag have
// to clear the moving flags.
drag::rbGroup* schAct::beginDragGroup(const zpoint& point, const zpoint* corner) {
    schState& s = *state_;
    for (schitem* item : s.selection.items)
        item->setFlag(itemflag::moving);
    dragGroup_ = std::make_unique<drag::rbGroup>(cfg::rubberband, cfg::orthogonal, cfg::schgridsize.value);
    page* pg = s.currentPage();
    if (!pg)
        return dragGroup_.get();
    fillDragGroup(*pg, *dragGroup_, corner);
    dragGroup_->start(point, corner);
    return dragGroup_.get();
}

// Follows the pointer in a drag or a placement. Nothing on the page moves yet: the distance is
// kept in the selection's offset, and the group works out the attached wires. Without a group or
// items the raw offset is kept, and dropSelection snaps it.
int schAct::dragTo(const zpoint& point) {
    schState& s = *state_;
    zpoint target = point;
    if (dragGroup_ && !s.selection.items.empty()) {
        const zpoint offset = snapOffset({point.x - s.selection.anchor.x, point.y - s.selection.anchor.y});
        // The group may hold the target back, so the offset is worked out again from the clamped
        // target below and not taken from the snapped pointer distance.
        target = dragGroup_->clampTarget({s.selection.anchor.x + offset.x, s.selection.anchor.y + offset.y});
    }
    s.selection.offset = {target.x - s.selection.anchor.x, target.y - s.selection.anchor.y};
    if (dragGroup_) {
        dragGroup_->moveTo({s.selection.anchor.x + s.selection.offset.x, s.selection.anchor.y + s.selection.offset.y});
        // The connection cursor while a moved pin or wire would newly touch another net.
        s.host().setCursor(dragGroup_->findConnections() > 0 ? connectCursor : moveCursor);
    }
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

// Ends a drag by applying the offset to the page. A target, if given, asks for a move even if the
// offset is zero.
int schAct::dropSelection(const zpoint* target) {
    schState& s = *state_;
    page* pg = s.currentPage();
    endTextEdit();
    const zpoint remembered = s.selection.offset;
    // The flags are cleared before the early returns, so that no way out leaves items marked as
    // moving.
    for (schitem* item : s.selection.items)
        item->clearFlag(itemflag::moving);
    if (!pg) {
        freeDragGroup();
        return 0;
    }
    const zpoint offset = snapOffset(remembered);
    const zpoint textOffset = schView::snapTextPoint(remembered);
    // Items and texts snap by different rules, so a short drag can round to zero for the items and
    // still move a text. Both have to be zero for the drop to count as no move.
    const bool moving = offset.x != 0 || offset.y != 0 || textOffset.x != 0 || textOffset.y != 0 || target;
    if (!moving) {
        freeDragGroup();
        s.selection.anchor = {};
        s.selection.offset = {};
        if (drawenv* env = s.env())
            env->invalidate(nullptr, false);
        return 0;
    }
    // The buses lend their names to their pieces for the move, so that a piece dragged off
    // its bus without the one that shows the label goes on carrying the bus's name. The names
    // stay lent: the label of a piece split off is its lent name, which settling would take.
    pg->applyBusLabels(0);
    // The group is still needed here and is freed only after the move.
    editResult result = moveSelectionOnPage(s, dragGroup_.get(), offset, target, alignAxis::none, textOffset);
    freeDragGroup();
    if (result.moved)
        followMovedMarkers();
    s.selection.anchor = {};
    s.selection.offset = {};
    // The selection box goes along by the same offset, so that pressing inside it works for the
    // next drag too. With a target the offset doesn't describe the move, and the box stays.
    if (result.moved && s.selection.boxShown && !target) {
        s.selection.box.x1 += offset.x;
        s.selection.box.x2 += offset.x;
        s.selection.box.y1 += offset.y;
        s.selection.box.y2 += offset.y;
    }
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

// Dropping the offset and the group is enough to undo a drag, since the page wasn't changed. The
// table then goes to dragCancelled, which waits for the click that ends the gesture; in idle that
// click would change the selection.
int schAct::cancelDrag() {
    schState& s = *state_;
    for (schitem* item : s.selection.items)
        item->clearFlag(itemflag::moving);
    freeDragGroup();
    s.selection.anchor = {};
    s.selection.offset = {};
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

namespace {

// The point used for drawing: snapped if the grid is on, then limited to the page range 0 to
// 32767. The limit comes last so that it holds even if snapping leads outside. Without the grid,
// (-5, 40000) becomes (0, 32767).
zpoint shapePoint(const zpoint& p) {
    zpoint q = cfg::stayOnGrid ? schView::snapPoint(p) : p;
    q.x = std::clamp<int32_t>(q.x, 0, 32767);
    q.y = std::clamp<int32_t>(q.y, 0, 32767);
    return q;
}

// The distance rounded to the nearest whole unit: from (0, 0) to (10, 10) it is 14.14, so 14.
int32_t roundedLength(const zpoint& a, const zpoint& b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return static_cast<int32_t>(std::lround(std::sqrt(dx * dx + dy * dy)));
}

} // namespace

// Begins a new shape at the point, with its moving parts on the same spot, so it can be drawn
// before the first move of the mouse. The shape lives in shape_ and isn't on the page yet.
int schAct::startShape(int mode, const zpoint& point) {
    schState& s = *state_;
    const zpoint p = shapePoint(point);
    deselectAll();
    switch (mode) {
    case actmode::boxStart:
    case actmode::textBoxStart:
        // A text box is drawn as a plain rectangle on the text layer; finishShape makes the
        // textbox out of it.
        shape_ = std::make_unique<zrect>(p.x, p.y, p.x, p.y, mode == actmode::boxStart ? LAYER_ANN_GRAPHICS : LAYER_TEXT2);
        s.host().setPrompt(resText(29014));
        break;
    case actmode::circleStart: {
        auto c = std::make_unique<circle>(LAYER_ANN_GRAPHICS);
        // finishShape limits the radius to the centre's distance from the left and top edges. A
        // centre at 0 would leave a radius of 0 and the circle would be dropped, so it is kept at
        // 1 or more.
        c->centre = {std::max(p.x, 1), std::max(p.y, 1)};
        c->radius = 1;
        shape_ = std::move(c);
        s.host().setPrompt(resText(29331));
        break;
    }
    case actmode::arcStart: {
        auto a = std::make_unique<arc>(LAYER_ANN_GRAPHICS);
        // a is the start, c the end, and b the point on the arc between them, which is set last.
        a->a = a->b = a->c = p;
        shape_ = std::move(a);
        s.host().setPrompt(resText(29016));
        break;
    }
    case actmode::polylineStart: {
        auto l = std::make_unique<polyline>(LAYER_ANN_GRAPHICS);
        // Two vertices from the start: the first is fixed, the second is the rubber one that
        // follows the pointer. The other polyline steps count on this extra last vertex.
        l->addVertex(p);
        l->addVertex(p);
        shape_ = std::move(l);
        s.host().setPrompt(resText(29019));
        break;
    }
    default:
        break;
    }
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

// Moves the free part of the current shape to the pointer. A reshape goes first, and for blocks it
// has its own path. Without a shape, as on a move before the first click, nothing happens.
int schAct::trackShape(const zpoint& point) {
    schState& s = *state_;
    const zpoint p = shapePoint(point);
    if (reshape_) {
        if (reshapeItem_ && reshapeItem_->isBlock())
            return trackBlockResize(p);
        // The catch distance is kept at 1 or more, even if the gravity setting is 0.
        reshape_->moveHandle(p, std::max<int32_t>(1, static_cast<int32_t>(cfg::gravity.value)));
        if (drawenv* env = s.env())
            env->invalidate(nullptr, false);
        return 0;
    }
    if (!shape_)
        return 0;
    if (auto* r = dynamic_cast<zrect*>(shape_.get()))
        r->setCorner2(p);
    else if (auto* c = dynamic_cast<circle*>(shape_.get()))
        c->radius = std::max(1, roundedLength(c->centre, p));
    else if (auto* a = dynamic_cast<arc*>(shape_.get())) {
        // Until the end is set, b travels with c and the arc looks like a line. In the next step c
        // stays and b alone bends the arc.
        if (s.mode == actmode::arcEndPoint)
            a->b = a->c = p;
        else
            a->b = p;
    } else if (auto* l = dynamic_cast<polyline*>(shape_.get()); l && l->vertexCount() > 0)
        *l->vertexAt(l->vertexCount() - 1) = p;
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

int schAct::setArcEnd(const zpoint& point) {
    auto* a = dynamic_cast<arc*>(shape_.get());
    const zpoint p = shapePoint(point);
    // An end on top of the start gives no arc. The result 1 keeps the mode at arcEndPoint, so the
    // user can click another end point.
    if (!a || p == a->a)
        return 1;
    a->c = p;
    a->b = p;
    state_->host().setPrompt(resText(29017));
    return 0;
}

int schAct::addPolylineVertex(const zpoint& point) {
    auto* l = dynamic_cast<polyline*>(shape_.get());
    if (!l)
        return 0;
    if (l->vertexCount() <= 1) {
        shape_.reset();
        return 0;
    }
    const zpoint p = shapePoint(point);
    // The vertex before the last is the last fixed one. A click on the same spot again would add a
    // segment without length and is ignored.
    if (*l->vertexAt(l->vertexCount() - 2) == p)
        return 0;
    *l->vertexAt(l->vertexCount() - 1) = p;
    // The rubber vertex is fixed at p and a new one starts there: A and rubber, clicked at B,
    // become A, B and a rubber vertex at B.
    l->addVertex(p);
    state_->host().setPrompt(resText(29019));
    return 0;
}

// Ends a new shape or hands a reshape to commitReshape. With a point the shape takes it as its
// last position; with null it is finished as it stands, which is how cancelling a polyline keeps
// its fixed segments. Shapes too small to exist are dropped with result 0, so the mode still
// returns to idle.
int schAct::finishShape(const zpoint* point) {
    schState& s = *state_;
    if (reshape_)
        return commitReshape(point);
    // The shape leaves the member first, so each return below drops it and drawFeedback has
    // nothing left to draw.
    std::unique_ptr<gprim> shape = std::move(shape_);
    s.host().setPrompt("");
    s.host().setCursor(arrowCursor);
    if (!shape)
        return 0;
    if (auto* r = dynamic_cast<zrect*>(shape.get())) {
        if (point)
            r->setCorner2(shapePoint(*point));
        zbox b{r->corner1.x, r->corner1.y, r->corner2.x, r->corner2.y};
        b.normalize();
        if (b.x1 == b.x2 || b.y1 == b.y2)
            return 0; // a box without area is dropped
        // The mode tells a text box from a plain box, since both are rectangles until now. This
        // works because doAction changes the mode after the handler has returned.
        if (s.mode == actmode::textBoxCorner) {
            // A new text box opens its editor at once, so the text is typed where it goes.
            const int rc = commitShape(std::make_unique<textbox>("", &b, LAYER_TEXT2));
            if (s.selection.items.size() == 1)
                beginTextEdit(s.selection.items.front());
            return rc;
        }
        return commitShape(std::move(shape));
    }
    if (auto* c = dynamic_cast<circle*>(shape.get())) {
        if (point)
            c->radius = roundedLength(c->centre, shapePoint(*point));
        // Keeps the circle from crossing the left and top edges: a centre at (20, 50) with a
        // radius of 30 ends up with 20.
        c->radius = std::min({c->radius, c->centre.x, c->centre.y});
        if (c->radius < 1)
            return 0;
        return commitShape(std::move(shape));
    }
    if (auto* a = dynamic_cast<arc*>(shape.get())) {
        if (point)
            a->b = shapePoint(*point);
        if (a->a == a->c)
            return 0;
        return commitShape(std::move(shape));
    }
    if (auto* l = dynamic_cast<polyline*>(shape.get())) {
        // The rubber vertex goes; a double-click adds its point as the last vertex.
        l->removeLastVertex();
        if (point && l->vertexCount() > 0) {
            const zpoint p = shapePoint(*point);
            // If the preceding click already fixed a vertex here, the double-click adds no second
            // one.
            if (!(*l->vertexAt(l->vertexCount() - 1) == p))
                l->addVertex(p);
        }
        if (l->vertexCount() < 2)
            return 0;
        return commitShape(std::move(shape));
    }
    return 0;
}

// Puts a new graphic on the page as an item of its own and leaves it as the whole selection.
// finishShape relies on that to open the text editor on the new box.
int schAct::commitShape(std::unique_ptr<gprim> graphic) {
    schState& s = *state_;
    page* pg = s.currentPage();
    if (!pg || !graphic)
        return 0;
    pageTransaction tx(pg);
    tx.checkpoint();
    auto* item = new schGraph(*graphic);
    pg->keepDeleted(item);
    item->addToPage(pg, nullptr);
    pg->markModified(1);
    // Without this mark the transaction is rolled back when it ends. It is finished explicitly so
    // that the selection is rebuilt after the edit is complete.
    tx.setCommit();
    tx.finish();
    s.selection.clear();
    s.selection.selectItem(item);
    // Repeat with autoRpt copies the graphic drawn last.
    s.lastGraphicId = item->id;
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

// Writes the reshaped copy back to its item. The members are emptied first, so the reshape is over
// whichever way the method returns.
int schAct::commitReshape(const zpoint* point) {
    schState& s = *state_;
    std::unique_ptr<gprim> copy = std::move(reshape_);
    schitem* item = reshapeItem_;
    reshapeItem_ = nullptr;
    s.host().setPrompt("");
    s.host().setCursor(arrowCursor);
    page* pg = s.currentPage();
    if (!pg || !item || !copy)
        return 0;
    if (item->isBlock())
        return commitBlockResize(*item, *copy, point);
    if (point)
        copy->moveHandle(shapePoint(*point), std::max<int32_t>(1, static_cast<int32_t>(cfg::gravity.value)));
    zbox b{};
    copy->getBox(b);
    b.normalize();
    // An outline that reaches outside the page is refused as a whole, not trimmed. The item keeps
    // its old shape.
    if (b.x1 < 0 || b.y1 < 0 || b.x2 > 32767 || b.y2 > 32767)
        return 0;
    // The item is found again by its id after the transaction, since the edit works on the item's
    // current version and the old pointer may no longer be the live item.
    const uint32_t id = item->id;
    {
        pageTransaction tx(pg);
        tx.checkpoint();
        schitem* now = item->currentVersion(pg);
        if (!now)
            return 0; // rolled back
        now->setBlockBox(copy.get(), pg);
        pg->markModified(1);
        tx.setCommit();
    }
    s.selection.clear();
    if (schitem* live = pg->findItemById(id))
        s.selection.selectItem(live);
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

// Opens the editor on a copy of the text box, so the page stays unchanged until endTextEdit writes
// the copy back. An edit already running is stored first. Returns false for an item that isn't a
// text box, without a window environment, or if the editor doesn't open.
bool schAct::beginTextEdit(schitem* item) {
    endTextEdit();
    const textbox* box = textOf(item);
    drawenv* env = state_->env();
    if (!box || !env)
        return false;
    auto copy = std::make_unique<textbox>(*box);
    {
        currentDrawenv scope(env);
        if (!copy->beginEdit())
            return false;
    }
    textEdit_ = std::move(copy);
    // The id is kept instead of the pointer, because the item may be replaced or removed while the
    // editor is open. The page is kept for comparison, since an id has meaning only within its
    // page.
    textEditItem_ = item->id;
    textEditPage_ = state_->currentPage();
    return true;
}

// Stores the running edit, if there is one. Callers use it before their own hit test or selection,
// because a changed text leaves the edited box as the whole selection. The cancel event in idle
// comes here too, so Esc keeps the typed text; cancelTextEdit is the way that discards it.
void schAct::endTextEdit() {
    if (!textEdit_)
        return;
    // The members are emptied before anything else happens, so a nested call during the calls
    // below finds no edit and returns.
    std::unique_ptr<textbox> edited = std::move(textEdit_);
    const uint32_t id = textEditItem_;
    const page* editedPage = textEditPage_;
    textEditItem_ = 0;
    textEditPage_ = nullptr;
    schState& s = *state_;
    page* pg = s.currentPage();
    // A window that shows another page by now drops the edit: the id names another item there.
    if (!pg || pg != editedPage)
        return;
    if (edited->endEdit() == 0)
        return; // the text is as it was
    {
        pageTransaction tx(pg);
        tx.checkpoint();
        schitem* item = pg->findItemById(id);
        schitem* now = item ? item->currentVersion(pg) : nullptr;
        if (!now || !textOf(now))
            return; // the box went while it was edited: rolled back
        now->setBlockBox(edited.get(), pg);
        pg->markModified(1);
        tx.setCommit();
    }
    s.selection.clear();
    if (schitem* live = pg->findItemById(id))
        s.selection.selectItem(live);
    updateTitle();
    s.host().redrawViews();
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
}

// Closes the editor and drops the copy without touching the page.
void schAct::cancelTextEdit() {
    if (textEdit_)
        textEdit_->closeEditWindow();
    textEdit_.reset();
    textEditItem_ = 0;
    textEditPage_ = nullptr;
}

// Gives up a new shape or a reshape. Both live outside the page, so dropping them restores the old
// picture. After a reshape the item is not selected again, since startHandleDrag had cleared the
// selection.
int schAct::cancelShape() {
    if (reshapeItem_)
        reshapeItem_->clearFlag(itemflag::moving);
    reshape_.reset();
    reshapeItem_ = nullptr;
    shape_.reset();
    freeDragGroup();
    state_->host().setPrompt("");
    state_->host().setCursor(arrowCursor);
    if (drawenv* env = state_->env())
        env->invalidate(nullptr, false);
    return 0;
}

// Applies the picked point or area to the view, according to the mode that is still set from
// before this event.
int schAct::pickViewPoint(const zpoint& point) {
    schState& s = *state_;
    schView& view = s.view();
    switch (s.mode) {
    case actmode::zoomIn:
        view.zoomIn(&point);
        break;
    case actmode::zoomOut:
        view.zoomOut(&point);
        break;
    case actmode::zoomAreaDrag: {
        zbox area = s.selection.box;
        area.normalize();
        // The box is hidden even if the area is empty. A drag straight along one axis encloses
        // nothing, and the view stays as it is.
        s.selection.boxShown = 0;
        if (area.x2 > area.x1 && area.y2 > area.y1)
            view.zoomArea(area);
        break;
    }
    case actmode::panCenter:
        // The view is pushed before the pan, so what is saved is the view before the change.
        view.pushView();
        view.panTo(point);
        break;
    default:
        break;
    }
    // Attribute texts are laid out anew for the new zoom.
    if (page* pg = s.currentPage()) {
        // Measuring text needs the window's drawing environment, which is made current for the
        // rest of this block.
        currentDrawenv scope(s.env());
        pg->updateTextExtents();
    }
    s.host().setPrompt("");
    s.host().setCursor(arrowCursor);
    return 0;
}

int schAct::cancelPick() {
    state_->host().setPrompt("");
    state_->host().setCursor(arrowCursor);
    return 0;
}

// F4 to F9 turn a setting on, and with Shift they turn it off. The keys don't toggle, so pressing
// one twice leaves the setting as it is. Other keys just pass to the redraw check.
void schAct::onKeyDown(int key) {
    struct sw {
        int key;
        cfgbool* item;
        int promptOn;
    };
    const std::array<sw, 6> switches{{{vkey::f4, &cfg::textStayOnGrid, 29038},
                                      {vkey::f5, &cfg::orthogonal, 29040},
                                      {vkey::f6, &cfg::stayOnGrid, 29042},
                                      {vkey::f7, &cfg::autolabel, 29044},
                                      {vkey::f8, &cfg::autoRpt, 29046},
                                      {vkey::f9, &cfg::rubberband, 29048}}};
    schState& s = *state_;
    for (const sw& entry : switches) {
        if (entry.key != key)
            continue;
        const bool on = !s.shiftDown();
        const bool changed = entry.item->value != (on ? 1 : 0);
        entry.item->setAndFlipModified(on ? 1 : 0);
        s.host().setPrompt(resText(entry.promptOn + (on ? 0 : 1)));
        // A wire or a drag in progress reacts only to a real change; pressing F5 again while
        // orthogonal is on doesn't rebuild anything.
        if (changed && entry.item == &cfg::orthogonal &&
            (s.mode == actmode::wireDraw || s.mode == actmode::busDraw || s.mode == actmode::rewireDraw))
            switchLegs(on);
        if (changed && entry.item == &cfg::orthogonal && s.mode == actmode::dragSelection && dragGroup_) {
            // The drag group is rebuilt with the new setting and brought back to where it was.
            const zpoint at = dragGroup_->current();
            // The position was read first because this call replaces the group. The new group
            // starts at the anchor and is then moved to that position, so the drag continues
            // without a jump.
            beginDragGroup(s.selection.anchor, nullptr);
            dragGroup_->moveTo(at);
        }
    }
    // Key presses don't pass through doAction, so a redraw request of the page is served here in
    // the same way.
    if (page* pg = s.currentPage(); pg && (pg->stateFlags & pageflag::redraw)) {
        s.host().redrawViews();
        pg->stateFlags &= ~pageflag::redraw;
    }
}

// Paints the gesture in progress over the page: selection, wire, shape and handles. The page is
// followed first, so feedback that belongs to the page just left isn't painted on the new one.
void schAct::drawFeedback() {
    schState& s = *state_;
    followPage();
    drawenv* env = s.env();
    if (!env || s.feedbackHidden)
        return;
    currentDrawenv scope(env);
    drawSelectionFeedback(*env, s.selection, s.mode, dragGroup_.get());
    drawWireFeedback(*env, s.wire);
    if (shape_)
        shape_->draw(nullptr, nullptr, 0, false, true, false, false, nullptr);
    if (reshape_)
        reshape_->draw(nullptr, nullptr, 0, false, true, false, false, nullptr);
    // The handles come last so that they lie on top of the other feedback. During a reshape there
    // are none, because the selection is empty then.
    if (std::optional<handleSet> set = handlesOf(s.selection))
        set->drawAll();
}

void schAct::updateTitle() {
    state_->host().refreshTitle();
}

} // namespace capture
