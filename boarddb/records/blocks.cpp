// Reuse blocks. The block's master objects are found by their mark bits; members are rewritten
// in the open edit level only, so that installing or discarding the level is one edit.
#include "boarddb/blocks.h"

#include "alt_entries.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_conversions.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "db_context.h"
#include "obs_conversions_internal.h"

#include <algorithm>
#include <set>
#include <vector>

namespace boarddb::rec {
namespace {

// The three marked objects that carry a block: a padstack, a footprint and a component, with id 0
// for one not found. The component's placement is the origin and rotation of the block, and its
// negated id is the owner of each member obstacle and text.
struct BlockMasters {
    int32_t thru = 0, footprint = 0, comp = 0;
    std::vector<uint8_t> compRec = std::vector<uint8_t>(CompRec::size);

    // Adding, removing and reverting all return 0 without touching the level unless the three
    // masters exist.
    bool complete() const { return thru != 0 && footprint != 0 && comp != 0; }
    int32_t x() const { return getField(compRec.data(), CompRec::x); }
    int32_t y() const { return getField(compRec.data(), CompRec::y); }
    int32_t rotation() const { return getField(compRec.data(), CompRec::rotation); }
};

// Takes the lowest marked id of each kind and stops there. If no component is marked, compRec
// holds the last one read, so x, y and rotation mean something only when comp is not 0.
BlockMasters findMasters() {
    const DbRec& h = dbHeader(5280101);
    BlockMasters m;
    for (int32_t id = 1; id <= h.padstackCount && !m.thru; ++id) {
        std::vector<uint8_t> t(ThruRec::size);
        ThruGet(id, t.data());
        if (getField(t.data(), ThruRec::flags) & ThruFlagBlock)
            m.thru = id;
    }
    for (int32_t id = 1; id <= h.footprintCount && !m.footprint; ++id) {
        uint8_t head[SymRec::storedHeadSize];
        SymGetHeader(id, head);
        if (getField(head, SymRec::flags) & SymFlagBlock)
            m.footprint = id;
    }
    for (int32_t id = 1; id <= h.compCount && !m.comp; ++id) {
        AltGet(DbKind::Comp, id, m.compRec.data());
        if (getField(m.compRec.data(), CompRec::kindFlags) & CompKindBlockHolder)
            m.comp = id;
    }
    return m;
}

// The angle that completes a full turn of 21600: 5400 becomes 16200. Zero stays 0, so callers can
// skip the turn.
int32_t turnBack(int32_t rotation) {
    return rotation == 0 ? 0 : 21600 - rotation;
}

// Ids for new objects after everything the database and the open level hold.
int32_t lastObstacleId() {
    // Deleted entries count too, so their ids are not given out again. With 40 obstacles stored
    // and a deleted entry 43 in the level, the next new one is 44.
    return std::max<int32_t>(dbHeader().obsCount, altHighestId(DbKind::Obs, true));
}
int32_t lastConnectionId() {
    return std::max<int32_t>(dbHeader().connCount, altHighestId(DbKind::Conn, true));
}

// Enters a member obstacle or text into the level with the master in its value word.
void enterMember(int32_t kind, int32_t id, const void* rec, int32_t master, uint16_t set, uint16_t clear) {
    // Loaded again after the put because the value word has to be set along with the flags, which
    // altPutMarked cannot do. Flags not named in set or clear are kept. Master 0 records that the
    // item belongs to no block.
    AltItem item = altItem(AltPut(kind, id, 0, rec));
    item.view.flags = uint16_t((item.view.flags & ~clear) | set);
    item.view.value = int16_t(master);
    altWrite(item);
}

// Makes an obstacle or text a member: owned by the master, moved by minus its origin and, for
// items added to a placed block, turned back by its rotation.
void memberIntoBlock(int32_t kind, uint8_t* rec, const BlockMasters& m, bool turn) {
    const int32_t angle = turn ? turnBack(m.rotation()) : 0;
    if (kind == DbKind::Obs) {
        setField(rec, ObsRec::owner, int16_t(-m.comp));
        // The shift must come first and in a call of its own: it brings the block's origin to 0,0,
        // and the turn then goes around that point. With a master at 1000,500 an item corner at
        // 1000,700 becomes 0,200 before it is turned.
        ObsRotate(rec, -m.x(), -m.y(), 0);
        if (angle != 0)
            ObsRotate(rec, 0, 0, angle);
    } else {
        setField(rec, TextRec::owner, int16_t(-m.comp));
        TextRotate(rec, -m.x(), -m.y(), 0);
        if (angle != 0)
            TextRotate(rec, 0, 0, angle);
    }
}

// Frees a member: owned by the board again, turned and moved by the master's placement.
void memberOntoBoard(int32_t kind, uint8_t* rec, const BlockMasters& m) {
    if (kind == DbKind::Obs) {
        setField(rec, ObsRec::owner, int16_t(0));
        // Undoes memberIntoBlock with the placement that the master has now, so a block that was
        // moved in the meantime frees its members at the new place.
        ObsRotate(rec, m.x(), m.y(), m.rotation());
    } else {
        setField(rec, TextRec::owner, int16_t(0));
        TextRotate(rec, m.x(), m.y(), m.rotation());
    }
}

// A cheap test on the boxes alone, made before the tests that walk pads, corners or segments.
bool outByExtents(const DbBox& b, const DbBox& boundary) {
    return !boxesOverlap(b, boundary);
}

bool pointIn(int32_t x, int32_t y, const void* boundary) {
    // A point on the border counts as inside, since only a plain outside result is refused.
    return IntPointPoly(x, y, boundary) != IntOutside;
}

bool componentInside(const uint8_t* comp, const void* boundary) {
    const int32_t fp = getField(comp, CompRec::footprint);
    const int32_t pads = fp >= 1 && fp <= dbHeader().footprintCount ? SymPadsFromAlt(fp) : 0;
    // Without pads, or with a footprint id outside the table, the component's own position
    // decides.
    if (pads == 0)
        return pointIn(getField(comp, CompRec::x), getField(comp, CompRec::y), boundary);
    for (int32_t p = 1; p <= pads; ++p) {
        uint8_t pad[SymPad::size];
        SymGetPadFromAlt(comp, p, pad);
        // One pad inside is enough; a component lying across the border is taken.
        if (pointIn(getField(pad, SymPad::x), getField(pad, SymPad::y), boundary))
            return true;
    }
    return false;
}

bool obstacleInside(const uint8_t* obs, const void* boundary) {
    // The limit keeps the walk inside the corner array, whatever count the record holds.
    const int32_t n = std::min<int32_t>(getField(obs, ObsRec::cornerCount), ObsRec::maxCorners);
    for (int32_t k = 0; k < n; ++k) {
        const uint8_t* c = element(obs, ObsRec::corners, k);
        if (pointIn(getField(c, ObsCorner::x), getField(c, ObsCorner::y), boundary))
            return true;
    }
    // Catches an outline that crosses the boundary while all its corners lie outside.
    for (int32_t k = 0; k + 1 < n; ++k) {
        const uint8_t* a = element(obs, ObsRec::corners, k);
        const uint8_t* b = element(obs, ObsRec::corners, k + 1);
        if (segmentTouchesBorder(getField(a, ObsCorner::x), getField(a, ObsCorner::y), getField(b, ObsCorner::x),
                                 getField(b, ObsCorner::y), boundary))
            return true;
    }
    return false;
}

// A corner inside counts, the ends only where the segment next to them is routed; or a routed
// segment touching the boundary.
bool connectionInside(const uint8_t* conn, const void* boundary) {
    const int32_t n = getField(conn, ConnRec::cornerCount);
    // The layer stored at corner k belongs to the segment from k to k + 1, and 0 means unrouted.
    // With three corners on layers 1 and 0 the first and the middle corner can count, but the last
    // cannot, because the segment leading to it is unrouted.
    const auto layerAt = [&](int32_t k) { return getField(element(conn, ConnRec::corners, k), ConnCorner::layer); };
    const auto xAt = [&](int32_t k) { return getField(element(conn, ConnRec::corners, k), ConnCorner::x); };
    const auto yAt = [&](int32_t k) { return getField(element(conn, ConnRec::corners, k), ConnCorner::y); };
    for (int32_t k = 0; k < n; ++k) {
        if (k == 0 && (n < 2 || layerAt(0) == 0))
            continue;
        if (k == n - 1 && (n < 2 || layerAt(n - 2) == 0))
            continue;
        if (pointIn(xAt(k), yAt(k), boundary))
            return true;
    }
    for (int32_t k = 0; k + 1 < n; ++k)
        if (layerAt(k) != 0 && segmentTouchesBorder(xAt(k), yAt(k), xAt(k + 1), yAt(k + 1), boundary))
            return true;
    return false;
}

// A connection made from a route obstacle ends on the pads its end corners lie on. A piece
// with no end on a pad would be dropped when stored, losing its copper: it takes the from end
// of another connection of its net, so that an unrouted line ties it to that pad.
void giveEnds(std::vector<uint8_t>& conn) {
    uint8_t* r = conn.data();
    const int32_t n = getField(r, ConnRec::cornerCount);
    for (bool from : {true, false}) {
        const uint8_t* c = element(r, ConnRec::corners, from ? 0 : n - 1);
        int32_t comp = 0, pin = 0;
        // Each end is looked up by itself, and a hit without a component leaves the end as it was.
        if (PadFind(getField(c, ConnCorner::x), getField(c, ConnCorner::y), 0, &comp, &pin) && comp > 0) {
            setField(r, from ? ConnRec::fromComp : ConnRec::toComp, int16_t(comp));
            setField(r, from ? ConnRec::fromPin : ConnRec::toPin, int16_t(pin));
        }
    }
    // One end on a pad is enough, and the other may stay open.
    if (getField(r, ConnRec::fromComp) != 0 || getField(r, ConnRec::toComp) != 0)
        return;
    const int32_t net = getField(r, ConnRec::net);
    // The first connection with a component at either end supplies the pad, its from side being
    // tried before its to side. Only the from fields are filled; the corners stay where the copper
    // is. If the net has no such connection, both ends stay 0.
    for (int32_t id = ConnNetFirst(net); id != 0; id = ConnNetNext(id)) {
        std::vector<uint8_t> other(ConnRec::bufferSize);
        AltGet(DbKind::Conn, id, other.data());
        for (bool from : {true, false}) {
            const int32_t comp = getField(other.data(), from ? ConnRec::fromComp : ConnRec::toComp);
            if (comp > 0) {
                setField(r, ConnRec::fromComp, int16_t(comp));
                setField(r, ConnRec::fromPin, getField(other.data(), from ? ConnRec::fromPin : ConnRec::toPin));
                return;
            }
        }
    }
}

// A route obstacle back on the board as a connection under the id; false (the obstacle stays a
// plain one) when its net is gone.
bool routeObstacleToConnection(std::vector<uint8_t>& obs, int32_t connId) {
    // Tested before this function puts anything into the level, so after false the caller can
    // still enter the obstacle in its own way.
    if (!routeObstacleNetKnown(obs.data())) {
        logLine("Route obstacle without its net kept as an obstacle: ", NameStr(getField(obs.data(), ObsRec::name)));
        return false;
    }
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    // The converter takes the last id in use, not the new one, hence connId - 1.
    ConvertObsToConn(connId - 1, obs.data(), conn.data());
    giveEnds(conn);
    // Comes after giveEnds, so the entry holds the finished ends.
    altPutMarked(DbKind::Conn, connId, conn.data(), uint16_t(kAltViewNew | kAltViewInBlock));
    return true;
}

// Cuts a connection into the block: the taken runs become route obstacles, the connection its
// two-corner unrouted form in the level.
void cutConnection(const BlockMasters& m, int32_t id, std::vector<uint8_t>& conn, const void* boundary,
                   BlockProgressFn progress, BlockFilterFn filter, int32_t takeLocked, int32_t takeAll,
                   int32_t routeOption, int32_t corner, bool markFlags) {
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    // Passed by address below, so the converter can count it up for connections it makes.
    int32_t lastConn = lastConnectionId();
    // Has to run while the record still has all its corners, because reduceToEnds keeps just the
    // two ends. The last obstacle id is worked out anew for each connection, so obstacles made
    // from an earlier one keep their ids.
    ConvertConnToObs(lastObstacleId(), m.comp, conn.data(), obs.data(), m.compRec.data(), boundary, &lastConn,
                     progress, takeLocked, takeAll, filter, routeOption, corner);
    reduceToEnds(conn.data());
    if (markFlags)
        setField(conn.data(), ConnRec::flags, uint16_t(getField(conn.data(), ConnRec::flags) | 0x101));
    // BlockRevert finds the cut connections by this flag.
    altPutMarked(DbKind::Conn, id, conn.data(), kAltViewInBlock);
}

} // namespace

// Makes only the masters that are missing, so a repeated call returns the same component. They are
// written straight to their tables, not into the edit level. The order matters: the component
// needs the footprint's id.
BOARDDB_API int32_t BlockCreateMasterFP(void) {
    const DbRec& h = dbHeader(5280102);
    BlockMasters m = findMasters();
    if (!m.thru) {
        m.thru = ThruCreate();
        std::vector<uint8_t> t(ThruRec::size);
        DbDefault(DbKind::Thru, t.data(), m.thru);
        // The mark has to be in the record that is put, since findMasters knows the masters by it
        // and would otherwise lead to a second set.
        setField(t.data(), ThruRec::flags, int16_t(getField(t.data(), ThruRec::flags) | ThruFlagBlock));
        // Gives the padstack no shape on the board's layers. The second bound keeps the loop
        // inside the pad array when the board has as many layers as there are slots, or more.
        for (int32_t layer = 1; layer <= h.layerCount && layer < ThruRec::layerSlots; ++layer)
            setField(element(t.data(), ThruRec::pads, layer), ThruPad::shape, ThruShapeNone);
        setField(t.data(), ThruRec::name, int32_t(NameCreate("BLOCK_PAD")));
        ThruPut(m.thru, t.data());
    }
    if (!m.footprint) {
        m.footprint = SymCreate();
        std::vector<uint8_t> f(SymRec::bufferSize);
        DbDefault(DbKind::Sym, f.data(), m.footprint);
        setField(f.data(), SymRec::flags, uint8_t(getField(f.data(), SymRec::flags) | SymFlagBlock));
        setField(f.data(), SymRec::name, int32_t(NameCreate("BLOCK_FP")));
        setField(f.data(), SymRec::padCount, int16_t(0));
        SymPut(m.footprint, f.data());
    }
    if (!m.comp) {
        m.comp = CompCreate();
        DbDefault(DbKind::Comp, m.compRec.data(), m.comp);
        setField(m.compRec.data(), CompRec::kindFlags,
                 uint16_t(getField(m.compRec.data(), CompRec::kindFlags) | CompKindBlockHolder));
        setField(m.compRec.data(), CompRec::footprint, int16_t(m.footprint));
        setField(m.compRec.data(), CompRec::name, int32_t(NameCreate("BLOCK_COMP")));
        CompPut(m.comp, m.compRec.data());
    }
    return m.comp;
}

BOARDDB_API int32_t BlockRemoveMasterFP(void) {
    const BlockMasters m = findMasters();
    if (!m.complete())
        return 0;
    // The masters are not removed here: each is put into the level as a deleted entry, the
    // component first, then its footprint and the padstack. Their records go along unchanged.
    altPutMarked(DbKind::Comp, m.comp, m.compRec.data(), kAltViewDelete);
    std::vector<uint8_t> f(SymRec::bufferSize);
    SymGet(m.footprint, f.data());
    altPutMarked(DbKind::Sym, m.footprint, f.data(), kAltViewDelete);
    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(m.thru, t.data());
    altPutMarked(DbKind::Thru, m.thru, t.data(), kAltViewDelete);
    return m.footprint;
}

BOARDDB_API int32_t BlockCreate(int32_t boundary, BlockProgressFn progress, BlockFilterFn filter, int32_t takeLocked,
                                int32_t takeAll, int32_t routeOption) {
    const BlockMasters m = findMasters();
    if (!m.complete())
        return 0;
    const DbRec& h = dbHeader(5280103);
    std::vector<uint8_t> border(ObsRec::bufferSize);
    // The id is checked before the read; an id outside the stored obstacles means no block.
    if (boundary < 1 || boundary > h.obsCount)
        return 0;
    AltGet(DbKind::Obs, boundary, border.data());
    // A kind-21 obstacle that something owns, as a file may hold, is no boundary.
    if (getField(border.data(), ObsRec::obsKind) != ObsKindBlockBorder || getField(border.data(), ObsRec::owner) != 0)
        return 0;
    const DbBox bb = getBox(border.data(), ObsRec::extents);
    // The filter is asked only when it exists and takeAll is off. Locked components are a separate
    // matter and stay out without takeLocked, even under takeAll.
    const auto accepted = [&](int32_t kind, const void* rec) { return takeAll || !filter || filter(kind, rec, 0); };
    bool any = false;

    for (int32_t id = 1; id <= h.compCount; ++id) {
        std::vector<uint8_t> c(CompRec::size);
        CompGet(id, c.data());
        // The block's own holder is a component too and must not become a member of itself.
        if (getField(c.data(), CompRec::kindFlags) & CompKindBlockHolder)
            continue;
        if (!takeLocked && (getField(c.data(), CompRec::state) & (CompStateLocked | CompStateFixed)))
            continue;
        // The tests run from cheap to costly, and the filter sees a component before its position
        // is known to fit.
        if (!accepted(DbKind::Comp, c.data()) || outByExtents(getBox(c.data(), CompRec::extents), bb) ||
            !componentInside(c.data(), border.data()))
            continue;
        // A component is neither moved nor given an owner. Its entry in the level makes it a
        // member, which is how BlockRevert collects the components.
        altPutMarked(DbKind::Comp, id, c.data(), 0, kAltViewInBlock);
        any = true;
    }
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        std::vector<uint8_t> o(ObsRec::bufferSize);
        ObsGet(id, o.data());
        // Obstacles that already have an owner stay with it, and boundaries are not taken into a
        // block, neither this one nor others.
        if (id == boundary || getField(o.data(), ObsRec::owner) != 0 ||
            (getField(o.data(), ObsRec::flags) & ObsFlagNotCopied) || getField(o.data(), ObsRec::obsKind) == ObsKindBlockBorder)
            continue;
        if (!accepted(DbKind::Obs, o.data()) || outByExtents(getBox(o.data(), ObsRec::extents), bb) ||
            !obstacleInside(o.data(), border.data()))
            continue;
        // No turn here, only the shift by the master's position; BlockAddItem passes true because
        // its block may already be placed at an angle.
        memberIntoBlock(DbKind::Obs, o.data(), m, false);
        enterMember(DbKind::Obs, id, o.data(), m.comp, 0, kAltViewInBlock);
        any = true;
    }
    for (int32_t id = 1; id <= h.textCount; ++id) {
        std::vector<uint8_t> t(TextRec::size);
        TextGet(id, t.data());
        // Texts are judged by their extents alone, so one without extents cannot be placed and is
        // left out.
        if (getField(t.data(), TextRec::owner) != 0 || (getField(t.data(), TextRec::flags) & TextFlagNoExtents))
            continue;
        if (!accepted(DbKind::Text, t.data()) || outByExtents(getBox(t.data(), TextRec::extents), bb))
            continue;
        memberIntoBlock(DbKind::Text, t.data(), m, false);
        enterMember(DbKind::Text, id, t.data(), m.comp, 0, kAltViewInBlock);
        any = true;
    }
    for (int32_t id = 1; id <= h.connCount; ++id) {
        std::vector<uint8_t> conn(ConnRec::bufferSize);
        ConnGet(id, conn.data());
        // Connections do not pass through the filter here; it is handed on to cutConnection for
        // the conversion.
        if (outByExtents(getBox(conn.data(), ConnRec::extents), bb) || !connectionInside(conn.data(), border.data()))
            continue;
        // Called before the cut, while the record still shows the whole route.
        if (progress)
            progress(conn.data(), 2);
        // The boundary decides which runs are taken, and -1 stands in the place where BlockAddItem
        // passes its corner option.
        cutConnection(m, id, conn, border.data(), progress, filter, takeLocked, takeAll, routeOption, -1, true);
        any = true;
    }
    return any ? 1 : 0;
}

BOARDDB_API int32_t BlockAddItem(int32_t kind, int32_t id, int32_t cornerOption, BlockProgressFn progress,
                                 BlockFilterFn filter, int32_t takeLocked, int32_t takeAll, int32_t routeOption) {
    const BlockMasters m = findMasters();
    if (!m.complete())
        return 0;
    if (kind == DbKind::Obs || kind == DbKind::Text) {
        // Large enough for either kind, so obstacles and texts share the steps below.
        std::vector<uint8_t> r(UnionBufferSize);
        AltGet(kind, id, r.data());
        memberIntoBlock(kind, r.data(), m, true);
        // The master goes into the value word as well as the owner field; both are set back when
        // the item is freed.
        enterMember(kind, id, r.data(), m.comp, 0, kAltViewInBlock);
        return 1;
    }
    if (kind == DbKind::Conn) {
        std::vector<uint8_t> conn(ConnRec::bufferSize);
        AltGet(DbKind::Conn, id, conn.data());
        // With no boundary, the corner option goes to the converter instead. The extra connection
        // flags that BlockCreate asks for are not set.
        cutConnection(m, id, conn, nullptr, progress, filter, takeLocked, takeAll, routeOption, cornerOption, false);
        return 1;
    }
    return 0;
}

BOARDDB_API int32_t BlockAddReusedConn(int32_t id) {
    const BlockMasters m = findMasters();
    if (!m.complete())
        return 0;
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    AltGet(DbKind::Conn, id, conn.data());
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    // Converts without boundary, filter or progress. As in cutConnection, the obstacle must be
    // made before reduceToEnds drops the corners.
    BlockConnToObs(lastObstacleId(), m.comp, conn.data(), obs.data(), m.compRec.data());
    reduceToEnds(conn.data());
    // Marked like a cut connection, so BlockRevert opens its ends too.
    altPutMarked(DbKind::Conn, id, conn.data(), kAltViewInBlock);
    return 1;
}

// Returns 1 when the item is back on the board as an obstacle or text. A route obstacle that
// became a connection gives 0, the same as missing masters or another kind, so 0 alone does not
// mean that nothing changed.
BOARDDB_API int32_t BlockRemoveItem(int32_t kind, int32_t id) {
    const BlockMasters m = findMasters();
    if (!m.complete())
        return 0;
    if (kind == DbKind::Obs) {
        std::vector<uint8_t> o(ObsRec::bufferSize);
        AltGet(DbKind::Obs, id, o.data());
        // Freeing an item that this block does not own would shift it by a placement it was never
        // given, so this is fatal.
        if (getField(o.data(), ObsRec::owner) != -m.comp)
            fatal(5280345, id);
        // Must come before the conversion, because giveEnds looks for pads at board positions.
        memberOntoBoard(DbKind::Obs, o.data(), m);
        if (getField(o.data(), ObsRec::flags) & ObsFlagFromConnection) {
            // Gives the obstacle an entry in the level, so that it can be marked deleted once the
            // connection has taken over its copper.
            const int32_t position = AltPut(DbKind::Obs, id, 0, o.data());
            if (routeObstacleToConnection(o, lastConnectionId() + 1)) {
                altMark(position, kAltViewDelete);
                return 0;
            }
        }
        // Also reached by a route obstacle whose net is gone, which then stays on the board as an
        // obstacle. Value 0 says that no master holds it.
        enterMember(DbKind::Obs, id, o.data(), 0, kAltViewInBlock, 0);
        return 1;
    }
    if (kind == DbKind::Text) {
        std::vector<uint8_t> t(TextRec::size);
        AltGet(DbKind::Text, id, t.data());
        if (getField(t.data(), TextRec::owner) != -m.comp)
            fatal(5280346, id);
        memberOntoBoard(DbKind::Text, t.data(), m);
        enterMember(DbKind::Text, id, t.data(), 0, kAltViewInBlock, 0);
        return 1;
    }
    return 0;
}

// Works in a fixed order: gather the members in the level, free plain obstacles and texts, open
// the connections, and last turn route obstacles into connections. The masters stay;
// BlockRemoveMasterFP marks them deleted.
BOARDDB_API int32_t BlockRevert(void) {
    const BlockMasters m = findMasters();
    if (!m.complete())
        return 0;
    // The members the level does not hold yet are brought into it.
    const DbRec& h = dbHeader(5280104);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        const void* o = ObsGetPtr(id);
        // Only members without an entry are copied in; otherwise the stored record would overwrite
        // what the level already changed.
        if (o && getField(o, ObsRec::owner) == -m.comp && AltFind(DbKind::Obs, id) == 0) {
            std::vector<uint8_t> rec(ObsRec::bufferSize);
            ObsGet(id, rec.data());
            // Enters the record still in block coordinates; the loops below move it. No flags are
            // touched.
            enterMember(DbKind::Obs, id, rec.data(), m.comp, 0, 0);
        }
    }
    for (int32_t id = 1; id <= h.textCount; ++id) {
        std::vector<uint8_t> rec(TextRec::size);
        TextGet(id, rec.data());
        if (getField(rec.data(), TextRec::owner) == -m.comp && AltFind(DbKind::Text, id) == 0)
            enterMember(DbKind::Text, id, rec.data(), m.comp, 0, 0);
    }
    // Members back to the board.
    for (AltItem& item : altItems(DbKind::Obs)) {
        uint8_t* o = item.rec.data();
        // Route obstacles wait for the last loop, which needs them still owned by the block and in
        // its coordinates.
        if (item.deleted() || getField(o, ObsRec::obsKind) == ObsKindBlockBorder ||
            (getField(o, ObsRec::flags) & ObsFlagFromConnection) || getField(o, ObsRec::owner) != -m.comp)
            continue;
        memberOntoBoard(DbKind::Obs, o, m);
        // altWrite stores the view with the record, so the entry loses its master in the same step
        // as the moved record goes in.
        item.view.value = 0;
        altWrite(item);
    }
    for (AltItem& item : altItems(DbKind::Text)) {
        uint8_t* t = item.rec.data();
        if (item.deleted() || getField(t, TextRec::owner) != -m.comp)
            continue;
        memberOntoBoard(DbKind::Text, t, m);
        item.view.value = 0;
        altWrite(item);
    }
    // The connections the block cut, and those of its components, get unrouted stubs at their
    // routed ends and their end corners on the pins where the components now are.
    std::set<int32_t> members, conns;
    for (const AltItem& item : altItems(DbKind::Comp))
        if (!item.deleted() && item.view.id != m.comp)
            members.insert(item.view.id);
    // Collected in a set: a connection that was cut, or that joins two members, would otherwise be
    // opened more than once.
    for (const AltItem& item : altItems(DbKind::Conn))
        if (!item.deleted() && item.has(kAltViewInBlock))
            conns.insert(item.view.id);
    for (int32_t c : members)
        for (int32_t id = ConnCompFirst(c); id != 0; id = ConnCompNext(c, id))
            conns.insert(id);
    for (int32_t id : conns) {
        std::vector<uint8_t> conn(ConnRec::bufferSize);
        AltGet(DbKind::Conn, id, conn.data());
        ConnOpenEnds(conn.data());
        // Read after ConnOpenEnds, which can add corners; an older count would put the to pin's
        // position on a corner inside the route.
        const int32_t n = getField(conn.data(), ConnRec::cornerCount);
        for (bool from : {true, false}) {
            const int32_t comp = getField(conn.data(), from ? ConnRec::fromComp : ConnRec::toComp);
            // Ends on components outside the block keep their corners, as does an end with
            // component 0, since no member has that id.
            if (!members.count(comp) || n < 1)
                continue;
            std::vector<uint8_t> c(CompRec::size);
            AltGet(DbKind::Comp, comp, c.data());
            uint8_t pad[SymPad::size];
            SymGetPadFromAlt(c.data(), getField(conn.data(), from ? ConnRec::fromPin : ConnRec::toPin), pad);
            uint8_t* corner = element(conn.data(), ConnRec::corners, from ? 0 : n - 1);
            // Only the position changes. The corner keeps its layer, so the segment next to it
            // stays routed or unrouted as it was.
            setField(corner, ConnCorner::x, getField(pad, SymPad::x));
            setField(corner, ConnCorner::y, getField(pad, SymPad::y));
        }
        AltPut(DbKind::Conn, id, 0, conn.data());
    }
    // Route obstacles back into connections.
    int32_t next = lastConnectionId();
    // Must follow the loop above: the connections made here carry the in-block flag too and would
    // otherwise have their ends opened. altItems returns copies, so entries added on the way do
    // not disturb the walk.
    for (AltItem& item : altItems(DbKind::Obs)) {
        if (item.deleted() || getField(item.rec.data(), ObsRec::obsKind) == ObsKindBlockBorder ||
            !(getField(item.rec.data(), ObsRec::flags) & ObsFlagFromConnection))
            continue;
        // Works on a copy cut to the obstacle size, so the item keeps its block coordinates until
        // it is known which way it goes.
        std::vector<uint8_t> o(item.rec.begin(), item.rec.begin() + ObsRec::bufferSize);
        ObsRotate(o.data(), m.x(), m.y(), m.rotation());
        // The id advances only on success, so a refused obstacle leaves no gap. If 12 is the last
        // id and the second of three obstacles has no net, the new connections are 13 and 14.
        if (routeObstacleToConnection(o, next + 1)) {
            ++next;
            // Without this the same copper would be on the board twice, as obstacle and as
            // connection.
            altMark(item.position, kAltViewDelete);
        } else {
            setField(o.data(), ObsRec::owner, int16_t(0));
            // The copy was already moved onto the board, so it replaces the item's record and is
            // not turned again.
            std::copy(o.begin(), o.end(), item.rec.begin());
            item.view.value = 0;
            altWrite(item);
        }
    }
    return 1;
}

} // namespace boarddb::rec
