#pragma once
// The aperture record (kind 24): one aperture of the photoplot list. 16 bytes, as the record
// files carry them.

#include "boarddb/record_field.h"

namespace boarddb {

struct AppRec {
    static constexpr int32_t size = 16;
    static constexpr RecField<int16_t> dCode{0};   // 10..2001
    static constexpr RecField<uint8_t> appKind{2}; // 1 drawn, 2 flashed, 0 other
    static constexpr RecField<uint8_t> shape{3};   // as the padstacks' pad shapes
    static constexpr RecField<int32_t> width{4};   // base units
    static constexpr RecField<int32_t> height{8};  // base units
    static constexpr RecField<int16_t> angle{12};  // arc minutes
    static constexpr RecField<int16_t> flags{14};  // 0x2 generated, 0x4 large thermal
};
static_assert(AppRec::flags.end() == AppRec::size);

} // namespace boarddb
