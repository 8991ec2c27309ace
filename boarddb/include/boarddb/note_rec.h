#pragma once
// The note record (kind 15): a free text of the design, its characters and a terminating zero.

#include "boarddb/record_field.h"

namespace boarddb {

struct NoteRec {
    static constexpr int32_t maxSize = 255; // text and terminating zero
};

} // namespace boarddb
