// Shape vertex editing: the vertex call-back and its edits of entry 1's outline.
#include "pcb/edit/vertex_tool.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/block_tool.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/edit/shape_geometry.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/object_list.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace vertextool {

// State that lasts from one call-back to the next. dragCorner is the corner in the level that
// follows the pointer, while committedCorner() is the one in the kept outline at level 1; the
// edits below bring the two back together. ownerTool decides who gets control at the end.
VertexToolState vxState;
using VertexBytes = std::vector<uint8_t>;

constexpr int32_t EditedEntry = 1;

// The guard in front of held(), which loads entry 1 without testing that it exists. The depth is
// tested first, so the entry count is not asked for when no level is open.
bool entryIsObstacle() {
    if (depth() < 1 || AltGetMax() < EditedEntry)
        return false;
    AltView v{};
    GetAltView(EditedEntry, &v);
    return v.kind == DbKind::Obs;
}

// A working copy of the edited entry: its view, the record bytes and the number of the component
// it belongs to. A comp outside 1 to compCount means there is no component, and the coordinates
// need no conversion.
struct Held {
    AltView view{};
    VertexBytes rec;
    int comp = 0;
};

Held held() {
    Held h;
    h.rec = load(EditedEntry, &h.view);
    h.comp = h.view.value;
    return h;
}

// Until this call, changes to the copy stay in the copy. Leaving a function early without it
// therefore abandons the edit.
void store(Held& h) {
    AltStore(&h.view, h.rec.data());
}

bool isNew(const Held& h) {
    return (h.view.flags & (kAltViewNew | kAltViewCreatedToo)) != 0;
}

int rotationOf(int comp) {
    if (comp < 1 || comp > header().compCount)
        return 0;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    return getField(c, CompRec::rotation);
}

// Takes an outline held relative to its component to its position on the board, where pointer
// positions can be written into it. unplaceHeld is the way back and must run before store, or the
// component's position would end up in the record. Without a component both do nothing.
void placeHeld(Held& h) {
    if (h.comp >= 1 && h.comp <= header().compCount) {
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, h.comp, c);
        shape::place(h.rec.data(), getField(c, CompRec::x), getField(c, CompRec::y),
                     getField(c, CompRec::rotation));
    }
}

void unplaceHeld(Held& h) {
    if (h.comp >= 1 && h.comp <= header().compCount) {
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, h.comp, c);
        shape::unplace(h.rec.data(), getField(c, CompRec::x), getField(c, CompRec::y),
                       getField(c, CompRec::rotation));
    }
}

// Returns a reference, so assigning to the call changes the picked corner of the entry itself.
int16_t& committedCorner() {
    return pickedCorner(EditedEntry);
}

// A closed outline stores its first corner again at the end: a square has count 5, and corners 0
// and 4 are the same point. Code that moves or removes one of the two must update the other.
bool vxRepeatsFirst(const uint8_t* o) {
    const int n = shape::count(o);
    return n >= 3 && shape::corner(o, n - 1) == shape::corner(o, 0);
}

bool closed(const Held& h) {
    return shape::isClosed(h.rec.data());
}

// Called before an edit touches the outline; vxHighlight is its counterpart once the edit is done
// or refused.
void vxErase() {
    artHighlightSelection(4);
}

void vxHighlight() {
    artHighlightSelection(3);
}

bool inBlockTool() {
    return vxState.ownerTool == tool::Block;
}

void toolEnd() {
    cursor(2);
    removeCallback();
}

// Does nothing unless the block tool started the edit. It comes after toolEnd, so this tool's
// call-back is already removed when the block tool takes over.
void handBackToBlock() {
    if (inBlockTool())
        BlockSelectTool(44030);
}

// The drag level is kept and its corner becomes the committed one.
void keepDrag() {
    // With just level 1 open there is no drag to keep, and the picked corner must not be
    // overwritten by dragCorner. This makes a second call harmless, as when vertexAdd keeps the
    // drag and commitChange does so again.
    if (depth() > 1) {
        popAbove1(1);
        committedCorner() = int16_t(vxState.dragCorner);
    }
}

void dropDrag() {
    // The counterpart of keepDrag: the levels above 1 are thrown away and the drag corner returns
    // to the committed one.
    popAbove1(0);
    vxState.dragCorner = committedCorner();
}

bool currentCornerIsArc(const Held& h) {
    return shape::isCircle(h.rec.data()) || shape::cornerIsArc(committedCorner(), h.rec.data());
}

bool nearArc(const Held& h) {
    const uint8_t* o = h.rec.data();
    const int n = shape::count(o), cur = committedCorner();
    if (shape::isCircle(o) || n == 0)
        return false;
    const bool segmentPick = (h.view.flags & EntrySegmentPicked) != 0;
    // A picked end of an open outline counts as near an arc just when the outline has two corners
    // or fewer. A segment picked elsewhere returns true below without a look at the flags, and
    // that is what makes FollowPointer insert a corner to drag.
    if (!vxRepeatsFirst(o) && segmentPick && (cur == 0 || cur == n - 1))
        return n <= 2;
    if (segmentPick)
        return true;
    if (shape::cornerIsArc(cur - 1, o) || shape::cornerIsArc(cur + 1, o))
        return true;
    // Neighbours wrap round the closing corner. With count 5, corner 0 has corner 3 before it and
    // corner 4 has corner 1 after it, because 0 and 4 coincide.
    if (vxRepeatsFirst(o))
        return (cur == 0 && shape::cornerIsArc(n - 2, o)) || (cur == n - 1 && shape::cornerIsArc(1, o));
    return false;
}

std::string userPoint(Point p, int comp) {
    const DbRec hd = header();
    const EngineWindow* w = window();
    // In Place mode the stored coordinates are shown as they are. Otherwise the component's
    // position is added and the datum taken off: a corner at 100 on a component at 1000 with the
    // datum at 200 reads 900.
    if (!(w && w->mode == ModePlace)) {
        if (comp >= 1 && comp <= hd.compCount) {
            uint8_t c[CompRec::size];
            AltGet(DbKind::Comp, comp, c);
            p.x += getField(c, CompRec::x);
            p.y += getField(c, CompRec::y);
        }
        p.x -= hd.datumX;
        p.y -= hd.datumY;
    }
    const std::string x = UiUnitsFromBase(p.x);
    return format("[%s,%s] ", x.c_str(), UiUnitsFromBase(p.y));
}

std::string segmentText(Point a, Point b) {
    const std::string dx = UiUnitsFromBase(b.x - a.x);
    std::string t = fill(text(51390), {dx, UiUnitsFromBase(b.y - a.y)});
    const std::string length = UiUnitsFromBase(DistPointPoint(a.x, a.y, b.x, b.y));
    // Angles are in sixtieths of a degree, 21600 to the full circle. Adding a turn before the
    // second remainder lifts negative ones: -5400 becomes 16200 and prints as 270.00.
    const int angle = ((DbCalcAngle(b.x - a.x, b.y - a.y) % 21600) + 21600) % 21600;
    return t + fill(text(51341), {length, format("%.2f", angle / 60.0)});
}

void statusLine() {
    if (!entryIsObstacle())
        return;
    prompt("");
    const Held h = held();
    const uint8_t* o = h.rec.data();
    // The drag corner may lie past the end of a shortened outline, so it is clamped; an empty
    // outline gives 0.
    const int n = shape::count(o), cur = std::clamp(vxState.dragCorner, 0, std::max(n - 1, 0));
    std::string line = fill(text(51329), {NameStr(getField(o, ObsRec::name))});
    if (n > 0)
        line += userPoint(shape::corner(o, cur), h.comp);
    const bool isClosed = vxRepeatsFirst(o);
    if (vxState.segmentMode) {
        if (cur + 1 < n)
            line += text(51367) + segmentText(shape::corner(o, cur), shape::corner(o, cur + 1));
    } else {
        int prev = cur - 1;
        // At corner 0 of a closed outline the previous corner is n - 2, since n - 1 is the same
        // point and would give a segment of length zero.
        if (cur == 0 && isClosed)
            prev = n - 2;
        if (prev >= 0 && prev < n)
            line += segmentText(shape::corner(o, prev), shape::corner(o, cur));
        if (cur + 1 < n)
            line += (prev >= 0 ? std::string("   ") : text(51398)) +
                    segmentText(shape::corner(o, cur), shape::corner(o, cur + 1));
    }
    status(line);
}

// Commits a change to the committed outline (level 1): the drag is kept first, the change is
// made in a level of its own and kept, and a new drag level follows.
template <class Change> void commitChange(Change change) {
    keepDrag();
    AltPush();
    Held h = held();
    change(h);
    store(h);
    AltPop(1);
    // The change may have moved the picked corner, so the drag corner is read after it, and a
    // fresh level is then opened for the pointer to work in.
    vxState.dragCorner = committedCorner();
    AltPush();
}

void finishShape();

} // namespace vertextool

using namespace vertextool;

namespace vertextool {

void vertexFinish() {
    // The edit arrives here with its levels still open; those above 1 are folded into the outline,
    // which is then judged as a whole. Callers that want to lose the drag drop it beforehand.
    popAbove1(1);
    if (!entryIsObstacle()) {
        popAll(0);
        return;
    }
    Held h = held();
    const bool deleted = (h.view.flags & kAltViewDelete) != 0;
    if (!deleted) {
        // Reduction comes before the count, so an outline is judged by the corners that remain. A
        // deleted shape skips this.
        ObsReduce(h.rec.data());
        store(h);
    }
    const int n = shape::count(h.rec.data());
    // A closed outline needs more than two corners, an open one more than one, so a line of two
    // corners is complete.
    const bool complete = vxRepeatsFirst(h.rec.data()) || shape::isClosed(h.rec.data()) ? n > 2 : n > 1;
    // A deletion takes the same way as a complete shape: its levels have to be kept for the delete
    // flag to take effect.
    if (deleted || complete) {
        artPourErrorMarkers(1);
        obstaclePoursChanged();
        const bool newPour =
            isNew(h) && getField(h.rec.data(), ObsRec::obsKind) == ObsKindCopperPour && !inBlockTool();
        if (newPour) {
            // The pour is made now, and held again as a stored obstacle for its markers.
            AltPop(1);
            popAll(1);
            // A new obstacle is looked for at the end of the table. Its kind is tested before it
            // is held, in case the last obstacle is something else.
            const int last = header().obsCount;
            VertexBytes rec(size_t{ObsRec::bufferSize});
            if (last >= 1) {
                ObsGet(last, rec.data());
                if (getField(rec.data(), ObsRec::obsKind) == ObsKindCopperPour) {
                    AltPush();
                    AltPut(DbKind::Obs, last, 0, rec.data());
                }
            }
        }
        if (window() && window()->mode == ModeRoute && isNew(h))
            UrObjListReset();
        if (depth() > 0) {
            DrawAlt(ModeNormal);
            artPourErrorMarkers(0);
        }
        UNotifyPanes(cmd::Refresh);
        // Under the block tool the outline is left in its open level, and the block tool decides
        // about it later.
        if (!inBlockTool())
            popAll(1);
    } else {
        // Too few corners: the edit is discarded. The block tool loses one level, any other owner
        // loses them all.
        PaintOriginal();
        if (inBlockTool())
            AltPop(0);
        else
            popAll(0);
    }
    setBoxMode(false);
    // The modes belong to one edit and must not leak into the next one.
    vxState.arcMode = vxState.segmentMode = vxState.arcRemoved = false;
    vxState.resize = vxState.pressed = false;
    setFollow(1);
}

// Resizing: the corner `cur` of a closed outline goes to `p` with its two edges when one is
// horizontal and the other vertical; false (nothing changed) for any other corner.
bool resizeCorner(uint8_t* o, int cur, Point p) {
    const int n = shape::count(o);
    // Four is the least count for a closed outline with distinct neighbours, a triangle plus its
    // closing corner.
    if (n < 4 || !vxRepeatsFirst(o))
        return false;
    const int ring = n - 1; // the corners without the closing one
    // The closing corner folds onto the first: with count 5 the ring is 4 and index 4 becomes 0.
    // Adding the ring before the remainder below keeps prev from going negative.
    cur %= ring;
    const int prev = (cur + ring - 1) % ring, next = (cur + 1) % ring;
    const Point c = shape::corner(o, cur), a = shape::corner(o, prev), b = shape::corner(o, next);
    const bool aVertical = a.x == c.x && a.y != c.y, aHorizontal = a.y == c.y && a.x != c.x;
    const bool bVertical = b.x == c.x && b.y != c.y, bHorizontal = b.y == c.y && b.x != c.x;
    // Both tests demand that the edge has a length, so an edge shrunk to a point is neither
    // horizontal nor vertical and the corner is left to a plain move.
    if (!((aVertical && bHorizontal) || (aHorizontal && bVertical)))
        return false;
    if (shape::cornerIsArc(prev, o) || shape::cornerIsArc(cur, o))
        return false;
    // Each neighbour moves along one axis and the edges stay square. With the corner at (10,10),
    // neighbours (10,0) and (0,10) and the pointer at (15,12), they become (15,0) and (0,12).
    shape::setCorner(o, prev, aVertical ? Point{p.x, a.y} : Point{a.x, p.y});
    shape::setCorner(o, next, bVertical ? Point{p.x, b.y} : Point{b.x, p.y});
    shape::setCorner(o, cur, p);
    // One of the three corners moved may be corner 0, so the closing copy is written again.
    shape::setCorner(o, n - 1, shape::corner(o, 0));
    return true;
}

void vertexDrag() {
    cursor(3);
    vxErase();
    // Every pointer move starts over from the committed outline: the former drag is dropped and a
    // new level opened. Moves therefore do not add up, and corners inserted for one drag position
    // vanish with the next.
    dropDrag();
    if (!entryIsObstacle())
        return;
    AltPush();
    Held h = held();
    uint8_t* o = h.rec.data();
    int n = shape::count(o);
    bool dragged = false;
    if ((h.view.flags & EntrySelected) && n >= 1) {
        // From here to unplaceHeld the outline is in board coordinates, the same as the pointer.
        placeHeld(h);
        const Point p = pointerSnapped();
        int cur = std::clamp<int>(committedCorner(), 0, n - 1);
        // Remembered before the edit, because moving one of the two coinciding corners makes the
        // test fail afterwards.
        const bool wasClosed = vxRepeatsFirst(o);
        // If resizeCorner turns the corner down it has changed nothing, and one of the branches
        // below moves it instead.
        const bool resized =
            vxState.resize && !(h.view.flags & EntrySegmentPicked) && resizeCorner(o, cur, p);
        if (resized) {
            // The corner and its two edges moved together.
        } else if ((vxState.segmentMode || (vxState.resize && (h.view.flags & EntrySegmentPicked))) &&
                   !vxState.arcMode) {
            shape::vertexMoveSegment(o, cur, p);
        } else if ((h.view.flags & EntrySegmentPicked) && vxState.arcMode) {
            // Bending a picked straight segment needs a corner between its ends, so one is added
            // after cur and put at the pointer before the arc is made.
            if (cur + 1 < n && shape::obsCrnAdd(o, cur + 1)) {
                shape::setCorner(o, cur + 1, p);
                shape::arcAdd(o, cur);
            }
        } else if (shape::isCircle(o) && !vxState.arcMode) {
            shape::setCorner(o, 0, p);
            // Corners 0 and 2 of a circle are moved together to the pointer.
            if (n > 2)
                shape::setCorner(o, 2, p);
        } else {
            int prev = cur - 1, next = cur + 1;
            if (cur == 0 && wasClosed)
                prev = n - 2;
            if (cur == n - 1 && wasClosed)
                next = 1;
            // A corner next to an arc gets an extra corner before it is moved. After an arc, cur
            // steps on to the following index, but only if the corner could be added.
            if (shape::cornerIsArc(prev, o)) {
                if (shape::obsCrnAdd(o, cur))
                    ++cur;
            } else if (shape::cornerIsArc(next, o)) {
                shape::obsCrnAdd(o, cur);
            }
            // The count is taken again because a corner may just have been added.
            n = shape::count(o);
            // A shape that is still a double point has no outline to bend, so arc mode turns it
            // into a circle through the pointer.
            if (vxState.arcMode && shape::shapeIsDoublePoint(o) && cur == 1) {
                shape::setCorner(o, 0, p);
                shape::shapeMakeCircle(o);
            } else {
                shape::setCorner(o, cur, p);
                if (cur > 0 && (vxState.arcMode || shape::cornerIsArc(cur, o)))
                    shape::arcAdd(o, cur - 1);
            }
        }
        unplaceHeld(h);
        n = shape::count(o);
        cur = std::clamp(cur, 0, std::max(n - 1, 0));
        // Snapping is for the plain move of a straight corner, and is left out when angles are
        // free. It runs after unplaceHeld, on relative coordinates, which is why the component's
        // rotation is handed over.
        if (!vxState.segmentMode && !vxState.resize && !vxState.arcMode && !shape::cornerIsArc(cur, o) &&
            preferences().ANYANGLEROUTING == 0)
            shape::vertexSnap(o, cur, header().shapeGrid[0], rotationOf(h.comp));
        if (wasClosed && n > 2 && !shape::isCircle(o)) {
            // Whichever copy of the shared corner moved is written over the other, so the outline
            // stays closed.
            if (cur == 0)
                shape::setCorner(o, n - 1, shape::corner(o, 0));
            else if (cur == n - 1)
                shape::setCorner(o, 0, shape::corner(o, n - 1));
        }
        ObsCalcMinMax(o);
        if (!outlineInWorkspace(o)) {
            // The edited copy has not been stored, so renewing the level shows the committed
            // outline again, and dragCorner still holds the value dropDrag gave it.
            AltPop(0);
            AltPush();
            refuse("The corner would leave the workspace.");
            vxHighlight();
            return;
        }
        store(h);
        vxState.dragCorner = cur;
        dragged = true;
    }
    vxHighlight();
    // The figures in statusLine are for straight segments, so arcs and moves that dragged nothing
    // get the ordinary status line.
    if (!dragged || vxState.arcMode || shape::cornerIsArc(vxState.dragCorner, o))
        UStatusLineUpdate();
    else
        statusLine();
}

void vertexAdd() {
    vxErase();
    if (!entryIsObstacle())
        return;
    // Read with the drag level still open, so the checks below see the outline as the user sees
    // it. Their refusals return before keepDrag and the corner goes on following the pointer.
    Held before = held();
    const int n = shape::count(before.rec.data());
    if (n > 0) {
        const int cur = std::clamp(vxState.dragCorner, 0, n - 1);
        // A click ends an existing shape's segment or arc move, and fixes an arc or a circle.
        if ((!isNew(before) && (vxState.segmentMode || vxState.arcMode || vxState.resize)) ||
            shape::cornerIsArc(cur, before.rec.data()) || shape::isCircle(before.rec.data())) {
            keepDrag();
            vertexFinish();
            toolEnd();
            handBackToBlock();
            return;
        }
        // A corner dropped onto the corner it came from adds nothing.
        const int prev = cur > 0 ? cur - 1 : -1;
        // Corner 0 has no predecessor and skips this test.
        if (prev >= 0 && shape::corner(before.rec.data(), prev) == shape::corner(before.rec.data(), cur)) {
            refuse("The corner lies on its neighbour: move it before clicking.");
            vxHighlight();
            return;
        }
        if (n >= shape::MaxCorners) {
            refuse("An outline holds at most 999 corners.");
            vxHighlight();
            return;
        }
        keepDrag();
        // The drag is now part of level 1 and a further corner is added for the pointer to carry.
        // The pick moves on to the next index, 4 to 5, except at corner 0, where it stays at 0.
        commitChange([&](Held& h) {
            const int c = committedCorner();
            if (shape::obsCrnAdd(h.rec.data(), c) && c != 0)
                committedCorner() = int16_t(c + 1);
        });
    } else {
        keepDrag();
        Held h = held();
        if (!ObsPickValid(h.rec.data())) {
            refuse(text(51310));
            vxHighlight();
            return;
        }
        const Point p = pointerSnapped();
        placeHeld(h);
        shape::setCorner(h.rec.data(), 0, p);
        // The first click makes two corners on the same point: corner 0 stays where it was clicked
        // and corner 1 becomes the one being dragged.
        shape::setCorner(h.rec.data(), 1, p);
        setField(h.rec.data(), ObsRec::cornerCount, int16_t(2));
        unplaceHeld(h);
        ObsCalcMinMax(h.rec.data());
        store(h);
        committedCorner() = 1;
        vxState.dragCorner = 1;
        AltPush();
    }
    vxHighlight();
}

// Splits the outline at the picked corner, for the Add command and for a segment picked at the
// start. The refusals come before the highlight is erased and before anything changes.
void vertexInsert() {
    if (!entryIsObstacle())
        return;
    const Held h = held();
    if (isNew(h))
        return refuse(text(51309));
    if (vxState.segmentMode)
        return refuse(text(51302));
    if (vxState.arcMode || shape::cornerIsArc(vxState.dragCorner, h.rec.data()))
        return refuse(text(51303));
    if (shape::isCircle(h.rec.data()))
        return refuse(text(51304));
    if (shape::count(h.rec.data()) >= shape::MaxCorners)
        return refuse("An outline holds at most 999 corners.");
    vxErase();
    commitChange([&](Held& e) {
        const int n = shape::count(e.rec.data()), cur = committedCorner();
        const bool isClosed = vxRepeatsFirst(e.rec.data());
        if (!shape::obsCrnAdd(e.rec.data(), cur))
            return;
        // n is the count before the insertion. Closed with count 5: corner 2 becomes 3 and corner
        // 4 wraps to 1. Open with count 4: corner 0 stays 0 and corner 2 becomes 3. With two
        // corners the pick ends on 1 in either case.
        int next = cur;
        if (isClosed && cur == n - 1)
            next = 1;
        else if (isClosed)
            next = cur + 1;
        else if ((cur != 0 && n > 2) || (n <= 2 && cur != n - 1))
            next = cur + 1;
        committedCorner() = int16_t(next);
    });
    vxHighlight();
}

void vertexDelete() {
    if (!entryIsObstacle())
        return;
    const Held h = held();
    if (vxState.segmentMode || vxState.arcMode || shape::isCircle(h.rec.data()))
        return refuse(text(51306));
    vxErase();
    keepDrag();
    // Loaded again after keepDrag, so the count that decides the shape's fate is that of the kept
    // outline.
    Held now = held();
    const int n = shape::count(now.rec.data());
    const bool isClosed = vxRepeatsFirst(now.rec.data());
    // A closed triangle has count 4 and an open line count 2; taking a corner from either leaves
    // no shape.
    if ((isClosed && n < 5) || n < 3) {
        // Too few corners would remain: the whole shape goes (one level, undone as one).
        if (isNew(now)) {
            // A new shape is not on the board yet, so dropping the levels is enough. A stored one
            // gets the delete flag, and vertexFinish commits it.
            popAll(0);
        } else {
            setEntryFlags(EditedEntry, kAltViewDelete, 0);
            vertexFinish();
        }
        toolEnd();
        handBackToBlock();
        return;
    }
    commitChange([&](Held& e) {
        uint8_t* o = e.rec.data();
        auto removeAt = [&](int cur) {
            const int count = shape::count(o);
            cur = std::min(cur, count - 1);
            shape::obsCrnDelete(o, cur);
            const int left = shape::count(o);
            // Deleting either copy of the shared corner needs the ring closed again. From A B C D
            // A, deleting index 0 leaves B C D A, and the last corner is overwritten to give B C D
            // B.
            if (isClosed && cur == 0)
                shape::setCorner(o, left - 1, shape::corner(o, 0));
            else if (isClosed && cur == left)
                shape::setCorner(o, 0, shape::corner(o, left - 1));
            // The pick goes back to the preceding corner; before corner 0 it wraps to the last one
            // of a closed outline, and stays at 0 on an open one.
            cur = cur - 1;
            if (cur < 0)
                cur = isClosed ? left - 1 : 0;
            return cur;
        };
        int cur = removeAt(committedCorner());
        // An arc corner left in front of the gap is removed as well, provided more than three
        // corners remain.
        if (shape::cornerIsArc(cur, o) && shape::count(o) > 3)
            cur = removeAt(cur);
        committedCorner() = int16_t(std::max(cur, 0));
        ObsCalcMinMax(o);
    });
    vxHighlight();
}

void vertexReverse() {
    if (!entryIsObstacle())
        return;
    const Held h = held();
    // A single corner has no direction, and reversing is refused while a segment or an arc is
    // being edited.
    if (shape::count(h.rec.data()) < 2 || vxState.segmentMode || vxState.arcMode ||
        shape::cornerIsArc(vxState.dragCorner, h.rec.data()))
        return refuse(text(51305));
    vxErase();
    commitChange([&](Held& e) {
        const int n = shape::count(e.rec.data());
        const bool isClosed = vxRepeatsFirst(e.rec.data());
        shape::shapeReverse(e.rec.data());
        // Reversing sends corner i to n - 1 - i, so with count 5 a pick on corner 1 moves to 3 and
        // stays on the same point.
        int cur = n - committedCorner() - 1;
        if (isClosed && cur == n - 1)
            cur = 1;
        committedCorner() = int16_t(std::clamp(cur, 0, n - 1));
    });
    vxHighlight();
}

void vertexAddArcCorner() {
    if (!entryIsObstacle())
        return;
    // The drag is dropped, not kept, so the added corner starts from the committed outline.
    dropDrag();
    commitChange([&](Held& e) {
        if (shape::obsCrnAdd(e.rec.data(), committedCorner()))
            committedCorner() = int16_t(committedCorner() + 1);
    });
}

void vertexSegmentMode() {
    // Already being in segment mode ends the call, unless an arc was removed earlier and arc mode
    // has been switched on since; then the arc has to be taken out again.
    if (!entryIsObstacle() || (vxState.segmentMode && !(vxState.arcRemoved && vxState.arcMode)))
        return;
    dropDrag();
    const Held h = held();
    if (isNew(h) || shape::isCircle(h.rec.data())) {
        vxState.segmentMode = false;
    } else {
        vxState.segmentMode = true;
        // Determined before the change, because the deletion below alters the neighbours it looks
        // at.
        const bool near = nearArc(h);
        const bool atArc = shape::cornerIsArc(committedCorner(), h.rec.data()) || vxState.arcRemoved;
        if (near || atArc) {
            commitChange([&](Held& e) {
                uint8_t* o = e.rec.data();
                int cur = committedCorner();
                // Near an arc the corner before the picked one is treated; otherwise the picked
                // corner itself loses its arc flag. That corner is then deleted unless just two
                // are left, so a segment always remains.
                if (near)
                    cur = std::max(cur - 1, 0);
                if (shape::cornerIsArc(cur, o) || !near) {
                    const int16_t f = shape::cornerFlags(o, cur);
                    setField(element(o, ObsRec::corners, cur), ObsCorner::flags, int16_t(f & ~ObsCornerArc));
                }
                if (shape::count(o) > 2)
                    shape::obsCrnDelete(o, cur);
                committedCorner() = int16_t(std::max(cur - (near ? 0 : 1), 0));
                ObsCalcMinMax(o);
            });
            // Remembered so that a later Vertex command can put back the corner taken out here,
            // through vertexAddArcCorner.
            if (!near && !vxState.arcMode)
                vxState.arcRemoved = true;
        }
    }
    vxErase();
    vxHighlight();
    // Cleared last, since the tests above still need to know whether arc mode was on.
    vxState.arcMode = false;
}

void vertexRectangle() {
    if (!entryIsObstacle())
        return;
    const Held h = held();
    const int n = shape::count(h.rec.data());
    // A box makes a rectangle only of a new shape that has hardly begun: count below 4 if closed,
    // below 3 if open. Anything else treats the box as an ordinary click.
    const bool small = vxRepeatsFirst(h.rec.data()) ? n < 4 : n < 3;
    if (shape::isCircle(h.rec.data()) || !isNew(h) || !small || !dragBoxExists()) {
        vertexAdd();
        return;
    }
    vxErase();
    dropDrag();
    const Box b = dragBox();
    commitChange([&](Held& e) {
        // Four corners and the first one again, which is how a closed outline is stored.
        const Point corners[5] = {{b.x1, b.y1}, {b.x1, b.y2}, {b.x2, b.y2}, {b.x2, b.y1}, {b.x1, b.y1}};
        for (int i = 0; i < 5; ++i) {
            shape::setCorner(e.rec.data(), i, corners[i]);
            // Flags left from corners drawn earlier would otherwise bend the sides.
            setField(element(e.rec.data(), ObsRec::corners, i), ObsCorner::flags, int16_t(0));
        }
        setField(e.rec.data(), ObsRec::cornerCount, int16_t(5));
        // The box is in board coordinates and replaces the whole outline, so there is no placeHeld
        // beforehand, just the conversion back.
        unplaceHeld(e);
        ObsCalcMinMax(e.rec.data());
        committedCorner() = 0;
    });
    if (!inBlockTool())
        obstacleAskPourNet(EditedEntry);
    vertexFinish();
    toolEnd();
    handBackToBlock();
}

void finishShape() {
    int finished = 0, deleted = 0;
    UaVertex(&finished, &deleted);
    handBackToBlock();
}

int propertiesDialog() {
    vxErase();
    // The dialog works on the committed outline in a level of its own. A result of 1 keeps that
    // level and any other drops it, and a new drag level follows in both cases.
    dropDrag();
    popAbove1(0);
    AltPush();
    prompt(text(30069));
    if (obstaclePropertiesDialog() == 1) {
        AltPop(1);
        status(text(30066));
    } else {
        AltPop(0);
        status(text(30067));
    }
    UNotifyPanes(cmd::Refresh);
    AltPush();
    vxHighlight();
    return 1;
}

} // namespace vertextool

void UaVertex(int* finished, int* deleted) {
    // Both results may be null. They are cleared first, so an early return reports neither a
    // finished nor a deleted shape.
    if (finished)
        *finished = 0;
    if (deleted)
        *deleted = 0;
    vxErase();
    if (!entryIsObstacle())
        return;
    {
        // This look at the outline includes the drag level, so a refusal here leaves the drag
        // untouched.
        const Held h = held();
        if (shape::count(h.rec.data()) < 3 || shape::isCircle(h.rec.data())) {
            refuse(text(51301));
            vxHighlight();
            return;
        }
    }
    // The corner still following the pointer was not clicked, so it is dropped before the outline
    // is closed.
    dropDrag();
    Held h = held();
    if (!shape::closeOutline(h.rec.data())) {
        refuse("An outline holds at most 999 corners: it cannot be closed.");
        vxHighlight();
        return;
    }
    // Keeps the picked corner inside the outline in case closing changed the count.
    committedCorner() = int16_t(std::min<int>(committedCorner(), shape::count(h.rec.data()) - 1));
    ObsCalcMinMax(h.rec.data());
    if (shape::wouldBeIncomplete(h.rec.data())) {
        // Any answer but 1 returns before store, so the closed copy is thrown away and drawing
        // goes on; vertexToolCallback opens a new drag level at its next call.
        if (UAskYesNo("The shape is not complete and will be deleted.\nPress No and add more vertices if you "
                      "want the shape not to be deleted.") != 1) {
            vxHighlight();
            return;
        }
        // The flag is set in the held view and reaches the entry with store; vertexFinish reads it
        // there.
        h.view.flags |= kAltViewDelete;
        if (deleted)
            *deleted = 1;
    }
    store(h);
    // The net is asked for before vertexFinish, which may make the pour.
    if (!inBlockTool())
        obstacleAskPourNet(EditedEntry);
    vertexFinish();
    toolEnd();
    if (finished)
        *finished = 1;
}

void vertexToolStart(int ownerTool) {
    vxState.ownerTool = ownerTool;
    // Must be cleared before FollowPointer is sent, which reads resize to decide whether a picked
    // segment gets an extra corner.
    vxState.resize = vxState.pressed = false;
    installCallback(vertexToolCallback);
    vertexToolCallback(cmd::FollowPointer);
}

void vertexResizeStart(bool pressed) {
    vxState.ownerTool = tool::Obstacle;
    // With resize set, FollowPointer inserts no corner and a picked segment moves as a whole.
    // pressed tells whether the button is still down from the pick.
    vxState.resize = true;
    vxState.pressed = pressed;
    installCallback(vertexToolCallback);
    vertexToolCallback(cmd::FollowPointer);
}

int vertexToolCallback(int command) {
    // The entry can disappear between two calls; the call-back then removes itself and leaves the
    // command to others.
    if (!entryIsObstacle()) {
        removeCallback();
        return 0;
    }
    // The edits count on a drag level above the committed outline. It is missing at the first call
    // and after a finish that was turned down, and is opened here.
    if (depth() == 1) {
        AltPush();
        vxState.dragCorner = committedCorner();
    }
    switch (command) {
    case cmd::PointerMoved:
        vertexDrag();
        return 1;
    case cmd::BoxPick:
        vertexRectangle();
        return 1;
    case cmd::DragStep:
        // A press that took the outline carries it while the button is down.
        if (!vxState.pressed)
            return 0;
        vertexDrag();
        return 1;
    case cmd::Pick:
    case cmd::DropToggle:
        setBoxMode(false);
        // The first release after a press ends the carrying. As a Pick it adds no corner and the
        // outline goes on following; as a DropToggle it falls through and is placed like a click.
        if (vxState.pressed) {
            vxState.pressed = false;
            // Released where it was pressed: a click, and the outline follows until the next.
            if (command == cmd::Pick)
                return 1;
        }
        vertexAdd();
        return 1;
    case cmd::Cancel:
        vxErase();
        // Cancel gives up the drag level alone. Corners clicked before stay, and vertexFinish
        // keeps the shape if they make a complete one.
        AltPop(0);
        vertexFinish();
        toolEnd();
        handBackToBlock();
        return 1;
    case cmd::RedrawTemp:
        vxHighlight();
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        // In the block tool both commands finish the outline; elsewhere both open the properties.
        if (inBlockTool()) {
            finishShape();
            return 1;
        }
        return propertiesDialog();
    case cmd::EraseTemp:
        vxErase();
        return 1;
    case cmd::FollowPointer: {
        installCallback(vertexToolCallback);
        // The modes start cleared, and resize is left alone because the starting function has just
        // set it.
        vxState.arcMode = vxState.arcRemoved = vxState.segmentMode = false;
        vxState.dragCorner = committedCorner();
        // A picked segment gets a corner to drag, unless the whole edge moves.
        if (!vxState.resize && nearArc(held()))
            vertexInsert();
        return 1;
    }
    case cmd::ContextMenu:
        if (inBlockTool()) {
            host().contextMenuAdd(cmd::FinishMenu);
            host().contextMenuAdd(cmd::Delete);
        } else {
            for (const int c : {cmd::Properties, cmd::Add, cmd::Delete, 0, cmd::FinishMenu, cmd::Segment,
                                cmd::Vertex, cmd::ExchangeEnds})
                host().contextMenuAdd(c);
        }
        host().contextMenuAdd(preferences().ANYANGLEROUTING == 0 ? 30954 : 30956);
        return 1;
    case cmd::Vertex:
        // A corner that is already part of an arc keeps the mode it has. Otherwise arc mode
        // starts, and a corner removed by segment mode is added again first, so that the drag
        // below has one to bend.
        if (!currentCornerIsArc(held())) {
            vxState.arcMode = true;
            if (vxState.arcRemoved)
                vertexAddArcCorner();
        }
        vertexDrag();
        return 1;
    case cmd::Segment:
        vertexSegmentMode();
        return 1;
    case cmd::FinishMenu:
        finishShape();
        return 1;
    case cmd::ExchangeEnds:
        vertexReverse();
        return 1;
    case cmd::AnyAngleCorners:
    case cmd::AnyAngleCornersOff:
        // The same preference that the track tool's angle commands set, so the choice carries over
        // between the two tools.
        preferences().ANYANGLEROUTING = command == cmd::AnyAngleCorners ? 1 : 0;
        return 1;
    case cmd::Add:
        vertexInsert();
        return 1;
    case cmd::Delete:
        vertexDelete();
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
