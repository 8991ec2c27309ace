#pragma once
// The aperture record (kind 24): one aperture of the photoplot list. 16 bytes, as the record
// files carry them.

#include "boarddb/record_field.h"

namespace boarddb {

struct AppRec {
    static constexpr int32_t size = 16;
    static constexpr int16_t minDCode = 10;
    static constexpr int16_t maxDCode = 2001;
    static constexpr RecField<int16_t> dCode{0};   // minDCode..maxDCode
    static constexpr RecField<uint8_t> appKind{2}; // 1 drawn, 2 flashed, 0 other
    static constexpr RecField<uint8_t> shape{3};   // as the padstacks' pad shapes
    static constexpr RecField<int32_t> width{4};   // base units
    static constexpr RecField<int32_t> height{8};  // base units
    static constexpr RecField<int16_t> angle{12};  // arc minutes
    static constexpr RecField<int16_t> flags{14};  // AppFlag* bits
    static constexpr RecField<int32_t> sortKey{0}; // D-code, kind and shape read as one value
};
static_assert(AppRec::flags.end() == AppRec::size && AppRec::sortKey.end() == AppRec::width.offset);

// Bits of AppRec::flags.
inline constexpr int16_t AppFlagGenerated = 0x2;
inline constexpr int16_t AppFlagLargeThermal = 0x4;

} // namespace boarddb
