#pragma once
// Which fields of a record travel as the Name records written in front of it, in their order.
// Records never carry name strings, only NameIds that mean something in their own database:
// the writer puts one Name record per name field ahead of the record and writes the field
// itself as 0; the reader turns the Name records back into ids of its database.

#include "boarddb/record_field.h"

#include <cstdint>
#include <vector>

namespace boarddb::files {

using NameFields = std::vector<RecField<int32_t>>;

// The name fields of a record of `kind` (of `length` bytes for extended records), in file order.
// Kinds without names give none.
void recordNameFields(int32_t kind, const uint8_t* record, int32_t length, NameFields& out);

// The name fields of the design header image (file form): two per drill list entry, then,
// unless the file is in the V7 layouts, the four library names. The drill count must be at most
// 40 (the caller checks).
void designNameFields(const uint8_t* header, bool v7, NameFields& out);

} // namespace boarddb::files
