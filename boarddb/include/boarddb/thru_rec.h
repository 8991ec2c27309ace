#pragma once
// The padstack record (kind 7): the copper of a pad or via on every layer, one pad definition
// per layer 0..30. Always 756 bytes, the same in the buffers of ThruGet and ThruPut and as the
// payload of a kind-7 record in the record files.

#include "boarddb/record_field.h"

namespace boarddb {

struct ThruRec {
    static constexpr int32_t size = 756;
    static constexpr int32_t layerSlots = 31;         // pad definitions of layers 0..30
    static constexpr RecField<int32_t> name{0};       // NameId
    static constexpr RecField<int32_t> uid{4};        // unique id: 0 until the first put
    static constexpr RecField<int16_t> flags{8};      // ThruFlagCopied bits go into every pad's flags
    static constexpr RecField<int16_t> setting10{10}; // kept unchanged
    static constexpr RecArray pads{12, 24};           // ThruPad of layer L at element L
};
static_assert(ThruRec::pads.at(ThruRec::layerSlots) == uint32_t(ThruRec::size));

// The pad definition of one layer.
struct ThruPad {
    static constexpr int32_t size = 24;
    // The four extents from the pad's reference point, counter-clockwise: left, bottom, right,
    // top (extent 0..3), so that a quarter turn shifts them by one place.
    static constexpr RecBox extents{0};
    static constexpr RecField<int32_t> further{16};  // a further length, rescaled, compared and copied
    static constexpr RecField<uint8_t> shape{20};    // ThruShape*
    static constexpr RecField<uint8_t> flags{21};    // ThruPadFlag* bits
    static constexpr RecField<int16_t> rotation{22}; // arc minutes
    static constexpr RecField<int32_t> extent(int32_t i) {
        return {extents.offset + 4 * static_cast<uint32_t>(i)};
    }
};
static_assert(ThruPad::rotation.end() == ThruPad::size && ThruRec::pads.stride == ThruPad::size);

// Values of ThruPad::shape.
inline constexpr uint8_t ThruShapeNone = 0;
inline constexpr uint8_t ThruShapeRound = 1;
inline constexpr uint8_t ThruShapeSquare = 2;
inline constexpr uint8_t ThruShapeOblong = 3;
inline constexpr uint8_t ThruShapeRectangle = 4;
inline constexpr uint8_t ThruShapeOval = 5;
inline constexpr uint8_t ThruShapeThermal = 6;
inline constexpr uint8_t ThruShapeAnnular = 7;

// Bits of ThruRec::flags.
inline constexpr int16_t ThruFlagTestPoint = 0x0001; // a test-point padstack
inline constexpr int16_t ThruFlagBlock = 0x0010;     // the padstack of a reuse block's master
// The bits that ThruPut copies into every pad's flags.
inline constexpr int16_t ThruFlagCopied = 0x0004 | 0x0008;

// Bits of ThruPad::flags.
inline constexpr uint8_t ThruPadEnlarge = 0x01; // enlarged to the reference layer's pad when read (derived)
inline constexpr uint8_t ThruPadCopiedFlags = 0x04 | 0x08; // copies of ThruFlagCopied
inline constexpr uint8_t ThruPadOff = 0x40;                // pad switched off
inline constexpr uint8_t ThruPadRefused = 0x80;            // ThruPut refuses a pad with it

} // namespace boarddb
