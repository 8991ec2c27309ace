// References between records: which record fields name objects of another kind, and the
// rewriting of those fields after the ids of a kind were renumbered.
#pragma once

#include <cstdint>

namespace boarddb::rec {

// Whether (kind, id) names an object of the database: 1 <= id <= the kind's count.
bool recordExists(int32_t kind, int32_t id);

// Rewrites each reference of `record` (of kind recKind) to an object of kind k whose old id lies
// in 1..count by table[old].
void renumberRecordRefs(int32_t k, const int16_t* table, int32_t count, int32_t recKind, uint8_t* record);
// False when renumberRecordRefs(k, ...) leaves every record of recKind as it is (no field of it
// names an object of kind k); true also where it ends fatally.
bool recordMayRefer(int32_t recKind, int32_t k);

// The attributes and the edit store follow a renumbering of the ids of `kind` by table[old]
// (ids 1..count renumbered, 1..newCount valid afterwards): attributes of objects now above
// newCount are emptied and edit-store entries of them detached from their number.
void followRenumbering(int32_t kind, const int16_t* table, int32_t count, int32_t newCount);

// After a deletion that moved the last object (old id `last`) into the place of the deleted
// `id`: the moved object's attributes and edit-store entries follow it, and those of the
// deleted object are dropped, so that no later object inherits them. `table` is the identity
// over 0..last with id and last exchanged; the edit store visits only the entries of those two
// ids and of the kinds whose records name objects of `kind`.
void followLastIntoGap(int32_t kind, int32_t id, int32_t last, const int16_t* table);
void followLastIntoGap(int32_t kind, int32_t id, int32_t last);

} // namespace boarddb::rec
