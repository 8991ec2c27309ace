#pragma once
// The note record (kind 15): a free text of the design, its characters and a terminating zero.

#include "boarddb/record_field.h"

namespace boarddb {

struct NoteRec {
    static constexpr int32_t maxLength = 255; // characters of a note
    static constexpr int32_t maxSize = 256;   // text and terminating zero
};

} // namespace boarddb
