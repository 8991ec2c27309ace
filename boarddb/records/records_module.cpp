#include "records_module.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/nets.h"
#include "db_context.h"
#include "frame/record_modules.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <algorithm>
#include <cstring>

namespace boarddb::rec {

uint8_t* Arena::alloc(size_t n) {
    blocks_.push_back(std::make_unique<uint8_t[]>(n == 0 ? 1 : n));
    std::memset(blocks_.back().get(), 0, n == 0 ? 1 : n);
    return blocks_.back().get();
}

void missingPage(int32_t id) {
    fatal(5220535, id);
}

namespace {

void initRecords(DbBlock& db);
void closeRecords(DbBlock& db);

const int g_slot = registerRecordModule(RecordModule{"records", 20, initRecords, closeRecords});

// Family initialisation in the order the design header's counts are taken.
void initRecords(DbBlock& db) {
    delete static_cast<RecordsState*>(db.moduleState.at(size_t(g_slot)));
    db.moduleState.at(size_t(g_slot)) = new RecordsState;
    attrInit();
    compInit();
    connInit();
    levInit();
    netInit();
    packInit();
    symInit();
    thruInit();
    extInit();
}

void closeRecords(DbBlock& db) {
    delete static_cast<RecordsState*>(db.moduleState.at(size_t(g_slot)));
    db.moduleState.at(size_t(g_slot)) = nullptr;
}

int32_t editDepthOf(DbBlock& db) {
    RecordsState* s = recordsStateOf(db);
    return s ? s->alt.depth : 0;
}

void widenBy(int32_t rect[4], const uint8_t* r, int off) {
    rect[0] = std::min(rect[0], rd32(r, size_t(off)));
    rect[1] = std::min(rect[1], rd32(r, size_t(off) + 4));
    rect[2] = std::max(rect[2], rd32(r, size_t(off) + 8));
    rect[3] = std::max(rect[3], rd32(r, size_t(off) + 12));
}

void componentExtents(DbBlock&, ExtentsPass& pass) {
    RecordsState& s = activeState(5200112);
    for (int32_t id = 1, n = hdr16(hdr::kCompCount); id <= n; ++id) {
        if (altHeld(10, id))
            continue;
        const uint8_t* c = compSlot(s, id);
        if (pass.stackupFlag && std::strcmp(nameText(rd32(c, 0)), "BOARD STACKUP") == 0) {
            pass.skippedComponent = id;
            continue;
        }
        widenExtents(rd32(c, 8), rd32(c, 12));
        widenExtents(rd32(c, 16), rd32(c, 20));
    }
}

void connectionExtents(DbBlock&, ExtentsPass&) {
    RecordsState& s = activeState(5200112);
    std::vector<uint8_t> r(20056);
    for (int32_t id = 1, n = hdr16(hdr::kConnCount); id <= n; ++id) {
        const uint8_t* c = s.conns[size_t(id)].block;
        if (!c || rd16(c, 34) < 1)
            continue;
        std::memcpy(r.data(), c, size_t(36 + 20 * rd16(c, 34)));
        ConnCalcMinMax(r.data());
        widenExtents(rd32(r.data(), 0), rd32(r.data(), 4));
        widenExtents(rd32(r.data(), 8), rd32(r.data(), 12));
    }
}

void editComponentExtents(DbBlock&, int32_t rect[4]) {
    for (int32_t id = 1, n = hdr16(hdr::kCompCount); id <= n; ++id) {
        uint8_t c[60];
        AltGet(10, id, c);
        widenBy(rect, c, 8);
    }
}

void editConnectionExtents(DbBlock& db, int32_t rect[4]) {
    RecordsState* s = recordsStateOf(db);
    if (!s || s->alt.depth <= 0)
        return;
    std::vector<uint8_t> r(20056);
    for (const AltEntry* e : s->alt.kinds[12].chain) {
        if (e->deleted() || rd16(e->rec.data(), 34) < 1)
            continue;
        std::memcpy(r.data(), e->rec.data(), e->rec.size());
        ConnCalcMinMax(r.data());
        widenBy(rect, r.data(), 0);
    }
}

void netRepairStep(DbBlock&) {
    NetRepair();
}

// Nets whose colour field is still 0 get the value the layout program treats as unset.
void netField8Step(DbBlock&) {
    RecordsState& s = activeState(5233201);
    for (int32_t id = 1, n = hdr16(hdr::kNetCount); id <= n; ++id) {
        uint8_t* r = netSlot(s, id);
        if (rd32(r, 8) != 0)
            continue;
        uint8_t copy[44];
        std::memcpy(copy, r, 44);
        wr32(copy, 8, 65535);
        NetPut(id, copy);
    }
}

template <int Kind> int32_t uidCount(DbBlock&) {
    return hdr16(Kind == 10 ? hdr::kCompCount : hdr::kNetCount);
}
template <int Kind> uint8_t* uidRecord(int32_t id) {
    RecordsState& s = activeState(5200506);
    return Kind == 10 ? compSlot(s, id) : netSlot(s, id);
}
template <int Kind> int32_t uidGet(DbBlock&, int32_t id) {
    return rd32(uidRecord<Kind>(id), 4);
}
template <int Kind> void uidSet(DbBlock&, int32_t id, int32_t uid) {
    wr32(uidRecord<Kind>(id), 4, uid);
}

const bool g_registered = [] {
    registerEditDepth(editDepthOf);
    registerExtentsStep(ExtentsStep::Components, componentExtents);
    registerExtentsStep(ExtentsStep::Connections, connectionExtents);
    registerEditExtentsStep(ExtentsStep::Components, editComponentExtents);
    registerEditExtentsStep(ExtentsStep::Connections, editConnectionExtents);
    registerRepairStep(RepairStep::Net, netRepairStep);
    registerRepairStep(RepairStep::NetField8, netField8Step);
    registerUidAccess(UidKind::Components, UidAccess{uidCount<10>, uidGet<10>, uidSet<10>});
    registerUidAccess(UidKind::Nets, UidAccess{uidCount<11>, uidGet<11>, uidSet<11>});
    return true;
}();

} // namespace

RecordsState* recordsStateOf(DbBlock& db) {
    return static_cast<RecordsState*>(db.moduleState.at(size_t(g_slot)));
}

} // namespace boarddb::rec
