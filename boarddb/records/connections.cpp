/*
 * Keeps the connection records of a board in a table of slots with dense ids from 1 to the
 * header's count, each slot pointing to a block sized for its number of corners. Connections of
 * one net are chained through their slots into a doubly linked list, whose heads lie in a table
 * indexed by net. A caller takes a number with ConnCreate and then passes a record to ConnPut,
 * which checks it, fits its ends to the pads, keeps the net list right and hands it to ConnStore
 * for extents, flags and storage. Deleting moves the last connection into the gap, so ids change
 * and the edit store and the tracked id must follow.
 */
#include "boarddb/connections.h"

#include "boarddb/conn_edit.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "conn_access.h"
#include "connections_internal.h"
#include "db_context.h"
#include "edit_store_internal.h"
#include "geometry/geometry_internal.h"
#include "layers_internal.h"
#include "pad_geometry.h"
#include "record_refs.h"
#include "record_tables.h"
#include "records_internal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace boarddb::rec {
namespace {

// Ids are held as int16_t in the net links, the renumbering tables and the header count, so this
// limit has to stay below 32767.
constexpr int32_t kMaxConns = 32000;
constexpr int32_t kConnGrowBy = 500;
// Layers whose pads do not count for the size of a via.
constexpr int32_t kViaSizeSkippedLayers =
    LevFlagPlane | LevFlagNoReference4 | LevFlagReference | LevFlagNoReference20;

int32_t connCount() {
    return dbHeader().connCount;
}

// The connection tracked by a caller across renumberings.
int32_t g_trackedConn = 0;

// The via size cache of the database, rebuilt when padstacks or layers changed.
int32_t viaSize(int32_t thru) {
    // Entry v holds the full size of via v: twice the largest of its four extents over the layers
    // that count. Extents of 20, 30, 25 and 30 give 60. Entry 0 stays 0, so the vector is not
    // empty once built, even for a database without vias.
    std::vector<int32_t>& sizes = activeState(5239344).viaSizes;
    if ((dbHeader().stateWord & DbStateViaCacheStale) || sizes.empty()) {
        const int32_t vias = dbHeader().viaPadstackCount;
        sizes.assign(size_t(vias) + 1, 0);
        for (int32_t v = 1; v <= vias; ++v) {
            int32_t largest = 0;
            for (int32_t lev = 1, n = dbHeader().layerCount; lev <= n; ++lev) {
                if (levFlags(lev) & kViaSizeSkippedLayers)
                    continue;
                uint8_t d[ThruPad::size];
                ThruGetLevIgnore(v, lev, d);
                for (int32_t i = 0; i < 4; ++i)
                    largest = std::max(largest, getField(d, ThruPad::extent(i)));
            }
            sizes[size_t(v)] = largest * 2;
        }
        clearStateBits(DbStateViaCacheStale);
    }
    // A number outside the table gives 0, so such a via adds nothing to a connection's box.
    return thru >= 1 && size_t(thru) < sizes.size() ? sizes[size_t(thru)] : 0;
}

void checkConnId(int32_t id, int32_t code) {
    if (id < 1 || id > connCount())
        fatal(code, id);
}

// Returns null for an id that is no valid net; callers then treat the connection as having no net
// rules.
const uint8_t* connNetOf(RecordsState& s, int32_t net) {
    return NetTable::valid(net) ? NetTable::record(s, net) : nullptr;
}

bool compHasState(RecordsState& s, int32_t comp, RecField<uint16_t> field, uint16_t bits) {
    return CompTable::valid(comp) && (getField(CompTable::record(s, comp), field) & bits);
}
bool compDisabled(RecordsState& s, int32_t comp) {
    return compHasState(s, comp, CompRec::state, CompStateDisabled);
}
bool compIsFreeVia(RecordsState& s, int32_t comp) {
    return compHasState(s, comp, CompRec::kindFlags, CompKindFreeVia | CompKindTestPoint);
}

// Width-change and arc flags of the corners; widths of 0 or less take the net's width when
// `netCopy` is given, and an unset net minimum or maximum takes the corner widths.
uint16_t cornerFlags(uint8_t* r, const uint8_t* net, uint8_t* netCopy) {
    // A corner's width belongs to the segment that starts there, so the last corner's width is
    // ignored. With 4 corners there are 3 segments, and the widths compared are 0 with 1 and 1
    // with 2. A two-corner connection therefore never gets a width-change flag or a filled-in
    // width here.
    const int32_t n = connCorners(r);
    const bool perLayer = net && (getField(net, NetRec::flags) & NetFlagLayerWidths);
    uint16_t f = 0;
    for (int32_t i = 0; i < n - 1; ++i) {
        uint8_t* a = connCornerAt(r, i);
        uint8_t* b = connCornerAt(r, i + 1);
        if (i < n - 2 && netCopy) {
            const int32_t w = getField(netCopy, NetRec::width);
            if (getField(a, ConnCorner::width) <= 0 || getField(b, ConnCorner::width) <= 0) {
                if (w <= 0)
                    expect(5239095);
                if (getField(a, ConnCorner::width) <= 0)
                    setField(a, ConnCorner::width, w);
                if (getField(b, ConnCorner::width) <= 0)
                    setField(b, ConnCorner::width, w);
            }
        }
        // On a net with widths per layer, a change of width that comes with a change of layer is
        // expected and does not set the flag; a change within one layer does.
        if (i < n - 2 && getField(a, ConnCorner::width) != getField(b, ConnCorner::width) &&
            (!perLayer || getField(a, ConnCorner::layer) == getField(b, ConnCorner::layer)))
            f |= ConnFlagNoShove;
        // Only zero limits are filled, from the first corner that has a width; later corners do
        // not lower the minimum or raise the maximum.
        if (netCopy) {
            if (getField(netCopy, NetRec::minWidth) == 0)
                setField(netCopy, NetRec::minWidth, getField(a, ConnCorner::width));
            if (getField(netCopy, NetRec::maxWidth) == 0)
                setField(netCopy, NetRec::maxWidth, getField(a, ConnCorner::width));
        }
        if (getField(a, ConnCorner::flags) & ConnCornerArcCentre)
            f |= ConnFlagArcs | ConnFlagNoShove;
    }
    return f;
}

// Takes a block for the corner count: from the free list of that count, else a new one.
uint8_t* takeBlock(RecordsState& s, int32_t corners) {
    // Lists are indexed by corner count, so a recycled block always has the right size. Its old
    // contents are still in it, and the caller must overwrite them.
    auto& list = s.connFree[size_t(corners)];
    if (!list.empty()) {
        uint8_t* b = list.back();
        list.pop_back();
        return b;
    }
    return s.arena.alloc(size_t(ConnRec::sizeFor(corners)));
}

// The slot's corner count must still be the one the block was taken for, as it selects the free
// list. Change the count only after the release, or a later taker gets a block of the wrong size.
void releaseBlock(RecordsState& s, ConnSlot& slot) {
    if (slot.block)
        s.connFree[size_t(slot.corners)].push_back(slot.block);
    slot.block = nullptr;
}

// New heads are 0, which means an empty list. The 50 spare entries avoid a resize for each new
// net: net 120 in a database of 200 nets gives 250 entries.
void ensureNetTable(RecordsState& s, int32_t net) {
    if (size_t(net) >= s.netFirst.size())
        s.netFirst.resize(size_t(std::max(net, NetTable::count())) + 50, 0);
}

bool sameConnEnd(const uint8_t* a, const uint8_t* b, ConnEnd end) {
    return getField(a, ConnRec::comp(end)) == getField(b, ConnRec::comp(end)) &&
           getField(a, ConnRec::pin(end)) == getField(b, ConnRec::pin(end));
}

// The centre of the pad at an end, or nothing for an end without component.
bool endPadCentre(const uint8_t* r, ConnEnd end, int32_t& x, int32_t& y, int32_t& rotation) {
    // The outputs are left untouched when there is no component, so callers must set them
    // beforehand or test for component 0 first.
    const int32_t comp = getField(r, ConnRec::comp(end));
    if (comp == 0)
        return false;
    RecordsState& s = activeState(5239241);
    const uint8_t* c = CompTable::record(s, comp);
    uint8_t pad[SymPad::size];
    SymGetPad(c, getField(r, ConnRec::pin(end)), pad);
    x = getField(pad, SymPad::x);
    y = getField(pad, SymPad::y);
    rotation = getField(c, CompRec::rotation);
    return true;
}

// The corner at an end: the first for the from end, the last for the to end.
uint8_t* endCorner(uint8_t* r, ConnEnd end) {
    return connCornerAt(r, end == ConnEnd::From ? 0 : connCorners(r) - 1);
}

// Moves the end corner onto its pad centre.
void validateEnd(uint8_t* r, ConnEnd end) {
    // While nets, connections or net segments are being repaired, the corners stay as they were
    // read.
    if (dbHeader().flags & (DbRepairNet | DbRepairConn | DbRepairNetSeg))
        return;
    const int32_t comp = getField(r, ConnRec::comp(end));
    if (comp < 0 || comp > CompTable::count())
        fatal(5239057, comp);
    if (comp == 0 || connCorners(r) == 0)
        return;
    int32_t x, y, rot;
    endPadCentre(r, end, x, y, rot);
    uint8_t* c = endCorner(r, end);
    const int32_t cx = getField(c, ConnCorner::x), cy = getField(c, ConnCorner::y);
    if (cx == x && cy == y)
        return;
    // The lower bound of 1 prevents a division by zero when no resolution is set.
    const int32_t res = std::max<int32_t>(1, int32_t{dbHeader().resolution});
    // At a rotation that is no multiple of 5400, a corner in the same resolution step as the pad
    // centre is left alone. With a resolution of 10, 1234 and 1239 both divide to 123 and count as
    // equal, but 1239 and 1240 do not.
    if (rot % 5400 != 0 && cx / res == x / res && cy / res == y / res)
        return;
    setField(c, ConnCorner::x, x);
    setField(c, ConnCorner::y, y);
}

// Makes the record an unrouted two-corner connection between its end pads.
void setEnds(RecordsState& s, uint8_t* r) {
    // The buffer must have room for two corners even if the record came with none. The count is
    // set first because endCorner uses it to find the last corner. An end without component stays
    // at 0, 0.
    setField(r, ConnRec::cornerCount, 2);
    std::memset(connCornerAt(r, 0), 0, 2 * ConnCorner::size);
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        int32_t x = 0, y = 0, rot = 0;
        endPadCentre(r, end, x, y, rot);
        uint8_t* c = endCorner(r, end);
        setField(c, ConnCorner::x, x);
        setField(c, ConnCorner::y, y);
    }
    const uint8_t* net = connNetOf(s, getField(r, ConnRec::net));
    // The net's own width comes first, then its minimum, then its maximum; without a net the width
    // is 0. Only the first corner gets it, as the one segment starts there.
    int32_t w = net ? getField(net, NetRec::width) : 0;
    if (w == 0 && net)
        w = getField(net, NetRec::minWidth);
    if (w == 0 && net)
        w = getField(net, NetRec::maxWidth);
    setField(connCornerAt(r, 0), ConnCorner::width, w);
}

// The table is indexed by old id and gives the new one. A tracked id outside 1..n, including 0 for
// none, is left as it is.
void trackConnRenumbering(const int16_t* table, int32_t n) {
    if (g_trackedConn >= 1 && g_trackedConn <= n)
        g_trackedConn = table[size_t(g_trackedConn)];
}

// Records that the connections moved by table[old] (ids 1..n, live ids 1..newCount).
void followConnRenumbering(const int16_t* table, int32_t n, int32_t newCount) {
    trackConnRenumbering(table, n);
    followRenumbering(DbKind::Conn, table, n, newCount);
}

// The identity table over ids 0..n.
std::vector<int16_t>& connIdentity(RecordsState& s, int32_t n) {
    // The table is kept between calls and only ever extended, so a deletion need not fill n
    // entries again. Whoever changes entries must set them back to their own index afterwards.
    std::vector<int16_t>& t = s.connIdentity;
    for (size_t i = t.size(); i <= size_t(n); ++i)
        t.push_back(int16_t(i));
    return t;
}

// The target slot must already be unlinked and its block released, since it is overwritten. The
// net list refers to connections by id, so the entry is unlinked under the old id and linked again
// under the new one, which puts it at the head of its list.
void moveConnSlot(RecordsState& s, int32_t from, int32_t to) {
    ConnSlot moved = s.conns[size_t(from)];
    if (moved.block)
        connNetUnlink(s, from, getField(moved.block, ConnRec::net));
    s.conns[size_t(to)] = ConnSlot{moved.block, moved.corners, 0, 0};
    s.conns[size_t(from)] = ConnSlot{};
    if (moved.block)
        connNetLink(s, to, getField(moved.block, ConnRec::net));
}

// Any deletion may alter which nets the free vias belong to, so that state is dropped along with
// the count change.
void afterConnDelete(int32_t newCount) {
    dbHeader().connCount = int16_t(newCount);
    clearStateBits(DbStateFreeViaNetsValid);
    markModified();
}

} // namespace

void connInit() {
    RecordsState& s = activeState(5239201);
    // The count in the header serves only as the initial capacity and is then set to 0, so
    // connections have to be created anew. Slot 0 is never a connection, hence the extra entry.
    const int32_t capacity = std::max<int32_t>(0, connCount());
    s.conns.assign(size_t(capacity) + 1, ConnSlot{});
    s.connFree.assign(size_t(ConnRec::maxCorners) + 1, {});
    s.netFirst.clear();
    dbHeader().connCount = 0;
    g_trackedConn = 0;
}

// Inserts at the head of the net's list; net 0 has no list. If the list is 7, 3 and 9 is added, 9
// links to 7, 7 points back to 9 and the head becomes 9. The connection must not be in a list
// already, since its links are overwritten.
void connNetLink(RecordsState& s, int32_t id, int32_t net) {
    if (net == 0)
        return;
    if (size_t(net) >= s.netFirst.size()) {
        if (!NetTable::valid(net))
            fatal(5239063, net);
        ensureNetTable(s, net);
    }
    const int16_t head = s.netFirst[size_t(net)];
    s.conns[size_t(id)].link = head;
    s.conns[size_t(id)].back = 0;
    if (head != 0)
        s.conns[size_t(head)].back = int16_t(id);
    s.netFirst[size_t(net)] = int16_t(id);
}

void connNetUnlink(RecordsState& s, int32_t id, int32_t net) {
    if (net == 0)
        return;
    if (net < 0 || size_t(net) >= s.netFirst.size())
        fatal(5239070, net);
    ConnSlot& slot = s.conns[size_t(id)];
    int16_t& head = s.netFirst[size_t(net)];
    // Without a predecessor and not the head, the connection is in no list. That happens for a
    // record stored by ConnStore without being linked, and it is no error.
    if (slot.back == 0 && head != id) {
        slot.link = 0;
        return;
    }
    if (slot.back < 0)
        fatal(5239072, slot.back);
    // Back 0 marks the head, so the net's entry moves on to the next connection; otherwise the
    // predecessor is joined to it.
    if (slot.back == 0)
        head = slot.link;
    else
        s.conns[size_t(slot.back)].link = slot.link;
    if (slot.link != 0)
        s.conns[size_t(slot.link)].back = slot.back;
    slot.link = slot.back = 0;
}

// Works from the record passed in, not from the one in the net table, and refreshes the flags that
// depend on the net for each connection in its list. Selectability and arc flags are not touched.
void connNetFlagsUpdate(int32_t net, const uint8_t* netRecord) {
    RecordsState& s = activeState(5239564);
    if (!NetTable::valid(net))
        fatal(5239564, net);
    if (size_t(net) >= s.netFirst.size())
        return;
    const uint16_t nf = getField(netRecord, NetRec::flags);
    for (int32_t id = s.netFirst[size_t(net)]; id != 0; id = s.conns[size_t(id)].link) {
        uint8_t* r = s.conns[size_t(id)].block;
        if (!r)
            continue;
        uint16_t f = getField(r, ConnRec::flags) &
                     ~(ConnFlagNoShove | ConnFlagNoRipUp | ConnFlagNetAttribute | ConnFlagHighlight);
        // These two bits are copied as they are, so the net and connection constants must have
        // equal values. The highlight flag below is translated instead.
        f |= nf & (NetFlagNoShove | NetFlagNoRipUp);
        if (nf & NetFlagHighlight)
            f |= ConnFlagHighlight;
        if (nf & (NetFlagKey16Rule | NetFlagLayerWidths))
            f |= ConnFlagNetAttribute;
        // With no net copy given, cornerFlags only reads: neither corner widths nor net limits
        // change during the walk. Its arc flag is masked out.
        f |= cornerFlags(r, netRecord, nullptr) & ConnFlagNoShove;
        setField(r, ConnRec::flags, f);
    }
}

// Derives the flags afresh from net, end components and corners, and may also write missing widths
// into the record and missing limits into the net. ConnFlagNoSweep is not among the cleared bits:
// it is kept from the record and makes the connection not selectable.
void ConnFlagsFromNet(void* record) {
    RecordsState& s = activeState(5239246);
    uint8_t* r = bytes(record);
    const int32_t netId = getField(r, ConnRec::net);
    const uint8_t* net = connNetOf(s, netId);
    uint16_t f = getField(r, ConnRec::flags) & ~(ConnFlagNotSelectable | ConnFlagNoShove | ConnFlagNoRipUp |
                                                 ConnFlagNetAttribute | ConnFlagHighlight | ConnFlagArcs);
    const uint16_t nf = net ? getField(net, NetRec::flags) : 0;
    f |= nf & (NetFlagNoShove | NetFlagNoRipUp);
    if (nf & NetFlagHighlight)
        f |= ConnFlagHighlight;
    if (nf & (NetFlagKey16Rule | NetFlagLayerWidths))
        f |= ConnFlagNetAttribute;
    if ((nf & NetFlagDisabled) || compDisabled(s, getField(r, ConnRec::fromComp)) ||
        compDisabled(s, getField(r, ConnRec::toComp)) || (f & ConnFlagNoSweep))
        f |= ConnFlagNotSelectable;
    // cornerFlags fills limits into a copy, so that comparing it with the table's record shows
    // whether the net has to be written at all.
    NetSlot netCopy{};
    if (net)
        std::memcpy(netCopy.data(), net, NetRec::size);
    f |= cornerFlags(r, net, net ? netCopy.data() : nullptr);
    setField(r, ConnRec::flags, f);
    if (net && std::memcmp(netCopy.data(), net, NetRec::size) != 0)
        NetPut(netId, netCopy.data());
}

// Hands out the next number with an empty slot; the connection has no block and is in no net list
// until a record is put. Growing the table can move the slots, so a reference to a ConnSlot must
// not be kept across this call.
BOARDDB_API int32_t ConnCreate(void) {
    RecordsState& s = activeState(5239211);
    const int32_t n = connCount();
    if (n > kMaxConns - 1)
        fatalLimit(5239030, "connections", kMaxConns, n + 1);
    if (size_t(n) + 1 >= s.conns.size())
        s.conns.resize(s.conns.size() + kConnGrowBy);
    dbHeader().connCount = int16_t(n + 1);
    s.conns[size_t(n) + 1] = ConnSlot{};
    markModified();
    return n + 1;
}

// A connection without a record clears the whole buffer, so the caller must provide
// ConnRec::bufferSize bytes. For a stored one only the bytes of its own corners are written and
// the rest of the buffer keeps its old content.
BOARDDB_API void ConnGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5239234);
    checkConnId(id, 5239082);
    const uint8_t* b = s.conns[size_t(id)].block;
    if (!b)
        std::memset(buffer, 0, ConnRec::bufferSize);
    else
        std::memcpy(buffer, b, size_t(connBytes(b)));
}

// The pointer leads into the stored block, or is null before the first store. It must not be kept
// over a deletion or a store with another corner count, as the block then goes to a free list and
// may be used by another connection.
BOARDDB_API void* ConnGetPtr(int32_t id) {
    RecordsState& s = activeState(5239237);
    checkConnId(id, 5239083);
    return s.conns[size_t(id)].block;
}

BOARDDB_API void* ConnSubnetPtr(int32_t id) {
    return ConnGetPtr(id);
}

BOARDDB_API void ConnCpy(void* destination, const void* record) {
    std::memcpy(destination, record, size_t(connBytes(bytes(record))));
}

// With corners at 0, 0 and 100, 0, a width of 10 and a via of size 40, the larger size counts: 20
// is added on each side, giving -20, -20 to 120, 20. A record without corners would leave the
// start values in place, so callers check first.
DbBox connBox(const uint8_t* r) {
    const int32_t n = connCorners(r);
    int32_t half = 0;
    int32_t l = 2147483647, b = 2147483647, rt = -2147483647, t = -2147483647;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* c = connCornerAt(r, i);
        const int32_t x = getField(c, ConnCorner::x), y = getField(c, ConnCorner::y);
        l = std::min(l, x);
        rt = std::max(rt, x);
        b = std::min(b, y);
        t = std::max(t, y);
        // The last corner starts no segment, so its width is skipped, but its via still counts.
        if (i < n - 1)
            half = std::max(half, getField(c, ConnCorner::width));
        if (getField(c, ConnCorner::via) != 0)
            half = std::max(half, viaSize(getField(c, ConnCorner::via)));
    }
    // A track or via as wide as the coordinate range (a damaged file can hold one) widens the box
    // to the edge of the range, never past it.
    const int64_t h = half / 2;
    return {geom::clampToInt32(l - h), geom::clampToInt32(b - h), geom::clampToInt32(rt + h), geom::clampToInt32(t + h)};
}

BOARDDB_API void ConnCalcMinMax(void* record) {
    uint8_t* r = bytes(record);
    if (connCorners(r) <= 0)
        return;
    setBox(r, ConnRec::extents, connBox(r));
}

// Writes the record into the slot without touching the net lists; linking is left to ConnPut.
// During a bulk update extents and flags are stored as given.
BOARDDB_API void ConnStore(int32_t id, const void* record) {
    RecordsState& s = activeState(5239246);
    checkConnId(id, 5239085);
    const uint8_t* in = bytes(record);
    const int32_t corners = connCorners(in);
    if (corners < 0 || corners > ConnRec::maxCorners)
        fatal(5239091, corners);
    ConnSlot& slot = s.conns[size_t(id)];
    // A block is reused only for the same corner count. The input may be the old block itself:
    // releasing it leaves its bytes intact, and the new block comes from the list of another
    // count.
    if (!slot.block || slot.corners != corners) {
        releaseBlock(s, slot);
        slot.block = takeBlock(s, corners);
        slot.corners = int16_t(corners);
    }
    uint8_t* r = slot.block;
    if (r != in)
        std::memmove(r, in, size_t(ConnRec::sizeFor(corners)));
    if (!bulkUpdate()) {
        ConnCalcMinMax(r);
        ConnFlagsFromNet(r);
    }
    setField(r, ConnRec::flags, getField(r, ConnRec::flags) & ~ConnFlagUnstored);
    // A connection ending at a free via or test point can change that via's net, so the derived
    // nets are no longer valid.
    if ((dbHeader().stateWord & DbStateFreeViaNetsValid) &&
        (compIsFreeVia(s, getField(r, ConnRec::fromComp)) || compIsFreeVia(s, getField(r, ConnRec::toComp))))
        clearStateBits(DbStateFreeViaNetsValid);
    markModified();
}

// Works on a copy, so the caller's record stays unchanged even where widths, ends or arcs are
// corrected. A record with neither end on a component deletes the connection, after which the id
// may name the one that was last.
BOARDDB_API void ConnPut(int32_t id, void* record) {
    RecordsState& s = activeState(5239241);
    checkConnId(id, 5239084);
    const uint8_t* in = bytes(record);
    const int32_t net = getField(in, ConnRec::net);
    if (!NetTable::valid(net))
        fatal(5239051, net);
    // Only the record's own corners are read, so the buffer is not cleared first.
    std::array<uint8_t, ConnRec::bufferSize> buf;
    const int32_t given = connCorners(in);
    if (given < 0 || given > ConnRec::maxCorners)
        fatal(5239021, given);
    std::memcpy(buf.data(), in, size_t(ConnRec::sizeFor(given)));
    uint8_t* r = buf.data();
    if (getField(r, ConnRec::flags) & ConnFlagArcs)
        ConnArcClean(r);
    // Read again because cleaning the arcs may have changed the number of corners.
    const int32_t n = connCorners(r);
    if (!bulkUpdate()) {
        if (n > 1) {
            const int32_t layers = dbHeader().layerCount, vias = dbHeader().viaPadstackCount;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* c = connCornerAt(r, i);
                if (getField(c, ConnCorner::layer) > layers)
                    fatal(5239023, getField(c, ConnCorner::layer));
                if (getField(c, ConnCorner::via) > vias)
                    fatal(5239025, getField(c, ConnCorner::via));
            }
            // Two corners with layer 0 on the first mean an unrouted connection, which takes the
            // net's current width.
            if (n == 2 && getField(connCornerAt(r, 0), ConnCorner::layer) == 0)
                setField(connCornerAt(r, 0), ConnCorner::width,
                         getField(NetTable::record(s, net), NetRec::width));
            ConnCalcMinMax(r);
            const Box e = getBox(r, ConnRec::extents);
            widenExtents(e.left, e.bottom);
            widenExtents(e.right, e.top);
        } else if (!(dbHeader().flags & (DbRepairNet | DbRepairNetSeg))) {
            setEnds(s, r);
        }
    }
    ConnSlot& slot = s.conns[size_t(id)];
    const bool endsNone = getField(r, ConnRec::fromComp) == 0 && getField(r, ConnRec::toComp) == 0;
    if (slot.block) {
        const uint8_t* old = slot.block;
        const int32_t m = connCorners(r), oldM = connCorners(old);
        // An index of -1 stands for a missing corner and counts as a difference, so an end is
        // checked when either record has no corners.
        const auto cornerDiffers = [&](int32_t i, int32_t j) {
            return i < 0 || j < 0 ||
                   getField(connCornerAt(r, i), ConnCorner::x) !=
                       getField(connCornerAt(old, j), ConnCorner::x) ||
                   getField(connCornerAt(r, i), ConnCorner::y) !=
                       getField(connCornerAt(old, j), ConnCorner::y);
        };
        // An end is moved to its pad only if its component, pin or corner position changed; an
        // untouched end keeps its stored position.
        if (!sameConnEnd(r, old, ConnEnd::From) || cornerDiffers(m > 0 ? 0 : -1, oldM > 0 ? 0 : -1))
            validateEnd(r, ConnEnd::From);
        if (!sameConnEnd(r, old, ConnEnd::To) || cornerDiffers(m - 1, oldM - 1))
            validateEnd(r, ConnEnd::To);
        // Must be read before ConnStore, which may overwrite this very block with the new net.
        const int32_t oldNet = getField(old, ConnRec::net);
        if (endsNone) {
            ConnDelete(id);
            return;
        }
        if (oldNet != net) {
            connNetUnlink(s, id, oldNet);
            connNetLink(s, id, net);
        }
        ConnStore(id, r);
        return;
    }
    if (endsNone) {
        ConnDelete(id);
        return;
    }
    validateEnd(r, ConnEnd::From);
    validateEnd(r, ConnEnd::To);
    ConnStore(id, r);
    connNetLink(s, id, net);
}

// With 10 connections, deleting 4 turns connection 10 into 4 and leaves 9. The number 10 then
// stands for the deleted one in the table, so a tracked 4 becomes 10, above the live ids. Deleting
// the last connection moves nothing.
BOARDDB_API void ConnDelete(int32_t id) {
    RecordsState& s = activeState(5239221);
    const int32_t n = connCount();
    checkConnId(id, 5239080);
    ConnSlot& slot = s.conns[size_t(id)];
    // The net is read from the block, so unlinking has to come before the release.
    if (slot.block)
        connNetUnlink(s, id, getField(slot.block, ConnRec::net));
    releaseBlock(s, slot);
    std::vector<int16_t>& table = connIdentity(s, n);
    if (id != n) {
        moveConnSlot(s, n, id);
        table[size_t(id)] = int16_t(n);
        table[size_t(n)] = int16_t(id);
    }
    s.conns[size_t(n)] = ConnSlot{};
    afterConnDelete(n - 1);
    // Only the entries of the two ids that moved are renumbered, not the whole edit store.
    trackConnRenumbering(table.data(), n);
    followLastIntoGap(DbKind::Conn, id, n, table.data());
    // Restores the shared identity table, which the next deletion relies on.
    table[size_t(id)] = int16_t(id);
    table[size_t(n)] = int16_t(n);
}

// The first entry of the list is the number of ids that follow. Duplicates are removed and ids
// outside the table are skipped.
void ConnDeleteList(const int16_t* list) {
    RecordsState& s = activeState(5239222);
    const int32_t n = connCount();
    const int32_t listed = list[0];
    if (listed < 0 || listed > n)
        fatal(5239223, listed);
    std::vector<int32_t> ids(list + 1, list + 1 + listed);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // occupant[slot] = the connection's id before the deletions; table[old id] = its new id.
    std::vector<int16_t> occupant(size_t(n) + 1), table(size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        occupant[size_t(i)] = table[size_t(i)] = int16_t(i);
    int32_t last = n;
    std::vector<int32_t> gone;
    // Going from the highest id down keeps the lower listed ids in their own slots and makes the
    // last slot a survivor whenever it is moved. With 6 connections and 2 and 5 listed, 6 moves to
    // 5 and then to 2. The occupant table keeps its old id, so table[6] ends as 2, while 5 and 2
    // get the numbers 5 and 6.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const int32_t id = *it;
        if (id < 1 || id > last)
            continue;
        ConnSlot& slot = s.conns[size_t(id)];
        if (slot.block)
            connNetUnlink(s, id, getField(slot.block, ConnRec::net));
        releaseBlock(s, slot);
        gone.push_back(occupant[size_t(id)]);
        if (id != last) {
            moveConnSlot(s, last, id);
            occupant[size_t(id)] = occupant[size_t(last)];
            table[size_t(occupant[size_t(id)])] = int16_t(id);
        }
        s.conns[size_t(last)] = ConnSlot{};
        --last;
    }
    // The deleted connections take the numbers freed above the new count.
    for (size_t i = 0; i < gone.size(); ++i)
        table[size_t(gone[i])] = int16_t(last + 1 + int32_t(i));
    afterConnDelete(last);
    followConnRenumbering(table.data(), n, last);
}

namespace {

// Whether either end of the record is (component, pin).
bool endsAt(const uint8_t* r, int32_t component, int32_t pin) {
    return (getField(r, ConnRec::fromComp) == component && getField(r, ConnRec::fromPin) == pin) ||
           (getField(r, ConnRec::toComp) == component && getField(r, ConnRec::toPin) == pin);
}

bool touchesComponent(const uint8_t* r, int32_t component) {
    return getField(r, ConnRec::fromComp) == component || getField(r, ConnRec::toComp) == component;
}

} // namespace

// Searches upwards from the id after start, so 0 begins a search and passing the last result
// continues it. The result 0 means no further match.
BOARDDB_API int32_t ConnFind(int32_t component, int32_t pin, int32_t start) {
    RecordsState& s = activeState(5239251);
    for (int32_t id = start + 1, n = connCount(); id <= n; ++id) {
        const uint8_t* r = s.conns[size_t(id)].block;
        if (r && endsAt(r, component, pin))
            return id;
    }
    return 0;
}

BOARDDB_API int32_t ConnCommon(int32_t id, const void* record) {
    RecordsState& s = activeState(5239255);
    checkConnId(id, 5239086);
    const uint8_t* a = s.conns[size_t(id)].block;
    const uint8_t* b = bytes(record);
    if (!a)
        return 0;
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        const int32_t comp = getField(a, ConnRec::comp(end));
        // Ends without component are skipped: equal node numbers there do not make the connections
        // common.
        if (comp != 0 && endsAt(b, comp, getField(a, ConnRec::pin(end))))
            return 1;
    }
    return 0;
}

BOARDDB_API int32_t ConnNetFirst(int32_t net) {
    RecordsState& s = activeState(5239261);
    if (!NetTable::valid(net))
        fatal(5239064, net);
    // The head table grows only when a connection is linked, so a valid net may lie beyond it and
    // simply has no connections.
    return size_t(net) < s.netFirst.size() ? s.netFirst[size_t(net)] : 0;
}

// Follows the list as it is now. Deleting the current connection clears its link and renumbers the
// last one, so an id fetched beforehand can be out of date if it was the highest.
BOARDDB_API int32_t ConnNetNext(int32_t id) {
    RecordsState& s = activeState(5239264);
    checkConnId(id, 5239076);
    return s.conns[size_t(id)].link;
}

BOARDDB_API int32_t ConnCompFirst(int32_t component) {
    activeState(5239274);
    return ConnCompNext(component, connCount() + 1);
}

// Scans downwards, which allows deleting the connection just found: the last one moves into its
// slot, but was already passed. The bound of count + 1 admits the start value of ConnCompFirst and
// also an id that was the last before its deletion.
BOARDDB_API int32_t ConnCompNext(int32_t component, int32_t id) {
    RecordsState& s = activeState(5239277);
    if (id < 1 || id > connCount() + 1)
        fatal(5239078, id);
    for (int32_t i = id - 1; i >= 1; --i) {
        const uint8_t* r = s.conns[size_t(i)].block;
        if (r && touchesComponent(r, component))
            return i;
    }
    return 0;
}

// Rebuilds all net lists from the stored records. As each id goes to the head, every list then
// runs from the highest id to the lowest.
BOARDDB_API void ConnSort(void) {
    RecordsState& s = activeState(5239271);
    const int32_t nets = NetTable::count(), n = connCount();
    if (nets == 0 || n == 0)
        return;
    s.netFirst.assign(size_t(nets) + 50, 0);
    for (int32_t id = 1; id <= n; ++id) {
        const uint8_t* r = s.conns[size_t(id)].block;
        s.conns[size_t(id)].link = s.conns[size_t(id)].back = 0;
        if (r)
            connNetLink(s, id, getField(r, ConnRec::net));
    }
}

BOARDDB_API int32_t ConnIsVisible(int32_t id) {
    RecordsState& s = activeState(5239284);
    checkConnId(id, 5239079);
    const uint8_t* r = s.conns[size_t(id)].block;
    if (!r)
        return 0;
    const Box b = getBox(r, ConnRec::extents);
    const DbRec& h = dbHeader();
    // Boxes that only touch the visible area at an edge count as visible.
    if (b.right < h.visMinX || b.top < h.visMinY || h.visMaxX < b.left || h.visMaxY < b.bottom)
        return 0;
    // A connection held in the edit store is reported as not visible here, even inside the area.
    return altHeld(DbKind::Conn, id) ? 0 : 1;
}

// Changes the copy in the edit store if the connection is held there, otherwise the stored block,
// in place.
BOARDDB_API void ConnRenumberNode(int32_t id, int32_t oldNode, int32_t newNode) {
    RecordsState& s = activeState(5239294);
    uint8_t* r = nullptr;
    if (altHeld(DbKind::Conn, id))
        r = bytes(AltGetPtr(DbKind::Conn, id));
    else {
        checkConnId(id, 5239295);
        r = s.conns[size_t(id)].block;
    }
    if (!r)
        return;
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        // For an end without component the pin field holds a node number; on a real component it
        // is a pin and must not be changed.
        if (getField(r, ConnRec::comp(end)) == 0 && getField(r, ConnRec::pin(end)) == oldNode)
            setField(r, ConnRec::pin(end), newNode);
    }
}

// Only one id is followed at a time: a new call replaces the former, and 0 ends the tracking.
// Deletions keep it up to date, and connInit resets it.
BOARDDB_API int32_t TrackConnIndexRenumber(int32_t id) {
    return g_trackedConn = id;
}

// If the tracked connection itself was deleted, the result is a number above the live count, so
// compare it with the count before using it as an id.
BOARDDB_API int32_t ReturnTrackConnIndex(void) {
    return g_trackedConn;
}

} // namespace boarddb::rec
