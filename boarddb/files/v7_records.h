#pragma once
// Conversion of footprints, nets, connections, obstacles and attributes between the V7 layouts
// of older files (v7_rec.h) and the current ones. `f` is the design's unit factor.

#include <cstdint>

namespace boarddb::files {

// A V7 footprint into a current one (`out` holds SymRec::bufferSize bytes). The rest of every
// pad is zeroed. With `clearKindFlags` the free-via and test-point flags are cleared; with a
// `headScale` other than 0 the head offsets at bytes 24 and 28 are multiplied by it.
void symFromV7(const uint8_t* v7, uint8_t* out, bool clearKindFlags, int32_t headScale);
void netFromV7(const uint8_t* v7, uint8_t* out, int32_t f);
void connFromV7(const uint8_t* v7, uint8_t* out, int32_t f);
void obsFromV7(const uint8_t* v7, uint8_t* out, int32_t f);
// Clears what the current attribute has beyond the V7 one.
void attrFromV7(uint8_t* record);

// The V7 form of a current record, into `out` (a union buffer).
void symToV7(const uint8_t* current, uint8_t* out);
void netToV7(const uint8_t* current, uint8_t* out, int32_t f);
void connToV7(const uint8_t* current, uint8_t* out, int32_t f);
void obsToV7(const uint8_t* current, uint8_t* out, int32_t f);

// Whether a kind has a V7 layout of its own.
bool hasV7Layout(int32_t kind);
// Converts a current record of the kind to V7 in place (kinds without a V7 layout stay).
void toV7InPlace(int32_t kind, uint8_t* record, int32_t f);

} // namespace boarddb::files
