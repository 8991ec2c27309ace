#include "boarddb/connections.h"

#include "boarddb/attributes.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int32_t kMaxConns = 32000;
constexpr int32_t kMaxCorners = 1000;
constexpr int32_t kGrowBy = 500;
constexpr size_t kBufSize = 36 + 20 * kMaxCorners;

int32_t count() {
    return hdr16(hdr::kConnCount);
}
int32_t size(int32_t corners) {
    return 36 + 20 * corners;
}
int32_t size(const uint8_t* r) {
    return size(rd16(r, 34));
}
uint8_t* corner(uint8_t* r, int32_t i) {
    return r + 36 + 20 * i;
}
const uint8_t* corner(const uint8_t* r, int32_t i) {
    return r + 36 + 20 * i;
}

// The connection tracked by a caller across renumberings.
int32_t g_trackedConn = 0;

// The via size cache of the database, rebuilt when padstacks or layers changed.
int32_t viaSize(int32_t thru) {
    std::vector<int32_t>& sizes = activeState(5239344).viaSizes;
    if ((hdr32(hdr::kStateWord) & kStateViaCacheStale) || sizes.empty()) {
        const int32_t vias = hdr16(hdr::kViaThruCount);
        sizes.assign(size_t(vias) + 1, 0);
        for (int32_t v = 1; v <= vias; ++v) {
            int32_t largest = 0;
            for (int32_t lev = 1, n = hdr16(hdr::kLevCount); lev <= n; ++lev) {
                if (boarddb::levFlags(lev) & 0x36)
                    continue;
                uint8_t d[24];
                ThruGetLevIgnore(v, lev, d);
                for (int off = 0; off < 16; off += 4)
                    largest = std::max(largest, rd32(d, off));
            }
            sizes[size_t(v)] = largest * 2;
        }
        setHdr32(hdr::kStateWord, hdr32(hdr::kStateWord) & ~kStateViaCacheStale);
    }
    return thru >= 1 && size_t(thru) < sizes.size() ? sizes[size_t(thru)] : 0;
}

void checkId(int32_t id, int32_t code) {
    if (id < 1 || id > count())
        fatal(code, id);
}

const uint8_t* netOf(RecordsState& s, int32_t net) {
    return net >= 1 && net <= hdr16(hdr::kNetCount) ? netSlot(s, net) : nullptr;
}

bool compDisabled(RecordsState& s, int32_t comp) {
    return comp >= 1 && comp <= hdr16(hdr::kCompCount) && (rdu16(compSlot(s, comp), 36) & 0x1);
}

bool compIsFreeVia(RecordsState& s, int32_t comp) {
    return comp >= 1 && comp <= hdr16(hdr::kCompCount) && (rdu16(compSlot(s, comp), 46) & 0x3);
}

// Width-change and arc flags of the corners; widths of 0 or less take the net's width when
// `fixWidths` is set, and an unset net minimum or maximum takes the corner widths.
uint16_t cornerFlags(uint8_t* r, const uint8_t* net, uint8_t* netCopy) {
    const int32_t n = rd16(r, 34);
    const bool perLayer = net && (rdu16(net, 40) & 0x80);
    uint16_t f = 0;
    for (int32_t i = 0; i < n - 1; ++i) {
        uint8_t* a = corner(r, i);
        uint8_t* b = corner(r, i + 1);
        if (i < n - 2 && netCopy) {
            const int32_t w = rd32(netCopy, 20);
            if (rd32(a, 8) <= 0 || rd32(b, 8) <= 0) {
                if (w <= 0)
                    expect(5239095);
                if (rd32(a, 8) <= 0)
                    wr32(a, 8, w);
                if (rd32(b, 8) <= 0)
                    wr32(b, 8, w);
            }
        }
        if (i < n - 2 && rd32(a, 8) != rd32(b, 8) && (!perLayer || a[13] == b[13]))
            f |= 0x2;
        if (netCopy) {
            if (rd32(netCopy, 16) == 0)
                wr32(netCopy, 16, rd32(a, 8));
            if (rd32(netCopy, 24) == 0)
                wr32(netCopy, 24, rd32(a, 8));
        }
        if (rdu16(a, 14) & 0x4)
            f |= 0x40 | 0x2;
    }
    return f;
}

// Takes a block for the corner count: from the free list of that count, else a new one.
uint8_t* takeBlock(RecordsState& s, int32_t corners) {
    auto& list = s.connFree[size_t(corners)];
    if (!list.empty()) {
        uint8_t* b = list.back();
        list.pop_back();
        return b;
    }
    return s.arena.alloc(size_t(size(corners)));
}

void releaseBlock(RecordsState& s, ConnSlot& slot) {
    if (slot.block)
        s.connFree[size_t(slot.corners)].push_back(slot.block);
    slot.block = nullptr;
}

void ensureNetTable(RecordsState& s, int32_t net) {
    if (size_t(net) >= s.netFirst.size())
        s.netFirst.resize(size_t(std::max(net, int32_t(hdr16(hdr::kNetCount)))) + 50, 0);
}

bool sameEnd(const uint8_t* a, const uint8_t* b, int end) {
    return rd16(a, 20 + end) == rd16(b, 20 + end) && rd16(a, 24 + end) == rd16(b, 24 + end);
}

// The centre of the pad at an end, or nothing for an end without component.
bool padCentre(const uint8_t* r, int end, int32_t& x, int32_t& y, int32_t& rotation) {
    const int32_t comp = rd16(r, 20 + end);
    if (comp == 0)
        return false;
    RecordsState& s = activeState(5239241);
    const uint8_t* c = compSlot(s, comp);
    uint8_t pad[20];
    SymGetPad(c, rd16(r, 24 + end), pad);
    x = rd32(pad, 4);
    y = rd32(pad, 8);
    rotation = rd16(c, 44);
    return true;
}

// Moves the end corner onto its pad centre.
void validateEnd(uint8_t* r, int end) {
    if (hdr16(hdr::kFlagWord) & (kRepairNet | kRepairConn | kRepairNetSeg))
        return;
    const int32_t comp = rd16(r, 20 + end);
    if (comp < 0 || comp > hdr16(hdr::kCompCount))
        fatal(5239057, comp);
    const int32_t n = rd16(r, 34);
    if (comp == 0 || n == 0)
        return;
    int32_t x, y, rot;
    padCentre(r, end, x, y, rot);
    uint8_t* c = corner(r, end == 0 ? 0 : n - 1);
    if (rd32(c, 0) == x && rd32(c, 4) == y)
        return;
    const int32_t res = std::max<int32_t>(1, hdr32(hdr::kResolution));
    if (rot % 5400 != 0 && rd32(c, 0) / res == x / res && rd32(c, 4) / res == y / res)
        return;
    wr32(c, 0, x);
    wr32(c, 4, y);
}

// Makes the record an unrouted two-corner connection between its end pads.
void setEnds(RecordsState& s, uint8_t* r) {
    wr16(r, 34, 2);
    std::memset(r + 36, 0, 40);
    for (int end : {0, 2}) {
        int32_t x = 0, y = 0, rot = 0;
        padCentre(r, end, x, y, rot);
        uint8_t* c = corner(r, end == 0 ? 0 : 1);
        wr32(c, 0, x);
        wr32(c, 4, y);
    }
    const uint8_t* net = netOf(s, rd16(r, 28));
    int32_t w = net ? rd32(net, 20) : 0;
    if (w == 0 && net)
        w = rd32(net, 16);
    if (w == 0 && net)
        w = rd32(net, 24);
    wr32(corner(r, 0), 8, w);
}

// Records that the connections moved by table[old] (count entries, live ids 1..newCount).
void followConnRenumbering(const std::vector<int16_t>& table, int32_t newCount) {
    const int32_t n = int32_t(table.size()) - 1;
    boarddb::AttrRenumber(12, table.data(), n, newCount);
    if (g_trackedConn >= 1 && g_trackedConn <= n)
        g_trackedConn = table[size_t(g_trackedConn)];
    altRenumber(12, table.data(), n, newCount);
}

void moveSlot(RecordsState& s, int32_t from, int32_t to) {
    ConnSlot moved = s.conns[size_t(from)];
    if (moved.block)
        connNetUnlink(s, from, rd16(moved.block, 28));
    s.conns[size_t(to)] = ConnSlot{moved.block, moved.corners, 0};
    s.conns[size_t(from)] = ConnSlot{};
    if (moved.block)
        connNetLink(s, to, rd16(moved.block, 28));
}

void afterDelete(int32_t newCount) {
    setHdr16(hdr::kConnCount, newCount);
    setHdr32(hdr::kStateWord, hdr32(hdr::kStateWord) & ~kStateFreeViaNetsValid);
    markModified();
}

} // namespace

void connInit() {
    RecordsState& s = activeState(5239201);
    const int32_t capacity = std::max<int32_t>(0, count());
    s.conns.assign(size_t(capacity) + 1, ConnSlot{});
    s.connFree.assign(1001, {});
    s.netFirst.clear();
    setHdr16(hdr::kConnCount, 0);
    g_trackedConn = 0;
}

void connNetLink(RecordsState& s, int32_t id, int32_t net) {
    if (net == 0)
        return;
    if (size_t(net) >= s.netFirst.size()) {
        if (net < 1 || net > hdr16(hdr::kNetCount))
            fatal(5239063, net);
        ensureNetTable(s, net);
    }
    s.conns[size_t(id)].link = s.netFirst[size_t(net)];
    s.netFirst[size_t(net)] = int16_t(id);
}

void connNetUnlink(RecordsState& s, int32_t id, int32_t net) {
    if (net == 0)
        return;
    if (net < 0 || size_t(net) >= s.netFirst.size())
        fatal(5239070, net);
    int16_t* at = &s.netFirst[size_t(net)];
    while (*at != 0 && *at != id) {
        if (*at < 1)
            fatal(5239072, *at);
        at = &s.conns[size_t(*at)].link;
    }
    if (*at == id)
        *at = s.conns[size_t(id)].link;
    s.conns[size_t(id)].link = 0;
}

void connNetFlagsUpdate(int32_t net, const uint8_t* netRecord) {
    RecordsState& s = activeState(5239564);
    if (net < 1 || net > hdr16(hdr::kNetCount))
        fatal(5239564, net);
    if (size_t(net) >= s.netFirst.size())
        return;
    const uint16_t nf = rdu16(netRecord, 40);
    for (int32_t id = s.netFirst[size_t(net)]; id != 0; id = s.conns[size_t(id)].link) {
        uint8_t* r = s.conns[size_t(id)].block;
        if (!r)
            continue;
        uint16_t f = rdu16(r, 30) & ~(0x2 | 0x4 | 0x10 | 0x20);
        f |= nf & (0x2 | 0x4);
        if (nf & 0x200)
            f |= 0x20;
        if (nf & 0x2080)
            f |= 0x10;
        f |= cornerFlags(r, netRecord, nullptr) & 0x2;
        wr16(r, 30, f);
    }
}

} // namespace boarddb::rec

using namespace boarddb::rec;

void boarddb::ConnFlagsFromNet(void* record) {
    RecordsState& s = activeState(5239246);
    uint8_t* r = bytes(record);
    const int32_t netId = rd16(r, 28);
    const uint8_t* net = netOf(s, netId);
    uint16_t f = rdu16(r, 30) & ~(0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x40);
    const uint16_t nf = net ? rdu16(net, 40) : 0;
    f |= nf & (0x2 | 0x4);
    if (nf & 0x200)
        f |= 0x20;
    if (nf & (0x2000 | 0x80))
        f |= 0x10;
    if ((nf & 0x1) || compDisabled(s, rd16(r, 20)) || compDisabled(s, rd16(r, 22)) || (f & 0x8))
        f |= 0x1;
    uint8_t netCopy[44];
    if (net)
        std::memcpy(netCopy, net, 44);
    f |= cornerFlags(r, net, net ? netCopy : nullptr);
    wr16(r, 30, f);
    if (net && std::memcmp(netCopy, net, 44) != 0)
        NetPut(netId, netCopy);
}

extern "C" int32_t ConnCreate(void) {
    RecordsState& s = activeState(5239211);
    const int32_t n = count();
    if (n > kMaxConns - 1)
        fatal(5239030, n);
    if (size_t(n) + 1 >= s.conns.size())
        s.conns.resize(s.conns.size() + kGrowBy);
    setHdr16(hdr::kConnCount, n + 1);
    s.conns[size_t(n) + 1] = ConnSlot{};
    markModified();
    return n + 1;
}

extern "C" void ConnGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5239234);
    checkId(id, 5239082);
    const uint8_t* b = s.conns[size_t(id)].block;
    if (!b)
        std::memset(buffer, 0, 20056);
    else
        std::memcpy(buffer, b, size_t(size(b)));
}

extern "C" void* ConnGetPtr(int32_t id) {
    RecordsState& s = activeState(5239237);
    checkId(id, 5239083);
    return s.conns[size_t(id)].block;
}

extern "C" void* ConnSubnetPtr(int32_t id) {
    return ConnGetPtr(id);
}

extern "C" void ConnCpy(void* destination, const void* record) {
    std::memcpy(destination, record, size_t(size(bytes(record))));
}

extern "C" void ConnCalcMinMax(void* record) {
    uint8_t* r = bytes(record);
    const int32_t n = rd16(r, 34);
    if (n <= 0)
        return;
    int32_t half = 0;
    int32_t l = 2147483647, b = 2147483647, rt = -2147483647, t = -2147483647;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* c = corner(r, i);
        l = std::min(l, rd32(c, 0));
        rt = std::max(rt, rd32(c, 0));
        b = std::min(b, rd32(c, 4));
        t = std::max(t, rd32(c, 4));
        if (i < n - 1)
            half = std::max(half, rd32(c, 8));
        if (c[12] != 0)
            half = std::max(half, viaSize(c[12]));
    }
    half /= 2;
    wr32(r, 0, l - half);
    wr32(r, 4, b - half);
    wr32(r, 8, rt + half);
    wr32(r, 12, t + half);
}

extern "C" void ConnStore(int32_t id, const void* record) {
    RecordsState& s = activeState(5239246);
    checkId(id, 5239085);
    const uint8_t* in = bytes(record);
    const int32_t corners = rd16(in, 34);
    if (corners < 0 || corners > kMaxCorners)
        fatal(5239091, corners);
    ConnSlot& slot = s.conns[size_t(id)];
    if (!slot.block || slot.corners != corners) {
        releaseBlock(s, slot);
        slot.block = takeBlock(s, corners);
        slot.corners = int16_t(corners);
    }
    uint8_t* r = slot.block;
    if (r != in)
        std::memmove(r, in, size_t(size(corners)));
    if (!bulkUpdate()) {
        ConnCalcMinMax(r);
        boarddb::ConnFlagsFromNet(r);
    }
    wr16(r, 30, rdu16(r, 30) & ~0x100);
    if ((hdr32(hdr::kStateWord) & kStateFreeViaNetsValid) &&
        (compIsFreeVia(s, rd16(r, 20)) || compIsFreeVia(s, rd16(r, 22))))
        setHdr32(hdr::kStateWord, hdr32(hdr::kStateWord) & ~kStateFreeViaNetsValid);
    markModified();
}

extern "C" void ConnPut(int32_t id, void* record) {
    RecordsState& s = activeState(5239241);
    checkId(id, 5239084);
    const uint8_t* in = bytes(record);
    const int32_t net = rd16(in, 28);
    if (net < 1 || net > hdr16(hdr::kNetCount))
        fatal(5239051, net);
    std::vector<uint8_t> buf(kBufSize);
    const int32_t n = rd16(in, 34);
    if (n < 0 || n > kMaxCorners)
        fatal(5239021, n);
    std::memcpy(buf.data(), in, size_t(size(n)));
    uint8_t* r = buf.data();
    if (!bulkUpdate()) {
        if (n > 1) {
            const int32_t layers = hdr16(hdr::kLevCount), vias = hdr16(hdr::kViaThruCount);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* c = corner(r, i);
                if (c[13] > layers)
                    fatal(5239023, c[13]);
                if (c[12] > vias)
                    fatal(5239025, c[12]);
            }
            if (n == 2 && corner(r, 0)[13] == 0)
                wr32(corner(r, 0), 8, rd32(netSlot(s, net), 20));
            ConnCalcMinMax(r);
            widenExtents(rd32(r, 0), rd32(r, 4));
            widenExtents(rd32(r, 8), rd32(r, 12));
        } else if (!(hdr16(hdr::kFlagWord) & (kRepairNet | kRepairNetSeg))) {
            setEnds(s, r);
        }
    }
    ConnSlot& slot = s.conns[size_t(id)];
    const bool endsNone = rd16(r, 20) == 0 && rd16(r, 22) == 0;
    if (slot.block) {
        const uint8_t* old = slot.block;
        const int32_t m = rd16(r, 34), oldM = rd16(old, 34);
        const auto cornerDiffers = [&](int32_t i, int32_t j) {
            return i < 0 || j < 0 || std::memcmp(corner(r, i), corner(old, j), 8) != 0;
        };
        if (!sameEnd(r, old, 0) || cornerDiffers(m > 0 ? 0 : -1, oldM > 0 ? 0 : -1))
            validateEnd(r, 0);
        if (!sameEnd(r, old, 2) || cornerDiffers(m - 1, oldM - 1))
            validateEnd(r, 2);
        const int32_t oldNet = rd16(old, 28);
        if (endsNone) {
            ConnDelete(id);
            return;
        }
        if (oldNet != net) {
            connNetUnlink(s, id, oldNet);
            connNetLink(s, id, net);
        }
        ConnStore(id, r);
        return;
    }
    if (endsNone) {
        ConnDelete(id);
        return;
    }
    validateEnd(r, 0);
    validateEnd(r, 2);
    ConnStore(id, r);
    connNetLink(s, id, net);
}

extern "C" void ConnDelete(int32_t id) {
    RecordsState& s = activeState(5239221);
    const int32_t n = count();
    checkId(id, 5239080);
    ConnSlot& slot = s.conns[size_t(id)];
    if (slot.block)
        connNetUnlink(s, id, rd16(slot.block, 28));
    releaseBlock(s, slot);
    std::vector<int16_t> table(size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        table[size_t(i)] = int16_t(i);
    if (id != n) {
        moveSlot(s, n, id);
        table[size_t(id)] = int16_t(n);
        table[size_t(n)] = int16_t(id);
    }
    s.conns[size_t(n)] = ConnSlot{};
    afterDelete(n - 1);
    followConnRenumbering(table, n - 1);
}

void boarddb::ConnDeleteList(const int16_t* list) {
    RecordsState& s = activeState(5239222);
    const int32_t n = count();
    const int32_t listed = list[0];
    if (listed < 0 || listed > n)
        fatal(5239223, listed);
    std::vector<int32_t> ids(list + 1, list + 1 + listed);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // occupant[slot] = the connection's id before the deletions; table[old id] = its new id.
    std::vector<int16_t> occupant(size_t(n) + 1), table(size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        occupant[size_t(i)] = table[size_t(i)] = int16_t(i);
    int32_t last = n;
    std::vector<int32_t> gone;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const int32_t id = *it;
        if (id < 1 || id > last)
            continue;
        ConnSlot& slot = s.conns[size_t(id)];
        if (slot.block)
            connNetUnlink(s, id, rd16(slot.block, 28));
        releaseBlock(s, slot);
        gone.push_back(occupant[size_t(id)]);
        if (id != last) {
            moveSlot(s, last, id);
            occupant[size_t(id)] = occupant[size_t(last)];
            table[size_t(occupant[size_t(id)])] = int16_t(id);
        }
        s.conns[size_t(last)] = ConnSlot{};
        --last;
    }
    // The deleted connections take the numbers freed above the new count.
    for (size_t i = 0; i < gone.size(); ++i)
        table[size_t(gone[i])] = int16_t(last + 1 + int32_t(i));
    afterDelete(last);
    followConnRenumbering(table, last);
}

extern "C" int32_t ConnFind(int32_t component, int32_t pin, int32_t start) {
    RecordsState& s = activeState(5239251);
    for (int32_t id = start + 1, n = count(); id <= n; ++id) {
        const uint8_t* r = s.conns[size_t(id)].block;
        if (r && ((rd16(r, 20) == component && rd16(r, 24) == pin) ||
                  (rd16(r, 22) == component && rd16(r, 26) == pin)))
            return id;
    }
    return 0;
}

extern "C" int32_t ConnCommon(int32_t id, const void* record) {
    RecordsState& s = activeState(5239255);
    checkId(id, 5239086);
    const uint8_t* a = s.conns[size_t(id)].block;
    const uint8_t* b = bytes(record);
    if (!a)
        return 0;
    for (int ea : {0, 2}) {
        for (int eb : {0, 2}) {
            const int32_t comp = rd16(a, 20 + ea);
            if (comp != 0 && comp == rd16(b, 20 + eb) && rd16(a, 24 + ea) == rd16(b, 24 + eb))
                return 1;
        }
    }
    return 0;
}

extern "C" int32_t ConnNetFirst(int32_t net) {
    RecordsState& s = activeState(5239261);
    if (net < 1 || net > hdr16(hdr::kNetCount))
        fatal(5239064, net);
    return size_t(net) < s.netFirst.size() ? s.netFirst[size_t(net)] : 0;
}

extern "C" int32_t ConnNetNext(int32_t id) {
    RecordsState& s = activeState(5239264);
    checkId(id, 5239076);
    return s.conns[size_t(id)].link;
}

extern "C" int32_t ConnCompFirst(int32_t component) {
    activeState(5239274);
    return ConnCompNext(component, count() + 1);
}

extern "C" int32_t ConnCompNext(int32_t component, int32_t id) {
    RecordsState& s = activeState(5239277);
    if (id < 1 || id > count() + 1)
        fatal(5239078, id);
    for (int32_t i = id - 1; i >= 1; --i) {
        const uint8_t* r = s.conns[size_t(i)].block;
        if (r && (rd16(r, 20) == component || rd16(r, 22) == component))
            return i;
    }
    return 0;
}

extern "C" void ConnSort(void) {
    RecordsState& s = activeState(5239271);
    const int32_t nets = hdr16(hdr::kNetCount), n = count();
    if (nets == 0 || n == 0)
        return;
    s.netFirst.assign(size_t(nets) + 50, 0);
    for (int32_t id = 1; id <= n; ++id) {
        const uint8_t* r = s.conns[size_t(id)].block;
        s.conns[size_t(id)].link = 0;
        if (r)
            connNetLink(s, id, rd16(r, 28));
    }
}

extern "C" int32_t ConnIsVisible(int32_t id) {
    RecordsState& s = activeState(5239284);
    checkId(id, 5239079);
    const uint8_t* r = s.conns[size_t(id)].block;
    if (!r)
        return 0;
    if (rd32(r, 8) < hdr32(hdr::kVisMinX) || rd32(r, 12) < hdr32(hdr::kVisMinY) ||
        hdr32(hdr::kVisMaxX) < rd32(r, 0) || hdr32(hdr::kVisMaxY) < rd32(r, 4))
        return 0;
    return altHeld(12, id) ? 0 : 1;
}

extern "C" void ConnRenumberNode(int32_t id, int32_t oldNode, int32_t newNode) {
    RecordsState& s = activeState(5239294);
    uint8_t* r = nullptr;
    if (altHeld(12, id))
        r = bytes(AltGetPtr(12, id));
    else {
        checkId(id, 5239295);
        r = s.conns[size_t(id)].block;
    }
    if (!r)
        return;
    for (int end : {0, 2}) {
        if (rd16(r, 20 + end) == 0 && rd16(r, 24 + end) == oldNode)
            wr16(r, 24 + end, newNode);
    }
}

extern "C" int32_t TrackConnIndexRenumber(int32_t id) {
    return g_trackedConn = id;
}

extern "C" int32_t ReturnTrackConnIndex(void) {
    return g_trackedConn;
}
