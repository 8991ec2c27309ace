#pragma once
// The framing of the record files (designs, templates, technology files, footprint libraries,
// strategy files, colour schemes, post-process set-ups, binary netlists, undo files, backups):
// a flat run of records, each a 4-byte prefix and its payload, that starts with a Header record
// and ends with an Eof record. Little-endian, no padding, no index, no checksum.

#include "boarddb/record_field.h"

#include <cstdint>

namespace boarddb {

// The prefix in front of every record's payload.
struct DbRecordHeader {
    static constexpr int32_t size = 4;
    static constexpr int32_t maxLength = 64072;    // the largest payload: a UnionBuffer
    static constexpr RecField<int16_t> kind{0};    // DbRecordKind; valid kinds are positive
    static constexpr RecField<uint16_t> length{2}; // payload length in bytes, 1..maxLength
};
static_assert(DbRecordHeader::length.end() == DbRecordHeader::size);

// The payload of the Header record (kind 1, first of every file) and of the Eof record (kind
// 20, last): an identification text and the file's version. The text is never checked.
struct FileHeaderRec {
    static constexpr int32_t size = 44;
    static constexpr RecBytes text{0, 40};        // NUL-padded identification text
    static constexpr RecField<int16_t> major{40}; // file version, major
    static constexpr RecField<int16_t> minor{42}; // file version, minor
};
static_assert(FileHeaderRec::minor.end() == FileHeaderRec::size);

// The two forms of the header that the writer produces. The current text is 35 characters and
// the byte 0x1A; the V7 text is 33 characters.
inline constexpr char FileHeaderTextCurrent[] = "Torvy INC., Layout Database V10.2.3\x1A";
inline constexpr int16_t FileVersionCurrentMajor = 7;
inline constexpr int16_t FileVersionCurrentMinor = 3;
inline constexpr char FileHeaderTextV7[] = "Torvy INC., Layout Database V7.00";
inline constexpr int16_t FileVersionV7Major = 501;
inline constexpr int16_t FileVersionV7Minor = 49;
static_assert(sizeof FileHeaderTextCurrent - 1 == 36 && sizeof FileHeaderTextV7 - 1 == 33);

// Majors in this range belong to files newer than this library; the reader refuses them.
inline constexpr int16_t FileVersionNewerFirst = 11;
inline constexpr int16_t FileVersionNewerLast = 99;
// A file whose last Header or Eof record has this minor version was written before components
// carried their own texts; the loader copies the footprints' texts to them.
inline constexpr int16_t FileVersionMinorFootprintTexts = 48;

// The format version of a design (design header bytes 992 and 994). A design of version 7.0 or
// below, or without a version, reads and writes the V7 layouts; a loaded design is 10.2.
inline constexpr int16_t DesignVersionMajor = 10;
inline constexpr int16_t DesignVersionMinor = 2;
inline constexpr int16_t DesignVersionV7Major = 7;
// A design header stored shorter than this was written before the version fields existed.
inline constexpr int32_t DesignHeaderVersionedSize = 1054;

// The design header's drill list: up to 40 entries of 16 bytes. Entry i (1-based) starts at
// design header byte 298 + 16 i.
struct DrillEntry {
    static constexpr int32_t size = 16;
    static constexpr int32_t maxCount = 40;
    static constexpr RecArray entries{314, 16};       // entry 1 at byte 314
    static constexpr RecField<uint8_t> count{281};    // of the design header: entries in use
    static constexpr RecField<int32_t> name{0};       // NameId
    static constexpr RecField<int32_t> length{4};     // a length, rescaled with the design
    static constexpr RecField<int32_t> secondName{8}; // NameId
    static constexpr RecField<uint8_t> symbol{14};    // the drill drawing symbol
};
static_assert(DrillEntry::entries.at(DrillEntry::maxCount) == 954);

// The four name fields of the design header that travel as Name records in current files.
inline constexpr RecArray DesignLibraryNames{996, 4};
inline constexpr int32_t DesignLibraryNameCount = 4;

} // namespace boarddb
