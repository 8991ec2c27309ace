#pragma once
// The obstacle record (kind 13): an outline or area on a layer, owned by the board, a
// footprint or a component. 52 bytes and 20 per corner, as far as the record families and the
// geometry read and write it.

#include "boarddb/record_field.h"

namespace boarddb {

struct ObsRec {
    static constexpr int32_t headerSize = 52;
    static constexpr int32_t maxCorners = 1000;
    static constexpr int32_t bufferSize = 20072; // a header and 1001 corners
    static constexpr int16_t noNet = -32767;     // net of an obstacle that belongs to no net
    static constexpr RecField<int32_t> name{0};  // NameId
    static constexpr RecField<int32_t> uid{4};   // unique id
    static constexpr RecBox extents{8};
    static constexpr RecField<int32_t> width{24};    // base units
    static constexpr RecField<int32_t> length28{28}; // a second length, base units
    static constexpr RecField<uint8_t> layer{32};    // 0 for all layers
    static constexpr RecField<uint8_t> obsKind{33};  // ObsKind*
    static constexpr RecField<int16_t> flags{36};    // ObsFlag* bits
    static constexpr RecField<int16_t> net{38};      // net id, or noNet
    static constexpr RecField<int16_t> owner{
        40}; // a footprint id when positive, minus a component id when negative, 0 the board
    static constexpr RecField<int16_t> connFlags{42};   // flags of the connection the obstacle was made from
    static constexpr RecField<int16_t> cornerCount{46}; // 0..1000
    static constexpr RecField<int32_t> length48{48};    // a length, base units
    static constexpr RecArray corners{52, 20};          // ObsCorner each

    static constexpr int32_t sizeFor(int32_t n) { return static_cast<int32_t>(corners.at(n)); }
};
static_assert(ObsRec::length48.end() == ObsRec::headerSize && ObsRec::corners.offset == ObsRec::headerSize);
static_assert(ObsRec::sizeFor(ObsRec::maxCorners + 1) == ObsRec::bufferSize);

// One corner of an outline.
struct ObsCorner {
    static constexpr int32_t size = 20;
    static constexpr RecField<int32_t> x{0}; // base units
    static constexpr RecField<int32_t> y{4};
    static constexpr RecField<int32_t> width{8};
    static constexpr RecField<int16_t> flags{14}; // ObsCorner* bits
};
static_assert(ObsRec::corners.stride == ObsCorner::size);

// Values of ObsRec::obsKind.
inline constexpr uint8_t ObsKindBoardOutline = 4;
inline constexpr uint8_t ObsKindComponentOutline = 10;
inline constexpr uint8_t ObsKindBlockBorder = 21;

// Bits of ObsRec::flags.
inline constexpr int16_t ObsFlagGenerated = 0x1; // a generated outline
inline constexpr int16_t ObsFlagArcs = 0x2;      // the outline holds arcs
inline constexpr int16_t ObsFlagCircle = 0x4;
inline constexpr int16_t ObsFlagFromConnection = 0x200;
inline constexpr int16_t ObsFlagTeardrop = 0x400;
inline constexpr int16_t ObsFlagNotCopied = 0x800; // never joins a block and is not copied between databases

// Bits of ObsCorner::flags: the two arc directions.
inline constexpr int16_t ObsCornerClockwise = 0x10;
inline constexpr int16_t ObsCornerCounterClockwise = 0x20;

} // namespace boarddb
