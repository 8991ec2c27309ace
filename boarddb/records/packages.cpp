/*
 * Keeps packages in a slot table with ids from 1, the count living in the design header. Creating
 * a package only reserves an empty slot; PackPut checks the pins and stores the record, and until
 * then PackGet answers with defaults. The calls that take an id pass it through PackTable::checked
 * with an error code of their own, so the code tells which call failed.
 */
#include "boarddb/packages.h"

#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "packages_internal.h"
#include "record_tables.h"
#include "records_internal.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr size_t kPackGrowBy = 20;
constexpr size_t kMaxPackCapacity = 5000;

} // namespace

void packInit() {
    RecordsState& s = activeState(5227201);
    // The old count sizes the table, so it must be read before it is zeroed below. A count of 12
    // gives 13 slots, slot 0 being unused; a negative count still leaves one slot, so the table is
    // not empty afterwards.
    const int32_t capacity = PackTable::count();
    s.packs.assign(size_t(capacity < 0 ? 0 : capacity) + 1, PackSlot{});
    dbHeader().packageCount = 0;
}

BOARDDB_API int32_t PackCreate(void) {
    RecordsState& s = activeState(5227204);
    // packInit leaves at least one slot, so an empty table means it has not run for this state.
    if (s.packs.empty())
        fatal(5227022, 0);
    const int32_t id = PackTable::count() + 1;
    growSlots(s.packs, id, kPackGrowBy, kMaxPackCapacity, 5227015);
    s.packs[size_t(id)] = PackSlot{};
    dbHeader().packageCount = int16_t(id);
    markModified();
    return id;
}

BOARDDB_API void PackDelete(int32_t id) {
    RecordsState& s = activeState(5227211);
    PackTable::checked(s, id, 5227047);
    // Packages cannot be deleted: even a valid id ends in a fatal error, with a different code
    // from a bad id.
    fatal(5227048, id);
}

BOARDDB_API void PackGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5227221);
    const PackSlot& sl = PackTable::checked(s, id, 5227020);
    // A slot with no stored elements has no record to copy, so the caller gets the default one.
    if (!sl.elements) {
        DbDefault(DbKind::Pack, buffer, id);
        return;
    }
    copyOut(sl, kPackLayout, bytes(buffer));
}

BOARDDB_API void PackPut(int32_t id, void* record) {
    RecordsState& s = activeState(5227224);
    PackSlot& sl = PackTable::checked(s, id, 5227021);
    uint8_t* r = bytes(record);
    const int32_t n = getField(r, PackRec::pinCount);
    // The count is checked first because it bounds the pin reads below. Zero pins is allowed and
    // skips the loop.
    if (n < 0 || n > PackRec::maxPins)
        fatal(5227052, n);
    // Pins are checked from the last down, so if pins 2 and 5 both lack a name, 5 is reported. The
    // number reported counts from 1, the element index from 0.
    for (int32_t i = n; i >= 1; --i) {
        const uint8_t* pin = element(r, PackRec::pins, i - 1);
        if (getField(pin, PackPin::pinName) == 0)
            fatal(5227054, i);
        if (getField(pin, PackPin::pinKind) & PackPinKindRefused)
            fatal(5227055, i);
    }
    ensureUid(r, PackRec::uid);
    storeRecord(s.arena, sl, kPackLayout, r);
    markModified();
}

BOARDDB_API void PackGetHeader(int32_t id, void* buffer) {
    RecordsState& s = activeState(5227227);
    // Copies the head alone, without the pins; unlike PackGet, it does not fill in defaults for a
    // package not yet put.
    std::memcpy(buffer, PackTable::checked(s, id, 5227023).head.data(), PackRec::storedHeadSize);
}

BOARDDB_API void PackPutHeader(int32_t id, void* header) {
    RecordsState& s = activeState(5227231);
    storeHead(PackTable::checked(s, id, 5227061), kPackLayout, PackRec::uid, bytes(header), 5227062, 5227063);
}

BOARDDB_API void PackGetPad(int32_t id, int32_t pin, void* buffer) {
    RecordsState& s = activeState(5227241);
    const uint8_t* p = storedElement(PackTable::checked(s, id, 5227028), kPackLayout, pin);
    if (p)
        std::memcpy(buffer, p, PackPin::size);
    else
        std::memset(buffer, 0, PackPin::size);
}

BOARDDB_API void PackPutPad(int32_t id, int32_t pin, const void* pinRecord) {
    RecordsState& s = activeState(5227244);
    putElement(PackTable::checked(s, id, 5227071), kPackLayout, pin, pinRecord, 5227072);
}

BOARDDB_API int32_t PackPads(int32_t id) {
    RecordsState& s = activeState(5227257);
    if (s.packs.empty())
        fatal(5227036, 0);
    return storedCount(PackTable::checked(s, id, 5227024), kPackLayout);
}

BOARDDB_API int32_t PackFind(const char* name) {
    return PackTable::findName(activeState(5227251), name);
}

BOARDDB_API void PackOut(const void* record, const char* label) {
    // Prints the caller's record, not the stored one, so it also works on a record not yet put.
    // Lines longer than the buffer are cut off.
    const uint8_t* r = bytes(record);
    char line[512];
    std::snprintf(line, sizeof line, "%s: Package Name = %s", label, nameText(getField(r, PackRec::name)));
    debugLine(line);
    if (getField(r, PackRec::flags) & PackFlagWithinComponent)
        debugLine("\tWithin Comp Only");
    for (int32_t i = 0, n = getField(r, PackRec::pinCount); i < n; ++i) {
        const uint8_t* p = element(r, PackRec::pins, i);
        std::snprintf(line, sizeof line, "\tPin #%d, Name = \"%s\", group = %d", i + 1,
                      nameText(getField(p, PackPin::pinName)), getField(p, PackPin::pinGroup));
        debugLine(line);
        std::snprintf(line, sizeof line, "\t  Gate Name = \"%s\", group = %d",
                      nameText(getField(p, PackPin::gateName)), getField(p, PackPin::gateGroup));
        debugLine(line);
    }
}

} // namespace boarddb::rec
