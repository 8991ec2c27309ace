/*
 * Carries one connection through its routing: startConn prepares the goal and the limits, then
 * oneAttempt is called repeatedly to search for a path, trace it and try to install it.
 * InstallPath opens a level of the edit store, rips the segments the path hops over, lets
 * processPath shove and check the path and re-route the hops, and then keeps or discards the whole
 * level. The file-wide work buffer holds the path between these steps, and the shared goal and
 * switches carry counts and flags. UrObjValidate builds the object list and the map that the
 * search needs, so it comes before them.
 */
#include "pcb/route/route_attempt.h"

#include "pcb/route/block_map.h"
#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/path_search.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/shove_path.h"
#include "pcb/route/wave.h"
#include "obstacle_kinds.h"
#include "router_internal.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/route_grid.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {
// Shared by the whole attempt: PrepConn, PathFind and RipRetryPop fill it, the shove may rewrite
// it, and InstallPath ends by reloading it from the edit store. A pointer from workBuffer()
// therefore sees different contents after each of these.
ConnBuffer work;
// The last path that differed from the one before it. oneAttempt compares new paths with it to
// notice a search that keeps finding the same way.
ConnBuffer previousPath;
ConnBuffer foundPath;
bool previousExists = false;
int32_t lastGrid = 0, lastShiftX = 0, lastShiftY = 0;

// A corner's layer belongs to the segment that starts there and runs to corner i + 1. Layer 0
// means the segment is unrouted, which is how hopRip rips one.
int raLayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
int raXY(const uint8_t* c, int i, bool y) { return y ? getField(corner(c, i), ConnCorner::y) : getField(corner(c, i), ConnCorner::x); }

// Only the corner count, positions and layers decide; paths that differ just in widths or vias
// count as the same.
bool samePath(const uint8_t* a, const uint8_t* b) {
    const int n = connCount(a);
    if (n != connCount(b))
        return false;
    for (int i = 0; i < n; ++i)
        if (raXY(a, i, false) != raXY(b, i, false) || raXY(a, i, true) != raXY(b, i, true) || raLayer(a, i) != raLayer(b, i))
            return false;
    return true;
}

int currentPass() {
    return std::clamp<int>(mzGoal().pass, 0, 4);
}

// The range is inclusive and is cut to the corners that exist, so callers may pass first - 1 when
// first is 0 (nothing happens) or SHRT_MAX for "to the end".
void setLatched(uint8_t* c, int from, int to, bool on) {
    for (int i = std::max(from, 0); i <= to && i < connCount(c); ++i) {
        uint8_t* k = corner(c, i);
        const uint16_t f = getField(k, ConnCorner::flags);
        setField(k, ConnCorner::flags, uint16_t(on ? (f | ConnCornerLatched) : (f & ~ConnCornerLatched)));
    }
}

// The part of a segment inside the routable area of the map (the segment itself when both ends
// are inside); false when none is.
bool clipToArea(Seg& s) {
    const MazeGeometry& geo = mazeGeometry();
    // The limits are in cells, of which there are two to each grid step, hence 2 * W and 2 * H.
    // The border cells at the edge are left out.
    const int lo = kBorderCells, hiX = 2 * geo.W - kBorderCells, hiY = 2 * geo.H - kBorderCells;
    // ClipSegment works on 16-bit values. A far cell such as 40000 would wrap to -25536 and land
    // on the other side of the window; clamped to 32000 it stays on its own side.
    auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, -32000, 32000)); };
    int16_t x1 = clamp16(cellX(s.x1)), y1 = clamp16(cellY(s.y1)), x2 = clamp16(cellX(s.x2)), y2 = clamp16(cellY(s.y2));
    auto in = [&](int x, int y) { return x >= lo && x <= hiX && y >= lo && y <= hiY; };
    if (in(x1, y1) && in(x2, y2))
        return true;
    if (!ClipSegment(&x1, &y1, &x2, &y2, lo, lo, hiX, hiY))
        return false;
    // Only an end that lay outside is moved. An end inside keeps its exact board position instead
    // of being rounded to its cell.
    if (!in(cellX(s.x1), cellY(s.y1)))
        s.x1 = boardX(x1), s.y1 = boardY(y1);
    if (!in(cellX(s.x2), cellY(s.y2)))
        s.x2 = boardX(x2), s.y2 = boardY(y2);
    return true;
}

// Whether a segment or via of a connection in the working set comes too close to an object of
// another net.
bool connectionClear(const uint8_t* c, int obj) {
    // Two passes: first the routed segments, then the vias on each layer where they have a pad.
    // obj is the connection's own number in the object list, handed to the gather so that the
    // search knows whose copper is being tested.
    const int n = connCount(c);
    for (int i = 0; i + 1 < n; ++i) {
        const int layer = raLayer(c, i);
        if (!layer || !layerRoutable(layer))
            continue;
        Seg s{raXY(c, i, false), raXY(c, i, true), raXY(c, i + 1, false), raXY(c, i + 1, true)};
        if (!clipToArea(s))
            continue; // copper beyond the routing window is checked from its own window
        // The segment is its centre line, so the copper reaches half the width to either side: a
        // width of 10 is tested with 5.
        if (!GatherIsEmpty(s, ClassTrack, layer, getField(corner(c, i), ConnCorner::width) / 2, obj, 0))
            return false;
    }
    for (int i = 0; i < n; ++i) {
        const int via = getField(corner(c, i), ConnCorner::via);
        if (!via || !cellInArea(cellX(raXY(c, i, false)), cellY(raXY(c, i, true))))
            continue; // a via beyond the routing window is checked from its own window
        for (int l = 1; l <= layerCount(); ++l) {
            // A via can have a different pad on each layer, or none (shape 0), so its definition
            // is fetched layer by layer.
            const PadDef d = padDef(via, l);
            if (!d.shape || !layerRoutable(l))
                continue;
            // A via is tested as a segment of no length at its corner, with the pad's extent as
            // its reach.
            const Seg s{raXY(c, i, false), raXY(c, i, true), raXY(c, i, false), raXY(c, i, true)};
            if (!GatherIsEmpty(s, ClassVia, l, d.ext[0], obj, 0))
                return false;
        }
    }
    return true;
}

} // namespace

uint8_t* workBuffer() { return work.data(); }
const uint8_t* lastFoundPath() { return foundPath.data(); }

// Tests the connections changed in the edit store, so it covers ripped and shoved neighbours as
// well as the path itself. It stops at the first one that is too close; deleted entries and
// connections not in the object list are passed over, and with no entries the answer is 1.
int RouteInstallCheck() {
    // Each entry is loaded whole before it is read: one buffer for every check (clearing 84 KB
    // for each installation cost more than the check).
    static std::vector<uint8_t> rec(64 * 1024 + ConnRec::bufferSize);
    const int n = AltGetMax();
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        AltLoad(p, &v, rec.data());
        if (v.kind != DbKind::Conn || (v.flags & kAltViewDelete))
            continue;
        const int obj = UrObjFindConn(v.id);
        if (obj && !connectionClear(rec.data(), obj))
            return 0;
    }
    return 1;
}

namespace {
// The hooks may stay null: without a shove hook the path is taken as it is and goes straight to
// the clearance test, and the other two steps are skipped.
ShoveHook installedShove = nullptr;
InstallTidyHook installTidy = nullptr;
PathRefusedHook pathRefused = nullptr;
} // namespace

void setShoveHook(ShoveHook hook) { installedShove = hook; }
void setInstallTidyHook(InstallTidyHook hook) { installTidy = hook; }
void setPathRefusedHook(PathRefusedHook hook) { pathRefused = hook; }

// Puts the path into the edit store and the map, shoves, and returns 1 when the result is clear.
// On 0 the store and the map keep what was written, so the caller must have opened a level with
// AltPush and must undo it, as HopAttempt and InstallPath do.
int ShovePath(uint8_t* path) {
    MzGoal& g = mzGoal();
    // The path as it came, kept for a later attempt when the shove fails.
    ConnBuffer incoming;
    std::memcpy(incoming.data(), path, size_t(ConnRec::sizeFor(connCount(path))));
    // Neither a path that came from the retry list nor a hop's path is saved. oneAttempt hands
    // back the attempt used by a retry, so pushing the same path again could keep it going round
    // without using up the limit.
    const bool saving = !g.ripFail && !g.noHop;
    // An end outside the window reached through a seed on the window's edge: the path is
    // installed up to the edge.
    PathClipToWindow(path, g.srcEdge && !g.srcLayer, g.tgtEdge && !g.tgtLayer);
    snip(path);
    // The path replaces the connection in the level and in the routing map, so that later
    // searches of this installation (the hops) see it.
    ConnBuffer old;
    // The old connection is read before AltPut replaces it: ConnMap with 1 as its last argument
    // takes copper off the map and needs the old corners to do so. With 0 it puts copper on.
    AltGet(DbKind::Conn, g.connId, old.data());
    if (g.objIndex)
        ConnMap(old.data(), g.objIndex, 0, connCount(old.data()) - 1, 1);
    AltPut(DbKind::Conn, g.connId, g.objIndex, path);
    if (g.objIndex)
        ConnMap(path, g.objIndex, 0, connCount(path) - 1, 0);
    // Beyond an edge end the path runs over copper of the connection laid from another window:
    // only the part inside this window is shoved.
    ConnBuffer shoved;
    std::memcpy(shoved.data(), path, size_t(ConnRec::sizeFor(connCount(path))));
    PathClipToWindow(shoved.data(), g.srcEdge != 0, g.tgtEdge != 0);
    // Having no hook, or no object number, counts as a successful shove. The hook works on its own
    // copy and may change it.
    const bool shoveOk = !(installedShove && g.objIndex && !installedShove(shoved.data()));
    // A shove that rebuilt segments beside what could not move hands back the path to install
    // (only a path not cut at the window's edge).
    const int shovedCount = connCount(shoved.data());
    if (shoveOk && !g.srcEdge && !g.tgtEdge && g.objIndex &&
        (shovedCount != connCount(path) ||
         std::memcmp(shoved.data(), path, size_t(ConnRec::sizeFor(shovedCount))) != 0)) {
        // The map must lose the path while its corners are still in the buffer; only then are the
        // shoved corners stored, mapped and copied back, so that the caller's buffer agrees with
        // the store.
        ConnMap(path, g.objIndex, 0, connCount(path) - 1, 1);
        AltPut(DbKind::Conn, g.connId, g.objIndex, shoved.data());
        ConnMap(shoved.data(), g.objIndex, 0, shovedCount - 1, 0);
        std::memcpy(path, shoved.data(), size_t(ConnRec::sizeFor(shovedCount)));
    }
    if (!shoveOk || !connectionClear(shoved.data(), g.objIndex)) {
        // The segments that stay too close are blocked, so that the next search avoids them.
        ConnBuffer checked;
        std::memcpy(checked.data(), path, size_t(ConnRec::sizeFor(connCount(path))));
        doubleCheck(checked.data(), g.objIndex);
        // The path saved is the one that came in, since path may by now have been clipped, snipped
        // or replaced by the shove.
        if (saving)
            RipRetryPush(incoming.data(), RipRetryPriority());
        return 0;
    }
    return 1;
}

// Sets the cell under a board position to mark 27 and keeps its use bits. Cells in the border are
// ignored, and seeds and cells with mark 28 keep their code.
void PathMarkPoint(int layer, int32_t x, int32_t y) {
    const MazeGeometry& geo = mazeGeometry();
    const int fx = cellX(x), fy = cellY(y);
    if (fx < kBorderCells || fy < kBorderCells || fx > geo.FW - 1 - kBorderCells || fy > geo.FH - 1 - kBorderCells)
        return;
    uint8_t* c = mazeCellPtr(fx, fy, layer);
    if (!c)
        return;
    const int code = *c & 0x1F;
    if (code == kCellSeed || code == kCellMark28)
        return;
    // A path that was just found cannot run over border cells or cells blocked for good, so
    // meeting one means that the map and the path disagree.
    if (code == kCellBlockedForGood || code == kCellBorder)
        routerFatal(53595, code);
    *c = uint8_t((*c & kUseMask) | kCellMark27);
}

// Marks the middle of the path in work after it has come up repeatedly, leaving its ends open so
// that the goals can still be reached. With 6 corners the segments are 0 to 4 and 1 to 3 are
// candidates; when segments 0 and 4 are both routed, only segment 2 is marked.
void PathMarkCells() {
    const uint8_t* w = work.data();
    const int n = connCount(w);
    const int32_t g = std::max(mazeGeometry().grid, 1);
    for (int i = 1; i <= n - 3; ++i) {
        if (i == 1 && raLayer(w, 0))
            continue;
        if (i == n - 3 && raLayer(w, n - 2))
            continue;
        int32_t x = raXY(w, i, false), y = raXY(w, i, true);
        const int32_t tx = raXY(w, i + 1, false), ty = raXY(w, i + 1, true);
        const int layer = raLayer(w, i);
        // Walks in grid steps, both axes at once, and the min and max make it land exactly on the
        // end: with a grid of 10, from 0 to 25 it visits 0, 10, 20 and 25. The guard bounds the
        // number of steps.
        for (int guard = 0; guard < 100000; ++guard) {
            PathMarkPoint(layer, x, y);
            if (x == tx && y == ty)
                break;
            if (x != tx)
                x = x < tx ? std::min(x + g, tx) : std::max(x - g, tx);
            if (y != ty)
                y = y < ty ? std::min(y + g, ty) : std::max(y - g, ty);
        }
    }
}

// Must succeed before oneAttempt is called for a connection: it resets the counters, the retry
// list and the previous path that oneAttempt relies on. It returns 0 when there is no valid map or
// the goal cannot be prepared.
int startConn() {
    trace("startConn: begin");
    MzGoal& g = mzGoal();
    RouteSwitches& sw = routeSwitches();
    // A rebuilt list may number its objects differently, so the goal's object number is looked up
    // again by connection.
    if (!urObjValid()) {
        UrObjValidate(0);
        g.objIndex = uint16_t(UrObjFindConn(g.connId));
    }
    if (!sw.mapValid)
        return 0;
    MazeReset(0, 1);
    sw.optionBits &= uint16_t(~kOptLoopPrevent);
    g.ripBack = 1;
    g.pathCost = 0;
    trace("startConn: MzGoal->crn1Index == %d, MzGoal->crn2Index == %d", g.crn1Index, g.crn2Index);
    if (PrepConn(work.data()) != 1)
        return 0;
    {
        uint8_t* w = work.data();
        // Latches left on the connection are cleared and stored in a level of their own. AltPop(1)
        // keeps that level, while AltPop(0) would discard it.
        setLatched(w, 0, connCount(w) - 1, false);
        AltPush();
        AltPut(DbKind::Conn, g.connId, g.objIndex, w);
        AltPop(1);
    }
    g.ripBack = 1;
    readStrategy();
    // A via value of 100 or more in the current pass forbids vias altogether.
    g.viasAllowed = passByte(SfRec::viaValues, currentPass()) < 100 ? 1 : 0;
    g.hopCount = 0;
    g.allowLonger = 0;
    if (urObjValid())
        UrObjConnFlagsClear(kObjNoRip);
    sw.samePathCount = 0;
    RipRetryReset();
    // An empty previous path cannot match a first path that has corners, so that path is always
    // tried.
    connSetCount(previousPath.data(), 0);
    previousExists = true;
    sw.attemptsLeft = g.iterateLimit;
    // Fast searching caps the attempts at 2 but does not raise a lower limit: 10 becomes 2, 1
    // stays 1.
    if (fastPass()) {
        sw.attemptsLeft = std::min<int16_t>(sw.attemptsLeft, 2);
        g.fastSearch = 1;
    } else if (g.fastSearch) {
        sw.attemptsLeft = std::min<int16_t>(sw.attemptsLeft, 2);
    }
    int routing = 0;
    for (int l = 1; l <= layerCount(); ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        if (getField(lev, LevRec::flags) & LevFlagRouting)
            ++routing;
    }
    // The first case that applies wins, and the second chance is used up by this start. Otherwise
    // the number of routing layers decides: 4 or fewer give 300, 5 to 8 give 200, and 9 or more
    // give 100.
    if (fastPass())
        g.shoveLevel = 0;
    else if (sw.secondChance)
        g.shoveLevel = 400;
    else if (g.attemptKind == int32_t(AttemptKind::SweepNoWindows))
        g.shoveLevel = 300; // a sweep over the connection list shoves as hard as a board of few layers
    else
        g.shoveLevel = int16_t(routing > 8 ? 100 : routing >= 5 ? 200 : 300);
    // The via blocks are mapped again only when the shove level differs from the one they were
    // last mapped with.
    if (g.shoveLevel != sw.lastShoveLevel) {
        MapViaBlocks();
        sw.lastShoveLevel = g.shoveLevel;
    }
    sw.secondChance = 0;
    sw.repeats = 0;
    // The connection as it was before this attempt stays on screen while the route is sought.
    RoutePreviewShow(workBuffer());
    trace("startConn: end");
    return 1;
}

// Makes one try and tells the caller how to go on: 3 means installed, 4 stopped or no valid map, 1
// nothing left to try, and 0 call again. Some dead ends set pathCost to kNoMoreAttempts and return
// 0; the next call then returns 1, unless it still takes a path from the retry list.
int oneAttempt() {
    MzGoal& g = mzGoal();
    RouteSwitches& sw = routeSwitches();
    trace("oneAttempt: GridDoubled == %d", dispatchState().routeGridDoubled);
    sw.optionBits &= uint16_t(~kOptLoopPrevent);
    if (!sw.mapValid)
        return 4;
    if (!urObjValid()) {
        UrObjValidate(0);
        g.objIndex = 0;
    }
    if (g.objIndex == 0)
        g.objIndex = uint16_t(UrObjFindConn(g.connId));
    // These bits include 0x2000, which keeps the retry list below from being used. Bit 1 of
    // routerFlags also makes processPath skip its first check during a fast pass. Routing a single
    // connection does without these shortcuts.
    if (fastPass() && g.attemptKind != int32_t(AttemptKind::OneConnection)) {
        sw.routerFlags |= 1;
        sw.optionBits |= 0x2a21;
        sw.acceptCheckFailures = 1;
    } else {
        sw.routerFlags &= uint16_t(~1);
        sw.optionBits &= uint16_t(~0x2a21);
        sw.acceptCheckFailures = 0;
    }
    // Counted down before use: a limit of 2 leaves 1 and then 0 for two searches, and the third
    // call reaches -1 and ends the search.
    if (--sw.attemptsLeft < 0)
        g.pathCost = kNoMoreAttempts;
    // A path whose shove failed earlier is taken up again before a new search.
    if (passByte(SfRec::attempts, currentPass()) > 15 && !(sw.optionBits & 0x2000) && sw.shadowMap &&
        RipRetryPop(work.data())) {
        trace("UrRoute: starting RIP-FAIL");
        // A retry does not cost an attempt, so the one taken above is given back.
        ++sw.attemptsLeft;
        g.ripFail = 1;
        g.hopCount = 0;
        trace("oneAttempt: Before InstallPath");
        if (InstallPath() == 1)
            return 3;
        if (AskInterrupt())
            return 4;
        MazeReset(0, 0);
        return 0;
    }
    g.ripFail = 0;
    if (g.pathCost == kNoMoreAttempts)
        return 1;
    const int met = searchConnection();
    if (met < 0)
        return 1;
    // Even when the waves did not meet, a path is still traced if srcDir or tgtDir is set. Only
    // when both are zero is there nothing to trace, and the search ends.
    if (met != 1 || ((g.srcDir & 0x1F) == 0 && (g.tgtDir & 0x1F) == 0)) {
        if (g.srcDir == 0 && g.tgtDir == 0) {
            g.pathCost = kNoMoreAttempts;
            return AskInterrupt() ? 4 : 0;
        }
    }
    PathFind(work.data());
    // Kept apart for lastFoundPath(), because the installation overwrites work.
    std::memcpy(foundPath.data(), work.data(), size_t(ConnRec::sizeFor(connCount(work.data()))));
    trace("oneAttempt: After PathFind");
    if (!previousExists)
        routerFatal(53584);
    // A repeated path gives its attempt back, so samePathCount has to end the loop. The first
    // repeat is simply installed again, the second marks the path's cells and searches anew, the
    // third sets kOptLoopPrevent before installing, and the fourth gives up.
    if (samePath(work.data(), previousPath.data())) {
        ++sw.attemptsLeft;
        ++sw.repeats;
        ++sw.samePathCount;
        // A different path does not reset this counter, so a search that swings between a few
        // paths also ends, at the 21st repeat.
        if (sw.repeats > 20) {
            trace("UrRoute: Quasi infinite loop");
            g.pathCost = kNoMoreAttempts;
            return 0;
        }
        if (sw.samePathCount == 2) {
            PathMarkCells();
            MazeReset(0, 0);
            return 0;
        }
        if (sw.samePathCount == 3) {
            trace("UrRoute: MZ_LOOP_PREVENT flag being set");
            sw.optionBits |= kOptLoopPrevent;
        } else if (sw.samePathCount > 3) {
            trace("UrRoute: Infinite loop");
            g.pathCost = kNoMoreAttempts;
            return 0;
        }
    } else {
        sw.optionBits &= uint16_t(~kOptLoopPrevent);
        sw.samePathCount = 0;
        std::memcpy(previousPath.data(), work.data(), size_t(ConnRec::sizeFor(connCount(work.data()))));
    }
    trace("oneAttempt: Before InstallPath");
    if (InstallPath() == 1)
        return 3;
    if (AskInterrupt())
        return 4;
    if (fastPass() && g.attemptKind != int32_t(AttemptKind::OneConnection))
        MazeResetChanged(0, 0);
    else
        MazeReset(0, 0);
    return 0;
}

// Returns -1 when the goal cannot be seeded, otherwise the wave's result, where 1 means that the
// ends met.
int searchConnection() {
    constexpr int kSteps = 200000000;
    WaveReset();
    if (mzSeed() != 1)
        return -1;
    trace("searchConnection: After mzSeed");
    int met = WaveExpand(kSteps);
    // When the fast expansion misses, the search is run once more with WaveRun. The first wave has
    // used the maze, so maze, wave and seeds are set up afresh. A fast pass accepts the miss.
    if (met != 1 && fastExpansion() && !fastPass() && !AskInterrupt()) {
        MazeReset(0, 0);
        WaveReset();
        if (mzSeed() != 1)
            return -1;
        met = WaveRun(kSteps);
    }
    return met;
}

// Unroutes segment hopSeg[n] of connection hopObj[n] in the edit store and the map; n counts from
// 1. It returns 0 and changes nothing when the segment does not exist or an end lies outside the
// window.
int hopRip(int n) {
    MzGoal& g = mzGoal();
    const int o = g.hopObj[n], s = g.hopSeg[n];
    const int c = urObj(o).id;
    ConnBuffer buf;
    AltGet(DbKind::Conn, c, buf.data());
    trace("hopRip: Ripping up object %d, crn %d", o, s);
    const int count = connCount(buf.data());
    if (s < 0 || s + 1 >= count)
        return 0;
    auto inside = [&](int i) {
        const MazeGeometry& geo = mazeGeometry();
        const int32_t x = raXY(buf.data(), i, false), y = raXY(buf.data(), i, true);
        return x >= geo.originX && y >= geo.originY && x <= geo.originX + geo.W * geo.grid &&
               y <= geo.originY + geo.H * geo.grid;
    };
    if (!inside(s) || !inside(s + 1))
        return 0;
    // The segment leaves the map while the buffer still holds its layer. Afterwards its neighbours
    // are mapped again, since they share its corners; for segment 0 of a 3-corner connection that
    // is corners 0 to 2.
    ConnMap(buf.data(), o, s, s + 1, 1);
    setField(corner(buf.data(), s), ConnCorner::layer, uint8_t(0));
    ConnMap(buf.data(), o, std::max(s - 1, 0), std::min(s + 2, count - 1), 0);
    AltPut(DbKind::Conn, c, o, buf.data());
    return 1;
}

// Finds the corners between which a ripped connection must be re-routed. If only segment 3 was
// ripped, first is 3 and last is 4; routed segments between two ripped ones fall inside the range.
int HopRange(const uint8_t* ripped, int n, int* first, int* last) {
    const MzGoal& g = mzGoal();
    ConnBuffer db;
    ConnGet(urObj(g.hopObj[n]).id, db.data());
    const int count = connCount(ripped);
    auto candidate = [&](int i) {
        if (raLayer(ripped, i) != 0)
            return false;
        if (!SegInRouteArea(raXY(ripped, i, false), raXY(ripped, i, true), raXY(ripped, i + 1, false), raXY(ripped, i + 1, true), 0))
            return false;
        // A segment that ConnGet's record also has unrouted at the same place was open before the
        // hop, so re-routing it is not the hop's business.
        for (int k = 0; k + 1 < connCount(db.data()); ++k)
            if (raLayer(db.data(), k) == 0 && raXY(db.data(), k, false) == raXY(ripped, i, false) &&
                raXY(db.data(), k, true) == raXY(ripped, i, true) && raXY(db.data(), k + 1, false) == raXY(ripped, i + 1, false) &&
                raXY(db.data(), k + 1, true) == raXY(ripped, i + 1, true))
                return false;
        return true;
    };
    *first = *last = -1;
    for (int i = 0; i + 1 < count; ++i)
        if (candidate(i)) {
            *first = i;
            break;
        }
    for (int j = count - 1; j >= 1; --j)
        if (candidate(j - 1)) {
            *last = j;
            break;
        }
    return *last >= 0 ? 1 : 0;
}

// Marks the cells of the hopped segment and of its two neighbours after a failed hop, so that the
// next search is steered elsewhere.
void hopFail(int n) {
    MzGoal& g = mzGoal();
    const int o = g.hopObj[n], s = g.hopSeg[n];
    trace("hopFail: Marking crn %d of conn %d", s, urObj(o).id);
    ConnBuffer c;
    // Read with ConnGet and not from the edit store, where hopRip has set the segment's layer to 0
    // and the layer to mark would be lost.
    ConnGet(urObj(o).id, c.data());
    const MazeGeometry& geo = mazeGeometry();
    const int count = connCount(c.data());
    for (int k = s - 1; k <= s + 1; ++k) {
        if (k < 0 || k + 1 >= count)
            continue;
        const int layer = raLayer(c.data(), k);
        if (!layerRoutable(layer) || !g.layerOn[layer])
            continue;
        const int x1 = cellX(raXY(c.data(), k, false)), y1 = cellY(raXY(c.data(), k, true));
        const int x2 = cellX(raXY(c.data(), k + 1, false)), y2 = cellY(raXY(c.data(), k + 1, true));
        auto mark = [&](int x, int y) {
            if (x < kBorderCells || y < kBorderCells || x > geo.FW - 1 - kBorderCells || y > geo.FH - 1 - kBorderCells)
                return;
            uint8_t* cell = mazeCellPtr(x, y, layer);
            if (!cell)
                return;
            const int code = *cell & 0x1F;
            if (code == kCellMark27 || code == kCellMark28)
                return;
            if (code == kCellBlockedForGood || code == kCellBorder)
                routerFatal(y1 == y2 ? 53391 : 53392, code);
            *cell = uint8_t((*cell & kUseMask) | kCellMark27);
        };
        // Horizontal, vertical and 45-degree segments are walked cell by cell: (3,2) to (6,5)
        // marks (3,2), (4,3), (5,4) and (6,5). A segment at another angle is left unmarked.
        if (y1 == y2) {
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                mark(x, y1);
        } else if (x1 == x2) {
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                mark(x1, y);
        } else if (std::abs(x2 - x1) == std::abs(y2 - y1)) {
            const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
            for (int i = 0; i <= std::abs(x2 - x1); ++i)
                mark(x1 + i * sx, y1 + i * sy);
        }
    }
}

// Re-routes one ripped connection by making it the goal for a while and running the search, trace
// and shove steps on it. It returns 1 on success and also when there is nothing to re-route.
int HopAttempt(int n, int manual) {
    RouteSwitches& sw = routeSwitches();
    if (!sw.mapValid)
        routerFatal(53380);
    if (!sw.shadowMap)
        routerFatal(53381);
    MzGoal& g = mzGoal();
    const int o = g.hopObj[n];
    const int c = urObj(o).id;
    ConnBuffer ripped;
    AltGet(DbKind::Conn, c, ripped.data());
    uint8_t a[AttrRec::size];
    int first = -1, last = -1;
    if (AttrGet(AttrKeyNetLayer12, DbKind::Net, getField(ripped.data(), ConnRec::net), -1, a) == 1 ||
        !HopRange(ripped.data(), n, &first, &last))
        return 1;
    trace("hopPrep: Preparing to re-route object %d, firstCrn %d, lastCrn %d", o, first, last);
    // The goal is shared, so the whole of it is saved here. Any way out added below must pass the
    // restore at the end, or the main connection would go on with the hop's numbers.
    const MzGoal saved = g;
    g.objIndex = uint16_t(o);
    g.connId = int16_t(c);
    g.crn1Index = int16_t(first);
    g.crn2Index = int16_t(last);
    g.ripBack = 0;
    // This also keeps ShovePath from putting the hop's path on the retry list and processPath from
    // reporting it as refused.
    g.noHop = 1;
    g.ripFail = 0;
    g.viasAllowed = passByte(SfRec::viaValues, currentPass()) < 100 ? 1 : 0;
    // By hand, the routing settings' choice of behaviour restricts a hop: above 0 it keeps its
    // routed ends, gets no vias and few rounds; at 0 its latches go after a few rounds.
    int behaviour = 0;
    if (manual) {
        readStrategy();
        behaviour = getField(strategy().data(), SfRec::shoveIntensity);
        if (behaviour > 0)
            g.viasAllowed = 0;
    }
    const auto latchHop = [&](bool on, int from, int to) {
        ConnBuffer k;
        AltGet(DbKind::Conn, c, k.data());
        setLatched(k.data(), from, to, on);
        AltPut(DbKind::Conn, c, uint16_t(o), k.data());
    };
    MazeResetChanged(0, 1);
    if (manual && behaviour > 0) {
        // Only the corners outside the range are latched: with first 2, last 4 and 7 corners,
        // these are 0, 1, 5 and 6.
        latchHop(true, 0, first - 1);
        latchHop(true, last + 1, connCount(ripped.data()) - 1);
    }
    // The loop runs one round fewer than this number, so 4 or 24.
    const int tries = manual && behaviour > 0 ? 5 : 25;
    int result = 0;
    if (PrepConn(work.data()) == 1) {
        for (int round = 0; round < tries - 1; ++round) {
            // With 25 tries this holds at round 5, so the latches go after five failed rounds.
            if (manual && behaviour == 0 && tries - 1 - round == 19)
                latchHop(false, 0, connCount(ripped.data()) - 1);
            if (searchConnection() < 0) {
                trace("HopAttempt: Unable to seed");
                break;
            }
            if (!PathFind(work.data())) {
                trace("HopAttempt: No more paths");
                break;
            }
            // Each round has its own level, so a path that cannot be cleared is undone before the
            // next search. AltMap comes before AltPop(0), while the level still holds the entries
            // it has to work on.
            AltPush();
            if (PathComplete(work.data()) && ShovePath(work.data())) {
                trace("HopAttempt: Success!");
                AltPop(1);
                result = 1;
                break;
            }
            AltMap();
            AltPop(0);
            trace("HopAttempt: Unable to clear hop path");
            MazeResetChanged(0, 0);
        }
        if (!result)
            trace("hopAttempt: giving up");
    } else {
        trace("HopAttempt: the hop's goal could not be prepared (53378)");
    }
    // Shoving may have changed the number of corners, so the range is left open at the top and
    // setLatched cuts it.
    if (manual)
        latchHop(false, 0, SHRT_MAX);
    g = saved;
    return result;
}

// Does the work inside the level InstallPath opened: shove, first check, hops, tidying and final
// check. It may return 0 at any step without undoing anything; the caller does that.
int processPath(int manual) {
    MzGoal& g = mzGoal();
    RouteSwitches& sw = routeSwitches();
    if (manual) {
        AltGet(DbKind::Conn, g.connId, work.data());
        ConnBoxCorners(work.data(), g.crn1Index);
        AltPut(DbKind::Conn, g.connId, g.objIndex, work.data());
    } else if (PathComplete(work.data()) != 1) {
        return 0;
    }
    if (AskInterrupt())
        return 0;
    if (ShovePath(work.data()) != 1) {
        // Reported only for the main path of an automatic attempt, not for hops or work by hand.
        if (pathRefused && !g.noHop && !manual) {
            trace("InstallPath: before NearestSave");
            pathRefused(work.data());
        }
        trace("InstallPath: ShovePath FAILED");
        return 0;
    }
    if (AskInterrupt())
        return 0;
    trace("InstallPath: before CheckAlt");
    // Finds a bad path before time is spent on the hops. In a fast pass with bit 1 set it is
    // skipped; the final check below still runs.
    if (!(fastPass() && (sw.routerFlags & 1))) {
        sw.checkInProgress = 1;
        const int ok = RouteInstallCheck();
        sw.checkInProgress = 0;
        if (!ok) {
            trace("processPath: initial altCheck failure");
            if (!sw.acceptCheckFailures)
                return 0;
        }
    }
    if (sw.shadowMap && g.hopCount > 0) {
        // The hops search in the same maze as the main connection, so the save is paired with
        // MazeShadowSave(0) on success and on failure, there before hopFail sets its marks.
        MazeShadowSave(1);
        for (int n = g.hopCount; n >= 1; --n) {
            if (!HopAttempt(n, manual)) {
                trace("InstallPath: Hop Failed");
                MazeShadowSave(0);
                hopFail(n);
                return 0;
            }
        }
        MazeShadowSave(0);
    }
    if (AskInterrupt())
        return 0;
    if (!manual) {
        AltGet(DbKind::Conn, g.connId, work.data());
        setLatched(work.data(), 0, connCount(work.data()) - 1, false);
        AltPut(DbKind::Conn, g.connId, g.objIndex, work.data());
    }
    if (installTidy)
        installTidy();
    // The hops and the tidying have changed the store since the first check, so the connections in
    // it are tested again.
    sw.checkInProgress = 1;
    const int ok = RouteInstallCheck();
    sw.checkInProgress = 0;
    if (!ok) {
        // Even a fast pass, which goes on after a failed first check, never installs a path
        // that fails this one: it could join two nets.
        trace("processPath: final altCheck failure");
        return 0;
    }
    return 1;
}

// Installs the path in work as a whole or not at all: the rips, the shove and the hops share one
// level of the edit store, which is kept on 1 and discarded on 0.
int InstallPath() {
    MzGoal& g = mzGoal();
    WaveReset();
    AltPush();
    const int depth = AltGetDepth();
    bool allRipped = true;
    // The loop goes on after a failed rip, so that all hops that cannot be ripped are marked
    // before the next search.
    for (int i = 1; i <= g.hopCount; ++i)
        if (!hopRip(i)) {
            hopFail(i);
            allRipped = false;
        }
    int result = 0;
    if (allRipped && processPath(0) == 1)
        result = 1;
    trace("InstallPath: After processPath");
    g.ripFail = 0;
    if (depth < 1)
        routerFatal(53398);
    // An early return may leave deeper levels open; they are unmapped and discarded down to the
    // one opened here.
    while (AltGetDepth() > depth) {
        AltMap();
        AltPop(0);
    }
    // On success the old copper is taken off the map before the new is put on, and both happen
    // before AltPop closes the level.
    if (result == 1) {
        AltMapOld(1);
        AltMapAll(0);
    } else {
        AltMap();
    }
    AltPop(result);
    trace("InstallPath: After AltMap");
    // After the pop the store holds either the installed path or the connection as it was, so work
    // and the map are brought back in line with it.
    AltGet(DbKind::Conn, g.connId, work.data());
    if (g.objIndex)
        ConnMap(work.data(), g.objIndex, 0, connCount(work.data()) - 1, 0);
    trace("InstallPath: Finished");
    return result;
}

// ---- Validation of the object list and the map ----

namespace {
// The window is ordered min x, max x, min y, max y, but the box comes as left, bottom, right, top.
// Touching counts: with a window ending at 100, a box starting at 100 overlaps and one starting at
// 101 does not.
bool overlaps(const int32_t w[4], int32_t l, int32_t b, int32_t r, int32_t t) {
    return !(r < w[0] || t < w[2] || l > w[1] || b > w[3]);
}
int32_t displayWindow[4]; // min x, max x, min y, max y
} // namespace

// Counts what a list over the whole board would have to hold, without building it. Pads are
// counted once per footprint and remembered, -1 meaning not yet counted, because many components
// can share one footprint.
int64_t RouterObjectsOnBoard() {
    readHeader();
    // As the lists below would load them over the whole board, texts on any layer.
    std::vector<int> padsOf(size_t(std::max<int>(header().footprintCount, 0)) + 1, -1);
    int64_t n = header().connCount;
    for (int id = ObsBoardFirst(); id > 0; id = ObsNext(id))
        ++n;
    for (int id = TextBoardFirst(); id > 0; id = TextNext(id))
        ++n;
    uint8_t c[CompRec::size];
    for (int comp = 1; comp <= header().compCount; ++comp) {
        AltGet(DbKind::Comp, comp, c);
        const int fp = getField(c, CompRec::footprint);
        if (fp <= 0)
            continue;
        if (fp < int(padsOf.size())) {
            if (padsOf[size_t(fp)] < 0)
                padsOf[size_t(fp)] = padCount(comp);
            n += padsOf[size_t(fp)];
        }
        for (int id = ObsCompFirst(comp); id > 0; id = ObsNext(id))
            ++n;
        for (int id = TextCompFirst(comp); id > 0; id = TextNext(id))
            ++n;
    }
    return n;
}

// Lists the pads of components that touch the window; a component's box decides for all its pads.
// An interrupt empties the list and returns 0, and 0 also comes back when the list is no longer
// valid after the additions.
int DisplayListPads() {
    uint8_t c[CompRec::size];
    for (int id = 1; id <= header().compCount; ++id) {
        AltGet(DbKind::Comp, id, c);
        if (getField(c, CompRec::footprint) <= 0)
            continue;
        const DbBox b = getBox(c, CompRec::extents);
        if (!overlaps(displayWindow, b.left, b.bottom, b.right, b.top))
            continue;
        if (AskInterrupt()) {
            UrObjListReset();
            return 0;
        }
        const int pads = padCount(id);
        for (int p = 1; p <= pads; ++p)
            UrObjAdd(ObjPad, kObjListed | kObjNoRip, id, p, 0);
    }
    trace("%d pads in display list", urObjCount());
    return urObjValid() ? 1 : 0;
}

// Lists obstacles and texts, first the obstacles of the board and the components, then the texts
// of both. Board items carry 0 as their sub-number and component items the negative component
// number, which tells them apart.
int obsTextAdd() {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    auto kindListed = [](int k) { return obstacleKind(k).listed; };
    int added = 0;
    for (int id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::owner) < 0)
            routerFatal(65390, id);
        const DbBox b = getBox(o.data(), ObsRec::extents);
        if (!kindListed(getField(o.data(), ObsRec::obsKind)) || !overlaps(displayWindow, b.left, b.bottom, b.right, b.top))
            continue;
        const int16_t net = getField(o.data(), ObsRec::net);
        UrObjAdd(ObjObstacle, kObjListed | kObjNoRip, id, 0, net == ObsRec::noNet ? 0 : net);
        ++added;
    }
    uint8_t c[CompRec::size];
    for (int comp = 1; comp <= header().compCount; ++comp) {
        // Interrupts are polled at every eighth component only, to keep the loop quick.
        if ((comp & 7) == 0 && AskInterrupt()) {
            UrObjListReset();
            return 0;
        }
        AltGet(DbKind::Comp, comp, c);
        const DbBox cb = getBox(c, CompRec::extents);
        if (getField(c, CompRec::footprint) <= 0 || !overlaps(displayWindow, cb.left, cb.bottom, cb.right, cb.top))
            continue;
        for (int id = ObsCompFirst(comp); id > 0; id = ObsNext(id)) {
            // A component's obstacle is fetched with its component, unlike the board's own,
            // because the list needs its place on the board.
            ObsGetAbs(id, comp, o.data());
            if (!kindListed(getField(o.data(), ObsRec::obsKind)))
                continue;
            const int16_t net = getField(o.data(), ObsRec::net);
            UrObjAdd(ObjObstacle, kObjListed | kObjNoRip, id, -comp, net == ObsRec::noNet || net < 0 ? 0 : net);
            ++added;
        }
    }
    // One bit per routing layer: routing layers 1 and 4 give 0x12. Texts on layer 0 are listed
    // whatever the mask says.
    uint32_t mask = 0;
    for (int l = 1; l <= layerCount(); ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        if (getField(lev, LevRec::flags) & LevFlagRouting)
            mask |= 1u << l;
    }
    uint8_t t[TextRec::size];
    for (int id = TextBoardFirst(); id > 0; id = TextNext(id)) {
        TextGet(id, t);
        const int layer = getField(t, TextRec::layer);
        const DbBox b = getBox(t, TextRec::extents);
        if ((layer == 0 || (mask & (1u << layer))) && overlaps(displayWindow, b.left, b.bottom, b.right, b.top)) {
            UrObjAdd(ObjText, kObjListed | kObjNoRip, id, 0, kTextNet);
            ++added;
        }
    }
    for (int comp = 1; comp <= header().compCount; ++comp) {
        AltGet(DbKind::Comp, comp, c);
        const DbBox cb = getBox(c, CompRec::extents);
        if (getField(c, CompRec::footprint) <= 0 || !overlaps(displayWindow, cb.left, cb.bottom, cb.right, cb.top))
            continue;
        for (int id = TextCompFirst(comp); id > 0; id = TextNext(id)) {
            TextGetAbs(id, comp, t);
            const int layer = getField(t, TextRec::layer);
            if (layer == 0 || (mask & (1u << layer))) {
                UrObjAdd(ObjText, kObjListed | kObjNoRip, id, -comp, kTextNet);
                ++added;
            }
        }
    }
    trace("obsTextAdd: %d obstacles in display list", added);
    return urObjValid() ? 1 : 0;
}

// Connections are added without kObjNoRip, unlike pads, obstacles and texts. They are added in one
// run, so the last number minus the first plus one gives their count.
int DisplayListConns() {
    ConnBuffer c;
    for (int id = 1; id <= header().connCount; ++id) {
        AltGet(DbKind::Conn, id, c.data());
        if (connCount(c.data()) == 0)
            continue;
        const DbBox b = getBox(c.data(), ConnRec::extents);
        if (!overlaps(displayWindow, b.left, b.bottom, b.right, b.top))
            continue;
        if (AskInterrupt()) {
            UrObjListReset();
            return 0;
        }
        UrObjAdd(ObjConn, 0, id, 0, getField(c.data(), ConnRec::net));
    }
    trace("%d connections in display list", urObjLastConn() ? urObjLastConn() - urObjFirstConn() + 1 : 0);
    return urObjValid() ? 1 : 0;
}

void UrObjInvalidate() { UrResetLists(); }

// Brings the object list and the map up to date and returns 1, or reports the reason and returns
// 0. A nonzero reload replaces the list and maps only the connections again, when both were valid
// before.
int UrObjValidate(int reload) {
    // Maps made on another routing grid than the design's (the grid changed under route mode)
    // are of no use: the mode starts afresh, and the router with it, before anything is listed.
    if (!mzGridCurrent())
        uigraph_reenterMode();
    readHeader();
    RouteSwitches& sw = routeSwitches();
    if (header().boardShift[0] != lastShiftX || header().boardShift[1] != lastShiftY || header().gridDiv != lastGrid) {
        lastShiftX = header().boardShift[0], lastShiftY = header().boardShift[1], lastGrid = header().gridDiv;
    }
    if (header().initialised == 0 && header().layerCount == 0) {
        refuse(std::string("No design is open"));
        return 0;
    }
    readStrategy();
    bool anyRoutable = false;
    for (int l = 1; l <= header().layerCount; ++l)
        anyRoutable = anyRoutable || layerRoutable(l);
    if (!anyRoutable) {
        refuse(std::string("The routing strategy has no routing layer"));
        return 0;
    }
    EngineWindow* w = engine().currentWindow;
    // Outside route mode nothing is loaded, yet the answer is 1, so a caller that needs the map
    // must look at mapValid itself, as startConn and oneAttempt do.
    if (!sw.routerActive || (w && w->mode != ModeRoute)) {
        if (w && w->mode == ModeRoute)
            return 0;
        return 1;
    }
    if (reload == 0 && urObjValid())
        if (sw.mapValid)
            return 1;
    // Without a valid list and map there is nothing to build on, so the call becomes a full load.
    if (!(urObjValid() && sw.mapValid))
        reload = 0;
    const int sameGrid = mzGridInit();
    const MazeGeometry& g = mazeGeometry();
    // A map over the whole board lists what the view shows too; a window of the board lists
    // only itself, so that the board's other objects do not fill the list.
    const bool view = !g.windowed;
    displayWindow[0] = view ? std::min<int32_t>(g.originX, header().visMinX) : g.originX;
    displayWindow[1] =
        view ? std::max<int32_t>(g.originX + g.W * g.grid, header().visMaxX) : g.originX + g.W * g.grid;
    displayWindow[2] = view ? std::min<int32_t>(g.originY, header().visMinY) : g.originY;
    displayWindow[3] =
        view ? std::max<int32_t>(g.originY + g.H * g.grid, header().visMaxY) : g.originY + g.H * g.grid;
    // The connections are erased from the map before the list is rebuilt below, while the old
    // object numbers still apply.
    if (reload)
        MapEraseConns();
    if (reload || !urObjValid()) {
        trace("UrObjValidate: Loading obj");
        UrObjListInit();
        if (!obsTextAdd() || !DisplayListPads() || !DisplayListConns()) {
            // Marked invalid so that the next call loads again instead of using a half-filled
            // list.
            sw.mapValid = 0;
            UrObjListReset();
            refuse(AskInterrupt() ? std::string("Loading the routing objects was interrupted")
                                  : std::string("The routing window holds more objects than the router's list (16380)"));
            return 0;
        }
    }
    if (!sw.mapValid || reload) {
        trace("UrObjValidate: Loading map");
        const int r = (sw.mapValid && reload) ? MapConns() : MapAll();
        if (r != 1) {
            trace("UrObjValidate: Aborted");
            sw.mapValid = 0;
            refuse(std::string("Mapping the board for routing failed or was interrupted"));
            return 0;
        }
        sw.mapValid = 1;
    }
    MzGoal& goal = mzGoal();
    // Entries waiting in the edit store carry object numbers as tags, and the rebuilt list may
    // number differently, so each connection's tag is looked up again. With no open level only the
    // goal's number needs this.
    if (AltGetDepth() > 0) {
        const int n = AltGetMax();
        std::vector<uint8_t> rec(64 * 1024 + ConnRec::bufferSize);
        for (int p = 1; p <= n; ++p) {
            AltView v{};
            AltLoad(p, &v, rec.data());
            if (v.kind == DbKind::Conn) {
                v.flags |= 0x100;
                v.tag = int16_t(UrObjFindConn(v.id));
                v.flags |= kAltViewNoTagCheck;
                AltStore(&v, rec.data());
            }
        }
    } else if (goal.objIndex && goal.connId) {
        goal.objIndex = uint16_t(UrObjFindConn(goal.connId));
    }
    (void)sameGrid;
    trace("UrObjValidate: Done");
    return 1;
}

} // namespace pcb
