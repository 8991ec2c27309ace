/*
 * Gives one set of calls for records of different kinds: the kind number picks a table of function
 * pointers, and the call goes on to the module that keeps such records. Small adapters fit modules
 * whose functions have other signatures, and some copy the caller's record first because the put
 * may change it. A null entry marks an operation the kind does not offer, and the Union calls
 * treat it as fatal. Strategies also need the header's index switched during a get or put, and
 * connections may need a mark set again after a put. followOwners uses the same table to repair
 * owners after a renumbering.
 */
#include "boarddb/union_access.h"

#include <algorithm>

#include "boarddb/apertures.h"
#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/error_markers.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/nets.h"
#include "boarddb/obstacles.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/pin_map.h"
#include "boarddb/record_kinds.h"
#include "boarddb/reports.h"
#include "boarddb/strategies.h"
#include "boarddb/texts.h"
#include "db_context.h"
#include "records_internal.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

// How the generic operations reach one kind's module. A kind whose module is not part of the
// library yet has no entry, and the generic operations refuse it as they refuse unknown kinds.
struct KindOps {
    // Any pointer here may be null, so it has to be tested before the call.
    int32_t (*create)();
    void (*erase)(int32_t id);
    void (*get)(int32_t id, void* buffer);
    void (*put)(int32_t id, const void* record);
    void (*out)(const void* record, const char* label);
};

void levDelete(int32_t id) {
    LevDelete(id);
}
void packDelete(int32_t id) {
    PackDelete(id);
}
void symDelete(int32_t id) {
    SymDelete(id);
}
void thruDelete(int32_t id) {
    ThruDelete(id);
}

// TextDelete returns the new count, which the table's void signature has no place for; the wrapper
// drops it.
void textDelete(int32_t id) {
    TextDelete(id);
}

// Strategies are reached through the slot the header's strategy index names.
void sfGet(int32_t, void* buffer) {
    // The id goes unused because UnionGet has already put it into the header's strategy index
    // through StrategySlot. sfPut relies on UnionPut in the same way.
    SfGet(buffer);
}
void sfPut(int32_t, const void* record) {
    std::vector<uint8_t> copy(bytes(record), bytes(record) + SfRec::size);
    SfPut(copy.data());
}
void psGet(int32_t, void* buffer) {
    PsGet(buffer);
}
void psPut(int32_t, const void* record) {
    PsPut(record);
}

// Obstacle puts may close the outline with one more corner: they take a full obstacle buffer.
// The put may close an outline with one corner more than the record holds: that corner is
// cleared, the rest of the buffer is never read.
void obsPut(int32_t id, const void* r) {
    alignas(8) uint8_t copy[ObsRec::bufferSize];
    // The record's length depends on its content, so only that many bytes are read from the
    // caller, who need not supply a full buffer.
    const size_t size = size_t(DbSizeOf(DbKind::Obs, r));
    // Up to two corners' worth of bytes behind the record are cleared, fewer when the end of the
    // buffer comes first.
    const size_t reach = std::min<size_t>(ObsRec::bufferSize, size + 2 * ObsCorner::size);
    std::memcpy(copy, r, size);
    std::memset(copy + size, 0, reach - size);
    ObsPut(id, copy);
}

// Error markers that repeat another are dropped by the put, as the family does.
void errorPut(int32_t id, const void* r) {
    DbErrorPut(id, r);
}

// The pin map takes its keys from the buffer itself.
void pinMapGet(int32_t, void* buffer) {
    // The buffer is input and output at once: the caller must fill in the component's unique id
    // and the pin before the get, which then writes the record over them.
    PinMapGet(getField(buffer, PinMapRec::componentUid), getField(buffer, PinMapRec::pin), buffer);
}
void pinMapPut(int32_t, const void* record) {
    PinMapPut(record);
}

void obsOut(const void* r, const char* label) {
    ObsOut(r, label, 0);
}

// Attributes take their identity from the buffer itself.
void attrGet(int32_t, void* buffer) {
    // The four identity fields must be set in the buffer beforehand; the id given to UnionGet
    // plays no part.
    AttrGet(getField(buffer, AttrRec::key), getField(buffer, AttrRec::majorKind),
            getField(buffer, AttrRec::majorId), getField(buffer, AttrRec::minorId), buffer);
}
void attrPut(int32_t, const void* record) {
    AttrPut(record);
}

// The family puts complete the caller's record (unique ids); the generic put works on a copy.
template <void (*F)(int32_t, void*), int32_t Kind> void putCopy(int32_t id, const void* r) {
    // The copy is as long as the record itself and is thrown away afterwards. What the put fills
    // in, such as a text's unique id or normalised angle, therefore never reaches the caller's
    // record; reading it back takes a get.
    std::vector<uint8_t> copy(bytes(r), bytes(r) + DbSizeOf(Kind, r));
    F(id, copy.data());
}
void compPut(int32_t id, const void* r) {
    CompPut(id, r);
}

// The one-line descriptions of the kinds whose dump is their name.
void namedLine(const char* label, const char* what, const char* name) {
    char line[300];
    std::snprintf(line, sizeof line, "%s: %s%s", label, what, name);
    debugLine(line);
}
void sfOut(const void*, const char* label) {
    namedLine(label, "SF-KIND", "");
}
void psOut(const void*, const char* label) {
    namedLine(label, "PS-KIND", "");
}
void levOut(const void* r, const char* label) {
    namedLine(label, "Layer ", nameText(getField(r, LevRec::name)));
}
void thruOut(const void* r, const char* label) {
    namedLine(label, "Thru ", nameText(getField(r, ThruRec::name)));
}
void symOut(const void* r, const char* label) {
    namedLine(label, "FP ", nameText(getField(r, SymRec::name)));
}
void netOut(const void* r, const char* label) {
    namedLine(label, "Net ", nameText(getField(r, NetRec::name)));
}

// The tables are static, so the returned pointer stays valid. Null pointers show what a kind
// lacks: packages cannot be created here, and connections cannot be dumped.
const KindOps* opsOf(int32_t kind) {
    static const KindOps lev{LevCreate, levDelete, LevGet, putCopy<LevPut, DbKind::Lev>, levOut};
    static const KindOps thru{ThruCreate, thruDelete, ThruGet, putCopy<ThruPut, DbKind::Thru>, thruOut};
    static const KindOps sym{SymCreate, symDelete, SymGet, putCopy<SymPut, DbKind::Sym>, symOut};
    static const KindOps sf{nullptr, nullptr, sfGet, sfPut, sfOut};
    static const KindOps ps{nullptr, nullptr, psGet, psPut, psOut};
    static const KindOps pack{nullptr, packDelete, PackGet, putCopy<PackPut, DbKind::Pack>, PackOut};
    static const KindOps comp{CompCreate, CompDelete, CompGet, compPut, CompOut};
    static const KindOps net{NetCreate, NetDelete, NetGet, putCopy<NetPut, DbKind::Net>, netOut};
    static const KindOps conn{ConnCreate, ConnDelete, ConnGet, putCopy<ConnPut, DbKind::Conn>, nullptr};
    static const KindOps obs{ObsCreate, ObsDelete, ObsGet, obsPut, obsOut};
    static const KindOps text{TextCreate, textDelete, TextGet, putCopy<TextPut, DbKind::Text>, TextDump};
    static const KindOps color{DbColorCreate, DbColorDelete, DbColorGet, DbColorPut, DbColorOut};
    static const KindOps attr{nullptr, nullptr, attrGet, attrPut, AttrOut};
    static const KindOps rpt{DbReportCreate, DbReportDelete, DbReportGet, putCopy<DbReportPut, DbKind::Rpt>,
                             DbReportOut};
    static const KindOps error{DbErrorCreate, DbErrorDelete, DbErrorGet, errorPut, DbErrorOut};
    static const KindOps app{DbAppCreate, DbAppDelete, DbAppGet, DbAppPut, DbAppOut};
    static const KindOps pinMap{nullptr, nullptr, pinMapGet, pinMapPut, nullptr};
    switch (kind) {
    case DbKind::Sf:
        return &sf;
    case DbKind::Ps:
        return &ps;
    case DbKind::Lev:
        return &lev;
    case DbKind::Thru:
        return &thru;
    case DbKind::Sym:
        return &sym;
    case DbKind::Pack:
        return &pack;
    case DbKind::Comp:
        return &comp;
    case DbKind::Net:
        return &net;
    case DbKind::Conn:
        return &conn;
    case DbKind::Obs:
        return &obs;
    case DbKind::Text:
        return &text;
    case DbKind::Color:
        return &color;
    case DbKind::Attr:
        return &attr;
    case DbKind::Rpt:
        return &rpt;
    case DbKind::Error:
        return &error;
    case DbKind::App:
        return &app;
    case DbKind::PinMap:
        return &pinMap;
    default:
        return nullptr;
    }
}

// A connection put again with its unstored mark over the same ends and corners keeps the mark.
bool keepsConnMark(int32_t id, const uint8_t* r) {
    if (!(getField(r, ConnRec::flags) & ConnFlagUnstored) || id >= dbHeader().connCount)
        return false;
    const uint8_t* old = bytes(ConnGetPtr(id));
    if (!old)
        return false;
    const int32_t corners = getField(r, ConnRec::cornerCount);
    for (RecField<int16_t> end : {ConnRec::fromComp, ConnRec::toComp, ConnRec::fromPin, ConnRec::toPin}) {
        if (getField(old, end) != getField(r, end))
            return false;
    }
    // The corner counts are compared first, so the length given to memcmp holds for both records.
    return getField(old, ConnRec::cornerCount) == corners &&
           std::memcmp(element(old, ConnRec::corners, 0), element(r, ConnRec::corners, 0),
                       size_t(ConnCorner::size) * size_t(corners)) == 0;
}

// Strategy records are reached by slot: the header's strategy index names the slot for the
// duration of the module call.
class StrategySlot {
public:
    // Only the Sf kind switches the index; for other kinds the object does nothing, so UnionGet
    // and UnionPut can create it without asking.
    StrategySlot(int32_t kind, int32_t id) : active_(kind == DbKind::Sf) {
        if (!active_)
            return;
        saved_ = dbHeader(5220201).strategyIndex;
        dbHeader(5220201).strategyIndex = uint8_t(id);
    }
    ~StrategySlot() {
        // Restoring in the destructor puts the old index back however the scope is left.
        if (active_)
            dbHeader(5220201).strategyIndex = saved_;
    }
    // A copy would restore the index a second time, perhaps after someone else had changed it.
    StrategySlot(const StrategySlot&) = delete;
    StrategySlot& operator=(const StrategySlot&) = delete;

private:
    bool active_;
    uint8_t saved_ = 0;
};

} // namespace

bool kindServed(int32_t kind) {
    const KindOps* ops = opsOf(kind);
    // Creating and dumping are not required: packages count as served without a create, while
    // strategies do not because they have no erase.
    return ops && ops->get && ops->put && ops->erase;
}

KindAccess kindAccess(int32_t kind) {
    const KindOps* ops = opsOf(kind);
    if (!ops)
        return {};
    return {ops->create != nullptr, ops->erase != nullptr, ops->get != nullptr, ops->put != nullptr};
}

namespace {
PinMapAccess g_pinMapAccess;
} // namespace

void registerPinMapAccess(const PinMapAccess& access) {
    g_pinMapAccess = access;
}

const PinMapAccess* pinMapAccess() {
    // Null until both functions are registered, so a caller that gets a pointer can use get and
    // put without testing them.
    return g_pinMapAccess.get && g_pinMapAccess.put ? &g_pinMapAccess : nullptr;
}

// The map is indexed by the old owner id and holds the new one, with 0 or less for an owner that
// is gone. With {0, 1, 0, 2}, records of owner 3 move to owner 2, those of owner 2 are erased, and
// those of owner 1 stay untouched.
void followOwners(int32_t ownerKind, const std::vector<int32_t>& map) {
    const bool footprint = ownerKind == DbKind::Sym;
    const struct {
        int32_t kind;
        int32_t count;
        RecField<int16_t> owner;
    } owned[] = {{DbKind::Obs, dbHeader().obsCount, ObsRec::owner},
                 {DbKind::Text, dbHeader().textCount, TextRec::owner}};
    for (const auto& o : owned) {
        if (!kindServed(o.kind))
            continue;
        const KindOps* ops = opsOf(o.kind);
        std::vector<uint8_t> r(UnionBufferSize);
        // Runs downwards because erasing a text moves the last one into the gap. That one has been
        // handled already; going upwards, it would land behind the loop and be missed.
        for (int32_t id = o.count; id >= 1; --id) {
            ops->get(id, r.data());
            const int32_t owner = getField(r.data(), o.owner);
            // Component owners are stored negated, so the sign is turned here and turned back when
            // writing.
            const int32_t old = footprint ? owner : -owner;
            // This also passes over records of the board, owner 0, and those of the other owner
            // kind, whose id comes out negative.
            if (old < 1 || size_t(old) >= map.size())
                continue;
            const int32_t now = map[size_t(old)];
            if (now <= 0)
                ops->erase(id);
            else if (now != old) {
                setField(r.data(), o.owner, footprint ? now : -now);
                ops->put(id, r.data());
            }
        }
    }
}

BOARDDB_API int32_t UnionCreate(int32_t kind) {
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->create)
        fatal(5220029, kind);
    return ops->create();
}

BOARDDB_API void UnionDelete(int32_t kind, int32_t id) {
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->erase)
        fatal(5220039, kind);
    ops->erase(id);
}

BOARDDB_API void UnionGet(int32_t kind, int32_t id, void* buffer) {
    // Must come before StrategySlot, which reads and writes the header.
    if (!dbActive())
        fatal(5220201, kind);
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->get)
        fatal(5220049, kind);
    // Lives until the function returns, so the switched index covers the module call and is then
    // put back.
    const StrategySlot slot(kind, id);
    ops->get(id, buffer);
}

BOARDDB_API void UnionPut(int32_t kind, int32_t id, const void* record) {
    if (!dbActive())
        fatal(5220204, kind);
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->put)
        fatal(5220059, kind);
    // Has to be decided before the put, while the stored connection is still the old one to
    // compare with.
    const bool keepMark = kind == DbKind::Conn && keepsConnMark(id, bytes(record));
    const StrategySlot slot(kind, id);
    ops->put(id, record);
    if (keepMark) {
        // The record is fetched anew, since the put may have replaced it, and the mark is added
        // without touching its other flags.
        uint8_t* stored = bytes(ConnGetPtr(id));
        setField(stored, ConnRec::flags, getField(stored, ConnRec::flags) | ConnFlagUnstored);
    }
}

BOARDDB_API void UnionOut(int32_t kind, const void* record, const char* label) {
    // Kinds outside Sf to App are refused without a lookup, and a kind in that range without a
    // dump function ends in the same error.
    const KindOps* ops = kind >= DbKind::Sf && kind <= DbKind::App ? opsOf(kind) : nullptr;
    if (!ops || !ops->out)
        fatal(5220079, kind);
    ops->out(record, label);
}

} // namespace boarddb::rec
