#pragma once
// The text record (kind 14): a string drawn with the stroke font on one layer, free on the
// board or owned by a footprint or a component. 156 bytes, as far as the record families read
// and write it.

#include "boarddb/record_field.h"

namespace boarddb {

struct TextRec {
    static constexpr int32_t size = 156;
    static constexpr RecField<int32_t> name{0}; // NameId; -1 asks the put to name the text by its unique id
    static constexpr RecField<int32_t> uid{4};  // unique id: 0 until the first put
    static constexpr RecBox extents{8};         // computed from the stroke segments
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
    static constexpr RecField<uint8_t> textType{53}; // 0..8
    static constexpr RecField<uint8_t> flags{54};
    static constexpr RecBytes text{55, 101}; // zero-terminated, at most 100 characters
};
static_assert(TextRec::text.end() == TextRec::size);

} // namespace boarddb
