#pragma once
// Writes records into the open write file with the Name records of their name fields in front
// (record_names.h), converting to the V7 layouts when the design is saved in them.

#include "files/record_names.h"

#include <cstdint>
#include <vector>

namespace boarddb::files {

class RecordWriter {
public:
    // `v7`: write the V7 layouts, with the unit factor of the active design.
    explicit RecordWriter(bool v7);

    // The record (of `length` bytes) with its names in front; name fields are written as 0.
    void named(int32_t kind, const void* record, int32_t length);
    // The record as it is (converted to V7 where needed).
    void plain(int32_t kind, const void* record, int32_t length);
    // The design header image (file form) with the names of its drill list and library fields.
    void designHeader(const uint8_t* header);
    // A Header or Eof record.
    void frame(int32_t kind);
    // A Name record of the text (at most 255 characters are written).
    void name(const char* text);

    bool v7() const { return v7_; }

private:
    void writeNames(const NameFields& fields);

    bool v7_;
    int32_t factor_;
    NameFields fields_;
    std::vector<uint8_t> buffer_;
};

} // namespace boarddb::files
