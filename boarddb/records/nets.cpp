#include "boarddb/nets.h"

#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"
#include "sort_ids.h"

#include <array>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int kRec = 44;
constexpr int32_t kMaxNets = 10000;
constexpr size_t kMaxPages = 15;

int32_t count() {
    return hdr16(hdr::kNetCount);
}

uint8_t* slotChecked(RecordsState& s, int32_t id, int32_t code) {
    if (id < 1 || id > count())
        fatal(code, id);
    return s.nets.slot(id);
}

bool anyAttr(int32_t key, int32_t net, int32_t upTo, const std::function<void(const uint8_t*)>& each = {}) {
    bool any = false;
    for (int32_t minor = 1; minor <= upTo; ++minor) {
        uint8_t a[52];
        if (AttrGet(key, 11, net, minor, a)) {
            any = true;
            if (each)
                each(a);
        }
    }
    return any;
}

void setFlag(uint8_t* r, uint16_t bit, bool on) {
    const uint16_t f = rdu16(r, 40);
    wr16(r, 40, on ? (f | bit) : (f & ~bit));
}

void deriveFlags(int32_t id, uint8_t* r) {
    const uint16_t before = rdu16(r, 40);
    const uint8_t style = r[31];
    setFlag(r, 0x10, style == 1 || style == 64);
    const int32_t layers = hdr16(hdr::kLevCount);
    setFlag(r, 0x40, anyAttr(7, id, hdr16(hdr::kViaThruCount)));
    setFlag(r, 0x1000, anyAttr(12, id, layers));
    setFlag(r, 0x80, anyAttr(18, id, layers, [&](const uint8_t* a) {
                const int32_t v = rd32(a, 16);
                if (v < rd32(r, 16))
                    wr32(r, 16, v);
                if (v > rd32(r, 24))
                    wr32(r, 24, v);
            }));
    setFlag(r, 0x2000, anyAttr(16, id, layers));
    // A bound of 0 is not set and does not clamp.
    if (rd32(r, 24) != 0 && rd32(r, 20) > rd32(r, 24))
        wr32(r, 20, rd32(r, 24));
    if (rd32(r, 16) != 0 && rd32(r, 20) < rd32(r, 16))
        wr32(r, 20, rd32(r, 16));
    if (rdu16(r, 40) != before)
        connNetFlagsUpdate(id, r);
}

// Nets, connections and obstacles follow a renumbering of net ids by map[old].
void followNetIds(RecordsState& s, const std::vector<int16_t>& map, int32_t deleted) {
    const int32_t n = int32_t(map.size()) - 1;
    for (int32_t c = hdr16(hdr::kConnCount); c >= 1; --c) {
        uint8_t* r = s.conns[size_t(c)].block;
        if (!r || altHeld(12, c))
            continue;
        const int32_t net = rd16(r, 28);
        if (net < 1 || net > n || map[size_t(net)] == net)
            continue;
        std::vector<uint8_t> copy(r, r + 36 + 20 * rd16(r, 34));
        wr16(copy.data(), 28, map[size_t(net)]);
        ConnStore(c, copy.data());
    }
    if (!kindServed(13))
        return;
    std::vector<uint8_t> obs(boarddb::kUnionBufferSize);
    for (int32_t o = hdr16(hdr::kObsCount); o >= 1; --o) {
        if (altHeld(13, o))
            continue;
        UnionGet(13, o, obs.data());
        const int32_t net = rd16(obs.data(), 38);
        if (net < 1 || net > n)
            continue;
        const int32_t now = net == deleted ? 0x8001 : map[size_t(net)];
        if (now == net)
            continue;
        wr16(obs.data(), 38, now);
        UnionPut(13, o, obs.data());
    }
}

} // namespace

uint8_t* netSlot(RecordsState& s, int32_t id) {
    return s.nets.slot(id);
}

void netInit() {
    activeState(5233201);
    setHdr16(hdr::kNetCount, 0);
}

void netMarkReconnect(int32_t net) {
    RecordsState& s = activeState(5233201);
    if (net >= 1 && net <= count())
        wr16(s.nets.slot(net), 40, rdu16(s.nets.slot(net), 40) | 0x20);
    setHdr16(hdr::kFlagWord, hdr16(hdr::kFlagWord) | kRepairNet);
}

} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" int32_t NetCreate(void) {
    RecordsState& s = activeState(5233203);
    const int32_t id = count() + 1;
    if (id > kMaxNets)
        fatal(5233456, id);
    if (!s.nets.ensure(s.arena, id, kMaxPages))
        fatalRam(5233023);
    setHdr16(hdr::kNetCount, id);
    markModified();
    DbDefault(11, s.nets.slot(id), id);
    return id;
}

extern "C" void NetGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5233211);
    std::memcpy(buffer, slotChecked(s, id, 5233040), kRec);
}

extern "C" void* NetGetPtr(int32_t id) {
    RecordsState& s = activeState(5233213);
    return slotChecked(s, id, 5233047);
}

extern "C" void NetPut(int32_t id, void* record) {
    RecordsState& s = activeState(5233221);
    uint8_t* stored = slotChecked(s, id, 5233050);
    uint8_t* r = bytes(record);
    ensureUid(r, createUid);
    deriveFlags(id, r);
    std::memcpy(stored, r, kRec);
    markModified();
}

extern "C" int32_t NetFind(const char* name) {
    RecordsState& s = activeState(5233241);
    const int32_t key = nameFind(name);
    return key == 0 ? 0
                    : firstWith32(
                          count(), [&](int32_t id) { return s.nets.slot(id); }, 0, key);
}

extern "C" int32_t NetFindUID(int32_t uid) {
    RecordsState& s = activeState(5233251);
    return uid == 0 ? 0
                    : firstWith32(
                          count(), [&](int32_t id) { return s.nets.slot(id); }, 4, uid);
}

extern "C" void NetDelete(int32_t id) {
    RecordsState& s = activeState(5233207);
    const int32_t n = count();
    if (id < 1 || id > n)
        fatal(5233030, id);
    std::vector<int16_t> doomed{0};
    for (int32_t c = ConnNetFirst(id); c != 0; c = ConnNetNext(c)) {
        if (!altHeld(12, c))
            doomed.push_back(int16_t(c));
    }
    if (doomed.size() > 1) {
        doomed[0] = int16_t(doomed.size() - 1);
        boarddb::ConnDeleteList(doomed.data());
    }
    for (int32_t i = id; i < n; ++i)
        std::memcpy(s.nets.slot(i), s.nets.slot(i + 1), kRec);
    std::vector<int16_t> map(size_t(n) + 1);
    for (int32_t i = 1; i <= n; ++i)
        map[size_t(i)] = int16_t(i < id ? i : (i == id ? n : i - 1));
    followNetIds(s, map, id);
    // The deleted net maps above the new count: its attributes are emptied, its store entries
    // detached from the number.
    boarddb::AttrRenumber(11, map.data(), n, n - 1);
    altRenumber(11, map.data(), n, n - 1);
    setHdr16(hdr::kNetCount, n - 1);
    markModified();
    ConnSort();
}

extern "C" int32_t NetSort(int32_t id) {
    RecordsState& s = activeState(5233231);
    const int32_t n = count();
    auto table = sortIdsByName(
        n, [&](int32_t i) { return std::string(nameText(rd32(s.nets.slot(i), 0))); },
        [&](int32_t a, int32_t b) {
            if (a < 1 || a > n)
                fatal(5233061, a);
            if (b < 1 || b > n)
                fatal(5233062, b);
            std::array<uint8_t, kRec> t;
            std::memcpy(t.data(), s.nets.slot(a), kRec);
            std::memcpy(s.nets.slot(a), s.nets.slot(b), kRec);
            std::memcpy(s.nets.slot(b), t.data(), kRec);
        });
    if (!table)
        return id;
    followNetIds(s, *table, 0);
    ConnSort();
    boarddb::AttrRenumber(11, table->data(), n, n);
    altRenumber(11, table->data(), n, n);
    return id >= 1 && id <= n ? (*table)[size_t(id)] : 0;
}

extern "C" void NetRepair(void) {
    activeState(5233261);
    for (int32_t c = 1, n = hdr16(hdr::kCompCount); c <= n; ++c) {
        uint8_t comp[60];
        AltGet(10, c, comp);
        CompPut(c, comp);
    }
    recomputeExtents();
    for (int32_t id = count(); id >= 1; --id) {
        uint8_t r[kRec];
        NetGet(id, r);
        wr16(r, 40, rdu16(r, 40) & ~0x20);
        NetPut(id, r);
        if (r[31] != 1)
            netReconnect(id);
    }
}

extern "C" int32_t NetRemoveUnused(void) {
    RecordsState& s = activeState(5233264);
    std::vector<uint8_t> used(32767);
    for (int32_t c = 1, n = hdr16(hdr::kConnCount); c <= n; ++c) {
        const uint8_t* r = s.conns[size_t(c)].block;
        if (r && rd16(r, 28) > 0)
            used[size_t(rd16(r, 28))] = 1;
    }
    if (kindServed(13)) {
        std::vector<uint8_t> obs(boarddb::kUnionBufferSize);
        for (int32_t o = 1, n = hdr16(hdr::kObsCount); o <= n; ++o) {
            UnionGet(13, o, obs.data());
            if (rd16(obs.data(), 38) > 0)
                used[size_t(rd16(obs.data(), 38))] = 1;
        }
    }
    int32_t removed = 0;
    for (int32_t id = count(); id >= 1; --id) {
        const char* name = nameText(rd32(s.nets.slot(id), 0));
        if (used[size_t(id)] || std::strcmp(name, "DEFAULT") == 0)
            continue;
        logLine("Removed unused net: ", name);
        NetDelete(id);
        ++removed;
    }
    return removed;
}
