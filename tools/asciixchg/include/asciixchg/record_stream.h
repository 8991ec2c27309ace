#pragma once
// The binary netlist as the reader produces it: BoardDb records in file order, each record
// preceded by the Name records of its names, framed by a Header and an end record. The stream
// holds each record as the buffer BoardDb's record-file writer is given for it (a Name is its
// text and a NUL); saving hands them over one by one.

#include "boarddb/record_kinds.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asciixchg {

struct NetlistRecord {
    boarddb::DbRecordKind kind;
    std::vector<uint8_t> payload;

    std::string_view nameText() const; // of a Name record
};

class RecordStream {
public:
    void header();
    void name(std::string_view text);
    // The record of `kind` whose first bytes are `record`: DbSizeOf of it are kept.
    void record(boarddb::DbRecordKind kind, const void* record);
    void end();

    const std::vector<NetlistRecord>& records() const { return records_; }
    bool ended() const { return !records_.empty() && records_.back().kind == boarddb::DbRecordKind::Eof; }

private:
    std::vector<NetlistRecord> records_;
};

// The size of the Header and end records' payload, which the record-file writer fills in.
inline constexpr size_t FileHeaderSize = 44;

struct SaveResult {
    bool ok = false;
    std::string error;
};

// Writes the stream as a binary netlist through BoardDb's record-file writer; the old file is
// left as it was when anything fails.
SaveResult saveBinaryNetlist(const std::string& path, const RecordStream& stream);

} // namespace asciixchg
