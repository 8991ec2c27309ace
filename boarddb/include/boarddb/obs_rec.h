#pragma once
// The obstacle record (kind 13): an outline or area on a layer, owned by the board, a
// footprint or a component. A 52-byte header and 20 bytes per corner, the same in the buffers
// of ObsGet and ObsPut and as the payload of a kind-13 record in the record files. Owned
// obstacles hold their corners relative to the owner's origin.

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
    static constexpr RecField<int32_t> width{
        24}; // base units; a group number (kinds 13, 14), a height (8, 9, 15, 16)
    static constexpr RecField<int32_t> hatchSpacing{28}; // the fill lines' spacing (copper fill), base units
    static constexpr RecField<uint8_t> layer{32};     // 0 for all layers
    static constexpr RecField<uint8_t> obsKind{33};   // ObsKind*
    static constexpr RecField<uint8_t> fillStyle{34}; // ObsFillStyle* for copper
    static constexpr RecField<uint8_t> setting35{35}; // kept, compared and copied
    static constexpr RecField<int16_t> flags{36};     // ObsFlag* bits
    static constexpr RecField<int16_t> net{38};       // net id, or noNet
    static constexpr RecField<int16_t> owner{
        40}; // a footprint id when positive, minus a component id when negative, 0 the board
    static constexpr RecField<int16_t> connFlags{42};   // flags of the connection the obstacle was made from
    static constexpr RecField<int16_t> setting44{44};   // kept, compared and copied
    static constexpr RecField<int16_t> cornerCount{46}; // 1..1000 when put, 1001 after closing
    static constexpr RecField<int32_t> clearance{48};   // a pour's clearance from other nets, base units
    static constexpr RecArray corners{52, 20};          // ObsCorner each

    static constexpr int32_t sizeFor(int32_t n) { return static_cast<int32_t>(corners.at(n)); }
};
static_assert(ObsRec::clearance.end() == ObsRec::headerSize && ObsRec::corners.offset == ObsRec::headerSize);
static_assert(ObsRec::setting35.end() == ObsRec::flags.offset &&
              ObsRec::setting44.end() == ObsRec::cornerCount.offset);
static_assert(ObsRec::sizeFor(ObsRec::maxCorners + 1) == ObsRec::bufferSize);

// One corner of an outline.
struct ObsCorner {
    static constexpr int32_t size = 20;
    static constexpr RecField<int32_t> x{0}; // base units
    static constexpr RecField<int32_t> y{4};
    static constexpr RecField<int32_t> width{8};
    static constexpr RecField<uint8_t> via{12};     // kept, compared and copied
    static constexpr RecField<uint8_t> layer{13};   // kept, compared and copied
    static constexpr RecField<int16_t> flags{14};   // ObsCorner* bits
    static constexpr RecField<int16_t> value16{16}; // kept, compared and copied
    static constexpr RecField<int16_t> value18{18}; // kept, compared and copied
};
static_assert(ObsRec::corners.stride == ObsCorner::size && ObsCorner::value18.end() == ObsCorner::size);

// Values of ObsRec::obsKind. Kind 6 has no constant of its own: it is kept and treated like its
// neighbours in the kind tables.
inline constexpr uint8_t ObsKindFreeTrace = 0;
inline constexpr uint8_t ObsKindCopper = 1;
inline constexpr uint8_t ObsKindAvoid = 2;
inline constexpr uint8_t ObsKindViaKeepout = 3;
inline constexpr uint8_t ObsKindBoardOutline = 4;
inline constexpr uint8_t ObsKindTraceViaKeepout = 5;
inline constexpr uint8_t ObsKindDetail = 7;
inline constexpr uint8_t ObsKindHeightKeepin = 8;
inline constexpr uint8_t ObsKindHeightKeepout = 9;
inline constexpr uint8_t ObsKindComponentOutline = 10; // the place outline
inline constexpr uint8_t ObsKindInsertionOutline = 11;
inline constexpr uint8_t ObsKindPlacementMatrix = 12; // a grid: x and y values sorted apart
inline constexpr uint8_t ObsKindGroupKeepin = 13;     // width holds the group number
inline constexpr uint8_t ObsKindGroupKeepout = 14;    // width holds the group number
inline constexpr uint8_t ObsKindHeightKeepin2 = 15;
inline constexpr uint8_t ObsKindHeightKeepout2 = 16;
inline constexpr uint8_t ObsKindCopperVoid = 17;
inline constexpr uint8_t ObsKindCopperPour = 18;
inline constexpr uint8_t ObsKindShavable = 19; // copper whose near edge the shove may shave back
inline constexpr uint8_t ObsKindTraceKeepout = 20;
inline constexpr uint8_t ObsKindBlockBorder = 21;
inline constexpr uint8_t ObsKindOther = 22; // and every kind above; 22 in a colour rule means any kind

// The copper fill style that copper obstacles get when they have none.
inline constexpr uint8_t ObsFillStyleDefault = 4;

// A coordinate of a placement matrix that marks an unused entry.
inline constexpr int32_t ObsUnusedCoordinate = 0x7FFFFFFF;

// Bits of ObsRec::flags.
inline constexpr int16_t ObsFlagGenerated = 0x1; // a generated outline
inline constexpr int16_t ObsFlagArcs = 0x2;      // the outline holds arcs
inline constexpr int16_t ObsFlagCircle = 0x4;
inline constexpr int16_t ObsFlagFromConnection = 0x200;
inline constexpr int16_t ObsFlagTeardrop = 0x400;
inline constexpr int16_t ObsFlagNotCopied =
    0x800; // never joins a block, not copied, not in the design extents

// Bits of ObsCorner::flags: the two arc directions.
inline constexpr int16_t ObsCornerClockwise = 0x10;
inline constexpr int16_t ObsCornerCounterClockwise = 0x20;
inline constexpr int16_t ObsCornerArc = ObsCornerClockwise | ObsCornerCounterClockwise; // an arc centre

} // namespace boarddb
