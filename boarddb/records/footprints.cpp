/*
 * Stores the footprints of the active design in a table of slots indexed by id, each with a kept
 * header and a separate array of pads in footprint coordinates. Pads become board coordinates only
 * on the way out, from the position and rotation of a component. Some readers take the record from
 * the edit store instead when edit levels are open. Ids are dense, so deleting a footprint
 * renumbers those behind it, and the new ids must then be carried into the components and the
 * other data that refer to footprints.
 */
#include "boarddb/footprints.h"

#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/reach.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "footprints_internal.h"
#include "pad_geometry.h"
#include "record_refs.h"
#include "record_tables.h"
#include "records_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace boarddb::rec {
namespace {

constexpr size_t kSymGrowBy = 250;
constexpr size_t kMaxSymCapacity = 16000;

// symInit leaves at least slot 0 in place, so an empty vector means that no table was set up. The
// caller passes its own codes so that the fatal error tells which export was called.
RecordsState& symTableOf(int32_t noDbCode, int32_t noTableCode) {
    RecordsState& s = activeState(noDbCode);
    if (s.syms.empty())
        fatal(noTableCode, 0);
    return s;
}

// A pad (SymPad) in board coordinates of the component, into out (which may be the pad).
void boardPad(const uint8_t* comp, const uint8_t* pad, uint8_t* out) {
    // memcpy must not get overlapping ranges, so the copy is skipped when the pad is converted in
    // place. The new x and y go through locals, so both old offsets are read before either is
    // overwritten.
    if (out != pad)
        std::memcpy(out, pad, SymPad::size);
    int32_t x, y;
    placeOffset(getField(comp, CompRec::x), getField(comp, CompRec::y), getField(comp, CompRec::rotation),
                getField(pad, SymPad::x), getField(pad, SymPad::y), x, y);
    setField(out, SymPad::x, x);
    setField(out, SymPad::y, y);
}

bool padWithinReach(const uint8_t* pad) {
    return DbWithinReach(getField(pad, SymPad::x)) && DbWithinReach(getField(pad, SymPad::y));
}

// True for a slot as SymCreate leaves it, before a record is put: no pad array and a uid of 0.
// SymGet answers such a slot with the default record.
bool readsAsDefault(const SymSlot& sl) {
    return sl.elements == nullptr && getField(sl.head.data(), SymRec::uid) == 0;
}

bool isStackup(RecordsState& s, int32_t id) {
    return std::strcmp(SymTable::nameOf(s, id), SymStackupName) == 0;
}

int32_t originalOf(RecordsState& s, int32_t id) {
    return getField(SymTable::record(s, id), SymRec::original);
}

} // namespace

// Checks the id against the slots rather than the footprint count, and answers a bad id with null
// instead of a fatal error.
const uint8_t* symPads(RecordsState& s, int32_t id) {
    if (id < 1 || size_t(id) >= s.syms.size())
        return nullptr;
    const SymSlot& sl = s.syms[size_t(id)];
    return storedCount(sl, kSymLayout) > 0 ? sl.elements : nullptr;
}

int32_t symTableReach(int32_t capacity) {
    const int32_t start = std::max(capacity, 0), most = int32_t(kMaxSymCapacity), step = int32_t(kSymGrowBy);
    // Only whole steps count. From 100 slots, (16000 - 100) / 250 gives 63 steps, so the reach is
    // 100 + 15750 = 15850; from 0 it is exactly 16000. A start at or above 16000 does not grow.
    return start >= most ? start : start + (most - start) / step * step;
}

int32_t symTableReach() {
    const RecordsState& s = activeState(5226201);
    // Slot 0 belongs to no footprint, so it is taken off the size.
    return symTableReach(s.syms.empty() ? 0 : int32_t(s.syms.size()) - 1);
}

int32_t symCopyForComponent(int32_t fp, int32_t componentName) {
    // The check comes before anything is created, so a full table leaves no new name or slot
    // behind.
    if (dbHeader().footprintCount >= symTableReach())
        return 0;
    std::vector<uint8_t> sym(static_cast<size_t>(SymRec::bufferSize));
    AltGet(DbKind::Sym, fp, sym.data());
    int32_t original = getField(sym.data(), SymRec::original);
    // When `fp` is itself a copy, its original is carried over, so copies of copies all point at
    // the same source. An original outside 1..count is ignored and `fp` takes its place.
    if (original < 1 || original > dbHeader().footprintCount)
        original = fp;
    uint8_t head[SymRec::storedHeadSize];
    SymGetHeader(original, head);
    // The name is built from the original and not from `fp`, so suffixes do not pile up: a copy of
    // "DIP14_U1" made for U2 becomes "DIP14_U2". Names over 255 characters are cut.
    std::string name = NameStr(NameId(getField(head, SymRec::name)));
    name += '_';
    name += NameStr(NameId(componentName));
    if (name.size() > 255)
        name.resize(255);
    setField(sym.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
    // The uid is cleared so that the copy does not carry the identity of its source into SymPut.
    setField(sym.data(), SymRec::uid, 0);
    setField(sym.data(), SymRec::original, int16_t(original));
    const int32_t copy = SymCreate();
    SymPut(copy, sym.data());
    return copy;
}

void symInit() {
    RecordsState& s = activeState(5226201);
    const int32_t capacity = dbHeader().footprintCount;
    // Ids start at 1 and index the vector directly, hence the extra slot. The header's count
    // serves only to size the table; it then drops to 0 and rises again with each SymCreate.
    s.syms.assign(size_t(capacity < 0 ? 0 : capacity) + 1, SymSlot{});
    dbHeader().footprintCount = 0;
}

BOARDDB_API int32_t SymCreate(void) {
    RecordsState& s = symTableOf(5226204, 5226022);
    const int32_t id = SymTable::count() + 1;
    // The slot has to exist before the count includes it, because a valid id is taken to have
    // storage. The slot is then reset, as it may be one that was used before.
    growSlots(s.syms, id, kSymGrowBy, kMaxSymCapacity, 5226015);
    dbHeader().footprintCount = int16_t(id);
    s.syms[size_t(id)] = SymSlot{};
    markModified();
    return id;
}

BOARDDB_API void SymGet(int32_t id, void* buffer) {
    RecordsState& s = symTableOf(5226221, 5226033);
    const SymSlot& sl = SymTable::checked(s, id, 5226020);
    if (readsAsDefault(sl)) {
        DbDefault(DbKind::Sym, buffer, id);
        return;
    }
    copyOut(sl, kSymLayout, bytes(buffer));
}

// An original id that names no footprint (a damaged or foreign file's) reads as none.
BOARDDB_API int32_t SymGetOriginal(int32_t id, void* buffer) {
    RecordsState& s = symTableOf(5226241, 5226033);
    int32_t original = getField(SymTable::checked(s, id, 5226040).head.data(), SymRec::original);
    if (original < 1 || original > SymTable::count())
        original = 0;
    // Fills the buffer with the original's record, or with the footprint's own when it has none,
    // and returns 0 in that second case.
    SymGet(original != 0 ? original : id, buffer);
    return original;
}

BOARDDB_API void SymGetHeader(int32_t id, void* buffer) {
    RecordsState& s = symTableOf(5226241, 5226033);
    std::memcpy(buffer, SymTable::checked(s, id, 5226028).head.data(), SymRec::storedHeadSize);
}

// Returns the original id just as it is stored, without the range check that SymGetOriginal makes,
// so a caller must check it before using it as an index.
BOARDDB_API int32_t SymGetHeaderOriginal(int32_t id, void* buffer) {
    RecordsState& s = symTableOf(5226241, 5226033);
    const SymSlot& sl = SymTable::checked(s, id, 5226040);
    std::memcpy(buffer, sl.head.data(), SymRec::storedHeadSize);
    return getField(sl.head.data(), SymRec::original);
}

BOARDDB_API void SymPut(int32_t id, void* record) {
    RecordsState& s = symTableOf(5226231, 5226034);
    SymSlot& sl = SymTable::checked(s, id, 5226021);
    uint8_t* r = bytes(record);
    const int32_t n = getField(r, SymRec::padCount);
    if (n < 0 || n > SymRec::maxPads)
        fatal(5226052, n);
    // A pad offset beyond the board's reach would leave the coordinate range once placed.
    for (int32_t i = 1; i <= n; ++i) {
        // A refusal returns before the slot is touched, so the old footprint stays whole. The
        // number reported is that of the first bad pad, counted from 1.
        if (!padWithinReach(element(r, SymRec::pads, i - 1))) {
            refuse(5226056, i);
            return;
        }
    }
    // While SymDelete renumbers, the padstack, pin name and flag checks are left out; the checks
    // of the pad count and the reach still apply.
    if (!s.symRenumbering) {
        const int32_t thrus = ThruTable::count();
        // Runs from the last pad down, so with several bad pads the highest number is met first.
        for (int32_t i = n; i >= 1; --i) {
            const uint8_t* pad = element(r, SymRec::pads, i - 1);
            const int32_t thru = getField(pad, SymPad::padstack);
            if (thru < 1 || thru > thrus)
                fatal(5226053, thru);
            if (getField(pad, SymPad::pinName) == 0)
                fatal(5226054, i);
            if (getField(pad, SymPad::flags) < 0)
                fatal(5226055, i);
        }
    }
    ensureUid(r, SymRec::uid);
    storeRecord(s.arena, sl, kSymLayout, r);
    markModified();
}

BOARDDB_API void SymPutHeader(int32_t id, void* header) {
    RecordsState& s = symTableOf(5226244, 5226064);
    storeHead(SymTable::checked(s, id, 5226023), kSymLayout, SymRec::uid, bytes(header), 5226051, 5226065);
}

BOARDDB_API int32_t SymPads(int32_t id) {
    RecordsState& s = symTableOf(5226251, 5226036);
    return storedCount(SymTable::checked(s, id, 5226024), kSymLayout);
}

// With edit levels open the count comes from the edit store's record, which may differ from the
// stored one. The id is checked against the table in both cases.
BOARDDB_API int32_t SymPadsFromAlt(int32_t id) {
    RecordsState& s = symTableOf(5226751, 5226736);
    SymTable::checked(s, id, 5226724);
    if (AltGetDepth() > 0) {
        std::vector<uint8_t> sym(SymRec::bufferSize);
        AltGet(DbKind::Sym, id, sym.data());
        return getField(sym.data(), SymRec::padCount);
    }
    return SymPads(id);
}

BOARDDB_API void* SymGetPadPtr(int32_t id, int32_t pad) {
    RecordsState& s = symTableOf(5226224, 5226036);
    SymSlot& sl = SymTable::checked(s, id, 5226026);
    // A footprint without pads gets its own error with the footprint id; a pad number out of range
    // is reported below with the pad number.
    if (!sl.elements)
        fatal(5226037, id);
    uint8_t* p = storedElement(sl, kSymLayout, pad);
    if (!p)
        fatal(5226038, pad);
    return p;
}

BOARDDB_API void* SymSubnetPadPtr(int32_t id, int32_t pad) {
    return SymGetPadPtr(id, pad);
}

BOARDDB_API void SymPutPad(int32_t id, int32_t pad, const void* padRecord) {
    RecordsState& s = symTableOf(5226271, 5226038);
    // The same reach rule as in SymPut, tested before the slot is looked up, so a refused pad
    // changes nothing.
    if (!padWithinReach(bytes(padRecord))) {
        refuse(5226076, pad);
        return;
    }
    putElement(SymTable::checked(s, id, 5226072), kSymLayout, pad, padRecord, 5226075);
}

const uint8_t* symStoredPad(const void* component, int32_t pad) {
    RecordsState& s = symTableOf(5226254, 5226035);
    const uint8_t* p =
        storedElement(SymTable::checked(s, getField(bytes(component), CompRec::footprint), 5226070), kSymLayout, pad);
    if (!p)
        fatal(5226074, pad);
    return p;
}

// The depth is tested first, so with no level open the edit store is not searched.
bool symHeldByEditStore(int32_t fp) {
    return AltGetDepth() != 0 && AltFind(DbKind::Sym, fp) != 0;
}

BOARDDB_API void SymGetPad(const void* component, int32_t pad, void* padOut) {
    boardPad(bytes(component), symStoredPad(component, pad), bytes(padOut));
}

BOARDDB_API void SymGetPadFromAlt(const void* component, int32_t pad, void* padOut) {
    activeState(5226554);
    const uint8_t* c = bytes(component);
    const int32_t fp = getField(c, CompRec::footprint);
    if (!symHeldByEditStore(fp)) {
        SymGetPad(component, pad, padOut);
        return;
    }
    if (!SymTable::valid(fp))
        fatal(5226571, fp);
    std::vector<uint8_t> sym(SymRec::bufferSize);
    AltGet(DbKind::Sym, fp, sym.data());
    // The limit is the edited record's pad count, not the table's, since an edit may have added or
    // removed pads.
    if (pad < 1 || pad > getField(sym.data(), SymRec::padCount))
        fatal(5226574, pad);
    boardPad(c, element(sym.data(), SymRec::pads, pad - 1), bytes(padOut));
}

BOARDDB_API int32_t SymGetPadIdx(int32_t component, int32_t pad, void* padOut) {
    symTableOf(5226257, 5226035);
    if (component < 1 || component > dbHeader().compCount)
        fatal(5226071, component);
    SymGetPad(CompGetPtr(component), pad, padOut);
    return getField(padOut, SymPad::y);
}

BOARDDB_API void SymGetAllPads(const void* component, void* footprint) {
    RecordsState& s = symTableOf(5226261, 5226040);
    const uint8_t* c = bytes(component);
    const SymSlot& sl = SymTable::checked(s, getField(c, CompRec::footprint), 5226171);
    // Only the pads are written: the caller's pad count is left as it was, and the buffer must
    // have room for all pads of the component's footprint.
    for (int32_t i = 1, n = sl.elements ? storedCount(sl, kSymLayout) : 0; i <= n; ++i)
        boardPad(c, storedElement(sl, kSymLayout, i), element(footprint, SymRec::pads, i - 1));
}

// Works in place on the pads of the caller's record, so it must run once per copy: a second call
// would place pads that are already in board coordinates.
BOARDDB_API void SymTranslateAllPads(const void* component, void* footprint) {
    for (int32_t i = 0, n = getField(footprint, SymRec::padCount); i < n; ++i) {
        uint8_t* pad = element(footprint, SymRec::pads, i);
        boardPad(bytes(component), pad, pad);
    }
}

// Compares without regard to case, unlike SymTable::findName, which wants the exact name. If
// several names match, the lowest id wins.
BOARDDB_API int32_t SymFind(const char* name) {
    RecordsState& s = symTableOf(5226274, 5226037);
    for (int32_t id = 1, n = SymTable::count(); id <= n; ++id) {
        if (strcasecmp(SymTable::nameOf(s, id), name) == 0)
            return id;
    }
    return 0;
}

// Takes the name id of the pin, not its text, and returns the first matching pad number from 1; 0
// means no match or no pads.
BOARDDB_API int32_t SymFindPad(int32_t id, int32_t pinName) {
    RecordsState& s = symTableOf(5226277, 5226387);
    const SymSlot& sl = SymTable::checked(s, id, 5226386);
    for (int32_t i = 1, n = sl.elements ? storedCount(sl, kSymLayout) : 0; i <= n; ++i) {
        const uint8_t* pad = storedElement(sl, kSymLayout, i);
        if (pad && getField(pad, SymPad::pinName) == pinName)
            return i;
    }
    return 0;
}

BOARDDB_API int32_t SymGetThru(int32_t id, int32_t pad) {
    RecordsState& s = symTableOf(5226281, 5226093);
    const uint8_t* p = storedElement(SymTable::checked(s, id, 5226091), kSymLayout, pad);
    if (!p)
        fatal(5226094, pad);
    const int32_t thru = getField(p, SymPad::padstack);
    if (!ThruTable::valid(thru))
        fatal(5226095, thru);
    return thru;
}

BOARDDB_API int32_t SymDelete(int32_t id) {
    RecordsState& s = symTableOf(5226211, 5226047);
    const int32_t n = SymTable::count();
    if (id < 1 || id > n)
        fatal(5226046, id);
    // The table maps old ids to new ones, with 0 for the deleted one. Deleting 3 of 5 gives 1, 2,
    // 0, 3, 4 for ids 1 to 5.
    const std::vector<int16_t> table = SymTable::closeGap(s, id, 0);
    for (int32_t i = 1; i < n; ++i) {
        uint8_t* h = SymTable::record(s, i);
        if (getField(h, SymRec::original) > id)
            setField(h, SymRec::original, getField(h, SymRec::original) - 1);
    }
    const std::vector<int32_t> map(table.begin(), table.end());
    // The count drops before the components follow, so that their puts see the new table.
    dbHeader().footprintCount = int16_t(n - 1);

    s.symRenumbering = true;
    // Goes from the last component down, because CompDelete removes entries on the way and must
    // not shift those still to be visited.
    for (int32_t c = dbHeader().compCount; c >= 1; --c) {
        uint8_t comp[CompRec::size];
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp < 1 || fp > n)
            continue;
        // A component cannot outlive its footprint: those that used the deleted one are deleted
        // too, and those with a higher footprint id are put back with the new one.
        if (map[size_t(fp)] == 0) {
            CompDelete(c);
        } else if (map[size_t(fp)] != fp) {
            setField(comp, CompRec::footprint, map[size_t(fp)]);
            CompPut(c, comp);
        }
    }
    followOwners(DbKind::Sym, map);
    s.symRenumbering = false;

    followRenumbering(DbKind::Sym, table.data(), n, n - 1);
    markModified();
    return n - 1;
}

BOARDDB_API int32_t SymRemoveUnused(void) {
    RecordsState& s = symTableOf(5226274, 5226037);
    std::vector<uint8_t> marks(32767);
    // Every footprint a component uses.
    const auto markUsed = [&] {
        for (int32_t c = 1, n = dbHeader().compCount; c <= n; ++c) {
            const int32_t fp = getField(CompTable::record(s, c), CompRec::footprint);
            if (fp > 0)
                marks[size_t(fp)] = 1;
        }
    };
    markUsed();
    int32_t removed = 0;
    const auto remove = [&](int32_t id) {
        logLine("Removed unused footprint: ", SymTable::nameOf(s, id));
        SymDelete(id);
        ++removed;
    };
    // First the unused copies go, meaning footprints that have an original. Counting down matters:
    // a deletion renumbers only ids above it, so the marks of the ids still to come remain right.
    for (int32_t id = SymTable::count(); id >= 1; --id) {
        if (!marks[size_t(id)] && originalOf(s, id) != 0 && !isStackup(s, id))
            remove(id);
    }
    // The deletions renumbered the footprints: mark again what components use, and every
    // original of a remaining footprint. A footprint in use is never removed.
    std::fill(marks.begin(), marks.end(), 0);
    markUsed();
    for (int32_t id = 1, n = SymTable::count(); id <= n; ++id) {
        const int32_t original = originalOf(s, id);
        if (original > 0)
            marks[size_t(original)] = 1;
    }
    // Next come the unused originals. They wait for this second pass because an original may be
    // held only by copies that the first pass removed. Free-via, test-point and stackup footprints
    // stay even when unused.
    for (int32_t id = SymTable::count(); id >= 1; --id) {
        const uint8_t* h = SymTable::record(s, id);
        if ((getField(h, SymRec::flags) & (SymFlagFreeVia | SymFlagTestPoint)) || originalOf(s, id) != 0 ||
            marks[size_t(id)] || isStackup(s, id))
            continue;
        remove(id);
    }
    return removed;
}

namespace {

// The first matching bit decides, so a class with both the SIP and the DIP bit reads "SIP". Only
// the grid array also looks at the flags, to tell surface-mounted from through-hole.
const char* symClassName(uint8_t cls, uint8_t flags) {
    if (cls & SymClassSip)
        return "SIP";
    if (cls & SymClassDip)
        return "DIP";
    if (cls & SymClassDiscrete)
        return "Discrete";
    if (cls & SymClassQil)
        return "QIL";
    if (cls & SymClassQuad)
        return "QUAD";
    if (cls & SymClassGridArray)
        return (flags & SymFlagSmd) ? "BGA" : "PGA";
    if (cls & SymClassConnector)
        return "Connector";
    return cls == 0 ? "Other" : "None";
}

} // namespace

BOARDDB_API void SymOut(const void* record, const char* label) {
    const uint8_t* r = bytes(record);
    char line[512];
    std::snprintf(line, sizeof line, "%s: Symbol \"%s\"", label, nameText(getField(r, SymRec::name)));
    debugLine(line);
    const uint8_t cls = getField(r, SymRec::classBits), fl = getField(r, SymRec::flags);
    std::snprintf(line, sizeof line, "\tNumber of pins: %d, Class: %s%s%s%s%s%s%s%s%s",
                  getField(r, SymRec::padCount), (fl & SymFlagVertical) ? "Vertical " : "",
                  (fl & SymFlagHorizontal) ? "Horizontal " : "", (fl & SymFlagSmd) ? "SMD " : "",
                  (fl & SymFlagNotOnAllLayers) ? "Not on all levs " : "",
                  (fl & SymFlagTemporary) ? "Temporary " : "", (fl & SymFlagFreeVia) ? "Free Via " : "",
                  (fl & SymFlagTestPoint) ? "Testpoint " : "",
                  (fl & (SymFlagFreeVia | SymFlagTestPoint)) ? "Free Via & Tp " : "", symClassName(cls, fl));
    debugLine(line);
    for (int32_t i = 0, n = getField(r, SymRec::padCount); i < n; ++i) {
        const uint8_t* p = element(r, SymRec::pads, i);
        std::snprintf(line, sizeof line, "\tPin %s: [%s,%s] thru=%d", nameText(getField(p, SymPad::pinName)),
                      baseText(getField(p, SymPad::x)).c_str(), baseText(getField(p, SymPad::y)).c_str(),
                      getField(p, SymPad::padstack));
        debugLine(line);
        // The cast keeps a negative flag word from printing as a negative number: -1 shows as
        // 65535.
        const uint16_t pf = uint16_t(getField(p, SymPad::flags));
        std::snprintf(line, sizeof line, "\tflags: %d, %s%s%s%s%s%s", pf,
                      (pf & SymPadAnyDirection) ? "Any dir " : "", (pf & SymPadLongEnd) ? "Long end " : "",
                      (pf & SymPadPreferredThermal) ? "Pref thermal " : "",
                      (pf & SymPadForcedThermal) ? "Forced thermal " : "",
                      (pf & SymPadViasUnder) ? "Vias under pad " : "",
                      (pf & SymPadSelected) ? "Selected for editing in ALT " : "");
        debugLine(line);
    }
}

} // namespace boarddb::rec
