#pragma once
// The pour edge quad tree: the straight and circular edges of a copper fill (pieces of pour,
// obstacle and clearance outlines, in pour units) in a quad tree laid over the fill's
// rectangle, so that the fill can ask which edges meet a small rectangle.
//
// Leaves keep their edges in four chains of 32-slot blocks: chain 0 holds the edges whose lower
// left point (xmin, y1) lies in the leaf, chain 1 those reaching in from the left, chain 2 from
// below, chain 3 from both; so every edge stands in exactly one chain 0 and a query reports it
// once. A full leaf chains another block while its sides lie between 5 and 369999 units and
// splits when it is larger; a leaf of 4 units or less also chains, since splitting it cannot
// separate its edges. Windows are half-open: xmin up to but not including xmax.
//
// Quadrant bits of arc pieces, about the arc's centre (the one convention of the pour code):
// 0x1 right of and above, 0x2 left and above, 0x4 left and below, 0x8 right and below.

#include "pcb/pour_memory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcb {

inline constexpr uint16_t PourEdgeLine = 1;
inline constexpr uint16_t PourEdgeArc = 2;
inline constexpr uint16_t PourQuadrantRightAbove = 0x1;
inline constexpr uint16_t PourQuadrantLeftAbove = 0x2;
inline constexpr uint16_t PourQuadrantLeftBelow = 0x4;
inline constexpr uint16_t PourQuadrantRightBelow = 0x8;
inline constexpr uint16_t PourEdgeVertical = 0x10;
inline constexpr uint16_t PourEdgeHorizontal = 0x20;
inline constexpr uint16_t PourEdgeNeverClipped = 0x40;
inline constexpr uint16_t PourEdgeMarked = 0x80;

// A fill holds a record for every stroke, so the record is kept small (80 bytes): a line's slope
// and intercept are worked out from its ends where the tree clips it (PourLineSlope), and a
// released record links the free list through the room of its home block.
struct PourEdge {
    int32_t xmin = 0, xmax = 0;
    int32_t x1 = 0, y1 = 0; // the lower end: y1 <= y2
    int32_t x2 = 0, y2 = 0;
    int32_t engine8 = 0, engine9 = 0;
    int32_t cx = 0, cy = 0, radius = 0;
    int32_t width = 0;
    int32_t engine16 = 0, engine17 = 0;
    int16_t engineWord = 0;
    uint16_t kind = 0; // 0: a record not in use
    int16_t engineWord2 = 0;
    uint16_t flags = 0;
    // The tree's own: the block and slot that hold the record in the one leaf whose chain 0 it
    // stands in, so that a removal finds it there without a search; while the record is released,
    // the next released one.
    union {
        struct PourEdgeList* homeBlock = nullptr;
        PourEdge* link;
    };
    // A number the fill's passes may keep on the record (the island stage's piece); 0 at first.
    int32_t piece = 0;
    uint8_t homeSlot = 0;
};

// The slope (dy / dx) and the intercept (y at x = 0) of a line that is not vertical, from its ends
// as a line is made: the intercept from the upper end.
struct PourLineSlope {
    double slope, intercept;
};
inline PourLineSlope PourLineSlopeOf(const PourEdge& e) {
    const double slope = (double(e.y2) - e.y1) / (double(e.x2) - e.x1);
    return {slope, e.y2 - e.x2 * slope};
}

struct PourEdgeList {
    PourEdge* slots[32] = {};
    // Each slot's box beside it, a row per side, so that a query tests the block's boxes together
    // and reads the records of the edges it reports only. A record does not change while it is in
    // the tree.
    int32_t xmin[32] = {}, y1[32] = {}, xmax[32] = {}, y2[32] = {};
    PourEdgeList* next = nullptr;
    uint8_t full = 0;
    uint32_t used = 0;    // bit i set while slots[i] holds an edge
    uint32_t changes = 0; // counts the edges stored and taken out, for a scan that calls out
};

struct PourEdgeNode {
    PourEdgeList* chain[4] = {};
    PourEdgeNode* child[4] = {};
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    PourEdgeNode* parent = nullptr; // null at the root
    bool leaf() const { return child[0] == nullptr; }
};

struct PourEdgeTree {
    PourEdgeNode* root = nullptr;
    PourArena cellArena;                // the nodes and the chains' blocks
    size_t nodeCount = 0, listCount = 0; // handed out of it
    PourArena edgeArena;                // the edge records
    std::vector<PourEdge*> edgeBlocks;  // blocks of PourEdgeBlockRecords, handed out in order, newest last
    size_t edgeBlockUsed = 0;           // records handed out of the newest block
    PourEdgeList* listFree = nullptr;
    PourEdge* recordFree = nullptr;
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    uint16_t state = 0;
    int32_t tolerance = 0; // the quadrant test's band about the centre
    // The leaf the last insertion or removal ended in. The walk down for an edge can start at
    // the lowest node above it (or it) whose window holds the edge's box: the walk from the root
    // passes through that node alone. Null once the nodes are freed.
    PourEdgeNode* lastLeaf = nullptr;
    // Limits that stand for memory running out (0: none), for the pour engine's reports.
    size_t nodeLimit = 0, listLimit = 0, edgeLimit = 0;
};

inline constexpr size_t PourEdgeBlockRecords = 256;

// Sets the tree up over the window with a root leaf; returns the root.
PourEdgeNode* PourEdgeTreeCreate(PourEdgeTree& tree, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);
// An edge record: the first released one, else a new one from the pool; null when none can be had.
PourEdge* PourEdgeGet(PourEdgeTree& tree);
// Frees the nodes and chains and keeps the edge records (for output and PourEdgeForEach).
void PourEdgeTreeFreeCells(PourEdgeTree& tree);
uint16_t PourQuadrantBits(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t tolerance);

PourEdgeNode* PourEdgeTreeAdd(PourEdgeTree& tree, const PourEdge& edge);
PourEdgeNode* PourEdgeTreeInsert(PourEdgeTree& tree, PourEdge* record);
void PourEdgeRelease(PourEdgeTree& tree, PourEdge* record);
void PourEdgeTreeRemove(PourEdgeTree& tree, PourEdge* record);

using PourEdgeCallback = uint8_t (*)(PourEdge* edge, void* context);
int PourEdgeTreeQuery(PourEdgeNode* node, int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax,
                      PourEdgeCallback callback, void* context);
int PourEdgeTreeWalk(PourEdgeNode* node, PourEdgeCallback callback, void* context);
int PourEdgeForEach(PourEdgeTree& tree, PourEdgeCallback callback, void* context);

} // namespace pcb
