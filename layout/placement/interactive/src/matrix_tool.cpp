// The matrix tool: drawing, moving and editing placement matrices, and matrix placement.
#include "pcb/placement/interactive/matrix_tool.h"

#include "pcb/placement/interactive/matrix_lines.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/placement_hooks.h"
#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/anneal.h"
#include "pcb/placement/matrix.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/placement/placer_text.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"
#include "pcb/settings_pages.h"

#include "boarddb/database.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace pcb::place {

using namespace boarddb;

namespace {

// State shared by the gestures: the matrix being edited, the slot of the line that follows the
// pointer, whether its x, its y or both follow, and the point where the drag began. Whoever
// installs a callback fills it in first.
MatrixToolState mt;

using ObsBuf = std::vector<uint8_t>;

ObsBuf readObs(int32_t id) {
    return altRecord(DbKind::Obs, id, ObsRec::bufferSize);
}

bool isMatrix(const uint8_t* o) {
    return getField(o, ObsRec::obsKind) == ObsKindPlacementMatrix;
}

// A matrix's extents are those of its outermost lines (an open side: the other side's line).
void setExtents(uint8_t* o) {
    // The limits start inverted, so a direction without a line is recognised by l > r or b > t and
    // becomes 0 instead of leaving the INT32 limits in the record.
    int32_t l = INT32_MAX, r = INT32_MIN, b = INT32_MAX, t = INT32_MIN;
    for (int i = 0; i < getField(o, ObsRec::cornerCount); ++i) {
        const uint8_t* c = element(o, ObsRec::corners, i);
        if (const int32_t x = getField(c, ObsCorner::x); x != ObsUnusedCoordinate)
            l = std::min(l, x), r = std::max(r, x);
        if (const int32_t y = getField(c, ObsCorner::y); y != ObsUnusedCoordinate)
            b = std::min(b, y), t = std::max(t, y);
    }
    if (l > r)
        l = r = 0;
    if (b > t)
        b = t = 0;
    setBox(o, ObsRec::extents, DbBox{l, b, r, t});
}

int32_t store(int32_t id, ObsBuf& o) {
    // Extents are refreshed on each put because takeMatrices chooses matrices by them. The
    // returned entry number is what setEntryFlags needs.
    setExtents(o.data());
    return AltPut(DbKind::Obs, id, 0, o.data());
}

void redraw() {
    host().invalidateView();
}

// What is left of the tool's edit when its expectations fail: a message, the edit dropped.
int stop(int code) {
    engine().toolCallback = nullptr;
    // The callback is cleared before the levels go, so no later command reaches a gesture whose
    // levels no longer exist.
    while (AltGetDepth() > 0)
        AltPop(0);
    UStatusBeepTimed(2, placement::placerText(52990) + " (" + std::to_string(code) + ")");
    USetCursor(2);
    redraw();
    return 1;
}

void finish() {
    USetCursor(2);
    engine().toolCallback = nullptr;
    redraw();
}

void windowGridToPlaceGrid() {
    if (EngineWindow* w = win()) {
        const DbRec h = designHeader();
        w->gridX = h.placeGrid[0];
        w->gridY = h.placeGrid[1];
    }
}

// Sets the current corner from the pointer (the values the switches choose), the count grown
// to hold it, and sorts.
void setCurrentCorner(uint8_t* o) {
    const edit::Point p = edit::pointerSnapped();
    int16_t n = getField(o, ObsRec::cornerCount);
    if (mt.line < 0 || mt.line >= ObsRec::maxCorners)
        return;
    // Slots added up to mt.line start without a line in either direction. When just a column
    // follows the pointer, the new corner's y thus stays unused and no stray row appears.
    while (n <= mt.line) {
        uint8_t* c = element(o, ObsRec::corners, n++);
        setField(c, ObsCorner::x, ObsUnusedCoordinate);
        setField(c, ObsCorner::y, ObsUnusedCoordinate);
    }
    setField(o, ObsRec::cornerCount, n);
    uint8_t* c = element(o, ObsRec::corners, mt.line);
    if (mt.column)
        setField(c, ObsCorner::x, p.x);
    if (mt.row)
        setField(c, ObsCorner::y, p.y);
    // Sorting can move the line to another slot, so mt.line no longer points at it in this record.
    // That does no harm, since the next pointer move starts again from the record below, where the
    // slot still fits.
    sortMatrix(o);
}

// The matrix as the level below the top holds it, the top level open afresh.
bool reload(ObsBuf& o) {
    // Dropping the top level discards what the last pointer move stored, so moves replace one
    // another instead of adding up. On false the level stays closed, and the callers go straight
    // to stop.
    AltPop(0);
    o = readObs(mt.matrix);
    if (!isMatrix(o.data()))
        return false;
    AltPush();
    return true;
}

std::string guessText(const MatrixGuess& g) {
    return edit::fill(placement::placerText(52972),
                      {FormatGridValue(g.columnWidth), FormatGridValue(g.rowHeight),
                       std::to_string(g.columns), std::to_string(g.rows)});
}

// The matrices whose extents meet the box, into a new edit level; false when there are none.
bool takeMatrices(const edit::Box& box) {
    const int32_t n = designHeader().obsCount;
    bool any = false;
    for (int32_t id = 1; id <= n; ++id) {
        ObsBuf o = readObs(id);
        if (!isMatrix(o.data()))
            continue;
        const DbBox e = getBox(o.data(), ObsRec::extents);
        // Strict comparisons: a box that merely touches the extents takes the matrix, and so does
        // a box lying wholly inside one cell.
        if (e.right < box.x1 || e.left > box.x2 || e.top < box.y1 || e.bottom > box.y2)
            continue;
        // The level is opened at the first hit, so a false result leaves the depth as it was and
        // createMatrix can open its own levels.
        if (!any)
            AltPush();
        any = true;
        AltPut(DbKind::Obs, id, 0, o.data());
    }
    return any;
}

std::vector<int32_t> heldMatrices() {
    std::vector<int32_t> out;
    for (int32_t at = 1, n = AltGetMax(); at <= n; ++at) {
        AltView v{};
        // Entries already marked for deletion are left out, so a move does not put them again.
        if (GetAltView(at, &v) && v.kind == DbKind::Obs && !(v.flags & kAltViewDelete))
            out.push_back(v.id);
    }
    return out;
}

} // namespace

// Starts a new matrix. The type is also the number of corners already known: 0 has none, 1 has the
// pointer's position, 2 has both corners of the drag box. It therefore serves as the corner count
// and as the slot the pointer sets next.
int createMatrix(int type) {
    uigraph_sendCommand(cmd::Cancel);
    const DbRec h = designHeader();
    ObsBuf o(size_t{ObsRec::bufferSize});
    setField(o.data(), ObsRec::obsKind, ObsKindPlacementMatrix);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::uid, DbCreateUID());
    mt.startX = mt.startY = 0;
    if (type == 2) {
        const edit::Box b = edit::dragBox();
        if (b.x1 == b.x2 || b.y1 == b.y2) {
            UBeep();
            return 1;
        }
        // The box's start is its lower-left corner: the sample cell lies at the upper right.
        for (int i = 0; i < 2; ++i) {
            uint8_t* c = element(o.data(), ObsRec::corners, i);
            setField(c, ObsCorner::x, i ? b.x2 : b.x1);
            setField(c, ObsCorner::y, i ? b.y2 : b.y1);
        }
        mt.startX = b.x1, mt.startY = b.y1;
    } else if (type == 1) {
        const edit::Point p = edit::pointerSnapped();
        uint8_t* c = element(o.data(), ObsRec::corners, 0);
        setField(c, ObsCorner::x, p.x);
        setField(c, ObsCorner::y, p.y);
        mt.startX = p.x, mt.startY = p.y;
    }
    setField(o.data(), ObsRec::cornerCount, int16_t(type));
    // The new record takes the number after the last obstacle, and the kAltViewNew flag marks its
    // entry as an addition rather than a change.
    mt.matrix = h.obsCount + 1;
    // Two levels are needed: the lower one holds the matrix as of the last pick, the upper one the
    // trial that follows the pointer. matrixCreateCallback stops the gesture when the depth is not
    // 2.
    AltPush();
    const int32_t at = store(mt.matrix, o);
    edit::setEntryFlags(at, kAltViewNew, 0);
    AltPush();
    mt.line = int16_t(type);
    mt.column = mt.row = true;
    mt.drawn = true;
    USetCursor(3);
    engine().toolCallback = matrixCreateCallback;
    redraw();
    return 1;
}

namespace {

// A drawing of the whole view sends 30044 before it and 30036 after it: the gesture goes on
// (the view is blanked, nothing is left to erase), and the matrices of the edit are drawn again
// over the view, which leaves them out. 1 when the command was one of the two.
int viewRepaintStep(int command) {
    if (command == cmd::EraseTemp)
        return 1;
    if (command != cmd::RedrawTemp)
        return 0;
    if (AltGetDepth() > 0) {
        if (mt.unchangedView)
            PaintOriginal();
        else
            DrawAlt(ModeNormal);
    }
    return 1;
}

} // namespace

int matrixCreateCallback(int command) {
    if (viewRepaintStep(command))
        return 1;
    // Other commands leave before the depth check, so an unrelated command cannot end the gesture
    // through stop.
    if (command != cmd::PointerMoved && command != cmd::Pick && command != cmd::PickAdd &&
        command != cmd::Cancel && command != cmd::Delete && command != cmd::Add)
        return 0;
    if (AltGetDepth() != 2)
        return stop(52951);
    switch (command) {
    case cmd::PointerMoved: {
        USetCursor(3);
        ObsBuf o;
        std::string guessed;
        if (!reload(o))
            return stop(52977);
        // Below two corners the pointer sets the next corner. With two, the box is fixed and the
        // pointer marks out the sample cell from which the remaining lines are worked out.
        if (getField(o.data(), ObsRec::cornerCount) != 2) {
            setCurrentCorner(o.data());
        } else {
            const edit::Point p = edit::pointerSnapped();
            const DbRec h = designHeader();
            MatrixGuess g;
            // The grid is raised to at least the design's resolution. When the guess fails, the
            // two-corner record is stored unchanged and no guess text is shown.
            if (guessMatrixLines(o.data(), p.x, p.y, mt.startX, mt.startY,
                                 std::max<int32_t>(h.placeGrid[0], h.resolution),
                                 std::max<int32_t>(h.placeGrid[1], h.resolution), &g))
                guessed = guessText(g);
        }
        store(mt.matrix, o);
        UStatusLineUpdate();
        if (!guessed.empty())
            UStatusShow(guessed);
        redraw();
        return 1;
    }
    case cmd::Pick:
    case cmd::PickAdd: {
        // Keeps the trial by folding it into the lower level, so the read that follows sees what
        // the pointer last set.
        AltPop(1);
        const ObsBuf o = readObs(mt.matrix);
        if (!isMatrix(o.data()))
            return stop(52966);
        const int16_t n = getField(o.data(), ObsRec::cornerCount);
        // A successful guess has at least three lines each way, the two sides and the one at the
        // sample cell, so more than two corners means the matrix is complete. A pick made while
        // the guess fails still finds two and leaves the gesture waiting for a cell.
        if (n <= 2) {
            // The next corner: the opposite one, then the sample cell. The first corner is
            // where the drag started.
            if (n == 1) {
                // The start is saved now because sorting loses which corner came first, and
                // guessMatrixLines needs it to tell which corner the cell belongs to.
                const uint8_t* c = element(o.data(), ObsRec::corners, 0);
                mt.startX = getField(c, ObsCorner::x), mt.startY = getField(c, ObsCorner::y);
            }
            mt.line = n;
            mt.column = mt.row = true;
            AltPush();
            redraw();
            return 1;
        }
        // Folds the remaining level as well, which leaves the finished matrix in place and no
        // level open.
        AltPop(1);
        finish();
        return 1;
    }
    case cmd::Add:
        UStatusBeepTimed(2, placement::placerText(52918));
        return 1;
    default: // 30026, 31210
        while (AltGetDepth() > 0)
            AltPop(0);
        finish();
        return 1;
    }
}

int matrixMoveCallback(int command) {
    // Drawn where they are dragged, or with the unchanged view where the design has them.
    if (viewRepaintStep(command))
        return 1;
    if (command != cmd::PointerMoved && command != cmd::Pick && command != cmd::PickAdd &&
        command != cmd::Cancel && command != cmd::Add && command != cmd::Delete)
        return 0;
    if (AltGetDepth() != 1)
        return stop(52971);
    const std::vector<int32_t> held = heldMatrices();
    if (held.empty())
        return stop(52972);
    switch (command) {
    case cmd::PointerMoved: {
        USetCursor(3);
        const edit::Point p = edit::pointerSnapped();
        // The offset is taken from the start of the drag and applied to the record ObsGet reads,
        // not to the last moved copy. With a start at 100, a line at 1000 goes to 1250 for a
        // pointer at 350 and then to 1200 for one at 300.
        const int64_t dx = int64_t(p.x) - mt.startX, dy = int64_t(p.y) - mt.startY;
        std::vector<ObsBuf> moved;
        for (const int32_t id : held) {
            ObsBuf o(size_t{ObsRec::bufferSize});
            if (id > designHeader().obsCount)
                return stop(52978);
            ObsGet(id, o.data());
            if (!isMatrix(o.data()))
                return stop(52988);
            // Unused slots are skipped, since shifting the mark would turn it into a line. The
            // same shift for all lines keeps their order, so no sort is needed. Sums are made in
            // 64 bits before the clamp.
            for (int i = 0; i < getField(o.data(), ObsRec::cornerCount); ++i) {
                uint8_t* c = element(o.data(), ObsRec::corners, i);
                const int32_t x = getField(c, ObsCorner::x), y = getField(c, ObsCorner::y);
                if (x != ObsUnusedCoordinate)
                    setField(c, ObsCorner::x,
                             int32_t(std::clamp<int64_t>(x + dx, -workspaceReach(), workspaceReach())));
                if (y != ObsUnusedCoordinate)
                    setField(c, ObsCorner::y,
                             int32_t(std::clamp<int64_t>(y + dy, -workspaceReach(), workspaceReach())));
            }
            moved.push_back(std::move(o));
        }
        // Stored only after the whole set has been read and checked, so a failure on a later
        // matrix leaves no partly updated set.
        for (size_t i = 0; i < held.size(); ++i)
            store(held[i], moved[i]);
        UStatusLineUpdate();
        mt.drawn = true;
        redraw();
        return 1;
    }
    case cmd::Pick:
    case cmd::PickAdd:
        AltPop(1);
        break;
    case cmd::Cancel:
        AltPop(0);
        break;
    case cmd::Add:
        // Shows the matrices where the design has them, or again where they are dragged.
        mt.unchangedView = !mt.unchangedView;
        redraw();
        return 1;
    case cmd::Delete:
        // While the unchanged view is shown, Delete just drops the move and the matrices stay as
        // they were. Otherwise the held obstacle entries are marked for deletion and the level is
        // kept, which carries the deletion out.
        if (mt.unchangedView) {
            AltPop(0);
        } else {
            for (int32_t at = 1, n = AltGetMax(); at <= n; ++at) {
                AltView v{};
                if (GetAltView(at, &v) && v.kind == DbKind::Obs)
                    edit::setEntryFlags(at, kAltViewDelete, 0);
            }
            AltPop(1);
        }
        break;
    }
    // Reset for the next gesture, because viewRepaintStep reads it for the other callbacks too.
    // The toggle above returns early so that its value lasts.
    mt.unchangedView = false;
    finish();
    return 1;
}

int matrixLineCallback(int command) {
    if (viewRepaintStep(command))
        return 1;
    if (command != cmd::PointerMoved && command != cmd::Pick && command != cmd::PickAdd &&
        command != cmd::Cancel && command != cmd::Add && command != cmd::Delete)
        return 0;
    // The lower level holds the copy pickRowOrColumn put there, the upper one the line as the
    // pointer drags it.
    if (AltGetDepth() != 2)
        return stop(52957);
    ObsBuf o;
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(3);
        if (!reload(o))
            return stop(52979);
        setCurrentCorner(o.data());
        store(mt.matrix, o);
        UStatusLineUpdate();
        redraw();
        return 1;
    case cmd::Add: {
        // Reloading also undoes the drag so far: the picked line returns to its place and a new
        // one follows the pointer instead, in the same direction, since mt.column and mt.row are
        // not changed.
        if (!reload(o))
            return stop(52955);
        const int16_t n = getField(o.data(), ObsRec::cornerCount);
        if (n >= ObsRec::maxCorners) {
            UBeep();
            return 1;
        }
        // The first slot past the record. With five corners the new line gets slot 5, and later
        // moves add it afresh to the five stored below.
        mt.line = n;
        setCurrentCorner(o.data());
        store(mt.matrix, o);
        redraw();
        return 1;
    }
    case cmd::Delete: {
        // The trial goes first, so that mt.line is applied to the record in which it was picked.
        AltPop(0);
        o = readObs(mt.matrix);
        if (!isMatrix(o.data()))
            return stop(52956);
        // After an Add, mt.line equals the corner count and lies outside the lists, so nothing is
        // removed and Delete merely gives up the added line.
        const bool goes = deleteMatrixLine(o.data(), mt.line, mt.column);
        const int32_t at = store(mt.matrix, o);
        if (goes)
            edit::setEntryFlags(at, kAltViewDelete, 0);
        AltPop(1);
        finish();
        return 1;
    }
    case cmd::Pick:
    case cmd::PickAdd:
        AltPop(1);
        break;
    default: // 30026, 30044
        AltPop(0);
        break;
    }
    // The lower level is kept on Cancel too: with the trial dropped, it holds just the copy of the
    // matrix as it was picked.
    AltPop(1);
    finish();
    return 1;
}

int pickRowOrColumn() {
    const edit::Point p = edit::pointerSnapped();
    int32_t tolerance = 0;
    // A twentieth of the visible width, so the reach follows the zoom: a view 20000 wide gives
    // 1000. Without a canvas, or with a view too narrow to give 1, it is two placement grid steps.
    if (const EngineCanvas* c = currentCanvas())
        tolerance = int32_t((int64_t(c->viewRight) - c->viewLeft) / 20);
    if (tolerance <= 0)
        tolerance = std::max<int32_t>(designHeader().placeGrid[0], 1) * 2;
    MatrixLinePick best;
    int32_t bestId = 0;
    for (int32_t id = 1, n = designHeader().obsCount; id <= n; ++id) {
        const ObsBuf o = readObs(id);
        if (!isMatrix(o.data()) || getField(o.data(), ObsRec::cornerCount) < 2)
            continue;
        const MatrixLinePick pick = pickMatrixLine(o.data(), p.x, p.y, tolerance);
        // The comparison is strict, so of two equally near matrices the one with the lower number
        // wins.
        if (pick.index >= 0 && (bestId == 0 || pick.distance < best.distance))
            best = pick, bestId = id;
    }
    if (bestId == 0)
        return 0;
    mt.matrix = bestId;
    mt.line = int16_t(best.index);
    mt.column = best.column;
    mt.row = !best.column;
    // Opens one level with an untouched copy of the matrix. The caller must open the second before
    // installing matrixLineCallback, which expects two.
    AltPush();
    AltPut(DbKind::Obs, bestId, 0, readObs(bestId).data());
    return 1;
}

int MatrixTool(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick: {
        uigraph_sendCommand(cmd::Cancel);
        const edit::Box b = edit::dragBox();
        // A box that meets existing matrices drags them; one that meets none becomes the outline
        // of a new matrix. takeMatrices leaves exactly the level it opened for matrixMoveCallback
        // to work in.
        if (takeMatrices(b)) {
            const edit::Point p = edit::pointerSnapped();
            mt.startX = p.x, mt.startY = p.y;
            mt.unchangedView = false;
            mt.drawn = true;
            USetCursor(3);
            engine().toolCallback = matrixMoveCallback;
            redraw();
            return 1;
        }
        return createMatrix(2);
    }
    case cmd::Pick:
    case cmd::PickAdd:
        uigraph_sendCommand(cmd::Cancel);
        if (pickRowOrColumn()) {
            USetCursor(3);
            AltPush();
            engine().toolCallback = matrixLineCallback;
            redraw();
            return 1;
        }
        return createMatrix(1);
    case cmd::Add:
        // From the menus the pointer is not on the board: the matrix starts with no corner.
        return createMatrix(edit::dragBoxExists() ? 2 : commandIsSecondEntry() ? 0 : 1);
    case cmd::MenuInit:
        if (UpInit() != 1)
            return 0;
        windowGridToPlaceGrid();
        // Levels without a callback belong to no running gesture and are dropped. With a callback
        // set they stay, because the gesture checks the depth on its next command.
        if (AltGetDepth() > 0 && !engine().toolCallback)
            while (AltGetDepth() > 0)
                AltPop(0);
        return 1;
    case cmd::GridChanged:
        windowGridToPlaceGrid();
        return 1;
    case cmd::ContextMenu:
        for (const int item : {cmd::Add, cmd::Delete, cmd::Cancel})
            host().contextMenuAdd(item);
        return 1;
    default:
        return 0;
    }
}

int matrixPlace() {
    if (AltGetDepth() == 0 || workingComps().empty()) {
        UStatusBeepTimed(2, placement::placerText(52104));
        return 1;
    }
    // Folds the upper levels down, keeping their changes, so that the parts being placed and the
    // matrices added below share one level.
    while (AltGetDepth() > 1)
        AltPop(1);
    placement::PlTreeMapAlt(1);
    selectionRebuild();
    bool any = false;
    for (int32_t id = 1, n = designHeader().obsCount; id <= n; ++id) {
        const ObsBuf o = readObs(id);
        // A matrix counts only with two corners or more and at least one cell; without such a
        // matrix the tree mapping is set back and nothing is placed.
        if (!isMatrix(o.data()) || getField(o.data(), ObsRec::cornerCount) < 2 ||
            placement::matrixCells(o.data()).empty())
            continue;
        AltPut(DbKind::Obs, id, 0, o.data());
        any = true;
    }
    if (!any) {
        if (!batchRun())
            UMessageInfo(placement::placerText(52976));
        placement::PlTreeMapAlt(0);
        return 1;
    }
    uint8_t ps[PsRec::size];
    PsGet(ps);
    USetCursor(1);
    const int16_t options = getField(ps, PsRec::matrixFlags);
    // The first argument is the masked flag itself, so it is nonzero, not necessarily 1, when the
    // rule check is switched off.
    placement::PlMatrix(options & PsMatrixNoRuleCheck, 1);
    if (!(options & PsMatrixNoSwapping))
        placement::compSwapPass();
    return placeCommit(false);
}

} // namespace pcb::place
