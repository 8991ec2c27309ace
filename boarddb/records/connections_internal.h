// What the other record modules call in the connections module.
#pragma once

#include "boarddb/record_field.h"

#include <cstdint>

namespace boarddb::rec {

struct RecordsState;

void connInit();
// Net lists: id enters the head of the net's list, or leaves it.
void connNetLink(RecordsState& s, int32_t id, int32_t net);
void connNetUnlink(RecordsState& s, int32_t id, int32_t net);
// The flags that the connections of the net take from it, after the net's flags changed.
void connNetFlagsUpdate(int32_t net, const uint8_t* netRecord);
// Deletes the listed connections together: list[0] is the count, list[1..] the ids.
void ConnDeleteList(const int16_t* list);
// Derives the record's flags (and missing widths) from its net and its corners.
void ConnFlagsFromNet(void* record);
// The extents ConnCalcMinMax gives a record of at least one corner, without writing them.
DbBox connBox(const uint8_t* record);

} // namespace boarddb::rec
