#include "asciixchg/record_stream.h"

#include "boarddb/record_kinds.h"

#include <cstring>

namespace asciixchg {

using boarddb::DbRecordKind;
using boarddb::kindNo;

std::string_view NetlistRecord::nameText() const {
    if (payload.empty())
        return {};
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
    const int32_t size = DbSizeOf(kindNo(kind), record);
    const auto* bytes = static_cast<const uint8_t*>(record);
    records_.push_back({kind, std::vector<uint8_t>(bytes, bytes + size)});
}

void RecordStream::end() {
    records_.push_back({DbRecordKind::Eof, std::vector<uint8_t>(FileHeaderSize, 0)});
}

// BoardDb's record files (DbOpenFile, DbWrite, DbCloseFile) are not part of the library yet:
// until they are, a binary netlist cannot be written and the job says so.
bool binaryNetlistSavingAvailable() {
    return false;
}

SaveResult saveBinaryNetlist(const std::string&, const RecordStream&) {
    SaveResult result;
    result.error = "this build of BoardDb writes no record files";
    return result;
}

} // namespace asciixchg
