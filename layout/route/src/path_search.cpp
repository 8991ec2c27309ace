/*
 * Marks the starting cells of a maze search between two ends of a connection, and later turns the
 * point where the two waves met into a list of board corners. mzSeed fills maze cells on the
 * source and target sides and records in a shared exit list what copper each cell leads to. After
 * the search, PathFind walks the direction codes from the meeting cell out to both sides and
 * merges the walks into one path. PathComplete then looks up both path ends in the exit list to
 * add the last pieces to pads or kept corners. The exit list must therefore stay untouched between
 * mzSeed and PathComplete, and mzGoal carries the ends, layers and meeting cell between the steps.
 */
#include "pcb/route/path_search.h"

#include "pcb/route/block_map.h"
#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "pcb/route/wave.h"
#include "router_internal.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {
// Filled while seeding and searched by PathEndComplete. The first entry matching a cell wins
// there, so the order of seeding decides which pad or connection a path end is given.
std::vector<MzExit> exits;
// Cell by cell record of the walks of one PathFind, which clears it first: the source walk, then
// the target walk, each going outward from the meeting cell.
std::vector<TraceStep> traceSteps;

int psX(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
int psY(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }
int psLayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
int psFlags(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::flags); }

// Clears the whole corner before filling it, so no field of an earlier corner survives. The
// coordinates come in by value, which lets a corner be rewritten from its own position.
void setCorner(uint8_t* c, int i, int32_t x, int32_t y, int layer, int32_t width, int via, int flags) {
    uint8_t* k = corner(c, i);
    std::memset(k, 0, ConnCorner::size);
    setField(k, ConnCorner::x, x);
    setField(k, ConnCorner::y, y);
    setField(k, ConnCorner::layer, uint8_t(layer));
    setField(k, ConnCorner::width, width);
    setField(k, ConnCorner::via, uint8_t(via));
    setField(k, ConnCorner::flags, uint16_t(flags));
}

// With attemptKind zero, target seeds are just marked in the map as something to run into;
// otherwise they are queued like source seeds and the target side grows a wave too.
bool queuedSeeds() { return mzGoal().attemptKind != 0; }

// Gives a cell next to a seed its code. A queued seed is left to WaveSeed; an unqueued one is
// written directly, provided the cell has no code yet and is not rippable.
int seedNeighbour(int x, int y, int layer, int code, int cost, bool queue, int viaLimit) {
    if (queue)
        return WaveSeed(x, y, layer, code, std::min(cost, kMaxWaveCost), viaLimit);
    uint8_t* c = mazeCellPtr(x, y, layer);
    if (c && (*c & 0x3F) == 0 && (*c & kUseMask) != kUseRippable) {
        *c = uint8_t((*c & kUseMask) | code);
        return 1;
    }
    return 0;
}

// A via number of zero, or one past the end of the table, costs 32767, the same ceiling that caps
// the listed costs. With three entries in the table, via 3 costs 32767.
int32_t viaCostOf(int via) {
    const auto& v = viaCosts();
    return via > 0 && via < int(v.size()) ? std::min(v[size_t(via)], 32767) : 32767;
}

} // namespace

const std::vector<MzExit>& exitList() { return exits; }
void ExitListClear() { exits.clear(); }
const std::vector<TraceStep>& lastBackTrack() { return traceSteps; }

// The kind tells PathEndComplete how to finish a path here: 0 on the pad's centre, 1 a straight
// piece to the pad, 2 and 3 a bend to the pad, 4 a window crossing, 5 a window edge, 6 a corner of
// a connection.
void ExitAdd(int comp, int pin, int conn, int cornerIndex, int x, int y, int layer, int kind, int sideCode) {
    MzExit e;
    e.comp = int16_t(comp), e.pin = int16_t(pin), e.conn = int16_t(conn), e.corner = int16_t(cornerIndex);
    e.cellX = int16_t(x), e.cellY = int16_t(y), e.layer = int16_t(layer);
    e.kind = kind;
    // The side must be passed alone, without a direction or seed code mixed in, or the comparison
    // fails and the exit lands on the target side.
    e.side = sideCode == kSideSource ? 1 : 0;
    exits.push_back(e);
}

// Marks one cell as a seed, together with its four neighbours and, for queued seeds, the same spot
// on other layers. Returns 1 when the cell carries the seed, and 0 when it is off the map, taken
// or rippable, which most callers use to decide whether to record an exit.
int SeedCell(int layer, int x, int y, int code, int cost, int viaLimit) {
    if (!layerRoutable(layer))
        routerFatal(2174005, 382);
    if (cost >= 8192)
        cost = kMaxWaveCost;
    uint8_t* c = mazeCellPtr(x, y, layer);
    if (!c)
        return 0;
    // Source seeds are queued in every attempt, since without them no wave would start.
    const bool queue = queuedSeeds() || (code & kSideSource);
    if (!queue) {
        if (*c & 0x3F)
            return 0;
    } else if (!WaveSeed(x, y, layer, code, cost, viaLimit)) {
        // A refused cell that already holds exactly this code still counts as seeded, so a second
        // object reaching the same cell can record its own exit.
        return (*c & 0x3F) == code ? 1 : 0;
    }
    // A rippable cell does not get the seed code and reports 0, so no exit is recorded by callers
    // that test the result.
    if ((*c & kUseMask) == kUseRippable)
        return 0;
    *c = uint8_t((*c & kUseMask) | code);
    const int side = code & kSideSource;
    // Each neighbour gets the code of the step back to the seed, as backTrack reads it: the cell
    // at x + 1 gets 20, which backTrack follows with --x, and the cell at y - 1 gets 17, followed
    // with ++y.
    const int nb[4][3] = {{1, 0, 20}, {-1, 0, 18}, {0, 1, 19}, {0, -1, 17}};
    for (const auto& n : nb) {
        const int nx = x + n[0], ny = y + n[1];
        if (!mazeCellPtr(nx, ny, layer))
            continue;
        seedNeighbour(nx, ny, layer, side | n[2], cost + MazeStepCost(nx, ny, layer, n[2]), queue, viaLimit);
    }
    const MzGoal& g = mzGoal();
    // The same spot on another layer gets the plane code of this layer, so a walk back from there
    // changes layer first and then meets the seed.
    if (queue && g.viasAllowed) {
        const int plane = MazePlaneOfLayer(layer);
        for (int l = 1; l <= layerCount() && l < 31; ++l) {
            if (l == layer || !layerRoutable(l) || !g.layerOn[l])
                continue;
            const int via = LayerPairVia(layer, l);
            if (!via || (ViaSiteGet(x, y, via) & 0x60))
                continue;
            const uint8_t* o = mazeCellPtr(x, y, l);
            if (!o || (*o & 0x3F))
                continue;
            // A seed without cost opens the other layer for the price of the via. A seed that
            // already has a cost, such as one along a window edge, pays 32767 for it.
            WaveSeed(x, y, l, side | plane, cost == 0 ? viaCostOf(via) : 32767, 0);
        }
    }
    return 1;
}

namespace {

// For a pad that is off the cell raster: walks away from it cell by cell and seeds the first cell
// that a stub and a sideways jog can reach without a clash. The direction in the code is the way
// back to the pad, so code 20, a step to lower x, makes the walk go to higher x.
void padOffSeed(int32_t px, int32_t py, int layer, int code, int comp, int pin) {
    const MazeGeometry& geo = mazeGeometry();
    const int side = code & kSideSource;
    const int d = code & 0x1F;
    const bool alongY = d == 17 || d == 19;
    const int step = (d == 17 || d == 18) ? -1 : 1;
    // Rounds to a whole grid point and doubles it, as cells are half a grid apart. With a grid of
    // 100, a pad 130 from the origin gives round(1.3) * 2 = cell 2.
    int x = int(std::lround(double(px - geo.originX) / geo.grid)) * 2;
    int y = int(std::lround(double(py - geo.originY) / geo.grid)) * 2;
    const int goal = mzGoal().objIndex;
    const int32_t half = mzGoal().trackWidth / 2;
    // The step comes before the test, so the cells tried lie 1 to 16 cells from the start and the
    // start cell itself is left out.
    for (int k = 0; k < 16; ++k) {
        if (alongY)
            y += step;
        else
            x += step;
        if (!cellInMap(x, y)) {
            trace("*padOffSeed out of range: xG = %d, yG = %d", x, y);
            return;
        }
        auto tryCell = [&](int tx, int ty) {
            if (!cellInMap(tx, ty) || !cellInArea(tx, ty))
                return false;
            const uint8_t* c = mazeCellPtr(tx, ty, layer);
            if (!c || (*c & 0x3F))
                return false;
            const int32_t bx = boardX(tx), by = boardY(ty);
            // The stub follows the walk from the pad, and the jog then crosses to the cell. Exit
            // kinds 2 (x first) and 3 (y first) keep this choice, so that PathEndComplete draws
            // the same bend that was tested here.
            const Seg stub = alongY ? Seg{px, py, px, by} : Seg{px, py, bx, py};
            const Seg jog = alongY ? Seg{px, by, bx, by} : Seg{bx, py, bx, by};
            // The goal's own object is handed to the clash test at half the track width. With no
            // goal object, index 0, the test is left out.
            if (goal && (!GatherIsEmpty(stub, ClassTrack, layer, half, goal, 0) ||
                         !GatherIsEmpty(jog, ClassTrack, layer, half, goal, 0)))
                return false;
            if (!SeedCell(layer, tx, ty, kCellSeed | side, 0, 1))
                return false;
            ExitAdd(comp, pin, 0, 0, tx, ty, layer, alongY ? 3 : 2, side);
            return true;
        };
        if (tryCell(x, y))
            return;
        // The second try is one cell to the side. The walk keeps the other coordinate even, so
        // this one lies on the half grid line beside it.
        if (tryCell(alongY ? x + 1 : x, alongY ? y : y + 1))
            return;
    }
}

// Seeds a rotated oblong pad at two points on its long axis, one towards each end, instead of at
// its centre.
void rotatedPadSeed(int32_t x, int32_t y, int padstack, int layer, int rotation, int comp, int pin, int side) {
    const PadDef d = padDef(padstack, layer);
    const int32_t a1 = d.ext[0], b1 = d.ext[1], a2 = d.ext[2], b2 = d.ext[3];
    // The extents reach from the pad's origin to either side, so the centre lies half their
    // difference away and the half size is half their sum. Extents 10 and 50 in x give a centre at
    // x + 20 and hx = 30.
    const int32_t ccx = (2 * x + a2 - a1) / 2, ccy = (2 * y + b2 - b1) / 2;
    const int32_t hx = x + a2 - ccx, hy = y + b2 - ccy;
    // Rotation counts 10800 units to the half turn, so 2700 is 45 degrees.
    const double t = rotation * M_PI / 10800.0;
    int32_t dx, dy;
    // The points lie the difference of the half sizes from the centre, along the longer side as
    // rotated. With hx = 60, hy = 20 and 45 degrees, dx and dy are both 40 * 0.707, cut to 28.
    // Equal half sizes put both points on the centre.
    if (hx >= hy)
        dx = int32_t((hx - hy) * std::cos(t)), dy = int32_t((hx - hy) * std::sin(t));
    else
        dx = int32_t((hx - hy) * std::sin(t)), dy = int32_t((hy - hx) * std::cos(t));
    const MazeGeometry& geo = mazeGeometry();
    for (int s : {1, -1}) {
        const int32_t px = ccx + s * dx, py = ccy + s * dy;
        const int gx = int(std::lround(double(px - geo.originX) / geo.grid)) * 2;
        const int gy = int(std::lround(double(py - geo.originY) / geo.grid)) * 2;
        const uint8_t* c = mazeCellPtr(gx, gy, layer);
        if (cellInArea(gx, gy) && c && (*c & 0x3F) == 0 && SeedCell(layer, gx, gy, kCellSeed | side, 0, 1))
            ExitAdd(comp, pin, 0, 0, gx, gy, layer, 1, side);
    }
}

} // namespace

// Seeds the pad at one end of the connection on each enabled layer where it exists. Returns 0 when
// the end has no component or the pad lies outside the search area. A result of 1 means the layers
// were gone through, not that a cell took a seed.
int PadSeed(int end, const uint8_t* conn, int side) {
    const ConnEnd e = end ? ConnEnd::To : ConnEnd::From;
    const int comp = getField(conn, ConnRec::comp(e)), pin = getField(conn, ConnRec::pin(e));
    if (comp == 0)
        return 0;
    const MazeGeometry& geo = mazeGeometry();
    const MzGoal& g = mzGoal();
    bool any = false;
    for (int l = 1; l <= layerCount(); ++l) {
        if (!layerRoutable(l) || !g.layerOn[l] || (mazeLayers()[size_t(l)].flags & 0x08))
            continue;
        const PadShape p = padShape(comp, pin, l);
        // Rounds to half grids here, unlike padOffSeed, because a pad centred on a half grid cell
        // can be seeded directly.
        const int x = int(std::lround(double(p.x - geo.originX) / geo.halfGrid));
        const int y = int(std::lround(double(p.y - geo.originY) / geo.halfGrid));
        // The position is tested before the pad's existence on the layer, so a position outside
        // the area ends the whole loop and not just this layer.
        if (!cellInArea(x, y))
            return 0;
        if (!p.exists || (p.flags & ThruPadOff))
            continue;
        any = true;
        if (p.angle != 0 && !p.round) {
            uint8_t c[CompRec::size];
            AltGet(DbKind::Comp, comp, c);
            rotatedPadSeed(p.x, p.y, p.padstack, l, p.angle, comp, pin, side);
            continue;
        }
        // Converting the cell back to board units shows whether the rounding moved the pad. With a
        // half grid of 50 from origin 0, a pad at 150 is cell 3 exactly, while one at 160 also
        // rounds to cell 3 but does not match and needs a bend.
        if (boardX(x) == p.x && boardY(y) == p.y) {
            ExitAdd(comp, pin, 0, 0, x, y, l, 0, side);
            SeedCell(l, x, y, kCellSeed | side, 0, 1);
        } else {
            // Each bit opens one way out of the pad: 0x40 to higher x, 0x04 to lower x, 0x10 to
            // higher y and 0x01 to lower y. The code passed on is that of the opposite step, back
            // to the pad.
            const int open = PadExits(comp, pin, l, nullptr);
            if (open & 0x40)
                padOffSeed(p.x, p.y, l, side | 20, comp, pin);
            if (open & 0x04)
                padOffSeed(p.x, p.y, l, side | 18, comp, pin);
            if (open & 0x10)
                padOffSeed(p.x, p.y, l, side | 19, comp, pin);
            if (open & 0x01)
                padOffSeed(p.x, p.y, l, side | 17, comp, pin);
        }
    }
    (void)any;
    return 1;
}

// Seeds a corner in the middle of a connection. A via there opens the enabled layers it is defined
// on, a layer without a via opens just that layer, and with neither all enabled routable layers
// are open. A failed seed is only traced.
void rouExit(int side, int32_t x, int32_t y, int layer, int via, int comp, int pin, int cornerIndex) {
    const int gx = cellX(x), gy = cellY(y);
    const MzGoal& g = mzGoal();
    if (via) {
        for (int l = 1; l <= layerCount(); ++l)
            if (layerRoutable(l) && g.layerOn[l] && ThruIsDefined(via, l)) {
                ExitAdd(comp, pin, g.connId, cornerIndex, gx, gy, l, 6, side);
                if (!SeedCell(l, gx, gy, kCellSeed | side, 0, 0))
                    trace("rouExit: can't seed via cell on L%d", l);
            }
        return;
    }
    if (layer) {
        if (g.layerOn[layer]) {
            ExitAdd(comp, pin, g.connId, cornerIndex, gx, gy, layer, 6, side);
            if (!SeedCell(layer, gx, gy, kCellSeed | side, 0, 1))
                trace("rouExit: Can't seed ending cell [%d,%d]L%d", gx, gy, layer);
        } else {
            trace("rouExit: lev %d not enabled", layer);
        }
        return;
    }
    for (int l = 1; l <= layerCount(); ++l)
        if (layerRoutable(l) && g.layerOn[l]) {
            ExitAdd(comp, pin, g.connId, cornerIndex, gx, gy, l, 6, side);
            if (!SeedCell(l, gx, gy, kCellSeed | side, 0, 0))
                trace("rouExit: can't seed end cell on L%d", l);
        }
}

// Takes maze cells, where rouExit takes board coordinates. The exit is recorded before the seed is
// tried, so it stays in the list even if the cell refuses.
void clippedExit(int side, int x, int y, int layer, int comp, int pin, int conn, int cornerIndex) {
    if (layerRoutable(layer)) {
        ExitAdd(comp, pin, conn, cornerIndex, x, y, layer, 4, side);
        if (!SeedCell(layer, x, y, kCellSeed | side, 0, 1))
            trace("clippedExit: can't seed crossing point");
    } else {
        trace("clippedExit: lev %d not enabled", layer);
    }
}

// Seeds a whole edge of the window for an end that lies beyond it, with costs rising away from the
// point nearest to that end.
void WindowEdgeSeed(int comp, int pin, int conn, int cornerIndex, int side) {
    const MzGoal& g = mzGoal();
    const MazeGeometry& geo = mazeGeometry();
    const int u = side ? g.srcEdge : g.tgtEdge;
    const int32_t* point = side ? g.srcPoint : g.tgtPoint;
    const int32_t* other = side ? g.tgtPoint : g.srcPoint;
    const auto& layers = mazeLayers();
    // Edge codes number a block of three by three, starting at low x and high y. Code 4 is the low
    // x column alone, 3 is both the high x column and the high y row, and 5 is the middle and
    // seeds nothing.
    const bool column = u % 3 == 1 || (u > 0 && u % 3 == 0);
    const bool row = (u >= 1 && u <= 3) || (u >= 7 && u <= 9);
    for (int l = 1; l <= layerCount(); ++l) {
        if (!layerRoutable(l) || !g.layerOn[l])
            continue;
        const MazeLayer& m = layers[size_t(l)];
        if (column) {
            const int x = u % 3 == 1 ? kBorderCells : 2 * geo.W - kBorderCells;
            int r = cellY(point[1]);
            // When the end's own row is off the map, the row of the other end becomes the cheapest
            // place to cross.
            if (r < 0 || r > 2 * geo.H)
                r = cellY(other[1]);
            // Crossing a column means travelling in x, so a layer on which x is the dearer
            // direction pays a via cost in advance. The row case below mirrors this.
            const int32_t base = m.xCost[0] > m.yCost[0] ? viaCosts()[0] : 0;
            for (int i = 15; i <= 2 * geo.H - 15; i += 2) {
                // Each cell away from r adds a third of the cost held in entry 0: at 30, a cell 6
                // away costs 60. The sum is done in 64 bits, and the cap of 8182 stays below the
                // 8192 at which SeedCell swaps in its own maximum.
                const int32_t cost = std::min<int64_t>(base + int64_t(layers[0].yCost[0]) * std::abs(i - r) / 3, 8182);
                if (SeedCell(l, x, i, kCellSeed | side, cost, 0))
                    ExitAdd(comp, pin, conn, cornerIndex, x, i, l, 5, side);
            }
        }
        if (row) {
            const int y = u <= 3 ? 2 * geo.H - kBorderCells : kBorderCells;
            int c = cellX(point[0]);
            if (c < 0 || c > 2 * geo.W)
                c = cellX(other[0]);
            const int32_t base = m.xCost[0] < m.yCost[0] ? viaCosts()[0] : 0;
            for (int i = 15; i <= 2 * geo.W - 15; i += 2) {
                const int32_t cost = std::min<int64_t>(base + int64_t(layers[0].xCost[0]) * std::abs(i - c) / 3, 8182);
                if (SeedCell(l, i, y, kCellSeed | side, cost, 0))
                    ExitAdd(comp, pin, conn, cornerIndex, i, y, l, 5, side);
            }
        }
    }
}

namespace {

// Seeds the corner next to b, at b + 1 going forward or b - 1 going backward, adding up the length
// cost in running. Returns 0 to stop the walk. A corner outside the area is passed over with 1, so
// the walk can come back in.
int seedConnCorner(const uint8_t* conn, int id, int b, int side, bool backward, int32_t& running) {
    const int n = connCount(conn);
    int k, layer, via;
    if (!backward) {
        if (b + 1 >= n)
            return 0;
        k = b + 1;
        // A segment's layer is stored on its first corner: b when going forward, but the neighbour
        // itself when going backward.
        layer = psLayer(conn, b);
        via = getField(corner(conn, k), ConnCorner::via);
    } else {
        if (b == 0)
            return 0;
        k = b - 1;
        layer = psLayer(conn, k);
        via = getField(corner(conn, k), ConnCorner::via);
    }
    if (layer > layerCount())
        routerFatal(2174084, layer);
    if (layer == 0 || (mazeLayers()[size_t(layer)].flags & 0x36))
        return 0;
    const int x = cellX(psX(conn, k)), y = cellY(psY(conn, k));
    if (cellInArea(x, y) && layerRoutable(layer)) {
        const MazeLayer& m = mazeLayers()[size_t(layer)];
        const int dx = std::abs(x - cellX(psX(conn, b))), dy = std::abs(y - cellY(psY(conn, b)));
        // Cells are half a grid, hence the division by two: 8 cells in x at a cost of 10 add 40.
        // The total only limits how far the walk goes; the seeds themselves cost nothing.
        running += (m.xCost[0] * dx + m.yCost[0] * dy) / 2;
        if (running > kMaxWaveCost)
            return 0;
        const ConnEnd end = backward ? ConnEnd::To : ConnEnd::From;
        const int comp = getField(conn, ConnRec::comp(end)), pin = getField(conn, ConnRec::pin(end));
        // The sign tells PathJoinConn which part of the connection to keep: negative for the part
        // back to its start, positive for the part on to its end.
        const int cornerIndex = backward ? b - 1 : -(b + 1);
        const MzGoal& g = mzGoal();
        if (via) {
            for (int l = 1; l <= layerCount(); ++l)
                if (layerRoutable(l) && g.layerOn[l] && ThruIsDefined(via, l) && SeedCell(l, x, y, kCellSeed | side, 0, 0))
                    ExitAdd(comp, pin, id, cornerIndex, x, y, l, 6, side);
        } else if (SeedCell(layer, x, y, kCellSeed | side, 0, 0)) {
            ExitAdd(comp, pin, id, cornerIndex, x, y, layer, 6, side);
        }
    }
    return 1;
}

} // namespace

// Walks the kept corners from both ends in turn, each walk stopping at its first refusal. With
// first 0, last 5 and both directions on, corners 1, 4, 2 and 3 are seeded in that order. The end
// corners are not seeded here, as the callers deal with them separately.
void SeedKeptPart(int last, int first, int side, int id, const uint8_t* conn, int forward, int backward) {
    int32_t fcost = 0, bcost = 0;
    while ((forward || backward) && first + 1 < last) {
        if (forward) {
            if (seedConnCorner(conn, id, first, side, false, fcost))
                ++first;
            else
                forward = 0;
        }
        if (backward && first < last) {
            if (seedConnCorner(conn, id, last, side, true, bcost))
                --last;
            else
                backward = 0;
        }
    }
}

namespace {
// Which end of the connection lies on the pad: 0 its start, 1 its end, -1 neither.
int padEndOf(const uint8_t* conn, int comp, int pin) {
    if (!conn)
        return -1;
    // A connection with both ends on the same pad is reported as 0, since its start is tested
    // first.
    if (getField(conn, ConnRec::fromComp) == comp && getField(conn, ConnRec::fromPin) == pin)
        return 0;
    if (getField(conn, ConnRec::toComp) == comp && getField(conn, ConnRec::toPin) == pin)
        return 1;
    return -1;
}
} // namespace

namespace {
// The connections of the list (the goal's own apart) that end on either pad of the goal: one walk
// of the list serves the sharing from both ends, as seeding changes no connection.
struct GoalPadConns {
    bool found = false;
    int comp[2] = {}, pin[2] = {};
    std::vector<int> on[2];
};

void findGoalPadConns(GoalPadConns& g, int own) {
    g.found = true;
    // The records are found in one run (the list's connections, in its order), then read.
    static std::vector<int> objs;
    // The buffers keep their size from call to call and are never shrunk, so entries from n on may
    // be left from an earlier call and must not be read.
    static std::vector<int16_t> ids;
    static std::vector<const void*> recs;
    const int first = urObjFirstConn(), last = std::min(urObjLastConn(), urObjCount());
    // An empty range, with last below first, gives a size of zero here and no passes below.
    const size_t most = size_t(std::max(0, last - first + 1));
    if (objs.size() < most)
        objs.resize(most), ids.resize(most), recs.resize(most);
    int n = 0;
    for (int i = first; i <= last; ++i) {
        const UrObj& u = urObj(i);
        if (u.kind != ObjConn || i == own)
            continue;
        objs[size_t(n)] = i;
        ids[size_t(n)] = u.id;
        ++n;
    }
    AltGetPtrs(DbKind::Conn, ids.data(), n, recs.data());
    const int comp0 = g.comp[0], comp1 = g.comp[1];
    for (int k = 0; k < n; ++k) {
        const auto* c = static_cast<const uint8_t*>(recs[size_t(k)]);
        if (!c)
            continue;
        const int fc = getField(c, ConnRec::fromComp), tc = getField(c, ConnRec::toComp);
        if (fc != comp0 && fc != comp1 && tc != comp0 && tc != comp1)
            continue; // most connections touch neither part
        const int fp = getField(c, ConnRec::fromPin), tp = getField(c, ConnRec::toPin);
        // A connection running between the two goal pads goes into both lists.
        for (int end = 0; end < 2; ++end)
            if ((fc == g.comp[end] && fp == g.pin[end]) || (tc == g.comp[end] && tp == g.pin[end]))
                g.on[end].push_back(objs[size_t(k)]);
    }
}

// Shares the pad at the connection's end; `goal` gives the connections on the goal's pads for
// the sharing from the goal itself, null for the connections reached from there.
void sharePadFrom(const uint8_t* conn, int end, int side, int depth, GoalPadConns* goal) {
    const ConnEnd e = end ? ConnEnd::To : ConnEnd::From;
    const int comp = getField(conn, ConnRec::comp(e)), pin = getField(conn, ConnRec::pin(e));
    if (comp == 0)
        return;
    const int pad = UrObjFindPad(comp, pin);
    // The shared flag marks a pad already on the current chain, which keeps a ring of connections
    // from recursing without end.
    if (pad == 0 || (urObj(pad).flags & kObjShared))
        return;
    trace("sharePad: %d.%d", comp, pin);
    // With the depth used up the pad is still seeded, but its connections are not followed.
    // Starting from 6, a chain reaches at most seven pads.
    if (PadSeed(end, conn, side) != 1 || depth <= 0)
        return;
    // Set after the early returns, so that every setting of the flag is matched by the clearing at
    // the end.
    urObj(pad).flags |= kObjShared;
    ConnBuffer other;
    const int own = mzGoal().objIndex;
    auto share = [&](int i) {
        UrObj& u = urObj(i);
        if (u.kind != ObjConn || i == own || (u.flags & kObjShared))
            return;
        // Most connections end elsewhere: their ends are read in place and only a connection
        // on this pad is copied out.
        const int at = padEndOf(static_cast<const uint8_t*>(AltGetPtr(DbKind::Conn, u.id)), comp, pin);
        if (at < 0)
            return;
        u.flags |= kObjShared;
        AltGet(DbKind::Conn, u.id, other.data());
        const int n = connCount(other.data());
        // Goes on to the pad at the far end first, then seeds the corners between. The deeper call
        // has its own buffer, so the copy here stays whole.
        sharePadFrom(other.data(), at == 0 ? 1 : 0, side, depth - 1, nullptr);
        SeedKeptPart(n - 1, 0, side, u.id, other.data(), 1, 1);
        // The flag covers the current chain alone: once cleared, the same connection can be
        // reached again through another pad.
        u.flags &= uint8_t(~kObjShared);
    };
    if (goal) {
        if (!goal->found)
            findGoalPadConns(*goal, own);
        for (const int i : goal->on[end])
            share(i);
    } else {
        // Seeding adds no objects: the list's reach holds for the whole walk.
        const int last = std::min(urObjLastConn(), urObjCount());
        for (int i = urObjFirstConn(); i <= last; ++i)
            share(i);
    }
    urObj(pad).flags &= uint8_t(~kObjShared);
}
} // namespace

// Builds the exit list and seeds source, target and then the copper sharing their pads. Returns 0
// for a goal without a valid net; 1 does not promise that any cell was seeded.
int mzSeed() {
    exits.clear();
    MzGoal& g = mzGoal();
    const int net = g.objIndex >= 1 && g.objIndex <= urObjCount() ? urObj(g.objIndex).net : 0;
    readHeader();
    if (net < 1 || net > header().netCount)
        return 0;
    uint8_t n[NetRec::size];
    NetGet(net, n);
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const uint8_t* conn = c.data();
    const int count = connCount(conn);
    const int fc = getField(conn, ConnRec::fromComp), fp = getField(conn, ConnRec::fromPin);
    const int tc = getField(conn, ConnRec::toComp), tp = getField(conn, ConnRec::toPin);
    // An end beyond the window is seeded along the whole edge when no layer is given, or at one
    // crossing cell when it is. The corner index is negated on the source side, because the part
    // kept there runs back to the connection's start.
    if (g.srcEdge) {
        if (g.srcLayer == 0)
            WindowEdgeSeed(fc, fp, g.connId, -g.crn1Index, kSideSource);
        else
            clippedExit(kSideSource, g.srcCell[0], g.srcCell[1], g.srcLayer, fc, fp, g.connId, -g.crn1Index);
    } else if (g.crn1Index == 0) {
        PadSeed(0, conn, kSideSource);
    } else {
        // The end is a corner inside the connection, so the route may start from it or from
        // anything before it: the pad and the kept corners are seeded too, unless the first corner
        // has either of flags 0x03.
        rouExit(kSideSource, g.srcPoint[0], g.srcPoint[1], g.srcLayer, getField(corner(conn, g.crn1Index), ConnCorner::via),
                fc, fp, -g.crn1Index);
        if (!(psFlags(conn, 0) & 0x03)) {
            PadSeed(0, conn, kSideSource);
            SeedKeptPart(g.crn1Index, 0, kSideSource, g.connId, conn, 1, 0);
        }
    }
    if (g.tgtEdge) {
        if (g.tgtLayer == 0)
            WindowEdgeSeed(tc, tp, g.connId, g.crn2Index, 0);
        else
            clippedExit(0, g.tgtCell[0], g.tgtCell[1], g.tgtLayer, tc, tp, g.connId, g.crn2Index);
    } else if (g.crn2Index == count - 1) {
        PadSeed(1, conn, 0);
    } else {
        rouExit(0, g.tgtPoint[0], g.tgtPoint[1], g.tgtLayer, getField(corner(conn, g.crn2Index), ConnCorner::via), tc, tp,
                g.crn2Index);
        // Mirrors the source side: the corners from the last one down towards crn2Index are walked
        // backward.
        if (!(psFlags(conn, count - 1) & 0x03)) {
            PadSeed(1, conn, 0);
            SeedKeptPart(count - 1, g.crn2Index, 0, g.connId, conn, 0, 1);
        }
    }
    // Other connections on the goal's pads are offered as starting copper too, unless the net
    // forbids reconnecting or noHop is set while the strategy index is zero.
    if (!(getField(n, NetRec::flags) & NetFlagNoReconnect) && (g.noHop == 0 || header().strategyIndex != 0)) {
        GoalPadConns onPads;
        onPads.comp[0] = fc, onPads.pin[0] = fp, onPads.comp[1] = tc, onPads.pin[1] = tp;
        if (!(psFlags(conn, 0) & 0x03))
            sharePadFrom(conn, 0, kSideSource, 6, &onPads);
        if (!(psFlags(conn, count - 1) & 0x03))
            sharePadFrom(conn, 1, 0, 6, &onPads);
    }
    return 1;
}

// ---- Path extraction ----

void BackTrackHop(int x, int y, int layer) {
    // Notes which connections the path runs over at a rippable cell, as pairs of object and
    // segment in hopObj and hopSeg, counted from 1.
    MzGoal& g = mzGoal();
    if (g.noHop)
        routerFatal(2165003);
    const int32_t bx = boardX(x), by = boardY(y);
    ObjList list;
    GatherClash(Seg{bx, by, bx, by}, ClassTrack, layer, mazeGeometry().grid, &list);
    ConnBuffer c;
    for (int i = 0; i < list.count; ++i) {
        const int o = list.index[size_t(i)];
        if (o <= 1 || urObj(o).kind != ObjConn)
            continue;
        // Looked up once per object, before its segments are read. Several segments found at this
        // cell can be noted, while later cells skip the object.
        bool known = false;
        for (int h = 1; h <= g.hopCount; ++h)
            known = known || g.hopObj[h] == o;
        if (known)
            continue;
        AltGet(DbKind::Conn, urObj(o).id, c.data());
        uint8_t a[AttrRec::size];
        if (AttrGet(AttrKeyNetLayer12, DbKind::Net, getField(c.data(), ConnRec::net), -1, a) == 1)
            continue;
        const int n = connCount(c.data());
        for (int s = n - 2; s >= 0; --s) {
            if (psLayer(c.data(), s) != layer || (psFlags(c.data(), s) & ConnCornerArcCentre) ||
                (psFlags(c.data(), s + 1) & ConnCornerArcCentre))
                continue;
            const Seg seg{psX(c.data(), s), psY(c.data(), s), psX(c.data(), s + 1), psY(c.data(), s + 1)};
            // The cell's point has to lie practically on the segment. Once kMaxHops is reached,
            // further hits are dropped silently.
            if (pointSegDist(bx, by, seg) < 1 && g.hopCount < kMaxHops) {
                ++g.hopCount;
                g.hopObj[g.hopCount] = int16_t(o);
                g.hopSeg[g.hopCount] = int16_t(s);
            }
        }
    }
}

// Follows the codes from the meeting cell to a seed and writes a corner at each change of code or
// layer. The first direction is passed in because the meeting cell holds one code, while both
// sides have to be walked from it. Returns 0 when the corners run out.
int backTrack(uint8_t* buffer, int startDir) {
    MzGoal& g = mzGoal();
    int x = g.meetCell[0], y = g.meetCell[1], layer = g.meetLayer;
    setCorner(buffer, 0, boardX(x), boardY(y), layer, g.trackWidth, 0, 0);
    int d = startDir & 0x1F;
    int i = 1;
    // The budget ends a walk caught in a ring of codes, which would otherwise never reach a seed.
    for (int budget = 999999; budget > 0; --budget) {
        const uint8_t* c = mazeCellPtr(x, y, layer);
        if (!c)
            routerFatal(2165015, d);
        if ((*c & kUseMask) == kUseRippable)
            BackTrackHop(x, y, layer);
        const int cost = MazeStepCost(x, y, layer, d);
        g.pathCost += cost;
        traceSteps.push_back({int16_t(x), int16_t(y), uint8_t(layer), uint8_t(d), cost});
        const int oldLayer = layer;
        switch (d) {
        case 17: ++y; break;
        case 18: ++x; break;
        case 19: --y; break;
        case 20: --x; break;
        case 21: ++x, ++y; break;
        case 22: ++x, --y; break;
        case 23: --x, --y; break;
        case 24: --x, ++y; break;
        case 25:
            // Arriving at the seed changed the code, so a corner normally stands here already.
            // Another is added when the walk began on the seed, when the corner before it was on a
            // different layer, or when the position differs.
            if (i == 1 || (i >= 2 && psLayer(buffer, i - 2) != layer) ||
                psX(buffer, i - 1) != boardX(x) || psY(buffer, i - 1) != boardY(y)) {
                setCorner(buffer, i, boardX(x), boardY(y), layer, g.trackWidth, 0, 0);
                ++i;
            }
            connSetCount(buffer, i);
            return 1;
        default:
            // Codes 1 to 16 name a plane: the walk stays at the same x and y and goes on from the
            // layer of that plane.
            if (d >= 1 && d <= 16) {
                layer = MazeLayerOfPlane(d);
                break;
            }
            trace("Impossible back track %02x at [%d,%d]L%d = %02x", d, x, y, layer, *c);
            routerFatal(2165015, d);
        }
        const uint8_t* n = mazeCellPtr(x, y, layer);
        if (!n)
            routerFatal(2165015, d);
        const int nd = *n & 0x1F;
        // Starting at x = 4 with codes 18, 18, 18 and then 17, the walk writes its next corner at
        // x = 7, where the code changes, and none at 5 or 6.
        if (nd != d || layer != oldLayer) {
            if (i > 250) {
                connSetCount(buffer, i);
                trace("backTrack: too many corners");
                return 0;
            }
            setCorner(buffer, i, boardX(x), boardY(y), layer, g.trackWidth, 0, 0);
            ++i;
        }
        d = nd;
    }
    routerFatal(2165011);
}

namespace {

// Stands in for a walk on a side that has no direction at the meeting cell: a two-corner piece to
// the nearest exit of that side. Without one, or if it is a window edge, the piece goes to the
// goal's own point with layer 0.
void seedExitPiece(uint8_t* buffer, int side) {
    const MzGoal& g = mzGoal();
    const MzExit* best = nullptr;
    int bestDist = 16000;
    for (const MzExit& e : exits) {
        if (e.side != side)
            continue;
        const int dd = std::abs(e.cellX - g.meetCell[0]) + std::abs(e.cellY - g.meetCell[1]);
        if (dd < bestDist)
            bestDist = dd, best = &e;
    }
    setCorner(buffer, 0, boardX(g.meetCell[0]), boardY(g.meetCell[1]), 0, g.trackWidth, 0, 0);
    if (best && best->kind != 5)
        setCorner(buffer, 1, boardX(best->cellX), boardY(best->cellY), best->layer, g.trackWidth, 0, 0);
    else if (side)
        setCorner(buffer, 1, g.srcPoint[0], g.srcPoint[1], 0, g.trackWidth, 0, 0);
    else
        setCorner(buffer, 1, g.tgtPoint[0], g.tgtPoint[1], 0, g.trackWidth, 0, 0);
    connSetCount(buffer, 2);
}

} // namespace

// Puts a via on each inner corner between two different layers, ignoring layer 0. With segment
// layers 1, 1, 2 the via goes on corner 2. Widths and flags are reset too, except on the last
// corner, which starts no segment.
void PathVias(uint8_t* path) {
    const int n = connCount(path);
    if (n < 2 || n > 999)
        routerFatal(2165070, n);
    const MzGoal& g = mzGoal();
    for (int i = 0; i < n; ++i) {
        uint8_t* k = corner(path, i);
        int via = 0;
        if (i > 0 && i < n - 1 && psLayer(path, i - 1) != psLayer(path, i) && psLayer(path, i - 1) && psLayer(path, i))
            via = LayerPairVia(psLayer(path, i - 1), psLayer(path, i));
        setField(k, ConnCorner::via, uint8_t(via));
        if (i < n - 1) {
            setField(k, ConnCorner::width, g.trackWidth);
            setField(k, ConnCorner::flags, uint16_t(0));
        }
    }
}

// Replaces the width of each segment with the net's own width for that layer, if it has one above
// zero. Locked corners and those on layer 0 are left alone. The attribute is looked up again only
// when the layer changes.
void PathNetWidths(uint8_t* path) {
    const int net = getField(path, ConnRec::net);
    const int n = connCount(path);
    int lastLayer = -1;
    int32_t width = 0;
    bool have = false;
    for (int i = 0; i + 1 < n; ++i) {
        const int layer = psLayer(path, i);
        if (!layer || (psFlags(path, i) & ConnCornerLocked))
            continue;
        if (layer != lastLayer) {
            uint8_t a[AttrRec::size];
            have = AttrGet(AttrKeyNetLayerWidth, DbKind::Net, net, layer, a) == 1;
            width = have ? getField(a, AttrRec::number) : 0;
            lastLayer = layer;
        }
        if (have && width > 0)
            setField(corner(path, i), ConnCorner::width, width);
    }
}

// Joins the walks from the meeting cell into one path from source to target. Returns 0 when
// neither side has a direction, leaving a direct two-corner path on layer 0, or when there are too
// many corners.
int PathFind(uint8_t* path) {
    MzGoal& g = mzGoal();
    ConnBuffer conn;
    AltGet(DbKind::Conn, g.connId, conn.data());
    // The header brings the net and the end pads along, which the later steps read from the path.
    std::memcpy(path, conn.data(), ConnRec::headerSize);
    g.hopCount = 0;
    g.pathCost = 0;
    traceSteps.clear();
    if (g.srcDir == 0 && g.tgtDir == 0) {
        trace("PathFind: no path to find");
        setCorner(path, 0, g.srcPoint[0], g.srcPoint[1], 0, g.trackWidth, 0, 0);
        setCorner(path, 1, g.tgtPoint[0], g.tgtPoint[1], 0, g.trackWidth, 0, 0);
        connSetCount(path, 2);
        return 0;
    }
    ConnBuffer src, tgt;
    if (g.srcDir & 0x1F) {
        if (!backTrack(src.data(), g.srcDir)) {
            trace("Too many corners");
            return 0;
        }
    } else {
        seedExitPiece(src.data(), 1);
    }
    if (g.tgtDir & 0x1F) {
        if (!backTrack(tgt.data(), g.tgtDir)) {
            trace("Too many corners");
            return 0;
        }
    } else {
        seedExitPiece(tgt.data(), 0);
    }
    const int ns = connCount(src.data()), nt = connCount(tgt.data());
    if (ns + nt >= 1000) {
        trace("Too many corners");
        return 0;
    }
    // Points in path order with the layer each was reached on; a corner's segment then takes
    // the layer of the corner after it.
    struct P {
        int32_t x, y;
        int layer;
    };
    std::vector<P> pts;
    // The source walk runs from the meeting cell outward, so it is added in reverse. The target
    // walk starts at its corner 1, as its corner 0 is the meeting cell again.
    for (int i = ns - 1; i >= 0; --i)
        pts.push_back({psX(src.data(), i), psY(src.data(), i), psLayer(src.data(), i)});
    for (int i = 1; i < nt; ++i)
        pts.push_back({psX(tgt.data(), i), psY(tgt.data(), i), psLayer(tgt.data(), i)});
    const int n = int(pts.size());
    // Moves the layers one corner forward: points reached on layers 1, 1 and 2 become corners with
    // layers 1, 2 and 0.
    for (int i = 0; i < n; ++i)
        setCorner(path, i, pts[size_t(i)].x, pts[size_t(i)].y, i + 1 < n ? pts[size_t(i + 1)].layer : 0, g.trackWidth, 0, 0);
    connSetCount(path, n);
    for (bool again = true; again;) {
        again = false;
        for (int j = 0; j + 2 < connCount(path); ++j) {
            const bool sameX = psX(path, j) == psX(path, j + 1) && psX(path, j + 1) == psX(path, j + 2);
            const bool sameY = psY(path, j) == psY(path, j + 1) && psY(path, j + 1) == psY(path, j + 2);
            // Drops the middle of three corners in one row or column when both segments share a
            // layer, then starts again, since the deletion moves the corners that follow.
            if ((sameX || sameY) && psLayer(path, j + 1) == psLayer(path, j)) {
                connDeleteCorner(path, j + 1);
                again = true;
                break;
            }
        }
    }
    // A single point is doubled, because PathVias stops the router on fewer than two corners.
    if (connCount(path) == 1) {
        connInsertCorner(path, 0);
        setField(corner(path, 0), ConnCorner::layer, g.meetLayer);
    }
    // The vias must come first: PathVias resets the widths to the track width, and would wipe out
    // those of the net.
    PathVias(path);
    PathNetWidths(path);
    return 1;
}

// Appends the corners of a connection from cornerIndex to its end, and takes over the pad it ends
// on.
void PathJoinConn(uint8_t* path, int connId, int cornerIndex, int layer) {
    const MzGoal& g = mzGoal();
    ConnBuffer c;
    AltGet(DbKind::Conn, connId, c.data());
    const int n = connCount(c.data());
    // Zero or a negative index asks for the part back to the start, so the connection is turned
    // round and the index converted. With 6 corners, -2 becomes 3, the same corner counted from
    // the other end.
    if (cornerIndex <= 0) {
        connReverse(c.data());
        cornerIndex = cornerIndex + n - 1;
    }
    if (cornerIndex < 1 || cornerIndex > n - 1)
        routerFatal(2165092, cornerIndex);
    int m = connCount(path);
    const int32_t jx = psX(c.data(), cornerIndex), jy = psY(c.data(), cornerIndex);
    // If the path already ends on the joining corner, the connection's corner replaces the last
    // one; otherwise the last corner starts a joining segment on the given layer.
    if (psX(path, m - 1) == jx && psY(path, m - 1) == jy) {
        --m;
    } else {
        uint8_t* last = corner(path, m - 1);
        setField(last, ConnCorner::layer, uint8_t(layer));
        setField(last, ConnCorner::via, uint8_t(0));
        setField(last, ConnCorner::flags, uint16_t(0));
        setField(last, ConnCorner::width, g.trackWidth);
    }
    for (int i = cornerIndex; i < n && m < ConnRec::maxCorners; ++i, ++m)
        std::memcpy(corner(path, m), corner(c.data(), i), ConnCorner::size);
    connSetCount(path, m);
    // The index of the first corner taken over. If the layers before and after it agree, the via
    // it brought along has no use and is removed.
    const int joined = m - (n - cornerIndex);
    if (joined > 0 && psLayer(path, joined) == psLayer(path, joined - 1))
        setField(corner(path, joined), ConnCorner::via, uint8_t(0));
    setField(path, ConnRec::toComp, getField(c.data(), ConnRec::toComp));
    setField(path, ConnRec::toPin, getField(c.data(), ConnRec::toPin));
    PathNetWidths(path);
}

// Decides about a path end with no recorded exit. It is accepted on its pad or on the goal's own
// point, where the kept part is joined on; otherwise a bit of the current pass decides whether an
// open end will do.
int PathEndAtPad(uint8_t* path, int side) {
    const MzGoal& g = mzGoal();
    const int n = connCount(path);
    const int comp = getField(path, ConnRec::toComp), pin = getField(path, ConnRec::toPin);
    if (comp) {
        const int layer = n >= 2 ? psLayer(path, n - 2) : 0;
        // Without a layer, the shape on layer 1 is asked for its position, and whether the pad
        // exists there is not tested.
        const PadShape p = padShape(comp, pin, layer ? layer : 1);
        if (p.x == psX(path, n - 1) && p.y == psY(path, n - 1) && (layer == 0 || p.exists))
            return 1;
    }
    if (side == 1 && g.crn1Index >= 1 && psX(path, n - 1) == g.srcPoint[0] && psY(path, n - 1) == g.srcPoint[1]) {
        PathJoinConn(path, g.connId, -g.crn1Index, 0);
        return 1;
    }
    if (side == 0 && g.crn2Index < g.cornerCount - 1 && psX(path, n - 1) == g.tgtPoint[0] && psY(path, n - 1) == g.tgtPoint[1]) {
        PathJoinConn(path, g.connId, g.crn2Index, 0);
        return 1;
    }
    readStrategy();
    return passWord(std::clamp<int>(g.pass, 0, 4)) & 0x0001;
}

// Finishes the last corner of the path, whichever side that is, by looking for the exit recorded
// at its cell. The caller turns the path round so that the side asked for comes last.
int PathEndComplete(uint8_t* path, int side) {
    const int n = connCount(path);
    if (n < 2)
        routerFatal(2165083, 671);
    const int x = cellX(psX(path, n - 1)), y = cellY(psY(path, n - 1));
    const int layer = psLayer(path, n - 2);
    const MzExit* hit = nullptr;
    // Layer 0 on the last segment matches an exit on any layer.
    for (const MzExit& e : exits)
        if (e.side == side && e.cellX == x && e.cellY == y && (e.layer == layer || layer == 0)) {
            hit = &e;
            break;
        }
    if (!hit)
        return PathEndAtPad(path, side);
    const MzGoal& g = mzGoal();
    // The path now ends on the pad of the exit, which may belong to another connection reached by
    // sharing and not to the goal.
    setField(path, ConnRec::toComp, hit->comp);
    setField(path, ConnRec::toPin, hit->pin);
    int32_t padX = psX(path, n - 1), padY = psY(path, n - 1);
    if (hit->comp) {
        const PadShape p = padShape(hit->comp, hit->pin, hit->layer);
        padX = p.x, padY = p.y;
    }
    const int lastLayer = psLayer(path, n - 2);
    switch (hit->kind) {
    case 0:
        return 1;
    case 1:
        connInsertCorner(path, n - 1);
        setCorner(path, n - 1, psX(path, n - 1), psY(path, n - 1), lastLayer, g.trackWidth, 0, 0);
        setCorner(path, n, padX, padY, 0, 0, 0, 0);
        return 1;
    case 2:
    case 3: {
        // Read before the insertions, which move the last corner. For a pad at (130, 210) and a
        // cell at (300, 200), kind 2 bends at (300, 210) and kind 3 at (130, 200), as padOffSeed
        // tested them.
        const int32_t lx = psX(path, n - 1), ly = psY(path, n - 1);
        connInsertCorner(path, n - 1);
        connInsertCorner(path, n - 1);
        setCorner(path, n - 1, lx, ly, lastLayer, g.trackWidth, 0, 0);
        if (hit->kind == 2)
            setCorner(path, n, lx, padY, lastLayer, g.trackWidth, 0, 0);
        else
            setCorner(path, n, padX, ly, lastLayer, g.trackWidth, 0, 0);
        setCorner(path, n + 1, padX, padY, 0, 0, 0, 0);
        return 1;
    }
    case 4:
    case 6:
        PathJoinConn(path, hit->conn, hit->corner, hit->layer);
        return 1;
    case 5:
        // The piece from the window edge to the kept corner gets layer 0 and not that of the exit.
        PathJoinConn(path, hit->conn, hit->corner, 0);
        return 1;
    default:
        return 0;
    }
}

// Finishes both ends on a copy, so a failure at either leaves the caller's path as it was. On
// success the path can come back with more corners, and its buffer must have room for them.
int PathComplete(uint8_t* path) {
    ConnBuffer copy;
    std::memcpy(copy.data(), path, size_t(ConnRec::sizeFor(connCount(path))));
    // Turned round, the source end comes last, where PathEndComplete works; turning it back puts
    // the target there for the second call.
    connReverse(copy.data());
    const int a = PathEndComplete(copy.data(), 1);
    connReverse(copy.data());
    const int b = a ? PathEndComplete(copy.data(), 0) : 0;
    if (!a || !b)
        return 0;
    connReduce(copy.data());
    std::memcpy(path, copy.data(), size_t(ConnRec::sizeFor(connCount(copy.data()))));
    return 1;
}

} // namespace pcb
