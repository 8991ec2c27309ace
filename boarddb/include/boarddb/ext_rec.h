#pragma once
// Extended records (kind 27): typed records of any length attached to the design by a 32-bit
// key, the unique id of their owner; and the caller's cursor that walks them.

#include "boarddb/record_field.h"

namespace boarddb {

struct ExtRec {
    static constexpr int32_t headerSize = 8;
    static constexpr RecField<uint16_t> type{0};   // record type
    static constexpr RecField<uint16_t> length{2}; // total length in bytes, header included
    static constexpr RecField<int32_t> key{4};     // the owner's unique id
    // The payload runs from byte 8 to the length.
};
static_assert(ExtRec::key.end() == ExtRec::headerSize);

// Extended records that hold names (the stackup, for one) keep their count and their NameIds
// after the header; in record files these names travel as the Name records in front of it.
struct ExtNames {
    static constexpr RecField<int32_t> count{8}; // number of NameIds that follow
    static constexpr RecArray names{12, 4};      // NameId each
    // The names a record of `length` bytes can hold.
    static constexpr int32_t capacity(int32_t length) {
        return length < int32_t(names.offset) ? 0 : (length - int32_t(names.offset)) / int32_t(names.stride);
    }
};
static_assert(ExtNames::count.end() == ExtNames::names.offset);

// The cursor of GetFirstExtendedRecord and its relatives: 6 bytes the caller keeps.
struct ExtCursor {
    static constexpr int32_t size = 6;
    static constexpr RecField<uint16_t> type{0}; // type being walked; 0 at the end
    static constexpr RecField<int32_t> key{2};   // key of the next record of that type; 0 when none
};
static_assert(ExtCursor::key.end() == ExtCursor::size);

} // namespace boarddb
