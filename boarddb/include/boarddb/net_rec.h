#pragma once
// The net record (kind 11): a named signal with its routing settings. 44 bytes, the same in
// the buffers of NetGet and NetPut, in the design header's default net and as the payload of a
// kind-11 record in the record files.

#include "boarddb/record_field.h"

namespace boarddb {

struct NetRec {
    static constexpr int32_t size = 44;
    static constexpr RecField<int32_t> name{0}; // NameId
    static constexpr RecField<int32_t> uid{4};  // unique id: 0 until the first put, then negative
    static constexpr RecField<int32_t> colour{8};
    static constexpr RecField<int32_t> layerMask{12}; // bit L - 1 for layer L
    static constexpr RecField<int32_t> minWidth{16};  // base units; 0: not set
    static constexpr RecField<int32_t> width{20};     // base units
    static constexpr RecField<int32_t> maxWidth{24};  // base units; 0: not set
    static constexpr RecField<uint8_t> setting28{28}; // kept unchanged
    static constexpr RecField<uint8_t> group{29};
    static constexpr RecField<uint8_t> weight{30};    // 0..100
    static constexpr RecField<uint8_t> style{31};     // reconnection style: one of NetStyle*
    static constexpr RecField<int32_t> minLength{32}; // the net's least routed length, base units; 0: not set
    static constexpr RecField<int32_t> maxLength{36}; // its greatest; 0: not set
    static constexpr RecField<uint16_t> flags{40};    // NetFlag* bits
    static constexpr RecBytes reserved{42, 2};        // 0
};
static_assert(NetRec::reserved.end() == NetRec::size);

// Values of NetRec::style, the reconnection style; the ratsnest reads them as bits.
inline constexpr uint8_t NetStyleNone = 1;        // not reconnected
inline constexpr uint8_t NetStyleVertical = 2;    // distance dx + dy / 8
inline constexpr uint8_t NetStyleHorizontal = 4;  // distance dy + dx / 8
inline constexpr uint8_t NetStyleManhattan = 8;   // the longer axis counts in full
inline constexpr uint8_t NetStyleOrthogonal = 16; // distance dx + dy
inline constexpr uint8_t NetStyleQuarter = 32;    // distance (dx + dy) / 4
inline constexpr uint8_t NetStyleEclTree = 64;    // daisy chain from sources through loads to terminators
inline constexpr uint8_t NetStyleNoDynamic = 128; // no reconnection while editing

// Bits of NetRec::flags. NoReconnect, ViaRule, LayerWidths, Key12Rule and Key16Rule are derived
// by NetPut from the style and the net's attributes.
inline constexpr uint16_t NetFlagDisabled = 0x1;
inline constexpr uint16_t NetFlagNoShove = 0x2;
inline constexpr uint16_t NetFlagNoRipUp = 0x4;
inline constexpr uint16_t NetFlagNoSharing = 0x8;
inline constexpr uint16_t NetFlagNoReconnect = 0x10;
inline constexpr uint16_t NetFlagNeedsReconnect = 0x20;
inline constexpr uint16_t NetFlagViaRule = 0x40;     // an attribute of key 7 names a via padstack
inline constexpr uint16_t NetFlagLayerWidths = 0x80; // attributes of key 18 give per-layer widths
inline constexpr uint16_t NetFlagTemporary = 0x100;
inline constexpr uint16_t NetFlagHighlight = 0x200;
inline constexpr uint16_t NetFlagKey12Rule = 0x1000; // an attribute of key 12 on some layer
inline constexpr uint16_t NetFlagKey16Rule = 0x2000; // an attribute of key 16 on some layer
inline constexpr uint16_t NetFlagTestPoint = 0x4000;

} // namespace boarddb
