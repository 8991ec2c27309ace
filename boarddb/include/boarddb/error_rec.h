#pragma once
// The DRC error marker record (kind 19): a position, a layer, an error type and the objects
// involved. 40 bytes, as the record files carry them.

#include "boarddb/record_field.h"

namespace boarddb {

struct ErrorRec {
    static constexpr int32_t size = 40;
    static constexpr int32_t maxMarkers = 8000;
    static constexpr int32_t maxType = 34;   // the largest error type a marker may have
    static constexpr RecField<int32_t> x{0}; // base units
    static constexpr RecField<int32_t> y{4};
    static constexpr RecField<int32_t> first{8};        // reference of the first object involved
    static constexpr RecField<int32_t> second{12};      // reference of the second object
    static constexpr RecField<int16_t> firstOffset{16}; // offset within the first object
    static constexpr RecField<int16_t> secondOffset{18};
    static constexpr RecField<uint8_t> firstKind{20}; // record kind of the first object (10, 12 or 13)
    static constexpr RecField<uint8_t> secondKind{21};
    static constexpr RecField<uint8_t> errorType{22}; // 1..34
    static constexpr RecField<uint8_t> layer{23};
    static constexpr RecField<uint8_t> flags{24}; // ErrorFlag* bits
    static constexpr RecBytes reserved{25, 3};
    static constexpr RecField<int32_t> measured{28};
    static constexpr RecField<int32_t> checked{32}; // the value the measure was checked against
    static constexpr RecField<int32_t> reason{36};  // NameId of the reason text
};
static_assert(ErrorRec::reason.end() == ErrorRec::size);

// Bits of ErrorRec::flags.
inline constexpr uint8_t ErrorFlagAuthorised = 0x1;
inline constexpr uint8_t ErrorFlagMaze = 0x2;

} // namespace boarddb
