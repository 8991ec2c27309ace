#pragma once
// The routing strategy record (kind 3): the settings of one of the design's nine strategy
// slots. 228 bytes, as the record files carry them.

#include "boarddb/record_field.h"

namespace boarddb {

struct SfRec {
    static constexpr int32_t size = 228;
    static constexpr int32_t passCount = 5;
    static constexpr int32_t layerSlots = 31;             // per-layer values of layers 0..30
    static constexpr RecBytes name{0, 32};                // zero-terminated, at most 31 characters
    static constexpr RecField<int16_t> diagonal{32};      // 0x1 on, 0x2 maximum
    static constexpr RecArray passWords{34, 2};           // int16 per pass 0..4
    static constexpr RecArray viaValues{44, 1};           // uint8 per pass
    static constexpr RecArray retryValues{49, 1};         // uint8 per pass
    static constexpr RecArray limits{54, 1};              // uint8 per pass
    static constexpr RecArray attempts{59, 1};            // uint8 per pass
    static constexpr RecField<int16_t> layerCount{64};    // filled in when read
    static constexpr RecField<int16_t> enabledLayers{66}; // filled in when read
    static constexpr RecArray layerEnabled{68, 1};        // uint8 per layer
    static constexpr RecArray layerDirections{99, 1};     // uint8 per layer, 0..100
    static constexpr RecArray layerCosts{130, 1};         // uint8 per layer, 0..100
    static constexpr RecArray layerBottlenecks{161, 1};   // uint8 per layer
    static constexpr RecField<int16_t> boxWidth{192};
    static constexpr RecField<int16_t> boxHeight{194};
    static constexpr RecBytes further{196, 32}; // kept for the layout program
    // Fields of the layout program inside `further`.
    static constexpr RecField<uint8_t> overlapX{200};           // sweep overlap, 1..100
    static constexpr RecField<uint8_t> overlapY{201};
    static constexpr RecField<int16_t> shoveIntensity{202};     // 0 high, 1 medium, 2 low
    static constexpr RecField<uint8_t> primaryDirection{212};   // 1 up, 2 down, 4 left, 8 right, 16 next
    static constexpr RecField<uint8_t> secondaryDirection{213}; // 1 up, 2 down, 4 left, 8 right
};
static_assert(SfRec::layerBottlenecks.at(SfRec::layerSlots) == SfRec::boxWidth.offset);
static_assert(SfRec::further.end() == SfRec::size);

} // namespace boarddb
