/*
 * Turns mouse events in the part editor window into edits of the symbol, through a table that
 * picks an action from the current mode and the event and gives the mode that follows. Points
 * arrive in window units and reach the actions relative to the window origin held in the shared
 * state. A drawing gesture builds its object in the state, outside the symbol, and hands it over
 * only when finished, whereas a handle drag changes the symbol's own graphic in place. Edits of
 * the symbol remember it first, so that undo has a copy from before the change. The press must be
 * reported through buttonDown before the drag events that follow it, because a drag starts from
 * the recorded press point.
 */
#include "capture/part_editor/sym_act.h"

#include "capture/arc.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/circle.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/handle_set.h"
#include "capture/hit_record.h"
#include "capture/name_stepping.h"
#include "capture/part_editor/sym_commands.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/pindef.h"
#include "capture/polyline.h"
#include "capture/symdef.h"
#include "capture/text.h"
#include "capture/zrect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace capture {

namespace ev = symevent;
using M = symMode;

// The action table: the first row of the mode and event runs; a row's next mode is taken when
// its action answers 0.
const symAct::row symAct::table[] = {
    {M::select, ev::release, &symAct::selectAt, M::select},
    {M::select, ev::deselect, &symAct::deselectAt, M::select},
    {M::select, ev::doubleClick, &symAct::properties, M::select},
    {M::select, ev::ctrlRelease, &symAct::toggleAt, M::select},
    {M::select, ev::drag, &symAct::beginDrag, M::dragging},
    {M::select, ev::hover, &symAct::hover, M::select},
    {M::polylineFirst, ev::release, &symAct::startPolyline, M::polylineNext},
    {M::polylineFirst, ev::ctrlRelease, &symAct::startPolyline, M::polylineNext},
    {M::polylineFirst, ev::cancel, &symAct::finishPolyline, M::select},
    {M::polylineFirst, ev::doubleClick, &symAct::finishPolyline, M::select},
    {M::polylineNext, ev::release, &symAct::addVertex, M::polylineNext},
    {M::polylineNext, ev::cancel, &symAct::finishPolyline, M::select},
    {M::polylineNext, ev::doubleClick, &symAct::finishPolyline, M::select},
    {M::polylineNext, ev::drag, &symAct::rubberVertex, M::polylineNext},
    {M::polylineNext, ev::hover, &symAct::rubberVertex, M::polylineNext},
    {M::pinPlacing, ev::release, &symAct::placePin, M::pinPlacing},
    {M::pinPlacing, ev::cancel, &symAct::dropPin, M::select},
    {M::pinPlacing, ev::doubleClick, &symAct::dropPin, M::select},
    {M::pinPlacing, ev::drag, &symAct::followPin, M::pinPlacing},
    {M::pinPlacing, ev::hover, &symAct::followPin, M::pinPlacing},
    {M::arcFirst, ev::release, &symAct::startArc, M::arcSecond},
    {M::arcFirst, ev::doubleClick, &symAct::startArc, M::arcSecond},
    {M::arcFirst, ev::ctrlRelease, &symAct::startArc, M::arcSecond},
    {M::arcFirst, ev::cancel, &symAct::cancelGesture, M::select},
    {M::arcSecond, ev::release, &symAct::secondArcPoint, M::arcThird},
    {M::arcSecond, ev::doubleClick, &symAct::secondArcPoint, M::arcThird},
    {M::arcSecond, ev::ctrlRelease, &symAct::secondArcPoint, M::arcThird},
    {M::arcSecond, ev::cancel, &symAct::cancelGesture, M::select},
    {M::arcSecond, ev::drag, &symAct::rubberArc, M::arcSecond},
    {M::arcSecond, ev::hover, &symAct::rubberArc, M::arcSecond},
    {M::arcThird, ev::release, &symAct::finishArc, M::select},
    {M::arcThird, ev::doubleClick, &symAct::finishArc, M::select},
    {M::arcThird, ev::ctrlRelease, &symAct::finishArc, M::select},
    {M::arcThird, ev::shiftRightRelease, &symAct::finishArc, M::select},
    {M::arcThird, ev::cancel, &symAct::cancelGesture, M::select},
    {M::arcThird, ev::drag, &symAct::rubberArc, M::arcThird},
    {M::arcThird, ev::shiftRightDrag, &symAct::rubberArc, M::arcThird},
    {M::arcThird, ev::hover, &symAct::rubberArc, M::arcThird},
    {M::rectFirst, ev::release, &symAct::startRect, M::rectSecond},
    {M::rectFirst, ev::doubleClick, &symAct::startRect, M::rectSecond},
    {M::rectFirst, ev::ctrlRelease, &symAct::startRect, M::rectSecond},
    {M::rectFirst, ev::cancel, &symAct::cancelGesture, M::select},
    {M::rectSecond, ev::release, &symAct::finishRect, M::select},
    {M::rectSecond, ev::doubleClick, &symAct::finishRect, M::select},
    {M::rectSecond, ev::ctrlRelease, &symAct::finishRect, M::select},
    {M::rectSecond, ev::shiftRightRelease, &symAct::finishRect, M::select},
    {M::rectSecond, ev::cancel, &symAct::cancelGesture, M::select},
    {M::rectSecond, ev::drag, &symAct::rubberRect, M::rectSecond},
    {M::rectSecond, ev::shiftRightDrag, &symAct::rubberRect, M::rectSecond},
    {M::rectSecond, ev::hover, &symAct::rubberRect, M::rectSecond},
    {M::circleCentre, ev::release, &symAct::startCircle, M::circleRadius},
    {M::circleCentre, ev::doubleClick, &symAct::startCircle, M::circleRadius},
    {M::circleCentre, ev::ctrlRelease, &symAct::startCircle, M::circleRadius},
    {M::circleCentre, ev::cancel, &symAct::cancelGesture, M::select},
    {M::circleRadius, ev::release, &symAct::finishCircle, M::select},
    {M::circleRadius, ev::doubleClick, &symAct::finishCircle, M::select},
    {M::circleRadius, ev::ctrlRelease, &symAct::finishCircle, M::select},
    {M::circleRadius, ev::shiftRightRelease, &symAct::finishCircle, M::select},
    {M::circleRadius, ev::cancel, &symAct::cancelGesture, M::select},
    {M::circleRadius, ev::drag, &symAct::rubberCircle, M::circleRadius},
    {M::circleRadius, ev::shiftRightDrag, &symAct::rubberCircle, M::circleRadius},
    {M::circleRadius, ev::hover, &symAct::rubberCircle, M::circleRadius},
    {M::vertexMoved, ev::release, &symAct::reshapeCommit, M::select},
    {M::vertexMoved, ev::shiftRightRelease, &symAct::reshapeCommit, M::select},
    {M::vertexMoved, ev::cancel, &symAct::cancelGesture, M::select},
    {M::vertexMoved, ev::drag, &symAct::reshapeFollow, M::vertexMoved},
    {M::vertexMoved, ev::shiftRightDrag, &symAct::reshapeFollow, M::vertexMoved},
    {M::boxFirst, ev::release, &symAct::nothing, M::boxSecond},
    {M::boxFirst, ev::doubleClick, &symAct::nothing, M::boxSecond},
    {M::boxFirst, ev::ctrlRelease, &symAct::nothing, M::boxSecond},
    {M::boxFirst, ev::cancel, &symAct::cancelGesture, M::select},
    {M::boxSecond, ev::release, &symAct::setBox, M::select},
    {M::boxSecond, ev::doubleClick, &symAct::setBox, M::select},
    {M::boxSecond, ev::ctrlRelease, &symAct::setBox, M::select},
    {M::boxSecond, ev::cancel, &symAct::cancelGesture, M::select},
    {M::boxSecond, ev::drag, &symAct::rubberBox, M::boxSecond},
    {M::boxSecond, ev::hover, &symAct::rubberBox, M::boxSecond},
    {M::originFirst, ev::release, &symAct::nothing, M::originMove},
    {M::originFirst, ev::doubleClick, &symAct::nothing, M::originMove},
    {M::originFirst, ev::ctrlRelease, &symAct::nothing, M::originMove},
    {M::originFirst, ev::cancel, &symAct::cancelGesture, M::select},
    {M::originMove, ev::release, &symAct::setOrigin, M::select},
    {M::originMove, ev::doubleClick, &symAct::setOrigin, M::select},
    {M::originMove, ev::ctrlRelease, &symAct::setOrigin, M::select},
    {M::originMove, ev::cancel, &symAct::cancelGesture, M::select},
    {M::originMove, ev::drag, &symAct::rubberBox, M::originMove},
    {M::originMove, ev::hover, &symAct::rubberBox, M::originMove},
    {M::newText, ev::release, &symAct::placeText, M::newText},
    {M::newText, ev::cancel, &symAct::dropText, M::select},
    {M::newText, ev::doubleClick, &symAct::dropText, M::select},
    {M::newText, ev::drag, &symAct::followText, M::newText},
    {M::newText, ev::hover, &symAct::followText, M::newText},
    {M::selectRect, ev::release, &symAct::selectInRect, M::select},
    {M::selectRect, ev::doubleClick, &symAct::selectInRect, M::select},
    {M::selectRect, ev::ctrlRelease, &symAct::selectInRect, M::select},
    {M::selectRect, ev::cancel, &symAct::removeRect, M::select},
    {M::selectRect, ev::drag, &symAct::stretchRect, M::selectRect},
    {M::dragging, ev::release, &symAct::dropSelection, M::select},
    {M::dragging, ev::cancel, &symAct::undoDrag, M::afterCancelledDrag},
    {M::dragging, ev::drag, &symAct::followDrag, M::dragging},
    {M::zoomIn, ev::release, &symAct::zoomIn, M::select},
    {M::zoomIn, ev::cancel, &symAct::nothing, M::select},
    {M::zoomIn, ev::doubleClick, &symAct::zoomIn, M::zoomIn},
    {M::zoomAreaFirst, ev::drag, &symAct::startZoomRect, M::zoomArea},
    {M::zoomAreaFirst, ev::release, &symAct::nothing, M::select},
    {M::zoomAreaFirst, ev::cancel, &symAct::nothing, M::select},
    {M::zoomArea, ev::drag, &symAct::stretchRect, M::zoomArea},
    {M::zoomArea, ev::release, &symAct::zoomToRect, M::select},
    {M::zoomArea, ev::cancel, &symAct::removeRect, M::select},
    {M::zoomOut, ev::release, &symAct::zoomOut, M::select},
    {M::zoomOut, ev::cancel, &symAct::nothing, M::select},
    {M::zoomOut, ev::doubleClick, &symAct::zoomOut, M::zoomOut},
    {M::pan, ev::release, &symAct::panTo, M::select},
    {M::pan, ev::cancel, &symAct::nothing, M::select},
    {M::pan, ev::doubleClick, &symAct::panTo, M::pan},
    {M::afterCancelledDrag, ev::release, &symAct::nothing, M::select},
    {M::afterCancelledDrag, ev::ctrlRelease, &symAct::nothing, M::select},
};

namespace {

// The reach, in drawing units, within which a press or a hover counts as being on an item. It is
// kept at 1 or more, so a setting of 0 still leaves something to hit.
int32_t gravity() {
    return std::max<int32_t>(1, static_cast<int32_t>(cfg::gravity.value));
}

// Rounds to the nearest multiple of the grid, halves going away from zero: with a grid of 10, 14
// gives 10, 15 gives 20 and -15 gives -20. A grid of 1 or less leaves the value as it is, which
// also keeps the division away from zero.
int32_t snapValue(int32_t v, int32_t grid) {
    if (grid <= 1)
        return v;
    const int32_t half = grid / 2;
    // Integer division cuts towards zero, so a negative value is rounded as its positive twin and
    // the sign put back. Adding the half directly would turn -14 into 0 instead of -10 on a grid
    // of 10.
    return v >= 0 ? (v + half) / grid * grid : -((-v + half) / grid * grid);
}

// The coordinates become doubles before the subtraction, so points far apart cannot overflow 32
// bits on the way. Points (0,0) and (3,4) give 5.
int32_t roundedDistance(const zpoint& a, const zpoint& b) {
    return static_cast<int32_t>(std::lround(std::hypot(double(a.x) - b.x, double(a.y) - b.y)));
}

} // namespace

// Both arguments are used again by every later event, so they must outlive this object.
symAct::symAct(symState& state, symCommands& commands) : s_(state), commands_(commands) {}

// Gives the point at which a gesture puts things: on the grid while symStayOnGrid is on, and never
// left of or above the symbol's own zero.
zpoint symAct::snap(const zpoint& p) const {
    zpoint out = p;
    if (cfg::symStayOnGrid.value) {
        const int32_t grid = static_cast<int32_t>(cfg::GRIDSIZE.value);
        out = {snapValue(p.x, grid), snapValue(p.y, grid)};
    }
    // The clamp applies with the grid setting off as well. A click at (-7, 12) on a grid of 10
    // becomes (-10, 10) and then (0, 10).
    out.x = std::max(out.x, 0);
    out.y = std::max(out.y, 0);
    return out;
}

// Only records the press and runs no action. By the first drag event the pointer has already
// moved, so beginDrag and startZoomRect take their starting point from here.
void symAct::buttonDown(const zpoint& windowPoint, bool shift) {
    s_.pressPoint = s_.toSymbol(windowPoint);
    shiftAtPress_ = shift;
}

// Runs the first table row that matches the mode and the event; an event with no row in the
// current mode is ignored and answers 0. The answer of the action decides whether the row's next
// mode is taken.
int symAct::doAction(int event, const zpoint& windowPoint) {
    for (const row& r : table) {
        if (r.mode != s_.mode || r.event != event)
            continue;
        // Read before the action runs, because the title is updated only when the modified state
        // has changed across it.
        const bool wasDirty = s_.libraryDirty() || s_.symbolModified();
        const int result = (this->*r.run)(s_.toSymbol(windowPoint));
        // A nonzero answer leaves the mode alone. An action uses this to refuse a point and keep
        // waiting, or to set a different mode itself, as beginDrag does.
        if (result == 0)
            s_.mode = r.next;
        if (wasDirty != (s_.libraryDirty() || s_.symbolModified()))
            commands_.updateTitle(s_);
        commands_.host().redraw();
        return result;
    }
    return 0;
}

// Maps a function key to the setting it changes and answers 1 when the key was taken, 0 when the
// caller may use it for something else.
int symAct::onChar(int key, bool shift) {
    cfgbool* item = nullptr;
    switch (key) {
    case symkey::f2:
        item = &cfg::GRIDON;
        break;
    case symkey::f4:
        item = &cfg::symTextStayOnGrid;
        break;
    case symkey::f5:
        item = &cfg::symAutoPan;
        break;
    case symkey::f6:
        item = &cfg::symStayOnGrid;
        break;
    case symkey::f8:
        item = &cfg::symAutoRpt;
        break;
    default:
        return 0;
    }
    // Shift hands the setting 0, the plain key 1. Of these settings only the one on F2 asks for a
    // redraw here.
    item->setAndFlipModified(shift ? 0 : 1);
    if (key == symkey::f2)
        commands_.host().redraw();
    return 1;
}

// ---- hits and selection ----

symAct::hit symAct::hitAt(const zpoint& p) const {
    // Finds the one item a click at the point means. Text, graphic and pin are looked up
    // separately and their distances compared; the result holds at most one of them, with the
    // owning pin for a pin's text or graphic, and is empty when nothing is near.
    hit h;
    if (!s_.symbol)
        return h;
    const symdef& sym = *s_.symbol;
    hitRecord textHit, graphicHit, pinHit;
    pindef* textOwner = nullptr;
    pindef* graphicOwner = nullptr;
    attribute* t = sym.textAt(p, &textOwner, &textHit);
    gprim* g = sym.graphicAt(p, gravity(), &graphicOwner, &graphicHit);
    int32_t pinDistance = hitRecord::none;
    pindef* pin = sym.nearestPin(p, gravity(), false, &pinDistance, &pinHit);
    // When the detailed record has no distance, the one from the search itself stands in, so the
    // pin can still be compared with the others.
    if (pin && pinHit.distance == hitRecord::none)
        pinHit.distance = pinDistance;
    const int32_t dt = t ? textHit.distance : hitRecord::none;
    const int32_t dg = g ? graphicHit.distance : hitRecord::none;
    const int32_t dp = pin ? pinHit.distance : hitRecord::none;
    // Text must be strictly nearer than both others and a graphic strictly nearer than the pin, so
    // ties go to the pin first and then to the graphic. With text at 2, graphic at 4 and pin at 2
    // the pin wins; with 3, 3 and 5 the graphic does.
    if (t && dt < dg && dt < dp)
        return hit{nullptr, t, nullptr, textOwner};
    if (g && dg < dp)
        return hit{g, nullptr, nullptr, graphicOwner};
    if (pin)
        return hit{nullptr, nullptr, pin, nullptr};
    // Reached only without a pin, for an item whose distance is not below the "none" value: it is
    // still the hit, since nothing else competes.
    if (g)
        return hit{g, nullptr, nullptr, graphicOwner};
    if (t)
        return hit{nullptr, t, nullptr, textOwner};
    return h;
}

// A text or graphic of a selected pin counts as selected too, because the pin carries its texts
// with it and they are not listed on their own.
bool symAct::isSelected(const hit& h) const {
    const symSelection& sel = s_.selection;
    return (h.graphic && sel.containsGraphic(h.graphic)) || (h.text && sel.containsText(h.text)) ||
           (h.pin && sel.containsPin(h.pin)) ||
           ((h.graphic || h.text) && h.owner && sel.containsPin(h.owner));
}

// An empty hit adds nothing, so callers need not test for one.
void symAct::addHit(const hit& h) {
    if (h.graphic)
        s_.selection.addGraphic(h.graphic, h.owner);
    else if (h.text)
        s_.selection.addText(h.text, h.owner);
    else if (h.pin)
        s_.selection.addPin(h.pin);
}

// Answers false both for an empty hit and for an item that is not in the selection; toggleAt
// relies on this to tell when to add.
bool symAct::removeHit(const hit& h) {
    if (h.graphic)
        return s_.selection.removeGraphic(h.graphic);
    if (h.text)
        return s_.selection.removeText(h.text);
    if (h.pin)
        return s_.selection.removePin(h.pin);
    return false;
}

// A click on an unselected item makes it the whole selection, and a click on empty space clears
// it. A click on an item already selected changes nothing, so a group of several items survives
// it.
int symAct::selectAt(const zpoint& p) {
    const hit h = hitAt(p);
    if (!h.graphic && !h.text && !h.pin) {
        s_.selection.clear();
        return 0;
    }
    if (!isSelected(h)) {
        s_.selection.clear();
        addHit(h);
    }
    return 0;
}

int symAct::deselectAt(const zpoint& p) {
    removeHit(hitAt(p));
    return 0;
}

// Tries the removal first and adds only when there was nothing to remove. On empty space both
// steps do nothing and the selection stays.
int symAct::toggleAt(const zpoint& p) {
    const hit h = hitAt(p);
    if (!removeHit(h))
        addHit(h);
    return 0;
}

// Works on the selection as it stands, not on the point clicked; without a selection or an
// installed command the double click does nothing.
int symAct::properties(const zpoint&) {
    if (!s_.selection.empty() && propertiesCommand)
        propertiesCommand();
    return 0;
}

// Sets the cursor for a pointer over the selection, and only for an editable symbol, so over a
// derived one it stays 0.
int symAct::hover(const zpoint& p) {
    const int before = cursor_;
    cursor_ = 0;
    if (!s_.selection.empty() && s_.selection.contains(p, gravity()) && s_.editable())
        cursor_ = 13;
    return before == cursor_ ? 0 : 0;
}

// Decides what a drag means, in this order: reshape by a handle, move the selection, pick up the
// item under the press, stretch a selection rectangle, or move the window origin. Answer 0 lets
// the table enter the dragging mode; answer 1 keeps the mode set here, or stays in select when the
// drag is refused.
int symAct::beginDrag(const zpoint&) {
    if (!s_.symbol)
        return 1;
    const zpoint press = s_.pressPoint;
    // A press on a grab handle of the one selected graphic reshapes it.
    if (gprim* g = s_.editable() ? s_.selection.handleGraphic() : nullptr) {
        const handleSet handles = handlesOf(*g);
        // Handles are tested before anything else because they lie on a selected graphic;
        // otherwise the press would drag the whole graphic. A handle number of 0 means none was
        // caught.
        if (const int handle = handles.findAt(press) ? g->grabHandle(press, grabTolerance(handles)) : 0) {
            // Remembered now, because reshapeFollow changes the symbol's graphic in place from the
            // first move on, and cancelGesture needs this copy to go back to.
            s_.remember();
            s_.reshaped = g;
            s_.reshapeHandle = handle;
            s_.mode = symMode::vertexMoved;
            return 1;
        }
    }
    // The pins and graphics of a derived symbol cannot be edited, so they and the pin texts leave
    // the selection and only the symbol's own attribute texts remain. If any pin or graphic was
    // selected, the user gets a message and the drag ends here.
    if (s_.symbol->isDerived()) {
        const bool hadShapes = !s_.selection.graphics.empty() || !s_.selection.pins.empty();
        s_.selection.graphics.clear();
        s_.selection.pins.clear();
        std::erase_if(s_.selection.texts, [](const symSelection::ownedText& t) { return t.pin != nullptr; });
        if (hadShapes) {
            errorReporter::showError(symmsg::akoLocked, 0, s_.symbol->getName() ? s_.symbol->getName() : "");
            return 1;
        }
    }
    const hit under = hitAt(press);
    // A press inside the selection or on one of its items drags the whole selection together.
    if (s_.selection.contains(press, gravity()) ||
        (isSelected(under) && (under.graphic || under.text || under.pin))) {
        s_.dragPoint = press;
        s_.selection.moveOffset = {};
        s_.dragMovesOrigin = false;
        return 0;
    }
    if (!s_.selection.empty() || under.graphic || under.text || under.pin) {
        // An unselected item under the press is picked up and dragged at once.
        if (under.graphic || under.text || under.pin) {
            s_.selection.clear();
            addHit(under);
            s_.dragPoint = press;
            s_.selection.moveOffset = {};
            s_.dragMovesOrigin = false;
            return 0;
        }
    }
    // Nothing lies under the press. Close to the symbol's zero point on both axes the drag moves
    // the origin; elsewhere it stretches a selection rectangle. With a gravity of 5, a press at
    // (3, -4) moves the origin and one at (3, 9) starts a rectangle.
    if (std::abs(press.x) > gravity() || std::abs(press.y) > gravity()) {
        // Shift held at the press keeps the current selection, and selectInRect then adds to it.
        if (!shiftAtPress_)
            s_.selection.clear();
        s_.rubber = {press.x, press.y, press.x, press.y};
        s_.rubberShown = true;
        s_.mode = symMode::selectRect;
        return 1;
    }
    s_.dragPoint = press;
    s_.selection.moveOffset = {};
    s_.dragMovesOrigin = true;
    return 0;
}

// Only the offset is recorded while the pointer moves. The items keep their coordinates until
// dropSelection, so cancelling has nothing to put back.
int symAct::followDrag(const zpoint& p) {
    s_.selection.moveOffset = {p.x - s_.dragPoint.x, p.y - s_.dragPoint.y};
    return 0;
}

// Ends a drag by moving either the window origin or the selected items.
int symAct::dropSelection(const zpoint& p) {
    // The distance moved is snapped, not the final position, so items keep their spacing and one
    // that was off the grid stays equally far off it. On a grid of 10, a drag from 12 to 27 is 15
    // units and moves by 20.
    const int32_t grid = cfg::symStayOnGrid.value ? static_cast<int32_t>(cfg::GRIDSIZE.value) : 1;
    const zpoint offset{snapValue(p.x - s_.dragPoint.x, grid), snapValue(p.y - s_.dragPoint.y, grid)};
    s_.selection.moveOffset = {};
    // This shifts where the symbol lies in the window and leaves the symbol itself alone, so it is
    // neither remembered for undo nor marked as a change.
    if (s_.dragMovesOrigin) {
        s_.origin.x = std::max(0, s_.origin.x + offset.x);
        s_.origin.y = std::max(0, s_.origin.y + offset.y);
        s_.dragMovesOrigin = false;
        return 0;
    }
    // A drag that snaps to no movement ends before the symbol is remembered, so it adds no step to
    // the undo history.
    if (!s_.symbol || (offset.x == 0 && offset.y == 0))
        return 0;
    s_.remember();
    // The lower bound handed to moveBy is the window's top left corner in symbol coordinates: with
    // the origin at (20, 20), items may go as far as (-20, -20).
    if (s_.symbol->isDerived()) {
        // Only the attribute texts of a derived symbol move.
        for (const auto& t : s_.selection.texts)
            t.item->moveBy(offset);
    } else if (s_.selection.moveBy(offset, zpoint{-s_.origin.x, -s_.origin.y}) == 0) {
        return 0;
    }
    s_.symbol->markModified();
    return 0;
}

// Clearing the offset is enough, since no item has moved yet. The mode that follows swallows the
// release of the still pressed button, which would otherwise reach selectAt and change the
// selection.
int symAct::undoDrag(const zpoint&) {
    s_.selection.moveOffset = {};
    s_.dragMovesOrigin = false;
    return 0;
}

// Moves only the second corner. It may lie left of or above the first, so users of the rectangle
// normalize a copy before they test against it.
int symAct::stretchRect(const zpoint& p) {
    s_.rubber.x2 = p.x;
    s_.rubber.y2 = p.y;
    return 0;
}

// Adds what lies inside the rectangle and never clears; beginDrag has already emptied the
// selection unless Shift was held.
int symAct::selectInRect(const zpoint& p) {
    // The release may come at a point no drag event reported, so it sets the final corner.
    stretchRect(p);
    zbox b = s_.rubber;
    b.normalize();
    s_.rubberShown = false;
    if (!s_.symbol)
        return 0;
    symdef& sym = *s_.symbol;
    for (attribute* a : sym.attrs)
        if (a->isInsideBox(b))
            s_.selection.addText(a);
    for (const auto& g : sym.graphics)
        if (g->isInsideBox(b))
            s_.selection.addGraphic(g.get());
    for (const auto& pin : sym.pins) {
        if (pin->insideBox(b)) {
            // A pin wholly inside is taken as a unit and its texts are skipped, because they must
            // not be selected beside their pin.
            s_.selection.addPin(pin.get());
            continue;
        }
        // A pin that lies partly outside gives the box its texts that lie inside.
        if (text* name = pin->nameTextInBox(&b))
            s_.selection.addGraphic(name, pin.get());
        for (attribute* a : pin->attrs)
            if (a->isInsideBox(b))
                s_.selection.addText(a, pin.get());
    }
    return 0;
}

// The rectangle begins at the press, not at this point, which is where the pointer had got to by
// the first drag event.
int symAct::startZoomRect(const zpoint& p) {
    s_.rubber = {s_.pressPoint.x, s_.pressPoint.y, p.x, p.y};
    s_.rubberShown = true;
    return 0;
}

// The dragged rectangle fills the window; a rectangle of a line or a point zooms nowhere.
int symAct::zoomToRect(const zpoint& p) {
    stretchRect(p);
    s_.rubberShown = false;
    zbox b = s_.rubber;
    b.normalize();
    if (b.width() < 2 || b.height() < 2)
        return 0;
    // The view is saved before the zoom replaces it, so that Previous can return to it.
    commands_.pushView(s_);
    // The host wants window units, so the origin is added back: with the origin at (20, 20), an x
    // range of 5 to 45 becomes 25 to 65.
    commands_.host().zoomToArea(
        {b.x1 + s_.origin.x, b.y1 + s_.origin.y, b.x2 + s_.origin.x, b.y2 + s_.origin.y});
    return 0;
}

int symAct::removeRect(const zpoint&) {
    s_.rubberShown = false;
    return 0;
}

// ---- drawing gestures ----

void symAct::finishGraphic() {
    // The last step shared by the polyline, arc, rectangle and circle. It needs a symbol and a
    // gesture object; ownership passes to the symbol, and the gesture is empty afterwards. The
    // copy is taken before the graphic is added, so one undo removes the whole shape.
    s_.remember();
    gprim* added = s_.symbol->addGraphic(std::move(s_.gesture));
    s_.symbol->markModified();
    s_.lastGraphic = added;
    // The new graphic becomes the only selected item, which is also the condition for its grab
    // handles to show.
    s_.selection.clear();
    s_.selection.addGraphic(added);
}

int symAct::startPolyline(const zpoint& p) {
    const zpoint at = snap(p);
    auto line = std::make_unique<polyline>(LAYER_SYMBOLS);
    // The vertex goes in twice: the first copy is fixed, the second follows the pointer until the
    // next click.
    line->addVertex(at);
    line->addVertex(at);
    s_.gesture = std::move(line);
    return 0;
}

int symAct::addVertex(const zpoint& p) {
    auto* line = dynamic_cast<polyline*>(s_.gesture.get());
    if (!line)
        return 0;
    const zpoint at = snap(p);
    // The last vertex is always the one following the pointer. A click fixes it and appends a new
    // follower: after a start at A the line is A, A; a click at B makes it A, B and then A, B, B.
    const int32_t n = line->vertexCount();
    *line->vertexAt(n - 1) = at;
    if (n >= 2 && *line->vertexAt(n - 2) == at)
        return 0; // a click on the last fixed vertex adds nothing
    line->addVertex(at);
    return 0;
}

// Moves the follower only; the vertices already clicked stay.
int symAct::rubberVertex(const zpoint& p) {
    if (auto* line = dynamic_cast<polyline*>(s_.gesture.get()))
        *line->vertexAt(line->vertexCount() - 1) = snap(p);
    return 0;
}

// Cancel and double click both end here, so cancelling keeps the segments already clicked. Before
// the first click there is no line, and only the mode changes.
int symAct::finishPolyline(const zpoint&) {
    auto* line = dynamic_cast<polyline*>(s_.gesture.get());
    if (!line)
        return 0;
    line->removeLastVertex(); // the vertex that followed the cursor
    // A line needs two fixed vertices. A, B, B loses its follower and is kept as A, B; a single
    // click leaves just A, and the gesture is dropped.
    if (line->vertexCount() < 2) {
        s_.gesture.reset();
        return 0;
    }
    finishGraphic();
    return 0;
}

// Puts the floating pin into the symbol and prepares the next one; the mode stays, so each click
// places another pin, each with its own undo step.
int symAct::placePin(const zpoint& p) {
    if (!s_.floatingPin || !s_.symbol)
        return 1;
    s_.remember();
    s_.floatingPin->moveTo(snap(p));
    // Cloned before the pin is handed to the symbol, because the floating pin is empty after that.
    // The clone carries the pin's settings over to the next one.
    std::unique_ptr<pindef> next = s_.floatingPin->clone();
    pindef* placed = s_.symbol->appendPinDef(std::move(s_.floatingPin));
    s_.symbol->markModified();
    s_.lastPin = placed;
    s_.nextPinName = placed->getName();
    s_.nextPinNumber = placed->getPinNumber() ? placed->getPinNumber() : "";
    // The next pin takes the following name and number.
    char name[101] = {};
    char number[101] = {};
    // Copying one character less than the zeroed buffer holds keeps the text terminated; a name or
    // number longer than 100 characters is cut.
    std::strncpy(name, s_.nextPinName.c_str(), sizeof name - 1);
    std::strncpy(number, s_.nextPinNumber.c_str(), sizeof number - 1);
    incrementName(name, sizeof name);
    incrementName(number, sizeof number);
    next->setName(name);
    next->setPinNumber(number);
    // Kept in the state as well as in the pin, so the sequence does not end with the floating pin.
    s_.nextPinName = name;
    s_.nextPinNumber = number;
    s_.floatingPin = std::move(next);
    return 0;
}

int symAct::followPin(const zpoint& p) {
    if (s_.floatingPin)
        s_.floatingPin->moveTo(snap(p));
    return 0;
}

// Discards only the pin still on the pointer. Those already placed stay, and the last of them
// becomes the selection.
int symAct::dropPin(const zpoint&) {
    s_.floatingPin.reset();
    s_.selection.clear();
    if (s_.lastPin)
        s_.selection.addPin(s_.lastPin);
    return 0;
}

int symAct::startArc(const zpoint& p) {
    const zpoint at = snap(p);
    auto a = std::make_unique<arc>(LAYER_SYMBOLS);
    // The arc takes three clicks: one end, the other end, then the bend. All three points start at
    // the first click, so the gesture holds a complete object from the start.
    a->a = a->b = a->c = at;
    s_.gesture = std::move(a);
    return 0;
}

// Fixes the other end. Answer 1 refuses a click on the first end and leaves the mode waiting for a
// different point.
int symAct::secondArcPoint(const zpoint& p) {
    auto* a = dynamic_cast<arc*>(s_.gesture.get());
    if (!a)
        return 1;
    a->c = snap(p);
    if (a->c == a->a)
        return 1; // an arc needs two distinct ends
    // Until the bend is chosen, the middle point sits halfway between the ends: (0, 0) and (40,
    // 20) give (20, 10).
    a->b = {(a->a.x + a->c.x) / 2, (a->a.y + a->c.y) / 2};
    return 0;
}

int symAct::rubberArc(const zpoint& p) {
    auto* a = dynamic_cast<arc*>(s_.gesture.get());
    if (!a)
        return 0;
    // One follower serves two modes: while the second end is being chosen it moves that end and
    // keeps the middle halfway, and afterwards it moves only the bend.
    if (s_.mode == symMode::arcSecond) {
        a->c = snap(p);
        a->b = {(a->a.x + a->c.x) / 2, (a->a.y + a->c.y) / 2};
    } else {
        a->b = snap(p);
    }
    return 0;
}

int symAct::finishArc(const zpoint& p) {
    auto* a = dynamic_cast<arc*>(s_.gesture.get());
    if (!a)
        return 0;
    a->b = snap(p);
    // These receive the circle through the points but are not used further; only the status of the
    // call matters here.
    int32_t cx = 0, cy = 0, r = 0;
    // Three points in a line make no arc: the gesture keeps waiting for a bend.
    if (a->b == a->a || a->b == a->c || circleFromThreePoints(a->a, a->b, a->c, cx, cy, r) != 0)
        return 1;
    finishGraphic();
    return 0;
}

int symAct::startRect(const zpoint& p) {
    const zpoint at = snap(p);
    s_.gesture = std::make_unique<zrect>(at.x, at.y, at.x, at.y, LAYER_SYMBOLS);
    return 0;
}

int symAct::rubberRect(const zpoint& p) {
    if (auto* r = dynamic_cast<zrect*>(s_.gesture.get()))
        r->setCorner2(snap(p));
    return 0;
}

int symAct::finishRect(const zpoint& p) {
    auto* r = dynamic_cast<zrect*>(s_.gesture.get());
    if (!r)
        return 0;
    r->setCorner2(snap(p));
    // A rectangle without width or height is dropped and the command ends, with no undo step left
    // behind.
    if (r->corner1.x == r->corner2.x || r->corner1.y == r->corner2.y) {
        s_.gesture.reset();
        return 0;
    }
    // The corners may have been clicked in any order. They are stored sorted, so clicks at (40,
    // 10) and (10, 30) give (10, 10) and (40, 30).
    zbox b{r->corner1.x, r->corner1.y, r->corner2.x, r->corner2.y};
    b.normalize();
    r->corner1 = {b.x1, b.y1};
    r->corner2 = {b.x2, b.y2};
    finishGraphic();
    return 0;
}

int symAct::startCircle(const zpoint& p) {
    zpoint at = snap(p);
    // The centre is kept at 1 or more on both axes, so the smallest circle, of radius 1, still
    // fits without crossing zero.
    at.x = std::max(at.x, 1);
    at.y = std::max(at.y, 1);
    auto c = std::make_unique<circle>(LAYER_SYMBOLS);
    c->centre = at;
    c->radius = 1;
    s_.gesture = std::move(c);
    return 0;
}

int symAct::rubberCircle(const zpoint& p) {
    // The radius follows the unsnapped pointer but is limited by the centre's distance from both
    // axes, so the circle never reaches negative coordinates. With the centre at (30, 12) and the
    // pointer 20 away, the radius is 12.
    if (auto* c = dynamic_cast<circle*>(s_.gesture.get()))
        c->radius = std::min({roundedDistance(c->centre, p), c->centre.x, c->centre.y});
    return 0;
}

int symAct::finishCircle(const zpoint& p) {
    auto* c = dynamic_cast<circle*>(s_.gesture.get());
    if (!c)
        return 0;
    rubberCircle(p);
    // The pointer is back on the centre, so there is no circle to keep.
    if (c->radius < 1) {
        s_.gesture.reset();
        return 0;
    }
    finishGraphic();
    return 0;
}

// Drops whatever was in progress. New shapes and rubber boxes have not touched the symbol, so
// forgetting them is enough; only a reshape has to be undone.
int symAct::cancelGesture(const zpoint&) {
    s_.gesture.reset();
    s_.rubberShown = false;
    if (s_.reshaped) {
        // The reshape was remembered before it started: put the graphic back as it was.
        s_.reshaped = nullptr;
        // Cleared before the undo, because undo replaces the symbol's content and the selection
        // holds pointers into it.
        s_.selection.clear();
        s_.history.undo(*s_.symbol);
    }
    return 0;
}

// Shared by the box and the origin commands: the rectangle shown always runs from the symbol's
// zero point to the snapped pointer.
int symAct::rubberBox(const zpoint& p) {
    const zpoint at = snap(p);
    s_.rubber = {0, 0, at.x, at.y};
    s_.rubberShown = true;
    return 0;
}

int symAct::setBox(const zpoint& p) {
    s_.rubberShown = false;
    if (!s_.symbol)
        return 0;
    const zpoint at = snap(p);
    s_.remember();
    // The box is measured from the symbol's zero point, so the clicked point is its size. The
    // clamp in snap keeps both values from going negative.
    s_.symbol->width = at.x;
    s_.symbol->height = at.y;
    s_.symbol->markModified();
    return 0;
}

int symAct::setOrigin(const zpoint& p) {
    s_.rubberShown = false;
    if (!s_.symbol)
        return 0;
    s_.remember();
    // This is the origin stored in the symbol, an edit that can be undone. It is not the window
    // origin that a drag of the zero point moves.
    s_.symbol->origin = snap(p);
    s_.symbol->markModified();
    return 0;
}

int symAct::placeText(const zpoint& p) {
    if (!s_.gesture || !s_.symbol)
        return 1;
    s_.remember();
    // The clone is taken first because the symbol takes the original. It becomes the text on the
    // pointer, so the same text can be placed again with the next click.
    std::unique_ptr<gprim> next(s_.gesture->clone());
    s_.gesture->moveTo(snap(p));
    gprim* added = s_.symbol->addGraphic(std::move(s_.gesture));
    s_.symbol->markModified();
    s_.lastGraphic = added;
    s_.gesture = std::move(next);
    return 0;
}

int symAct::followText(const zpoint& p) {
    if (s_.gesture)
        s_.gesture->moveTo(snap(p));
    return 0;
}

// Only the copy on the pointer goes; texts already placed stay in the symbol.
int symAct::dropText(const zpoint&) {
    s_.gesture.reset();
    return 0;
}

// Works directly on the graphic inside the symbol; the copy beginDrag remembered is what makes
// this reversible.
int symAct::reshapeFollow(const zpoint& p) {
    if (s_.reshaped)
        s_.reshaped->moveHandle(snap(p), gravity());
    return 0;
}

// Takes no copy of its own, since the one from beginDrag covers the whole drag and makes it a
// single undo step. The symbol is marked modified only here, not while the handle moves.
int symAct::reshapeCommit(const zpoint& p) {
    if (!s_.reshaped)
        return 0;
    s_.reshaped->moveHandle(snap(p), gravity());
    s_.reshaped = nullptr;
    s_.symbol->markModified();
    return 0;
}

// ---- view ----

int symAct::zoomIn(const zpoint& p) {
    // Saved before the host changes the view. The table keeps this mode after a double click and
    // returns to select after a single release.
    commands_.pushView(s_);
    commands_.host().zoomBy(static_cast<int>(cfg::symZoomdelta.value), p.x + s_.origin.x, p.y + s_.origin.y);
    return 0;
}

int symAct::zoomOut(const zpoint& p) {
    commands_.pushView(s_);
    commands_.host().zoomBy(-static_cast<int>(cfg::symZoomdelta.value), p.x + s_.origin.x, p.y + s_.origin.y);
    return 0;
}

int symAct::panTo(const zpoint& p) {
    commands_.pushView(s_);
    // A step of 0 gives the host a new point to show the drawing about, without asking for a
    // change of zoom.
    commands_.host().zoomBy(0, p.x + s_.origin.x, p.y + s_.origin.y);
    return 0;
}

} // namespace capture
