// Pad editing in the footprint editor: the pick list, pads moved, turned, added, duplicated and
// deleted with their obstacles, and the spacing question at the drop.
#include "pcb/placement/interactive/footprint_pads.h"

#include "pcb/placement/interactive/pad_edit.h"
#include "pcb/placement/interactive/pin_tool.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "place_internal.h"

#include "pcb/board_edit/footprint_edit.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/placer_text.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/router_services.h"

#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pcb::place {

using namespace boarddb;

namespace {

// Edits the pads of the footprint held by component 1, working inside edit levels until the change
// is committed or cancelled. Picking opens a level, puts component 1 into it and fills a shared
// pick list; moving, turning, adding and duplicating then read the footprint from the edit, change
// that copy and put it back together with the linked obstacles. Pad positions are in footprint
// coordinates, so pointer and design extents are converted on the way. Commit folds the levels
// into one and cancel drops them; both empty the pick list and let the pads follow the pointer
// again.
constexpr int32_t kEdited = 1; // the component that holds the edited footprint
// Tested before each pad is appended, so a footprint that already holds 3200 pads takes no more.
constexpr int kPadLimit = 3200;
constexpr uint16_t kPickedPinFlag = 0x4;

// Pad numbers count from 1 in the edited footprint. The front entry is the anchor of a move: it
// goes to the pointer and the others keep their distance from it.
fp::PickList picks;
bool follows = true; // set unless an additive pick cleared it
int highlightState = 0; // how the picked pads were last drawn: 0 normal, 1 drawn, 4 off, 5 highlighted

using Bytes = std::vector<uint8_t>;

// Gives 0 when the design has no component or its footprint number is out of range; callers take 0
// as nothing to edit.
int16_t editedFootprint() {
    if (compCount() < kEdited)
        return 0;
    const int16_t fp = getField(altComp(kEdited).data(), CompRec::footprint);
    return fp > 0 && fp <= designHeader().footprintCount ? fp : 0;
}

// The result is a copy: a change to it counts in the edit after an AltPut of the whole record.
Bytes footprintInEdit(int16_t fp) {
    Bytes s(size_t{SymRec::bufferSize});
    AltGet(DbKind::Sym, fp, s.data());
    return s;
}

// Pads count from 1, array elements from 0. The number is not checked here, and UpAddPad uses it
// for the slot just past the count, so callers keep p in range.
uint8_t* pad(Bytes& s, int p) {
    return element(s.data(), SymRec::pads, p - 1);
}

// A board point in the edited footprint's coordinates and back.
edit::Point toFootprint(edit::Point p) {
    // Takes off the component's position first and its rotation second, the reverse of toBoard.
    // With the component at (1000, 500) unturned, board point (1200, 450) becomes (200, -50). The
    // subtraction is done in 64 bits, and the lower clamp stops at INT32_MIN + 1, which can still
    // be negated in 32 bits.
    const CompBuf c = altComp(kEdited);
    int32_t x = int32_t(std::clamp<int64_t>(int64_t(p.x) - getField(c.data(), CompRec::x), INT32_MIN + 1, INT32_MAX - 1));
    int32_t y = int32_t(std::clamp<int64_t>(int64_t(p.y) - getField(c.data(), CompRec::y), INT32_MIN + 1, INT32_MAX - 1));
    ArcRotate(&x, &y, int16_t(-getField(c.data(), CompRec::rotation)));
    return {x, y};
}

// Turns about the footprint's origin before adding the component's position; the other order would
// swing the position round as well.
edit::Point toBoard(int32_t x, int32_t y) {
    const CompBuf c = altComp(kEdited);
    ArcRotate(&x, &y, getField(c.data(), CompRec::rotation));
    return {int32_t(std::clamp<int64_t>(int64_t(x) + getField(c.data(), CompRec::x), INT32_MIN, INT32_MAX)),
            int32_t(std::clamp<int64_t>(int64_t(y) + getField(c.data(), CompRec::y), INT32_MIN, INT32_MAX))};
}

// Opens a level when none is open, so repeated picks share one edit.
void openLevel() {
    if (AltGetDepth() == 0)
        AltPush();
}

// Component 1 into the level as the picked pin's entry.
void holdEdited(int32_t pin) {
    // AltPut returns the place of the entry in the level, which is what setEntryFlags needs, not
    // the component number.
    const int32_t at = AltPut(DbKind::Comp, kEdited, 0, altComp(kEdited).data());
    edit::setEntryFlags(at, kPickedPinFlag, 0);
    placeState().count = 1;
    SendProbe(8, editedFootprint(), int(pin));
}

// The first obstacle number free in both the design and the open edit. With 40 obstacles in the
// design and new ones 41 and 42 in the level it gives 43; the design's count alone would give 41
// again.
int32_t nextObsId() {
    int32_t id = designHeader().obsCount;
    for (int32_t at = 1, n = AltGetMax(); at <= n; ++at) {
        AltView v{};
        if (GetAltView(at, &v) && v.kind == DbKind::Obs)
            id = std::max(id, int32_t(v.id));
    }
    return id + 1;
}

// The obstacles linked to a pad (their net word is -pad), deleted ones left out: the edited
// footprint's own and those of any component (owner 0 or below), including another
// component's obstacle linked to the pad; obstacles of other footprints are not the pads'.
template <typename Fn> void eachPadObstacle(Fn fn) {
    const int16_t footprint = editedFootprint();
    // The upper bound is worked out once, before the walk, so obstacles put by the callback do not
    // lengthen it.
    eachLiveObstacle(nextObsId() - 1, [&](int32_t id, Bytes& o) {
        const int16_t owner = getField(o.data(), ObsRec::owner);
        if (owner > 0 && owner != footprint)
            return;
        // A net word of -7 means pad 7. The value noNet is shut out by name so that it is not
        // taken for a pad number.
        const int16_t link = getField(o.data(), ObsRec::net);
        if (link < 0 && link != ObsRec::noNet)
            fn(id, o, int(-link));
    });
}

// The extents are worked out again before the put, because the outline has just been moved or
// turned.
void putObs(int32_t id, Bytes& o) {
    ObsCalcMinMax(o.data());
    AltPut(DbKind::Obs, id, 0, o.data());
}

// The pad's obstacles moved by (dx, dy) or turned a quarter about (cx, cy).
void movePadObstacles(int p, int32_t dx, int32_t dy) {
    eachPadObstacle([&](int32_t id, Bytes& o, int linked) {
        if (linked != p)
            return;
        // With angle 0 this is a plain shift.
        ObsRotate(o.data(), dx, dy, 0);
        putObs(id, o);
    });
}

void turnPadObstacles(int p, int32_t cx, int32_t cy) {
    eachPadObstacle([&](int32_t id, Bytes& o, int linked) {
        if (linked != p)
            return;
        // The turn takes two steps: the pad's centre is first shifted to the origin, then the
        // outline is turned and shifted back. For a pad at (100, 50) the point (100, 50) goes to
        // (0, 0), stays there in the turn and returns. 5400 is a quarter of the full turn of
        // 21600.
        ObsRotate(o.data(), -cx, -cy, 0);
        ObsRotate(o.data(), cx, cy, 5400);
        putObs(id, o);
    });
}

bool obsNameTaken(const char* name) {
    // A string that is not in the name table cannot be the name of an obstacle, which spares the
    // walk below. After this, names are compared by their number.
    const int32_t id = int32_t(NameFind(name));
    if (id <= 0)
        return false;
    Bytes o(size_t{ObsRec::bufferSize});
    // Runs past the design's own count, so names given to copies earlier in the same edit are
    // found too.
    for (int32_t obs = 1, n = nextObsId() - 1; obs <= n; ++obs) {
        AltGet(DbKind::Obs, obs, o.data());
        if (getField(o.data(), ObsRec::name) == id)
            return true;
    }
    return false;
}

// The obstacles of pad `from` copied to pad `to` (moved by the pads' offset, named up).
void copyPadObstacles(int from, int to, int32_t dx, int32_t dy) {
    // The copies are collected first and put afterwards, so no obstacle is added while the walk
    // over them is running.
    std::vector<std::pair<int32_t, Bytes>> copies;
    eachPadObstacle([&](int32_t, Bytes& o, int linked) {
        if (linked == from)
            copies.push_back({0, o});
    });
    for (auto& [unused, o] : copies) {
        ObsRotate(o.data(), dx, dy, 0);
        // Links the copy to the new pad; with the old net word it would move and turn with the
        // source pad. The uid is cleared so that two obstacles do not share one.
        setField(o.data(), ObsRec::net, int16_t(-to));
        setField(o.data(), ObsRec::uid, int32_t(0));
        if (const char* old = NameStr(getField(o.data(), ObsRec::name)); old && *old) {
            char name[256];
            std::snprintf(name, sizeof name, "%s", old);
            // The source obstacle still holds the name, so a copy is counted up at least once. The
            // length 255 leaves room in the buffer for the closing zero.
            for (int tries = 0; obsNameTaken(name) && tries < 10000; ++tries)
                NameIncr(name, 255);
            setField(o.data(), ObsRec::name, int32_t(NameCreate(name)));
        }
        ObsCalcMinMax(o.data());
        // The next number is asked for again with each copy, since the put before it has used one
        // up.
        const int32_t at = AltPut(DbKind::Obs, nextObsId(), 0, o.data());
        edit::setEntryFlags(at, kAltViewNew, 0);
    }
}

// Pad `from` copied as pad n + 1 at `at` (named up until unique) with its obstacles.
void appendPadWithObstacles(int16_t fp, Bytes& s, int from, std::array<int32_t, 2> at) {
    // The count and the offset are read before the record changes. If pad 3 at (100, 0) is copied
    // to (150, 0), its obstacles are shifted by (50, 0) and linked to pad n + 1.
    const int n = getField(s.data(), SymRec::padCount);
    const int32_t dx = at[0] - getField(pad(s, from), SymPad::x), dy = at[1] - getField(pad(s, from), SymPad::y);
    appendPadCopy(s.data(), from, at);
    AltPut(DbKind::Sym, fp, 0, s.data());
    copyPadObstacles(from, n + 1, dx, dy);
}

// The pointer goes to a pad's place, which then follows it.
void followFrom(Bytes& s, int p) {
    // Putting the pointer on the pad keeps it from jumping at the next move, since UpMovePads sets
    // the first picked pad to the pointer.
    const edit::Point b = toBoard(getField(pad(s, p), SymPad::x), getField(pad(s, p), SymPad::y));
    edit::pointerSet(b);
    follows = true;
}

std::array<int32_t, 2> pointerInFootprint() {
    const edit::Point p = toFootprint(edit::pointerSnapped());
    return {p.x, p.y};
}

// The pad position after the last one, kept inside the design's extents.
std::array<int32_t, 2> continuedPosition(const Bytes& s) {
    const DbRec h = designHeader();
    const std::array<int32_t, 2> fallback = pointerInFootprint();
    std::array<int32_t, 2> at = nextPadPosition(s.data(), h.placeGrid[0], h.placeGrid[1], fallback);
    // The extents are board coordinates while the position is in the footprint's, hence the
    // conversion for the test. A place outside them gives way to the snapped pointer.
    const edit::Point b = toBoard(at[0], at[1]);
    if (b.x < h.minX || b.x > h.maxX || b.y < h.minY || b.y > h.maxY)
        at = fallback;
    return at;
}

// The form of a pad on one layer. The four extents reach from the centre to lower x, lower y,
// higher x and higher y; for the round forms the first one serves as the radius.
struct PadShape {
    bool present = false;
    uint8_t shape = 0;
    int32_t e[4] = {};
};

PadShape shapeOn(int16_t padstack, int layer) {
    PadShape out;
    // A padstack number out of range, or one not defined on this layer, gives a shape that is not
    // present, which the spacing test passes over.
    if (padstack < 1 || padstack > designHeader().padstackCount || !ThruIsDefined(padstack, layer))
        return out;
    Bytes t(size_t{ThruRec::size});
    ThruGet(padstack, t.data());
    out.shape = getField(element(t.data(), ThruRec::pads, layer), ThruPad::shape);
    out.present = out.shape != ThruShapeNone;
    ThruGetRadius(padstack, layer, 0, out.e);
    return out;
}

// Two pads of these forms can be compared by the distance of their centres against the sum of
// their radii.
bool roundish(uint8_t shape) {
    return shape == ThruShapeRound || shape == ThruShapeThermal || shape == ThruShapeAnnular;
}

} // namespace

namespace {

// The listed pads of the edited footprint as the edit level holds them, drawn in `mode` on their
// padstack's layer and the current layer.
void paintPicked(int mode) {
    EngineView* v = currentView();
    const int16_t fp = editedFootprint();
    if (!v || !v->window || fp == 0 || picks.count() == 0)
        return;
    const CompBuf comp = altComp(kEdited);
    Bytes s = footprintInEdit(fp);
    // Changes the local copy for drawing; nothing is put back into the level.
    SymTranslateAllPads(comp.data(), s.data());
    const int n = getField(s.data(), SymRec::padCount);
    const EngineCanvas& c = v->canvas;
    for (const fp::PickedPad& e : picks.pads()) {
        // A listed number may lie beyond the pad count the edit has now; such a pad is passed
        // over.
        if (e.number < 1 || e.number > n)
            continue;
        const uint8_t* p = pad(s, e.number);
        const int ps = getField(p, SymPad::padstack);
        if (ps >= 0 && size_t(ps) < c.padstackLayer.size() && c.padstackLayer[size_t(ps)])
            PaintPadShape(p, comp.data(), kEdited, e.number, c.padstackLayer[size_t(ps)], mode);
        PaintPadShape(p, comp.data(), kEdited, e.number, v->window->layer, mode);
    }
}

} // namespace

// Turns a request into a paint mode, using highlightState to know what is on the screen. After
// type 5 the state is 5; type 4 then erases and sets 4, and a second type 4 finds 4 and paints
// nothing, so callers may ask for it repeatedly. Types 0 and 3 repaint a highlight and leave its
// state at 5.
void UpHighlightPins(int type) {
    // Without pads in the pick list, the pin tool's pick in the design (its pad, its gate's pads,
    // the connections it took).
    const bool design = picks.count() == 0;
    if (design)
        erasePickedPinLines();
    // Stays -1 when the state calls for no painting, which the test after the switch relies on.
    int mode = -1;
    switch (type) {
    case 1:
        mode = ModeNormal, highlightState = 1;
        break;
    case 2:
        mode = ModeErase, highlightState = 4;
        break;
    case 5:
        mode = ModeHighlight, highlightState = 5;
        break;
    case 4:
        if (highlightState == 0)
            mode = ModeNormal, highlightState = 4;
        else if (highlightState == 5)
            mode = ModeErase, highlightState = 4;
        break;
    case 0:
    case 3:
        // The view is drawn whole again before a redraw of the pick: a highlight is drawn again.
        if (highlightState == 5)
            mode = ModeHighlight;
        else if (highlightState != 0)
            mode = ModeNormal, highlightState = 0;
        break;
    default:
        return;
    }
    if (mode >= 0)
        design ? paintPickedPin(mode) : paintPicked(mode);
    if (design && (type == 0 || type == 3 || type == 5))
        drawPickedPinLines();
}

namespace {

// The pick list emptied, the highlight of its pads taken off first.
void clearPicks() {
    // Must come before the list is emptied: with an empty list UpHighlightPins would turn to the
    // pin tool's pick in the design and leave these pads highlighted.
    UpHighlightPins(4);
    picks.clear();
    highlightState = 0;
}

} // namespace

int padHighlightState() {
    return highlightState;
}

// Hands out the list itself, so changes by the caller act on the next move, turn or deletion.
fp::PickList& padPicks() {
    return picks;
}

bool padsFollow() {
    return follows;
}

void setPadsFollow(bool on) {
    follows = on;
}

// Picks the pad whose centre is nearest the unsnapped pointer, however far away it is. A pick that
// is not additive first cancels the open edit and so starts a new list.
int pickFootprintPad(bool additive) {
    const int16_t fp = editedFootprint();
    if (fp == 0) {
        UMessageInfo("No footprint. Please select a footprint or create a new one.");
        return 0;
    }
    const edit::Point at = toFootprint(edit::pointerRaw());
    Bytes s = footprintInEdit(fp);
    const int n = getField(s.data(), SymRec::padCount);
    int best = 0;
    double nearest = INFINITY;
    // Runs from the last pad down and takes strictly smaller distances, so of pads 2 and 5 equally
    // far away, 5 wins.
    for (int p = n; p >= 1; --p) {
        const double d = std::hypot(double(at.x) - getField(pad(s, p), SymPad::x), double(at.y) - getField(pad(s, p), SymPad::y));
        if (d < nearest)
            nearest = d, best = p;
    }
    // Still 0 when the footprint has no pads.
    if (best == 0) {
        UBeep();
        return 0;
    }
    if (!additive) {
        UpPinEditCancel();
        // The cancel has dropped the changes of the edit, so the copy read before it is out of
        // date.
        s = footprintInEdit(fp);
    }
    openLevel();
    // The position stored with the pick is the base from which UpMovePads works out the
    // arrangement of the picked pads.
    if (!picks.contains(uint16_t(best)))
        picks.add({uint16_t(best), uint32_t(getField(pad(s, best), SymPad::pinName)), getField(pad(s, best), SymPad::x),
                   getField(pad(s, best), SymPad::y), 0, 0});
    holdEdited(best);
    // Comes after the pick and the open level, because it needs both to find which obstacles to
    // take.
    UpTakePadObstacles();
    return 1;
}

int UpPickPinsInBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int16_t fp = editedFootprint();
    if (fp == 0) {
        UMessageInfo("No footprint. Please select a footprint or create a new one.");
        return 0;
    }
    // The corners may come in any order; they are sorted so that the test below can use lower and
    // upper bounds.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    Bytes s = footprintInEdit(fp);
    int found = 0;
    for (int p = getField(s.data(), SymRec::padCount); p >= 1; --p) {
        const edit::Point b = toBoard(getField(pad(s, p), SymPad::x), getField(pad(s, p), SymPad::y));
        // A pad centre exactly on the edge of the box is not picked.
        if (!(b.x > x1 && b.x < x2 && b.y > y1 && b.y < y2))
            continue;
        // Opened at the first hit, so a box without pads leaves no empty level behind.
        openLevel();
        if (!picks.contains(uint16_t(p)))
            picks.add({uint16_t(p), uint32_t(getField(pad(s, p), SymPad::pinName)), getField(pad(s, p), SymPad::x),
                       getField(pad(s, p), SymPad::y), 0, 0});
        holdEdited(p);
        ++found;
    }
    if (found) {
        UpTakePadObstacles();
        UNotifyPanes(30050);
    }
    return found ? 1 : 0;
}

void UpTakePadObstacles() {
    const int16_t fp = editedFootprint();
    if (fp == 0 || AltGetDepth() == 0)
        return;
    eachPadObstacle([&](int32_t id, Bytes& o, int linked) {
        // An obstacle already in the level is left alone, as that entry may carry changes made by
        // the edit.
        if (picks.contains(uint16_t(linked)) && AltFind(DbKind::Obs, id) == 0)
            AltPut(DbKind::Obs, id, 0, o.data());
    });
}

// Sets the picked pads by the pointer. With bases (0, 0) and (100, 0) and the pointer at (30, 40),
// they go to (30, 40) and (130, 40).
void UpMovePads() {
    const int16_t fp = editedFootprint();
    if (fp == 0 || !follows || picks.count() == 0 || AltGetDepth() == 0)
        return;
    // Folds upper levels into the first and keeps their changes, so a pad just added on a level of
    // its own is still there to be moved.
    while (AltGetDepth() > 1)
        AltPop(1);
    const std::array<int32_t, 2> to = pointerInFootprint();
    Bytes s = footprintInEdit(fp);
    const int n = getField(s.data(), SymRec::padCount);
    const fp::PickedPad& first = picks.pads().front();
    for (const fp::PickedPad& e : picks.pads()) {
        if (e.number < 1 || e.number > n)
            continue;
        // Reckoned in 64 bits, so a sum beyond the 32-bit range is noticed and that pad stays
        // where it is.
        const int64_t x = int64_t(to[0]) + e.x - first.x, y = int64_t(to[1]) + e.y - first.y;
        if (x <= INT32_MIN || x >= INT32_MAX || y <= INT32_MIN || y >= INT32_MAX)
            continue;
        uint8_t* p = pad(s, e.number);
        // The step is measured from where the edit has the pad now, not from its base: the
        // obstacles have already made the earlier steps and need just the rest.
        const int32_t dx = int32_t(x - getField(p, SymPad::x)), dy = int32_t(y - getField(p, SymPad::y));
        if (dx == 0 && dy == 0)
            continue;
        setField(p, SymPad::x, int32_t(x));
        setField(p, SymPad::y, int32_t(y));
        AltPut(DbKind::Sym, fp, 0, s.data());
        movePadObstacles(e.number, dx, dy);
    }
    host().invalidateView();
}

// Each pad turns about its own centre: its position stays, its padstack is exchanged for the
// turned one, and its obstacles turn about the same point.
int UpRotatePads() {
    const int16_t fp = editedFootprint();
    if (fp == 0 || picks.count() == 0 || AltGetDepth() == 0)
        return 0;
    while (AltGetDepth() > 1)
        AltPop(1);
    Bytes s = footprintInEdit(fp);
    const int n = getField(s.data(), SymRec::padCount);
    for (const fp::PickedPad& e : picks.pads()) {
        if (e.number < 1 || e.number > n)
            continue;
        uint8_t* p = pad(s, e.number);
        const int16_t turned = turnedPadstack(getField(p, SymPad::padstack));
        if (turned <= 0)
            return 0;
        setField(p, SymPad::padstack, turned);
        AltPut(DbKind::Sym, fp, 0, s.data());
        turnPadObstacles(e.number, getField(p, SymPad::x), getField(p, SymPad::y));
    }
    host().invalidateView();
    return 1;
}

int UpAddPad() {
    const int16_t fp = editedFootprint();
    if (fp == 0)
        return 0;
    Bytes s = footprintInEdit(fp);
    const int n = getField(s.data(), SymRec::padCount);
    if (n >= kPadLimit) {
        UMessageInfo(placement::placerText(52674));
        return 0;
    }
    const DbRec h = designHeader();
    openLevel();
    // A second level for the new pad, so that a failure below can drop it without touching earlier
    // changes of the edit.
    AltPush();
    if (n == 0) {
        // The first pad: the first padstack after the vias' (the last via's when there is none).
        int16_t padstack = int16_t(h.viaPadstackCount + 1);
        // With 3 via padstacks out of 10 the pad gets number 4; with 3 out of 3 it gets number 3.
        if (padstack > h.padstackCount)
            padstack = int16_t(h.padstackCount);
        if (padstack < 1) {
            AltPop(0);
            UMessageInfo("The design has no padstack for pads.");
            return 0;
        }
        uint8_t* added = pad(s, 1);
        // The slot lies beyond the old pad count, so it is cleared to give the fields not set
        // below a value of 0.
        std::memset(added, 0, size_t(SymPad::size));
        const std::array<int32_t, 2> at = pointerInFootprint();
        setField(added, SymPad::x, at[0]);
        setField(added, SymPad::y, at[1]);
        setField(added, SymPad::padstack, padstack);
        setField(added, SymPad::pinName, int32_t(NameCreate("1")));
        setField(s.data(), SymRec::padCount, int16_t(1));
        AltPut(DbKind::Sym, fp, 0, s.data());
    } else {
        appendPadWithObstacles(fp, s, n, continuedPosition(s));
    }
    holdEdited(n + 1);
    // The old picks lose their highlight here, before the new pad becomes the one entry in the
    // list.
    clearPicks();
    picks.add({uint16_t(n + 1), uint32_t(getField(pad(s, n + 1), SymPad::pinName)), getField(pad(s, n + 1), SymPad::x),
               getField(pad(s, n + 1), SymPad::y), 0, 0});
    followFrom(s, n + 1);
    host().invalidateView();
    return 1;
}

// Copies the picked pads one after another; with 8 pads and picks 2 and 5 the copies become pads 9
// and 10. They are collected apart, since the pick list is being walked, and replace it at the
// end.
int UpDuplicatePads() {
    const int16_t fp = editedFootprint();
    if (fp == 0 || picks.count() == 0 || AltGetDepth() == 0)
        return 0;
    while (AltGetDepth() > 1)
        AltPop(1);
    std::vector<fp::PickedPad> copies;
    Bytes s = footprintInEdit(fp);
    for (const fp::PickedPad& e : picks.pads()) {
        // Read again in each round, because the record grows with each copy and the next position
        // continues from there.
        const int n = getField(s.data(), SymRec::padCount);
        if (n >= kPadLimit) {
            UMessageInfo(placement::placerText(52674));
            break;
        }
        if (e.number < 1 || e.number > n)
            continue;
        const std::array<int32_t, 2> at = continuedPosition(s);
        appendPadWithObstacles(fp, s, e.number, at);
        copies.push_back({uint16_t(n + 1), uint32_t(getField(pad(s, n + 1), SymPad::pinName)), at[0], at[1], 0, 0});
        holdEdited(n + 1);
    }
    if (copies.empty())
        return 0;
    clearPicks();
    for (const fp::PickedPad& c : copies)
        picks.add(c);
    followFrom(s, copies.front().number);
    host().invalidateView();
    return 1;
}

int UpDeletePads() {
    const int16_t fp = editedFootprint();
    if (fp == 0 || picks.count() == 0)
        return 0;
    openLevel();
    while (AltGetDepth() > 1)
        AltPop(1);
    int deleted = 0;
    for (const fp::PickedPad& e : picks.pads()) {
        // Pads behind a deleted one move down by one. With picks 3 and 5, pad 3 goes first and the
        // old pad 5 is then number 4. This reckoning rests on lower numbers coming first in the
        // list.
        const int p = int(e.number) - deleted;
        if (p < 1 || p > SymPadsFromAlt(fp))
            continue;
        FootprintDeletePad(fp, p);
        ++deleted;
    }
    // Renumbering waits until the deletions are done, so the names are given once over the pads
    // that remain.
    if (deleted && preferences().RENUMBER_PINS) {
        Bytes s = footprintInEdit(fp);
        renumberPinNames(s.data());
        AltPut(DbKind::Sym, fp, 0, s.data());
    }
    clearPicks();
    follows = true;
    if (deleted == 0) {
        UpPinEditCancel();
        return 0;
    }
    // Committed at once and without the spacing question, as check is 0.
    const int r = UpPinEditCommit(0);
    UNotifyPanes(30050);
    return r;
}

// Returns 0 at the first listed pad that touches another pad on a layer, otherwise 1. It works on
// the record passed in, and listed numbers outside its pad count are ignored.
int padsClearOfOthers(const uint8_t* footprint, const std::vector<int>& listed) {
    const int n = getField(footprint, SymRec::padCount);
    const auto padOf = [&](int p) { return element(footprint, SymRec::pads, p - 1); };
    const DbRec h = designHeader();
    for (int layer = 1; layer <= h.layerCount && layer < ThruRec::layerSlots; ++layer) {
        uint8_t lev[LevRec::size];
        LevGet(layer, lev);
        // A layer pads are made on: routing or reference, or one the router may use (layer
        // records that carry no flags at all are routing layers to the router).
        if (!(getField(lev, LevRec::flags) & (LevFlagRouting | LevFlagReference)) && !isRoutingLayer(layer))
            continue;
        for (const int number : listed) {
            if (number < 1 || number > n)
                continue;
            const uint8_t* a = padOf(number);
            const PadShape sa = shapeOn(getField(a, SymPad::padstack), layer);
            if (!sa.present)
                continue;
            const int32_t ax = getField(a, SymPad::x), ay = getField(a, SymPad::y);
            for (int q = 1; q <= n; ++q) {
                // Just the pad itself is left out, so two listed pads are also tested against each
                // other.
                if (q == number)
                    continue;
                const uint8_t* b = padOf(q);
                const PadShape sb = shapeOn(getField(b, SymPad::padstack), layer);
                if (!sb.present)
                    continue;
                const int32_t bx = getField(b, SymPad::x), by = getField(b, SymPad::y);
                bool touch;
                if (roundish(sa.shape) && roundish(sb.shape))
                    touch = std::hypot(double(ax) - bx, double(ay) - by) <= double(sa.e[0]) + sb.e[0];
                else
                    touch = DistRectRect(ax - sa.e[0], ay - sa.e[1], ax + sa.e[2], ay + sa.e[3], bx - sb.e[0],
                                         by - sb.e[1], bx + sb.e[2], by + sb.e[3]) == 0;
                if (touch)
                    return 0;
            }
        }
    }
    return 1;
}

int UpCheckPadSpacing() {
    const int16_t fp = editedFootprint();
    if (fp == 0)
        return 1;
    const Bytes s = footprintInEdit(fp);
    std::vector<int> listed;
    for (const fp::PickedPad& e : picks.pads())
        listed.push_back(e.number);
    return padsClearOfOthers(s.data(), listed);
}

int UpPadsAddedPending() {
    const int16_t fp = editedFootprint();
    if (fp == 0 || AltGetDepth() == 0)
        return 0;
    // Compares the edit with the design: 9 pads against 8 means that one added pad is not
    // committed yet.
    return SymPadsFromAlt(fp) > SymPads(fp) ? 1 : 0;
}

// Returns 1 when the edit is committed or none is open, and 0 when the user declines pads that are
// too close; the edit then stays open with its picks.
int UpPinEditCommit(int check) {
    if (AltGetDepth() == 0)
        return 1;
    UpHighlightPins(4);
    while (AltGetDepth() > 1)
        AltPop(1);
    const int16_t fp = editedFootprint();
    if (check == 1 && UpCheckPadSpacing() == 0 && UAskYesNo(placement::placerText(52645)) != 1)
        return 0;
    // Every component of the footprint is put again so that its pads follow the footprint.
    if (fp > 0)
        for (int32_t c = CompSymNext(0, fp); c > 0; c = CompSymNext(c, fp))
            if (AltFind(DbKind::Comp, c) == 0)
                AltPut(DbKind::Comp, c, 0, altComp(c).data());
    AltPush();
    placeCommit(false);
    clearPicks();
    follows = true;
    host().invalidateView();
    return 1;
}

void UpPinEditCancel() {
    UpHighlightPins(4);
    if (AltGetDepth() > 0) {
        // Runs while the levels still exist; after the pops below the edit's entries are gone.
        PaintOriginal();
        while (AltGetDepth() > 0)
            AltPop(0);
    }
    follows = true;
    clearPicks();
    placeState().count = 0;
    engine().toolCallback = nullptr;
    USetPrompt("");
}

// Returns 1 for a command it knows, even when there was nothing to do, and 0 so that the caller
// can try elsewhere.
int footprintPadCommand(int command) {
    switch (command) {
    case cmd::Rotate:
        UpRotatePads();
        return 1;
    case cmd::DropToggle:
        if (picks.count() >= 1)
            follows = true;
        UStatusLineUpdate();
        return 1;
    case cmd::Add:
        // Without an open edit or a pick, a new pad is added; otherwise the picked pads are
        // duplicated.
        if (AltGetDepth() == 0 || picks.count() == 0)
            UpAddPad();
        else
            UpDuplicatePads();
        return 1;
    case cmd::Delete:
        // While added pads are pending, Delete drops the whole edit, including moves and turns
        // made in it, and leaves the design's pads as they were.
        if (UpPadsAddedPending()) {
            UpPinEditCancel();
            return 1;
        }
        UpDeletePads();
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb::place
