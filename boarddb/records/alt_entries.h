// Walking and marking the entries of the open edit level through the store's exports, for the
// editing code that works on what a level holds (via conversions, reuse blocks, node graph).
#pragma once

#include "boarddb/edit_store.h"

#include <cstdint>
#include <vector>

namespace boarddb::rec {

// One entry: its place, the caller's view and its record.
struct AltItem {
    int32_t position = 0;
    AltView view{};
    std::vector<uint8_t> rec;

    bool deleted() const { return view.flags & kAltViewDelete; }
    bool has(uint16_t flag) const { return view.flags & flag; }
};

AltItem altItem(int32_t position);
// Every entry of the kind, in the store's order.
std::vector<AltItem> altItems(int32_t kind);
// Sets and clears view flags of the entry at the position.
void altMark(int32_t position, uint16_t set, uint16_t clear = 0);
// Writes the record back into its entry, flags as the item's view has them.
void altWrite(AltItem& item);
// Puts the record into the level and gives its entry the flags.
int32_t altPutMarked(int32_t kind, int32_t id, const void* record, uint16_t set, uint16_t clear = 0);
// The highest id of the kind that the level holds (deleted entries only when asked), or 0.
int32_t altHighestId(int32_t kind, bool withDeleted);

} // namespace boarddb::rec
