// Spreading components beside the board: the unplaced ones in groups of a footprint, and those
// of the open edit level by one board width to the left.
#include "boarddb/components.h"

#include "alt_entries.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"

#include <cmath>
#include <vector>

namespace boarddb::rec {
namespace {

// The length of so many inches in base units.
int32_t inches(double n) {
    // The cast cuts any fraction toward zero, so a length is never longer than asked for.
    return int32_t(n / dbHeader().inchesPerBase);
}

// Nearest grid point, halves away from zero.
int32_t snapNearest(int32_t v, int32_t grid) {
    if (grid <= 0)
        return v;
    return grid * int32_t((v + (v < 0 ? -0.4999 : 0.4999)) / grid);
}

// The grid point at or below the value.
int32_t snapDown(int32_t v, int32_t grid) {
    // A grid of zero or less means no snapping, which also keeps a zero grid out of the division
    // below.
    if (grid <= 0)
        return v;
    // Flooring goes down for negative values too: -130 on a grid of 50 gives -150, where integer
    // division would give -100.
    return int32_t(std::floor(double(v) / grid)) * grid;
}

bool freeViaOrTestPoint(const uint8_t* c) {
    return getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint);
}

// Components that can share a row: the same footprint (or footprints derived from the same
// one), the same rotation and the same side.
bool sameGroup(const uint8_t* a, const uint8_t* b) {
    const int32_t fa = getField(a, CompRec::footprint), fb = getField(b, CompRec::footprint);
    bool sameFootprint = fa == fb;
    // Both numbers are range-checked before their headers are fetched. Footprints 7 and 9 match
    // when both name 3 as their original; two that both hold 0 there do not.
    if (!sameFootprint && fa >= 1 && fb >= 1 && fa <= dbHeader().footprintCount && fb <= dbHeader().footprintCount) {
        uint8_t ha[SymRec::storedHeadSize], hb[SymRec::storedHeadSize];
        SymGetHeader(fa, ha);
        SymGetHeader(fb, hb);
        sameFootprint = getField(ha, SymRec::original) != 0 &&
                        getField(ha, SymRec::original) == getField(hb, SymRec::original);
    }
    // Only the mirrored bit of the state counts, so members of a row may differ in their other
    // flags.
    return sameFootprint && getField(a, CompRec::rotation) == getField(b, CompRec::rotation) &&
           (getField(a, CompRec::state) & CompStateMirrored) == (getField(b, CompRec::state) & CompStateMirrored);
}

std::vector<uint8_t> placed(int32_t id) {
    std::vector<uint8_t> c(CompRec::size);
    CompGet(id, c.data());
    return c;
}

} // namespace

BOARDDB_API void CompAutoSpread(void) {
    DbRec& h = dbHeader(5230211);
    // Sorting can renumber components, so it has to come before the loop that walks them by id.
    CompSort(0);
    // The starting corner is fixed before the loop, so the CompPut calls in it cannot shift it.
    // The datum stands in for a minimum that has no value.
    const int32_t x0 = (h.minX != DbNoValue ? h.minX : h.datumX) - inches(0.5);
    const int32_t y0 = h.minY != DbNoValue ? h.minY : h.datumY;
    const int32_t gridX = h.placeGrid[0], gridY = h.placeGrid[1];
    // One slot per group: the group's latest component. The table grows with the groups.
    std::vector<std::vector<uint8_t>> slots;
    int32_t lastTop = y0;
    int32_t row = 1;
    for (int32_t id = 1; id <= h.compCount; ++id) {
        std::vector<uint8_t> c = placed(id);
        uint16_t state = getField(c.data(), CompRec::state);
        if (!(state & CompStateUnplaced))
            continue;
        // Cleared for free vias and test points as well, which are stored without being moved; a
        // second call then passes over them.
        setField(c.data(), CompRec::state, uint16_t(state & ~CompStateUnplaced));
        if (freeViaOrTestPoint(c.data())) {
            CompPut(id, c.data());
            continue;
        }
        const int32_t x = getField(c.data(), CompRec::x), y = getField(c.data(), CompRec::y);
        const DbBox own = getBox(c.data(), CompRec::extents);
        std::vector<uint8_t>* group = nullptr;
        for (auto& slot : slots) {
            if (sameGroup(slot.data(), c.data())) {
                group = &slot;
                break;
            }
        }
        if (group) {
            const uint8_t* last = group->data();
            const int32_t lastX = getField(last, CompRec::x);
            int32_t nx, ny;
            // A row runs leftwards from x0 and wraps once its latest member lies more than 20
            // inches out.
            if (x0 - lastX > inches(20)) {
                ny = getField(last, CompRec::y) + inches(0.1);
                // Adding x0 - own.right would bring the right edge to x0; row, counted over all
                // groups, then starts each wrap another 0.1 inch further left.
                nx = x + (x0 - own.right) - int32_t(row * 0.1 / h.inchesPerBase);
                ++row;
            } else {
                ny = getField(last, CompRec::y);
                // Puts the right edge 0.1 inch left of the latest member. With that one's left at
                // 1000, x 200, right 300 and a gap of 100, nx is 800 and the right edge 900,
                // before snapping.
                nx = x + (getBox(last, CompRec::extents).left - own.right) - inches(0.1);
            }
            setField(c.data(), CompRec::x, snapNearest(nx, gridX));
            setField(c.data(), CompRec::y, snapNearest(ny, gridY));
            CompPut(id, c.data());
            *group = placed(id);
            continue;
        }
        setField(c.data(), CompRec::x, snapDown(x + (x0 - own.right), gridX));
        // The bottom edge goes 0.3 inch above the first component of the group opened before;
        // snapping down can take back less than one grid step of that.
        setField(c.data(), CompRec::y, snapDown(y + (lastTop - own.bottom) + inches(0.3), gridY));
        CompPut(id, c.data());
        // Read back instead of keeping c, because CompPut derives the extents anew at the new
        // place and later components are lined up against them.
        slots.push_back(placed(id));
        lastTop = getBox(slots.back().data(), CompRec::extents).top;
    }
}

BOARDDB_API void CompAutoSpreadAlt(void) {
    DbRec& h = dbHeader(5230212);
    DbCalcMinMax(1, 0);
    // This width holds only if no board outline is found below; the first outline replaces it.
    int32_t width = h.maxX - h.minX;
    for (int32_t o = ObsBoardFirst(); o != 0; o = ObsNext(o)) {
        const void* obs = ObsGetPtr(o);
        if (obs && getField(obs, ObsRec::obsKind) == ObsKindBoardOutline) {
            const DbBox b = getBox(obs, ObsRec::extents);
            width = b.right - b.left;
            break;
        }
    }
    const std::vector<AltItem> items = altItems(DbKind::Comp);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        AltItem item = *it;
        uint8_t* c = item.rec.data();
        if (freeViaOrTestPoint(c))
            continue;
        // Only x moves, and snapping down makes the shift at least the full width: x 530 less 1000
        // on a grid of 50 goes from -470 to -500.
        setField(c, CompRec::x, snapDown(getField(c, CompRec::x) - width, h.placeGrid[0]));
        setField(c, CompRec::state,
                 uint16_t((getField(c, CompRec::state) | CompStateMarked) & ~CompStateSpread));
        altWrite(item);
    }
}

} // namespace boarddb::rec
