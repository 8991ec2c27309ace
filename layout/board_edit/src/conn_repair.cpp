// Connections follow the components of the open level.
#include "pcb/board_edit/conn_repair.h"

#include "conn_buffer.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "pcb/commands.h"
#include "pcb/route/conn_reduce.h"
#include "pcb/engine_state.h"

#include <set>

namespace pcb {

namespace {

using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::SymRec;
using namespace boardedit;

constexpr uint16_t kMovedEntry = 0x20;
// Entry flags of a connection that an edit made or changed on purpose: new, deleted, marked by
// the pin operations, created too.
constexpr uint16_t kTouchedEntry = 0x17;

int padCountOf(int footprint, bool stored) {
    if (footprint <= 0)
        return 0;
    if (!stored)
        return getField(footprintRecord(footprint).data(), SymRec::padCount);
    Record s(SymRec::bufferSize, 0);
    SymGet(footprint, s.data());
    return getField(s.data(), SymRec::padCount);
}

// A component that lost pads (or went) leaves connections whose ends may no longer be at a
// pad; tidying them could cut what the designer still needs.
bool losesPads(int comp, uint16_t flags) {
    if (flags & kAltViewDelete)
        return true;
    DbRec h;
    DbGet(&h);
    if (comp > h.compCount)
        return false;
    Record stored(UnionBufferSize, 0);
    CompGet(comp, stored.data());
    const int now = padCountOf(getField(componentRecord(comp).data(), CompRec::footprint), false);
    const int before = padCountOf(getField(stored.data(), CompRec::footprint), true);
    return now < before;
}

// Corners a connection may take by insertion.
constexpr int kInsertLimit = 999;

bool pinned(const Conn& c, bool first) {
    return first ? c.fromComp() > 0 : c.toComp() > 0;
}

// A via on the pad at either end goes; the segment into the pad becomes unrouted.
void dropEndVias(Conn& c) {
    if (c.count() >= 2 && c.count() < kInsertLimit && c.via(0) != 0 && pinned(c, true)) {
        c.setVia(0, 0);
        ConnCrnAddSaveFlags(c.data(), 0, 1);
        c.setLayer(0, 0);
        c.setCornerFlags(0, 0);
    }
    const int last = c.count() - 1;
    if (last >= 1 && c.via(last) != 0 && pinned(c, false) && c.count() < kInsertLimit) {
        c.setVia(last, 0);
        ConnCrnAddSaveFlags(c.data(), last, 1);
        c.setLayer(last, 0);
        c.setLayer(last + 1, 0);
        c.setCornerFlags(last + 1, 0);
    }
}

} // namespace

int RepairAltCompConns() {
    if (AltGetDepth() < 1)
        return 0;
    bool changed = false, reduce = true;
    // Every connection at a component of the level joins the level.
    std::set<int> taken;
    for (const int comp : levelIds(DbKind::Comp)) {
        const uint16_t flags = entryFlags(DbKind::Comp, comp);
        if (flags & (kMovedEntry | kAltViewDelete))
            changed = true;
        if (losesPads(comp, flags))
            reduce = false;
        DbRec h;
        DbGet(&h);
        if (comp > h.compCount)
            continue;
        for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
            if (!taken.insert(id).second || AltFind(DbKind::Conn, id) > 0)
                continue;
            Conn c = readConn(id);
            putConn(c);
        }
    }
    const EngineWindow* w = engine().currentWindow;
    const bool componentTool = w && w->tool == tool::Component;
    int stored = 0;
    for (const int id : levelIds(DbKind::Conn)) {
        const uint16_t flags = entryFlags(DbKind::Conn, id);
        if (flags & kAltViewDelete) {
            changed = true;
            continue;
        }
        Conn c = readConn(id);
        if (componentTool && !changed && !(flags & kTouchedEntry))
            ConnGet(id, c.data());
        if (c.count() < 1)
            continue;
        ConnOneRepair(c.data());
        if (reduce) {
            connReduce(c.data());
            int16_t at = 0;
            if (c.count() >= 3 && ConnUnwind(c.data(), 0, c.count() - 1, &at))
                changed = true;
        }
        dropEndVias(c);
        putConn(c);
        ++stored;
    }
    return stored;
}

} // namespace pcb
