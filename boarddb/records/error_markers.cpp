/*
 * Keeps the design's error markers as fixed-size records numbered 1 to the count in the database
 * header, with no gaps. The record pointers sit in the active database's state, so the count and
 * the pointers have to change together. A marker is made by DbErrorCreate and filled by
 * DbErrorPut, which refuses a repeat by deleting the marker it was asked to fill. Deleting moves
 * the last marker into the gap, so an id is good only until the next delete. The remaining
 * functions carry markers through layer changes, classify and name their types, and tell whether
 * colour rules show them.
 */
#include "boarddb/error_markers.h"

#include "boarddb/color_rec.h"
#include "boarddb/lang.h"
#include "boarddb/record_kinds.h"
#include "colour_rules_internal.h"
#include "db_context.h"
#include "record_refs.h"
#include "records_internal.h"
#include "records_state.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int32_t kErrorStep = 200;

// Gives a reference, so an assignment writes the count in the header itself.
int16_t& errorCount() {
    return dbHeader().errorCount;
}

// The spacing errors among the types 1..33.
constexpr bool kSpacingTypes[34] = {false, false, true,  true,  true,  false, true,  true,  false,
                                    false, false, false, false, true,  false, false, false, false,
                                    false, false, true,  false, false, false, true,  false, false,
                                    false, false, true,  true,  true,  false, false};

} // namespace

void errorInit() {
    RecordsState& s = activeState(22011);
    errorCount() = 0;
    s.errors = GrowingStore{};
}

// Writes the layer field in place instead of going through DbErrorPut, whose duplicate test could
// delete a marker and make the count read at the start of the loop stale.
void errorMarkersFollowLayer(int32_t a, int32_t b) {
    RecordsState& s = activeState(22017);
    for (int32_t id = 1, n = errorCount(); id <= n; ++id) {
        uint8_t* r = s.errors.records[size_t(id)];
        if (r && getField(r, ErrorRec::layer) == a)
            setField(r, ErrorRec::layer, uint8_t(b));
    }
}

void errorMarkersDropLayer(int32_t layer) {
    RecordsState& s = activeState(22013);
    // Runs downward because a delete pulls the last marker into the gap. With 5 markers, deleting
    // 3 moves 5 to 3; it was already checked, and the walk goes on at 2. An upward walk would skip
    // it.
    for (int32_t id = errorCount(); id >= 1; --id) {
        const uint8_t* r = s.errors.records[size_t(id)];
        if (r && getField(r, ErrorRec::layer) == layer)
            DbErrorDelete(id);
    }
}

BOARDDB_API int32_t DbErrorCreate(void) {
    const int32_t id = activeState(22012).errors.create(errorCount(), ErrorRec::maxMarkers, kErrorStep);
    if (id != 0)
        markModified();
    return id;
}

BOARDDB_API void DbErrorGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(22014);
    if (id < 1 || id > errorCount())
        fatal(22049, id);
    // A created marker that was never put may have no bytes yet, so the caller gets the default
    // record.
    if (const uint8_t* r = s.errors.records[size_t(id)])
        std::memcpy(buffer, r, ErrorRec::size);
    else
        DbDefault(DbKind::Error, buffer, id);
}

BOARDDB_API int32_t DbErrorPut(int32_t id, const void* record) {
    RecordsState& s = activeState(22017);
    const int32_t n = errorCount();
    if (id < 1 || id > n)
        fatal(22050, id);
    const int32_t type = getField(record, ErrorRec::errorType);
    if (type < 1 || type > ErrorRec::maxType)
        fatal(22051, type);
    if (getField(record, ErrorRec::layer) > dbHeader().layerCount)
        fatal(22056, getField(record, ErrorRec::layer));
    for (int32_t other = 1; other <= n; ++other) {
        const uint8_t* r = s.errors.records[size_t(other)];
        if (other == id || !r || std::memcmp(r, record, ErrorRec::size) != 0)
            continue;
        // A marker that repeats another goes, wherever it stands; dropping the count alone
        // would take the last marker instead of this one.
        DbErrorDelete(id);
        // The caller must drop the id now. With 5 markers, putting a copy of marker 1 into 3
        // deletes 3, and id 3 then names the former marker 5.
        return 0;
    }
    uint8_t*& stored = s.errors.records[size_t(id)];
    if (!stored)
        stored = s.arena.alloc(ErrorRec::size);
    std::memcpy(stored, record, ErrorRec::size);
    markModified();
    return 1;
}

BOARDDB_API void DbErrorDelete(int32_t id) {
    RecordsState& s = activeState(22013);
    const int32_t n = errorCount();
    if (id < 1 || id > n)
        fatal(22060, id);
    s.errors.records[size_t(id)] = s.errors.records[size_t(n)];
    s.errors.records[size_t(n)] = nullptr;
    errorCount() = int16_t(n - 1);
    markModified();
    // Takes the old count n, since the marker that was n now answers to id. When id equals n,
    // nothing has moved.
    followLastIntoGap(DbKind::Error, id, n);
}

BOARDDB_API void DbErrorCpy(void* destination, const void* source) {
    std::memmove(destination, source, ErrorRec::size);
}

// Returns a string number for LangStr, not text. The numbers are not continuous: type 20 gives
// 22090, 21 gives 22092, 23 gives 22095 and 28 gives 22062.
BOARDDB_API int32_t ErrorTypeName(int32_t type) {
    if (type >= 1 && type <= 20)
        return type + 22070;
    if (type == 21 || type == 22)
        return type + 22071;
    if (type >= 23 && type <= 27)
        return type + 22072;
    if (type >= 28 && type <= 33)
        return type + 22034;
    fatal(22091, type);
}

BOARDDB_API int32_t ErrorIsSpacing(int32_t type) {
    if (type < 1 || type > 33)
        fatal(22093, type);
    return kSpacingTypes[type] ? 1 : 0;
}

BOARDDB_API int32_t ErrorPickValid(const void* record) {
    RecordsState& s = activeState(22023);
    const int32_t layer = getField(record, ErrorRec::layer);
    int32_t shown = 0;
    for (int32_t id = 1, n = dbHeader().colourCount; id <= n; ++id) {
        const uint8_t* rule = s.colours[size_t(id)].data();
        const int32_t cls = getField(rule, ColorRec::objectClass), lev = getField(rule, ColorRec::layer);
        // There is no early exit, so the last matching rule decides: a visible rule for every
        // layer followed by a hidden one for this layer gives 0. With no match the result is 0
        // too.
        if ((cls == ColorClassLayerDefault || cls == ColorClassErrorMarker) &&
            (lev == ColorRec::everyLayer || lev == layer))
            shown = (getField(rule, ColorRec::value) & ColorRec::hiddenBits) == 0 ? 1 : 0;
    }
    return shown;
}

BOARDDB_API void DbErrorOut(const void* record, const char* label) {
    const int32_t type = getField(record, ErrorRec::errorType);
    // Type 34 and damaged types have no name; the dump shows the number instead.
    char name[64];
    if (type >= 1 && type <= 33)
        std::snprintf(name, sizeof name, "%s", LangStr(ErrorTypeName(type)));
    else
        std::snprintf(name, sizeof name, "type %d", int(type));
    char line[400];
    std::snprintf(line, sizeof line, "%s: Error type = %s", label, name);
    debugLine(line);
    std::snprintf(line, sizeof line, "%s: x=%ld, y=%ld, lev=%d", name, long(getField(record, ErrorRec::x)),
                  long(getField(record, ErrorRec::y)), getField(record, ErrorRec::layer));
    debugLine(line);
}

} // namespace boarddb::rec
