// What the record modules share beside their own families' internal headers: the generic
// operations' view of the kinds, owners that follow renumberings and unique ids.
#pragma once

#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"

#include <cstdint>
#include <vector>

namespace boarddb::rec {

// Kinds handled by the edit store and the generic operations: 1..kMaxKind.
inline constexpr int32_t kMaxKind = DbKind::Resizable;

// Whether a record module serves the kind through the generic operations.
bool kindServed(int32_t kind);
// Which of the generic operations (UnionCreate, UnionDelete, UnionGet, UnionPut) reach a
// module for the kind. The record files save and load every kind whose module serves them.
struct KindAccess {
    bool create = false, erase = false, get = false, put = false;
};
KindAccess kindAccess(int32_t kind);
// The number of objects of a kind with dense ids 1..count (layers: the layer count), as the
// design header keeps it; -1 for the kinds that are not counted there.
int32_t kindCount(int32_t kind);

// Pin maps are found by a component's unique id and a pin name; their module registers the two
// operations the record files need.
struct PinMapAccess {
    // The pin map of (component unique id, pin NameId) into out (16 bytes); 1 when found.
    int32_t (*get)(int32_t componentUid, int32_t pinName, void* out) = nullptr;
    // Adds or replaces a pin map.
    void (*put)(const void* record) = nullptr;
};
void registerPinMapAccess(const PinMapAccess& access);
// The registered operations, or null while no module serves pin maps.
const PinMapAccess* pinMapAccess();

// Obstacles and texts owned by footprints (positive owner) or components (negative owner)
// follow a renumbering of their owner kind: deleted when it maps to 0 or less, else rewritten.
void followOwners(int32_t ownerKind, const std::vector<int32_t>& map);

// Gives a record put without a unique id a new one.
inline void ensureUid(void* record, RecField<int32_t> uid) {
    if (getField(record, uid) == 0)
        setField(record, uid, createUid());
}

// A name id for the decimal number n: the name table encodes 0..30000 as 30001 + n.
inline int32_t numberNameId(int32_t n) {
    return 30001 + n;
}

inline uint8_t* bytes(void* p) {
    return static_cast<uint8_t*>(p);
}
inline const uint8_t* bytes(const void* p) {
    return static_cast<const uint8_t*>(p);
}

} // namespace boarddb::rec
