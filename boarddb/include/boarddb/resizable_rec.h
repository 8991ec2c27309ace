#pragma once
// The resizable marker record (kind 33): 4 bytes that follow the file header of a design saved
// with the design header's resizable marker set.

#include "boarddb/record_field.h"

namespace boarddb {

struct ResizableRec {
    static constexpr int32_t size = 4;
    static constexpr RecField<uint32_t> marker{0}; // always ResizableRec::markerValue
    static constexpr uint32_t markerValue = 0xE1F671F0u;
};

} // namespace boarddb
