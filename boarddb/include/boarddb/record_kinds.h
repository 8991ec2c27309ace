// Record kinds of the board database, their sizes and default contents.
#pragma once

#include "boarddb/export.h"

#include <cstdint>

namespace boarddb {

// The 16-bit kind word of every record. An object is identified by (kind, 16-bit id), ids
// dense and 1-based within a kind.
enum class DbRecordKind : int16_t {
    IoErr = 0,
    Header = 1,
    Db = 2,
    Sf = 3,
    Ps = 4,
    Name = 5,
    Lev = 6,
    Thru = 7,
    Sym = 8,
    Pack = 9,
    Comp = 10,
    Net = 11,
    Conn = 12,
    Obs = 13,
    Text = 14,
    Note = 15,
    Color = 16,
    Attr = 17,
    Rpt = 18,
    Error = 19,
    Eof = 20,
    NoAttr = 21,
    Count = 22,
    Pin = 23,
    App = 24,
    PinMap = 25,
    Node = 26,
    Extended = 27,
    Resizable = 33,
};

constexpr int32_t kindNo(DbRecordKind k) {
    return static_cast<int32_t>(k);
}

// Kinds handled by the edit store and the generic operations.
constexpr int32_t kMaxKind = 33;
// The largest record: a footprint of 3201 pads. One scratch record buffer holds it.
constexpr int32_t kUnionBufferSize = 64072;

} // namespace boarddb

// Size in bytes of a record of the kind; variable kinds read their element count from the record.
BOARDDB_API int32_t DbSizeOf(int32_t kind, const void* record);
// Fills the buffer with the default record of the kind for object number n.
BOARDDB_API void DbDefault(int32_t kind, void* buffer, int32_t n);
// "Torvy NimbPCB " followed by the library's version text.
BOARDDB_API void DbVersion(char* buffer);
