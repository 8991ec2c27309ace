#pragma once
// The pin map record (kind 25): for a pin of a placed component, the object and pin it came
// from. 16 bytes, as the record files carry them.

#include "boarddb/record_field.h"

namespace boarddb {

struct PinMapRec {
    static constexpr int32_t size = 16;
    static constexpr RecField<int32_t> componentUid{0}; // unique id of the component here (above 0)
    static constexpr RecField<int32_t> pin{4};          // NameId of the pin name here
    static constexpr RecField<int32_t> originUid{8};  // NameId of the originating object's unique id as text
    static constexpr RecField<int32_t> originPin{12}; // NameId of the pin name at the origin
};
static_assert(PinMapRec::originPin.end() == PinMapRec::size);

} // namespace boarddb
