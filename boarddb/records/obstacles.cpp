/*
 * Keeps the obstacles of the active database in numbered slots, checks and completes them when
 * they are written, and finds, places and prints them. ObsCreate hands out an empty slot and
 * ObsPut fills it; both rely on the count in the database header. An obstacle's owner is 0 for the
 * board, positive for a footprint and negative for a component, and the lists by owner are what
 * the First calls and ObsNext walk. Plain reads use the stored records, while placing an obstacle
 * reads it and its component through the edit level.
 */
#include "boarddb/obstacles.h"

#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/record_kinds.h"
#include "colour_rules_internal.h"
#include "db_context.h"
#include "geometry/obstacle_corners.h"
#include "geometry/obstacle_kinds.h"
#include "obstacles_internal.h"
#include "owned_family.h"
#include "record_refs.h"
#include "record_tables.h"
#include "records_internal.h"
#include "records_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace boarddb::rec {
namespace {

using geom::obsCornerAt;
using geom::obsCornerCount;
using geom::obsPoint;

constexpr int32_t kObsStep = 100;
constexpr int32_t kMaxObstacles = 32000;
// An arc whose two radii differ by more than this many unit counts becomes a straight corner.
constexpr int32_t kArcRadiusSlack = 3;
// The flags two obstacles must share to be the same.
constexpr int16_t kObsSameFlags = 0xF86;

constexpr OwnerListCodes kObsOwnerCodes{5245071, 5245075, 5245080, 5245082, 5245013};

OwnedStore& obsStore(int32_t noDbCode) {
    return activeState(noDbCode).obstacles;
}

// The count lives in the database header as a 16-bit number, so kMaxObstacles has to stay below
// 32768.
int16_t& obsCount() {
    return dbHeader().obsCount;
}

OwnedFamily obstacles(OwnedStore& st) {
    return {st, obsCount(), ObsRec::name, ObsRec::uid, ObsRec::owner, kObsOwnerCodes};
}

// Ids run from 1 to the count and index the slots directly, so slot 0 belongs to no obstacle. The
// code passed in tells which caller met the bad id.
OwnedSlot& checkedObs(OwnedStore& st, int32_t id, int32_t code) {
    if (id < 1 || id > obsCount())
        fatal(code, id);
    return st.slots[size_t(id)];
}

// Kept at 1 or more, so that it can serve as a divisor in ObsOut and as a smallest width even when
// the header's resolution is 0.
int32_t obsUnitCount() {
    return std::max(int32_t{dbHeader().resolution}, 1);
}

// Sorts one coordinate of a placement matrix's corners by neighbour exchanges; a pass stops at
// the first unused entry after the one compared.
void sortMatrixValues(uint8_t* r, RecField<int32_t> field) {
    // The x values and the y values are sorted in separate calls, so a matrix corner is not a
    // point: its x and y are entries of two independent lists. Values 30, 10, 20 become 10, 20, 30
    // in the first pass, and a second pass without exchanges ends the loop.
    const int32_t n = obsCornerCount(r);
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < n; ++i) {
            uint8_t* a = obsCornerAt(r, i);
            uint8_t* b = obsCornerAt(r, i + 1);
            const int32_t later = getField(b, field);
            if (later == ObsUnusedCoordinate)
                break;
            if (later < getField(a, field)) {
                setField(b, field, getField(a, field));
                setField(a, field, later);
                swapped = true;
            }
        }
    }
}

// A circle is three corners, the first and the last the same point.
void checkCircleShape(const uint8_t* r) {
    if (!(getField(r, ObsRec::flags) & ObsFlagCircle))
        return;
    const int32_t n = getField(r, ObsRec::cornerCount);
    if (n != 3)
        fatal(5245030, n);
    if (obsPoint(r, 0).x != obsPoint(r, 2).x)
        fatal(5245031, 0);
    if (obsPoint(r, 0).y != obsPoint(r, 2).y)
        fatal(5245032, 0);
}

// Keeps flag and shape in step from both directions. A flagged circle must have the right shape
// and gets a counterclockwise centre if it has no direction. An unflagged outline such as (100,0),
// (0,0), (100,0) whose middle corner has flags is marked as a circle.
void applyCircleRule(uint8_t* r) {
    const int32_t n = getField(r, ObsRec::cornerCount);
    int16_t flags = getField(r, ObsRec::flags);
    if (flags & ObsFlagCircle) {
        checkCircleShape(r);
        uint8_t* centre = obsCornerAt(r, 1);
        if (getField(centre, ObsCorner::flags) == 0) {
            expect(5245033);
            setField(centre, ObsCorner::flags, ObsCornerCounterClockwise);
        }
    } else if (n == 3 && getField(obsCornerAt(r, 1), ObsCorner::flags) != 0 &&
               obsPoint(r, 0) == obsPoint(r, 2)) {
        setField(r, ObsRec::flags, int16_t(flags | ObsFlagCircle));
    }
}

// Keeps arcs whose ends lie at nearly the same distance from their centre; the others become
// a straight corner at the middle of their chord, reported in the log.
void checkArcs(uint8_t* r) {
    // The arcs flag is worked out anew on each call and is set again only if an arc survives, so a
    // stale one cannot remain. Circles are left out of the search.
    int16_t flags = int16_t(getField(r, ObsRec::flags) & ~ObsFlagArcs);
    if (!(flags & ObsFlagCircle)) {
        const int32_t n = obsCornerCount(r);
        // The slack scales with the resolution. At 100 counts per unit it is 300, so radii of 5000
        // and 5250 are kept as an arc, while 5000 and 5400 are not.
        const double slack = double(kArcRadiusSlack) * obsUnitCount();
        for (int32_t i = 0; i + 2 < n; ++i) {
            uint8_t* centre = obsCornerAt(r, i + 1);
            if (!(getField(centre, ObsCorner::flags) & ObsCornerArc))
                continue;
            const geom::Pt s = obsPoint(r, i), c = obsPoint(r, i + 1), e = obsPoint(r, i + 2);
            const double r1 = std::hypot(double(s.x - c.x), double(s.y - c.y));
            const double r2 = std::hypot(double(e.x - c.x), double(e.y - c.y));
            if (std::fabs(r2 - r1) <= slack) {
                flags = int16_t(flags | ObsFlagArcs);
                continue;
            }
            // For ends (0,0) and (1000,400) the centre corner moves to (500,200), which lies on
            // the straight line between them. The corner stays in place, so the count and the
            // later indexes hold.
            const auto mx = int32_t((s.x + e.x) / 2), my = int32_t((s.y + e.y) / 2);
            setField(centre, ObsCorner::x, mx);
            setField(centre, ObsCorner::y, my);
            setField(centre, ObsCorner::flags, int16_t(getField(centre, ObsCorner::flags) & ~ObsCornerArc));
            // A name still to be given (-1) is shown as the unique id that it will be made of.
            const int32_t nameId = getField(r, ObsRec::name);
            const std::string shown =
                nameId == -1 ? std::to_string(getField(r, ObsRec::uid)) : std::string(nameText(nameId));
            char line[300];
            std::snprintf(line, sizeof line, "Obs %s: Cannot convert arc at [%s,%s].", shown.c_str(),
                          baseText(mx).c_str(), baseText(my).c_str());
            LogStr(line);
            if (DebugMode)
                expect(5245035);
        }
    }
    setField(r, ObsRec::flags, flags);
}

// The rules every written obstacle obeys: closed outlines, minimum width, circles, arcs kept as
// corner triples, unique ids and names, extents.
// The most corners an obstacle may hold: 1000, and one more when that one closes the outline
// onto its first corner, as the put closes an open outline of 1000 corners. What the put stores,
// a later put, a copy and a load take again.
int32_t cornerLimit(const void* r) {
    // Works as an upper bound only: a zero or negative count also gets maxCorners back, so the
    // callers test the lower end themselves.
    const int32_t n = getField(r, ObsRec::cornerCount);
    if (n == ObsRec::maxCorners + 1 && obsPoint(r, n - 1) == obsPoint(r, 0))
        return n;
    return ObsRec::maxCorners;
}

// Changes the caller's record in place, and the order matters. The unique id comes first because
// the name may be made from it, the outline is closed before the arcs are looked at, and the
// extents are computed after the last corner change.
void completeObstacle(OwnedStore& st, int32_t id, uint8_t* r) {
    ensureUid(r, ObsRec::uid);
    const int32_t kind = getField(r, ObsRec::obsKind);
    int32_t n = getField(r, ObsRec::cornerCount);
    if (kind == ObsKindPlacementMatrix) {
        sortMatrixValues(r, ObsCorner::x);
        // Closing appends a copy of the first corner, so the caller's buffer needs room for one
        // corner more than it came with. An open square of 4 corners leaves with 5. Placement
        // matrices skip this, as their corners form no outline.
        sortMatrixValues(r, ObsCorner::y);
    } else if (ObsIsClosed(r) && n > 2 && !(obsPoint(r, n - 1) == obsPoint(r, 0))) {
        std::memcpy(obsCornerAt(r, n), obsCornerAt(r, 0), ObsCorner::size);
        setField(r, ObsRec::cornerCount, int16_t(++n));
    }
    if (kind == ObsKindCopper && getField(r, ObsRec::fillStyle) == 0)
        setField(r, ObsRec::fillStyle, ObsFillStyleDefault);
    // For kinds whose width field holds a group, the number is no measure and must not be raised.
    if (!geom::obsKindWidthIsGroup(kind) && getField(r, ObsRec::width) < obsUnitCount())
        setField(r, ObsRec::width, obsUnitCount());
    // The circle flag has to be settled before checkArcs, which passes circles by.
    applyCircleRule(r);
    checkArcs(r);
    const OwnedFamily family = obstacles(st);
    // A pour whose unique id is already in the store gets a fresh one, before the name is
    // assigned.
    if (kind == ObsKindCopperPour && family.findBy(ObsRec::uid, getField(r, ObsRec::uid), id) != 0)
        setField(r, ObsRec::uid, createUid());
    family.assignName(id, r, true);
    // An arc centre needs a corner on either side, so the first and the last corner cannot be one.
    // n already includes the corner added by closing.
    for (int32_t i : {0, n - 1}) {
        uint8_t* c = obsCornerAt(r, i);
        setField(c, ObsCorner::flags, int16_t(getField(c, ObsCorner::flags) & ~ObsCornerArc));
    }
    ObsCalcMinMax(r);
    // Only the board's own obstacles widen the extents, since the coordinates of the others are in
    // the frame of their owner.
    if (getField(r, ObsRec::owner) == 0 && !(getField(r, ObsRec::flags) & ObsFlagNotCopied)) {
        const DbBox b = getBox(r, ObsRec::extents);
        widenExtents(b.left, b.bottom);
        widenExtents(b.right, b.top);
    }
}

// The component whose placement an obstacle takes: its record as the edit level has it.
void placingComponent(int32_t comp, uint8_t* out) {
    AltGet(DbKind::Comp, comp, out);
}

// Gives 0 for a component without a footprint, which ends the walks that continue here.
int32_t firstOfFootprintOf(OwnedStore& st, int32_t comp) {
    uint8_t c[CompRec::size];
    placingComponent(comp, c);
    const int32_t fp = getField(c, CompRec::footprint);
    return fp > 0 ? st.owners.first(fp) : 0;
}

} // namespace

// The count in the header serves as the expected size: room is made for that many slots, then the
// count starts again at 0. The owner lists are sized from the footprint and component counts, so
// these must be in the header beforehand.
void obsInit() {
    RecordsState& s = activeState(5245201);
    const int32_t capacity = obsCount();
    obsCount() = 0;
    s.obstacles.slots.assign(size_t(capacity) + 1, OwnedSlot{});
    s.obstacles.idsByName.clear();
    s.obstacles.namesIndexed = false;
    s.obstacles.owners.reset(dbHeader().footprintCount, dbHeader().compCount);
}

// Widens the caller's box, which must therefore hold a sensible start value. It covers the
// component's own obstacles at their place on the board, not those of its footprint. Without any,
// the result is false and the box is untouched.
bool ownedObstacleExtents(int32_t comp, DbBox& box) {
    OwnedStore& st = obsStore(5245244);
    // A component's placement asks this for every component: no buffer is cleared or allocated per call.
    alignas(8) uint8_t r[ObsRec::bufferSize];
    bool any = false;
    int32_t steps = 0;
    // The step limit ends the walk even if the list should run in a circle.
    for (int32_t id = st.owners.first(-comp); id > 0 && steps <= OwnerLists::kMaxWalk;
         id = st.slots[size_t(id)].next, ++steps) {
        placeObstacle(id, comp, r);
        // The list comes from the stored records but the obstacle from the edit level, where its
        // owner may have changed.
        if (getField(r, ObsRec::owner) != -comp)
            continue;
        const DbBox b = getBox(r, ObsRec::extents);
        box = {std::min(box.left, b.left), std::min(box.bottom, b.bottom), std::max(box.right, b.right),
               std::max(box.top, b.top)};
        any = true;
    }
    return any;
}

// Returns the new id, one above the old count. The slot has no record until ObsPut; until then
// ObsGet gives zeros for it and ObsGetPtr null.
BOARDDB_API int32_t ObsCreate(void) {
    OwnedStore& st = obsStore(5245204);
    const int32_t n = obsCount();
    if (n > kMaxObstacles - 1)
        fatalLimit(5245987, "obstacles", kMaxObstacles, n + 1);
    growSlots(st.slots, n + 1, kObsStep, size_t(kMaxObstacles + kObsStep), 5245987);
    st.slots[size_t(n + 1)] = OwnedSlot{};
    obsCount() = int16_t(n + 1);
    markModified();
    return n + 1;
}

BOARDDB_API void ObsGet(int32_t id, void* buffer) {
    OwnedStore& st = obsStore(5245221);
    const OwnedSlot& sl = checkedObs(st, id, 5245051);
    // Only the bytes of the stored corners are written, so whatever the buffer held behind them
    // remains. An empty slot clears the full buffer size, so the buffer must be that large.
    if (sl.record)
        std::memcpy(buffer, sl.record, size_t(ObsRec::sizeFor(sl.corners)));
    else
        std::memset(buffer, 0, ObsRec::bufferSize);
}

BOARDDB_API void* ObsGetPtr(int32_t id) {
    OwnedStore& st = obsStore(5245224);
    // This is the stored record itself. A later put with another corner count gives the slot a new
    // one, so the pointer must not be kept across writes.
    return checkedObs(st, id, 5245151).record;
}

BOARDDB_API void* ObsSubnetPtr(int32_t id) {
    return ObsGetPtr(id);
}

// Checks the record, completes it and stores a copy. The caller's buffer is changed too: it comes
// back with ids, name, closing corner and extents filled in.
BOARDDB_API void ObsPut(int32_t id, void* record) {
    RecordsState& s = activeState(5245231);
    OwnedStore& st = s.obstacles;
    OwnedSlot& sl = checkedObs(st, id, 5245053);
    uint8_t* r = bytes(record);
    const int32_t n = getField(r, ObsRec::cornerCount);
    if (n < 1 || n > cornerLimit(r))
        fatal(5245063, n);
    if (getField(r, ObsRec::layer) > dbHeader().layerCount)
        fatal(5245064, getField(r, ObsRec::layer));
    if (getField(r, ObsRec::width) < 0)
        fatal(5245065, getField(r, ObsRec::width));
    if (getField(r, ObsRec::net) > dbHeader().netCount)
        fatal(5245066, getField(r, ObsRec::net));
    if (getField(r, ObsRec::net) == 0)
        setField(r, ObsRec::net, ObsRec::noNet);
    // A bulk put (a load) keeps the record as the file has it, but a circle that is not one
    // is refused now: any later put of it, such as the grid shift of the next save, would be.
    if (!bulkUpdate())
        completeObstacle(st, id, r);
    else
        checkCircleShape(r);
    // Read after completion, because closing the outline may have added a corner.
    const int32_t corners = obsCornerCount(r);
    OwnedFamily family = obstacles(st);
    if (sl.record) {
        // The obstacle leaves its lists while the slot still holds the old record, and joins them
        // again once the new one is in place. Owner or name may differ between the two.
        family.unlink(id);
        // The memory is used again when the corner count is unchanged; otherwise the arena gives a
        // new piece of the right size.
        if (sl.corners != corners)
            sl.record = s.arena.alloc(size_t(ObsRec::sizeFor(corners)));
    } else {
        sl.record = s.arena.alloc(size_t(ObsRec::sizeFor(corners)));
    }
    sl.corners = int16_t(corners);
    std::memcpy(sl.record, r, size_t(ObsRec::sizeFor(corners)));
    family.link(id);
    markModified();
}

BOARDDB_API void ObsDelete(int32_t id) {
    OwnedStore& st = obsStore(5245211);
    checkedObs(st, id, 5245050);
    obstacles(st).deleteMovingLast(id, DbKind::Obs);
}

BOARDDB_API int32_t ObsCpy(void* destination, const void* source) {
    // An obstacle of 0 corners may be copied, although ObsPut would refuse it. The regions may
    // overlap.
    const int32_t n = getField(source, ObsRec::cornerCount);
    if (n < 0 || n > cornerLimit(source))
        fatal(21537, n);
    std::memmove(destination, source, size_t(ObsRec::sizeFor(n)));
    return n;
}

BOARDDB_API int32_t ObsBoardFirst(void) {
    return obsStore(5245334).owners.first(0);
}

BOARDDB_API int32_t ObsSymFirst(int32_t footprint) {
    OwnedStore& st = obsStore(5245241);
    // Footprint 0 is accepted and gives the board's list, the same as ObsBoardFirst.
    if (footprint < 0 || footprint > dbHeader().footprintCount)
        fatal(5245043, footprint);
    return st.owners.first(footprint);
}

// Starts the walk over what a component shows: first the obstacles it owns, then those of its
// footprint. ObsNext makes the step between the two. A number outside the component table gives 0
// instead of ending the process.
BOARDDB_API int32_t ObsCompFirst(int32_t component) {
    OwnedStore& st = obsStore(5245244);
    if (component < 1 || component > CompTable::count())
        return 0;
    if (const int32_t own = st.owners.first(-component))
        return own;
    return firstOfFootprintOf(st, component);
}

BOARDDB_API int32_t ObsNext(int32_t id) {
    OwnedStore& st = obsStore(5245247);
    const OwnedSlot& sl = checkedObs(st, id, 5245046);
    if (sl.next > 0)
        return sl.next;
    // At the end of a component's own list the walk goes on with its footprint. If component 7
    // owns 12 and 15 and its footprint has 4 and 9, the order is 12, 15, 4, 9, 0. The footprint's
    // obstacles have a positive owner, so the second list simply ends.
    const int32_t owner = sl.record ? getField(sl.record, ObsRec::owner) : 0;
    if (owner < 0 && -owner <= CompTable::count())
        return firstOfFootprintOf(st, -owner);
    return 0;
}

BOARDDB_API int32_t ObsFind(const char* name) {
    OwnedStore& st = obsStore(5245251);
    if (st.slots.empty())
        fatal(5245038, 0);
    return obstacles(st).findName(name);
}

BOARDDB_API int32_t ObsFindUID(int32_t uid) {
    OwnedStore& st = obsStore(5245254);
    if (st.slots.empty())
        fatal(5245039, 0);
    return uid == 0 ? 0 : obstacles(st).findBy(ObsRec::uid, uid);
}

// Returns the first id from the given one onwards whose stored record agrees, or 0. Names, unique
// ids and extents are not compared.
BOARDDB_API int32_t ObsFindSame(int32_t from, int32_t skip, const void* record, int32_t mode) {
    OwnedStore& st = obsStore(5245251);
    const uint8_t* want = bytes(record);
    const int32_t owner = getField(want, ObsRec::owner);
    // In mode 1 an obstacle of the component's footprint matches as well as one the component owns
    // itself.
    int32_t ownerFootprint = 0;
    if (mode == 1 && owner < 0 && -owner <= CompTable::count())
        ownerFootprint = getField(CompTable::record(activeState(5245251), -owner), CompRec::footprint);
    const int32_t corners = getField(want, ObsRec::cornerCount);
    for (int32_t id = std::max(from, 1), n = obsCount(); id <= n; ++id) {
        const uint8_t* r = st.slots[size_t(id)].record;
        if (id == skip || !r)
            continue;
        bool same =
            getField(r, ObsRec::width) == getField(want, ObsRec::width) &&
            getField(r, ObsRec::hatchSpacing) == getField(want, ObsRec::hatchSpacing) &&
            getField(r, ObsRec::clearance) == getField(want, ObsRec::clearance) &&
            (getField(r, ObsRec::flags) & kObsSameFlags) == (getField(want, ObsRec::flags) & kObsSameFlags) &&
            getField(r, ObsRec::cornerCount) == corners;
        for (RecField<uint8_t> f : {ObsRec::layer, ObsRec::obsKind, ObsRec::fillStyle, ObsRec::setting35})
            same = same && getField(r, f) == getField(want, f);
        for (RecField<int16_t> f : {ObsRec::net, ObsRec::connFlags, ObsRec::setting44})
            same = same && getField(r, f) == getField(want, f);
        const int32_t stored = getField(r, ObsRec::owner);
        same = same && (stored == owner || (ownerFootprint > 0 && stored == ownerFootprint));
        // Corners are compared byte by byte, so the same outline with another start corner or
        // direction is not the same. The range test keeps the comparison within what a record can
        // hold.
        if (same && corners >= 0 && corners <= ObsRec::maxCorners + 1 &&
            std::memcmp(obsCornerAt(r, 0), obsCornerAt(want, 0), size_t(ObsCorner::size) * size_t(corners)) ==
                0)
            return id;
    }
    return 0;
}

// Returns the second board outline found on a layer, or 0. With outlines 4 and 12 on layer 0 and 9
// on layer 1, the answer is 12. The 256 marks cover any value of the one-byte layer.
BOARDDB_API int32_t ObsCheckBoardOutline(void) {
    OwnedStore& st = obsStore(5245221);
    std::vector<bool> seen(256);
    for (int32_t id = 1, n = obsCount(); id <= n; ++id) {
        const uint8_t* r = st.slots[size_t(id)].record;
        if (!r || getField(r, ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        const uint8_t layer = getField(r, ObsRec::layer);
        if (seen[layer])
            return id;
        seen[layer] = true;
    }
    return 0;
}

BOARDDB_API void ObsGetAbs(int32_t id, int32_t component, void* buffer) {
    obsStore(5245331);
    std::memset(buffer, 0, ObsRec::bufferSize);
    placeObstacle(id, component, buffer);
}

// ObsGetAbs without clearing the whole buffer first: only the record's own bytes are meaningful.
void placeObstacle(int32_t id, int32_t component, void* buffer) {
    // Component 0 asks for an obstacle of the board, which needs no placing. Otherwise the
    // obstacle must belong to the component or to the footprint it uses; any other owner is fatal,
    // as its coordinates would be placed in the wrong frame.
    AltGet(DbKind::Obs, id, buffer);
    const int32_t owner = getField(buffer, ObsRec::owner);
    if (component == 0) {
        if (owner != 0)
            fatal(21581, 0);
        return;
    }
    uint8_t comp[CompRec::size];
    placingComponent(component, comp);
    if (owner != -component) {
        if (owner < 1 || owner > dbHeader().footprintCount)
            fatal(21583, owner);
        if (owner != getField(comp, CompRec::footprint))
            fatal(21587, 0);
    }
    ObsRotate(buffer, getField(comp, CompRec::x), getField(comp, CompRec::y),
              getField(comp, CompRec::rotation));
}

BOARDDB_API int32_t ObsSort(int32_t id) {
    return obstacles(obsStore(5245271)).sortByName(id, DbKind::Obs);
}

BOARDDB_API uint32_t ObsCalcColor(const void* record) {
    activeState(5245334);
    return ruleColour(ColorClassObstacle, ObsKindOther, getField(record, ObsRec::obsKind),
                      getField(record, ObsRec::layer));
}

// Uses the same class, kind and layer as ObsCalcColor, so an obstacle can be picked when the rules
// show it. Placement matrices are refused beforehand.
BOARDDB_API int32_t ObsPickValid(const void* record) {
    activeState(21504);
    if (getField(record, ObsRec::obsKind) == ObsKindPlacementMatrix)
        return 0;
    return ruleShows(ColorClassObstacle, ObsKindOther, getField(record, ObsRec::obsKind),
                     getField(record, ObsRec::layer))
               ? 1
               : 0;
}

BOARDDB_API int32_t ObsKindName(int32_t kind) {
    return geom::obsKindNameMessage(kind);
}

BOARDDB_API int32_t ObsKindFromNameString(const char* text) {
    // The text may be a scratch text that reading the catalogue reuses.
    const std::string wanted = text;
    for (const geom::ObsKindListName& entry : geom::kObsKindListNames) {
        std::string listed = LangStr(entry.message);
        // Trailing blanks are removed from the catalogue's names but not from the text asked for.
        // Letter case counts, and a text without a match gives ObsKindOther.
        while (!listed.empty() && listed.back() == ' ')
            listed.pop_back();
        if (listed == wanted)
            return entry.kind;
    }
    return ObsKindOther;
}

BOARDDB_API void ObsOut(const void* record, const char* label, int32_t withCorners) {
    activeState(21503);
    const uint8_t* r = bytes(record);
    char line[400];
    std::snprintf(line, sizeof line, "%s: lev=%d, net=%d, kind=%d, symId=%d, width=%s, crns=%d, flags=%d",
                  label, getField(r, ObsRec::layer), getField(r, ObsRec::net), getField(r, ObsRec::obsKind),
                  getField(r, ObsRec::owner), baseText(getField(r, ObsRec::width)).c_str(),
                  getField(r, ObsRec::cornerCount), getField(r, ObsRec::flags));
    debugLine(line);
    if (!withCorners)
        return;
    const int32_t unit = obsUnitCount();
    for (int32_t i = 0, n = obsCornerCount(r); i < n; ++i) {
        const uint8_t* c = obsCornerAt(r, i);
        // Coordinates are printed in whole units with the rest cut off: at 100 counts per unit,
        // 1250 shows as 12. Corner widths are printed in raw counts.
        const long x = long(getField(c, ObsCorner::x) / unit), y = long(getField(c, ObsCorner::y) / unit);
        const int32_t flags = getField(c, ObsCorner::flags), width = getField(c, ObsCorner::width);
        // Flags and width are added only where a corner has flags or differs in width from the
        // obstacle.
        if (flags != 0 || width != getField(r, ObsRec::width))
            std::snprintf(line, sizeof line, "\t[%ld,%ld], F%d, W%d", x, y, int(flags), int(width));
        else
            std::snprintf(line, sizeof line, "\t[%ld,%ld]", x, y);
        debugLine(line);
    }
}

} // namespace boarddb::rec
