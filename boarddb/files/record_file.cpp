// The record-file slots: one file open for reading and one for writing, per process, with one
// error count shared by both directions.
#include "boarddb/record_files.h"

#include "boarddb/attr_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/errors.h"
#include "boarddb/ext_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/node_rec.h"
#include "boarddb/note_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "files/record_file.h"
#include "boarddb/v7_rec.h"
#include "frame/db_block.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace boarddb::files {
namespace {

// The longest path the slots take: the 524-byte buffer of the record-file slots.
constexpr size_t kRecordFilePathMax = 523;
// Writes reach the atomic writer in pieces of this size.
constexpr size_t kWriteChunk = 1 << 20;

// The file being read is taken in pieces of this size (more than the longest record), into a
// buffer a longest record larger: a record too short for its counts has its count fields read
// beyond it, within the buffer.
constexpr size_t kReadChunk = 256 * 1024;
constexpr size_t kReadBuffer = kReadChunk + DbRecordHeader::maxLength;

struct RecordFileSlots {
    // The file being read, in large pieces into a buffer that stays for the next file: records
    // come from memory, not from a library call each, and the buffer is no fresh memory.
    std::FILE* read = nullptr;
    int64_t fileLeft = 0; // bytes of the file not yet taken into the buffer
    std::vector<uint8_t> chunk;
    size_t chunkSize = 0, readAt = 0;
    std::unique_ptr<platform::AtomicFileWriter> write;
    std::string pending;
    uint16_t errors = 0;
    int16_t lastMinor = 0;
};

// An object of the file, not a function's static: reaching it (twice a record) asks no guard.
// (Not constinit: clang does not make a std::string at compile time with this library.)
RecordFileSlots g_slots;

RecordFileSlots& slots() {
    return g_slots;
}

void countError() {
    RecordFileSlots& s = slots();
    if (s.errors < 0xFFFF)
        ++s.errors;
}

[[noreturn]] void fileFatal(int32_t code, int32_t value) {
    ComErrInt(code, value);
}

// The payload length of a fixed-length kind in the layouts in use, 0 for the other kinds.
int32_t fixedLength(int32_t kind, bool v7) {
    switch (kind) {
    case DbKind::Attr:
        return v7 ? V7AttrRec::size : AttrRec::size;
    case DbKind::Db:
    case DbKind::Sf:
    case DbKind::Ps:
    case DbKind::Lev:
    case DbKind::Thru:
    case DbKind::Comp:
    case DbKind::Net:
    case DbKind::Text:
    case DbKind::Color:
    case DbKind::Rpt:
    case DbKind::Error:
    case DbKind::App:
    case DbKind::PinMap:
    case DbKind::Resizable:
        return DbSizeOf(kind, nullptr);
    default:
        return 0;
    }
}

// Kinds that reach the reader's caller unchanged as extended records.
bool readAsExtended(int32_t kind) {
    return (kind >= DbKind::NoAttr && kind <= DbKind::Pin) ||
           (kind >= DbKind::Node && kind < DbKind::Resizable) || kind > DbKind::Resizable;
}

// The length a variable kind must have for its count, and the code of a mismatch.
struct VariableLength {
    int32_t expected;
    int32_t code;
};
VariableLength variableLength(int32_t kind, const uint8_t* r, bool v7) {
    switch (kind) {
    case DbKind::Sym: {
        const int32_t n = getField(r, SymRec::padCount);
        return v7 ? VariableLength{V7SymRec::sizeFor(n), DbReadBadSymV7}
                  : VariableLength{SymRec::sizeFor(n), DbReadBadSym};
    }
    case DbKind::Pack:
        return {PackRec::sizeFor(getField(r, PackRec::pinCount)), DbReadBadPack};
    case DbKind::Conn: {
        const int32_t n = getField(r, ConnRec::cornerCount);
        return v7 ? VariableLength{V7ConnRec::sizeFor(n), DbReadBadConnV7}
                  : VariableLength{ConnRec::sizeFor(n), DbReadBadConn};
    }
    case DbKind::Obs: {
        const int32_t n = getField(r, v7 ? V7ObsRec::cornerCount : ObsRec::cornerCount);
        return v7 ? VariableLength{V7ObsRec::sizeFor(n), DbReadBadObsV7}
                  : VariableLength{ObsRec::sizeFor(n), DbReadBadObs};
    }
    default:
        return {0, 0};
    }
}

int32_t readFailure(int32_t* kind, int32_t code) {
    *kind = 0;
    countError();
    return code;
}

// readExactly when the buffer holds fewer than n bytes: the rest moves to the front and the
// next piece of the file is read behind it.
const uint8_t* refillAndRead(RecordFileSlots& s, size_t n) {
    {
        const size_t rest = s.chunkSize - s.readAt;
        if (s.chunk.size() < kReadBuffer)
            s.chunk.resize(kReadBuffer);
        std::memmove(s.chunk.data(), s.chunk.data() + s.readAt, rest);
        const size_t got = std::fread(s.chunk.data() + rest, 1, kReadChunk - rest, s.read);
        s.fileLeft = std::max<int64_t>(0, s.fileLeft - int64_t(got));
        s.chunkSize = rest + got;
        s.readAt = 0;
        if (s.chunkSize < n) {
            s.readAt = s.chunkSize;
            return nullptr;
        }
    }
    const size_t at = s.readAt;
    s.readAt += n;
    return s.chunk.data() + at;
}

// The next n bytes of the file being read, or null (and the rest passed over) when fewer are left.
inline const uint8_t* readExactly(RecordFileSlots& s, size_t n) {
    if (s.chunkSize - s.readAt < n) [[unlikely]]
        return refillAndRead(s, n);
    const size_t at = s.readAt;
    s.readAt += n;
    return s.chunk.data() + at;
}

void closeRead(RecordFileSlots& s) {
    if (s.read)
        std::fclose(s.read);
    s.read = nullptr;
    s.fileLeft = 0;
    s.chunkSize = s.readAt = 0;
}

void flushPending(bool all) {
    RecordFileSlots& s = slots();
    if (!s.write || (!all && s.pending.size() < kWriteChunk) || s.pending.empty())
        return;
    if (s.write->ok() && !s.write->write(s.pending))
        countError();
    s.pending.clear();
}

// The payload length DbWrite writes for a record of the kind.
int32_t writeLength(int32_t kind, const uint8_t* r, bool v7) {
    if (const int32_t fixed = fixedLength(kind, v7))
        return fixed;
    switch (kind) {
    case DbKind::Header:
    case DbKind::Eof:
        return FileHeaderRec::size;
    case DbKind::Name: {
        const size_t n = strnlen(reinterpret_cast<const char*>(r), 256);
        if (n > 255)
            fileFatal(21195, int32_t(n));
        return int32_t(n) + 1;
    }
    case DbKind::Note: {
        const size_t n = strnlen(reinterpret_cast<const char*>(r), NoteRec::maxSize) + 1;
        if (n > size_t(NoteRec::maxSize))
            fileFatal(21196, int32_t(n));
        return int32_t(n);
    }
    case DbKind::Sym: {
        const int32_t n = getField(r, SymRec::padCount);
        if (n < 0 || n > SymRec::maxPads)
            fileFatal(21190, n);
        return v7 ? V7SymRec::sizeFor(n) : SymRec::sizeFor(n);
    }
    case DbKind::Pack: {
        const int32_t n = getField(r, PackRec::pinCount);
        if (n < 0 || n > PackRec::maxPins)
            fileFatal(21191, n);
        return PackRec::sizeFor(n);
    }
    case DbKind::Conn: {
        const int32_t n = getField(r, ConnRec::cornerCount);
        if (n < 0 || n > ConnRec::maxCorners + 1)
            fileFatal(21192, n);
        return v7 ? V7ConnRec::sizeFor(n) : ConnRec::sizeFor(n);
    }
    case DbKind::Obs: {
        const int32_t n = getField(r, v7 ? V7ObsRec::cornerCount : ObsRec::cornerCount);
        if (n < 0 || n > ObsRec::maxCorners + 1)
            fileFatal(21193, n);
        return v7 ? V7ObsRec::sizeFor(n) : ObsRec::sizeFor(n);
    }
    case DbKind::Node:
        return NodeRec::size;
    case DbKind::Extended: {
        const int32_t n = getField(r, ExtRec::length);
        if (n < int32_t(ExtRec::length.end()))
            fileFatal(21194, n);
        return n;
    }
    default:
        fileFatal(21197, kind);
    }
}

void fillFileHeader(uint8_t* r, bool v7) {
    std::memset(r, 0, FileHeaderRec::text.size);
    const char* text = v7 ? FileHeaderTextV7 : FileHeaderTextCurrent;
    std::memcpy(bytesAt(r, FileHeaderRec::text), text, std::strlen(text));
    setField(r, FileHeaderRec::major, v7 ? FileVersionV7Major : FileVersionCurrentMajor);
    setField(r, FileHeaderRec::minor, v7 ? FileVersionV7Minor : FileVersionCurrentMinor);
}

} // namespace

bool designUsesV7Layouts() {
    const DbBlock* db = activeDb();
    if (!db)
        return false;
    const DbRec& h = db->header;
    return h.versionMajor < DesignVersionV7Major ||
           (h.versionMajor == DesignVersionV7Major && h.versionMinor <= 0);
}

int32_t v7UnitFactor() {
    const DbBlock* db = activeDb();
    if (!db)
        return 1;
    const int32_t f = db->header.oldResolution != 0 ? db->header.oldResolution : db->header.resolution;
    return f > 0 ? f : 1;
}

int16_t lastMinorVersionRead() {
    return slots().lastMinor;
}

int64_t readBytesLeft() {
    const RecordFileSlots& s = slots();
    return s.read ? s.fileLeft + int64_t(s.chunkSize - s.readAt) : 0;
}

bool recordFileOpen(int32_t direction) {
    return direction == 'r' ? slots().read != nullptr : slots().write != nullptr;
}

void abandonRecordFiles() {
    RecordFileSlots& s = slots();
    closeRead(s);
    s.write.reset();
    s.pending.clear();
}

} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

int32_t DbOpenFile(const char* path, int32_t direction) {
    RecordFileSlots& s = slots();
    if (direction != 'r' && direction != 'w')
        fileFatal(21105, direction);
    if (direction == 'r' && s.read)
        fileFatal(21110, direction);
    if (direction == 'w' && s.write)
        fileFatal(21111, direction);
    s.errors = 1;
    if (!path || std::strlen(path) > kRecordFilePathMax || !*path)
        return 0;
    const std::filesystem::path native = platform::toNativePath(path);
    if (direction == 'r') {
        const auto found = platform::resolveIgnoringCase(native);
        if (!found)
            return 0;
        struct stat st {};
        if (::stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return 0;
        s.read = std::fopen(found->c_str(), "rb");
        if (!s.read)
            return 0;
        s.fileLeft = int64_t(st.st_size);
        s.chunkSize = s.readAt = 0;
    } else {
        auto writer = std::make_unique<platform::AtomicFileWriter>(native);
        if (!writer->ok())
            return 0;
        s.write = std::move(writer);
        s.pending.clear();
        s.pending.reserve(kWriteChunk + DbRecordHeader::maxLength);
    }
    s.errors = 0;
    return 1;
}

int32_t DbCloseFile(int32_t direction) {
    RecordFileSlots& s = slots();
    if (direction == 'r') {
        if (!s.read)
            fileFatal(21140, direction);
        closeRead(s);
    } else if (direction == 'w') {
        if (!s.write)
            fileFatal(21143, direction);
        flushPending(true);
        if (s.errors == 0 && !s.write->commit())
            countError();
        s.write.reset();
    } else {
        fileFatal(21148, direction);
    }
    return s.errors == 0 ? 1 : 0;
}

int32_t DbRead(int32_t* kind, void* buffer) {
    RecordFileSlots& s = slots();
    if (!s.read)
        fileFatal(21181, 0);
    const uint8_t* prefix = readExactly(s, DbRecordHeader::size);
    if (!prefix)
        return readFailure(kind, DbReadEnd);
    const int32_t k = getField(prefix, DbRecordHeader::kind);
    const int32_t length = getField(prefix, DbRecordHeader::length);
    if (k <= 0 || length == 0 || length > DbRecordHeader::maxLength)
        return readFailure(kind, DbReadBadPrefix);
    const uint8_t* p = readExactly(s, size_t(length));
    if (!p)
        return readFailure(kind, DbReadShortPayload);
    uint8_t* out = static_cast<uint8_t*>(buffer);

    if (readAsExtended(k) || k == DbKind::Extended) {
        std::memcpy(out, p, size_t(length));
        *kind = DbKind::Extended;
        return length;
    }
    if (k == DbKind::Header || k == DbKind::Eof) {
        if (length >= FileHeaderRec::size)
            s.lastMinor = getField(p, FileHeaderRec::minor);
        if (length != FileHeaderRec::size)
            return readFailure(kind, DbReadBadHeader);
        const int16_t major = getField(p, FileHeaderRec::major);
        if (major >= FileVersionNewerFirst && major <= FileVersionNewerLast)
            return readFailure(kind, DbReadNewerFile);
        std::memcpy(out, p, size_t(length));
        *kind = k;
        return length;
    }
    if (k == DbKind::Name || k == DbKind::Note) {
        if (int32_t(strnlen(reinterpret_cast<const char*>(p), size_t(length))) + 1 != length)
            return readFailure(kind, DbReadBadText);
        std::memcpy(out, p, size_t(length));
        *kind = k;
        return length;
    }
    const bool v7 = designUsesV7Layouts();
    if (const VariableLength v = variableLength(k, p, v7); v.code != 0) {
        if (v.expected != length)
            return readFailure(kind, v.code);
        std::memcpy(out, p, size_t(length));
        *kind = k;
        return length;
    }
    const int32_t expected = fixedLength(k, v7);
    if (length < expected) {
        DbDefault(k, out, 1);
        std::memcpy(out, p, size_t(length));
        if (k == DbKind::Db && length < DesignHeaderVersionedSize) {
            setField(out, RecField<int16_t>{offsetof(DbRec, versionMajor)}, 0);
            setField(out, RecField<int16_t>{offsetof(DbRec, versionMinor)}, 0);
        }
    } else {
        std::memcpy(out, p, size_t(expected));
    }
    *kind = k;
    return expected;
}

int32_t DbWrite(int32_t kind, void* record) {
    RecordFileSlots& s = slots();
    if (!s.write)
        fileFatal(21182, kind);
    uint8_t* r = static_cast<uint8_t*>(record);
    const bool v7 = designUsesV7Layouts();
    if (kind == DbKind::Header || kind == DbKind::Eof)
        fillFileHeader(r, v7);
    const int32_t length = writeLength(kind, r, v7);
    uint8_t prefix[DbRecordHeader::size];
    setField(prefix, DbRecordHeader::kind, int16_t(kind));
    setField(prefix, DbRecordHeader::length, uint16_t(length));
    if (!s.write->ok()) {
        countError();
        return 0;
    }
    s.pending.append(reinterpret_cast<const char*>(prefix), sizeof prefix);
    s.pending.append(reinterpret_cast<const char*>(r), size_t(length));
    const uint16_t before = s.errors;
    flushPending(false);
    return s.errors == before ? 1 : 0;
}
