// Free vias and test points as component records: record access, the tables of the via
// padstacks and their footprints, and the typing and naming of free-via components.
#include "boarddb/free_vias.h"

#include "alt_entries.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strings.h"
#include "db_context.h"
#include "free_via_internal.h"
#include "free_via_state.h"
#include "side_state.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace boarddb::rec {
namespace {

const SideState<FreeViaState> g_freeVias("free vias", 30);

// Carried between the record-file loader and the layout program, whichever database is active.
bool g_resetNeeded = false;

// Longest name length. Buffers built on it are one byte larger, for the terminating zero.
constexpr int32_t kNameLimit = 255;

// Checks against the component count in the header. A component that so far lives only in an open
// edit level can have an id above that count and is refused here.
void checkComp(int32_t id, int32_t code) {
    if (id < 1 || id > dbHeader().compCount)
        fatal(code, id);
}

// Via padstacks take the ids 1 up to this count, so the number serves both as the size of the
// tables and as the upper bound for a via padstack id.
int32_t viaPadstacks() {
    return dbHeader().viaPadstackCount;
}

// Zero means an ordinary component, which the callers leave alone.
uint16_t freeViaBits(const void* comp) {
    return getField(comp, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint);
}

// The footprint's current version, read through the open edit level.
std::vector<uint8_t> currentFootprint(int32_t fp) {
    std::vector<uint8_t> sym(SymRec::bufferSize);
    AltGet(DbKind::Sym, fp, sym.data());
    return sym;
}

// With an edit level open the change goes into that level and is kept or dropped with it. Without
// one it goes straight to the store.
void writeFootprint(int32_t fp, std::vector<uint8_t>& sym) {
    if (AltGetDepth() > 0)
        AltPut(DbKind::Sym, fp, 0, sym.data());
    else
        SymPut(fp, sym.data());
}

// A free-via footprint's one pad: on padstack p, flagged, named "FV" or "TP".
void setFreeViaPad(std::vector<uint8_t>& sym, int32_t p, bool testPoint) {
    // Fills the first pad element and nothing else. The pad count belongs to the caller, which
    // must have set it to 1 for a new footprint.
    uint8_t* pad = element(sym.data(), SymRec::pads, 0);
    setField(pad, SymPad::padstack, int16_t(p));
    setField(pad, SymPad::flags, int16_t(SymPadFreeVia));
    setField(pad, SymPad::pinName, nameCreate(testPoint ? "TP" : "FV"));
}

// The slot of a name key in the open-addressed table (a power of two in size).
size_t nameSlot(const std::vector<std::pair<int32_t, int32_t>>& table, int32_t key) {
    // A power-of-two size makes size minus one a bit mask, so both the start slot and the wrap
    // past the end are a plain AND.
    const size_t mask = table.size() - 1;
    // The high bits of a multiplicative hash: name keys of short names differ in their high bytes.
    size_t at = size_t((uint64_t(uint32_t(key)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    // Linear probing: in a table of 8, a start slot 7 taken by another key leads on to slot 0. The
    // search ends because the table keeps empty slots, and key 0 marks them, so no real key may be
    // 0.
    while (table[at].first != 0 && table[at].first != key)
        at = (at + 1) & mask;
    return at;
}

// The lowest component named exactly `name`, 0 when none: CompFind, from the names read once
// while a conversion of our own runs.
int32_t lowestNamed(const char* name) {
    // The cached table is used only while namesSteady is set and a conversion is running, which a
    // nonzero nextConn shows. Otherwise names may change between calls and CompFind must look.
    FreeViaState& s = freeViaState(5230110);
    if (!s.namesSteady || s.nextConn == 0)
        return CompFind(name);
    // A name without a key is borne by no component. Leaving here also keeps key 0, the mark of an
    // empty slot, out of the probing.
    const int32_t key = nameFind(name);
    if (key == 0)
        return 0;
    auto& table = s.compNames;
    if (table.empty()) {
        const int32_t n = dbHeader().compCount;
        // At least twice as many slots as components, so probing stays short and always meets an
        // empty slot: 3 components give 8 slots, 4 give 10 rounded up to 16.
        table.assign(std::bit_ceil(size_t(2 * n + 2)), {0, 0});
        for (int32_t id = 1; id <= n; ++id) {
            const int32_t k = getField(CompGetPtr(id), CompRec::name);
            if (k == 0)
                continue;
            // Ids are read in rising order and a filled slot is left as it is, so of components 4
            // and 9 with one name the table keeps 4, the lowest.
            auto& slot = table[nameSlot(table, k)];
            if (slot.first == 0)
                slot = {k, id};
        }
    }
    // For an unknown key the probe stops at an empty slot, whose id part is 0, the answer for
    // none.
    return table[nameSlot(table, key)].second;
}

// The next name after `last` ("~FV1" or "~TP1" when there is none) that no component other
// than `id` uses.
std::string nextFreeName(const std::string& last, bool testPoint, int32_t id) {
    char name[kNameLimit + 1] = {};
    if (last.empty()) {
        std::strcpy(name, testPoint ? "~TP1" : "~FV1");
    } else {
        // Counting on from the last name given skips the names already handed out in this run,
        // which the cached table does not hold.
        lstrCpy(name, last.c_str());
        NameIncr(name, kNameLimit);
    }
    // Steps on while another component has the name. A name found on component `id` itself counts
    // as free, so a component may keep its own.
    for (int32_t other = lowestNamed(name); other != 0 && other != id; other = lowestNamed(name))
        NameIncr(name, kNameLimit);
    return name;
}

} // namespace

// Opens the edit level of a conversion, or joins one already running. It owns the level when no
// level is open or nextConn is 0; a conversion started inside another one leaves counters, names
// and level to the outer one.
ConversionEdit::ConversionEdit(FreeViaState& state, Direction direction)
    : s_(state), own_(AltGetDepth() == 0 || state.nextConn == 0) {
    if (!own_)
        return;
    const bool toFree = direction == Direction::ToFreeVias;
    s_.compNames.clear();
    // The name cache is allowed for the to-free direction only. In the other direction the flag
    // stays false and lookups go to CompFind.
    s_.namesSteady = toFree;
    if (toFree) {
        s_.lastFreeVia.clear();
        s_.lastTestPoint.clear();
        // New ids start above both the stored components and those the open levels already hold:
        // with 40 stored and 43 the highest in a level, the next is 44.
        s_.nextComp = std::max<int32_t>(dbHeader().compCount, altHighestId(DbKind::Comp, false)) + 1;
    }
    // Joins also skip the ids of connections the level deletes.
    s_.nextConn = std::max<int32_t>(dbHeader().connCount, altHighestId(DbKind::Conn, !toFree)) + 1;
    AltPush();
}

// Closes the level, keeping its changes or dropping them. The owner has to call this on each path
// out: a nextConn left nonzero would make the next conversion inside an open level take itself for
// a nested one and open no level of its own.
void ConversionEdit::finish(bool keep) {
    if (!own_)
        return;
    AltPop(keep ? 1 : 0);
    s_.nextConn = s_.nextComp = 0;
    s_.namesSteady = false;
    s_.compNames.clear();
}

FreeViaState& freeViaState(int32_t noDbCode) {
    return g_freeVias.active(noDbCode);
}

bool freeViaTablesReady() {
    return freeViaState(5230341).ready;
}

// Changes only the caller's record, which the caller must still store. The returned name is meant
// to come back as `last` in the next call, so a series goes on instead of being searched from its
// start.
std::string assignFreeViaName(void* record, int32_t id, const std::string& last, bool testPoint) {
    const std::string name = nextFreeName(last, testPoint, id);
    setField(record, CompRec::name, nameCreate(name.c_str()));
    return name;
}

BOARDDB_API int32_t FrViaCreate(void) {
    return CompCreate();
}

BOARDDB_API void FrViaDelete(int32_t id) {
    checkComp(id, 5230130);
    CompDelete(id);
}

BOARDDB_API void FrViaGet(int32_t id, void* buffer) {
    checkComp(id, 5230131);
    CompGet(id, buffer);
}

// Looks through the open edit level, so the pointer is to the record as that level sees it.
BOARDDB_API void* FrViaGetPtr(int32_t id) {
    checkComp(id, 5230132);
    return AltGetPtr(DbKind::Comp, id);
}

// Typing comes before storing, so the caller's record may come back with other kind bits and a new
// name, and its footprint may be rewritten as well.
BOARDDB_API void FrViaPut(int32_t id, void* record) {
    checkComp(id, 5230133);
    FrViaMatchViaFlag(id, record, 0, nullptr, nullptr);
    CompPut(id, record);
}

BOARDDB_API int32_t FrViaFind(const char* name) {
    return CompFind(name);
}

BOARDDB_API int32_t FrViaFindUID(int32_t uid) {
    return CompFindUID(uid);
}

BOARDDB_API int32_t FrViaSort(int32_t id) {
    return CompSort(id);
}

// Id 0 is accepted here, unlike in the other calls, so the range is tested in place instead of by
// checkComp.
BOARDDB_API int32_t FrViaSymNext(int32_t id, int32_t footprint) {
    if (id < 0 || id > dbHeader().compCount)
        fatal(5230134, id);
    if (footprint < 1 || footprint > dbHeader().footprintCount)
        fatal(5230135, footprint);
    return CompSymNext(id, footprint);
}

BOARDDB_API int32_t FrViaGetPinPadstack(int32_t id) {
    // Inside an edit level a new component can have an id above the header's count, so the range
    // is tested only when no level is open.
    if (AltGetDepth() == 0)
        checkComp(id, 5230130);
    return CompGetPinPadstack(id, 1);
}

// The padstack of pin 1 must be a via padstack, since FrViaGetFootprint treats an id outside its
// table as fatal.
BOARDDB_API int32_t FrViaGetPinFootprint(int32_t id) {
    return FrViaGetFootprint(FrViaGetPinPadstack(id));
}

BOARDDB_API int32_t FrViaGetPinFlags(int32_t id) {
    checkComp(id, 5230130);
    uint8_t copy[CompRec::size];
    AltGet(DbKind::Comp, id, copy);
    // The match works on a copy, so the bits returned agree with the padstack while the stored
    // component stays as it was. A footprint that disagrees is still rewritten.
    FrViaMatchViaFlag(id, copy, 0, nullptr, nullptr);
    return getField(copy, CompRec::kindFlags);
}

BOARDDB_API int32_t FrViaGetFlags(int32_t p) {
    const FreeViaState& s = freeViaState(5230320);
    // Before the tables are set up they have no entries to range-check against.
    if (!s.ready)
        fatal(5230320, p);
    // The tables keep the size they had at setup. Set up with 3 via padstacks they have 4 entries,
    // so an id 4 added later passes the count but is stopped by the size test.
    if (p < 1 || p > viaPadstacks() || size_t(p) >= s.kindOf.size())
        fatal(5230120, p);
    return s.kindOf[size_t(p)];
}

BOARDDB_API int32_t FrViaGetFootprint(int32_t p) {
    const FreeViaState& s = freeViaState(5230320);
    // Before the tables are set up they have no entries to range-check against.
    if (!s.ready)
        fatal(5230320, p);
    if (p < 1 || p > viaPadstacks() || size_t(p) >= s.footprintOf.size())
        fatal(5230120, p);
    return s.footprintOf[size_t(p)];
}

// The test-point flag of the padstack under the footprint's first pad decides the kind, and
// component and footprint are made to agree with it. The component is changed in the caller's
// buffer only; the footprint is stored here.
BOARDDB_API void FrViaMatchViaFlag(int32_t id, void* record, int32_t force, char* freeViaName,
                                   char* testPointName) {
    const uint16_t bits = freeViaBits(record);
    if (bits == 0)
        return;
    const int32_t fp = getField(record, CompRec::footprint);
    if (fp < 1 || fp > dbHeader().footprintCount)
        fatal(5230140, fp);
    std::vector<uint8_t> sym = currentFootprint(fp);
    // A footprint without its pad names no padstack to follow.
    if (getField(sym.data(), SymRec::padCount) < 1)
        return;
    const int32_t thru = getField(element(sym.data(), SymRec::pads, 0), SymPad::padstack);
    if (thru < 1 || thru > dbHeader().padstackCount)
        return;
    std::vector<uint8_t> pad(ThruRec::size);
    AltGet(DbKind::Thru, thru, pad.data());
    const bool testPoint = getField(pad.data(), ThruRec::flags) & ThruFlagTestPoint;
    const uint8_t fpFlags = getField(sym.data(), SymRec::flags);
    const uint16_t want = testPoint ? CompKindTestPoint : CompKindFreeVia;
    const uint8_t wantFp = testPoint ? SymFlagTestPoint : SymFlagFreeVia;
    const uint8_t otherFp = testPoint ? SymFlagFreeVia : SymFlagTestPoint;
    // Nothing is renamed when component and footprint already show the wanted kind and not the
    // other. A component with both bits set fails the equality and is corrected; force 1 skips
    // this exit.
    if (force != 1 && bits == want && (fpFlags & wantFp) && !(fpFlags & otherFp))
        return;
    // Both kind bits are cleared before the wanted one is set, and the remaining bits of the field
    // are kept.
    setField(
        record, CompRec::kindFlags,
        uint16_t((getField(record, CompRec::kindFlags) & ~(CompKindFreeVia | CompKindTestPoint)) | want));
    // Each kind has its own buffer, which brings in the last name used and takes the new one out,
    // so the two series count separately. Without a buffer the search starts at the first name of
    // the series.
    char* buffer = testPoint ? testPointName : freeViaName;
    const std::string name = assignFreeViaName(record, id, buffer ? buffer : "", testPoint);
    if (buffer)
        lstrCpy(buffer, name.c_str());
    setField(sym.data(), SymRec::flags, uint8_t((fpFlags & ~otherFp) | wantFp));
    setField(element(sym.data(), SymRec::pads, 0), SymPad::pinName, nameCreate(testPoint ? "TP" : "FV"));
    setField(sym.data(), SymRec::name, getField(pad.data(), ThruRec::name));
    writeFootprint(fp, sym);
}

// Builds the two tables in two passes, first from footprints already marked, then by creating what
// is missing, and last brings the components into line.
BOARDDB_API void FrViaSetupDatabase(void) {
    FreeViaState& s = freeViaState(5230341);
    DbRec& h = dbHeader();
    if (h.compCount != h.freeViaCompCount)
        fatal(5230340, h.freeViaCompCount);
    const int32_t vias = viaPadstacks();
    // One entry more than there are via padstacks, so the 1-based id is the index. A footprint of
    // 0 means none found yet.
    s.footprintOf.assign(size_t(vias) + 1, 0);
    s.kindOf.assign(size_t(vias) + 1, int16_t(FreeViaKind::FreeVia));
    const auto kindOfPadstack = [](int32_t p) {
        std::vector<uint8_t> pad(ThruRec::size);
        AltGet(DbKind::Thru, p, pad.data());
        return getField(pad.data(), ThruRec::flags) & ThruFlagTestPoint ? FreeViaKind::TestPoint
                                                                        : FreeViaKind::FreeVia;
    };
    // Every footprint of the board is read here at each load: one buffer serves them all.
    std::vector<uint8_t> stored(SymRec::bufferSize);
    for (int32_t fp = 1, n = h.footprintCount; fp <= n; ++fp) {
        AltGet(DbKind::Sym, fp, stored.data());
        if (!(getField(stored.data(), SymRec::flags) & (SymFlagFreeVia | SymFlagTestPoint)) ||
            getField(stored.data(), SymRec::padCount) < 1)
            continue;
        const int32_t p = getField(element(stored.data(), SymRec::pads, 0), SymPad::padstack);
        if (p < 1 || p > vias)
            continue;
        // If two marked footprints use the same via padstack, the one with the higher id stays in
        // the table.
        s.footprintOf[size_t(p)] = int16_t(fp);
        s.kindOf[size_t(p)] = int16_t(kindOfPadstack(p));
    }
    for (int32_t p = 1; p <= vias; ++p) {
        const bool testPoint = kindOfPadstack(p) == FreeViaKind::TestPoint;
        std::vector<uint8_t> sym(SymRec::bufferSize);
        int32_t fp = s.footprintOf[size_t(p)];
        if (fp != 0) {
            // An existing footprint is loaded first, so what is not set below survives. Its name,
            // flags and first pad are then rewritten from the padstack.
            SymGet(fp, sym.data());
        } else {
            fp = SymCreate();
            DbDefault(DbKind::Sym, sym.data(), fp);
            setField(sym.data(), SymRec::padCount, int16_t(1));
            s.kindOf[size_t(p)] = int16_t(testPoint ? FreeViaKind::TestPoint : FreeViaKind::FreeVia);
            s.footprintOf[size_t(p)] = int16_t(fp);
        }
        uint8_t pad[ThruRec::size];
        ThruGet(p, pad);
        setField(sym.data(), SymRec::name, getField(pad, ThruRec::name));
        setField(sym.data(), SymRec::flags, testPoint ? SymFlagTestPoint : SymFlagFreeVia);
        setFreeViaPad(sym, p, testPoint);
        SymPut(fp, sym.data());
    }
    // Both tables are complete here, and FrViaGetFlags and FrViaGetFootprint stop refusing calls.
    s.ready = true;
    // These buffers live across the loop, so each renamed component goes on from the last name
    // instead of trying the series from its start.
    char freeViaName[kNameLimit + 1] = {}, testPointName[kNameLimit + 1] = {};
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, c, comp);
        if (freeViaBits(comp) == 0)
            continue;
        FrViaMatchViaFlag(c, comp, 0, freeViaName, testPointName);
        // FrViaPut matches once more, but finds component and footprint already in agreement and
        // just stores the record. In an open level the record goes into that level instead.
        if (AltGetDepth() == 0)
            FrViaPut(c, comp);
        else
            AltPut(DbKind::Comp, c, 0, comp);
    }
}

BOARDDB_API void FrViaSetReset(void) {
    g_resetNeeded = true;
}

// Reads the mark and, for exactly 1, clears it in the same call. Other values only look.
BOARDDB_API int32_t FrViaNeedsReset(int32_t clear) {
    const bool needed = g_resetNeeded;
    if (clear == 1)
        g_resetNeeded = false;
    return needed ? 1 : 0;
}

} // namespace boarddb::rec
