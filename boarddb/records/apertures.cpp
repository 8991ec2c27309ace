/*
 * Holds the apertures in a table indexed by id, with slot 0 unused, the count in the database
 * header and the capacity in the records state. Creation appends and grows the table when it is
 * full. Deleting and sorting move records to other ids and then hand an old-to-new id table to
 * followRenumbering, which must run after the records have moved.
 */
#include "boarddb/apertures.h"

#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "record_refs.h"
#include "records_internal.h"
#include "records_state.h"
#include "small_stores_internal.h"
#include "sort_ids.h"

#include <cstring>
#include <vector>

namespace boarddb::rec {
namespace {

constexpr int32_t kApertureStep = 20;
constexpr int32_t kMaxApertureCapacity = 2001;

int16_t& apertureCount() {
    return dbHeader().apertureCount;
}

uint8_t* apertureAt(RecordsState& s, int32_t id) {
    return s.apertures[size_t(id)].data();
}

} // namespace

void apertureInit() {
    RecordsState& s = activeState(5248001);
    // A loaded file creates as many apertures as its header counts without growing the table.
    s.apertureCapacity = apertureCount();
    apertureCount() = 0;
    // One slot more than the capacity, since ids start at 1. With a count of 0 the table stays
    // empty, and DbAppCreate then starts from the first step.
    s.apertures.assign(s.apertureCapacity > 0 ? size_t(s.apertureCapacity) + 1 : 0, {});
}

BOARDDB_API int32_t DbAppCreate(void) {
    RecordsState& s = activeState(5248044);
    if (apertureCount() >= s.apertureCapacity) {
        // Grows 0, 20, 40 and so on, or from 7 loaded apertures to 27. From an empty table 2000
        // still passes the limit and 2020 is fatal.
        s.apertureCapacity = s.apertures.empty() ? kApertureStep : s.apertureCapacity + kApertureStep;
        if (s.apertureCapacity > kMaxApertureCapacity)
            fatalRam(5248031);
        s.apertures.resize(size_t(s.apertureCapacity) + 1);
    }
    const int32_t id = ++apertureCount();
    DbDefault(DbKind::App, apertureAt(s, id), id);
    markModified();
    return id;
}

BOARDDB_API void DbAppGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5248224);
    // Slots between the count and the capacity read as the cleared records they hold.
    if (id < 1 || id > s.apertureCapacity)
        fatal(5248040, id);
    std::memcpy(buffer, apertureAt(s, id), AppRec::size);
}

BOARDDB_API void DbAppPut(int32_t id, const void* record) {
    RecordsState& s = activeState(5248041);
    if (id < 1 || id > apertureCount())
        fatal(5248042, id);
    const int32_t dCode = getField(record, AppRec::dCode);
    if (dCode < AppRec::minDCode || dCode > AppRec::maxDCode)
        fatal(5248043, dCode);
    std::memcpy(apertureAt(s, id), record, AppRec::size);
    markModified();
}

BOARDDB_API void DbAppDelete(int32_t id) {
    RecordsState& s = activeState(5248033);
    const int32_t n = apertureCount();
    if (id < 1 || id > n)
        fatal(5248037, id);
    std::vector<int16_t> table(size_t(n) + 1);
    // Maps old id to new. The deleted id gets n, which lies past the new count and so marks it as
    // gone: with n = 4 and id = 2 the table is 0, 1, 4, 2, 3.
    for (int32_t i = 0; i <= n; ++i)
        table[size_t(i)] = int16_t(i < id ? i : i == id ? n : i - 1);
    for (int32_t i = id; i < n; ++i)
        s.apertures[size_t(i)] = s.apertures[size_t(i + 1)];
    // DbAppGet can still read this slot, so it must not keep the old last record.
    s.apertures[size_t(n)] = {};
    apertureCount() = int16_t(n - 1);
    markModified();
    followRenumbering(DbKind::App, table.data(), n, n - 1);
}

BOARDDB_API int32_t AppSort(int32_t id) {
    RecordsState& s = activeState(5248067);
    const int32_t n = apertureCount();
    const auto table = sortIdsByKey(
        n, [&](int32_t i) { return getField(apertureAt(s, i), AppRec::sortKey); },
        [&](int32_t a, int32_t b) { std::swap(s.apertures[size_t(a)], s.apertures[size_t(b)]); });
    // Without a table no id changed, and the argument comes back as it is. With one, an id outside
    // 1..n gives 0.
    if (!table)
        return id;
    // The attributes of the apertures follow their apertures like the edit store does.
    followRenumbering(DbKind::App, table->data(), n, n);
    return id >= 1 && id <= n ? (*table)[size_t(id)] : 0;
}

} // namespace boarddb::rec
