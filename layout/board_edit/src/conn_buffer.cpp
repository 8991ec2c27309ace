// Connection buffers and the working-set steps the board edits share.
#include "conn_buffer.h"

#include "boarddb/connections.h"
#include "boarddb/conn_edit.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/memory.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/route/object_list.h"

#include <algorithm>

namespace pcb::boardedit {

using boarddb::DbKind;
using boarddb::ObsRec;
using boarddb::SymRec;
using boarddb::TextRec;

// Positions and width are read before the fill because a or bIdx may itself be corner 0 or 1,
// whose bytes are cleared. The zeroed corners have layer 0, which is what segmentRouted reads as
// unrouted. Corners past the second keep their old bytes, but the count of 2 puts them out of use.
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

// A deletion shifts the later corners down, so the scan starts again from corner 0 each time. With
// 4 corners and no routed segment, corner 1 goes twice, 2 corners remain and the result is 2. The
// end corners are never deleted, since i + 1 stays between them.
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
    // An open level need not hold the connection; a zero from AltGet falls through to the stored
    // record.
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

// The tag of an entry already in the level is handed back to AltPut, so putting a record again
// keeps its link to the router's object.
int32_t putFlagged(int kind, int id, const void* record, uint16_t set, uint16_t clear) {
    const int32_t existing = AltFind(kind, id);
    int tag = 0;
    if (existing > 0) {
        AltView v;
        GetAltView(existing, &v);
        tag = v.tag;
    } else if (kind == DbKind::Conn) {
        // In route mode a connection's entry carries its index in the router's object list
        // (0 while the list is not valid), so that mapping the level finds its object.
        const EngineWindow* w = engine().currentWindow;
        if (w && w->mode == ModeRoute)
            tag = UrObjFindConn(id);
    }
    const int32_t pos = AltPut(kind, id, tag, record);
    // Flags belong to the entry and not to the record, so they need a load and store of their own
    // after the put. Clear is applied last and wins over set: flags 0x20 with set 0x4 and clear
    // 0x20 end as 0x4.
    if (set || clear) {
        AltView v;
        std::vector<uint8_t> buf(UnionBufferSize);
        AltLoad(pos, &v, buf.data());
        v.flags = uint16_t((v.flags | set) & ~clear);
        AltStore(&v, buf.data());
    }
    return pos;
}

// The extents are recalculated in the caller's buffer first, so the record in the level agrees
// with its corners after any edit.
int32_t putConn(Conn& c, uint16_t set, uint16_t clear) {
    ConnCalcMinMax(c.data());
    return putFlagged(DbKind::Conn, c.id, c.data(), set, clear);
}

// The ids are a snapshot, so a caller may put entries while it walks them. Entries flagged as
// deleted are listed too; callers that mind must check entryFlags.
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

// With a count of 40 and level ids 12, 41 and 43 the result is 44. The id is not reserved: a
// second call before the first record is put returns the same number.
int freeId(int kind, int count) {
    int id = count;
    for (const int c : levelIds(kind))
        id = std::max(id, c);
    return id + 1;
}

int freeConnId() {
    DbRec h;
    DbGet(&h);
    return freeId(DbKind::Conn, h.connCount);
}

Record footprintRecord(int id) {
    Record s(SymRec::bufferSize, 0);
    if (AltGetDepth() > 0)
        AltGet(DbKind::Sym, id, s.data());
    else
        SymGet(id, s.data());
    return s;
}

Record componentRecord(int id) {
    Record c(UnionBufferSize, 0);
    if (AltGetDepth() > 0)
        AltGet(DbKind::Comp, id, c.data());
    else
        CompGet(id, c.data());
    return c;
}

// One buffer serves all the visits, so a visitor must not keep a reference to it. The count is
// read once, so records the visitor adds past it are not visited.
void eachOwnedObject(int kind, const std::function<void(int id, Record& rec, int owner)>& visit) {
    DbRec h;
    DbGet(&h);
    const bool obstacles = kind == DbKind::Obs;
    const int count = obstacles ? h.obsCount : h.textCount;
    Record r(obstacles ? ObsRec::bufferSize : TextRec::size);
    for (int id = 1; id <= count; ++id) {
        if (AltGetDepth() > 0)
            AltGet(kind, id, r.data());
        else
            UnionGet(kind, id, r.data());
        visit(id, r, obstacles ? getField(r.data(), ObsRec::owner) : getField(r.data(), TextRec::owner));
    }
}

void setOwner(int kind, Record& rec, int owner) {
    if (kind == DbKind::Obs)
        setField(rec.data(), ObsRec::owner, int16_t(owner));
    else
        setField(rec.data(), TextRec::owner, int16_t(owner));
}

} // namespace pcb::boardedit
