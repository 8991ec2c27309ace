#pragma once
// The report record (kind 18): one output job with its device, file name pattern, options and
// colour set. 848 bytes, as the record files carry them.

#include "boarddb/record_field.h"

namespace boarddb {

struct ReportRec {
    static constexpr int32_t size = 848;
    static constexpr int32_t maxColours = 64;
    static constexpr int32_t maxReports = 1000;
    static constexpr RecField<int32_t> output{0};    // NameId of the output file name or pattern
    static constexpr RecField<int32_t> colourSet{4}; // NameId
    static constexpr RecField<int32_t> device{8};    // NameId
    static constexpr RecField<int16_t> flags{12};    // ReportFlag* bits
    static constexpr RecField<int32_t> comment{16};  // NameId
    static constexpr RecField<int32_t> positionX{20};
    static constexpr RecField<int32_t> positionY{24};
    static constexpr RecField<int16_t> position3{28};
    static constexpr RecField<int16_t> position4{30};
    static constexpr RecField<int16_t> position5{32};
    static constexpr RecField<int16_t> colourCount{66}; // at most 64
    static constexpr RecArray colours{80, 12};          // ColorRec each
};
static_assert(ReportRec::colours.at(ReportRec::maxColours) == uint32_t(ReportRec::size));

inline constexpr int16_t ReportFlagEnabled = 0x1;
inline constexpr int16_t ReportFlagAutoShift = 0x2;
inline constexpr int16_t ReportFlagMirrored = 0x4;
inline constexpr int16_t ReportFlagOpenDrills = 0x8;
inline constexpr int16_t ReportFlagNewStyle = 0x4000;

} // namespace boarddb
