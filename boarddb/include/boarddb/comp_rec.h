#pragma once
// The component record (kind 10): a footprint placed on the board. 60 bytes, the same in the
// buffers of CompGet and CompPut and as the payload of a kind-10 record in the record files.

#include "boarddb/record_field.h"

namespace boarddb {

struct CompRec {
    static constexpr int32_t size = 60;
    static constexpr RecField<int32_t> name{0};           // reference designator (NameId)
    static constexpr RecField<int32_t> uid{4};            // unique id: 0 until the first put, then negative
    static constexpr RecBox extents{8};                   // box of the pads and owned obstacles
    static constexpr RecField<int32_t> x{24};             // origin x, base units
    static constexpr RecField<int32_t> y{28};             // origin y
    static constexpr RecField<int32_t> clusterRadius{32}; // base units; set on a cluster's master only
    static constexpr RecField<uint16_t> state{36};        // CompState* bits
    static constexpr RecField<int16_t> footprint{38};     // footprint id, 0 for none
    static constexpr RecField<int16_t> group{40};         // 0..32000
    static constexpr RecField<int16_t> cluster{42};       // id of the cluster's master component, 0 for none
    static constexpr RecField<int16_t> rotation{44};      // arc minutes counter-clockwise, 21600 a turn
    static constexpr RecField<uint16_t> kindFlags{46};    // CompKind* bits
    static constexpr RecField<int16_t> package{48};       // package id, 0 for none
    static constexpr RecBytes reserved{50, 2};            // 0 in new records
    static constexpr RecField<int32_t> partName{52};      // NameId
    static constexpr RecField<int32_t> value{56};         // NameId
};
static_assert(CompRec::value.end() == CompRec::size);

// The pad location that CompPadLoc writes: 20 bytes.
struct CompPadLocRec {
    static constexpr int32_t size = 20;
    static constexpr RecBox box{0};                  // the pad's box on the layer
    static constexpr RecField<uint8_t> shape{16};    // the padstack layer's shape
    static constexpr RecField<uint8_t> padFlags{17}; // and its pad flags
    static constexpr RecField<int16_t> angle{18};    // the full angle when the box was turned freely, else 0
};
static_assert(CompPadLocRec::angle.end() == CompPadLocRec::size);

// Bits of CompRec::state.
inline constexpr uint16_t CompStateDisabled = 0x1;
inline constexpr uint16_t CompStateMarked = 0x2; // set by the auto-spread, sought by the placer
inline constexpr uint16_t CompStateUnplaced = 0x4;
inline constexpr uint16_t CompStateLocked = 0x10;
inline constexpr uint16_t CompStateFixed = 0x20;
inline constexpr uint16_t CompStateSpread = 0x40;    // cleared by the auto-spread
inline constexpr uint16_t CompStateKey = 0x80;       // preferred master of a cluster
inline constexpr uint16_t CompStateMirrored = 0x200; // placed on the bottom side
inline constexpr uint16_t CompStateNonElectric = 0x1000;
inline constexpr uint16_t CompStateNameFrozen = 0x8000; // reference designator frozen

// Bits of CompRec::kindFlags.
inline constexpr uint16_t CompKindFreeVia = 0x1;
inline constexpr uint16_t CompKindTestPoint = 0x2;
inline constexpr uint16_t CompKindJumper = 0x4;
inline constexpr uint16_t CompKindBlockHolder = 0x10;

} // namespace boarddb
