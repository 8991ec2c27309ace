#pragma once
// The rename and swap records of the design: attributes of key 3 on components (pin 0: the old
// designator; pin p: the other side of a swapped pin) and on nets (the old net name).

#include "report_records.h"

#include <cstdint>

namespace pcb::reports {

rec::Attr renameRecord(int kind, int32_t owner, int32_t pin);
// Empties every key-3 record of the kind (0: of every kind); the number of records emptied.
int renameRecordsClear(int majorKind);
// Whether the swap file writer has marked the pin's swap record as written.
bool renameRecordHandled(int32_t comp, int32_t pin);

} // namespace pcb::reports
