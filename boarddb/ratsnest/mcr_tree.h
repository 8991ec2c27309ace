// The spatial index of the reconnect engine: a quad tree over the job's rectangle whose leaves
// keep their objects in lists of 8 slots, with range queries, full scans, ring-by-ring nearest
// searches and insertion and removal while a query runs. A tree owns its quads, list nodes
// and route objects (and the fronts and links the engine takes from it); freeing the tree
// frees them all.
#pragma once

#include "fn_ref.h"
#include "mcr_leaf_index.h"
#include "mcr_object.h"
#include "mcr_pool.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace boarddb::rats {

inline constexpr int32_t kMcrSlotsPerList = 8;

struct McrQuad;

// What a run of nearest-first walks learns about the tree: the quads and the cells of crowded
// leaves that hold no object the walks want (`wanted`), so that later walks pass over them.
// Valid while nothing enters or leaves the tree and no object becomes wanted that was not.
class McrBarrenCells {
public:
    using Wanted = FnRef<bool(const McrObj*)>;
    explicit McrBarrenCells(Wanted wanted) : wanted_(wanted) {}
    bool wanted(const McrObj* o) const { return wanted_(o); }
    bool quad(const McrQuad* q) const { return quads_.count(q) != 0; }
    void markQuad(const McrQuad* q) { quads_.insert(q); }
    bool cell(const McrLeafIndex* index, int32_t id) const { return cells_.count({index, id}) != 0; }
    void markCell(const McrLeafIndex* index, int32_t id) { cells_.insert({index, id}); }

private:
    struct CellKey {
        const McrLeafIndex* index;
        int32_t id;
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash {
        size_t operator()(const CellKey& k) const {
            return std::hash<const void*>()(k.index) ^ (size_t(uint32_t(k.id)) * 0x9E3779B97F4A7C15ull);
        }
    };
    Wanted wanted_;
    std::unordered_set<const McrQuad*> quads_;
    std::unordered_set<CellKey, CellHash> cells_;
};

struct McrList {
    McrObj* slots[kMcrSlotsPerList];
    McrList* next;
    uint8_t full;     // an insertion passed this node because it had no empty slot
    uint32_t ordinal; // the node's place in its chain, from 0
};

struct McrQuad {
    McrList* lists[4]; // a leaf's lists: by whether the object starts left of / below the quad
    McrQuad* child[4]; // lower-left, lower-right, upper-left, upper-right; null in a leaf
    int64_t xMin, yMin, xMax, yMax;
};

class McrTree {
public:
    using Rule = FnRef<int(McrObj*)>;
    // (object or null, ring, squared half side of the ring) -> non-zero stops the search.
    using RingRule = FnRef<int(McrObj*, int32_t, double)>;

    McrTree() = default;
    McrTree(const McrTree&) = delete;
    McrTree& operator=(const McrTree&) = delete;
    ~McrTree() { free(); }

    // Creates the tree over the half-open rectangle; the minimum quad is the larger of a 32nd
    // of either side and 4 * unit. Null when memory ran out.
    McrQuad* create(int32_t unit, int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax);
    void free();
    McrQuad* root() const { return root_; }

    // A route object from the released ones, else a new zeroed one; null when memory ran out.
    McrObj* take();
    // The insertion's clipping: false when the object would be rejected (degenerate wide
    // track, or outside the tree even after cutting it at the tree's edges).
    bool clip(McrObj* o) const;
    // Clips and inserts; a rejected object is released. Null only when memory ran out.
    McrQuad* insert(McrObj* o);
    void release(McrObj* o);
    void remove(McrObj* o);
    // Takes o out of every leaf that holds it, without releasing it (an object that another
    // tree owns).
    void forget(McrObj* o);

    // Calls rule on every stored object whose box meets the rectangle, once each; 1 when a
    // rule stopped the query. queryAll also offers released objects.
    int query(const McrRect& r, Rule rule);
    int queryAll(const McrRect& r, Rule rule);
    // Every live object of the pool whose box meets the rectangle, stored or not.
    int scan(const McrRect& r, Rule rule);
    // Ring search from (x, y) over the whole tree (limit <= 0) or the square of half side limit.
    int nearest(int32_t x, int32_t y, int64_t limit, RingRule rule);

    // What a ring search decides by, and what answers it without offering every object of its
    // rings. The area a search from (x, y) covers and the width of its rings:
    McrRect nearestArea(int32_t x, int32_t y, int64_t limit) const;
    int64_t ringStep(const McrRect& area) const;
    // The square of ring `ring` of a search from (x, y) over the area.
    static McrRect ringBox(int32_t x, int32_t y, const McrRect& area, int64_t step, int32_t ring);
    // Every stored live object meeting the area, once each, the leaves nearer (x, y) first:
    // visit(o) answers the squared distance beyond which no further leaf is wanted (it may
    // only shrink), so that the walk ends where nothing nearer can be left.
    // With `barren`, the walk passes over what earlier walks found holds nothing wanted, and
    // notes what this one finds so.
    using NearRule = FnRef<double(McrObj*)>;
    void nearFirst(int32_t x, int32_t y, const McrRect& area, NearRule visit, McrBarrenCells* barren = nullptr);
    // Where a query of the rectangle first offers o (which meets it): the child index of each
    // quad from the root down to the leaf, then o's place in that leaf. Places compare as the
    // query's order.
    std::vector<uint64_t> walkPlace(const McrObj* o, const McrRect& r) const;

    // Whether a segment was ever inserted since the tree was made (a point query that only
    // acts on segments finds nothing otherwise).
    bool heldSegments() const { return segmentsInserted_; }

    McrPool& quadPool() { return quadPool_; }
    McrPool& miscPool() { return miscPool_; }
    McrRect rect() const { return {xMin_, yMin_, xMax_, yMax_}; }
    int64_t minQuad() const { return minQuad_; }
    int32_t unit() const { return unit_; }

private:
    bool insertQuad(McrQuad* q, McrObj* o);
    bool subdivide(McrQuad* q);
    McrList* takeList();
    void removeQuad(McrQuad* q, McrObj* o);
    int queryQuad(McrQuad* q, const McrRect& r, Rule& rule, bool skipReleased, int32_t stamp);
    // One object of a leaf's walk (meeting the rectangle) offered to the rule: 1 when the rule
    // stopped the walk, 2 when it split the leaf, else 0.
    int offerTo(McrQuad* q, McrObj* o, Rule& rule, bool skipReleased, int32_t stamp);
    // A leaf's walk from a place on (the first slot at list `l`, node `ordinal`, slot `slot`): 1
    // when the rule stopped it, 2 when the rule split the leaf, else 0.
    int queryLeafFrom(McrQuad* q, const McrRect& r, Rule& rule, bool skipReleased, int32_t stamp, int l,
                      uint32_t ordinal, int slot);
    int queryIndexedLeaf(McrQuad* q, McrLeafIndex& index, const McrRect& r, Rule& rule, bool skipReleased,
                         int32_t stamp);
    void indexCrowdedLeaf(McrQuad* q);

    McrQuad* root_ = nullptr;
    McrPool quadPool_, objPool_, miscPool_;
    McrList* freeLists_ = nullptr;
    McrObj* freeObjs_ = nullptr;
    int64_t minQuad_ = 0;
    int32_t unit_ = 0;
    int64_t xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
    bool segmentsInserted_ = false;
    std::unordered_map<const McrQuad*, std::unique_ptr<McrLeafIndex>> crowded_;
};

// The nearest searches' stamp counter; the engine resets it at the start of every job.
void mcrResetQueryStamp();

// The quadrant set of a point against an arc's centre (bit 1 lower left, 2 lower right,
// 4 upper right, 8 upper left).
uint32_t mcrQuadrantSet(int64_t x, int64_t y, int64_t cx, int64_t cy);

// Orders an object's ends (end 2 has the larger y, or the larger x on equal y) and sets its x
// extent from them.
void mcrOrderEnds(McrObj* o);
// A straight segment's ends, extent, line and direction bits.
void mcrSegmentGeometry(McrObj* o, int32_t xa, int32_t ya, int32_t xb, int32_t yb);

// Whether an object's box meets a closed rectangle.
inline bool mcrMeets(const McrObj* o, const McrRect& r) {
    return o->xMax >= r.xMin && o->y2 >= r.yMin && r.xMax >= o->xMin && r.yMax >= o->y1;
}

} // namespace boarddb::rats
