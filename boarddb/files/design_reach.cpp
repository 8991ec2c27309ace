/*
 * Tests the numbers in a design's header and in raw record bytes against fixed limits and throws
 * LoadFailure at the first one that lies outside. The per-kind functions each take the bytes of
 * one record and read its fields by offset. checkDesignReach runs the same functions over the
 * header and the stored objects, fetching them one at a time into one shared buffer. Nothing is
 * modified, so a caller can catch the failure and leave both design and file as they were. DbSave
 * does this before it opens the file for writing.
 */
#include "files/design_reach.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "files/files_internal.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

// Unit sizes in inches per base unit.
constexpr double kSmallestUnitSize = 1e-9;
constexpr double kLargestUnitSize = 1e-2;
constexpr int32_t kLargestUnitCount = 1000000;

bool outOfReach(int64_t v) {
    return !DbWithinReach(v);
}

// The failures are kept out of line: the checks run for every value of every record a load reads.
[[noreturn, gnu::noinline, gnu::cold]] void outOfReachFailure(const char* what, int32_t v) {
    throw LoadFailure{kLoadOutOfRange, std::string(what) + " " + std::to_string(v)};
}

[[noreturn, gnu::noinline, gnu::cold]] void extentsFailure(const char* what, const DbBox& b) {
    throw LoadFailure{kLoadOutOfRange, std::string(what) + " " + std::to_string(b.left) + " " +
                                           std::to_string(b.bottom) + " " + std::to_string(b.right) + " " +
                                           std::to_string(b.top)};
}

// The field's offset counts from r, which may be the start of a record or one array element inside
// it, such as a pad or a corner.
inline void checkReach(const uint8_t* r, RecField<int32_t> field, const char* what) {
    if (const int32_t v = getField(r, field); outOfReach(v)) [[unlikely]]
        outOfReachFailure(what, v);
}

inline void checkExtents(const uint8_t* r, RecBox box, const char* what) {
    if (const DbBox b = getBox(r, box); !DbBoxWithinReach(b)) [[unlikely]]
        extentsFailure(what, b);
}

// Only the low end is bounded, as for the header's counter in checkHeaderReach. An id equal to
// -kCoordinateReach is already refused; the one just above it passes.
void checkUid(const uint8_t* r, RecField<int32_t> field) {
    if (getField(r, field) <= -kCoordinateReach)
        throw LoadFailure{kLoadOutOfRange, "unique id " + std::to_string(getField(r, field))};
}

// Every record of a kind with ids 1..count, through the generic get.
template <class Check> void eachRecord(int32_t kind, std::vector<uint8_t>& r, Check check) {
    // A kind that has no get access is passed over, not treated as a failure.
    if (!rec::kindAccess(kind).get)
        return;
    // Each turn overwrites the same buffer, so a check must not keep a pointer into it. With a
    // count of 0 the check is never called.
    for (int32_t id = 1, n = rec::kindCount(kind); id <= n; ++id) {
        UnionGet(kind, id, r.data());
        check(r.data());
    }
}

} // namespace

void checkUnitsReach(const DbRec& h, bool unsetSizePasses) {
    const double size = h.inchesPerBase;
    const bool unset = size == 0 && unsetSizePasses;
    // The range is tested in its passing form and then negated, so a NaN, which fails every
    // comparison, is refused as well. Both ends are inclusive: 0.01 passes and 0.02 throws.
    if (!unset && !(std::isfinite(size) && size >= kSmallestUnitSize && size <= kLargestUnitSize))
        throw LoadFailure{kLoadBadUnits, "unit size " + std::to_string(size)};
    // The message names the larger of the two counts, which is certain to be one above the limit.
    if (h.resolution > kLargestUnitCount || h.oldResolution > kLargestUnitCount)
        throw LoadFailure{kLoadBadUnits,
                          "unit count " + std::to_string(std::max(h.resolution, h.oldResolution))};
}

void checkGridsReach(const DbRec& h) {
    const struct {
        int32_t grid;
        const char* what;
    } grids[] = {{h.gridDiv, "routing grid"},        {h.viaGrid, "via grid"},
                 {h.placeGrid[0], "placement grid"}, {h.placeGrid[1], "placement grid"},
                 {h.shapeGrid[0], "shape grid"},     {h.shapeGrid[1], "shape grid"}};
    // The limit itself passes: a grid of 67108864 (2^26) is accepted and 67108865 throws.
    for (const auto& g : grids)
        if (g.grid > kGridReach)
            throw LoadFailure{kLoadOutOfRange,
                              std::string("the ") + g.what + " lies out of reach: " + std::to_string(g.grid)};
}

// The unit size and unit counts are not covered here; checkDesignReach calls checkUnitsReach
// separately for them.
void checkHeaderReach(const DbRec& h) {
    checkGridsReach(h);
    if (outOfReach(h.datumX) || outOfReach(h.datumY))
        throw LoadFailure{kLoadOutOfRange, "the grid origin lies out of reach: " + std::to_string(h.datumX) +
                                               ", " + std::to_string(h.datumY)};
    if (h.uidCounter <= -kCoordinateReach)
        throw LoadFailure{kLoadOutOfRange, "the unique-id counter is used up"};
}

void checkPadstackReach(const uint8_t* r) {
    // The bound is inclusive because the pads array has a slot 0 besides slots 1 to maxLayers.
    for (int32_t lev = 0; lev <= LevRec::maxLayers; ++lev)
        for (int32_t i = 0; i < 4; ++i)
            checkReach(element(r, ThruRec::pads, lev), ThruPad::extent(i), "pad extent");
}

void checkFootprintReach(const uint8_t* r) {
    // The pad count comes from the record itself, so it is clamped before it serves as an index. A
    // count of -5 checks no pads, and one above maxPads stops at the end of the array.
    for (int32_t i = 0, n = std::clamp<int32_t>(getField(r, SymRec::padCount), 0, SymRec::maxPads); i < n;
         ++i) {
        checkReach(element(r, SymRec::pads, i), SymPad::x, "pad x");
        checkReach(element(r, SymRec::pads, i), SymPad::y, "pad y");
    }
}

void checkComponentReach(const uint8_t* r) {
    checkReach(r, CompRec::x, "component x");
    checkReach(r, CompRec::y, "component y");
    checkExtents(r, CompRec::extents, "component extents");
    checkUid(r, CompRec::uid);
}

// A net's widths become the widths of its connections.
void checkNetReach(const uint8_t* r) {
    for (RecField<int32_t> f : {NetRec::minWidth, NetRec::width, NetRec::maxWidth})
        checkReach(r, f, "net width");
    checkUid(r, NetRec::uid);
}

void checkConnectionReach(const uint8_t* r) {
    checkExtents(r, ConnRec::extents, "connection extents");
    // Clamped for the same reason as a footprint's pad count: the loop must stay inside the
    // corners array whatever the record says.
    for (int32_t i = 0, n = std::clamp<int32_t>(getField(r, ConnRec::cornerCount), 0, ConnRec::maxCorners);
         i < n; ++i)
        for (RecField<int32_t> f : {ConnCorner::x, ConnCorner::y, ConnCorner::width})
            checkReach(element(r, ConnRec::corners, i), f, "connection corner");
}

void checkObstacleReach(const uint8_t* r) {
    // A placement matrix marks a corner's column or row value that holds no line.
    const bool matrix = getField(r, ObsRec::obsKind) == ObsKindPlacementMatrix;
    // In a placement matrix, an x or y equal to ObsUnusedCoordinate is skipped, while the width is
    // tested for every corner. In other obstacle kinds that value gets no exemption and is tested
    // like any coordinate.
    for (int32_t i = 0, n = std::clamp<int32_t>(getField(r, ObsRec::cornerCount), 0, ObsRec::maxCorners);
         i < n; ++i)
        for (RecField<int32_t> f : {ObsCorner::x, ObsCorner::y, ObsCorner::width})
            if (!matrix || f.offset == ObsCorner::width.offset ||
                getField(element(r, ObsRec::corners, i), f) != ObsUnusedCoordinate)
                checkReach(element(r, ObsRec::corners, i), f, "obstacle corner");
    checkExtents(r, ObsRec::extents, "obstacle extents");
    checkUid(r, ObsRec::uid);
}

void checkTextReach(const uint8_t* r) {
    // The five fields share one label, so the message tells the value but not which field held it.
    for (RecField<int32_t> f :
         {TextRec::x, TextRec::y, TextRec::height, TextRec::strokeWidth, TextRec::radius})
        checkReach(r, f, "text placement");
    checkExtents(r, TextRec::extents, "text extents");
    checkUid(r, TextRec::uid);
}

// Works on the active design, so one must be open; DbSave tests activeDb() before it gets here.
void checkDesignReach() {
    const DbRec& h = activeHeader();
    // Passing false means that a design whose unit size is still 0 is refused.
    checkUnitsReach(h, false);
    checkHeaderReach(h);
    // One buffer of UnionBufferSize bytes serves every kind below.
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    eachRecord(DbKind::Thru, r, checkPadstackReach);
    eachRecord(DbKind::Sym, r, checkFootprintReach);
    eachRecord(DbKind::Comp, r, checkComponentReach);
    eachRecord(DbKind::Net, r, checkNetReach);
    // Connections are counted by the header and fetched with ConnGet instead of going through
    // eachRecord. They stand between nets and obstacles, as in the written file.
    for (int32_t id = 1, n = h.connCount; id <= n; ++id) {
        ConnGet(id, r.data());
        checkConnectionReach(r.data());
    }
    eachRecord(DbKind::Obs, r, checkObstacleReach);
    eachRecord(DbKind::Text, r, checkTextReach);
}

} // namespace boarddb::files
