#include "boarddb/union_access.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <algorithm>
#include <cstring>

namespace boarddb::rec {
namespace {

using TypeMap = std::map<uint16_t, std::vector<ExtEntry>>;

int32_t copyOut(const ExtEntry& e, void* buffer, int32_t maxLength) {
    const int32_t n = std::min<int32_t>(maxLength, int32_t(e.data.size()));
    if (n > 0)
        std::memcpy(buffer, e.data.data(), size_t(n));
    return std::max(n, 0);
}

const ExtEntry* firstLive(const std::vector<ExtEntry>& list, size_t from = 0) {
    for (size_t i = from; i < list.size(); ++i) {
        if (list[i].live)
            return &list[i];
    }
    return nullptr;
}

// Sets the cursor to the type and the key of the live entry after `e` (0 when none).
void advance(uint8_t* cursor, uint16_t type, const std::vector<ExtEntry>& list, const ExtEntry& e) {
    const ExtEntry* next = firstLive(list, size_t(&e - list.data()) + 1);
    wr16(cursor, 0, type);
    wr32(cursor, 2, next ? next->key : 0);
}

const ExtEntry* findLive(const std::vector<ExtEntry>& list, int32_t key) {
    for (const auto& e : list) {
        if (e.live && e.key == key)
            return &e;
    }
    return nullptr;
}

TypeMap& store() {
    return activeState(5239093).ext;
}

} // namespace

void extInit() {
    activeState(5239093).ext.clear();
}

} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" void PutExtendedRecord(const void* record) {
    const uint8_t* r = bytes(record);
    const uint16_t type = rdu16(r, 0);
    const uint16_t length = std::max<uint16_t>(8, rdu16(r, 2));
    const int32_t key = rd32(r, 4);
    auto& list = store()[type];
    for (auto& e : list) {
        if (e.live && e.key == key) {
            e.data.assign(r, r + length);
            return;
        }
    }
    auto at =
        std::find_if(list.begin(), list.end(), [&](const ExtEntry& e) { return e.live && e.key > key; });
    list.insert(at, ExtEntry{key, true, std::vector<uint8_t>(r, r + length)});
}

extern "C" int32_t DelExtendedRecord(const void* record) {
    const uint8_t* r = bytes(record);
    TypeMap& types = store();
    auto it = types.find(rdu16(r, 0));
    if (it == types.end())
        return 0;
    for (auto& e : it->second) {
        if (e.live && e.key == rd32(r, 4)) {
            e.live = false;
            e.data.clear();
            const bool anyLive = std::any_of(types.begin(), types.end(),
                                             [](const auto& t) { return firstLive(t.second) != nullptr; });
            if (!anyLive)
                types.clear();
            return 1;
        }
    }
    return 0;
}

extern "C" int32_t GetFirstExtendedRecord(void* cursor, void* buffer, int32_t maxLength) {
    uint8_t* c = bytes(cursor);
    for (const auto& [type, list] : store()) {
        if (const ExtEntry* e = firstLive(list)) {
            const int32_t n = copyOut(*e, buffer, maxLength);
            advance(c, type, list, *e);
            return n;
        }
    }
    wr16(c, 0, 0);
    wr32(c, 2, 0);
    return 0;
}

extern "C" int32_t GetNextExtendedRecord(void* cursor, void* buffer, int32_t maxLength) {
    uint8_t* c = bytes(cursor);
    const uint16_t type = rdu16(c, 0);
    if (type == 0)
        return 0;
    TypeMap& types = store();
    const int32_t key = rd32(c, 2);
    auto it = types.find(type);
    if (key != 0 && it != types.end()) {
        if (const ExtEntry* e = findLive(it->second, key)) {
            const int32_t n = copyOut(*e, buffer, maxLength);
            advance(c, type, it->second, *e);
            return n;
        }
    }
    // The cursor's type is done (or its entry went away): go on with the next type.
    for (auto next = types.upper_bound(type); next != types.end(); ++next) {
        if (const ExtEntry* e = firstLive(next->second)) {
            const int32_t n = copyOut(*e, buffer, maxLength);
            advance(c, next->first, next->second, *e);
            return n;
        }
    }
    wr16(c, 0, 0);
    return 0;
}

extern "C" int32_t GetFirstExtRecType(void* cursor, void* buffer, int32_t maxLength, int32_t type) {
    uint8_t* c = bytes(cursor);
    TypeMap& types = store();
    auto it = types.find(uint16_t(type));
    wr16(c, 0, it == types.end() ? 0 : type);
    wr32(c, 2, 0);
    if (it == types.end())
        return 0;
    const ExtEntry* e = firstLive(it->second);
    if (!e)
        return 0;
    const int32_t n = copyOut(*e, buffer, maxLength);
    advance(c, uint16_t(type), it->second, *e);
    return n;
}

extern "C" int32_t GetNextExtRecType(void* cursor, void* buffer, int32_t maxLength) {
    uint8_t* c = bytes(cursor);
    const uint16_t type = rdu16(c, 0);
    const int32_t key = rd32(c, 2);
    if (type == 0 || key == 0)
        return 0;
    TypeMap& types = store();
    auto it = types.find(type);
    const ExtEntry* e = it == types.end() ? nullptr : findLive(it->second, key);
    if (!e) {
        wr32(c, 2, 0);
        return 0;
    }
    const int32_t n = copyOut(*e, buffer, maxLength);
    advance(c, type, it->second, *e);
    return n;
}
