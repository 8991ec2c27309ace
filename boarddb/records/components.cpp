/*
 * Stores component records in a table numbered from 1 and keeps what depends on them in step. A
 * put derives the extents from the footprint's pads before the record is copied in. A delete
 * closes the gap at once and notes in a shared map how the ids moved; CompRenumberFinish carries
 * that map to connections, clusters, owned records and attributes, straight away or, with an edit
 * level open, later. Sorting hands its own table to the same compRenumberRefs. Pad queries read
 * the edit store or the table, and CompPadLoc keeps earlier answers beside the inputs they came
 * from.
 */
#include "boarddb/components.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/reach.h"
#include "boarddb/record_kinds.h"
#include "components_internal.h"
#include "connections_internal.h"
#include "db_context.h"
#include "edit_store_internal.h"
#include "footprints_internal.h"
#include "nets_internal.h"
#include "obstacles_internal.h"
#include "pad_geometry.h"
#include "padstacks_internal.h"
#include "record_refs.h"
#include "record_tables.h"
#include "records_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace boarddb::rec {
namespace {

// Below 32767, so that the count and the ids fit the int16_t of the header and of the renumbering
// tables.
constexpr int32_t kMaxComps = 32000;
constexpr size_t kMaxCompPages = 127;

// Create and delete both go through here, which keeps the two header counts equal.
void setCompCount(int32_t n) {
    dbHeader().compCount = int16_t(n);
    dbHeader().freeViaCompCount = int16_t(n);
}

} // namespace

// The box of a component's pads on every layer, or nothing when it has none.
bool compPadExtents(const uint8_t* comp, Box& box) {
    // The box is widened, not assigned, so a caller wanting just the pads starts from kEmptyBox.
    // On a false return it is untouched.
    const int32_t fp = getField(comp, CompRec::footprint);
    // Held to maxLayers because defs below has one row per layer up to that, with row 0 unused.
    const int32_t layers = std::min<int32_t>(dbHeader().layerCount, LevRec::maxLayers);
    const int32_t n = SymPads(fp);
    if (n < 1)
        return false;
    const uint8_t* pads = symPads(activeState(5226254), fp);
    if (!pads)
        fatal(5226074, 1);
    const int32_t x = getField(comp, CompRec::x), y = getField(comp, CompRec::y);
    const int32_t rotation = getField(comp, CompRec::rotation);
    bool any = false;
    // Pads of a footprint mostly share their padstack: its layers are read once for a run of them.
    // When every layer's pad turns by quarter turns, the union of their boxes is the pad centre
    // moved by the largest reach of each side; and since the move is held at the ends of the
    // range, which keeps the order, the union over a run is the box of the run's centres moved.
    uint8_t defs[LevRec::maxLayers + 1][ThruPad::size];
    int32_t defsOf = 0;
    bool quarter = false, shaped = false;
    int32_t reach[4] = {};
    Box centres{}; // of the pads of the current run, while quarter
    bool inRun = false;
    const auto endRun = [&] {
        if (!inRun)
            return;
        // With centres from 100 to 500 and a reach of 20 on each side, the run covers 80 to 520.
        const Box low = reachBox(centres.left, centres.bottom, reach);
        const Box high = reachBox(centres.right, centres.top, reach);
        widen(box, Box{low.left, low.bottom, high.right, high.top});
        inRun = false;
        any = true;
    };
    for (int32_t i = 1; i <= n; ++i) {
        const uint8_t* pad = pads + size_t(SymPad::size) * size_t(i - 1);
        const int32_t thru = getField(pad, SymPad::padstack);
        // The test for i == 1 loads the first padstack even if its number is 0, the value defsOf
        // starts with.
        if (thru != defsOf || i == 1) {
            // The finished run must be closed before reach is reset, since endRun still needs the
            // old padstack's reach.
            endRun();
            quarter = true;
            shaped = false;
            // Starting from the smallest value lets the first layer's reach win even where it is
            // negative.
            std::fill(std::begin(reach), std::end(reach), INT32_MIN);
            thruGetLevels(thru, layers, defs);
            for (int32_t lev = 1; lev <= layers; ++lev) {
                int32_t r[4];
                if (getField(defs[lev], ThruPad::shape) == ThruShapeNone)
                    continue;
                shaped = true;
                if (!quarterReach(defs[lev], rotation, r)) {
                    // One layer that does not turn by quarter turns sends the whole run down the
                    // slower path, where each pad is boxed layer by layer.
                    quarter = false;
                    continue;
                }
                for (int k = 0; k < 4; ++k)
                    reach[k] = std::max(reach[k], r[k]);
            }
            defsOf = thru;
        }
        // A padstack without a shape on any layer adds nothing, not even its centre.
        if (!shaped)
            continue;
        int32_t px, py;
        placeOffset(x, y, rotation, getField(pad, SymPad::x), getField(pad, SymPad::y), px, py);
        if (quarter) {
            // The first pad of a run replaces the centres left by an earlier run, which would
            // otherwise stretch this one.
            if (!inRun)
                centres = Box{px, py, px, py};
            widen(centres, Box{px, py, px, py});
            inRun = true;
            continue;
        }
        for (int32_t lev = 1; lev <= layers; ++lev) {
            const uint8_t* def = defs[lev];
            if (getField(def, ThruPad::shape) == ThruShapeNone)
                continue;
            widen(box, padBox(px, py, def, rotation));
            any = true;
        }
    }
    // No change of padstack follows the last run, so it is closed here.
    endRun();
    return any;
}

bool compRenumberPending() {
    return activeState(214121).compPending;
}

void compInit() {
    // Expects a table without pages; it sets the counts and allocates nothing.
    RecordsState& s = activeState(214101);
    if (s.comps.pageCount() != 0)
        fatal(21400, 0);
    setCompCount(0);
}

// The map is indexed by old id and gives the new one, with zero or less for a deleted component.
// Ids outside it stay as they are. The table itself must already be in its new order.
void compRenumberRefs(const std::vector<int32_t>& map) {
    const auto mapped = [&](int32_t id) { return id >= 1 && size_t(id) < map.size() ? map[size_t(id)] : id; };
    RecordsState& s = activeState(214121);
    for (int32_t id = dbHeader().connCount; id >= 1; --id) {
        uint8_t* c = s.conns[size_t(id)].block;
        // Connections held by the edit store are passed over, so their component ids are not
        // changed here.
        if (!c || altHeld(DbKind::Conn, id))
            continue;
        bool changed = false;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(c, ConnRec::comp(end));
            // A component of 0 marks a node end, which no component renumbering touches.
            if (comp == 0)
                continue;
            const int32_t now = mapped(comp);
            if (now <= 0) {
                // An end on a deleted component loses its pin too, and its net is marked for
                // reconnecting.
                setField(c, ConnRec::comp(end), 0);
                setField(c, ConnRec::pin(end), 0);
                netMarkReconnect(getField(c, ConnRec::net));
                changed = true;
            } else if (now != comp) {
                setField(c, ConnRec::comp(end), now);
                changed = true;
            }
        }
        if (changed) {
            // The pointer c leads into the block held for this id, so ConnStore is given a copy
            // and not a pointer into its own storage. The size depends on the corner count.
            std::vector<uint8_t> copy(c, c + ConnRec::sizeFor(getField(c, ConnRec::cornerCount)));
            ConnStore(id, copy.data());
        }
    }
    // Cluster members name their master by id; a deleted master leaves the cluster empty.
    for (int32_t id = 1, n = CompTable::count(); id <= n; ++id) {
        // Written straight into the table without CompPut. The loop index is already a new id,
        // while the cluster field still holds an old one.
        uint8_t* c = CompTable::record(s, id);
        const int32_t master = getField(c, CompRec::cluster);
        if (master >= 1 && size_t(master) < map.size())
            setField(c, CompRec::cluster, map[size_t(master)] > 0 ? map[size_t(master)] : 0);
    }
    // While this is 1, CompPut takes extents as given and does not derive them. It has to return
    // to 0, or later puts would leave extents stale.
    bulkUpdate() = 1;
    followOwners(DbKind::Comp, map);
    bulkUpdate() = 0;
}

void CompRenumberFinish() {
    RecordsState& s = activeState(214121);
    if (!s.compPending)
        fatal(21436, 0);
    // Map and flag are taken out first, so compRenumberPending already answers false while the
    // references follow.
    std::vector<int32_t> map = std::move(s.compPendingMap);
    s.compPending = false;
    s.compPendingMap.clear();
    compRenumberRefs(map);
    const int32_t now = CompTable::count();
    // Deleted entries lose their sign here: after deleting 3 of 5 components the entry -5 becomes
    // 5, above the new count of 4.
    std::vector<int16_t> table(map.size());
    for (size_t i = 0; i < map.size(); ++i)
        table[i] = int16_t(map[i] < 0 ? -map[i] : map[i]);
    // Attributes of deleted components are emptied: their ids map above the count.
    followRenumbering(DbKind::Comp, table.data(), int32_t(map.size()) - 1, now);
    ConnSort();
}

BOARDDB_API int32_t CompCreate(void) {
    RecordsState& s = activeState(214103);
    const int32_t id = CompTable::count() + 1;
    if (id > kMaxComps)
        fatalLimit(21412, "components", kMaxComps, id);
    clearStateBits(DbStateFreeViaNetsValid);
    markModified();
    setCompCount(id);
    if (!s.comps.ensure(id, kMaxCompPages))
        fatal(21412, int32_t(s.comps.pageCount()));
    // Resetting the slot makes the new id readable before its first CompPut, whatever the page
    // held there.
    CompTable::slot(s, id) = CompSlot{};
    return id;
}

BOARDDB_API void CompGet(int32_t id, void* buffer) {
    // Reads the table alone; a copy being changed in the edit store is not seen here.
    RecordsState& s = activeState(214107);
    if (!CompTable::valid(id))
        fatal(21420, id);
    if (!s.comps.hasPage(id))
        fatal(21422, id);
    std::memcpy(buffer, CompTable::record(s, id), CompRec::size);
}

BOARDDB_API void* CompGetPtr(int32_t id) {
    // The pointer leads into the table itself. Writing through it skips what CompPut does: the
    // checks, the derived extents, the uid and the modified mark.
    RecordsState& s = activeState(214108);
    if (!CompTable::valid(id))
        fatal(21424, id);
    if (!s.comps.hasPage(id))
        fatal(21426, id);
    return CompTable::record(s, id);
}

BOARDDB_API void CompPut(int32_t id, const void* record) {
    RecordsState& s = activeState(214111);
    uint8_t* stored = CompTable::checked(s, id, 21427).data();
    // All work is done on a copy, so a refusal leaves the stored record whole, and the caller's
    // record is not changed either.
    CompSlot copy;
    uint8_t* r = copy.data();
    std::memcpy(r, record, CompRec::size);
    const int32_t fp = getField(r, CompRec::footprint);
    // Footprint 0 is allowed and means the component has none; its extents are then stored as the
    // caller gave them.
    if (fp < 0 || fp > dbHeader().footprintCount)
        fatal(21434, fp);
    const int32_t cluster = getField(r, CompRec::cluster);
    if (cluster < 0 || cluster > kMaxComps)
        fatal(21435, cluster);
    const int32_t rot = getField(r, CompRec::rotation);
    if (rot < 0 || rot > 21599)
        setField(r, CompRec::rotation, rot % 21600);

    const bool derive = !bulkUpdate() && fp != 0;
    if (derive) {
        Box box = kEmptyBox;
        // Without pads the extents shrink to the component's own origin.
        if (!compPadExtents(r, box)) {
            const int32_t x = getField(r, CompRec::x), y = getField(r, CompRec::y);
            box = Box{x, y, x, y};
        }
        setBox(r, CompRec::extents, box);
    }
    const Box extents = getBox(r, CompRec::extents);
    // A component whose place or pads lie beyond the board's reach is refused, the stored one kept.
    if (!DbWithinReach(getField(r, CompRec::x)) || !DbWithinReach(getField(r, CompRec::y)) ||
        !DbBoxWithinReach(extents)) {
        // Refused before the board extents are widened or anything is stored. The function returns
        // nothing, so the caller gets no sign of it from the call.
        refuse(21437, id);
        return;
    }
    widenExtents(extents.left, extents.bottom);
    widenExtents(extents.right, extents.top);
    // A uid given here goes into the stored record and not into the caller's.
    ensureUid(r, CompRec::uid);
    if ((dbHeader().stateWord & DbStateFreeViaNetsValid) &&
        (getField(r, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)))
        clearStateBits(DbStateFreeViaNetsValid);
    markModified();
    std::memcpy(stored, r, CompRec::size);
    // The component's own obstacles, placed as it now stands, widen its extents.
    Box withObstacles = extents;
    // Asked for by id, and so only after the copy above: the obstacles are placed from the stored
    // record.
    if (derive && ownedObstacleExtents(id, withObstacles)) {
        setBox(stored, CompRec::extents, withObstacles);
        widenExtents(withObstacles.left, withObstacles.bottom);
        widenExtents(withObstacles.right, withObstacles.top);
    }
}

BOARDDB_API int32_t CompFind(const char* name) {
    return CompTable::findName(activeState(214115), name);
}

BOARDDB_API int32_t CompFindUID(int32_t uid) {
    return CompTable::findFirst(activeState(214117), CompRec::uid, uid);
}

BOARDDB_API void CompDelete(int32_t id) {
    RecordsState& s = activeState(214104);
    const int32_t n = CompTable::count();
    if (id < 1 || id > n)
        fatal(21450, id);
    // The ids above the deleted one drop by one at once; what refers to them follows through the
    // map built below.
    CompTable::closeGap(s, id, n);

    // The first delete maps every old id. With 5 components and id 3 deleted, entries 0 to 5 read
    // 0, 1, 2, -5, 3, 4.
    if (!s.compPending) {
        s.compPending = true;
        s.compPendingMap.assign(size_t(n) + 1, 0);
        for (int32_t i = 1; i <= n; ++i)
            s.compPendingMap[size_t(i)] = i < id ? i : i - 1;
        s.compPendingMap[size_t(id)] = -n;
    } else {
        // A later id is in the current numbering, so it is matched against the entries' values and
        // not their positions. Deleting 2 next turns the map into 0, 1, -4, -5, 2, 3; negative
        // entries stay put.
        for (auto& e : s.compPendingMap) {
            if (e == id)
                e = -n;
            else if (e > id)
                --e;
        }
    }
    setCompCount(n - 1);
    clearStateBits(DbStateFreeViaNetsValid);
    markModified();
    // With an edit level open the map goes on collecting deletes until CompRenumberFinish is
    // called.
    if (AltGetDepth() == 0)
        CompRenumberFinish();
}

BOARDDB_API int32_t CompSort(int32_t id) {
    RecordsState& s = activeState(214125);
    // The sort's int16_t table is widened to the form compRenumberRefs takes. It is passed on
    // directly and does not touch the pending map.
    return CompTable::sortAndFollow(s, id, 21467, 21469, [](const std::vector<int16_t>& table) {
        compRenumberRefs(std::vector<int32_t>(table.begin(), table.end()));
        ConnSort();
    });
}

BOARDDB_API int32_t CompSymNext(int32_t id, int32_t footprint) {
    RecordsState& s = activeState(214131);
    // Start with 0 and pass each result back in to walk all components of a footprint. Small
    // negative ids such as -1 have this bit set and stop here too.
    if (id & 0x8000)
        fatal(21493, id);
    if (footprint < 1 || footprint > dbHeader().footprintCount)
        fatal(21494, footprint);
    for (int32_t i = id + 1, n = CompTable::count(); i <= n; ++i) {
        if (getField(CompTable::record(s, i), CompRec::footprint) == footprint)
            return i;
    }
    return 0;
}

BOARDDB_API int32_t CompGetPinPadstack(int32_t id, int32_t pin) {
    RecordsState& s = activeState(214131);
    // With an edit level open, component and footprint are both fetched through AltGet, so the two
    // come from the same view. Otherwise both come from the tables.
    if (AltGetDepth() > 0) {
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, id, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp == 0)
            return 0;
        std::vector<uint8_t> sym(SymRec::bufferSize);
        AltGet(DbKind::Sym, fp, sym.data());
        // A pin beyond the footprint's pads has no padstack (rather than whatever lies there).
        if (pin < 1 || pin > getField(sym.data(), SymRec::padCount))
            return 0;
        return getField(element(sym.data(), SymRec::pads, pin - 1), SymPad::padstack);
    }
    if (!CompTable::valid(id))
        fatal(21489, id);
    const int32_t fp = getField(CompTable::record(s, id), CompRec::footprint);
    if (fp == 0)
        return 0;
    // Pins count from 1 and pads from 0, hence the pin - 1 below. A pin out of range gives 0 here
    // as well.
    const uint8_t* pads = symPads(s, fp);
    if (!pads || pin < 1 || pin > SymPads(fp))
        return 0;
    return getField(pads + SymPad::size * (pin - 1), SymPad::padstack);
}

BOARDDB_API int32_t PadFind(int32_t x, int32_t y, int32_t layer, int32_t* comp, int32_t* pin) {
    RecordsState& s = activeState(5230201);
    const int32_t n = CompTable::count();
    // The component is both input and output: the search starts after it, so 0 begins a search and
    // the last hit continues it. Further pads at that point in the same component are passed over.
    // When nothing is found, both outputs keep their values.
    if (*comp < 0 || *comp > n)
        fatal(5230040, *comp);
    if (layer < 0 || layer > dbHeader().layerCount)
        fatal(5230042, layer);
    for (int32_t id = *comp + 1; id <= n; ++id) {
        const uint8_t* c = CompTable::record(s, id);
        const Box b = getBox(c, CompRec::extents);
        // The stored extents spare most components the walk over their pads; a point on the edge
        // still counts as inside.
        if (x < b.left || x > b.right || y < b.bottom || y > b.top)
            continue;
        const int32_t fp = getField(c, CompRec::footprint);
        for (int32_t i = 1, pads = fp ? SymPads(fp) : 0; i <= pads; ++i) {
            uint8_t pad[SymPad::size];
            SymGetPad(c, i, pad);
            // The pad's centre has to match exactly. Being near it or on its copper is not enough.
            if (getField(pad, SymPad::x) != x || getField(pad, SymPad::y) != y)
                continue;
            // Layer 0 accepts a pad whatever layers its padstack is defined on.
            if (layer != 0 && !ThruIsDefined(getField(pad, SymPad::padstack), layer))
                continue;
            *comp = id;
            *pin = i;
            return 1;
        }
    }
    return 0;
}

namespace {

// A pad's place and shape on a layer follow from the component record, the footprint's stored
// pad and the padstack's pad on that layer alone. The last answer for each pad and layer is
// kept with those three inputs and given again while all three read the same.
struct PadLocAnswer {
    // The first three arrays are the inputs compared on each call; the last two are the answer
    // handed out.
    uint8_t comp[CompRec::size];
    uint8_t stored[SymPad::size];
    uint8_t def[ThruPad::size];
    uint8_t pad[SymPad::size];
    uint8_t loc[CompPadLocRec::size];
};
// On reaching 65536 entries the whole table is emptied, not just its oldest part.
constexpr size_t kMaxPadLocAnswers = 1 << 16;

std::unordered_map<uint64_t, PadLocAnswer>& padLocAnswers() {
    // One table serves every state, and its key names no state. That works because an answer is
    // used only after its inputs have been compared.
    static std::unordered_map<uint64_t, PadLocAnswer> answers;
    return answers;
}

uint64_t padLocKey(int32_t id, int32_t pin, int32_t layer) {
    // The layer takes the low 8 bits, the pin the next 32, and the id starts at bit 40, so they do
    // not overlap. Layers that share their low 8 bits share an entry, which the comparison of
    // inputs covers.
    return uint64_t(uint32_t(id)) << 40 ^ uint64_t(uint32_t(pin)) << 8 ^ uint64_t(uint8_t(layer));
}

void padLocFromDef(const uint8_t* comp, const uint8_t* pad, const uint8_t* def, uint8_t* loc) {
    // Zeroed first, so a layer without a pad gives an all-zero answer and no old bytes of the
    // caller's buffer remain.
    std::memset(loc, 0, CompPadLocRec::size);
    if (getField(def, ThruPad::shape) == ThruShapeNone)
        return;
    // Filled in by padBox, so it must not be read before the setBox call has been made.
    int32_t angle = 0;
    setBox(loc, CompPadLocRec::box,
           padBox(getField(pad, SymPad::x), getField(pad, SymPad::y), def, getField(comp, CompRec::rotation),
                  &angle));
    setField(loc, CompPadLocRec::shape, getField(def, ThruPad::shape));
    setField(loc, CompPadLocRec::padFlags, getField(def, ThruPad::flags));
    setField(loc, CompPadLocRec::angle, angle);
}

} // namespace

BOARDDB_API void CompPadLoc(int32_t id, int32_t pin, int32_t layer, void* padOut, void* locOut) {
    RecordsState& s = activeState(5230205);
    if (!CompTable::valid(id))
        fatal(5230054, id);
    // The component as the edit store or the table holds it, read in place.
    const uint8_t* comp = altHeldRecord(DbKind::Comp, id);
    if (!comp) {
        if (!s.comps.hasPage(id))
            fatal(21422, id);
        comp = CompTable::record(s, id);
    }
    uint8_t* pad = bytes(padOut);
    uint8_t* loc = bytes(locOut);
    uint8_t def[ThruPad::size];
    // A footprint held by the edit store goes round the kept answers, since its pads come from
    // there and not from the stored pad they are compared with.
    if (symHeldByEditStore(getField(comp, CompRec::footprint))) {
        SymGetPadFromAlt(comp, pin, pad);
        ThruGetLev(getField(pad, SymPad::padstack), layer, def);
        padLocFromDef(comp, pad, def, loc);
        return;
    }
    const uint8_t* stored = symStoredPad(comp, pin);
    ThruGetLev(getField(stored, SymPad::padstack), layer, def);
    auto& answers = padLocAnswers();
    // Emptying must come before the entry is looked up, as it would leave the reference a
    // dangling.
    if (answers.size() >= kMaxPadLocAnswers)
        answers.clear();
    const auto [it, added] = answers.try_emplace(padLocKey(id, pin, layer));
    PadLocAnswer& a = it->second;
    // A new entry holds no answer yet, whatever its bytes compare to. The whole component record
    // is compared, so a change to any field brings a fresh computation.
    if (added || std::memcmp(a.comp, comp, sizeof a.comp) != 0 || std::memcmp(a.stored, stored, sizeof a.stored) != 0 ||
        std::memcmp(a.def, def, sizeof a.def) != 0) {
        SymGetPad(comp, pin, pad);
        padLocFromDef(comp, pad, def, loc);
        std::memcpy(a.comp, comp, sizeof a.comp);
        std::memcpy(a.stored, stored, sizeof a.stored);
        std::memcpy(a.def, def, sizeof a.def);
        std::memcpy(a.pad, pad, sizeof a.pad);
        std::memcpy(a.loc, loc, sizeof a.loc);
        return;
    }
    std::memcpy(pad, a.pad, sizeof a.pad);
    std::memcpy(loc, a.loc, sizeof a.loc);
}

BOARDDB_API void CompOut(const void* record, const char* label) {
    const uint8_t* r = bytes(record);
    const Box b = getBox(r, CompRec::extents);
    // Longer text is cut to fit by snprintf. The strings from baseText live until the end of each
    // call, so their c_str pointers hold that long.
    char line[256];
    std::snprintf(line, sizeof line, "%s: Component \"%s\"", label, nameText(getField(r, CompRec::name)));
    debugLine(line);
    std::snprintf(line, sizeof line, "\torigin %s,%s", baseText(getField(r, CompRec::x)).c_str(),
                  baseText(getField(r, CompRec::y)).c_str());
    debugLine(line);
    std::snprintf(line, sizeof line, "\textents %s,%s %s,%s", baseText(b.left).c_str(),
                  baseText(b.bottom).c_str(), baseText(b.right).c_str(), baseText(b.top).c_str());
    debugLine(line);
    std::snprintf(line, sizeof line, "\tflag %d, symbol %d, group %d, cluster %d, rotation %d",
                  getField(r, CompRec::state), getField(r, CompRec::footprint), getField(r, CompRec::group),
                  getField(r, CompRec::cluster), getField(r, CompRec::rotation));
    debugLine(line);
}

} // namespace boarddb::rec
