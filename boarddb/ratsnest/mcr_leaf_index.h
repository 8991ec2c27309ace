// The objects of a crowded leaf of the reconnect quad tree (one that chains list nodes because
// it is too small to split: the pins of many parts close together) by where they stand, so that
// a query of a small rectangle and a nearest-first walk look at the few objects near them
// instead of the whole chain. Each entry keeps its place in the chain, which is the order a
// walk of the leaf visits objects.
//
// Inside the leaf the objects sit in a loose quad tree of cells: a cell holds objects that have
// their lower corner in it and are smaller than it, so that they end within two cells of that
// corner. A cell keeps its objects until it holds more than a few; it then splits, and each
// object smaller than a quarter cell goes down to the quarter that holds its lower corner.
// Objects that reach outside the leaf are kept in a list of their own. Cells are never freed
// before the index.
#pragma once

#include "mcr_object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace boarddb::rats {

struct McrList;

// The rectangle of a query, closed on all sides.
struct McrRect {
    int64_t xMin, yMin, xMax, yMax;
};

class McrLeafIndex {
public:
    struct entry {
        McrObj* obj;
        uint64_t place; // list << 40 | node ordinal << 3 | slot
    };
    struct Cell {
        std::vector<entry> here;
        uint32_t below = 0; // objects in this cell and the cells inside it
        int32_t child[4] = {-1, -1, -1, -1};
        bool split = false;
        uint8_t level = 0;
        uint32_t i = 0, j = 0; // column and row at its level
        McrRect bounds{};      // every object of the cell lies within
    };

    // Over a leaf's half-open rectangle.
    McrLeafIndex(int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax);

    void add(McrObj* o, uint64_t place);
    void remove(const McrObj* o);
    // The object's place in the chain, null when the index does not hold it.
    const uint64_t* placeOf(const McrObj* o) const;

    const std::vector<entry>& outside() const { return outside_; }
    const Cell& root() const { return cells_.front(); }
    const Cell& cell(int32_t id) const { return cells_[size_t(id)]; }
    // Every entry that may meet the rectangle (a superset), cell by cell.
    template <class Each> void meeting(const McrRect& r, Each each) const;

    uint64_t changes = 0; // slots written or cleared since it was built
    // Per list, the first node not marked full (where an insertion's walk starts looking), or
    // null when the walk is to start at the head.
    McrList* open[4] = {};

private:
    struct where {
        uint64_t place;
        int32_t cell; // -1: the outside list
        uint32_t at;  // index in that cell's (or the list's) entries
    };
    std::vector<entry>& entriesOf(int32_t cell) { return cell < 0 ? outside_ : cells_[size_t(cell)].here; }
    bool fitsBelow(const McrObj* o, int level) const;
    int32_t childFor(int32_t id, const McrObj* o);
    void store(int32_t id, McrObj* o, uint64_t place);
    void splitCell(int32_t id);
    McrRect cellBounds(int level, uint32_t i, uint32_t j) const;
    template <class Each> void meetingFrom(int32_t id, const McrRect& r, Each& each) const;

    int64_t xMin_, yMin_, w_, h_;
    int levels_; // the deepest level
    std::vector<Cell> cells_;
    std::vector<entry> outside_;
    std::unordered_map<const McrObj*, where> places_;
};

inline bool mcrRectsMeet(const McrRect& a, const McrRect& b) {
    return a.xMax >= b.xMin && a.yMax >= b.yMin && b.xMax >= a.xMin && b.yMax >= a.yMin;
}

template <class Each> void McrLeafIndex::meetingFrom(int32_t id, const McrRect& r, Each& each) const {
    const Cell& c = cells_[size_t(id)];
    if (c.below == 0 || !mcrRectsMeet(c.bounds, r))
        return;
    for (const entry& e : c.here)
        each(e);
    for (const int32_t k : c.child)
        if (k >= 0)
            meetingFrom(k, r, each);
}

template <class Each> void McrLeafIndex::meeting(const McrRect& r, Each each) const {
    for (const entry& e : outside_)
        each(e);
    meetingFrom(0, r, each);
}

} // namespace boarddb::rats
