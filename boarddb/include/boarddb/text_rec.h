#pragma once
// The text record (kind 14): a string drawn with the stroke font on one layer, free on the
// board or owned by a footprint or a component. 156 bytes, the same in the buffers of TextGet
// and TextPut and as the payload of a kind-14 record in the record files. Owned texts hold
// their origin relative to the owner's origin.

#include "boarddb/record_field.h"

namespace boarddb {

struct TextRec {
    static constexpr int32_t size = 156;
    static constexpr RecField<int32_t> name{0}; // NameId; -1 asks the put to name the text by its unique id
    static constexpr RecField<int32_t> uid{4};  // unique id: 0 until the first put
    static constexpr RecBox extents{8};         // computed from the stroke segments
    static constexpr int32_t maxLength = 100;   // characters of the string
    static constexpr RecField<int32_t> strokeWidth{24}; // base units
    static constexpr RecField<int32_t> height{28};      // character height, base units
    static constexpr RecField<int32_t> x{32}; // origin, relative to a component's origin for its texts
    static constexpr RecField<int32_t> y{36};
    static constexpr RecField<int32_t> radius{40};   // 0 for straight text, else the circle it runs along
    static constexpr RecField<int16_t> rotation{44}; // arc minutes
    static constexpr RecField<int16_t> owner{
        46}; // a footprint id when positive, minus a component id when negative, 0 the board
    static constexpr RecField<int16_t> charWidth{48};    // per cent, 1..1000
    static constexpr RecField<int16_t> charRotation{50}; // arc minutes
    static constexpr RecField<uint8_t> layer{52};
    static constexpr RecField<uint8_t> textType{53}; // TextType*
    static constexpr RecField<uint8_t> flags{54};    // TextFlag* bits
    static constexpr RecBytes text{55, 101};         // zero-terminated, at most 100 characters
};
static_assert(TextRec::text.end() == TextRec::size && TextRec::text.size == TextRec::maxLength + 1);

// Values of TextRec::textType: what the displayed string is.
inline constexpr uint8_t TextTypeFree = 0;      // the string itself
inline constexpr uint8_t TextTypeRefDes = 1;    // the component's reference designator ("&Comp")
inline constexpr uint8_t TextTypeFootprint = 2; // the footprint's name (the original's when derived)
inline constexpr uint8_t TextTypePackage = 3;   // the package name, else the part name ("&Pack")
inline constexpr uint8_t TextTypePinName = 4;   // the string itself; duplicates compare the string
inline constexpr uint8_t TextTypeAttribute = 5; // the value of the component attribute the string names
inline constexpr uint8_t TextTypeFootprintDetail = 6;
inline constexpr uint8_t TextTypeValue = 7; // the component's value
inline constexpr uint8_t TextTypeAny = 8;   // the largest type; colour rules take it for any type

// Bits of TextRec::flags.
inline constexpr uint8_t TextFlagMirrored = 0x01; // characters mirrored in x
inline constexpr uint8_t TextFlagNoExtents =
    0x40; // kept out of the design extents, not copied with a footprint

} // namespace boarddb
