/*
 * Copies a record into one reused buffer, writes its names ahead of it, sets those fields to 0 and
 * hands the copy to DbWrite, so the caller's record stays unchanged. A write file must be open.
 * Results of DbWrite are not looked at here: failures stay in the error count that DbCloseFile
 * checks before it commits.
 */
#include "files/record_writer.h"

#include "boarddb/db_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "files/record_file.h"
#include "files/v7_records.h"

#include <cstring>

namespace boarddb::files {

namespace {
constexpr int32_t kNameTextMax = 255;
}

// The unit factor is taken once, so the design to save must be active here. DbWrite picks its
// layout from the active design too, and `v7` must agree with it.
RecordWriter::RecordWriter(bool v7) : v7_(v7), factor_(v7UnitFactor()), buffer_(size_t(UnionBufferSize)) {}

void RecordWriter::name(const char* text) {
    char copy[kNameTextMax + 1];
    std::strncpy(copy, text ? text : "", kNameTextMax);
    // strncpy adds no terminator to a text of 255 characters or more.
    copy[kNameTextMax] = '\0';
    DbWrite(DbKind::Name, copy);
}

void RecordWriter::writeNames(const NameFields& fields) {
    char text[kNameTextMax + 1];
    for (RecField<int32_t> f : fields) {
        NameLoad(NameId(getField(buffer_.data(), f)), kNameTextMax, text);
        DbWrite(DbKind::Name, text);
        setField(buffer_.data(), f, 0);
    }
}

void RecordWriter::named(int32_t kind, const void* record, int32_t length) {
    std::memcpy(buffer_.data(), record, size_t(length));
    recordNameFields(kind, buffer_.data(), length, fields_);
    // Names go before the conversion, because fields_ holds offsets of the current layout, not of
    // V7.
    writeNames(fields_);
    if (v7_)
        toV7InPlace(kind, buffer_.data(), factor_);
    DbWrite(kind, buffer_.data());
}

void RecordWriter::plain(int32_t kind, const void* record, int32_t length) {
    std::memcpy(buffer_.data(), record, size_t(length));
    if (v7_)
        toV7InPlace(kind, buffer_.data(), factor_);
    DbWrite(kind, buffer_.data());
}

void RecordWriter::designHeader(const uint8_t* header) {
    std::memcpy(buffer_.data(), header, DbRecSize);
    designNameFields(buffer_.data(), v7_, fields_);
    writeNames(fields_);
    // V7 files have no library names; the fields carry nothing there.
    if (v7_)
        for (int32_t i = 0; i < DesignLibraryNameCount; ++i)
            setField(buffer_.data(), fieldAt<int32_t>(DesignLibraryNames, i), 0);
    DbWrite(DbKind::Db, buffer_.data());
}

void RecordWriter::frame(int32_t kind) {
    // Zeros are enough: DbWrite fills in the text and version numbers.
    uint8_t header[FileHeaderRec::size] = {};
    DbWrite(kind, header);
}

} // namespace boarddb::files
