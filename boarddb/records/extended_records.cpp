/*
 * Keeps variable-length records in a map from type to a list of entries, and walks them with a
 * cursor that the caller owns. A put replaces the live entry of the same type and key or inserts a
 * new one in key order; a delete only marks the entry dead, so searches pass over dead ones. The
 * cursor names the entry to return next: a read copies that entry out and then moves the cursor to
 * the live one behind it. A next key of 0 means that the type has no more.
 */
#include "boarddb/union_access.h"

#include "db_context.h"
#include "extended_records_internal.h"
#include "records_internal.h"
#include "records_state.h"

#include <algorithm>
#include <cstring>

namespace boarddb::rec {
namespace {

using ExtTypeMap = std::map<uint16_t, std::vector<ExtEntry>>;

// Returns the number of bytes copied, not the record's full size: a 40-byte record read with
// maxLength 16 gives 16, so the result does not show that it was cut. A zero or negative maxLength
// copies nothing and gives 0.
int32_t copyExtOut(const ExtEntry& e, void* buffer, int32_t maxLength) {
    const int32_t n = std::min<int32_t>(maxLength, int32_t(e.data.size()));
    if (n > 0)
        std::memcpy(buffer, e.data.data(), size_t(n));
    return std::max(n, 0);
}

const ExtEntry* firstLiveExt(const std::vector<ExtEntry>& list, size_t from = 0) {
    for (size_t i = from; i < list.size(); ++i) {
        if (list[i].live)
            return &list[i];
    }
    return nullptr;
}

// Sets the cursor to the type and the key of the live entry after `e` (0 when none).
void advanceExtCursor(uint8_t* cursor, uint16_t type, const std::vector<ExtEntry>& list, const ExtEntry& e) {
    // `e` must be an element of `list` itself, since its index comes from pointer subtraction; a
    // copy of the entry would not do.
    const ExtEntry* next = firstLiveExt(list, size_t(&e - list.data()) + 1);
    setField(cursor, ExtCursor::type, type);
    setField(cursor, ExtCursor::key, next ? next->key : 0);
}

const ExtEntry* findLiveExt(const std::vector<ExtEntry>& list, int32_t key) {
    for (const auto& e : list) {
        if (e.live && e.key == key)
            return &e;
    }
    return nullptr;
}

ExtTypeMap& extStore() {
    return activeState(5239093).ext;
}

// Ends a cursor: no type, no next key.
void endCursor(uint8_t* cursor) {
    setField(cursor, ExtCursor::type, 0);
    setField(cursor, ExtCursor::key, 0);
}

} // namespace

void extInit() {
    activeState(5239093).ext.clear();
}

BOARDDB_API void PutExtendedRecord(const void* record) {
    const uint8_t* r = bytes(record);
    const uint16_t type = getField(r, ExtRec::type);
    // A length field below the header size is raised to it, so at least a whole header is read
    // from the caller's record and stored.
    const uint16_t length = std::max<uint16_t>(ExtRec::headerSize, getField(r, ExtRec::length));
    const int32_t key = getField(r, ExtRec::key);
    auto& list = extStore()[type];
    for (auto& e : list) {
        if (e.live && e.key == key) {
            e.data.assign(r, r + length);
            return;
        }
    }
    // Inserting before the first live entry with a larger key keeps the live keys ascending: key 5
    // put into 3, 7 lands between them. Without a larger key it goes to the end.
    auto at =
        std::find_if(list.begin(), list.end(), [&](const ExtEntry& e) { return e.live && e.key > key; });
    list.insert(at, ExtEntry{key, true, std::vector<uint8_t>(r, r + length)});
}

BOARDDB_API int32_t DelExtendedRecord(const void* record) {
    const uint8_t* r = bytes(record);
    ExtTypeMap& types = extStore();
    auto it = types.find(getField(r, ExtRec::type));
    if (it == types.end())
        return 0;
    for (auto& e : it->second) {
        if (e.live && e.key == getField(r, ExtRec::key)) {
            e.live = false;
            e.data.clear();
            // Dead entries stay in their lists until no type has a live one left; then the whole
            // map is emptied at once.
            const bool anyLive = std::any_of(types.begin(), types.end(),
                                             [](const auto& t) { return firstLiveExt(t.second) != nullptr; });
            if (!anyLive)
                types.clear();
            return 1;
        }
    }
    return 0;
}

BOARDDB_API int32_t GetFirstExtendedRecord(void* cursor, void* buffer, int32_t maxLength) {
    uint8_t* c = bytes(cursor);
    for (const auto& [type, list] : extStore()) {
        if (const ExtEntry* e = firstLiveExt(list)) {
            const int32_t n = copyExtOut(*e, buffer, maxLength);
            advanceExtCursor(c, type, list, *e);
            return n;
        }
    }
    endCursor(c);
    return 0;
}

BOARDDB_API int32_t GetNextExtendedRecord(void* cursor, void* buffer, int32_t maxLength) {
    uint8_t* c = bytes(cursor);
    const uint16_t type = getField(c, ExtCursor::type);
    if (type == 0)
        return 0;
    ExtTypeMap& types = extStore();
    const int32_t key = getField(c, ExtCursor::key);
    auto it = types.find(type);
    if (key != 0 && it != types.end()) {
        if (const ExtEntry* e = findLiveExt(it->second, key)) {
            const int32_t n = copyExtOut(*e, buffer, maxLength);
            advanceExtCursor(c, type, it->second, *e);
            return n;
        }
    }
    // The cursor's type is done (or its entry went away): go on with the next type.
    for (auto next = types.upper_bound(type); next != types.end(); ++next) {
        if (const ExtEntry* e = firstLiveExt(next->second)) {
            const int32_t n = copyExtOut(*e, buffer, maxLength);
            advanceExtCursor(c, next->first, next->second, *e);
            return n;
        }
    }
    // With the type at 0, further calls return 0 at once.
    setField(c, ExtCursor::type, 0);
    return 0;
}

BOARDDB_API int32_t GetFirstExtRecType(void* cursor, void* buffer, int32_t maxLength, int32_t type) {
    uint8_t* c = bytes(cursor);
    ExtTypeMap& types = extStore();
    auto it = types.find(uint16_t(type));
    // A known type stays in the cursor even when its list has no live entry; the key of 0 then
    // ends GetNextExtRecType at once.
    setField(c, ExtCursor::type, it == types.end() ? 0 : type);
    setField(c, ExtCursor::key, 0);
    if (it == types.end())
        return 0;
    const ExtEntry* e = firstLiveExt(it->second);
    if (!e)
        return 0;
    const int32_t n = copyExtOut(*e, buffer, maxLength);
    advanceExtCursor(c, uint16_t(type), it->second, *e);
    return n;
}

BOARDDB_API int32_t GetNextExtRecType(void* cursor, void* buffer, int32_t maxLength) {
    uint8_t* c = bytes(cursor);
    const uint16_t type = getField(c, ExtCursor::type);
    const int32_t key = getField(c, ExtCursor::key);
    if (type == 0 || key == 0)
        return 0;
    ExtTypeMap& types = extStore();
    auto it = types.find(type);
    const ExtEntry* e = it == types.end() ? nullptr : findLiveExt(it->second, key);
    // If the awaited entry was deleted between two calls, the walk ends here; it does not resume
    // at a later key or type.
    if (!e) {
        setField(c, ExtCursor::key, 0);
        return 0;
    }
    const int32_t n = copyExtOut(*e, buffer, maxLength);
    advanceExtCursor(c, type, it->second, *e);
    return n;
}

} // namespace boarddb::rec
