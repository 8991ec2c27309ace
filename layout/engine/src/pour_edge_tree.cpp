#include "pcb/pour_edge_tree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pcb {

namespace {

// The arenas free their chunks without running destructors.
static_assert(std::is_trivially_destructible_v<PourEdge> && std::is_trivially_destructible_v<PourEdgeList> &&
              std::is_trivially_destructible_v<PourEdgeNode>);

constexpr int32_t kSmallestChained = 5;
constexpr int32_t kLargestChained = 369999;

int32_t truncated(double v) {
    if (!(v > double(INT32_MIN)))
        return INT32_MIN;
    if (!(v < double(INT32_MAX)))
        return INT32_MAX;
    return int32_t(v);
}

bool endsCoincide(const PourEdge& e) {
    return e.x1 == e.x2 && e.y1 == e.y2;
}

bool meetsWindow(const PourEdge& e, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
    return e.xmax >= xmin && e.y2 >= ymin && e.xmin < xmax && e.y1 < ymax;
}

bool meetsNode(const PourEdge& e, const PourEdgeNode& n) {
    return meetsWindow(e, n.xmin, n.ymin, n.xmax, n.ymax);
}

// Moves the end a line moving at x = a would move: lowerFirst says whether the lower end goes.
void moveEndAtX(PourEdge& e, int32_t a, int32_t y, bool leftSide) {
    const bool lower = leftSide ? e.x1 < a : e.x1 > a;
    (leftSide ? e.xmin : e.xmax) = a;
    if (lower) {
        e.x1 = a;
        e.y1 = y;
    } else {
        e.x2 = a;
        e.y2 = y;
    }
}

void clipLineX(PourEdge& e, const PourLineSlope& m, int32_t a, bool leftSide) {
    if (e.flags & (PourEdgeVertical | PourEdgeNeverClipped))
        return;
    moveEndAtX(e, a, truncated(double(a) * m.slope + m.intercept), leftSide);
}

// Moves an end to (x, a); returns the old x of the end that moved.
int32_t moveEndAtY(PourEdge& e, int32_t a, int32_t x, bool bottomSide) {
    const bool lower = bottomSide ? e.y1 < a : e.y1 > a;
    int32_t& ex = lower ? e.x1 : e.x2;
    int32_t& ey = lower ? e.y1 : e.y2;
    const int32_t old = ex;
    ex = x;
    ey = a;
    return old;
}

void clipLineY(PourEdge& e, const PourLineSlope& m, int32_t a, bool bottomSide) {
    if (e.flags & (PourEdgeHorizontal | PourEdgeNeverClipped))
        return;
    int32_t x;
    if (e.flags & PourEdgeVertical)
        x = e.x1;
    else if (m.slope == 0)
        return; // a level line that is not flagged so cannot meet another level
    else
        x = truncated((double(a) - m.intercept) / m.slope);
    moveEndAtY(e, a, x, bottomSide);
    e.xmin = std::min(e.xmin, x);
    e.xmax = std::max(e.xmax, x);
}

void clipArcX(const PourEdgeTree& t, PourEdge& e, int32_t a, bool leftSide) {
    const double d = double(a) - e.cx, r = e.radius;
    if (d * d > r * r)
        return;
    const double s = std::sqrt(r * r - d * d);
    for (const double c : {double(e.cy) + s, double(e.cy) - s}) {
        const int32_t y = truncated(c);
        if (y >= t.ymin && y <= t.ymax - 1 && (PourQuadrantBits(a, y, e.cx, e.cy, t.tolerance) & e.flags & 0xF)) {
            moveEndAtX(e, a, y, leftSide);
            return;
        }
    }
}

void clipArcY(const PourEdgeTree& t, PourEdge& e, int32_t a, bool bottomSide) {
    const double d = double(a) - e.cy, r = e.radius;
    if (d * d > r * r)
        return;
    const double s = std::sqrt(r * r - d * d);
    for (const double c : {double(e.cx) + s, double(e.cx) - s}) {
        const int32_t x = truncated(c);
        if (x >= t.xmin && x <= t.xmax - 1 && (PourQuadrantBits(x, a, e.cx, e.cy, t.tolerance) & e.flags & 0xF)) {
            const int32_t old = moveEndAtY(e, a, x, bottomSide);
            (old == e.xmin ? e.xmin : e.xmax) = x;
            return;
        }
    }
}

// m: the line's slope before any of its ends moved.
void clipX(const PourEdgeTree& t, PourEdge& e, const PourLineSlope& m, int32_t a, bool leftSide) {
    if (e.kind == PourEdgeArc)
        clipArcX(t, e, a, leftSide);
    else
        clipLineX(e, m, a, leftSide);
}

void clipY(const PourEdgeTree& t, PourEdge& e, const PourLineSlope& m, int32_t a, bool bottomSide) {
    if (e.kind == PourEdgeArc)
        clipArcY(t, e, a, bottomSide);
    else
        clipLineY(e, m, a, bottomSide);
}

PourEdgeList* listGet(PourEdgeTree& t) {
    if (PourEdgeList* l = t.listFree) {
        t.listFree = l->next;
        l->next = nullptr;
        return l;
    }
    if (t.listLimit && t.listCount >= t.listLimit)
        return nullptr;
    ++t.listCount;
    return new (t.cellArena.take(sizeof(PourEdgeList))) PourEdgeList();
}

void listRelease(PourEdgeTree& t, PourEdgeList* first) {
    while (first) {
        PourEdgeList* next = first->next;
        *first = PourEdgeList();
        first->next = t.listFree;
        t.listFree = first;
        first = next;
    }
}

PourEdgeNode* nodeGet(PourEdgeTree& t) {
    if (t.nodeLimit && t.nodeCount >= t.nodeLimit)
        return nullptr;
    ++t.nodeCount;
    return new (t.cellArena.take(sizeof(PourEdgeNode))) PourEdgeNode();
}

int chainOf(const PourEdgeNode& leaf, const PourEdge& e) {
    return (e.xmin < leaf.xmin ? 1 : 0) + (e.y1 < leaf.ymin ? 2 : 0);
}

// The children of an inner node that an edge meeting the node meets, as bits 0 to 3. The
// children halve the node, so the edge's side of each halving line decides.
unsigned childrenMet(const PourEdgeNode& node, const PourEdge& e) {
    const int32_t mx = node.child[1]->xmin, my = node.child[2]->ymin;
    const unsigned left = e.xmin < mx, right = e.xmax >= mx, low = e.y1 < my, high = e.y2 >= my;
    return (left & low) | (right & low) << 1 | (left & high) << 2 | (right & high) << 3;
}

// Stores the record in the slot; chain 0 is the record's home.
void storeIn(PourEdgeList* block, int slot, PourEdge* e, bool home) {
    block->slots[slot] = e;
    block->xmin[slot] = e->xmin, block->y1[slot] = e->y1, block->xmax[slot] = e->xmax, block->y2[slot] = e->y2;
    ++block->changes;
    block->used |= 1u << slot;
    if (home) {
        e->homeBlock = block;
        e->homeSlot = uint8_t(slot);
    }
}

void clearSlot(PourEdgeList* block, int slot) {
    block->slots[slot] = nullptr;
    block->used &= ~(1u << slot);
    block->full = 0;
    ++block->changes;
}

// The slots of the block whose boxes meet the closed window, as bits (used or not).
uint32_t slotsMeeting(const PourEdgeList* b, int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax) {
#ifdef __SSE2__
    const __m128i lowX = _mm_set1_epi32(qxmin), lowY = _mm_set1_epi32(qymin);
    const __m128i highX = _mm_set1_epi32(qxmax), highY = _mm_set1_epi32(qymax);
    uint32_t bits = 0;
    for (int i = 0; i < 32; i += 4) {
        auto row = [&](const int32_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)); };
        // A miss: xmax < qxmin, y2 < qymin, xmin > qxmax or y1 > qymax.
        const __m128i miss = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(row(b->xmax), lowX), _mm_cmplt_epi32(row(b->y2), lowY)),
                                          _mm_or_si128(_mm_cmpgt_epi32(row(b->xmin), highX), _mm_cmpgt_epi32(row(b->y1), highY)));
        bits |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(miss))) << i;
    }
    return ~bits;
#else
    uint32_t bits = 0;
    for (int i = 0; i < 32; ++i)
        bits |= uint32_t(b->xmax[i] >= qxmin && b->y2[i] >= qymin && b->xmin[i] <= qxmax && b->y1[i] <= qymax) << i;
    return bits;
#endif
}

// The first slot at or after `from` that holds an edge, 32 when none; read afresh each time, so
// that edges a call-back adds or removes are seen as a scan by slot index would see them.
int nextUsed(const PourEdgeList* b, int from) {
    if (from >= 32)
        return 32;
    const uint32_t m = b->used >> from << from;
    return m ? __builtin_ctz(m) : 32;
}

PourEdgeNode* nodeInsert(PourEdgeTree& t, PourEdgeNode* node, PourEdge* e);

bool split(PourEdgeTree& t, PourEdgeNode* node) {
    PourEdgeNode* kids[4];
    for (auto& k : kids)
        if (!(k = nodeGet(t)))
            return false;
    const int32_t mx = int32_t((int64_t(node->xmin) + node->xmax) / 2);
    const int32_t my = int32_t((int64_t(node->ymin) + node->ymax) / 2);
    const int32_t windows[4][4] = {{node->xmin, node->ymin, mx, my},
                                   {mx, node->ymin, node->xmax, my},
                                   {node->xmin, my, mx, node->ymax},
                                   {mx, my, node->xmax, node->ymax}};
    for (int i = 0; i < 4; ++i) {
        kids[i]->xmin = windows[i][0];
        kids[i]->ymin = windows[i][1];
        kids[i]->xmax = windows[i][2];
        kids[i]->ymax = windows[i][3];
        kids[i]->parent = node;
        node->child[i] = kids[i];
    }
    bool ok = true;
    for (int c = 0; c < 4 && ok; ++c)
        for (PourEdgeList* b = node->chain[c]; b && ok; b = b->next)
            for (PourEdge* e : b->slots)
                if (e)
                    for (PourEdgeNode* k : kids)
                        if (meetsNode(*e, *k) && !nodeInsert(t, k, e))
                            ok = false;
    for (auto& chain : node->chain) {
        listRelease(t, chain);
        chain = nullptr;
    }
    return ok;
}

// Inserts a record that meets the node; returns the node, or null when memory ran out.
PourEdgeNode* nodeInsert(PourEdgeTree& t, PourEdgeNode* const top, PourEdge* e) {
    PourEdgeNode* node = top;
    for (;;) {
        if (node->leaf()) {
            const int c = chainOf(*node, *e);
            // A chain has its first block when its first edge comes (most leaves never use all four).
            if (!node->chain[c] && !(node->chain[c] = listGet(t)))
                return nullptr;
            PourEdgeList* block = node->chain[c];
            t.lastLeaf = node;
            for (;;) {
                if (!block->full && block->used != ~0u) {
                    storeIn(block, __builtin_ctz(~block->used), e, c == 0);
                    return top;
                }
                if (block->next) {
                    block->full = 1;
                    block = block->next;
                    continue;
                }
                const int64_t w = int64_t(node->xmax) - node->xmin, h = int64_t(node->ymax) - node->ymin;
                const bool chainable = w >= kSmallestChained && w <= kLargestChained && h >= kSmallestChained &&
                                       h <= kLargestChained;
                // A leaf too small to separate its edges chains more blocks instead of splitting.
                if (chainable || w < kSmallestChained || h < kSmallestChained) {
                    PourEdgeList* added = listGet(t);
                    if (!added)
                        return nullptr;
                    block->full = 1;
                    block->next = added;
                    storeIn(added, 0, e, c == 0);
                    return top;
                }
                if (!split(t, node))
                    return nullptr;
                break;
            }
        }
        const unsigned met = childrenMet(*node, *e);
        if (met != 0 && (met & (met - 1)) == 0) {
            node = node->child[__builtin_ctz(met)]; // one child: go on down without a call
            continue;
        }
        bool ok = true;
        for (int k = 0; k < 4; ++k)
            if ((met >> k & 1) && !nodeInsert(t, node->child[k], e))
                ok = false;
        return ok ? top : nullptr;
    }
}

// Where a walk down for the edge may start: the lowest node at or above the last leaf used
// whose window holds the edge's box (the walk from the root would pass through it alone), else
// the root.
PourEdgeNode* startFor(const PourEdgeTree& t, const PourEdge& e) {
    for (PourEdgeNode* h = t.lastLeaf; h; h = h->parent)
        if (e.xmin >= h->xmin && e.xmax < h->xmax && e.y1 >= h->ymin && e.y2 < h->ymax)
            return h;
    return t.root;
}

// Takes a record that meets the node out of every leaf below it that holds it.
void nodeRemove(PourEdgeTree& t, PourEdgeNode* node, PourEdge* e) {
    while (!node->leaf()) {
        const unsigned met = childrenMet(*node, *e);
        if (met == 0)
            return;
        if ((met & (met - 1)) != 0) {
            for (int k = 0; k < 4; ++k)
                if (met >> k & 1)
                    nodeRemove(t, node->child[k], e);
            return;
        }
        node = node->child[__builtin_ctz(met)];
    }
    t.lastLeaf = node;
    const int c = chainOf(*node, *e);
    // In its home leaf the record knows its slot (a leaf holds a record at most once).
    if (c == 0 && e->homeBlock && e->homeBlock->slots[e->homeSlot] == e) {
        clearSlot(e->homeBlock, e->homeSlot);
        return;
    }
    for (PourEdgeList* b = node->chain[c]; b; b = b->next)
        for (int i = 0; i < 32; ++i)
            if (b->slots[i] == e) {
                clearSlot(b, i);
                return;
            }
}

bool meetsRoot(const PourEdgeTree& t, const PourEdge& e) {
    return e.xmin < t.xmax && e.y1 < t.ymax && e.xmax >= t.xmin && e.y2 >= t.ymin;
}

} // namespace

uint16_t PourQuadrantBits(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t tolerance) {
    uint16_t bits;
    const int64_t dx = int64_t(x) - cx, dy = int64_t(y) - cy;
    if (dx < -tolerance)
        bits = PourQuadrantLeftAbove | PourQuadrantLeftBelow;
    else if (dx > tolerance)
        bits = PourQuadrantRightAbove | PourQuadrantRightBelow;
    else
        bits = 0xF;
    if (dy < -tolerance)
        bits &= PourQuadrantLeftBelow | PourQuadrantRightBelow;
    else if (dy > tolerance)
        bits &= PourQuadrantRightAbove | PourQuadrantLeftAbove;
    return bits;
}

PourEdgeNode* PourEdgeTreeCreate(PourEdgeTree& t, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
    PourEdgeTreeFreeCells(t);
    t.edgeArena.clear();
    t.edgeBlocks.clear();
    t.edgeBlockUsed = 0;
    t.recordFree = nullptr;
    t.lastLeaf = nullptr;
    t.xmin = xmin;
    t.ymin = ymin;
    t.xmax = xmax;
    t.ymax = ymax;
    t.root = nodeGet(t);
    if (t.root) {
        t.root->xmin = xmin;
        t.root->ymin = ymin;
        t.root->xmax = xmax;
        t.root->ymax = ymax;
    }
    return t.root;
}

PourEdge* PourEdgeGet(PourEdgeTree& t) {
    if (PourEdge* e = t.recordFree) {
        t.recordFree = e->link;
        e->link = nullptr;
        return e;
    }
    const size_t handedOut = t.edgeBlocks.empty() ? 0 : (t.edgeBlocks.size() - 1) * PourEdgeBlockRecords + t.edgeBlockUsed;
    if (t.edgeLimit && handedOut >= t.edgeLimit)
        return nullptr;
    if (t.edgeBlocks.empty() || t.edgeBlockUsed == PourEdgeBlockRecords) {
        t.edgeBlocks.push_back(static_cast<PourEdge*>(t.edgeArena.take(PourEdgeBlockRecords * sizeof(PourEdge))));
        t.edgeBlockUsed = 0;
    }
    // A record is made when it is handed out, so that a block's memory is first touched there.
    return new (&t.edgeBlocks.back()[t.edgeBlockUsed++]) PourEdge();
}

void PourEdgeTreeFreeCells(PourEdgeTree& t) {
    t.cellArena.clear();
    t.nodeCount = t.listCount = 0;
    t.listFree = nullptr;
    t.root = nullptr;
    t.lastLeaf = nullptr;
}

void PourEdgeRelease(PourEdgeTree& t, PourEdge* e) {
    *e = PourEdge();
    e->link = t.recordFree;
    t.recordFree = e;
}

PourEdgeNode* PourEdgeTreeInsert(PourEdgeTree& t, PourEdge* e) {
    if (e->xmin > t.xmax || e->y1 > t.ymax || e->xmax < t.xmin || e->y2 < t.ymin) {
        PourEdgeRelease(t, e);
        return t.root;
    }
    if (e->xmin < t.xmin || e->xmax >= t.xmax || e->y1 < t.ymin || e->y2 >= t.ymax) {
        const PourLineSlope m = e->kind == PourEdgeLine && !(e->flags & PourEdgeVertical)
                                    ? PourLineSlopeOf(*e)
                                    : PourLineSlope{0, 0};
        if (e->xmin < t.xmin)
            clipX(t, *e, m, t.xmin, true);
        if (e->xmax >= t.xmax)
            clipX(t, *e, m, t.xmax - 1, false);
        if (e->y1 < t.ymin)
            clipY(t, *e, m, t.ymin, true);
        if (e->y2 >= t.ymax)
            clipY(t, *e, m, t.ymax - 1, false);
    }
    const bool inside = e->xmin >= t.xmin && e->xmax < t.xmax && e->y1 >= t.ymin && e->y2 < t.ymax;
    if (!inside || endsCoincide(*e)) {
        PourEdgeRelease(t, e);
        return t.root;
    }
    e->homeBlock = nullptr;
    return nodeInsert(t, startFor(t, *e), e) ? t.root : nullptr;
}

PourEdgeNode* PourEdgeTreeAdd(PourEdgeTree& t, const PourEdge& edge) {
    PourEdge* e = PourEdgeGet(t);
    if (!e)
        return nullptr;
    *e = edge;
    e->homeBlock = nullptr;
    return PourEdgeTreeInsert(t, e);
}

void PourEdgeTreeRemove(PourEdgeTree& t, PourEdge* e) {
    if (meetsRoot(t, *e))
        nodeRemove(t, startFor(t, *e), e);
    PourEdgeRelease(t, e);
}

namespace {

// 1 when a call-back stopped the scan, 2 when the leaf split under it.
int listScan(PourEdgeNode* leaf, PourEdgeList* first, int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax,
             PourEdgeCallback callback, void* context) {
    for (PourEdgeList* b = first; b; b = b->next) {
        uint32_t changes = b->changes;
        uint32_t hits = slotsMeeting(b, qxmin, qymin, qxmax, qymax) & b->used;
        while (hits) {
            const int i = __builtin_ctz(hits);
            hits &= hits - 1;
            if (callback(b->slots[i], context))
                return 1;
            if (!leaf->leaf())
                return 2;
            // A call-back that stored or took out edges of this block: the slots after this one
            // are seen as they are now.
            if (b->changes != changes) {
                changes = b->changes;
                hits = i == 31 ? 0 : slotsMeeting(b, qxmin, qymin, qxmax, qymax) & b->used >> (i + 1) << (i + 1);
            }
        }
    }
    return 0;
}

} // namespace

int PourEdgeTreeQuery(PourEdgeNode* node, int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax,
                      PourEdgeCallback callback, void* context) {
    if (node->leaf()) {
        const bool chains[4] = {true, qxmin >= node->xmin, qymin >= node->ymin,
                                qxmin >= node->xmin && qymin >= node->ymin};
        for (int c = 0; c < 4 && node->leaf(); ++c) {
            if (!chains[c])
                continue;
            const int r = listScan(node, node->chain[c], qxmin, qymin, qxmax, qymax, callback, context);
            if (r == 1)
                return 1;
            if (r == 2)
                break;
        }
        if (node->leaf())
            return 0;
    }
    for (PourEdgeNode* k : node->child)
        if (qxmax >= k->xmin && qymax >= k->ymin && qxmin < k->xmax && qymin < k->ymax &&
            PourEdgeTreeQuery(k, qxmin, qymin, qxmax, qymax, callback, context))
            return 1;
    return 0;
}

int PourEdgeTreeWalk(PourEdgeNode* node, PourEdgeCallback callback, void* context) {
    if (node->leaf()) {
        if (!node->chain[0])
            return 0;
        for (PourEdgeList* b = node->chain[0]; b && node->leaf(); b = b->next)
            for (int i = nextUsed(b, 0); i < 32; i = nextUsed(b, i + 1)) {
                PourEdge* e = b->slots[i];
                if (callback(e, context) & 0xFF)
                    return 1;
                if (!node->leaf())
                    break;
            }
        if (node->leaf())
            return 0;
    }
    for (PourEdgeNode* k : node->child)
        if (PourEdgeTreeWalk(k, callback, context))
            return 1;
    return 0;
}

int PourEdgeForEach(PourEdgeTree& t, PourEdgeCallback callback, void* context) {
    if (!callback)
        return 0;
    for (size_t b = t.edgeBlocks.size(); b-- > 0;) {
        const size_t used = b + 1 == t.edgeBlocks.size() ? t.edgeBlockUsed : PourEdgeBlockRecords;
        for (size_t i = 0; i < used; ++i) {
            PourEdge* e = &t.edgeBlocks[b][i];
            if (e->kind != 0 && callback(e, context))
                return 1;
        }
    }
    return 0;
}

} // namespace pcb
