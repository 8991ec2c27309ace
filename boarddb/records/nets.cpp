/*
 * Keeps the table of net records and the links that other records hold to a net by its number.
 * NetPut is where a record's flags and width are derived from its style and attributes before it
 * is stored. NetDelete and NetSort renumber nets: followNetIds carries a map of old to new numbers
 * into connections and obstacles, and ConnSort runs after it. NetRepair stores and reconnects the
 * nets again, and NetRemoveUnused deletes those that no stored connection or obstacle uses.
 */
#include "boarddb/nets.h"

#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"
#include "connections_internal.h"
#include "db_context.h"
#include "edit_store_internal.h"
#include "nets_internal.h"
#include "record_refs.h"
#include "record_tables.h"
#include "records_internal.h"

#include <cstring>
#include <functional>

namespace boarddb::rec {
namespace {

constexpr int32_t kMaxNets = 10000;
constexpr size_t kMaxNetPages = 15;
// The name of the net that NetRemoveUnused keeps even when nothing uses it.
constexpr char kDefaultNetName[] = "DEFAULT";

// Whether the net has an attribute of the key for any minor id 1..upTo; `each` sees them all.
bool anyNetAttr(int32_t key, int32_t net, int32_t upTo,
                const std::function<void(const uint8_t*)>& each = {}) {
    bool any = false;
    // With upTo 0 the answer is false without a search, which is how deriveNetFlags clears the
    // rule flags while no net has attributes.
    for (int32_t minor = 1; minor <= upTo; ++minor) {
        uint8_t a[AttrRec::size];
        if (AttrGet(key, DbKind::Net, net, minor, a)) {
            any = true;
            if (each)
                each(a);
        }
    }
    return any;
}

void setNetFlag(uint8_t* r, uint16_t bit, bool on) {
    const uint16_t f = getField(r, NetRec::flags);
    setField(r, NetRec::flags, on ? (f | bit) : (f & ~bit));
}

// Works on the caller's record before NetPut stores it. Layer width attributes first stretch the
// range from minWidth to maxWidth, and only then is the width clamped to it: with a maximum of 20,
// a width of 25 and an attribute of 30, the maximum becomes 30 and the width stays 25.
void deriveNetFlags(int32_t id, uint8_t* r) {
    const uint16_t before = getField(r, NetRec::flags);
    const uint8_t style = getField(r, NetRec::style);
    setNetFlag(r, NetFlagNoReconnect, style == NetStyleNone || style == NetStyleEclTree);
    // Until an attribute of a net exists (a load puts them after the nets) no net has one: the
    // searches, one a layer and via padstack, are skipped.
    const bool netAttributes = activeState(5233221).attrOwnerKinds.test(size_t(DbKind::Net));
    const int32_t layers = netAttributes ? dbHeader().layerCount : 0;
    const int32_t vias = netAttributes ? dbHeader().viaPadstackCount : 0;
    setNetFlag(r, NetFlagViaRule, anyNetAttr(AttrKeyNetVia, id, vias));
    setNetFlag(r, NetFlagKey12Rule, anyNetAttr(AttrKeyNetLayer12, id, layers));
    setNetFlag(r, NetFlagLayerWidths, anyNetAttr(AttrKeyNetLayerWidth, id, layers, [&](const uint8_t* a) {
                   const int32_t v = getField(a, AttrRec::number);
                   if (v < getField(r, NetRec::minWidth))
                       setField(r, NetRec::minWidth, v);
                   if (v > getField(r, NetRec::maxWidth))
                       setField(r, NetRec::maxWidth, v);
               }));
    setNetFlag(r, NetFlagKey16Rule, anyNetAttr(AttrKeyNetLayer16, id, layers));
    // A bound of 0 is not set and does not clamp.
    const int32_t minWidth = getField(r, NetRec::minWidth), maxWidth = getField(r, NetRec::maxWidth);
    // The lower bound is applied last and so wins when the two conflict: width 50 with maximum 30
    // and minimum 40 goes to 30, then to 40.
    if (maxWidth != 0 && getField(r, NetRec::width) > maxWidth)
        setField(r, NetRec::width, maxWidth);
    if (minWidth != 0 && getField(r, NetRec::width) < minWidth)
        setField(r, NetRec::width, minWidth);
    // The comparison is with the flags the caller passed in, not with the stored record. NetPut
    // copies the record only after this call, so the new one is handed over.
    if (getField(r, NetRec::flags) != before)
        connNetFlagsUpdate(id, r);
}

// Connections and obstacles follow a renumbering of net ids by map[old]; obstacles of the
// deleted net (when not 0) lose their net.
void followNetIds(RecordsState& s, const std::vector<int16_t>& map, int32_t deleted) {
    // The map is indexed by old id and its slot 0 belongs to no net, so the highest old id is one
    // less than its size.
    const int32_t n = int32_t(map.size()) - 1;
    for (int32_t c = dbHeader().connCount; c >= 1; --c) {
        uint8_t* r = s.conns[size_t(c)].block;
        if (!r || altHeld(DbKind::Conn, c))
            continue;
        const int32_t net = getField(r, ConnRec::net);
        if (net < 1 || net > n || map[size_t(net)] == net)
            continue;
        // The change is made on a copy, sized for the corners in use, and goes through ConnStore
        // instead of being written into the stored block.
        std::vector<uint8_t> copy(r, r + ConnRec::sizeFor(getField(r, ConnRec::cornerCount)));
        setField(copy.data(), ConnRec::net, map[size_t(net)]);
        ConnStore(c, copy.data());
    }
    if (!kindServed(DbKind::Obs))
        return;
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    for (int32_t o = dbHeader().obsCount; o >= 1; --o) {
        if (altHeld(DbKind::Obs, o))
            continue;
        UnionGet(DbKind::Obs, o, obs.data());
        const int32_t net = getField(obs.data(), ObsRec::net);
        if (net < 1 || net > n)
            continue;
        // The deleted net has a map entry too, a number above the new count, so it must be tested
        // before the map is used. NetSort passes 0, which no obstacle reaching this line can
        // match.
        const int32_t now = net == deleted ? ObsRec::noNet : map[size_t(net)];
        if (now == net)
            continue;
        setField(obs.data(), ObsRec::net, now);
        UnionPut(DbKind::Obs, o, obs.data());
    }
}

} // namespace

void netInit() {
    activeState(5233201);
    dbHeader().netCount = 0;
}

void netMarkReconnect(int32_t net) {
    RecordsState& s = activeState(5233201);
    // An id that is not valid marks no record, yet the repair is still requested below.
    if (NetTable::valid(net)) {
        uint8_t* r = NetTable::record(s, net);
        setField(r, NetRec::flags, getField(r, NetRec::flags) | NetFlagNeedsReconnect);
    }
    dbHeader().flags |= DbRepairNet;
}

BOARDDB_API int32_t NetCreate(void) {
    RecordsState& s = activeState(5233203);
    const int32_t id = NetTable::count() + 1;
    if (id > kMaxNets)
        fatal(5233456, id);
    // Storage is secured before the count grows, so the count does not come to include a record
    // without a page.
    if (!s.nets.ensure(id, kMaxNetPages))
        fatalRam(5233023);
    dbHeader().netCount = int16_t(id);
    markModified();
    DbDefault(DbKind::Net, NetTable::record(s, id), id);
    return id;
}

BOARDDB_API void NetGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5233211);
    std::memcpy(buffer, NetTable::checked(s, id, 5233040).data(), NetRec::size);
}

// Hands out the stored record itself. A change made through the pointer skips the uid and the flag
// and width derivation of NetPut.
BOARDDB_API void* NetGetPtr(int32_t id) {
    RecordsState& s = activeState(5233213);
    return NetTable::checked(s, id, 5233047).data();
}

BOARDDB_API void NetPut(int32_t id, void* record) {
    RecordsState& s = activeState(5233221);
    uint8_t* stored = NetTable::checked(s, id, 5233050).data();
    uint8_t* r = bytes(record);
    // This step and the next edit the caller's buffer, so on return it equals the stored record,
    // derived flags and clamped width included.
    ensureUid(r, NetRec::uid);
    deriveNetFlags(id, r);
    std::memcpy(stored, r, NetRec::size);
    markModified();
}

BOARDDB_API int32_t NetFind(const char* name) {
    return NetTable::findName(activeState(5233241), name);
}

BOARDDB_API int32_t NetFindUID(int32_t uid) {
    RecordsState& s = activeState(5233251);
    // A uid of 0 means none is set, so it finds nothing instead of matching a net that has no uid.
    return uid == 0 ? 0 : NetTable::findFirst(s, NetRec::uid, uid);
}

BOARDDB_API void NetDelete(int32_t id) {
    RecordsState& s = activeState(5233207);
    const int32_t n = NetTable::count();
    if (id < 1 || id > n)
        fatal(5233030, id);
    // Slot 0 holds the length for ConnDeleteList: connections 4 and 9 give {2, 4, 9}. The walk
    // along the net is finished before the first deletion changes the connections.
    std::vector<int16_t> doomed{0};
    for (int32_t c = ConnNetFirst(id); c != 0; c = ConnNetNext(c)) {
        if (!altHeld(DbKind::Conn, c))
            doomed.push_back(int16_t(c));
    }
    if (doomed.size() > 1) {
        doomed[0] = int16_t(doomed.size() - 1);
        ConnDeleteList(doomed.data());
    }
    // The net's connections must be gone by now: followNetIds has no special case for them and
    // would give them the deleted net's mapped number, which lies above the new count.
    const std::vector<int16_t> map = NetTable::closeGap(s, id, n);
    followNetIds(s, map, id);
    // The deleted net maps above the new count: its attributes are emptied, its store entries
    // detached from the number.
    followRenumbering(DbKind::Net, map.data(), n, n - 1);
    dbHeader().netCount = int16_t(n - 1);
    markModified();
    // Sorting waits until the connections carry their new net numbers.
    ConnSort();
}

BOARDDB_API int32_t NetSort(int32_t id) {
    RecordsState& s = activeState(5233231);
    return NetTable::sortAndFollow(s, id, 5233061, 5233062, [&](const std::vector<int16_t>& table) {
        // A sort loses no net, so 0 is passed as the deleted one.
        followNetIds(s, table, 0);
        ConnSort();
    });
}

BOARDDB_API void NetRepair(void) {
    activeState(5233261);
    for (int32_t c = 1, n = dbHeader().compCount; c <= n; ++c) {
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, c, comp);
        CompPut(c, comp);
    }
    recomputeExtents();
    for (int32_t id = NetTable::count(); id >= 1; --id) {
        uint8_t r[NetRec::size];
        NetGet(id, r);
        // The mark is cleared and stored before netReconnect runs, so a mark set during the
        // reconnection is not overwritten.
        setField(r, NetRec::flags, getField(r, NetRec::flags) & ~NetFlagNeedsReconnect);
        NetPut(id, r);
        if (getField(r, NetRec::style) != NetStyleNone)
            netReconnect(id);
    }
}

BOARDDB_API int32_t NetRemoveUnused(void) {
    RecordsState& s = activeState(5233264);
    std::vector<uint8_t> used(32767);
    for (int32_t c = 1, n = dbHeader().connCount; c <= n; ++c) {
        const uint8_t* r = s.conns[size_t(c)].block;
        if (r && getField(r, ConnRec::net) > 0)
            used[size_t(getField(r, ConnRec::net))] = 1;
    }
    if (kindServed(DbKind::Obs)) {
        std::vector<uint8_t> obs(ObsRec::bufferSize);
        for (int32_t o = 1, n = dbHeader().obsCount; o <= n; ++o) {
            UnionGet(DbKind::Obs, o, obs.data());
            if (getField(obs.data(), ObsRec::net) > 0)
                used[size_t(getField(obs.data(), ObsRec::net))] = 1;
        }
    }
    int32_t removed = 0;
    // Going down from the highest id keeps `used` valid, since a deletion renumbers only the nets
    // above it. With nets 2 and 4 of 5 unused, deleting 4 moves net 5 to 4, while 3 and 2, still
    // to be looked at, keep their numbers.
    for (int32_t id = NetTable::count(); id >= 1; --id) {
        const char* name = NetTable::nameOf(s, id);
        if (used[size_t(id)] || std::strcmp(name, kDefaultNetName) == 0)
            continue;
        logLine("Removed unused net: ", name);
        NetDelete(id);
        ++removed;
    }
    return removed;
}

} // namespace boarddb::rec
