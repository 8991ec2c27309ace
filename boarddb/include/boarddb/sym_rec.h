#pragma once
// The footprint record (kind 8): the land pattern of a component, its pads with their
// padstacks. 52 bytes and 20 per pad, the same in the buffers of SymGet and SymPut and as the
// payload of a kind-8 record in the record files.

#include "boarddb/record_field.h"

namespace boarddb {

struct SymRec {
    static constexpr int32_t maxPads = 3201;
    static constexpr int32_t bufferSize = 64072;      // a footprint of 3201 pads
    static constexpr int32_t storedHeadSize = 32;     // bytes 0..31: what the store keeps of the header
    static constexpr RecField<int32_t> name{0};       // NameId
    static constexpr RecField<int32_t> uid{4};        // unique id: 0 until the first put
    static constexpr RecField<int16_t> padCount{8};   // 0..3201
    static constexpr RecField<uint8_t> classBits{10}; // SymClass* bits
    static constexpr RecField<uint8_t> flags{11};     // SymFlag* bits
    static constexpr RecField<int16_t> setting12{12}; // kept unchanged
    static constexpr RecField<int16_t> original{14};  // the footprint this one derives from; 0 for its own
    static constexpr RecField<int32_t> centreX{16};   // the middle of the pads, from the origin
    static constexpr RecField<int32_t> centreY{20};
    static constexpr RecField<int32_t> originX{24};   // the footprint's origin; x negated by mirroring
    static constexpr RecField<int32_t> originY{28};
    static constexpr RecBytes reserved{32, 20};       // not kept by the store
    static constexpr RecArray pads{52, 20};           // SymPad each

    static constexpr int32_t sizeFor(int32_t n) { return static_cast<int32_t>(pads.at(n)); }
};
static_assert(SymRec::originY.end() == SymRec::storedHeadSize && SymRec::reserved.end() == SymRec::pads.offset);
static_assert(SymRec::sizeFor(SymRec::maxPads) == SymRec::bufferSize);

// One pad of a footprint.
struct SymPad {
    static constexpr int32_t size = 20;
    static constexpr RecField<int32_t> pinName{0}; // NameId, never 0 in a stored footprint
    static constexpr RecField<int32_t> x{4};       // offset from the footprint origin, base units
    static constexpr RecField<int32_t> y{8};
    static constexpr RecField<int16_t> padstack{12}; // 1..padstack count
    static constexpr RecField<int16_t> flags{14};    // SymPadFlag* bits; never negative in a stored footprint
    static constexpr RecField<int32_t> kept16{16};   // kept and copied with the pad
};
static_assert(SymPad::kept16.end() == SymPad::size && SymRec::pads.stride == SymPad::size);

// Bits of SymRec::classBits, the footprint's class.
inline constexpr uint8_t SymClassSip = 0x01;
inline constexpr uint8_t SymClassDip = 0x02;
inline constexpr uint8_t SymClassDiscrete = 0x04;
inline constexpr uint8_t SymClassGridArray = 0x08; // BGA with SymFlagSmd, else PGA
inline constexpr uint8_t SymClassQil = 0x10;
inline constexpr uint8_t SymClassQuad = 0x20;
inline constexpr uint8_t SymClassConnector = 0x40;

// Bits of SymRec::flags.
inline constexpr uint8_t SymFlagVertical = 0x01;
inline constexpr uint8_t SymFlagHorizontal = 0x02;
inline constexpr uint8_t SymFlagSmd = 0x04;
inline constexpr uint8_t SymFlagNotOnAllLayers = 0x08;
inline constexpr uint8_t SymFlagTemporary = 0x10;
inline constexpr uint8_t SymFlagFreeVia = 0x20;
inline constexpr uint8_t SymFlagTestPoint = 0x40;
inline constexpr uint8_t SymFlagBlock = 0x80; // the footprint of a reuse block's master

// Bits of SymPad::flags.
inline constexpr uint16_t SymPadAnyDirection = 0x0001;
inline constexpr uint16_t SymPadLongEnd = 0x0002;
inline constexpr uint16_t SymPadPreferredThermal = 0x0040;
inline constexpr uint16_t SymPadForcedThermal = 0x0080;
inline constexpr uint16_t SymPadFreeVia = 0x0080; // the flags of the one pad of a free-via footprint
inline constexpr uint16_t SymPadViasUnder = 0x0100;
inline constexpr uint16_t SymPadSelected =
    0x8000; // selected for editing in the edit store; SymPut refuses it

// The name of the footprint that holds the stackup drawing, never removed as unused.
inline constexpr char SymStackupName[] = "BOARD STACKUP";

} // namespace boarddb
