// What the other record modules call in the footprints module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

struct RecordsState;

void symInit();
// The stored pad array of a footprint, null when it has no pads.
const uint8_t* symPads(RecordsState& s, int32_t id);
// The most footprints a table can hold that starts with slots for `capacity` of them (a load
// sizes it by the file's count): it grows in steps of 250 up to 16000 slots, and the last step
// may stop short of that.
int32_t symTableReach(int32_t capacity);
// The same for the active design's table as it stands.
int32_t symTableReach();
// A new footprint of the active design, a copy of `fp` as the edit store has it that derives from
// it (or from what `fp` derives from), named after that footprint and the component: a
// component's footprint of its own. 0 when the footprint table is full.
int32_t symCopyForComponent(int32_t fp, int32_t componentName);
// The pad of the component's footprint as the footprint table stores it (footprint
// coordinates), whatever the edit store holds.
const uint8_t* symStoredPad(const void* component, int32_t pad);
// Whether the open edit levels hold the footprint: its pads are then read from there.
bool symHeldByEditStore(int32_t fp);

} // namespace boarddb::rec
