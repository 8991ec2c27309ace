/*
 * Keeps a coarse grid of blocks for each mapped layer, where a block's four slots name the objects
 * that reach into it, so that a clearance search reads a few blocks instead of the whole object
 * list. A slot holds 0 when free, an object index, -net for several objects of one net, or the
 * marker 1. BlockMapAlloc has to size the grid first; the BlockMark functions then add an object
 * or, with mode 2, erase it, and mark the finer maze cells too while the maze is active. The
 * gather functions turn blocks back into object indices.
 */
#include "pcb/route/block_map.h"

#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"
#include "map_rows.h"
#include "router_internal.h"

#include <algorithm>
#include <new>
#include <vector>

namespace pcb {

using namespace route_detail;

namespace {

// blocks[layer][row * columns + col]
std::vector<std::vector<BlockCell>> blocks;
// One more than the grid steps W and H, because blocks are centred on the grid points and both end
// points have one.
int columns = 0, rows = 0;

// Rounds towards minus infinity for positive b, where plain division would round a negative a
// towards zero: -1 over 10 gives -(10 / 10) = -1, not 0. Points left of or below the origin thus
// get negative blocks, which the callers clamp or reject.
int32_t floorDiv(int64_t a, int64_t b) { return int32_t(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// The Low and High forms differ on the border between two blocks, so a range from Low to High
// takes in both. With grid 100 and origin 0, coordinate 50 gives colLow 99 / 100 = 0 and colHigh
// 100 / 100 = 1.
int colLow(int32_t a) {
    const MazeGeometry& g = mazeGeometry();
    return floorDiv(int64_t(a) + g.grid / 2 - 1 - g.originX, g.grid);
}
int colHigh(int32_t c) {
    const MazeGeometry& g = mazeGeometry();
    return floorDiv(int64_t(c) + g.grid / 2 - g.originX, g.grid);
}
int rowLow(int32_t a) {
    const MazeGeometry& g = mazeGeometry();
    return floorDiv(int64_t(a) + g.grid / 2 - 1 - g.originY, g.grid);
}
int rowHigh(int32_t c) {
    const MazeGeometry& g = mazeGeometry();
    return floorDiv(int64_t(c) + g.grid / 2 - g.originY, g.grid);
}

// Layers count from 1, so entry 0 stays empty, as does the entry of a layer that got no blocks.
// Indexing blocks is valid only after this test.
bool haveLayer(int layer) { return layer >= 1 && layer < int(blocks.size()) && !blocks[size_t(layer)].empty(); }

// Net number behind a slot, be it merged (-net) or a single object. A free slot, an index past the
// object list and an object without a net give 0, so 0 must not be taken for a common net.
int netOfSlot(int16_t s) {
    if (s < 0)
        return -s;
    if (s == 0 || s > urObjCount())
        return 0;
    const int n = urObj(s).net;
    return n > 0 ? n : 0;
}

// Adds object index, of net b (0 for none), to a block.
void cellAdd(BlockCell& cell, int index, int b) {
    // The object or its net's merged slot (without a net, only the object).
    const int merged = b != 0 ? -b : index;
    for (int16_t s : cell)
        if (s == index || s == merged)
            return;
    // A free slot is taken before any merging, so single objects keep their own index, and can be
    // erased one by one, for as long as there is room.
    for (int16_t& s : cell)
        if (s == 0) {
            s = int16_t(index);
            return;
        }
    // The block overflowed before: the marker stays in front and slot 1 just holds the latest
    // object.
    if (cell[0] == 1) {
        cell[1] = int16_t(index);
        return;
    }
    // With four slots taken, room comes from folding two objects of one net into -net. Slots 5, 7,
    // 9, 12 of nets 3, 4, 4, 6 that get object 20 of net 8 become 5, -4, 20, 12. If the new
    // object's own net is met first, that slot turns into -net and covers the new object as well.
    for (int i = 0; i < 4; ++i) {
        const int d = netOfSlot(cell[size_t(i)]);
        if (d == 0)
            continue;
        if (d == b) {
            cell[size_t(i)] = int16_t(-b);
            for (int k = i + 1; k < 4; ++k)
                if (cell[size_t(k)] > 0 && netOfSlot(cell[size_t(k)]) == b)
                    cell[size_t(k)] = 0;
            return;
        }
        for (int k = i + 1; k < 4; ++k)
            if (cell[size_t(k)] > 0 && netOfSlot(cell[size_t(k)]) == d) {
                cell[size_t(i)] = int16_t(-d);
                cell[size_t(k)] = int16_t(index);
                return;
            }
    }
    // No two slots share a net, so the block gives up precision: the marker 1 makes the gather
    // functions report a blocked spot here, whichever objects were dropped.
    trace("Too many nets shorted with obj %d", index);
    cell[0] = 1;
    cell[1] = int16_t(-b);
}

// Layer 0 stands for every layer that has blocks. A layer without blocks is passed over silently,
// so fn may index blocks directly.
void forLayers(int layer, auto&& fn) {
    if (layer == 0) {
        for (int l = 1; l < int(blocks.size()); ++l)
            if (haveLayer(l))
                fn(l);
    } else if (haveLayer(layer)) {
        fn(layer);
    }
}

// A rectangle of blocks, clamped to the map; empty when c1 > c2.
struct BlockRect {
    int c1 = 1, r1 = 1, c2 = 0, r2 = 0;
};

// Adds the object to the blocks of the rectangle, passing over those of done (blocks that this
// object, of a net, was just added to: adding it again changes nothing); the rectangle clamped.
BlockRect markRect(int index, int c1, int r1, int c2, int r2, int layer, const BlockRect& done = {}) {
    // Index 1 is refused because in a slot it means an overflowed block, not an object.
    if (index < 2 || index > urObjCount())
        routerFatal(2171030, index);
    if (layer < 0 || layer > layerCount())
        routerFatal(2171032, layer);
    if (c1 > c2)
        std::swap(c1, c2);
    if (r1 > r2)
        std::swap(r1, r2);
    // Clamping comes after the swaps; a rectangle wholly off the map ends up with low above high
    // and returns the empty BlockRect, which the next call then ignores as done.
    c1 = std::max(c1, 0), r1 = std::max(r1, 0);
    c2 = std::min(c2, columns - 1), r2 = std::min(r2, rows - 1);
    if (c1 > c2 || r1 > r2)
        return {};
    const int net = std::max<int>(urObj(index).net, 0);
    // Without a net a block that ran out of slots can take the object again.
    const bool skip = net != 0 && done.c1 <= done.c2;
    forLayers(layer, [&](int l) {
        auto& b = blocks[size_t(l)];
        for (int r = r1; r <= r2; ++r) {
            const bool doneRow = skip && r >= done.r1 && r <= done.r2;
            for (int c = c1; c <= c2; ++c) {
                // Jumps to the last finished column; the loop's own increment then moves to the
                // first new one.
                if (doneRow && c >= done.c1 && c <= done.c2) {
                    c = done.c2;
                    continue;
                }
                cellAdd(b[size_t(r) * size_t(columns) + size_t(c)], index, net);
            }
        }
    });
    return {c1, r1, c2, r2};
}

// Gives back the maze cells of an emptied block: blocked cells become free, the other codes lose
// their use flags (as MazeCellsClear does, which also clears the shadow's while a hop runs).
void clearBlockCells(const MapRows& map, int c, int r, int layer) {
    // Block c spans maze cells 2c - 1 to 2c + 1, so neighbours share a line of cells: block 3 has
    // 5 to 7 and block 4 has 7 to 9.
    const MazeGeometry& g = mazeGeometry();
    const long plane = map.open() && !mzGoal().noHop ? map.planeOffset(layer) : -1;
    if (plane < 0) {
        MazeCellsClear(2 * c - 1, 2 * r - 1, 2 * c + 1, 2 * r + 1, layer);
        return;
    }
    const int x1 = std::max(0, 2 * c - 1), x2 = std::min(g.FW - 1, 2 * c + 1);
    for (int y = std::max(0, 2 * r - 1); y <= std::min(g.FH - 1, 2 * r + 1); ++y)
        if (uint8_t* cell = map.run(x1, y, plane, x2 - x1 + 1))
            for (uint8_t* end = cell + (x2 - x1 + 1); cell != end; ++cell) {
                // The mask drops the two top bits, and the comparison also ignores bit 0x20, so a
                // blocked cell is recognised with or without it.
                const uint8_t code = *cell & 0x3F;
                *cell = (code & 0x1F) == kCellBlocked ? 0 : code;
            }
}

// Clears the slots equal to index. A merged slot stays, since -net does not tell which objects it
// stands for, and so does an overflow marker when a real object is erased.
void eraseRect(int layer, int index, int c1, int r1, int c2, int r2) {
    if (index < 1 || index > urObjCount())
        routerFatal(2171040, index);
    if (layer < 0 || layer > layerCount())
        routerFatal(2171042, layer);
    if (c1 > c2)
        std::swap(c1, c2);
    if (r1 > r2)
        std::swap(r1, r2);
    c1 = std::max(c1, 0), r1 = std::max(r1, 0);
    c2 = std::min(c2, columns - 1), r2 = std::min(r2, rows - 1);
    const bool mapped = routeSwitches().mazeActive;
    const MapRows map;
    forLayers(layer, [&](int l) {
        auto& b = blocks[size_t(l)];
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                BlockCell& cell = b[size_t(r) * size_t(columns) + size_t(c)];
                bool hit = false;
                for (int16_t& s : cell)
                    if (s == index)
                        s = 0, hit = true;
                // Maze cells are given back only when this erase emptied the block; while another
                // slot is filled, the marks may belong to that object.
                if (hit && mapped && cell == BlockCell{})
                    clearBlockCells(map, c, r, l);
            }
    });
}

// True only when the whole box lies beyond one side; touching the border still counts as on the
// map. The far corner is computed in 64 bits because W times grid may not fit in 32.
bool outsideMap(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const MazeGeometry& g = mazeGeometry();
    const int64_t mx = int64_t(g.originX) + int64_t(g.W) * g.grid, my = int64_t(g.originY) + int64_t(g.H) * g.grid;
    return std::max(x1, x2) < g.originX || std::max(y1, y2) < g.originY || std::min(x1, x2) > mx ||
           std::min(y1, y2) > my;
}

// Walks block by block along the longer axis and marks a square of 2 * band + 1 blocks a side at
// each step; err collects the shorter axis and moves it one block when it exceeds the longer
// length. With grid 100 and e 250, band is 3 and the square 7 by 7. A segment within one block
// still gets one square, as the loops include their end.
void markLine(int index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t e) {
    const MazeGeometry& g = mazeGeometry();
    const int band = e / g.grid + 1;
    int c = colHigh(x1), r = rowHigh(y1);
    const int c2 = colHigh(x2), r2 = rowHigh(y2);
    const int w = std::abs(c2 - c), h = std::abs(r2 - r);
    const int sc = c2 > c ? 1 : -1, sr = r2 > r ? 1 : -1;
    int err = 0;
    // Each square overlaps the one before: only its new blocks take the object.
    BlockRect done;
    if (h < w) {
        for (int i = 0; i <= w; ++i) {
            done = markRect(index, c - band, r - band, c + band, r + band, layer, done);
            err += h;
            if (err > w)
                r += sr, err -= w;
            c += sc;
        }
    } else {
        for (int i = 0; i <= h; ++i) {
            done = markRect(index, c - band, r - band, c + band, r + band, layer, done);
            err += w;
            if (err > h)
                c += sc, err -= h;
            r += sr;
        }
    }
}

} // namespace

void ObjListClear(ObjList& list) {
    list.merged = 0;
    list.count = 0;
    list.seen = 0;
}

// Adds an index once. The 32 seen bits spare most scans: a clear bit proves the index is new,
// while a set one may come from another index, as 5 and 37 share bit 5, so the list is then
// searched.
void ObjListAdd(ObjList& list, int index) {
    if (list.count == 0)
        list.seen = 0;
    const uint32_t bit = 1u << (uint32_t(index) % 32);
    if (list.seen & bit)
        for (int i = 0; i < list.count; ++i)
            if (list.index[size_t(i)] == index)
                return;
    // A full list gets the marker 1 in place of its first entry, so a caller that tests the
    // entries meets a hard clash instead of trusting an incomplete list.
    if (list.count >= kObjListMax) {
        trace("Too many collisions");
        list.index[0] = 1;
        return;
    }
    list.index[size_t(list.count++)] = int16_t(index);
    list.seen |= bit;
}

// Sizes the map from the maze geometry, which must be set before, and returns 0 when the map is
// too large or memory runs out. Blocks go to routable layers and to those with none of the 0x36
// flags.
int BlockMapAlloc() {
    PadBandsForget(0);
    ObstacleBandsForget(0);
    const MazeGeometry& g = mazeGeometry();
    columns = g.W + 1;
    rows = g.H + 1;
    if (int64_t(layerCount()) * rows * 8 >= 131056 * 64 || columns >= 16382)
        return 0;
    try {
        blocks.assign(size_t(layerCount() + 1), {});
        for (int l = 1; l <= layerCount(); ++l)
            if (layerRoutable(l) || (mazeLayers().size() > size_t(l) && !(mazeLayers()[size_t(l)].flags & 0x36)))
                blocks[size_t(l)].assign(size_t(columns) * size_t(rows), BlockCell{});
    } catch (const std::bad_alloc&) {
        // With no layers left, haveLayer is false throughout, and the lookups answer as for an
        // absent layer.
        blocks.clear();
        return 0;
    }
    return 1;
}

void BlockMapClear() {
    PadBandsForget(0);
    ObstacleBandsForget(0);
    for (auto& b : blocks)
        std::fill(b.begin(), b.end(), BlockCell{});
}

int blockColumns() { return columns; }
int blockRows() { return rows; }

// The pointer leads into the map itself and goes stale when BlockMapAlloc builds it anew. The row
// form below points at the first of blockColumns() cells.
const BlockCell* blockCellAt(int col, int row, int layer) {
    if (!haveLayer(layer) || col < 0 || row < 0 || col >= columns || row >= rows)
        return nullptr;
    return &blocks[size_t(layer)][size_t(row) * size_t(columns) + size_t(col)];
}

const BlockCell* blockRowAt(int row, int layer) {
    if (!haveLayer(layer) || row < 0 || row >= rows || columns <= 0)
        return nullptr;
    return &blocks[size_t(layer)][size_t(row) * size_t(columns)];
}

// Lists the slots of one block as they stand, so a merged net comes out as -net and not as its
// objects, unlike in BlockGatherRect. A point off the map or on a layer without blocks yields the
// marker 1.
void BlockCellGet(int32_t x, int32_t y, int layer, ObjList* out) {
    if (layer < 1 || layer > layerCount())
        routerFatal(2171004, layer);
    ObjListClear(*out);
    const BlockCell* cell = blockCellAt(colHigh(x), rowHigh(y), layer);
    if (!cell) {
        ObjListAdd(*out, 1);
        return;
    }
    for (int16_t s : *cell)
        if (s)
            out->index[size_t(out->count++)] = s;
}

// Appends to out without clearing it, so the caller clears first. A rectangle that, grown by dist,
// passes the map's edge also adds the marker 1, even on a layer without blocks.
void BlockGatherRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t dist, ObjList* out) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    int c1 = colLow(x1 - dist), c2 = colHigh(x2 + dist), r1 = rowLow(y1 - dist), r2 = rowHigh(y2 + dist);
    bool edge = false;
    if (c1 < 0)
        c1 = 0, edge = true;
    if (r1 < 0)
        r1 = 0, edge = true;
    if (c2 > columns - 1)
        c2 = columns - 1, edge = true;
    if (r2 > rows - 1)
        r2 = rows - 1, edge = true;
    if (edge)
        ObjListAdd(*out, 1);
    if (!haveLayer(layer))
        return;
    const auto& b = blocks[size_t(layer)];
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            for (int16_t s : b[size_t(r) * size_t(columns) + size_t(c)]) {
                if (s > 0) {
                    ObjListAdd(*out, s);
                } else if (s < 0) {
                    // The slot no longer tells which objects of the net are here, so the whole net
                    // is listed, distant objects included; merged warns the caller of that. The
                    // scan starts at 2 because 1 is the marker.
                    out->merged = 1;
                    for (int i = 2; i <= urObjCount(); ++i)
                        if (urObj(i).net == -s)
                            ObjListAdd(*out, i);
                }
            }
}

void BlockGatherSeg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t dist, ObjList* out) {
    if (layer < 1 || layer > layerCount())
        routerFatal(2171008, layer);
    BlockGatherRect(x1, y1, x2, y2, layer, dist, out);
}

// Mode 2 erases and other modes mark. Erasing needs the same box, layer and R as the marking did,
// or blocks outside the smaller area keep the index.
void BlockMarkBox(int index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t R, int mode) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (outsideMap(x1 - R, y1 - R, x2 + R, y2 + R))
        return;
    const int net = index <= urObjCount() ? urObj(index).net : 0;
    forLayers(layer, [&](int l) {
        if (mode == 2) {
            eraseRect(l, index, colLow(x1 - R), rowLow(y1 - R), colHigh(x2 + R), rowHigh(y2 + R));
            return;
        }
        if (routeSwitches().mazeActive)
            MarkRounded(x1, y1, x2, y2, l, R, net);
        markRect(index, colLow(x1 - R), rowLow(y1 - R), colHigh(x2 + R), rowHigh(y2 + R), l);
    });
}

void BlockMarkSeg(int index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t e, int mode) {
    if (layer < 0 || layer > layerCount())
        routerFatal(2171081, layer);
    if (outsideMap(std::min(x1, x2) - e, std::min(y1, y2) - e, std::max(x1, x2) + e, std::max(y1, y2) + e))
        return;
    const int net = index <= urObjCount() ? urObj(index).net : 0;
    forLayers(layer, [&](int l) {
        if (mode == 2) {
            // A band of blocks around a slanted segment reaches one block past its grown box.
            const int m = (x1 == x2 || y1 == y2) ? 0 : 2;
            // For a slanted segment with grid 100, origin 0, e 100 and an end at x 1000,
            // markLine's band starts at column 10 - 2 = 8 while colLow(900) is 9; the margin m
            // makes the erase reach it.
            eraseRect(l, index, colLow(std::min(x1, x2) - e) - m, rowLow(std::min(y1, y2) - e) - m,
                      colHigh(std::max(x1, x2) + e) + m, rowHigh(std::max(y1, y2) + e) + m);
            return;
        }
        if (routeSwitches().mazeActive)
            MarkSegment(x1, y1, x2, y2, l, e, mode, net);
        if (x1 == x2 || y1 == y2)
            markRect(index, colLow(std::min(x1, x2) - e), rowLow(std::min(y1, y2) - e), colHigh(std::max(x1, x2) + e),
                     rowHigh(std::max(y1, y2) + e), l);
        else
            markLine(index, x1, y1, x2, y2, l, e);
    });
}

void BlockMarkSpans(int index, const std::vector<BlockSpan>& spans, int layer, int mode, bool routedLayersOnly) {
    if (columns <= 0 || rows <= 0)
        return;
    const int net = index <= urObjCount() ? urObj(index).net : 0;
    // The blocks take the object once each: the spans' block columns row by row of blocks,
    // sorted and merged (neighbouring rows of cells fall in the same blocks).
    struct Run {
        int r, c1, c2;
        bool operator<(const Run& o) const { return r != o.r ? r < o.r : c1 < o.c1; }
    };
    // The buffer is kept between calls to reuse its memory, so this function must not be entered
    // again while it runs.
    static std::vector<Run> runs;
    runs.clear();
    for (const BlockSpan& sp : spans) {
        const int32_t x1 = std::min(sp.x1, sp.x2), x2 = std::max(sp.x1, sp.x2);
        if (outsideMap(x1, sp.y, x2, sp.y))
            continue;
        const int c1 = std::max(colLow(x1), 0), c2 = std::min(colHigh(x2), columns - 1);
        for (int r = std::max(rowLow(sp.y), 0); c1 <= c2 && r <= std::min(rowHigh(sp.y), rows - 1); ++r)
            runs.push_back({r, c1, c2});
    }
    std::sort(runs.begin(), runs.end());
    size_t merged = 0;
    for (const Run& run : runs) {
        // Runs that overlap or touch in one row are joined: columns 2 to 5 and 6 to 9 become 2 to
        // 9. Compacting in place works because merged never gets ahead of the run being read.
        if (merged > 0 && runs[merged - 1].r == run.r && run.c1 <= runs[merged - 1].c2 + 1)
            runs[merged - 1].c2 = std::max(runs[merged - 1].c2, run.c2);
        else
            runs[merged++] = run;
    }
    runs.resize(merged);
    const bool markCells = mode != 2 && routeSwitches().mazeActive;
    forLayers(layer, [&](int l) {
        if (routedLayersOnly && !layerRoutable(l))
            return;
        if (markCells)
            for (const BlockSpan& sp : spans)
                MarkSpan(sp.x1, sp.x2, cellY(sp.y), l, net);
        for (const Run& run : runs) {
            if (mode == 2)
                eraseRect(l, index, run.c1, run.r, run.c2, run.r);
            else
                markRect(index, run.c1, run.r, run.c2, run.r, l);
        }
    });
}

void BlockMarkArc(int index, const int32_t box[4], int layer, int32_t e, int mode) {
    if (layer < 0 || layer > layerCount())
        routerFatal(2171091, layer);
    // An arc is entered by its bounding box grown by e, so blocks inside the box that the curve
    // does not touch list it too.
    BlockMarkBox(index, box[0], box[1], box[2], box[3], layer, e, mode);
}

void BlockEraseConnections() {
    // The object list is loaded again after this: its indices may stand for other pads.
    PadBandsForget(0);
    ObstacleBandsForget(0);
    for (auto& b : blocks)
        for (BlockCell& cell : b)
            for (int16_t& s : cell)
                if (s > 1 && s <= urObjCount() && urObj(s).kind == ObjConn)
                    s = 0;
}

} // namespace pcb
