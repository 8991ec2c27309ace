#pragma once
// The colour rule record (kind 16): the colour of one class of objects on one layer. 12 bytes,
// as the record files carry them; reports hold 64 of them each.

#include "boarddb/record_field.h"

namespace boarddb {

struct ColorRec {
    static constexpr int32_t size = 12;
    static constexpr uint8_t everyLayer = 255;
    static constexpr RecField<uint8_t> objectClass{0}; // what is coloured
    static constexpr RecField<uint8_t> subKind{1};     // obstacle or text kind for those classes, else 0
    static constexpr RecField<uint8_t> layer{2};       // or everyLayer
    static constexpr RecField<uint8_t> group{3};
    static constexpr RecBytes reserved{4, 4};     // kept as stored
    static constexpr RecField<uint32_t> value{8}; // red bits 0..7, green 8..15, blue 16..23; bits 28..31 hide
};
static_assert(ColorRec::value.end() == ColorRec::size);

} // namespace boarddb
