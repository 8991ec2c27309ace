/*
 * Merges free vias that share position, padstack and net, so that one via carries the connections
 * of them all. A full pass starts with a quick check against the remembered count, the name
 * numbering and the positions, and ends there if all three hold. Otherwise each free via is
 * offered as the survivor: matching vias hand over their connections and are then marked deleted.
 * The pass does its edits between AltPush and AltPop and then refreshes the remembered count that
 * the next quick check relies on.
 */
#include "pcb/autoroute/free_vias.h"

#include "autoroute_internal.h"

#include "pcb/messages.h"
#include "pcb/route/map_updates.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

// Free-via count from the last reset or pass; quickCheckPasses fails when the current count
// differs.
int remembered = 0;

struct ViaPlace {
    int32_t x, y, padstack, net;
    auto key() const { return std::tie(x, y, padstack, net); }
    bool operator<(const ViaPlace& o) const { return key() < o.key(); }
};

bool isFreeVia(int32_t id) { return FrViaIsFreeVia(id, FrViaMaskBoth) != 0; }

ViaPlace placeOf(int32_t id) {
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, id, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y), FrViaGetPinPadstack(id), FrViaGetNetId(id)};
}

// Whether the working set holds an object as deleted.
bool deletedInLevel(int kind, int32_t id) {
    const int n = AltGetMax();
    // Scans from the highest position down, so the latest entry for an object decides; an object
    // without an entry counts as not deleted.
    for (int p = n; p >= 1; --p) {
        AltView v{};
        if (GetAltView(p, &v) && v.kind == kind && v.id == id)
            return (v.flags & kAltViewDelete) != 0;
    }
    return false;
}

void markLast(int32_t position, uint16_t set) {
    AltView v{};
    std::vector<uint8_t> r(64 * 1024 + ConnRec::bufferSize);
    AltLoad(position, &v, r.data());
    v.flags = uint16_t(v.flags | set);
    AltStore(&v, r.data());
}

void deleteInLevel(int kind, int32_t id) {
    std::vector<uint8_t> r(64 * 1024 + ConnRec::bufferSize);
    AltGet(kind, id, r.data());
    // The record must be put first, because AltPut supplies the position whose entry gets the
    // delete flag.
    markLast(AltPut(kind, id, 0, r.data()), kAltViewDelete);
}

// The free-via names run 1, 2, 3 ... after their three-character prefix, test points again
// from 1; and no two free vias stand at one place.
bool quickCheckPasses() {
    DbRec h;
    DbGet(&h);
    int count = 0, expected = 1;
    bool testPoints = false, consecutive = true;
    // Keyed on x and y alone, which is stricter than the duplicate rule: two vias of different
    // nets at one point fail the check, and the pass then leaves both.
    std::set<std::pair<int32_t, int32_t>> places;
    bool distinct = true;
    for (int32_t id = 1; id <= h.compCount; ++id) {
        if (!isFreeVia(id))
            continue;
        ++count;
        uint8_t c[CompRec::size];
        CompGet(id, c);
        const bool tp = (getField(c, CompRec::kindFlags) & CompKindTestPoint) != 0;
        // Only the first test point restarts the numbering, so suffixes 1, 2, 3 followed by test
        // points 1, 2 pass.
        if (tp && !testPoints)
            testPoints = true, expected = 1;
        const char* name = NameStr(NameId(getField(c, CompRec::name)));
        const size_t len = name ? std::strlen(name) : 0;
        // A null name has length 0 and fails here before atoi could read it.
        if (len <= 3 || std::atoi(name + 3) != expected)
            consecutive = false;
        ++expected;
        distinct = places.insert({getField(c, CompRec::x), getField(c, CompRec::y)}).second && distinct;
    }
    return count == remembered && consecutive && distinct;
}

// A connection's corners as points, layers and vias, from its `from` end.
std::vector<std::tuple<int32_t, int32_t, int, int>> shape(const uint8_t* c, bool reversed) {
    std::vector<std::tuple<int32_t, int32_t, int, int>> s;
    const int n = ccount(c);
    for (int k = 0; k < n; ++k) {
        const int i = reversed ? n - 1 - k : k;
        // A corner stores the layer of the segment that leaves it, so walking backwards takes it
        // from the corner before. Corners A (layer 1), B (layer 2), C read in reverse as C 2, B 1,
        // A 0.
        const int layer = reversed ? (i > 0 ? clayer(c, i - 1) : 0) : clayer(c, i);
        s.emplace_back(cx(c, i), cy(c, i), k + 1 < n ? layer : 0, cvia(c, i));
    }
    return s;
}

std::vector<int32_t> connectionsAt(int32_t comp) {
    std::vector<int32_t> ids;
    for (int32_t k = ConnCompFirst(comp); k > 0; k = ConnCompNext(comp, k))
        if (!deletedInLevel(DbKind::Conn, k))
            ids.push_back(k);
    return ids;
}

int removePass(const std::vector<int32_t>& candidates) {
    int removed = 0;
    AltPush();
    for (int32_t v : candidates) {
        // Polled only at ids divisible by 16. Breaking out still reaches AltPop, so the level is
        // closed and earlier removals are reported.
        if ((v & 15) == 0 && AskInterrupt())
            break;
        removed |= FrViaRemoveDuplicate(v);
    }
    AltPop(removed ? 1 : 0);
    remembered = FrViaCount();
    return removed;
}

} // namespace

int FrViaCount() {
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int32_t id = 1; id <= h.compCount; ++id)
        n += isFreeVia(id);
    return n;
}

// A remembered count of 0 makes the quick check fail as soon as the board has a free via, which
// forces a full pass.
void FrViaCountReset() { remembered = FrViaNeedsReset(1) ? 0 : FrViaCount(); }

int FrViaMergeConns(int32_t keep, int32_t drop) {
    int dropped = 0;
    ConnBuffer c;
    // Shapes run outward from `keep`, so connections stored in either direction can be compared;
    // width is not part of a shape.
    std::vector<std::vector<std::tuple<int32_t, int32_t, int, int>>> atKeep;
    for (int32_t k : connectionsAt(keep)) {
        AltGet(DbKind::Conn, k, c.data());
        atKeep.push_back(shape(c.data(), getField(c.data(), ConnRec::fromComp) != keep));
    }
    for (int32_t k : connectionsAt(drop)) {
        AltGet(DbKind::Conn, k, c.data());
        const int from = getField(c.data(), ConnRec::fromComp), to = getField(c.data(), ConnRec::toComp);
        // A connection between the two vias would start and end on `keep` after the merge, so it
        // is deleted.
        if ((from == keep && to == drop) || (from == drop && to == keep)) {
            deleteInLevel(DbKind::Conn, k);
            dropped = 1;
            continue;
        }
        // Turned so that the `drop` end comes first; its shape then runs outward from `keep` like
        // those in atKeep.
        if (from != drop)
            connReverse(c.data());
        setField(c.data(), ConnRec::fromComp, int16_t(keep));
        if (getField(c.data(), ConnRec::toComp) == drop)
            setField(c.data(), ConnRec::toComp, int16_t(keep));
        AltPut(DbKind::Conn, k, 0, c.data());
        const auto s = shape(c.data(), false);
        if (std::find(atKeep.begin(), atKeep.end(), s) != atKeep.end()) {
            deleteInLevel(DbKind::Conn, k);
            dropped = 1;
        }
    }
    return dropped;
}

int FrViaRemoveDuplicate(int32_t via) {
    if (!isFreeVia(via) || deletedInLevel(DbKind::Comp, via))
        return 0;
    // A via without connections is never the survivor, but it can be absorbed. If 9 is unconnected
    // and 7 connected at one place, 7 stays and 9 goes.
    if (connectionsAt(via).empty())
        return 0;
    const ViaPlace p = placeOf(via);
    DbRec h;
    DbGet(&h);
    int removed = 0;
    for (int32_t other = h.compCount; other >= 1; --other) {
        if (other == via || !isFreeVia(other) || deletedInLevel(DbKind::Comp, other))
            continue;
        const ViaPlace q = placeOf(other);
        if (q.x != p.x || q.y != p.y || q.padstack != p.padstack || q.net != p.net)
            continue;
        // Connections move over before the via they end on is marked deleted.
        FrViaMergeConns(via, other);
        deleteInLevel(DbKind::Comp, other);
        removed = 1;
    }
    return removed;
}

int FrViaRemoveDuplicates() {
    if (quickCheckPasses())
        return 0;
    DbRec h;
    DbGet(&h);
    std::vector<int32_t> vias;
    // High ids come first, so of several connected duplicates the highest id survives; the others
    // are skipped later as deleted.
    for (int32_t id = h.compCount; id >= 1; --id)
        if (isFreeVia(id))
            vias.push_back(id);
    return removePass(vias);
}

} // namespace pcb
