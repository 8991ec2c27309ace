// Connection buffers and the working-set steps the board edits share.
#include "conn_buffer.h"

#include "boarddb/connections.h"
#include "boarddb/conn_edit.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/memory.h"
#include "boarddb/record_kinds.h"

#include <algorithm>

namespace pcb::boardedit {

using boarddb::DbKind;

void Conn::straighten(int a, int bIdx) {
    const int32_t ax = x(a), ay = y(a), bx = x(bIdx), by = y(bIdx);
    const int32_t width = getField(corner(a), ConnCorner::width);
    std::fill(b.begin() + ConnRec::corners.at(0), b.begin() + ConnRec::corners.at(2), uint8_t(0));
    moveCorner(0, ax, ay);
    moveCorner(1, bx, by);
    setField(corner(0), ConnCorner::width, width);
    setCount(2);
    setFlags(0);
}

int Conn::mergeUnrouted() {
    int deleted = 0;
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i + 2 < count(); ++i)
            if (!segmentRouted(i) && !segmentRouted(i + 1)) {
                ConnCrnDelete(data(), i + 1, 1);
                ++deleted;
                again = true;
                break;
            }
    }
    return deleted;
}

void Conn::reverse() {
    ConnReverse(data());
}

Conn readConn(int id) {
    Conn c;
    c.id = id;
    if (AltGetDepth() <= 0 || AltGet(DbKind::Conn, id, c.data()) == 0)
        ConnGet(id, c.data());
    return c;
}

uint16_t entryFlags(int kind, int id) {
    if (AltGetDepth() <= 0)
        return 0;
    const int32_t pos = AltFind(kind, id);
    if (pos <= 0)
        return 0;
    AltView v;
    GetAltView(pos, &v);
    return v.flags;
}

int32_t putFlagged(int kind, int id, const void* record, uint16_t set, uint16_t clear) {
    const int32_t existing = AltFind(kind, id);
    int tag = 0;
    if (existing > 0) {
        AltView v;
        GetAltView(existing, &v);
        tag = v.tag;
    }
    const int32_t pos = AltPut(kind, id, tag, record);
    if (set || clear) {
        AltView v;
        std::vector<uint8_t> buf(UnionBufferSize);
        AltLoad(pos, &v, buf.data());
        v.flags = uint16_t((v.flags | set) & ~clear);
        AltStore(&v, buf.data());
    }
    return pos;
}

int32_t putConn(Conn& c, uint16_t set, uint16_t clear) {
    ConnCalcMinMax(c.data());
    return putFlagged(DbKind::Conn, c.id, c.data(), set, clear);
}

std::vector<int> levelIds(int kind) {
    std::vector<int> ids;
    if (AltGetDepth() <= 0)
        return ids;
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView v;
        if (GetAltView(pos, &v) && v.kind == kind)
            ids.push_back(v.id);
    }
    return ids;
}

int freeConnId() {
    DbRec h;
    DbGet(&h);
    int id = h.connCount;
    for (const int c : levelIds(DbKind::Conn))
        id = std::max(id, c);
    return id + 1;
}

} // namespace pcb::boardedit
