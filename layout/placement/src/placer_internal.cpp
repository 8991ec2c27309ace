/*
 * Reads component and obstacle records from the edit store into byte buffers, measures or moves
 * them there, and writes components back. A change such as shiftComp's touches only the caller's
 * buffer, and reaches the store when the caller hands that buffer to putComp. placedBox ties the
 * obstacle helpers together: it walks the ids from compObstacles and widens the component's
 * extents by those that count. Internal faults leave as a PlacerError thrown by placerFault, so
 * code after such a call does not run.
 */
#include "placer_internal.h"

#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace pcb::placement {

using namespace boarddb;

PlacerError::PlacerError(int32_t code_, int32_t value_)
    : std::runtime_error("placer internal error " + std::to_string(code_) + " (" + std::to_string(value_) +
                         ")"),
      code(code_), value(value_) {}

// Here what() is the given text alone; the numbers are found only in code and value.
PlacerError::PlacerError(int32_t code_, int32_t value_, const std::string& text_)
    : std::runtime_error(text_), code(code_), value(value_), text(text_) {}

void placerFault(int32_t code, int32_t value) {
    throw PlacerError(code, value);
}

CompBuf altComp(int32_t id) {
    CompBuf c{};
    AltGet(DbKind::Comp, id, c.data());
    return c;
}

void putComp(int32_t id, const CompBuf& c, int32_t tag) {
    AltPut(DbKind::Comp, id, tag, c.data());
}

void altObs(int32_t id, ObsBuf& o) {
    AltGet(DbKind::Obs, id, o.data());
}

void placeObs(ObsBuf& o, const uint8_t* c) {
    ObsRotate(o.data(), getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
}

DbRec designHeader() {
    DbRec h;
    DbGet(&h);
    return h;
}

// Each axis falls back by itself: a placeGrid of {0, 50} with a gridDiv of 100 gives 100 in x and
// 50 in y.
int32_t placeGridX(const DbRec& h) {
    return h.placeGrid[0] != 0 ? h.placeGrid[0] : h.gridDiv;
}

int32_t placeGridY(const DbRec& h) {
    return h.placeGrid[1] != 0 ? h.placeGrid[1] : h.gridDiv;
}

void shiftComp(uint8_t* c, int32_t dx, int32_t dy) {
    setField(c, CompRec::x, getField(c, CompRec::x) + dx);
    setField(c, CompRec::y, getField(c, CompRec::y) + dy);
    DbBox e = getBox(c, CompRec::extents);
    e.left += dx, e.right += dx, e.bottom += dy, e.top += dy;
    setBox(c, CompRec::extents, e);
}

DbBox obsBox(const uint8_t* o) {
    return getBox(o, ObsRec::extents);
}

DbBox placedBox(int32_t comp, const uint8_t* c, ObsBuf& o) {
    DbBox b = getBox(c, CompRec::extents);
    for (const int32_t id : compObstacles(comp)) {
        altObs(id, o);
        // An obstacle of the component itself carries the negated component number as owner; any
        // other counts only when it is a component outline.
        if (getField(o.data(), ObsRec::owner) != -comp &&
            getField(o.data(), ObsRec::obsKind) != ObsKindComponentOutline)
            continue;
        // Overwrites the record just tested with its placed form, so the owner and kind have to be
        // checked before this call.
        ObsGetAbs(id, comp, o.data());
        const DbBox ob = obsBox(o.data());
        b = {std::min(b.left, ob.left), std::min(b.bottom, ob.bottom), std::max(b.right, ob.right),
             std::max(b.top, ob.top)};
    }
    return b;
}

bool obsIsRectangle(const uint8_t* o) {
    const int n = getField(o, ObsRec::cornerCount);
    const DbBox e = obsBox(o);
    bool seen[4] = {};
    for (int i = 0; i < n; ++i) {
        const uint8_t* c = element(o, ObsRec::corners, i);
        const int32_t x = getField(c, ObsCorner::x), y = getField(c, ObsCorner::y);
        // The index adds 1 for right and 2 for top, so left-bottom is 0 and right-top is 3. A
        // corner on an edge between two box corners passes both tests. A box without width or
        // height fails, since left-bottom is then never marked.
        if ((x == e.left || x == e.right) && (y == e.bottom || y == e.top))
            seen[(x == e.right ? 1 : 0) + (y == e.top ? 2 : 0)] = true;
        else if (x > e.left && x < e.right && y > e.bottom && y < e.top)
            return false;
    }
    return n > 0 && seen[0] && seen[1] && seen[2] && seen[3];
}

std::vector<int32_t> compObstacles(int32_t comp) {
    std::vector<int32_t> ids;
    for (int32_t id = ObsCompFirst(comp); id > 0; id = ObsNext(id))
        ids.push_back(id);
    return ids;
}

int32_t compPinCount(const uint8_t* c) {
    // A package number outside 1 to packageCount falls through to the footprint; with neither, the
    // count is 0.
    const int16_t package = getField(c, CompRec::package);
    if (package > 0 && package <= designHeader().packageCount)
        return PackPads(package);
    const int16_t fp = getField(c, CompRec::footprint);
    return fp > 0 ? SymPads(fp) : 0;
}

void trace(const char* format, ...) {
    if (!DebugMode)
        return;
    // Longer lines are cut to 511 characters.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OutStr(line);
    OutStr("\n");
}

std::string compName(int32_t comp) {
    const CompBuf c = altComp(comp);
    const char* name = NameStr(NameId(getField(c.data(), CompRec::name)));
    return name ? name : "";
}

} // namespace pcb::placement
