#pragma once
// The attribute record (kind 17): a keyed value attached to an object. 52 bytes, the same in
// the buffers of AttrGet, AttrPut and AttrNext and as the payload of a kind-17 record in the
// record files. An attribute is identified by key, major kind, major id and minor id; one whose
// string and number are both 0 is empty, which is how an attribute is removed.

#include "boarddb/record_field.h"

namespace boarddb {

struct AttrRec {
    static constexpr int32_t size = 52;
    static constexpr RecField<uint8_t> key{0};       // what the attribute is (AttrKey* for those read here)
    static constexpr RecField<uint8_t> majorKind{1}; // record kind of the owning object
    static constexpr RecField<uint8_t> minorKind{2}; // kind or class of the second key, 0 for none
    static constexpr RecField<uint8_t> flags{3};     // replaced together with the values
    static constexpr RecField<int16_t> majorId{4};   // id of the owning object
    static constexpr RecField<int16_t> minorId{6};   // id or number of the second key, 0 for none
    static constexpr RecField<int32_t> text{8};      // string value (NameId)
    static constexpr RecBytes reserved12{12, 4};     // kept as stored
    static constexpr RecField<int32_t> number{16};   // numeric value
    static constexpr RecBytes reserved20{20, 32};    // kept as stored
};
static_assert(AttrRec::reserved20.end() == AttrRec::size);

// Keys that the library itself reads.
inline constexpr uint8_t AttrKeyAlternateFootprint = 1; // of a component: minor id an alternate footprint
inline constexpr uint8_t AttrKeyJumperLength = 2;       // a length; of a layer: its jumper length
inline constexpr uint8_t AttrKeyFlagged3 = 3;           // putting one sets DbFlagAttrKey3 in the header
inline constexpr uint8_t AttrKeyNetVia = 7;             // of a net: the via padstack in the minor id
inline constexpr uint8_t AttrKeyNetLayer12 = 12;        // of a net on a layer (minor id)
inline constexpr uint8_t AttrKeyNetLayer16 = 16;        // of a net on a layer; a length
inline constexpr uint8_t AttrKeyNetLayerWidth = 18;     // of a net on a layer: a track width
inline constexpr uint8_t AttrKeyUser = 19;              // a component's user attribute, by number

} // namespace boarddb
