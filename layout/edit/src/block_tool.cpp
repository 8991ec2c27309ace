// The block tool: making a block from a box, an outline or the design, moving, turning,
// locking and deleting it, and dropping it back with its connectivity rebuilt.
#include "pcb/edit/block_tool.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/edit/shape_geometry.h"
#include "pcb/edit/vertex_tool.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/pour_fill.h"
#include "pcb/pour_route_hooks.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/blocks.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/geometry.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <optional>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace blocktool {

// The state shared by the steps of one block operation. outlineId is the number of the boundary:
// one past the last obstacle until storeBoundary gives it a real one. `drawn` tells whether the
// feedback is on the screen, `anchor` is the pointer position last applied, and `moved` decides
// whether a click keeps or discards the block.
BlockState blkState;
using BlockBytes = std::vector<uint8_t>;

struct BlockPlacement {
    int32_t x = 0, y = 0;
    int rotation = 0;
};

// Without a master this is the zero placement, so callers that need a real one check blockMaster()
// first.
BlockPlacement masterPlacement() {
    const int m = blockMaster();
    if (!m)
        return {};
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, m, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation)};
}

// The components that move with the block: the master and the members not taken out.
std::vector<int32_t> movingComponents() {
    // Returns positions in the working set, not component numbers. A set kAltViewInBlock excludes
    // the entry, as it marks a member taken out by a pick.
    std::vector<int32_t> out;
    for (const Entry& e : entries())
        if (e.view.kind == DbKind::Comp && !(e.view.flags & (kAltViewDelete | kAltViewInBlock)))
            out.push_back(e.position);
    return out;
}

// The feedback of the held block: the outlines of its members and the boxes of its components.
std::vector<std::vector<Point>> blockOutlines() {
    // Lines are in board coordinates and follow from the current working set, so the result
    // changes as soon as an entry is moved, turned or flagged. The boundary and the master give no
    // line.
    std::vector<std::vector<Point>> lines;
    const int m = blockMaster();
    const BlockPlacement mp = masterPlacement();
    for (const Entry& e : entries()) {
        if (e.view.flags & (kAltViewDelete | kAltViewInBlock))
            continue;
        if (e.view.kind == DbKind::Obs) {
            BlockBytes o = load(e.position);
            if (getField(o.data(), ObsRec::obsKind) == ObsKindBlockBorder)
                continue;
            // Owned shapes are stored relative to the master, so its placement alone moves them on
            // the screen.
            if (m && getField(o.data(), ObsRec::owner) == -m)
                ObsRotate(o.data(), mp.x, mp.y, mp.rotation);
            lines.push_back(shape::polyline(o.data()));
        } else if (e.view.kind == DbKind::Comp && e.view.id != m) {
            uint8_t c[CompRec::size];
            AltGet(DbKind::Comp, e.view.id, c);
            // The box moves with the origin before the store recomputes it.
            uint8_t stored[CompRec::size];
            CompGet(e.view.id, stored);
            // The shift between stored and held origin is applied to the stored box: with a stored
            // x of 1000 and a held x of 1250, a left edge at 900 is drawn at 1150.
            const int32_t dx = getField(c, CompRec::x) - getField(stored, CompRec::x);
            const int32_t dy = getField(c, CompRec::y) - getField(stored, CompRec::y);
            const DbBox b = getBox(stored, CompRec::extents);
            lines.push_back({{b.left + dx, b.bottom + dy},
                             {b.right + dx, b.bottom + dy},
                             {b.right + dx, b.top + dy},
                             {b.left + dx, b.top + dy},
                             {b.left + dx, b.bottom + dy}});
        }
    }
    return lines;
}

// The lines are drawn by exclusive-or, so drawing the same ones again removes them. Call it with
// false before any change to the members and with true afterwards; if the members change while the
// lines are shown, the second drawing no longer matches and traces remain. The early return keeps
// a repeated request from flipping the picture.
void drawBlock(bool on) {
    if (on == blkState.drawn)
        return;
    const EngineWindow* w = window();
    if (w)
        window()->flags |= 0x800;
    for (const auto& line : blockOutlines())
        xorPolyline(line);
    if (w)
        window()->flags &= ~0x800;
    blkState.drawn = on;
}

// Takes 64 bits so that the callers can test a sum before it is narrowed to a 32-bit coordinate.
// The limits themselves are outside.
bool blockInWorkspace(int64_t v) {
    return v > -WorkspaceReach && v < WorkspaceReach;
}

// Moves the master and the moving components by (dx, dy); false (nothing moved) when the block
// would leave the workspace.
bool moveBlock(int32_t dx, int32_t dy) {
    // All targets are tested before the first one is written, which is what makes a refused move
    // leave the block whole. Obstacles and texts owned by the master need no change here, as their
    // coordinates are relative to it.
    const std::vector<int32_t> moving = movingComponents();
    for (const int32_t pos : moving) {
        const BlockBytes c = load(pos);
        if (!blockInWorkspace(int64_t(getField(c.data(), CompRec::x)) + dx) ||
            !blockInWorkspace(int64_t(getField(c.data(), CompRec::y)) + dy))
            return false;
    }
    for (const int32_t pos : moving) {
        AltView v{};
        BlockBytes c = load(pos, &v);
        setField(c.data(), CompRec::x, getField(c.data(), CompRec::x) + dx);
        setField(c.data(), CompRec::y, getField(c.data(), CompRec::y) + dy);
        AltStore(&v, c.data());
    }
    return true;
}

// The running tool lets go first, so that its own levels are not mixed with the new one. The undo
// file opened here is closed by blockFinish or blockAbandon, so each operation has to end in one
// of them.
void openUndoableEdit() {
    UCancelTool();
    AltPushUndoFile(dispatchState().routeGridDoubled);
    AltPush();
}

// The master component made (when missing) and put into the working set at the pointer.
int placeMaster() {
    // The rotation starts at 0, so that the turns of blockRotate add up from a known position.
    // Returns 0 when no master could be had.
    const int m = BlockCreateMasterFP();
    if (m < 1)
        return 0;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, m, c);
    const Point p = pointerSnapped();
    setField(c, CompRec::x, p.x);
    setField(c, CompRec::y, p.y);
    setField(c, CompRec::rotation, int16_t(0));
    AltPut(DbKind::Comp, m, 0, c);
    return m;
}

bool masterMarked() {
    return blockMaster() != 0;
}

// A boundary obstacle of kind 21 stored in the design (the database makes blocks only from
// stored boundaries); its id, 0 when the table is full.
int storeBoundary(BlockBytes& rec) {
    // Changes the caller's record as well: it becomes an ownerless boundary with fresh extents.
    // The number is remembered in outlineId, through which createFromBoundary takes the boundary
    // off the working level and removeMasters deletes one left in the design.
    if (!roomFor(DbKind::Obs, 1))
        return 0;
    const int id = ObsCreate();
    if (id < 1)
        return 0;
    setField(rec.data(), ObsRec::owner, int16_t(0));
    setField(rec.data(), ObsRec::obsKind, ObsKindBlockBorder);
    ObsCalcMinMax(rec.data());
    ObsPut(id, rec.data());
    blkState.outlineId = int16_t(id);
    return id;
}

// The fifth corner repeats the first to close the outline: a box from (0, 0) to (100, 50) gives
// (0, 0), (100, 0), (100, 50), (0, 50), (0, 0).
BlockBytes rectangleBoundary(const Box& b) {
    BlockBytes rec(size_t{ObsRec::bufferSize});
    DbDefault(DbKind::Obs, rec.data(), header().obsCount + 1);
    setField(rec.data(), ObsRec::obsKind, ObsKindBlockBorder);
    const Point corners[5] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}, {b.x1, b.y1}};
    for (int i = 0; i < 5; ++i)
        shape::setCorner(rec.data(), i, corners[i]);
    setField(rec.data(), ObsRec::cornerCount, int16_t(5));
    ObsCalcMinMax(rec.data());
    return rec;
}

// `breakTracks` is a parameter because blockFromDesign does not follow the preference. Callers
// treat a result of 1 as success.
int createFromBoundary(int boundary, int breakTracks) {
    const Preferences& p = preferences();
    cursor(1);
    const int r = BlockCreate(boundary, blockDrawConnection, blockPickValid, p.BLOCK_SELECT_LOCKED,
                              p.BLOCK_SELECT_INVISIBLE, breakTracks);
    cursor(2);
    // Done whatever the result, since the boundary has served its purpose once BlockCreate
    // returns.
    blockOutlineObstacle(1);
    return r;
}

// A saved mode of 0 means that nothing was saved, and the window keeps its mode.
void restoreMode() {
    if (EngineWindow* w = window(); w && blkState.savedMode)
        w->mode = blkState.savedMode;
}

// Resets the tool alone. The levels and the undo file are not touched, so callers have to close
// them before.
void endOperation() {
    cursor(2);
    prompt("");
    setFollow(0);
    blkState.installed = false;
    blkState.drawn = false;
    removeCallback();
}

// The unique ids of the copper pours and areas the working set holds that are not new.
std::vector<int32_t> collectPours() {
    // Must run before the levels are popped, as it reads the working set. Deleted entries are
    // included: the fill of a pour that goes has to be dropped too.
    std::vector<int32_t> uids;
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Obs || (e.view.flags & kAltViewNew))
            continue;
        const BlockBytes o = load(e.position);
        const int kind = getField(o.data(), ObsRec::obsKind);
        if (kind == ObsKindCopperPour || kind == ObsKindCopper)
            uids.push_back(getField(o.data(), ObsRec::uid));
    }
    return uids;
}

// The three block preferences of the context menus, each checked while it is in force: locked
// parts taken, hidden objects taken, tracks kept whole.
void addPreferenceItems() {
    const Preferences& p = preferences();
    // The third item is the inverse of its preference: it is checked while BLOCK_BREAK_TRACKS is
    // not 1.
    for (const auto& [command, on] : {std::pair{cmd::TakeLockedParts, p.BLOCK_SELECT_LOCKED == 1},
                                      std::pair{cmd::TakeHiddenObjects, p.BLOCK_SELECT_INVISIBLE == 1},
                                      std::pair{cmd::KeepTracksWhole, p.BLOCK_BREAK_TRACKS != 1}}) {
        if (on)
            host().contextMenuAddChecked(command);
        else
            host().contextMenuAdd(command);
    }
}

void dropPourFills(const std::vector<int32_t>& uids) {
    for (auto it = uids.rbegin(); it != uids.rend(); ++it)
        PourCacheDrop(*it);
}

// Removes the masters (and a boundary left in the design) as one kept level.
void removeMasters() {
    // Runs after the levels of the operation are popped, and opens its own. That way the master
    // also goes when the edit itself was discarded.
    AltPush();
    BlockRemoveMasterFP();
    const int b = blkState.outlineId;
    // outlineId may still be the number used for an outline that was never stored: with 40
    // obstacles it is 41 and out of range. The kind is checked as well, so that an ordinary
    // obstacle with that number is not deleted.
    if (b >= 1 && b <= header().obsCount) {
        BlockBytes o(size_t{ObsRec::bufferSize});
        ObsGet(b, o.data());
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBlockBorder) {
            const int32_t pos = AltPut(DbKind::Obs, b, 0, o.data());
            setEntryFlags(pos, kAltViewDelete, 0);
        }
    }
    AltPop(1);
    blkState.outlineId = 0;
}

// A successful pick ends box selection and stops the block from following the pointer, so that
// more objects can be picked. After a miss both stay as they were.
int toggleGrab() {
    const int r = blockTogglePicked();
    if (r) {
        setBoxMode(false);
        setFollow(0);
    } else {
        UBeep();
    }
    return r;
}

} // namespace blocktool

using namespace blocktool;

// Returns the highest-numbered block holder, or 0. The components are read one by one at every
// call, so loops fetch the number once beforehand. Callers that compare owners with -master must
// rule out 0 first, because an owner of 0 means a free object.
int blockMaster() {
    const DbRec h = header();
    uint8_t c[CompRec::size];
    for (int id = h.compCount; id >= 1; --id) {
        AltGet(DbKind::Comp, id, c);
        if (getField(c, CompRec::kindFlags) & CompKindBlockHolder)
            return id;
    }
    return 0;
}

int blockOutlineObstacle(int op) {
    // Both operations work on the current level and do nothing without one.
    if (depth() < 1)
        return 0;
    // Op 0 starts the outline; the caller must have set outlineId. Both corners begin at the
    // pointer, and corner 1 is marked as the picked one, so the first stays where it was clicked
    // while the second is carried.
    if (op == 0) {
        BlockBytes rec(size_t{ObsRec::bufferSize});
        const int id = blkState.outlineId;
        DbDefault(DbKind::Obs, rec.data(), id);
        setField(rec.data(), ObsRec::obsKind, ObsKindBlockBorder);
        const Point p = pointerSnapped();
        shape::setCorner(rec.data(), 0, p);
        shape::setCorner(rec.data(), 1, p);
        setField(rec.data(), ObsRec::cornerCount, int16_t(2));
        ObsCalcMinMax(rec.data());
        const int32_t pos = AltPut(DbKind::Obs, id, 0, rec.data());
        setEntryFlags(pos, kAltViewNew | EntrySelected, 0);
        pickedCorner(pos) = 1;
        return 1;
    }
    const int id = blkState.outlineId;
    if (id < 1)
        return 0;
    BlockBytes rec(size_t{ObsRec::bufferSize});
    AltGet(DbKind::Obs, id, rec.data());
    // The boundary needs an entry of its own in the level before it can be flagged as deleted
    // there.
    const int32_t pos = AltPut(DbKind::Obs, id, 0, rec.data());
    PaintObs(rec.data(), ModeErase, 0);
    setEntryFlags(pos, kAltViewDelete, 0);
    return 1;
}

int blockFromOutline() {
    BlockBytes rec(size_t{ObsRec::bufferSize});
    const int drawn = blkState.outlineId;
    if (drawn < 1 || AltFind(DbKind::Obs, drawn) == 0)
        return 0;
    AltGet(DbKind::Obs, drawn, rec.data());
    // Fewer than three corners enclose no area, so no block is made from them.
    if (getField(rec.data(), ObsRec::obsKind) != ObsKindBlockBorder || shape::count(rec.data()) < 3)
        return 0;
    // The drawn outline was never stored: it leaves the working set and is stored as the boundary.
    const int32_t pos = AltFind(DbKind::Obs, drawn);
    // Flagged as deleted, the drawn outline is not stored a second time next to the copy that
    // storeBoundary makes.
    setEntryFlags(pos, kAltViewDelete, EntrySelected);
    const int boundary = storeBoundary(rec);
    if (!boundary)
        return 0;
    return createFromBoundary(boundary, preferences().BLOCK_BREAK_TRACKS);
}

int blockFromBox() {
    BlockBytes rec = rectangleBoundary(dragBox());
    PaintObs(rec.data(), ModeNormal, 0);
    // The master has to exist before the members are gathered; BlockSelectTool places it before it
    // forwards the command.
    if (!masterMarked())
        return 0;
    const int boundary = storeBoundary(rec);
    if (!boundary)
        return 0;
    return createFromBoundary(boundary, preferences().BLOCK_BREAK_TRACKS);
}

// The boundary spans the extents of the design as its header gives them.
int blockFromDesign() {
    const DbRec h = header();
    BlockBytes rec = rectangleBoundary({h.minX, h.minY, h.maxX, h.maxY});
    const int m = blockMaster();
    if (!m)
        return 0;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, m, c);
    // The master goes to the middle of the design instead of the pointer, so the block turns about
    // its centre: extents of 1000 to 5000 put it at 3000. The sum is made in 64 bits because two
    // large coordinates could overflow.
    setField(c, CompRec::x, int32_t((int64_t(h.minX) + h.maxX) / 2));
    setField(c, CompRec::y, int32_t((int64_t(h.minY) + h.maxY) / 2));
    AltPut(DbKind::Comp, m, 0, c);
    const int boundary = storeBoundary(rec);
    if (!boundary)
        return 0;
    // Tracks are not broken here, whatever the preference says.
    return createFromBoundary(boundary, 0);
}

// Turns the components about the master. The results are collected first and written only if all
// of them fit in the workspace, so a refused turn changes nothing. The feedback is removed before
// and drawn again after, on both paths.
void blockRotate() {
    cursor(1);
    drawBlock(false);
    int step = header().rotationIncrement;
    // A full turn is 21600 units, so the fallback is a quarter turn.
    if (step <= 0)
        step = 5400;
    const BlockPlacement mp = masterPlacement();
    const int m = blockMaster();
    bool fits = true;
    std::vector<std::pair<int32_t, BlockBytes>> turned;
    for (const int32_t pos : movingComponents()) {
        AltView v{};
        BlockBytes c = load(pos, &v);
        if (v.id != m) {
            // ArcRotate works about the origin, so the position is made relative to the master and
            // shifted back afterwards. The master itself skips this step and keeps its place.
            int32_t x = getField(c.data(), CompRec::x) - mp.x, y = getField(c.data(), CompRec::y) - mp.y;
            ArcRotate(&x, &y, int16_t(step));
            const int64_t nx = int64_t(mp.x) + x, ny = int64_t(mp.y) + y;
            fits = fits && blockInWorkspace(nx) && blockInWorkspace(ny);
            setField(c.data(), CompRec::x, int32_t(nx));
            setField(c.data(), CompRec::y, int32_t(ny));
        }
        // The master turns too, which carries the shapes and texts it owns. The remainder keeps
        // the angle below a full turn: 18900 + 5400 = 24300 becomes 2700.
        setField(c.data(), CompRec::rotation,
                 int16_t((getField(c.data(), CompRec::rotation) + step) % 21600));
        turned.emplace_back(pos, std::move(c));
    }
    if (!fits) {
        refuse("The block would leave the workspace; it was not turned.");
    } else {
        for (auto& [pos, c] : turned) {
            // Only the view is wanted from this load; AltStore needs it to write the turned record
            // back to its entry.
            AltView v{};
            load(pos, &v);
            AltStore(&v, c.data());
        }
    }
    drawBlock(true);
    cursor(2);
    UStatusLineUpdate();
}

namespace {
BlockComponentDelete componentDelete = nullptr;
}

// With a hook installed, blockDelete just notes the parts and blockFinish calls the hook; without
// one, blockDelete removes them itself. The hook returns 1 when the parts may go.
void setBlockComponentDelete(BlockComponentDelete hook) {
    componentDelete = hook;
}

namespace {

bool isDeleted(const std::vector<int>& comps, int id) {
    return std::find(comps.begin(), comps.end(), id) != comps.end();
}

// The parts go, and every connection of the level still ending on one of them: an end on
// nothing would not load.
void deleteParts(const std::vector<int>& comps) {
    // Sees only what the working set holds, so connections that must go with their parts have to
    // be there already.
    for (const Entry& e : entries()) {
        if (e.view.flags & kAltViewDelete)
            continue;
        if (e.view.kind == DbKind::Comp && isDeleted(comps, e.view.id)) {
            setEntryFlags(e.position, kAltViewDelete, 0);
        } else if (e.view.kind == DbKind::Conn) {
            const BlockBytes c = load(e.position);
            if (isDeleted(comps, getField(c.data(), ConnRec::fromComp)) ||
                isDeleted(comps, getField(c.data(), ConnRec::toComp)))
                setEntryFlags(e.position, kAltViewDelete, 0);
        }
    }
}

} // namespace

// Obstacles and texts are flagged at once; components are collected, as their connections need
// care. Members taken out of the block stay on the board. The master is passed over because
// removeMasters takes it away later.
bool blockDelete() {
    std::vector<int> deletedComps;
    for (const Entry& e : entries()) {
        if (e.view.flags & (kAltViewInBlock | kAltViewDelete))
            continue;
        if (e.view.kind == DbKind::Comp) {
            const BlockBytes c = load(e.position);
            if (getField(c.data(), CompRec::kindFlags) & CompKindBlockHolder)
                continue;
            deletedComps.push_back(e.view.id);
        } else if (e.view.kind == DbKind::Obs || e.view.kind == DbKind::Text) {
            setEntryFlags(e.position, kAltViewDelete, 0);
        }
    }
    if (componentDelete) {
        // The parts stay until the block is dropped: their connections then end on them again
        // and the board edits take their pins out of their nets (blockFinish).
        blkState.deleting = deletedComps;
        return true;
    }
    // Brings all connections of the parts into the level, including those that were not part of
    // the block, so that deleteParts finds them.
    BlockBytes conn(size_t{ConnRec::bufferSize});
    for (const int comp : deletedComps) {
        for (int id = ConnCompFirst(comp); id != 0; id = ConnCompNext(comp, id)) {
            AltGet(DbKind::Conn, id, conn.data());
            AltPut(DbKind::Conn, id, 0, conn.data());
        }
    }
    deleteParts(deletedComps);
    return true;
}

// A block holds its tracks as obstacles made from connections, so the lock is set at their corners
// with the connection flag. Other obstacles and the members taken out are left alone.
void blockLockTracks() {
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Obs || (e.view.flags & (kAltViewDelete | kAltViewInBlock)))
            continue;
        AltView v{};
        BlockBytes o = load(e.position, &v);
        if (!(getField(o.data(), ObsRec::flags) & ObsFlagFromConnection))
            continue;
        for (int i = 0; i < shape::count(o.data()); ++i) {
            uint8_t* c = element(o.data(), ObsRec::corners, i);
            setField(c, ObsCorner::flags, int16_t(getField(c, ObsCorner::flags) | ConnCornerLocked));
        }
        AltStore(&v, o.data());
    }
}

// Two unrouted segments in a row become one by deleting the corner between them. With corner
// layers 1, 0, 0, 2, 0 the pair at corners 1 and 2 is found, corner 2 goes, and 1, 0, 2, 0
// remains.
void blockMergeUnrouted() {
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Conn || (e.view.flags & kAltViewDelete))
            continue;
        AltView v{};
        BlockBytes c = load(e.position, &v);
        bool changed = false;
        // The corners shift with each deletion, so the scan starts over until a pass finds
        // nothing. The bound j + 2 < n keeps the last corner, the connection's end, from being
        // deleted.
        for (bool again = true; again;) {
            again = false;
            const int n = getField(c.data(), ConnRec::cornerCount);
            for (int j = 0; j + 2 < n; ++j) {
                if (getField(element(c.data(), ConnRec::corners, j), ConnCorner::layer) == 0 &&
                    getField(element(c.data(), ConnRec::corners, j + 1), ConnCorner::layer) == 0) {
                    ConnCrnDelete(c.data(), j + 1, 1);
                    again = changed = true;
                    break;
                }
            }
        }
        if (changed)
            AltStore(&v, c.data());
    }
}

// Gives each net once, in ascending order, and leaves out numbers that name no net. It reads the
// working set, so blockFinish calls it before popping the levels.
std::vector<int> blockNetsHeld() {
    std::vector<int> nets;
    const int count = header().netCount;
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Conn || (e.view.flags & kAltViewDelete))
            continue;
        const int net = getField(load(e.position).data(), ConnRec::net);
        if (net >= 1 && net <= count && std::find(nets.begin(), nets.end(), net) == nets.end())
            nets.push_back(net);
    }
    std::sort(nets.begin(), nets.end());
    return nets;
}

// Drops the block and keeps the result. The order matters: the database turns the track shapes
// back, parts are deleted, connectivity is rebuilt, leftovers are freed from the master, the
// levels are kept, and then the master goes.
void blockFinish() {
    if (depth() < 1) {
        endOperation();
        return;
    }
    // The results are ignored on purpose: asking clears key presses from before, so that they do
    // not count against the work that follows.
    for (const PollKey k : {PollKey::Escape, PollKey::F1, PollKey::F2, PollKey::F3, PollKey::F9,
                            PollKey::ZoomIn, PollKey::ZoomOut})
        host().keyPressedSincePoll(k);
    AskInterruptReset();
    cursor(1);
    // The lines have to go before BlockRevert changes the entries from which they are computed.
    drawBlock(false);
    UNotifyPanes(cmd::Refresh);
    status("Restoring connections to database");
    BlockRevert();
    if (!blkState.deleting.empty()) {
        // The block's Delete: the board edits take the parts' pins out of their nets, the
        // connections across each pin joined; a refusal (a locked part) drops the block unchanged.
        const std::vector<int> parts = std::move(blkState.deleting);
        // A vector that was moved from has no guaranteed content, so it is cleared explicitly;
        // leftover numbers would delete parts at the next drop.
        blkState.deleting.clear();
        if (componentDelete(parts) != 1) {
            blockAbandon();
            return;
        }
        deleteParts(parts);
    }
    // Both this list and the nets below come from the working set, which popAll empties.
    const std::vector<int32_t> pours = collectPours();
    PourAltChanged(1);
    status("Restoring initial connectivity");
    const int r = MinimizeConnections();
    // Track shapes the database could not turn back stay as obstacles on the board; none stays
    // owned by the master, which goes.
    const int m = blockMaster();
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Obs || (e.view.flags & kAltViewDelete))
            continue;
        AltView v{};
        BlockBytes o = load(e.position, &v);
        if (m && getField(o.data(), ObsRec::owner) == -m) {
            const BlockPlacement mp = masterPlacement();
            // The shape gets its board coordinates while the master can still be asked for its
            // placement; with owner 0 they are read as absolute from then on.
            ObsRotate(o.data(), mp.x, mp.y, mp.rotation);
            setField(o.data(), ObsRec::owner, int16_t(0));
            AltStore(&v, o.data());
        }
    }
    blockMergeUnrouted();
    const std::vector<int> nets = blockNetsHeld();
    // Without pours or changed connections there is no full repaint below, so the entries are
    // painted here while they still exist.
    if (pours.empty() && r == 0)
        PaintAlt();
    popAll(1);
    removeMasters();
    // When the first pass changed the ratsnest, the nets of the connections the block held get
    // theirs again, now that the masters are gone.
    if (r > 0 && !nets.empty()) {
        status("Restoring final connectivity");
        AltPush();
        // Putting the nets into a fresh level gives the second pass something to work on, because
        // the levels of the block are already gone.
        std::vector<uint8_t> net(size_t{NetRec::size});
        for (const int id : nets) {
            NetGet(id, net.data());
            AltPut(DbKind::Net, id, 0, net.data());
        }
        MinimizeConnections();
        popAll(1);
    }
    if (!pours.empty() || r > 0) {
        dropPourFills(pours);
        if (window())
            URepaint(1);
    }
    AltPopUndoFile();
    status("Operation completed");
    endOperation();
}

// Discards the levels of the operation. The order is the same as in blockFinish: feedback and pour
// list first, as both need the entries, then the levels, then the master, and the undo file last.
void blockAbandon() {
    blkState.deleting.clear();
    setBoxMode(true);
    drawBlock(false);
    const std::vector<int32_t> pours = collectPours();
    popAll(0);
    if (!pours.empty())
        dropPourFills(pours);
    // Needed even though the edit was discarded: storeBoundary writes the boundary straight to the
    // design, outside the levels.
    removeMasters();
    AltPopUndoFile();
    if (window())
        URepaint(1);
    endOperation();
}

// Handles the start of a drawn boundary. The first click makes the outline in the level opened by
// BlockSelectTool and pushes a second one, since the vertex tool keeps the committed outline in
// level 1 and the drag in level 2.
int blockOutlineCallback(int command) {
    if (command == cmd::Pick) {
        blkState.outlineId = int16_t(header().obsCount + 1);
        blockOutlineObstacle(0);
        AltPush();
        vertexToolStart(tool::Block);
        return 1;
    }
    if (command == cmd::FollowPointer) {
        installCallback(blockOutlineCallback);
        return 1;
    }
    return 0;
}

namespace {

// Makes the block of what `build` gathers and shows it held; one that cannot be made ends the
// operation with a beep.
int takeBlock(int (*build)()) {
    // `build` has to return 1 for success. The block is then shown but does not follow the pointer
    // yet.
    if (build() == 1) {
        setFollow(0);
        drawBlock(true);
    } else {
        blockCallback(cmd::Cancel);
        UBeep();
    }
    return 1;
}

} // namespace

// Runs while a block is held. Each way out goes through blockFinish or blockAbandon, which remove
// the call-back; if the levels have vanished meanwhile, just the tool state is reset.
int blockCallback(int command) {
    if (depth() < 1) {
        endOperation();
        return 0;
    }
    EngineWindow* w = window();
    switch (command) {
    case cmd::FollowPointer:
        // The mode is saved on the first call only. A later one would find ModeArtwork, set below,
        // and the mode before it would be lost.
        if (!blkState.installed) {
            blkState.installed = true;
            blkState.savedMode = w ? w->mode : 0;
            blkState.moved = 0;
            if (w)
                w->mode = ModeArtwork;
        }
        installCallback(blockCallback);
        return 1;
    case cmd::PointerMoved: {
        cursor(3);
        // While the block does not follow, the anchor tracks the pointer, so the block does not
        // jump when following begins.
        if (follow() != 1) {
            blkState.anchor = pointerSnapped();
        } else {
            const Point p = pointerSnapped();
            if (p != blkState.anchor) {
                drawBlock(false);
                // The anchor advances only with a successful move. With the anchor at x = 100, a
                // move to 150 that is refused leaves it there, and the next one to 120 shifts the
                // block by 20, so block and pointer stay together.
                if (moveBlock(p.x - blkState.anchor.x, p.y - blkState.anchor.y)) {
                    blkState.anchor = p;
                    blkState.moved = 1;
                } else {
                    refuse("The block would leave the workspace.");
                }
                drawBlock(true);
            }
        }
        UStatusLineUpdate();
        return 1;
    }
    case cmd::BoxPick:
        setBoxMode(false);
        // One past the last obstacle is no stored boundary, so if the block cannot be made,
        // removeMasters finds nothing wrong to delete.
        blkState.outlineId = int16_t(header().obsCount + 1);
        return takeBlock(blockFromBox);
    case cmd::TakeBlock:
        return takeBlock(blockFromOutline);
    case cmd::Pick:
        restoreMode();
        // An unchanged block is discarded instead of dropped, which spares the rebuilding of the
        // connectivity.
        if (blkState.moved)
            blockFinish();
        else
            blockAbandon();
        return 1;
    case cmd::ToolReplaced:
        blockAbandon();
        return 1;
    case cmd::PickAdd:
        toggleGrab();
        return 1;
    case cmd::Cancel:
        if (entries().empty())
            return 1;
        // While the block is at rest, cancelling counts as a click and keeps earlier changes. Only
        // a block that follows the pointer is thrown away.
        if (follow() == 0)
            return blockCallback(cmd::Pick);
        restoreMode();
        blockAbandon();
        return 1;
    case cmd::RedrawTemp:
        drawBlock(true);
        return 1;
    case cmd::EraseTemp:
        drawBlock(false);
        return 1;
    case cmd::Rotate:
        blockRotate();
        blkState.moved = 1;
        return 1;
    case cmd::Delete:
        restoreMode();
        drawBlock(false);
        // The parts may only be noted here; blockFinish then carries the deletion out, so the two
        // calls belong together.
        blockDelete();
        blockFinish();
        return 1;
    case cmd::Lock:
        for (const Entry& e : entries()) {
            if (e.view.kind != DbKind::Comp || (e.view.flags & kAltViewDelete))
                continue;
            AltView v{};
            BlockBytes c = load(e.position, &v);
            setField(c.data(), CompRec::state,
                     uint16_t(getField(c.data(), CompRec::state) | CompStateLocked));
            AltStore(&v, c.data());
        }
        blockLockTracks();
        // Locking counts as a change. Without this the next click would abandon the block and lose
        // the locks.
        blkState.moved = 1;
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::Rotate, cmd::Lock, cmd::Delete, cmd::DropToggle, cmd::Undo, 0})
            host().contextMenuAdd(c);
        addPreferenceItems();
        return 1;
    default:
        return 0;
    }
}

// The tool while no block is held. A command that starts one opens the edit, places the master,
// installs blockCallback and sends it FollowPointer, which saves the mode, before the command
// itself is passed on.
int BlockSelectTool(int command) {
    EngineWindow* w = window();
    if (!w)
        return 0;
    Preferences& p = preferences();
    switch (command) {
    case cmd::PointerMoved:
        cursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
    case cmd::PickAdd:
        openUndoableEdit();
        placeMaster();
        setFollow(0);
        installCallback(blockCallback);
        blockCallback(cmd::FollowPointer);
        return blockCallback(command);
    case cmd::TakeBlock:
        UCancelTool();
        // The level and the undo file come from the click that began the outline, so none is
        // opened here. If cancelling the vertex tool left no level, the outline is gone and just
        // the undo file has to be closed.
        if (depth() == 0) {
            AltPopUndoFile();
            return 1;
        }
        placeMaster();
        setFollow(0);
        installCallback(blockCallback);
        blockCallback(cmd::FollowPointer);
        return blockCallback(44030);
    case cmd::Pick:
        // No master is placed yet; that waits for TakeBlock, when the outline is finished.
        openUndoableEdit();
        setFollow(1);
        installCallback(blockOutlineCallback);
        return blockOutlineCallback(cmd::Pick);
    case cmd::MenuInit:
        setBoxMode(true);
        prompt("");
        w->gridX = w->gridY = header().placeGrid[0];
        setFollow(1);
        return 1;
    case cmd::GridChanged:
        useShapeGrid(*w);
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::SelectAll, cmd::MinimiseConnections, cmd::Undo, 0})
            host().contextMenuAdd(c);
        addPreferenceItems();
        return 1;
    case cmd::AutoSelect:
    case cmd::SelectAll:
        // Ignored while another call-back holds the tool, so that a held block is not replaced.
        if (engine().toolCallback)
            return 1;
        openUndoableEdit();
        placeMaster();
        setFollow(0);
        installCallback(blockCallback);
        blockCallback(cmd::FollowPointer);
        setBoxMode(false);
        blkState.outlineId = int16_t(header().obsCount + 1);
        return takeBlock(blockFromDesign);
    case cmd::MinimiseConnections:
        if (w->mode == ModePlaceReconnect) {
            uigraph_sendCommand(cmd::FirstLayerKey);
        } else {
            MinimizeConnections();
        }
        return 1;
    case cmd::TakeLockedParts:
    case cmd::TakeHiddenObjects:
    case cmd::KeepTracksWhole: {
        // A reference into the preferences, so the change takes effect at once; the profile entry
        // below keeps it for later runs. KeepTracksWhole flips BLOCK_BREAK_TRACKS, the opposite of
        // what its menu item shows.
        int32_t& value = command == cmd::TakeLockedParts     ? p.BLOCK_SELECT_LOCKED
                         : command == cmd::TakeHiddenObjects ? p.BLOCK_SELECT_INVISIBLE
                                                             : p.BLOCK_BREAK_TRACKS;
        value = value ? 0 : 1;
        const char* key = command == cmd::TakeLockedParts     ? "BLOCK_SELECT_LOCKED"
                          : command == cmd::TakeHiddenObjects ? "BLOCK_SELECT_INVISIBLE"
                                                              : "BLOCK_BREAK_TRACKS";
        UWriteProfileString("PREFERENCES", key, std::to_string(value));
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace pcb
