// The error tool, the drill chart tool with its page and the origin tool.
#include "pcb/edit/small_tools.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/select_next_gather.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace markertools {

// Number of the marker errorStepNext visited last; markers count from 1, so 0 means none yet.
int16_t stepCursor = 0;
// What originMoveFootprint does: 2 sets the footprint's origin to the picked point, 3 sets it to
// the middle of the pads, and other values move the footprint's contents. Choosing the tool resets
// it to 0.
int subMode = 0;
Point picked;

using Marker = std::array<uint8_t, ErrorRec::size>;

// With a level open the marker is read through it, so changes not yet committed are seen;
// otherwise it comes straight from the database.
Marker markerOf(int id) {
    Marker m{};
    if (depth() > 0)
        AltGet(DbKind::Error, id, m.data());
    else
        DbErrorGet(id, m.data());
    return m;
}

Point pointOf(const Marker& m) {
    return {getField(m.data(), ErrorRec::x), getField(m.data(), ErrorRec::y)};
}

std::string typeName(const Marker& m) {
    return LangStr(ErrorTypeName(getField(m.data(), ErrorRec::errorType)));
}

// Puts the marker into the open level and flags it as selected, which is what the later delete and
// mark commands work on. A level must already be open.
void holdMarker(int id, const Marker& m) {
    const int32_t pos = AltPut(DbKind::Error, id, 0, m.data());
    setEntryFlags(pos, EntrySelected, 0);
}

void markerHighlight() {
    artHighlightSelection(3);
}

void eraseHighlight() {
    artHighlightSelection(4);
}

// The current layer follows the marker only if the marker names a real layer; one on layer 0
// leaves it alone.
void announce(int id, const Marker& m) {
    SendProbe(DbKind::Error, id, 0);
    prompt(format("%s", typeName(m).c_str()));
    const int layer = getField(m.data(), ErrorRec::layer);
    if (layer >= 1 && layer <= header().layerCount)
        SetCurrentLayer(layer);
}

// Returns to the tool used before the drill chart or origin tool.
void returnToPreviousTool() {
    DispatchState& d = dispatchState();
    const int previous = d.previousTool;
    // Cleared before the menu starts, so the remembered tool is used only once. With none
    // remembered, the component tool that suits the editor is chosen.
    d.previousTool = 0;
    if (previous)
        uigraph_initMenu(previous);
    else
        uigraph_initMenu(footprintEditor() ? tool::Component2 : tool::Component);
}

// Drops the held markers without committing, where errorFinish commits. The highlight is erased
// first, while the selection it is drawn from still exists.
void cancelError() {
    eraseHighlight();
    PaintOriginal();
    popAll(0);
    cursor(2);
    prompt("");
    setFollow(1);
    removeCallback();
}

// The design's datum marker.
void datumMarker(Point at, int style) {
    // Drawn in exclusive-or mode, so drawing the same marker twice at one point removes it.
    PaintDatum(ModeXor, at.x, at.y, style);
}

} // namespace markertools

using namespace markertools;

// Adds the number of layers between the marker and the current layer to the distance, so of two
// markers at one spot the nearer layer wins: a marker on layer 3 seen from layer 1 gets 2 more.
// Layer 0 adds nothing.
int32_t errorDistance(const void* marker) {
    const Point p = pointerRaw();
    int64_t d = DistPointPoint(p.x, p.y, getField(marker, ErrorRec::x), getField(marker, ErrorRec::y));
    const int layer = getField(marker, ErrorRec::layer);
    if (layer != 0)
        d += std::abs(layer - (window() ? window()->layer : 1));
    // The cap stays one below the starting value of bestDistance in errorPickNearest, so even the
    // farthest marker can still compare as smaller.
    return int32_t(std::min<int64_t>(d, 0x7FFFFFFE));
}

// Holds the nearest pickable marker within 0.1 inch of the pointer, in the open level or a new
// one. Returns 1 if one was taken.
int errorPickNearest() {
    const DbRec h = header();
    const int32_t radius = inchesToBase(0.1) - 0; // 0.1 inch, truncated
    if (depth() == 0)
        AltPush();
    int best = 0;
    int32_t bestDistance = 0x7FFFFFFF;
    for (int id = 1; id <= h.errorCount; ++id) {
        // Markers already held are skipped, so adding again at the same spot reaches the next
        // marker lying there.
        if (AltFind(DbKind::Error, id) != 0)
            continue;
        const Marker m = markerOf(id);
        if (!ErrorPickValid(m.data()))
            continue;
        const int32_t d = errorDistance(m.data());
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    if (best && bestDistance <= radius) {
        const Marker m = markerOf(best);
        holdMarker(best, m);
        announce(best, m);
        PaintAltLast();
        UStatusLineUpdate();
        return 1;
    }
    prompt("");
    // The level is closed only if it holds nothing; a failed attempt to add must not discard
    // markers held earlier.
    if (entries().empty())
        AltPop(0);
    UNotifyPanes(cmd::Refresh);
    UStatusLineUpdate();
    return 0;
}

namespace {

// Holds every marker that may be picked (only those in the drag box when `inBoxOnly`), in the
// open level or a new one; how many it took.
int holdPickableMarkers(bool inBoxOnly) {
    const DbRec h = header();
    if (depth() == 0)
        AltPush();
    const Box b = dragBox();
    int taken = 0;
    for (int id = 1; id <= h.errorCount; ++id) {
        const Marker m = markerOf(id);
        const Point p = pointOf(m);
        if (!ErrorPickValid(m.data()))
            continue;
        // Markers exactly on the edge of the box count as inside.
        if (inBoxOnly && (p.x < b.x1 || p.x > b.x2 || p.y < b.y1 || p.y > b.y2))
            continue;
        holdMarker(id, m);
        PaintAltLast();
        ++taken;
    }
    return taken;
}

} // namespace

int errorSelectInBox() {
    const int taken = holdPickableMarkers(true);
    UNotifyPanes(cmd::Refresh);
    if (!taken) {
        if (entries().empty())
            AltPop(0);
        UBeep();
        return 0;
    }
    return 1;
}

// Goes to the next marker by number, wherever it is and whether or not ErrorPickValid would allow
// picking it. It zooms every time, whereas errorSelect does so only for a marker out of view. The
// callers install the callback.
int errorStepNext() {
    const DbRec h = header();
    if (h.errorCount < 1) {
        refuse(text(51205));
        return 0;
    }
    // Wraps to the first marker: with 3 markers the steps run 1, 2, 3, 1. The same test recovers
    // when deletions have left the cursor beyond the count.
    stepCursor = int16_t(stepCursor + 1 > h.errorCount ? 1 : stepCursor + 1);
    if (depth() == 0)
        AltPush();
    const Marker m = markerOf(stepCursor);
    holdMarker(stepCursor, m);
    announce(stepCursor, m);
    const Point p = pointOf(m);
    const ViewRequest v = viewRequest();
    ZoomTo(p.x, p.y, v.width, v.height);
    pointerSet(p);
    UMoveCursorTo(p.x, p.y);
    return 1;
}

// Selects one marker by number, as the selector for ListErrors and for a pick that goes through
// the candidate list. Numbers out of range are ignored, which covers a list entry whose marker has
// since gone.
void errorSelect(int id) {
    const DbRec h = header();
    if (id < 1 || id > h.errorCount)
        return;
    if (depth() == 0)
        AltPush();
    const Marker m = markerOf(id);
    const Point p = pointOf(m);
    // The comparison is strict, so a marker right on the border of the view also causes the zoom.
    if (!(p.x > h.visMinX && p.x < h.visMaxX && p.y > h.visMinY && p.y < h.visMaxY)) {
        const ViewRequest v = viewRequest();
        ZoomTo(p.x, p.y, v.width, v.height);
    }
    UMoveCursorTo(p.x, p.y);
    pointerSet(p);
    holdMarker(id, m);
    announce(id, m);
    PaintAltLast();
    UStatusLineUpdate();
    setFollow(0);
    markerHighlight();
    installCallback(errorCallback);
}

// Offers the markers near the pointer to the select-next list. Unlike errorPickNearest it also
// demands a visible layer and uses the reach of that list. A marker at exactly the reach is left
// out.
int errorGatherCandidates() {
    const DbRec h = header();
    const int32_t reach = selectNextReach();
    int found = 0;
    for (int id = 1; id <= h.errorCount; ++id) {
        if (depth() > 0 && AltFind(DbKind::Error, id) != 0)
            continue;
        const Marker m = markerOf(id);
        if (!ErrorPickValid(m.data()) || !LevIsVisible(getField(m.data(), ErrorRec::layer), 1))
            continue;
        const int32_t d = errorDistance(m.data());
        if (d >= reach)
            continue;
        SelectNextEntry e;
        e.id = uint16_t(id);
        e.distance = d;
        found |= SelectNextAdd(e, ListErrors);
    }
    return found;
}

// Commits what the open level holds, including deletions flagged by the caller, and then takes the
// callback away. Does nothing without an open level.
void errorFinish() {
    if (depth() < 1)
        return;
    eraseHighlight();
    PaintAlt();
    popAbove1(1);
    UNotifyPanes(cmd::Refresh);
    popAll(1);
    cursor(2);
    prompt("");
    removeCallback();
}

int errorClearMarkers(int inBoxOnly) {
    // Cancelling first ends whatever the active tool was doing, so its held items are not deleted
    // along with the markers.
    uigraph_sendCommand(cmd::Cancel);
    const int taken = holdPickableMarkers(inBoxOnly != 0);
    if (!taken) {
        popAll(0);
        UBeep();
        prompt("");
        return 0;
    }
    prompt("");
    eraseHighlight();
    // The flag only marks the held entries; the deletion takes effect when errorFinish commits the
    // level.
    AltSetFlag(kAltViewDelete);
    errorFinish();
    return 1;
}

// Takes the commands while markers are held. Returns 1 for a command it has dealt with and 0 for
// one it leaves to others.
int errorCallback(int command) {
    // If the level was closed from elsewhere there is nothing left to act on, so the callback
    // removes itself.
    if (depth() < 1) {
        removeCallback();
        return 0;
    }
    switch (command) {
    case cmd::PointerMoved:
        cursor(3);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
        // A plain pick lets go of the held markers but returns 0, so the click is not reported as
        // used up, unlike Cancel.
        cancelError();
        return 0;
    case cmd::PickAdd:
        eraseHighlight();
        // A miss while adding drops every marker held so far, not just the attempt.
        if (errorPickNearest())
            markerHighlight();
        else
            cancelError();
        return 1;
    case cmd::Cancel:
        cancelError();
        return 1;
    case cmd::RedrawTemp:
        markerHighlight();
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        eraseHighlight();
        cancelError();
        return 1;
    case cmd::EraseTemp:
        eraseHighlight();
        return 1;
    case cmd::FollowPointer:
        installCallback(errorCallback);
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::Delete);
        host().contextMenuAdd(cmd::MarkAsGoodDrc);
        return 1;
    case cmd::DropToggle:
        return 1;
    case cmd::Delete:
        eraseHighlight();
        AltSetFlag(kAltViewDelete);
        if (preferences().SELECTION_FILTER)
            SelectNextReset();
        errorFinish();
        return 1;
    case cmd::MarkAsGoodDrc: {
        // Known good: the flag goes into the markers as one edit of its own.
        std::vector<int> ids;
        // The numbers are gathered first because popAll(0) discards the entries. A fresh level
        // then holds the flag changes alone.
        for (const Entry& e : entries())
            if (e.view.kind == DbKind::Error && (e.view.flags & EntrySelected))
                ids.push_back(e.view.id);
        eraseHighlight();
        popAll(0);
        AltPush();
        for (const int id : ids) {
            Marker m = markerOf(id);
            // The new flag is combined with the existing ones, so the marker's other flags are
            // kept.
            setField(m.data(), ErrorRec::flags,
                     uint8_t(getField(m.data(), ErrorRec::flags) | ErrorFlagAuthorised));
            AltPut(DbKind::Error, id, 0, m.data());
        }
        popAll(1);
        host().invalidateView();
        cursor(2);
        prompt("");
        removeCallback();
        return 1;
    }
    default:
        return 0;
    }
}

// Handles the error tool while nothing is held. Once a marker is held, it installs errorCallback
// for the commands that follow.
int ErrorSelectTool(int command) {
    if (otherToolTook(command, errorCallback))
        return 1;
    EngineWindow* w = window();
    if (!w)
        return 0;
    switch (command) {
    case cmd::PointerMoved:
        cursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
        UCancelTool();
        if (errorSelectInBox()) {
            markerHighlight();
            installCallback(errorCallback);
        }
        return 1;
    case cmd::Pick:
    case cmd::PickAdd: {
        UCancelTool();
        // Without select-next the nearest marker is taken directly, and a miss returns 0. With it,
        // the candidate list decides and errorSelect does the holding.
        if (!selectNextPick()) {
            if (!errorPickNearest())
                return 0;
            setFollow(0);
            markerHighlight();
            installCallback(errorCallback);
            return 1;
        }
        return pickFirstCandidate(ListErrors, errorSelect);
    }
    case cmd::Cancel:
        UCancelTool();
        markerHighlight();
        return 1;
    case cmd::MenuInit:
        prompt("");
        useShapeGrid(*w);
        setFollow(0);
        return 1;
    case cmd::Finish:
    case cmd::Properties:
    case cmd::Delete:
    case cmd::MarkAsGoodDrc:
        // The held markers, else the one under the pointer.
        if (depth() == 0 && !errorPickNearest())
            return 1;
        // Installed before the command is passed on, because the callback removes itself when it
        // finishes; the other order would leave it installed with nothing held.
        installCallback(errorCallback);
        return errorCallback(command);
    case cmd::GridChanged:
        useShapeGrid(*w);
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::SelectNextMenu);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    // The key is refused with a message while markers are held, and otherwise left to other
    // handlers.
    case cmd::FirstLayerKey:
        if (depth() == 0)
            return 0;
        refuse(text(51204));
        return 1;
    case cmd::SelectNextMenu:
    case cmd::NextError:
        UCancelTool();
        if (errorStepNext()) {
            markerHighlight();
            installCallback(errorCallback);
        }
        return 1;
    default:
        return 0;
    }
}

// Phase 1 checks and stores the page, phase 2 only reports success, and other phases return 0.
// Both fields are checked before the header is written, so an error in the second does not save
// the first.
int drillChartPageApply(DrillChartPage& page, int phase) {
    if (phase == 2)
        return 1;
    if (phase != 1)
        return 0;
    struct Field {
        const std::string& text;
        int control, notLength, tooSmall;
        // Stays at DbNoValue when the field is blank, and that value is then written to the header
        // like any other.
        int32_t value = DbNoValue;
    } fields[2] = {{page.textHeight, 2113, 62272, 62273}, {page.lineWidth, 2114, 62276, 62277}};
    for (Field& f : fields) {
        // Cuts trailing spaces. For text without any other character npos + 1 wraps to 0, which
        // gives an empty string and makes the test below skip the field.
        const std::string t = f.text.substr(0, f.text.find_last_not_of(' ') + 1);
        if (t.find_first_not_of(' ') == std::string::npos)
            continue;
        const int32_t v = UiUnitsToBase(t.c_str(), 0);
        if (v == DbNoValue) {
            page.error = text(f.notLength);
            page.focus = f.control;
            UMessageInfo(page.error);
            return 0;
        }
        if (v < 1) {
            page.error = text(f.tooSmall);
            page.focus = f.control;
            UMessageInfo(page.error);
            return 0;
        }
        f.value = v;
    }
    DbRec h = header();
    h.drillTextHeight = fields[0].value;
    h.drillLineWidth = fields[1].value;
    DbPut(&h);
    return 1;
}

int DrillChartPositionTool(int command) {
    EngineWindow* w = window();
    if (!w)
        return 0;
    switch (command) {
    case cmd::PointerMoved:
        cursor(3);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
    case cmd::PickAdd:
        refuse(text(30065));
        return 1;
    case cmd::Pick:
    case cmd::Finish:
    case cmd::Add: {
        DbRec h = header();
        const Point p = pointerSnapped();
        h.drillChartPos[0] = p.x;
        h.drillChartPos[1] = p.y;
        // The position is stored before the drill drawing is updated, so the update can work from
        // the new place. The tool stays active and another pick moves the chart again.
        DbPut(&h);
        UStatusLineUpdate();
        cursor(1);
        services().drillDrawingUpdate();
        cursor(2);
        host().invalidateView();
        return 1;
    }
    case cmd::Cancel:
        returnToPreviousTool();
        return 1;
    case cmd::MenuInit:
        prompt("");
        return 1;
    case cmd::EraseTemp:
        return 1;
    case cmd::GridChanged:
        useShapeGrid(*w);
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::DrillSymbols);
        return 1;
    default:
        return 0;
    }
}

// Moves the datum to the picked point and, if that point is off the grids, shifts the design so
// that the datum falls on them.
void originMoveDatum() {
    DbRec h = header();
    const Point old{h.datumX, h.datumY};
    // The datum and whatever the grid makes move are taken back by one undo.
    AltPushUndoFile(dispatchState().routeGridDoubled);
    // Removes the old marker by drawing over it; the marker at the new point is drawn once the
    // header is stored.
    datumMarker(old, 0);
    h.datumX = picked.x;
    h.datumY = picked.y;
    if (h.placeGrid[0] == 0)
        h.placeGrid[0] = h.placeGrid[1] = h.gridDiv;
    if (h.shapeGrid[0] == 0)
        h.shapeGrid[0] = h.shapeGrid[1] = h.gridDiv;
    DbPut(&h);
    datumMarker(picked, 0);
    // The smallest step that is a multiple of all three grids. Zero grids are raised to 1 to keep
    // the calculation valid, and the grid division alone serves if the result is below 1.
    int64_t e =
        BaseLCM(BaseLCM(std::max(h.gridDiv, 1), std::max(h.placeGrid[0], 1)), std::max(h.shapeGrid[0], 1));
    if (e < 1)
        e = h.gridDiv;
    // With grids of 100, 50 and 25 the step is 100. A datum at 1250, 300 leaves remainders 50 and
    // 0, so the design is shifted by -50, 0 at scale 1.0. The test for e also prevents a division
    // by zero.
    if (e >= 1 && (h.datumX % e != 0 || h.datumY % e != 0)) {
        int64_t dx = -(h.datumX % e), dy = -(h.datumY % e);
        if (h.datumX < 0 || h.datumY < 0) {
            dx += e;
            dy += e;
        }
        DbScale(1.0, int32_t(dx), int32_t(dy));
        URepaint(0);
    }
    AltPopUndoFile();
}

// Works on component 1 and footprint 1 and opens a level of its own, so it does nothing while
// another level is open. All changes go into that level and are committed together.
void originMoveFootprint() {
    const DbRec h = header();
    if (h.compCount < 1 || h.footprintCount < 1 || depth() != 0)
        return;
    uint8_t comp[CompRec::size];
    CompGet(1, comp);
    const Point origin{getField(comp, CompRec::x), getField(comp, CompRec::y)};
    std::vector<uint8_t> fp(size_t{SymRec::bufferSize});
    SymGet(1, fp.data());
    AltPush();
    if (subMode == 2 || subMode == 3) {
        if (subMode == 3) {
            const int n = getField(fp.data(), SymRec::padCount);
            // Without pads there is no middle to compute, and the last picked point is used
            // instead.
            if (n > 0) {
                int64_t lx = INT64_MAX, hx = INT64_MIN, ly = INT64_MAX, hy = INT64_MIN;
                for (int i = 0; i < n; ++i) {
                    const uint8_t* pad = element(fp.data(), SymRec::pads, i);
                    lx = std::min<int64_t>(lx, getField(pad, SymPad::x));
                    hx = std::max<int64_t>(hx, getField(pad, SymPad::x));
                    ly = std::min<int64_t>(ly, getField(pad, SymPad::y));
                    hy = std::max<int64_t>(hy, getField(pad, SymPad::y));
                }
                // Pad positions are relative to the component, so its position is added here and
                // taken off again below. Pads at x 0 and 300 in a component at 1000 give a picked
                // x of 1150 and a stored origin of 150. The 64-bit sum cannot overflow.
                picked = {int32_t((lx + hx) / 2 + origin.x), int32_t((ly + hy) / 2 + origin.y)};
            }
        }
        setField(fp.data(), SymRec::originX, picked.x - origin.x);
        setField(fp.data(), SymRec::originY, picked.y - origin.y);
    } else {
        // The shift that brings the picked point onto the datum: picked at 500 with the datum at
        // 200 gives -300. Obstacles, texts, pads and the origin must all receive the same shift,
        // or the footprint would come apart.
        const int32_t dx = h.datumX - picked.x, dy = h.datumY - picked.y;
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        for (int id = ObsSymFirst(1); id != 0; id = ObsNext(id)) {
            AltGet(DbKind::Obs, id, o.data());
            ObsRotate(o.data(), dx, dy, 0);
            AltPut(DbKind::Obs, id, 0, o.data());
        }
        std::vector<uint8_t> t(size_t{TextRec::size});
        for (int id = TextSymFirst(1); id != 0; id = TextNext(id)) {
            AltGet(DbKind::Text, id, t.data());
            setField(t.data(), TextRec::x, getField(t.data(), TextRec::x) + dx);
            setField(t.data(), TextRec::y, getField(t.data(), TextRec::y) + dy);
            AltPut(DbKind::Text, id, 0, t.data());
        }
        for (int i = 0; i < getField(fp.data(), SymRec::padCount); ++i) {
            uint8_t* pad = element(fp.data(), SymRec::pads, i);
            setField(pad, SymPad::x, getField(pad, SymPad::x) + dx);
            setField(pad, SymPad::y, getField(pad, SymPad::y) + dy);
        }
        setField(fp.data(), SymRec::originX, getField(fp.data(), SymRec::originX) + dx);
        setField(fp.data(), SymRec::originY, getField(fp.data(), SymRec::originY) + dy);
    }
    AltPut(DbKind::Sym, 1, 0, fp.data());
    AltPut(DbKind::Comp, 1, 0, comp);
    UNotifyPanes(cmd::Refresh);
    popAll(1);
}

// On a board the tool moves the datum; in the footprint editor it moves the footprint or its
// origin according to subMode.
int originTool(int command) {
    EngineWindow* w = window();
    if (!w)
        return 0;
    const auto noFootprint = [] {
        UMessageInfo("No footprint. Please select a footprint or create a new one.");
    };
    switch (command) {
    case cmd::PointerMoved:
        cursor(3);
        picked = pointerSnapped();
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
    case cmd::PickAdd:
        refuse(text(30065));
        return 1;
    case cmd::Pick:
    case cmd::Finish:
    case cmd::Add:
        picked = pointerSnapped();
        if (!footprintEditor()) {
            originMoveDatum();
            UStatusLineUpdate();
        } else if (header().footprintCount > 0) {
            originMoveFootprint();
            UStatusLineUpdate();
        } else {
            noFootprint();
        }
        return 1;
    case cmd::Cancel:
    case cmd::EraseTemp:
        returnToPreviousTool();
        return 1;
    case cmd::MenuInit:
        w->gridX = header().placeGrid[0];
        w->gridY = header().placeGrid[1];
        prompt("");
        subMode = 0;
        return 1;
    case cmd::GridChanged:
        w->gridX = header().placeGrid[0];
        w->gridY = header().placeGrid[1];
        return 1;
    case cmd::ContextMenu:
        if (footprintEditor()) {
            if (header().footprintCount > 0) {
                for (const int c : {tool::FootprintOrigin, cmd::AddArc, cmd::RemoveArc})
                    host().contextMenuAdd(c);
            } else {
                noFootprint();
            }
        }
        return 1;
    case cmd::AddArc:
        if (footprintEditor())
            subMode = 2;
        return 1;
    case cmd::RemoveArc:
        // Set before the call because originMoveFootprint reads it. This mode needs no picked
        // point, so it acts at once.
        subMode = 3;
        if (footprintEditor())
            originMoveFootprint();
        return 1;
    case cmd::Delete:
        if (!footprintEditor()) {
            // On a board, deleting the origin means putting the datum back at 0, 0 through the
            // same path as a pick; the footprint editor refuses.
            picked = {0, 0};
            originMoveDatum();
            UStatusLineUpdate();
        } else {
            refuse(text(51982));
        }
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
