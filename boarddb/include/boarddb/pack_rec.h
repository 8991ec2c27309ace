#pragma once
// The package record (kind 9): the logical pins of a part with their gates and swap groups.
// 32 bytes and 16 per pin, the same in the buffers of PackGet and PackPut and as the payload of
// a kind-9 record in the record files.

#include "boarddb/record_field.h"

namespace boarddb {

struct PackRec {
    static constexpr int32_t maxPins = 3201;
    static constexpr int32_t bufferSize = 51248;    // a package of 3201 pins
    static constexpr int32_t storedHeadSize = 12;   // bytes 0..11: what the store keeps of the header
    static constexpr RecField<int32_t> name{0};     // NameId
    static constexpr RecField<int32_t> uid{4};      // unique id: 0 until the first put
    static constexpr RecField<int16_t> pinCount{8}; // 0..3201
    static constexpr RecField<int16_t> flags{10};   // PackFlag* bits
    static constexpr RecBytes reserved{12, 20};     // not kept by the store
    static constexpr RecArray pins{32, 16};         // PackPin each

    static constexpr int32_t sizeFor(int32_t n) { return static_cast<int32_t>(pins.at(n)); }
};
static_assert(PackRec::flags.end() == PackRec::storedHeadSize &&
              PackRec::reserved.end() == PackRec::pins.offset);
static_assert(PackRec::sizeFor(PackRec::maxPins) == PackRec::bufferSize);

// One pin of a package.
struct PackPin {
    static constexpr int32_t size = 16;
    static constexpr RecField<int32_t> gateName{0};   // NameId of the pin's gate, 0 for none
    static constexpr RecField<int32_t> pinName{4};    // NameId, never 0 in a stored package
    static constexpr RecField<int16_t> pinGroup{8};   // pins of one group may be swapped
    static constexpr RecField<uint8_t> gateGroup{10}; // gates of one group may be swapped
    static constexpr RecField<uint8_t> pinKind{11}; // for the connection engine; bit 7 never set when stored
    static constexpr RecField<int32_t> kept12{12};  // kept and copied with the pin
};
static_assert(PackPin::kept12.end() == PackPin::size && PackRec::pins.stride == PackPin::size);

// Bits of PackRec::flags.
inline constexpr int16_t PackFlagWithinComponent = 0x1; // pins and gates swap within the component only

// The bit of PackPin::pinKind that a stored package never carries.
inline constexpr uint8_t PackPinKindRefused = 0x80;

} // namespace boarddb
