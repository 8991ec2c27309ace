#include "mcr_leaf_index.h"

#include <algorithm>
#include <utility>

namespace boarddb::rats {
namespace {

// Cells of the deepest level: 256 along each side of a leaf, fewer in a leaf too small for
// cells of 2 units.
constexpr int kDeepestLevel = 8;
// A cell holding more objects than this splits.
constexpr size_t kCellObjects = 16;

// The cell along one side, of n cells over [lo, lo + length), that holds v.
uint32_t cellAlong(int64_t v, int64_t lo, int64_t length, int64_t n) {
    if (v <= lo)
        return 0;
    return uint32_t(std::min<int64_t>((v - lo) * n / length, n - 1));
}

} // namespace

McrLeafIndex::McrLeafIndex(int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax)
    : xMin_(xMin), yMin_(yMin), w_(std::max<int64_t>(xMax - xMin, 1)), h_(std::max<int64_t>(yMax - yMin, 1)),
      levels_(kDeepestLevel) {
    while (levels_ > 0 && ((w_ >> levels_) < 2 || (h_ >> levels_) < 2))
        --levels_;
    Cell root;
    root.bounds = cellBounds(0, 0, 0);
    cells_.push_back(std::move(root));
}

McrRect McrLeafIndex::cellBounds(int level, uint32_t i, uint32_t j) const {
    // An object of the cell has its lower corner in the cell and is smaller than one: it ends
    // before the second cell after it.
    const int64_t n = int64_t(1) << level;
    return McrRect{xMin_ + int64_t(i) * w_ / n, yMin_ + int64_t(j) * h_ / n,
                   xMin_ + ((int64_t(i) + 2) * w_ + n - 1) / n, yMin_ + ((int64_t(j) + 2) * h_ + n - 1) / n};
}

// Whether o is smaller than a cell of the level below `level` (and such a level exists).
bool McrLeafIndex::fitsBelow(const McrObj* o, int level) const {
    return level < levels_ && int64_t(o->xMax) - o->xMin < (w_ >> (level + 1)) &&
           int64_t(o->y2) - o->y1 < (h_ >> (level + 1));
}

// The quarter of a split cell that holds o's lower corner, made when it is first wanted.
int32_t McrLeafIndex::childFor(int32_t id, const McrObj* o) {
    const Cell& c = cells_[size_t(id)];
    const int level = c.level + 1;
    const int64_t n = int64_t(1) << level;
    const uint32_t i = cellAlong(o->xMin, xMin_, w_, n), j = cellAlong(o->y1, yMin_, h_, n);
    const int quadrant = int(i & 1) | int((j & 1) << 1);
    if (c.child[quadrant] >= 0)
        return c.child[quadrant];
    Cell made;
    made.level = uint8_t(level);
    made.i = i;
    made.j = j;
    made.bounds = cellBounds(level, i, j);
    const int32_t id2 = int32_t(cells_.size());
    cells_.push_back(std::move(made));
    cells_[size_t(id)].child[quadrant] = id2;
    return id2;
}

// Stores o from cell `id` down, counting it in every cell it passes.
void McrLeafIndex::store(int32_t id, McrObj* o, uint64_t place) {
    for (;;) {
        ++cells_[size_t(id)].below;
        if (!cells_[size_t(id)].split || !fitsBelow(o, cells_[size_t(id)].level))
            break;
        id = childFor(id, o);
    }
    std::vector<entry>& here = cells_[size_t(id)].here;
    places_[o] = where{place, id, uint32_t(here.size())};
    here.push_back({o, place});
    if (here.size() > kCellObjects && !cells_[size_t(id)].split && cells_[size_t(id)].level < levels_)
        splitCell(id);
}

void McrLeafIndex::splitCell(int32_t id) {
    cells_[size_t(id)].split = true;
    std::vector<entry> held;
    held.swap(cells_[size_t(id)].here);
    const int level = cells_[size_t(id)].level;
    for (const entry& e : held) {
        if (!fitsBelow(e.obj, level)) {
            places_[e.obj].at = uint32_t(cells_[size_t(id)].here.size());
            cells_[size_t(id)].here.push_back(e);
            continue;
        }
        // Counted in this cell already: counted again from the quarter down.
        store(childFor(id, e.obj), e.obj, e.place);
    }
}

void McrLeafIndex::add(McrObj* o, uint64_t place) {
    ++changes;
    if (places_.count(o))
        remove(o);
    const bool inside = o->xMin >= xMin_ && o->y1 >= yMin_ && o->xMax < xMin_ + w_ && o->y2 < yMin_ + h_;
    if (!inside) {
        places_[o] = where{place, -1, uint32_t(outside_.size())};
        outside_.push_back({o, place});
        return;
    }
    store(0, o, place);
}

void McrLeafIndex::remove(const McrObj* o) {
    ++changes;
    const auto found = places_.find(o);
    if (found == places_.end())
        return;
    const where w = found->second;
    places_.erase(found);
    std::vector<entry>& list = entriesOf(w.cell);
    if (w.at + 1 < list.size()) {
        list[w.at] = list.back();
        places_[list[w.at].obj].at = w.at;
    }
    list.pop_back();
    if (w.cell < 0)
        return;
    // The counts along the path from the root down to the cell.
    const Cell& target = cells_[size_t(w.cell)];
    const uint32_t i = target.i, j = target.j;
    const int level = target.level;
    int32_t id = 0;
    --cells_[0].below;
    for (int l = 1; l <= level; ++l) {
        const int shift = level - l;
        id = cells_[size_t(id)].child[int((i >> shift) & 1) | int(((j >> shift) & 1) << 1)];
        --cells_[size_t(id)].below;
    }
}

const uint64_t* McrLeafIndex::placeOf(const McrObj* o) const {
    const auto found = places_.find(o);
    return found == places_.end() ? nullptr : &found->second.place;
}

} // namespace boarddb::rats
