#pragma once
// The placement strategy record (kind 4): twelve placement passes. 148 bytes, as the record
// files carry them.

#include "boarddb/record_field.h"

namespace boarddb {

struct PsRec {
    static constexpr int32_t size = 148;
    static constexpr int32_t passCount = 12;
    static constexpr RecArray methods{0, 2};     // int16 per pass: one PsMethod*
    static constexpr RecArray passFlags{24, 2};  // int16 per pass
    static constexpr RecArray iterations{48, 2}; // int16 per pass, 0..100
    static constexpr RecArray attempts{72, 2};   // int16 per pass, 0..100
    static constexpr RecArray further{96, 2};    // int16 per pass, not negative
    static constexpr RecArray box{120, 4};       // four int32
    static constexpr RecField<int16_t> reserved136{136};
    static constexpr RecField<int16_t> matrixFlags{138}; // PsMatrix* bits
    static constexpr RecBytes reserved140{140, 8};
};
static_assert(PsRec::methods.at(PsRec::passCount) == PsRec::passFlags.offset &&
              PsRec::reserved140.end() == PsRec::size);

inline constexpr int16_t PsMethodProximityPlacement = 0x4;
inline constexpr int16_t PsMatrixNoSwapping = 0x100;
inline constexpr int16_t PsMatrixNoRuleCheck = 0x200;

} // namespace boarddb
