#pragma once
// The colour rule record (kind 16): the colour of one class of objects on one layer. 12 bytes,
// as the record files carry them; reports hold 64 of them each.

#include "boarddb/record_field.h"

namespace boarddb {

struct ColorRec {
    static constexpr int32_t size = 12;
    static constexpr uint8_t everyLayer = 255;
    static constexpr uint32_t hiddenBits = 0xF0000000; // any of them set: the objects are hidden
    static constexpr RecField<uint8_t> objectClass{0}; // what is coloured
    static constexpr RecField<uint8_t> subKind{1};     // obstacle or text kind for those classes, else 0
    static constexpr RecField<uint8_t> layer{2};       // or everyLayer
    static constexpr RecField<uint8_t> group{3};
    static constexpr RecBytes reserved{4, 4};     // kept as stored
    static constexpr RecField<uint32_t> value{8}; // red bits 0..7, green 8..15, blue 16..23; bits 28..31 hide
};
static_assert(ColorRec::value.end() == ColorRec::size);

// Values of ColorRec::objectClass.
inline constexpr uint8_t ColorClassBackground = 0;
inline constexpr uint8_t ColorClassLayerDefault = 1;
inline constexpr uint8_t ColorClassVia = 2;
inline constexpr uint8_t ColorClassPad = 3;
inline constexpr uint8_t ColorClassNet = 4;
inline constexpr uint8_t ColorClassObstacle = 5; // sub-kind: the obstacle kind, ObsKindOther for any
inline constexpr uint8_t ColorClassText = 6;     // sub-kind: the text type, TextTypeAny for any
inline constexpr uint8_t ColorClassHighlight = 7;
inline constexpr uint8_t ColorClassBoardEdge = 8;
inline constexpr uint8_t ColorClassErrorMarker = 9;
inline constexpr uint8_t ColorClassDatum = 10;
inline constexpr uint8_t ColorClassGrid = 11;
inline constexpr uint8_t ColorClassFreeVia = 12;

} // namespace boarddb
