#pragma once
// The record layouts of V7 files, which differ from the current ones for footprints, nets,
// connections, obstacles and attributes. They exist only in files: the reader converts them to
// the current layouts (v7_records.h) and the V7 writer converts back. They are public because
// callers that read record files with DbRead (EcoEditor's netlist reader) widen them too. f
// below is the design's unit factor (design header byte 76 when it is not 0, else the unit
// count at byte 72).

#include "boarddb/record_field.h"

#include <cstdint>

namespace boarddb::files {

// Footprint (kind 8): a 48-byte head and 16 bytes per pad.
struct V7SymRec {
    static constexpr int32_t headSize = 48;
    static constexpr RecBytes sharedHead{0, 32};    // bytes 0..31 as in the current head
    static constexpr RecField<int16_t> padCount{8}; // as in the current head
    static constexpr RecArray pads{48, 16};         // V7SymPad each
    static constexpr int32_t sizeFor(int32_t n) { return headSize + 16 * n; }
};
struct V7SymPad {
    static constexpr int32_t size = 16;
    static constexpr RecBytes unused{0, 4}; // the pin name travels as a Name record
    static constexpr RecField<int32_t> x{4};
    static constexpr RecField<int32_t> y{8};
    static constexpr RecField<int16_t> padstack{12};
    static constexpr RecField<int16_t> flags{14};
};
static_assert(V7SymPad::flags.end() == V7SymPad::size && V7SymRec::pads.stride == V7SymPad::size);

// Net (kind 11): 44 bytes; the three widths stored divided by f.
struct V7NetRec {
    static constexpr int32_t size = 44;
    static constexpr RecBytes sharedHead{0, 16};      // name, unique id, colour, byte 12: as current
    static constexpr RecField<uint16_t> minWidth{16}; // current byte 16 / f
    static constexpr RecField<uint16_t> width{18};    // current byte 20 / f
    static constexpr RecField<int16_t> maxWidth{20};  // current byte 24 / f
    static constexpr RecBytes bytes28{22, 4};         // current bytes 28..31
    static constexpr RecField<int16_t> flags{26};     // current int16 at 40
    static constexpr RecField<int32_t> setting32{28}; // current int32 at 32
    static constexpr RecField<int32_t> setting36{32}; // current int32 at 36
    static constexpr RecBytes unused{36, 8};          // 0
};
static_assert(V7NetRec::unused.end() == V7NetRec::size);

// Connection (kind 12): the current 36-byte head and 12 bytes per corner.
struct V7ConnRec {
    static constexpr int32_t headerSize = 36;
    static constexpr RecBytes sharedHead{0, 32}; // extents and the six int16 at 20..31: as current
    static constexpr RecField<int16_t> cornerCount{34};
    static constexpr RecArray corners{36, 12}; // V7ConnCorner each
    static constexpr int32_t sizeFor(int32_t n) { return headerSize + 12 * n; }
};
struct V7ConnCorner {
    static constexpr int32_t size = 12;
    static constexpr RecField<int32_t> x{0};
    static constexpr RecField<int32_t> y{4};
    static constexpr RecField<uint32_t> packed{8}; // the fields below, packed in 32 bits
    // Bits of `packed`: width / f in bits 0..15, the via padstack in bits 16..23, the three low
    // corner flag bits (locked, latched, arc centre) in bits 24..26, the layer in bits 27..31.
    static constexpr int widthShift = 0, widthBits = 16;
    static constexpr int viaShift = 16, viaBits = 8;
    static constexpr int flagShift = 24, flagBits = 3;
    static constexpr int layerShift = 27, layerBits = 5;
};
static_assert(V7ConnCorner::packed.end() == V7ConnCorner::size &&
              V7ConnRec::corners.stride == V7ConnCorner::size);

// Obstacle (kind 13): a 48-byte head and 12 bytes per corner.
struct V7ObsRec {
    static constexpr int32_t headerSize = 48;
    static constexpr RecBytes sharedHead{0, 32}; // name, unique id, extents, width, byte 28: as current
    static constexpr RecField<uint8_t> layer{32};
    static constexpr RecField<uint8_t> obsKind{
        33};                                  // kinds from firstNewKind on are written as substituteKind
    static constexpr RecBytes bytes34{34, 2}; // as current
    static constexpr RecField<int16_t> flags{36};
    static constexpr RecField<int16_t> net{38};
    static constexpr RecField<int16_t> owner{40};
    static constexpr RecField<int16_t> connFlags{42};
    static constexpr RecField<int16_t> length48{44}; // current int32 at 48 / f
    static constexpr RecField<int16_t> cornerCount{46};
    static constexpr RecArray corners{48, 12}; // V7ObsCorner each
    static constexpr uint8_t firstNewKind = 20;
    static constexpr uint8_t substituteKind = 5;
    static constexpr int32_t sizeFor(int32_t n) { return headerSize + 12 * n; }
};
struct V7ObsCorner {
    static constexpr int32_t size = 12;
    static constexpr RecField<int32_t> x{0};
    static constexpr RecField<int32_t> y{4};
    static constexpr RecField<int16_t> flags{8};   // V7ObsCorner* bits
    static constexpr RecField<int16_t> unused{10}; // 0
};
static_assert(V7ObsCorner::unused.end() == V7ObsCorner::size &&
              V7ObsRec::corners.stride == V7ObsCorner::size);
inline constexpr int16_t V7ObsCornerClockwise = 0x1;        // current corner flag 0x10
inline constexpr int16_t V7ObsCornerCounterClockwise = 0x2; // current corner flag 0x20

// Attribute (kind 17): the first 20 bytes of the current record.
struct V7AttrRec {
    static constexpr int32_t size = 20;
};

} // namespace boarddb::files
