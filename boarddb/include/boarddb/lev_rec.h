#pragma once
// The layer record (kind 6): names, per-layer lengths, flags and the mirrored layer of one of
// the board's layers. 52 bytes, the same in the buffers of LevGet and LevPut and as the payload
// of a kind-6 record in the record files.

#include "boarddb/record_field.h"

namespace boarddb {

struct LevRec {
    static constexpr int32_t size = 52;
    static constexpr int32_t maxLayers = 30; // layers 1..30; layer 0 has a record too
    static constexpr int32_t lengthCount = 8;
    static constexpr int32_t lengthUnset = 0x7FFFFFFF; // kept as it is when the design is rescaled
    static constexpr RecField<int32_t> name{0};        // NameId of the layer name
    static constexpr RecField<int32_t> nickname{4};    // NameId of the short name (TOP, BOT, IN1)
    static constexpr RecField<int32_t> libraryName{8}; // NameId by which libraries name the layer
    static constexpr RecField<int32_t> uid{12};        // unique id: 0 until the first put
    static constexpr RecArray lengths{16, 4};          // eight per-layer lengths, base units
    static constexpr RecField<int16_t> flags{48};      // LevFlag* bits
    static constexpr RecField<uint8_t> mirror{50}; // the layer this one becomes on the other side; 0 for none
    static constexpr RecField<uint8_t> kept51{51}; // kept unchanged
    static constexpr RecField<int32_t> length(int32_t i) { return {lengths.at(i)}; }
};
static_assert(LevRec::lengths.at(LevRec::lengthCount) == LevRec::flags.offset &&
              LevRec::kept51.end() == LevRec::size);

// Bits of LevRec::flags.
inline constexpr int16_t LevFlagRouting = 0x0001;
inline constexpr int16_t LevFlagPlane = 0x0002;
inline constexpr int16_t LevFlagNoReference4 = 0x0004; // skipped by the padstacks' reference-pad rule
inline constexpr int16_t LevFlagJumper = 0x0008;
inline constexpr int16_t LevFlagReference = 0x0010;     // the padstacks' reference layer
inline constexpr int16_t LevFlagNoReference20 = 0x0020; // skipped by the padstacks' reference-pad rule

} // namespace boarddb
