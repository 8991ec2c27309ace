#include "boarddb/components.h"

#include "boarddb/attributes.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "pad_geometry.h"
#include "record_bytes.h"
#include "records_internal.h"
#include "sort_ids.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int kRec = 60;
constexpr int32_t kMaxComps = 32000;
constexpr size_t kMaxPages = 127;

int32_t count() {
    return hdr16(hdr::kCompCount);
}

void setCount(int32_t n) {
    setHdr16(hdr::kCompCount, n);
    setHdr16(hdr::kCompCount2, n);
}

void clearFreeViaNets() {
    setHdr32(hdr::kStateWord, hdr32(hdr::kStateWord) & ~kStateFreeViaNetsValid);
}

// The box of a component's pads on every layer, or nothing when it has none.
bool padExtents(const uint8_t* comp, Box& box) {
    const int32_t fp = rd16(comp, 38);
    const int32_t layers = hdr16(hdr::kLevCount);
    bool any = false;
    for (int32_t i = 1, n = SymPads(fp); i <= n; ++i) {
        uint8_t pad[20];
        SymGetPad(comp, i, pad);
        const int32_t thru = rd16(pad, 12);
        for (int32_t lev = 1; lev <= layers; ++lev) {
            uint8_t def[24];
            ThruGetLev(thru, lev, def);
            if (def[20] == 0)
                continue;
            widen(box, padBox(rd32(pad, 4), rd32(pad, 8), def, rd16(comp, 44)));
            any = true;
        }
    }
    return any;
}

} // namespace

uint8_t* compSlot(RecordsState& s, int32_t id) {
    return s.comps.slot(id);
}

bool compRenumberPending() {
    return activeState(214121).compPending;
}

void compInit() {
    RecordsState& s = activeState(214101);
    if (s.comps.pageCount() != 0)
        fatal(21400, 0);
    setCount(0);
}

void compRenumberRefs(const std::vector<int32_t>& map) {
    const auto mapped = [&](int32_t id) { return id >= 1 && size_t(id) < map.size() ? map[size_t(id)] : id; };
    RecordsState& s = activeState(214121);
    for (int32_t id = hdr16(hdr::kConnCount); id >= 1; --id) {
        uint8_t* c = s.conns[size_t(id)].block;
        if (!c || altHeld(12, id))
            continue;
        bool changed = false;
        for (int end : {0, 2}) {
            const int32_t comp = rd16(c, 20 + end);
            // A component of 0 marks a node end, which no component renumbering touches.
            if (comp == 0)
                continue;
            const int32_t now = mapped(comp);
            if (now <= 0) {
                wr16(c, 20 + end, 0);
                wr16(c, 24 + end, 0);
                netMarkReconnect(rd16(c, 28));
                changed = true;
            } else if (now != comp) {
                wr16(c, 20 + end, now);
                changed = true;
            }
        }
        if (changed) {
            std::vector<uint8_t> copy(c, c + 36 + 20 * rd16(c, 34));
            ConnStore(id, copy.data());
        }
    }
    // Cluster members name their master by id; a deleted master leaves the cluster empty.
    for (int32_t id = 1, n = count(); id <= n; ++id) {
        uint8_t* c = s.comps.slot(id);
        const int32_t master = rd16(c, 42);
        if (master >= 1 && size_t(master) < map.size())
            wr16(c, 42, map[size_t(master)] > 0 ? map[size_t(master)] : 0);
    }
    bulkUpdate() = 1;
    followOwners(10, map);
    bulkUpdate() = 0;
}

} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" int32_t CompCreate(void) {
    RecordsState& s = activeState(214103);
    const int32_t id = count() + 1;
    if (id > kMaxComps)
        fatal(21412, 21412);
    clearFreeViaNets();
    markModified();
    setCount(id);
    if (!s.comps.ensure(s.arena, id, kMaxPages))
        fatal(21412, int32_t(s.comps.pageCount()));
    std::memset(s.comps.slot(id), 0, kRec);
    return id;
}

extern "C" void CompGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(214107);
    if (id < 1 || id > count())
        fatal(21420, id);
    if (!s.comps.hasPage(id))
        fatal(21422, id);
    std::memcpy(buffer, s.comps.slot(id), kRec);
}

extern "C" void* CompGetPtr(int32_t id) {
    RecordsState& s = activeState(214108);
    if (id < 1 || id > count())
        fatal(21424, id);
    if (!s.comps.hasPage(id))
        fatal(21426, id);
    return s.comps.slot(id);
}

extern "C" void CompPut(int32_t id, const void* record) {
    RecordsState& s = activeState(214111);
    if (id < 1 || id > count())
        fatal(21427, id);
    std::array<uint8_t, kRec> r;
    std::memcpy(r.data(), record, kRec);
    const int32_t fp = rd16(r.data(), 38);
    if (fp < 0 || fp > hdr16(hdr::kSymCount))
        fatal(21434, fp);
    const int32_t cluster = rd16(r.data(), 42);
    if (cluster < 0 || cluster > 32000)
        fatal(21435, cluster);
    const int32_t rot = rd16(r.data(), 44);
    if (rot < 0 || rot > 21599)
        wr16(r.data(), 44, rot % 21600);

    if (!bulkUpdate() && fp != 0) {
        Box box = kEmptyBox;
        if (!padExtents(r.data(), box)) {
            const int32_t x = rd32(r.data(), 24), y = rd32(r.data(), 28);
            box = Box{x, y, x, y};
        }
        wr32(r.data(), 8, box.left);
        wr32(r.data(), 12, box.bottom);
        wr32(r.data(), 16, box.right);
        wr32(r.data(), 20, box.top);
    }
    widenExtents(rd32(r.data(), 8), rd32(r.data(), 12));
    widenExtents(rd32(r.data(), 16), rd32(r.data(), 20));
    ensureUid(r.data(), createUid);
    if ((hdr32(hdr::kStateWord) & kStateFreeViaNetsValid) && (rdu16(r.data(), 46) & 0x3))
        clearFreeViaNets();
    markModified();
    std::memcpy(s.comps.slot(id), r.data(), kRec);
}

extern "C" int32_t CompFind(const char* name) {
    RecordsState& s = activeState(214115);
    const int32_t key = nameFind(name);
    return key == 0 ? 0
                    : firstWith32(
                          count(), [&](int32_t id) { return s.comps.slot(id); }, 0, key);
}

extern "C" int32_t CompFindUID(int32_t uid) {
    RecordsState& s = activeState(214117);
    return firstWith32(
        count(), [&](int32_t id) { return s.comps.slot(id); }, 4, uid);
}

extern "C" void CompDelete(int32_t id) {
    RecordsState& s = activeState(214104);
    const int32_t n = count();
    if (id < 1 || id > n)
        fatal(21450, id);
    for (int32_t i = id; i < n; ++i)
        std::memcpy(s.comps.slot(i), s.comps.slot(i + 1), kRec);
    std::memset(s.comps.slot(n), 0, kRec);

    if (!s.compPending) {
        s.compPending = true;
        s.compPendingMap.assign(size_t(n) + 1, 0);
        for (int32_t i = 1; i <= n; ++i)
            s.compPendingMap[size_t(i)] = i < id ? i : i - 1;
        s.compPendingMap[size_t(id)] = -n;
    } else {
        for (auto& e : s.compPendingMap) {
            if (e == id)
                e = -n;
            else if (e > id)
                --e;
        }
    }
    setCount(n - 1);
    clearFreeViaNets();
    markModified();
    if (AltGetDepth() == 0)
        boarddb::CompRenumberFinish();
}

void boarddb::CompRenumberFinish() {
    RecordsState& s = activeState(214121);
    if (!s.compPending)
        fatal(21436, 0);
    std::vector<int32_t> map = std::move(s.compPendingMap);
    s.compPending = false;
    s.compPendingMap.clear();
    compRenumberRefs(map);
    const int32_t now = count();
    std::vector<int16_t> table(map.size());
    for (size_t i = 0; i < map.size(); ++i)
        table[i] = int16_t(map[i] < 0 ? -map[i] : map[i]);
    // Attributes of deleted components are emptied: their ids map above the count.
    boarddb::AttrRenumber(10, table.data(), int32_t(map.size()) - 1, now);
    altRenumber(10, table.data(), int32_t(map.size()) - 1, now);
    ConnSort();
}

extern "C" int32_t CompSort(int32_t id) {
    RecordsState& s = activeState(214125);
    const int32_t n = count();
    auto table = sortIdsByName(
        n, [&](int32_t i) { return std::string(nameText(rd32(s.comps.slot(i), 0))); },
        [&](int32_t a, int32_t b) {
            if (a < 1 || a > n)
                fatal(21467, a);
            if (b < 1 || b > n)
                fatal(21469, b);
            std::array<uint8_t, kRec> t;
            std::memcpy(t.data(), s.comps.slot(a), kRec);
            std::memcpy(s.comps.slot(a), s.comps.slot(b), kRec);
            std::memcpy(s.comps.slot(b), t.data(), kRec);
        });
    if (!table)
        return id;
    std::vector<int32_t> map(table->begin(), table->end());
    compRenumberRefs(map);
    boarddb::AttrRenumber(10, table->data(), n, n);
    altRenumber(10, table->data(), n, n);
    ConnSort();
    return id >= 1 && id <= n ? (*table)[size_t(id)] : 0;
}

extern "C" int32_t CompSymNext(int32_t id, int32_t footprint) {
    RecordsState& s = activeState(214131);
    if (id & 0x8000)
        fatal(21493, id);
    if (footprint < 1 || footprint > hdr16(hdr::kSymCount))
        fatal(21494, footprint);
    for (int32_t i = id + 1, n = count(); i <= n; ++i) {
        if (rd16(s.comps.slot(i), 38) == footprint)
            return i;
    }
    return 0;
}

extern "C" int32_t CompGetPinPadstack(int32_t id, int32_t pin) {
    RecordsState& s = activeState(214131);
    if (AltGetDepth() > 0) {
        uint8_t comp[kRec];
        AltGet(10, id, comp);
        const int32_t fp = rd16(comp, 38);
        if (fp == 0)
            return 0;
        std::vector<uint8_t> sym(boarddb::kUnionBufferSize);
        AltGet(8, fp, sym.data());
        // A pin beyond the footprint's pads has no padstack (rather than whatever lies there).
        if (pin < 1 || pin > rd16(sym.data(), 8))
            return 0;
        return rd16(sym.data(), 52 + 20 * (pin - 1) + 12);
    }
    if (id < 1 || id > count())
        fatal(21489, id);
    const int32_t fp = rd16(s.comps.slot(id), 38);
    if (fp == 0)
        return 0;
    const uint8_t* pads = symPads(s, fp);
    if (!pads || pin < 1 || pin > SymPads(fp))
        return 0;
    return rd16(pads, 20 * (pin - 1) + 12);
}

extern "C" int32_t PadFind(int32_t x, int32_t y, int32_t layer, int32_t* comp, int32_t* pin) {
    RecordsState& s = activeState(5230201);
    const int32_t n = count();
    if (*comp < 0 || *comp > n)
        fatal(5230040, *comp);
    if (layer < 0 || layer > hdr16(hdr::kLevCount))
        fatal(5230042, layer);
    for (int32_t id = *comp + 1; id <= n; ++id) {
        const uint8_t* c = s.comps.slot(id);
        if (x < rd32(c, 8) || x > rd32(c, 16) || y < rd32(c, 12) || y > rd32(c, 20))
            continue;
        const int32_t fp = rd16(c, 38);
        for (int32_t i = 1, pads = fp ? SymPads(fp) : 0; i <= pads; ++i) {
            uint8_t pad[20];
            SymGetPad(c, i, pad);
            if (rd32(pad, 4) != x || rd32(pad, 8) != y)
                continue;
            if (layer != 0 && !ThruIsDefined(rd16(pad, 12), layer))
                continue;
            *comp = id;
            *pin = i;
            return 1;
        }
    }
    return 0;
}

extern "C" void CompPadLoc(int32_t id, int32_t pin, int32_t layer, void* padOut, void* locOut) {
    activeState(5230205);
    if (id < 1 || id > count())
        fatal(5230054, id);
    uint8_t comp[kRec];
    AltGet(10, id, comp);
    uint8_t* pad = bytes(padOut);
    SymGetPadFromAlt(comp, pin, pad);
    uint8_t def[24];
    ThruGetLev(rd16(pad, 12), layer, def);
    uint8_t* loc = bytes(locOut);
    std::memset(loc, 0, 20);
    if (def[20] == 0)
        return;
    int32_t angle = 0;
    const Box b = padBox(rd32(pad, 4), rd32(pad, 8), def, rd16(comp, 44), &angle);
    wr32(loc, 0, b.left);
    wr32(loc, 4, b.bottom);
    wr32(loc, 8, b.right);
    wr32(loc, 12, b.top);
    loc[16] = def[20];
    loc[17] = def[21];
    wr16(loc, 18, angle);
}

extern "C" void CompOut(const void* record, const char* label) {
    const uint8_t* r = bytes(record);
    char line[256];
    std::snprintf(line, sizeof line, "%s: Component \"%s\"", label, nameText(rd32(r, 0)));
    debugLine(line);
    std::snprintf(line, sizeof line, "\torigin %s,%s", baseText(rd32(r, 24)).c_str(),
                  baseText(rd32(r, 28)).c_str());
    debugLine(line);
    std::snprintf(line, sizeof line, "\textents %s,%s %s,%s", baseText(rd32(r, 8)).c_str(),
                  baseText(rd32(r, 12)).c_str(), baseText(rd32(r, 16)).c_str(),
                  baseText(rd32(r, 20)).c_str());
    debugLine(line);
    std::snprintf(line, sizeof line, "\tflag %d, symbol %d, group %d, cluster %d, rotation %d", rdu16(r, 36),
                  rd16(r, 38), rd16(r, 40), rd16(r, 42), rd16(r, 44));
    debugLine(line);
}
