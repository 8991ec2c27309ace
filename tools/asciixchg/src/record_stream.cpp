/*
 * Collects a netlist's records in memory, in the order they are appended, and writes them in that
 * order to a binary record file. The stream copies what it is given, so callers may reuse their
 * buffers at once. A name belongs to the record that follows it, so names must be appended before
 * their record.
 */
#include "asciixchg/record_stream.h"

#include "boarddb/memory.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"

#include <cstring>

namespace asciixchg {

using boarddb::DbRecordKind;
using boarddb::kindNo;

std::string_view NetlistRecord::nameText() const {
    if (payload.empty())
        return {};
    // The payload ends in the zero byte that name() adds: "R2" is held as three bytes and shown as
    // two.
    return std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size() - 1);
}

void RecordStream::header() {
    records_.push_back({DbRecordKind::Header, std::vector<uint8_t>(FileHeaderSize, 0)});
}

void RecordStream::name(std::string_view text) {
    std::vector<uint8_t> payload(text.begin(), text.end());
    payload.push_back(0);
    records_.push_back({DbRecordKind::Name, std::move(payload)});
}

void RecordStream::record(DbRecordKind kind, const void* record) {
    // Just the bytes BoardDb counts for this record are copied, so the caller's buffer must hold
    // at least that many.
    const int32_t size = DbSizeOf(kindNo(kind), record);
    const auto* bytes = static_cast<const uint8_t*>(record);
    records_.push_back({kind, std::vector<uint8_t>(bytes, bytes + size)});
}

void RecordStream::end() {
    records_.push_back({DbRecordKind::Eof, std::vector<uint8_t>(FileHeaderSize, 0)});
}

// Each record goes through BoardDb's record-file writer, which fills in the Header and end
// records; the file replaces an old one only when every record was written.
SaveResult saveBinaryNetlist(const std::string& path, const RecordStream& stream) {
    SaveResult result;
    if (DbOpenFile(path.c_str(), 'w') != 1) {
        result.error = "cannot create ";
        result.error += path;
        return result;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    for (const NetlistRecord& r : stream.records()) {
        std::memcpy(buffer.data(), r.payload.data(), r.payload.size());
        DbWrite(kindNo(r.kind), buffer.data());
    }
    // The close decides the outcome for the whole file; until then no write has been reported.
    if (DbCloseFile('w') != 1) {
        result.error = "cannot write ";
        result.error += path;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace asciixchg
