// Functions the record modules call in one another, beside their exports.
#pragma once

#include "record_bytes.h"
#include "records_state.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace boarddb::rec {

// Components.
uint8_t* compSlot(RecordsState& s, int32_t id);
// map[old] = new id (0 or less: deleted) for ids 1..map.size() - 1.
void compRenumberRefs(const std::vector<int32_t>& map);
void compInit();
// Whether deletions made inside an open edit level still wait for their renumbering.
bool compRenumberPending();

// Connections.
void connInit();
void connNetLink(RecordsState& s, int32_t id, int32_t net);
void connNetUnlink(RecordsState& s, int32_t id, int32_t net);
void connNetFlagsUpdate(int32_t net, const uint8_t* netRecord);
// Connections followed a renumbering of their own ids by table[old] (count entries).
void connIdsRenumbered(const int16_t* table, int32_t count, int32_t newCount);

// Nets.
void netInit();
uint8_t* netSlot(RecordsState& s, int32_t id);
void netMarkReconnect(int32_t net);

// Footprints, packages, padstacks, layers.
void symInit();
void packInit();
void thruInit();
void levInit();
const uint8_t* thruRecord(int32_t id);
const uint8_t* symPads(RecordsState& s, int32_t id);

// Attributes and extended records.
void attrInit();
void extInit();
bool attrFind(const uint8_t* keyRecord, uint8_t* out);

// Edit store.
bool altHeld(int32_t kind, int32_t id);
// Entries of the kind follow a renumbering of its ids by table[old] (count entries); an entry
// whose object was deleted (its new id above newCount) is detached from that number.
void altRenumber(int32_t kind, const int16_t* table, int32_t count, int32_t newCount);
void altClose(RecordsState& s);

// Obstacles and texts owned by footprints (positive owner) or components (negative owner)
// follow a renumbering of their owner kind: deleted when it maps to 0 or less, else rewritten.
void followOwners(int32_t ownerKind, const std::vector<int32_t>& map);

// The lowest id 1..count whose record has the 32-bit value at the offset, 0 when none.
template <class RecordOf>
int32_t firstWith32(int32_t count, RecordOf recordOf, size_t offset, int32_t value) {
    for (int32_t id = 1; id <= count; ++id) {
        if (rd32(recordOf(id), offset) == value)
            return id;
    }
    return 0;
}

// A unique id for a record put without one (32-bit at byte 4).
inline void ensureUid(uint8_t* record, int32_t (*newUid)()) {
    if (rd32(record, 4) == 0)
        wr32(record, 4, newUid());
}

// Stores n elements (pads, pins) of `size` bytes into a slot's array; a count other than the
// stored one gets a fresh array (the old one stays valid for pointers taken earlier).
inline void storeElements(Arena& arena, uint8_t*& array, int32_t storedCount, int32_t n, size_t size,
                          const uint8_t* from) {
    if (n <= 0)
        return;
    if (n != storedCount || !array)
        array = arena.alloc(size * size_t(n));
    std::memcpy(array, from, size * size_t(n));
}

// Whether a record module serves the kind through the generic operations.
bool kindServed(int32_t kind);

} // namespace boarddb::rec
