/*
 * Keeps route objects in a quad tree and answers range, nearest and ordering questions from its
 * leaves. Insertion clips an object to the tree, then stores a pointer to it in the leaves its box
 * meets; a leaf with no free slot either splits into four or chains list nodes, and a long chain
 * gains an index in crowded_ that has to stay in step with the lists. As one object can sit in
 * several leaves, walks avoid repeats by choosing which lists to offer or by stamping objects from
 * a shared counter. Rules may change the tree during a range query, so those walks detect a split
 * or changed leaf and carry on from there. Quads, nodes and objects live in pools and are recycled
 * through free lists, and create has to succeed before anything can be stored.
 */
#include "mcr_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <queue>

namespace boarddb::rats {
namespace {

// Shared by all trees. Searches take increasing values and skip objects whose stamp is already as
// high, so an object that outlives a reset with a larger stamp is passed over until the counter
// exceeds it.
int32_t g_queryStamp = 0;

// One pointer is enough because subdivide links all four children together.
bool isLeaf(const McrQuad* q) {
    return q->child[0] == nullptr;
}

// The object's box is closed and the quad half-open: a box 40..50 meets both 0..50 and 50..100,
// while one starting at 50 meets only the second. Insertion, removal and walkPlace share this
// test, so they reach the same leaves as long as a stored object's box does not change.
bool childMeets(const McrQuad* c, const McrObj* o) {
    return o->xMax >= c->xMin && o->y2 >= c->yMin && o->xMin < c->xMax && o->y1 < c->yMax;
}

bool rectMeetsQuad(const McrRect& r, const McrQuad* c) {
    return r.xMax >= c->xMin && r.yMax >= c->yMin && r.xMin < c->xMax && r.yMin < c->yMax;
}

// List 0 holds objects that start inside the quad, 1 those starting left of it, 2 below it, 3
// both. For a quad from (100, 100), an object starting at (90, 120) goes to list 1. The query uses
// this split to avoid offering an object from several leaves.
int listOf(const McrQuad* q, const McrObj* o) {
    return (o->xMin < q->xMin ? 1 : 0) + (o->y1 < q->yMin ? 2 : 0);
}

int32_t truncToInt(double v) {
    if (!(v > -2147483648.0))
        return INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return int32_t(v);
}

// Moves an arc's end (ex, ey) beyond an x bound onto its circle at x = b; false when the line
// misses the circle or neither crossing qualifies.
bool arcEndToX(const McrObj* o, int64_t b, int32_t& ex, int32_t& ey, int64_t yLo, int64_t yHi) {
    const double dx = double(b - o->cx);
    // Squared half chord at x = b. With radius 5, centre (0, 0) and b = 3 this is 16, so the
    // crossings are y = 4 and y = -4, and the upper one is tried first.
    const double under = double(o->radius) * double(o->radius) - dx * dx;
    if (under < 0)
        return false;
    const double root = std::sqrt(under);
    for (const double y : {double(o->cy) + root, double(o->cy) - root}) {
        const int32_t yi = truncToInt(y);
        if (yi < yLo || yi > yHi)
            continue;
        // The crossing must lie in a quadrant the arc covers; near an axis the set holds both
        // neighbours, so rounding does not lose it.
        if (!(mcrQuadrantSet(b, yi, o->cx, o->cy) & (o->shape & McrShapeQuadrants)))
            continue;
        ex = int32_t(b);
        ey = yi;
        return true;
    }
    return false;
}

// The same for a y bound, trying the right-hand crossing first. On false the end is left where it
// was.
bool arcEndToY(const McrObj* o, int64_t b, int32_t& ex, int32_t& ey, int64_t xLo, int64_t xHi) {
    const double dy = double(b - o->cy);
    const double under = double(o->radius) * double(o->radius) - dy * dy;
    if (under < 0)
        return false;
    const double root = std::sqrt(under);
    for (const double x : {double(o->cx) + root, double(o->cx) - root}) {
        const int32_t xi = truncToInt(x);
        if (xi < xLo || xi > xHi)
            continue;
        if (!(mcrQuadrantSet(xi, b, o->cx, o->cy) & (o->shape & McrShapeQuadrants)))
            continue;
        ex = xi;
        ey = int32_t(b);
        return true;
    }
    return false;
}

} // namespace

// Afterwards y1 <= y2, so y1 and y2 double as the box's y range. The x values can run either way,
// which is why the x extent has its own fields: ends (10, 20) and (5, 3) become (5, 3), (10, 20)
// with extent 5..10.
void mcrOrderEnds(McrObj* o) {
    if (o->y2 < o->y1 || (o->y2 == o->y1 && o->x2 < o->x1)) {
        std::swap(o->x1, o->x2);
        std::swap(o->y1, o->y2);
    }
    o->xMin = std::min(o->x1, o->x2);
    o->xMax = std::max(o->x1, o->x2);
}

void mcrSegmentGeometry(McrObj* o, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    o->x1 = xa;
    o->y1 = ya;
    o->x2 = xb;
    o->y2 = yb;
    mcrOrderEnds(o);
    // Only the direction bits are cleared, so an object can be given new geometry while its other
    // shape bits survive.
    o->shape &= ~(McrShapeVertical | McrShapeHorizontal);
    o->flags &= ~McrZeroVertical;
    o->lineM = o->lineB = 0;
    // Returns before the slope's division by zero, leaving the line at 0. A single point therefore
    // counts as vertical with the zero flag, not as horizontal.
    if (o->x1 == o->x2) {
        o->shape |= McrShapeVertical;
        if (o->y1 == o->y2)
            o->flags |= McrZeroVertical;
        return;
    }
    if (o->y1 == o->y2)
        o->shape |= McrShapeHorizontal;
    // The line is y = lineM * x + lineB: ends (0, 1) and (4, 9) give 2 and 1. Widening to 64 bits
    // first keeps the difference of two far-apart coordinates from overflowing.
    o->lineM = double(int64_t(o->y2) - o->y1) / double(int64_t(o->x2) - o->x1);
    o->lineB = double(o->y2) - double(o->x2) * o->lineM;
}

void mcrResetQueryStamp() {
    g_queryStamp = 0;
}

// Starts from all four quadrants and narrows by side. A point within 2 units of an axis keeps the
// quadrants on both sides: against centre (0, 0), (10, 10) gives 6 & 12 = 4, but (10, 1) gives 6.
uint32_t mcrQuadrantSet(int64_t x, int64_t y, int64_t cx, int64_t cy) {
    uint32_t q = 15;
    if (x > cx + 2)
        q = 6;
    else if (x < cx - 2)
        q = 9;
    if (y > cy + 2)
        q &= 12;
    else if (y < cy - 2)
        q &= 3;
    return q;
}

McrQuad* McrTree::create(int32_t unit, int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax) {
    // Drops the previous contents first, so earlier pointers to quads and objects of this tree end
    // here. If the root cannot be allocated, root_ stays null and insert refuses.
    free();
    xMin_ = xMin;
    yMin_ = yMin;
    xMax_ = xMax;
    yMax_ = yMax;
    // For a tree of 3200 by 1600 and unit 10 the candidates are 100, 50 and 40, so quads with both
    // sides under 100 no longer split.
    minQuad_ = std::max({(xMax - xMin) / 32, (yMax - yMin) / 32, int64_t(4) * unit});
    unit_ = unit;
    auto* q = static_cast<McrQuad*>(quadPool_.alloc(1, sizeof(McrQuad)));
    if (!q)
        return nullptr;
    q = new (q) McrQuad{};
    q->xMin = xMin;
    q->yMin = yMin;
    q->xMax = xMax;
    q->yMax = yMax;
    root_ = q;
    return q;
}

void McrTree::free() {
    quadPool_.freeAll();
    objPool_.freeAll();
    miscPool_.freeAll();
    // The free lists thread through pool memory and crowded_ is keyed by quad addresses, so all of
    // them must be emptied together with the pools.
    freeLists_ = nullptr;
    freeObjs_ = nullptr;
    root_ = nullptr;
    segmentsInserted_ = false;
    crowded_.clear();
}

McrObj* McrTree::take() {
    McrObj* o = freeObjs_;
    // The link must be read before the object is constructed anew below, which wipes it.
    if (o)
        freeObjs_ = o->next;
    else
        o = static_cast<McrObj*>(objPool_.alloc(1, sizeof(McrObj)));
    if (!o)
        return nullptr;
    return new (o) McrObj{};
}

// Does not look for the object in the leaves, so a stored object has to go through remove instead.
// The released mark set here lets scan, which reads the pool directly, pass over it.
void McrTree::release(McrObj* o) {
    *o = McrObj{};
    o->shape = McrShapeReleased;
    o->next = freeObjs_;
    freeObjs_ = o;
}

// Const for the tree, but it rewrites the object's ends and extent. Cuts run x first, then y, each
// seeing the result of the one before.
bool McrTree::clip(McrObj* o) const {
    if (isTrack(o) && o->x1 == o->x2 && o->y1 == o->y2 && o->width > 0)
        return false;
    if (xMax_ < o->xMin || yMax_ < o->y1 || o->xMax < xMin_ || o->y2 < yMin_)
        return false;
    const bool seg = o->kind == McrKind::Segment, arc = o->kind == McrKind::Arc;
    const bool vertical = o->shape & McrShapeVertical, horizontal = o->shape & McrShapeHorizontal;
    // Each bound moves the end that lies beyond it.
    const auto cutX = [&](int64_t b, bool low) {
        // Other kinds cannot be shortened; if they reach past a bound, the final test rejects
        // them.
        if (!seg && !arc)
            return;
        // Both ends share one x, so there is no crossing to move to; a vertical segment past the
        // bound is left for the final test.
        if (seg && vertical)
            return;
        for (int e = 0; e < 2; ++e) {
            int32_t& x = e == 0 ? o->x1 : o->x2;
            int32_t& y = e == 0 ? o->y1 : o->y2;
            if (low ? x >= b : x <= b)
                continue;
            if (seg) {
                x = int32_t(b);
                // On the line y = 2x + 1, a cut at b = 3 puts the end at (3, 7).
                y = horizontal ? y : truncToInt(o->lineM * double(b) + o->lineB);
            } else {
                // The result is not checked here: an end that could not be moved stays outside and
                // makes the final test fail.
                arcEndToX(o, b, x, y, yMin_, yMax_ - 1);
            }
        }
        mcrOrderEnds(o);
        if (seg) {
            if (low)
                o->xMin = int32_t(b);
            else
                o->xMax = int32_t(b);
        }
    };
    const auto cutY = [&](int64_t b, bool low) {
        if (!seg && !arc)
            return;
        if (seg && horizontal)
            return;
        // A segment's x extent never shrinks in a y cut. Cutting (0, -10)-(20, 10) at y = 0 moves
        // the lower end to (10, 0), yet the box stays 0..20, so queries can meet it at x values
        // its shortened line no longer reaches.
        const int32_t keepMin = o->xMin, keepMax = o->xMax;
        for (int e = 0; e < 2; ++e) {
            int32_t& x = e == 0 ? o->x1 : o->x2;
            int32_t& y = e == 0 ? o->y1 : o->y2;
            if (low ? y >= b : y <= b)
                continue;
            if (seg) {
                y = int32_t(b);
                // Horizontal segments have returned above, so lineM is not zero here.
                x = vertical ? x : truncToInt((double(b) - o->lineB) / o->lineM);
            } else {
                arcEndToY(o, b, x, y, xMin_, xMax_ - 1);
            }
        }
        mcrOrderEnds(o);
        if (seg) {
            o->xMin = std::min(keepMin, o->xMin);
            o->xMax = std::max(keepMax, o->xMax);
        }
    };
    if (o->xMin < xMin_)
        cutX(xMin_, true);
    if (o->xMax >= xMax_)
        cutX(xMax_ - 1, false);
    if (o->y1 < yMin_)
        cutY(yMin_, true);
    if (o->y2 >= yMax_)
        cutY(yMax_ - 1, false);
    return o->xMin >= xMin_ && o->xMax < xMax_ && o->y1 >= yMin_ && o->y2 < yMax_;
}

// A rejected object also yields the root, so the result does not tell whether the object was
// stored; by then it is on the free list and must not be used.
McrQuad* McrTree::insert(McrObj* o) {
    if (!root_)
        return nullptr;
    if (!clip(o)) {
        release(o);
        return root_;
    }
    if (o->kind == McrKind::Segment)
        segmentsInserted_ = true;
    o->next = o->prev = nullptr;
    return insertQuad(root_, o) ? root_ : nullptr;
}

// Nodes given up by split leaves are reused before the pool is asked for more.
McrList* McrTree::takeList() {
    McrList* l = freeLists_;
    if (l) {
        freeLists_ = l->next;
        *l = McrList{};
        return l;
    }
    void* p = quadPool_.alloc(1, sizeof(McrList));
    return p ? new (p) McrList{} : nullptr;
}

bool McrTree::insertQuad(McrQuad* q, McrObj* o) {
    if (isLeaf(q)) {
        // The four lists are made together on the first insertion, so a null lists[0] marks an
        // empty leaf throughout this code.
        if (!q->lists[0]) {
            for (auto& l : q->lists)
                if (!(l = takeList()))
                    return false;
        }
        const int l = listOf(q, o);
        McrList* node = q->lists[l];
        McrLeafIndex* index = nullptr;
        if (!crowded_.empty())
            if (const auto found = crowded_.find(q); found != crowded_.end())
                index = found->second.get();
        // The walk passes every node marked full: a crowded leaf knows the first one that is not.
        if (index && index->open[l])
            node = index->open[l];
        const auto stored = [&](McrList* n, int slot) {
            if (index) {
                index->open[l] = n;
                // The place packs list, node ordinal and slot so that numeric order is walk order.
                // List 0, node 5, slot 3 gives 5 * 8 + 3 = 43; list 1 starts at 1 << 40.
                index->add(o, (uint64_t(l) << 40) | (uint64_t(n->ordinal) << 3) | uint64_t(slot));
            }
        };
        for (;;) {
            // The flag is a shortcut set only when an insertion moves past an occupied node to its
            // successor. Until then the slots are searched, and a removal clears it again.
            if (!node->full) {
                for (int slot = 0; slot < kMcrSlotsPerList; ++slot) {
                    if (!node->slots[slot]) {
                        node->slots[slot] = o;
                        stored(node, slot);
                        return true;
                    }
                }
            }
            if (node->next) {
                node->full = 1;
                node = node->next;
                continue;
            }
            // A full leaf splits while it is large and can be halved; a small leaf, or one too
            // thin to halve (every object at one point in a tiny tree), chains another node.
            const int64_t w = q->xMax - q->xMin, h = q->yMax - q->yMin;
            // With minQuad_ 100, a 100 by 30 quad still splits, but its 50 by 15 children do not.
            // Sides of at least 2 keep both halves non-empty.
            const bool canSplit = (w >= minQuad_ || h >= minQuad_) && w >= 2 && h >= 2;
            if (!canSplit) {
                McrList* more = takeList();
                if (!more)
                    return false;
                more->ordinal = node->ordinal + 1;
                node->next = more;
                more->slots[0] = o;
                stored(more, 0);
                // Runs after the new object is in its slot, so the object is counted and entered
                // if the index is built now.
                indexCrowdedLeaf(q);
                return true;
            }
            // The split destroys this leaf's index, so index must not be touched afterwards. The
            // object is not yet in any list here and reaches the children through the loop below.
            if (!subdivide(q))
                return false;
            break;
        }
    }
    for (McrQuad* c : q->child)
        if (childMeets(c, o) && !insertQuad(c, o))
            return false;
    return true;
}

// A leaf that has chained enough nodes to hold this many objects is looked up through an index.
constexpr int kCrowdedLeaf = 64;

void McrTree::indexCrowdedLeaf(McrQuad* q) {
    if (crowded_.count(q))
        return;
    // Counts across all four lists, but only when a node is chained. If everything sits in one
    // list without gaps, the 57th object chains with 57 held, and the 65th brings the index.
    int held = 0;
    for (McrList* head : q->lists)
        for (McrList* node = head; node; node = node->next)
            for (McrObj* o : node->slots)
                held += o ? 1 : 0;
    if (held < kCrowdedLeaf)
        return;
    auto index = std::make_unique<McrLeafIndex>(q->xMin, q->yMin, q->xMax, q->yMax);
    for (int l = 0; l < 4; ++l)
        for (McrList* node = q->lists[l]; node; node = node->next)
            for (int slot = 0; slot < kMcrSlotsPerList; ++slot)
                if (McrObj* o = node->slots[slot])
                    index->add(o, (uint64_t(l) << 40) | (uint64_t(node->ordinal) << 3) | uint64_t(slot));
    for (int l = 0; l < 4; ++l) {
        McrList* node = q->lists[l];
        // Leaves open at the first node not marked full; a null open makes insertion start from
        // the head.
        while (node && node->full)
            node = node->next;
        index->open[l] = node;
    }
    index->changes = 0;
    crowded_.emplace(q, std::move(index));
}

bool McrTree::subdivide(McrQuad* q) {
    // The lists are about to leave this quad, so its index would describe places that no longer
    // exist.
    crowded_.erase(q);
    // Neighbours share the midline without overlapping because quads are half-open: 0..101 splits
    // into 0..50 and 50..101.
    const int64_t mx = (q->xMin + q->xMax) / 2, my = (q->yMin + q->yMax) / 2;
    const int64_t rects[4][4] = {{q->xMin, q->yMin, mx, my},
                                 {mx, q->yMin, q->xMax, my},
                                 {q->xMin, my, mx, q->yMax},
                                 {mx, my, q->xMax, q->yMax}};
    McrQuad* kids[4];
    for (int i = 0; i < 4; ++i) {
        void* p = quadPool_.alloc(1, sizeof(McrQuad));
        // All children are allocated before the quad is altered, so a failure here leaves it a
        // leaf with its lists intact.
        if (!p)
            return false;
        kids[i] = new (p) McrQuad{};
        kids[i]->xMin = rects[i][0];
        kids[i]->yMin = rects[i][1];
        kids[i]->xMax = rects[i][2];
        kids[i]->yMax = rects[i][3];
    }
    McrList* old[4];
    std::copy(std::begin(q->lists), std::end(q->lists), old);
    std::fill(std::begin(q->lists), std::end(q->lists), nullptr);
    std::copy(std::begin(kids), std::end(kids), q->child);
    for (McrList* head : old) {
        for (McrList* node = head; node; node = node->next) {
            for (McrObj* o : node->slots) {
                if (!o)
                    continue;
                // An object can go into several children, and these insertions may split a child
                // further.
                for (McrQuad* c : q->child)
                    if (childMeets(c, o) && !insertQuad(c, o))
                        return false;
            }
        }
    }
    // Recycled only after every object has moved: insertions above take nodes from the free list
    // and would otherwise overwrite ones still being read.
    for (McrList* head : old) {
        for (McrList* node = head; node;) {
            McrList* next = node->next;
            *node = McrList{};
            node->next = freeLists_;
            freeLists_ = node;
            node = next;
        }
    }
    return true;
}

// Finds the object by its box, which must be the same as when it was inserted. Slots are emptied
// in place, with no compaction and no merging of quads, so positions held by a running walk stay
// valid.
void McrTree::removeQuad(McrQuad* q, McrObj* o) {
    if (!isLeaf(q)) {
        for (McrQuad* c : q->child)
            if (childMeets(c, o))
                removeQuad(c, o);
        return;
    }
    if (!q->lists[0])
        return;
    const int l = listOf(q, o);
    for (McrList* node = q->lists[l]; node; node = node->next) {
        for (int slot = 0; slot < kMcrSlotsPerList; ++slot) {
            if (node->slots[slot] == o) {
                node->slots[slot] = nullptr;
                node->full = 0;
                if (!crowded_.empty())
                    if (const auto index = crowded_.find(q); index != crowded_.end()) {
                        McrList*& open = index->second->open[l];
                        // Moves the insertion start back to the earliest gap: with open at node 5,
                        // a removal from node 2 makes it node 2, while one from node 7 changes
                        // nothing.
                        if (!open || node->ordinal < open->ordinal)
                            open = node;
                        index->second->remove(o);
                    }
                return;
            }
        }
    }
}

void McrTree::forget(McrObj* o) {
    if (root_ && o->xMax >= xMin_ && o->y2 >= yMin_ && o->xMin < xMax_ && o->y1 < yMax_)
        removeQuad(root_, o);
}

void McrTree::remove(McrObj* o) {
    o->shape |= McrShapeReleased;
    // Must come before release, which wipes the box that steers the search through the leaves.
    forget(o);
    release(o);
}

int McrTree::offerTo(McrQuad* q, McrObj* o, Rule& rule, bool skipReleased, int32_t stamp) {
    // An object whose kind is Released is passed over even by queryAll; skipReleased governs only
    // the mark in shape.
    if (o->kind == McrKind::Released || (skipReleased && (o->shape & McrShapeReleased)))
        return 0;
    // Stamp 0 means a plain range query, which leaves objects' stamps alone.
    if (stamp) {
        if (o->queryStamp >= stamp)
            return 0;
        o->queryStamp = stamp;
    }
    if (rule(o))
        return 1;
    // The rule may have split this leaf: its lists now live in the children.
    return isLeaf(q) ? 0 : 2;
}

int McrTree::queryLeafFrom(McrQuad* q, const McrRect& r, Rule& rule, bool skipReleased, int32_t stamp, int first,
                           uint32_t ordinal, int firstSlot) {
    for (int l = first; l < 4; ++l) {
        // Keeps an object that spans leaves from being offered twice. With leaves 0..100 and
        // 100..200 and an object 90..110, a query 80..150 takes it from the left leaf and skips
        // list 1 in the right one; a query 105..150 never visits the left leaf and takes it from
        // list 1.
        if ((l & 1) && r.xMin < q->xMin)
            continue;
        if ((l & 2) && r.yMin < q->yMin)
            continue;
        McrList* node = q->lists[l];
        if (l == first)
            while (node && node->ordinal < ordinal)
                node = node->next;
        for (; node; node = node->next) {
            // The starting slot applies to the resumed node alone; later nodes and lists begin at
            // slot 0.
            const int from = l == first && node->ordinal == ordinal ? firstSlot : 0;
            for (int s = from; s < kMcrSlotsPerList; ++s) {
                McrObj* o = node->slots[s];
                if (!o || !mcrMeets(o, r))
                    continue;
                if (const int rc = offerTo(q, o, rule, skipReleased, stamp))
                    return rc;
            }
        }
    }
    return 0;
}

// The crowded leaf's objects that may meet the rectangle, in the order of the walk; while the
// rule leaves the leaf as it is, they are exactly the objects the walk would offer. When the
// rule changed the leaf, the walk goes on from the object after the last one offered.
int McrTree::queryIndexedLeaf(McrQuad* q, McrLeafIndex& index, const McrRect& r, Rule& rule, bool skipReleased,
                              int32_t stamp) {
    std::vector<McrLeafIndex::entry> due;
    index.meeting(r, [&](const McrLeafIndex::entry& e) {
        const int l = int(e.place >> 40);
        if (!((l & 1) && r.xMin < q->xMin) && !((l & 2) && r.yMin < q->yMin) && mcrMeets(e.obj, r))
            due.push_back(e);
    });
    // Restores the walk's order, so callers get the same sequence with or without the index.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
    // Any insertion or removal in this leaf during a rule makes the gathered entries stale: they
    // could name an object that is gone or miss a new one.
    const uint64_t changes = index.changes;
    for (const auto& e : due) {
        if (const int rc = offerTo(q, e.obj, rule, skipReleased, stamp))
            return rc;
        if (index.changes != changes) {
            // The place after e's: the next slot, or the first of the next node.
            const uint64_t next = e.place + 1;
            // Adding 1 carries across nodes: node 4, slot 7 is 39, and 40 unpacks to node 5, slot
            // 0. If that node does not exist, the walk moves on to the next list.
            return queryLeafFrom(q, r, rule, skipReleased, stamp, int(next >> 40),
                                 uint32_t((next >> 3) & 0xFFFFFFFFFull), int(next & 7));
        }
    }
    return 0;
}

int McrTree::queryQuad(McrQuad* q, const McrRect& r, Rule& rule, bool skipReleased, int32_t stamp) {
    if (isLeaf(q) && q->lists[0]) {
        int rc = 0;
        const auto index = crowded_.empty() ? crowded_.end() : crowded_.find(q);
        // A rectangle of a few cells asks the index; a larger one walks the leaf.
        if (index != crowded_.end() &&
            (r.xMax - r.xMin) * 4 < q->xMax - q->xMin && (r.yMax - r.yMin) * 4 < q->yMax - q->yMin)
            rc = queryIndexedLeaf(q, *index->second, r, rule, skipReleased, stamp);
        else
            rc = queryLeafFrom(q, r, rule, skipReleased, stamp, 0, 0, 0);
        // A 2 means the rule split this leaf, so its objects are now found through the children.
        // In a stamped search, those already offered are not offered again.
        if (rc != 2)
            return rc;
        goto children;
    }
    if (isLeaf(q))
        return 0;
children:
    for (McrQuad* c : q->child)
        if (rectMeetsQuad(r, c) && queryQuad(c, r, rule, skipReleased, stamp))
            return 1;
    return 0;
}

int McrTree::query(const McrRect& r, Rule rule) {
    return root_ ? queryQuad(root_, r, rule, true, 0) : 0;
}

int McrTree::queryAll(const McrRect& r, Rule rule) {
    return root_ ? queryQuad(root_, r, rule, false, 0) : 0;
}

// Reads the pool's blocks directly, last block first, which relies on objPool_ holding nothing but
// McrObj back to back.
int McrTree::scan(const McrRect& r, Rule rule) {
    for (size_t b = objPool_.blockCount(); b-- > 0;) {
        for (size_t off = 0; off + sizeof(McrObj) <= objPool_.blockUsed(b); off += sizeof(McrObj)) {
            auto* o = reinterpret_cast<McrObj*>(objPool_.blockData(b) + off);
            if (o->kind == McrKind::Released || (o->shape & McrShapeReleased) || !mcrMeets(o, r))
                continue;
            if (rule(o))
                return 1;
        }
    }
    return 0;
}

// The result is a closed rectangle, hence the -1. In a tree 0..1000, x = 50 with limit 100 gives
// 0..150. A point farther outside the tree than the limit gives an inverted, empty area.
McrRect McrTree::nearestArea(int32_t x, int32_t y, int64_t limit) const {
    McrRect area{xMin_, yMin_, xMax_ - 1, yMax_ - 1};
    if (limit > 0) {
        area.xMin = std::max<int64_t>(area.xMin, int64_t(x) - limit);
        area.yMin = std::max<int64_t>(area.yMin, int64_t(y) - limit);
        area.xMax = std::min<int64_t>(area.xMax, int64_t(x) + limit);
        area.yMax = std::min<int64_t>(area.yMax, int64_t(y) + limit);
    }
    return area;
}

int64_t McrTree::ringStep(const McrRect& area) const {
    // With an area 6400 by 3200 and unit 10 the step is max(20, 100, 50, 1) = 100. The floor of 1
    // guarantees that rings grow.
    return std::max({int64_t(2) * unit_, (area.xMax - area.xMin) / 64, (area.yMax - area.yMin) / 64, int64_t(1)});
}

McrRect McrTree::ringBox(int32_t x, int32_t y, const McrRect& area, int64_t step, int32_t ring) {
    const int64_t r = int64_t(ring) * step;
    return McrRect{std::max(area.xMin, int64_t(x) - r), std::max(area.yMin, int64_t(y) - r),
                   std::min(area.xMax, int64_t(x) + r), std::min(area.yMax, int64_t(y) + r)};
}

// The rule also gets calls with a null object: ring -1 before the search, the next ring's number
// after each completed ring, and ring 0 at the end. A non-zero answer to any of them ends the
// search.
int McrTree::nearest(int32_t x, int32_t y, int64_t limit, RingRule rule) {
    if (rule(nullptr, -1, 0))
        return 1;
    if (!root_)
        return rule(nullptr, 0, 0);
    const McrRect area = nearestArea(x, y, limit);
    const int64_t step = ringStep(area);
    // One stamp serves all rings. Each box contains the previous one, so without it objects of
    // inner rings would be offered again.
    const int32_t stamp = ++g_queryStamp;
    double r2 = 0;
    // Objects of a ring are offered with the squared half side of the square already searched
    // in full, so a search never stops before every point nearer than its best was offered.
    double searched2 = 0;
    for (int32_t ring = 1;; ++ring) {
        const int64_t r = int64_t(ring) * step;
        r2 = double(r) * double(r);
        const McrRect box = ringBox(x, y, area, step, ring);
        if (box.xMin <= box.xMax && box.yMin <= box.yMax) {
            auto offer = [&](McrObj* o) { return rule(o, ring, searched2); };
            Rule offerRef(offer);
            if (queryQuad(root_, box, offerRef, true, stamp))
                return 1;
        }
        // Raised only once the ring is finished. With step 100, ring 1 offers its objects with 0
        // and ring 2 with 10000.
        searched2 = r2;
        if (rule(nullptr, ring + 1, r2))
            return 1;
        if (box.xMin <= area.xMin && box.yMin <= area.yMin && box.xMax >= area.xMax && box.yMax >= area.yMax)
            break;
    }
    return rule(nullptr, 0, r2);
}

namespace {

// Zero inside the box, else the squared distance to its nearest point: from (0, 0) to a box
// starting at (3, 4) it is 25.
double squaredGap(int64_t x, int64_t y, int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax) {
    const double dx = double(std::max<int64_t>({xMin - x, 0, x - xMax}));
    const double dy = double(std::max<int64_t>({yMin - y, 0, y - yMax}));
    return dx * dx + dy * dy;
}

} // namespace

// A best-first walk: quads and index cells share one queue ordered by their gap to the point. The
// queue holds plain pointers and nothing here watches for changes, so visit must not insert or
// remove.
void McrTree::nearFirst(int32_t x, int32_t y, const McrRect& area, NearRule visit, McrBarrenCells* barren) {
    if (!root_)
        return;
    struct due {
        double gap2;
        const McrQuad* quad;
        const McrLeafIndex* index; // set for a cell of a crowded leaf's index
        int32_t cell;
        bool operator>(const due& o) const { return gap2 > o.gap2; }
    };
    std::priority_queue<due, std::vector<due>, std::greater<due>> queue;
    queue.push({squaredGap(x, y, root_->xMin, root_->yMin, root_->xMax - 1, root_->yMax - 1), root_, nullptr, 0});
    const int32_t stamp = ++g_queryStamp;
    double wanted = McrInfiniteDist2;
    const auto live = [](const McrObj* o) {
        return o && o->kind != McrKind::Released && !(o->shape & McrShapeReleased);
    };
    // Offers o when it meets the area and this walk has not offered it; says whether a walk
    // might want it (wherever it stands), for the barren cells.
    const auto offer = [&](McrObj* o) {
        if (!live(o))
            return false;
        if (mcrMeets(o, area) && o->queryStamp < stamp) {
            o->queryStamp = stamp;
            wanted = std::min(wanted, visit(o));
        }
        // Answers for the object itself, even if it lies outside the area or was offered before,
        // because barren marks outlive this walk and its area.
        return barren && barren->wanted(o);
    };
    const auto pushCell = [&](const McrQuad* q, const McrLeafIndex& index, int32_t id) {
        const McrLeafIndex::Cell& c = index.cell(id);
        const McrRect& b = c.bounds;
        if (c.below != 0 && mcrRectsMeet(b, area) && !(barren && barren->cell(&index, id)))
            queue.push({squaredGap(x, y, b.xMin, b.yMin, b.xMax, b.yMax), q, &index, id});
    };
    // The smallest gap is on top, so once it exceeds wanted nothing left can be nearer. Equal gaps
    // are still visited.
    while (!queue.empty() && queue.top().gap2 <= wanted) {
        const due d = queue.top();
        queue.pop();
        const McrQuad* q = d.quad;
        if (d.index) {
            const McrLeafIndex::Cell& c = d.index->cell(d.cell);
            bool any = false;
            for (const auto& e : c.here)
                any = offer(e.obj) || any;
            bool childrenBarren = true;
            for (const int32_t k : c.child) {
                if (k < 0 || d.index->cell(k).below == 0)
                    continue;
                pushCell(q, *d.index, k);
                // Children are only queued at this point, so this sees marks from earlier steps; a
                // parent may become barren only in a later walk.
                childrenBarren = childrenBarren && barren && barren->cell(d.index, k);
            }
            if (barren && !any && childrenBarren)
                barren->markCell(d.index, d.cell);
            continue;
        }
        if (!isLeaf(q)) {
            bool childrenBarren = barren != nullptr;
            for (const McrQuad* c : q->child) {
                if (barren && barren->quad(c))
                    continue;
                // Cleared even for a child outside the area, since a barren quad must hold nothing
                // wanted anywhere in it.
                childrenBarren = false;
                if (rectMeetsQuad(area, c))
                    queue.push({squaredGap(x, y, c->xMin, c->yMin, c->xMax - 1, c->yMax - 1), c, nullptr, 0});
            }
            if (childrenBarren)
                barren->markQuad(q);
            continue;
        }
        if (!q->lists[0])
            continue;
        const auto crowded = crowded_.find(q);
        if (crowded == crowded_.end()) {
            bool any = false;
            // All four lists are offered without the start-side test of the range query; the stamp
            // removes the repeats.
            for (McrList* head : q->lists)
                for (McrList* node = head; node; node = node->next)
                    for (McrObj* o : node->slots)
                        any = offer(o) || any;
            if (barren && !any)
                barren->markQuad(q);
            continue;
        }
        const McrLeafIndex& index = *crowded->second;
        bool any = false;
        for (const auto& e : index.outside())
            any = offer(e.obj) || any;
        if (barren && !any && (index.cell(0).below == 0 || barren->cell(&index, 0))) {
            barren->markQuad(q);
            continue;
        }
        // The index's top cell goes back into the queue, so nearer quads are handled before this
        // leaf's cells.
        pushCell(q, index, 0);
    }
}

// Follows the same child order and list tests as a range query. Child 2, then child 1, then node
// 1, slot 3 of list 0 gives {2, 1, 11}. Paths with a common prefix stand at the same quad, so a
// child index is never compared with a leaf place. Empty when no offered place is found.
std::vector<uint64_t> McrTree::walkPlace(const McrObj* o, const McrRect& r) const {
    std::vector<uint64_t> path;
    // The walk's first leaf that holds o and offers it: the leftmost and lowest of o's leaves
    // always does (o starts in it), an earlier one only when o's list there is offered.
    std::vector<uint64_t> found;
    const auto descend = [&](const auto& self, const McrQuad* q) -> bool {
        if (isLeaf(q)) {
            if (!q->lists[0])
                return false;
            const int l = listOf(q, o);
            if ((l & 1) && r.xMin < q->xMin)
                return false;
            if ((l & 2) && r.yMin < q->yMin)
                return false;
            if (const auto crowded = crowded_.find(q); crowded != crowded_.end()) {
                const uint64_t* place = crowded->second->placeOf(o);
                if (!place)
                    return false;
                found = path;
                found.push_back(*place);
                return true;
            }
            for (const McrList* node = q->lists[l]; node; node = node->next)
                for (int s = 0; s < kMcrSlotsPerList; ++s)
                    if (node->slots[s] == o) {
                        found = path;
                        found.push_back((uint64_t(l) << 40) | (uint64_t(node->ordinal) << 3) | uint64_t(s));
                        return true;
                    }
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            const McrQuad* c = q->child[i];
            if (!rectMeetsQuad(r, c) || !childMeets(c, o))
                continue;
            path.push_back(uint64_t(i));
            if (self(self, c))
                return true;
            // Undoes the step so that a failed branch leaves no trace in the path.
            path.pop_back();
        }
        return false;
    };
    if (root_)
        descend(descend, root_);
    return found;
}

} // namespace boarddb::rats
