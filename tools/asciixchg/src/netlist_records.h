#pragma once
// The fields of the board records that the netlist reader fills, by name: byte offsets into
// the little-endian record images that BoardDb's exported functions and the record files
// carry, and the flag bits the directives set. Code reads and writes records only through
// these names and the field helpers below.

#include <cstddef>
#include <cstdint>

namespace asciixchg::rec {

// Little-endian fields of a record image.
inline void put8(uint8_t* r, size_t off, uint8_t v) {
    r[off] = v;
}
inline void put16(uint8_t* r, size_t off, int32_t v) {
    r[off] = uint8_t(v);
    r[off + 1] = uint8_t(uint32_t(v) >> 8);
}
inline void put32(uint8_t* r, size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i)
        r[off + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
inline int32_t get16(const uint8_t* r, size_t off) {
    return int16_t(uint16_t(r[off] | (r[off + 1] << 8)));
}
inline int32_t get32(const uint8_t* r, size_t off) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(r[off + size_t(i)]) << (8 * i);
    return int32_t(v);
}

// Component (kind 10, 60 bytes).
namespace comp {
inline constexpr size_t kName = 0;      // int32 NameId: reference designator
inline constexpr size_t kX = 24;        // int32 origin x
inline constexpr size_t kY = 28;        // int32 origin y
inline constexpr size_t kFlags = 36;    // int16 CompFlag* bits
inline constexpr size_t kGroup = 40;    // int16 placement group
inline constexpr size_t kRotation = 44; // int16 arc minutes
inline constexpr size_t kPackage = 48;  // int16 package number
inline constexpr size_t kPartName = 52; // int32 NameId: part name
inline constexpr size_t kValue = 56;    // int32 NameId: value
inline constexpr size_t kSize = 60;
} // namespace comp
inline constexpr int32_t CompFlagNoRoute = 0x0001;
inline constexpr int32_t CompFlagLocked = 0x0010;
inline constexpr int32_t CompFlagFixed = 0x0020;
inline constexpr int32_t CompFlagPlaced = 0x0040; // a position was given
inline constexpr int32_t CompFlagKey = 0x0080;
inline constexpr int32_t CompFlagMirrored = 0x0200;

// Net (kind 11, 44 bytes).
namespace net {
inline constexpr size_t kName = 0;       // int32 NameId
inline constexpr size_t kLayer = 12;     // int32 layer or layer mask; -1 for none
inline constexpr size_t kMinWidth = 16;  // int32 base units
inline constexpr size_t kWidth = 20;     // int32 base units
inline constexpr size_t kMaxWidth = 24;  // int32 base units
inline constexpr size_t kGroup = 29;     // uint8
inline constexpr size_t kWeight = 30;    // uint8
inline constexpr size_t kReconRule = 31; // uint8 NetRecon* value
inline constexpr size_t kFlags = 40;     // int16 NetFlag* bits
inline constexpr size_t kSize = 44;
} // namespace net
inline constexpr int32_t NetFlagNoRoute = 0x0001;
inline constexpr int32_t NetFlagNoShove = 0x0002;
inline constexpr int32_t NetFlagNoRipup = 0x0004;
inline constexpr int32_t NetFlagNoShare = 0x0008;
inline constexpr int32_t NetFlagNoRecon = 0x0010;
inline constexpr int32_t NetFlagViaRestrict = 0x0040;
inline constexpr int32_t NetFlagWidthByLayer = 0x0080;
inline constexpr int32_t NetFlagHighlight = 0x0200;
inline constexpr int32_t NetFlagSpacing = 0x2000;
inline constexpr int32_t NetFlagTestPoint = 0x4000;

// Connection (kind 12): a 36-byte head, then 20-byte corners.
namespace conn {
inline constexpr size_t kFromComp = 20; // int16 component number
inline constexpr size_t kFromPin = 24;  // int16 pin number; ConnPinByName: named by the Name record before it
inline constexpr size_t kNet = 28;      // int16 net number
inline constexpr size_t kCornerCount = 34; // int16
inline constexpr size_t kHeadSize = 36;
} // namespace conn
inline constexpr int32_t ConnPinByName = 10000;

// Footprint (kind 8): a 52-byte head, then 20-byte pads (pad n at kPads + kPadSize * (n - 1)).
namespace sym {
inline constexpr size_t kName = 0;      // int32 NameId
inline constexpr size_t kPadCount = 8;  // int16
inline constexpr size_t kFlagByte = 11; // uint8 SymFlag* bits
inline constexpr size_t kPads = 52;
inline constexpr size_t kPadSize = 20;
inline constexpr size_t kPadName = 0;      // int32 NameId: the pin name
inline constexpr size_t kPadX = 4;         // int32
inline constexpr size_t kPadY = 8;         // int32
inline constexpr size_t kPadPadstack = 12; // int16
inline constexpr int32_t kMaxPads = 3201;
} // namespace sym
inline constexpr uint8_t SymFlagFromNetlist = 0x10;

// Package (kind 9): a 32-byte head, then 16-byte pins (pin n at kPins + kPinSize * (n - 1)).
namespace pack {
inline constexpr size_t kName = 0;     // int32 NameId
inline constexpr size_t kPinCount = 8; // int16
inline constexpr size_t kPins = 32;
inline constexpr size_t kPinSize = 16;
inline constexpr size_t kPinGateName = 0;   // int32 NameId: first name (gate)
inline constexpr size_t kPinName = 4;       // int32 NameId: second name (pin)
inline constexpr size_t kPinSecondNo = 8;   // int16 second number
inline constexpr size_t kPinGateNo = 10;    // uint8 first number (gate)
inline constexpr size_t kPinTypeFlags = 11; // uint8 PinType* bits
inline constexpr int32_t kMaxPins = 3201;
} // namespace pack
inline constexpr uint8_t PinTypeSource = 0x01;
inline constexpr uint8_t PinTypeLoad = 0x02;
inline constexpr uint8_t PinTypeTerminator = 0x04;
inline constexpr uint8_t PinTypeGlobal = 0x10;

// Attribute (kind 17, 52 bytes).
namespace attr {
inline constexpr size_t kKey = 0;          // uint8 attribute key
inline constexpr size_t kOwnerKind = 1;    // uint8 record kind of the owner
inline constexpr size_t kSecondKind = 2;   // uint8
inline constexpr size_t kOwner = 4;        // int16 owner number
inline constexpr size_t kSecondNumber = 6; // int16
inline constexpr size_t kValueName = 8;    // int32 NameId
inline constexpr size_t kValueNumber = 16; // int32
inline constexpr size_t kSize = 52;
} // namespace attr

// Pin-map entry (kind 25, 16 bytes).
namespace pinmap {
inline constexpr size_t kUid = 0;        // int32 database unique id
inline constexpr size_t kDbPin = 4;      // int32 NameId
inline constexpr size_t kOriginUid = 8;  // int32 NameId
inline constexpr size_t kOriginPin = 12; // int32 NameId
inline constexpr size_t kSize = 16;
} // namespace pinmap

// Layer (kind 6, 52 bytes).
namespace lev {
inline constexpr size_t kName = 0;     // int32 NameId
inline constexpr size_t kLengths = 16; // int32 x 8: per-layer lengths
inline constexpr size_t kFlags = 48;   // int16 LevFlag* bits
inline constexpr size_t kSize = 52;
inline constexpr int32_t kMaxLayer = 30;
} // namespace lev
inline constexpr int32_t LevFlagJumper = 0x0008;

// Padstack (kind 7, 756 bytes): a 12-byte head, then one 24-byte pad definition per layer
// (layer L at kLayers + kLayerSize * L, L = 0..30).
namespace thru {
inline constexpr size_t kName = 0; // int32 NameId
inline constexpr size_t kLayers = 12;
inline constexpr size_t kLayerSize = 24;
inline constexpr size_t kLeft = 0;      // int32 extent
inline constexpr size_t kBottom = 4;    // int32 extent
inline constexpr size_t kRight = 8;     // int32 extent
inline constexpr size_t kTop = 12;      // int32 extent
inline constexpr size_t kShape = 20;    // uint8 PadShape
inline constexpr size_t kRotation = 22; // int16 arc minutes
inline constexpr size_t kSize = 756;
} // namespace thru

} // namespace asciixchg::rec
