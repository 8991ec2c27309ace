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
