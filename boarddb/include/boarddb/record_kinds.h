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

// The kinds as the exported functions take them, in their int32 arguments:
// UnionGet(DbKind::Comp, id, buffer).
struct DbKind {
    static constexpr int32_t Header = kindNo(DbRecordKind::Header);
    static constexpr int32_t Db = kindNo(DbRecordKind::Db);
    static constexpr int32_t Sf = kindNo(DbRecordKind::Sf);
    static constexpr int32_t Ps = kindNo(DbRecordKind::Ps);
    static constexpr int32_t Name = kindNo(DbRecordKind::Name);
    static constexpr int32_t Lev = kindNo(DbRecordKind::Lev);
    static constexpr int32_t Thru = kindNo(DbRecordKind::Thru);
    static constexpr int32_t Sym = kindNo(DbRecordKind::Sym);
    static constexpr int32_t Pack = kindNo(DbRecordKind::Pack);
    static constexpr int32_t Comp = kindNo(DbRecordKind::Comp);
    static constexpr int32_t Net = kindNo(DbRecordKind::Net);
    static constexpr int32_t Conn = kindNo(DbRecordKind::Conn);
    static constexpr int32_t Obs = kindNo(DbRecordKind::Obs);
    static constexpr int32_t Text = kindNo(DbRecordKind::Text);
    static constexpr int32_t Note = kindNo(DbRecordKind::Note);
    static constexpr int32_t Color = kindNo(DbRecordKind::Color);
    static constexpr int32_t Attr = kindNo(DbRecordKind::Attr);
    static constexpr int32_t Rpt = kindNo(DbRecordKind::Rpt);
    static constexpr int32_t Error = kindNo(DbRecordKind::Error);
    static constexpr int32_t Eof = kindNo(DbRecordKind::Eof);
    static constexpr int32_t NoAttr = kindNo(DbRecordKind::NoAttr);
    static constexpr int32_t Pin = kindNo(DbRecordKind::Pin);
    static constexpr int32_t App = kindNo(DbRecordKind::App);
    static constexpr int32_t PinMap = kindNo(DbRecordKind::PinMap);
    static constexpr int32_t Node = kindNo(DbRecordKind::Node);
    static constexpr int32_t Extended = kindNo(DbRecordKind::Extended);
    static constexpr int32_t Resizable = kindNo(DbRecordKind::Resizable);
};

} // namespace boarddb

// Size in bytes of a record of the kind; variable kinds read their element count from the record.
BOARDDB_API int32_t DbSizeOf(int32_t kind, const void* record);
// Fills the buffer with the default record of the kind for object number n.
BOARDDB_API void DbDefault(int32_t kind, void* buffer, int32_t n);
// "Torvy NimbPCB " followed by the library's version text.
BOARDDB_API void DbVersion(char* buffer);
