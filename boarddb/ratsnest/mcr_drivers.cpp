// The exported drivers that run whole jobs of the reconnect engine for a purpose: one net, one
// net in a window, every net, one net from the edit store, the shared-copper sequence of the
// layout program, and the nearest-pad search.
#include "mcr_drivers.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "frame/record_modules.h"
#include "mcr_job.h"
#include "mcr_search.h"
#include "records/db_context.h"

#include <algorithm>
#include <string>
#include <vector>

namespace boarddb::rats {
namespace {

constexpr int32_t kSiteNearestPadFront = 9601;

void* g_restorationCallback = nullptr;

bool cornerInWindow(const uint8_t* r, const int32_t w[4]) {
    for (int32_t i = 0, n = getField(r, ConnRec::cornerCount); i < n; ++i) {
        const uint8_t* c = element(r, ConnRec::corners, i);
        const int32_t x = getField(c, ConnCorner::x), y = getField(c, ConnCorner::y);
        if (w[0] <= x && x <= w[2] && w[1] <= y && y <= w[3])
            return true;
    }
    return false;
}

// Offers the net's stored records to the job in ascending id order, as a walk over all ids
// would meet them: a record taken by the engine is deleted, the last record moves into its
// place and, when it belongs to the net, is offered next; a record left alone is put back.
// The taken records are kept in `taken`, so that the net can be put back as it was.
void offerNetRecords(int32_t net, const int32_t* window, std::vector<std::vector<uint8_t>>& taken) {
    std::vector<int32_t> pos;
    for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c))
        pos.push_back(c);
    std::sort(pos.begin(), pos.end());
    size_t lo = 0, hi = pos.size();
    int32_t k = 0;
    while (lo < hi) {
        const int32_t i = pos[lo];
        const int32_t count = rec::dbHeader().connCount;
        auto* r = static_cast<uint8_t*>(ConnSubnetPtr(i));
        if (!r || getField(r, ConnRec::net) != net || (window && !cornerInWindow(r, window))) {
            ++lo;
            continue;
        }
        ++k;
        const bool lastIsNets = hi - 1 > lo && pos[hi - 1] == count;
        if ((MCRAddConnView(i, k, r) & 0xFF) == 1) {
            taken.emplace_back(r, r + ConnRec::sizeFor(getField(r, ConnRec::cornerCount)));
            ConnDelete(i);
            if (i != count && lastIsNets)
                --hi; // moved into i: offered next
            else
                ++lo;
            continue;
        }
        ConnPut(i, r);
        // A put that deleted the record moved the last one into i, which the walk passes.
        if (rec::dbHeader().connCount < count && i != count && lastIsNets)
            --hi;
        ++lo;
    }
}

// When the design cannot hold the records the job makes, the records it did make are deleted
// and the taken ones put back: the net stays as it was, and the log says so.
void reconnectStoredNet(int32_t net, const int32_t* window) {
    if (!openDesignJob(net))
        return;
    std::vector<std::vector<uint8_t>> taken;
    offerNetRecords(net, window, taken);
    const int32_t kept = rec::dbHeader().connCount;
    McrSwitches& sw = switches();
    sw.full = false;
    MCReconnect();
    if (!sw.full) {
        MCRCleanup();
        return;
    }
    sw.viasToFree = false;
    MCRCleanup();
    sw.full = false;
    for (int32_t id = rec::dbHeader().connCount; id > kept; --id)
        ConnDelete(id);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (const auto& t : taken) {
        std::copy(t.begin(), t.end(), r.begin());
        ConnPut(ConnCreate(), r.data());
    }
    rec::logLine("Ratsnest not recomputed, the design holds all the connections it may: net",
                 std::to_string(net).c_str());
}

// Offers the net's connections held in the edit store; every one of them is marked seen, the
// taken ones deleted.
void offerAltRecords(int32_t net, int32_t entries, const int32_t* window) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t p = 1; p <= entries; ++p) {
        AltView view;
        if (GetAltView(p, &view) == 0 || view.kind != DbKind::Conn || (view.flags & kAltViewDelete))
            continue;
        AltLoad(p, &view, r.data());
        if (getField(r.data(), ConnRec::net) != net)
            continue;
        if ((!window || cornerInWindow(r.data(), window)) &&
            (MCRAddConnView(view.id, view.id, r.data()) & 0xFF) == 1)
            view.flags = uint16_t(view.flags | kAltViewDelete);
        view.flags = uint16_t(view.flags | kAltViewSeen);
        AltStore(&view, r.data());
    }
}

int32_t reconnectAltNet(int32_t net, const int32_t* window) {
    if (AltGetDepth() <= 0)
        return 0;
    const int32_t entries = AltGetMax();
    int32_t rect[4] = {2147483647, 2147483647, -2147483647, -2147483647};
    editExtents(rect);
    if (rect[0] > rect[2] || rect[1] > rect[3])
        return 1;
    if (!openJob(net, int64_t(rect[0]) - 1, int64_t(rect[1]) - 1, int64_t(rect[2]) + 1, int64_t(rect[3]) + 1))
        return 1;
    McrSwitches& sw = switches();
    sw.nextAltId = rec::dbHeader().connCount + entries + 1;
    offerAltRecords(net, entries, window);
    sw.altMode = true;
    MCReconnect();
    sw.altMode = false;
    MCRCleanup();
    return 1;
}

} // namespace

bool openDesignJob(int32_t net) {
    const DbRec& h = rec::dbHeader();
    if (h.minX > h.maxX || h.minY > h.maxY)
        return false;
    return openJob(net, int64_t(h.minX) - 1, int64_t(h.minY) - 1, int64_t(h.maxX) + 1, int64_t(h.maxY) + 1);
}

} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

void TraceNetReconn(int32_t net) {
    reconnectStoredNet(net, nullptr);
}

void TraceNetReconnWin(int32_t net, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    const int32_t window[4] = {xMin, yMin, xMax, yMax};
    reconnectStoredNet(net, window);
}

int32_t TraceAllReconn(void) {
    const int32_t nets = rec::dbHeader().netCount;
    for (int32_t net = 1; net <= nets; ++net)
        TraceNetReconn(net);
    return nets;
}

int32_t MCRReconnectSharedCopper(void) {
    McrSwitches& sw = switches();
    sw.nextAltId = rec::dbHeader().connCount + AltGetMax() + 1;
    sw.redundantVias = false;
    sw.altMode = true;
    MCReconnect();
    sw.altMode = false;
    sw.redundantVias = true;
    return 1;
}

int32_t ReconnAltNet(int32_t net) {
    return reconnectAltNet(net, nullptr);
}

int32_t ReconnAltNetWin(int32_t net, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    const int32_t window[4] = {xMin, yMin, xMax, yMax};
    return reconnectAltNet(net, window);
}

int32_t SetupNewNearestPad(int32_t net, int32_t exceptComp) {
    if (!openDesignJob(net))
        return 0;
    bool added = false;
    for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c)) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(c));
        const int32_t n = r ? getField(r, ConnRec::cornerCount) : 0;
        if (n == 0)
            continue;
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(r, ConnRec::comp(end)), pin = getField(r, ConnRec::pin(end));
            if (comp == 0 || comp == exceptComp)
                continue;
            const uint8_t* corner = element(r, ConnRec::corners, end == ConnEnd::From ? 0 : n - 1);
            int32_t x = getField(corner, ConnCorner::x), y = getField(corner, ConnCorner::y);
            if (AltFind(DbKind::Comp, comp) != 0) {
                uint8_t moved[CompRec::size];
                AltGet(DbKind::Comp, comp, moved);
                const auto* stored = static_cast<const uint8_t*>(CompGetPtr(comp));
                x += getField(moved, CompRec::x) - getField(stored, CompRec::x);
                y += getField(moved, CompRec::y) - getField(stored, CompRec::y);
            }
            uint8_t pad[SymPad::size];
            SymGetPadIdx(comp, pin, pad);
            MCRAddPad(comp, pin, x, y, getField(pad, SymPad::padstack));
            added = true;
        }
    }
    return added ? 1 : 0;
}

int32_t NewNearestPad(int32_t x, int32_t y, int32_t padstack, int16_t* comp, int16_t* pin, int32_t* px,
                      int32_t* py) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    McrFront* f = temporaryFront(x, y, 0, padMask(padstack), kSiteNearestPadFront);
    nearestSearch(j.main, *f, SearchParams{SearchRule::AnyPad}, 0);
    const McrObj* found = f->found;
    freeFront(f);
    if (!found)
        return 0;
    *comp = found->comp;
    *pin = found->pin;
    *px = found->cx;
    *py = found->cy;
    return 1;
}

void CleanupNewNearestPad(void) {
    MCRCleanup();
}

int32_t MCRDebugNet(int32_t net) {
    switches().debugNet = int16_t(net);
    return int16_t(net);
}

void DumpReconnDatabase(void) {}

void* RegisterSubnetRestorationCallback(void* callback) {
    g_restorationCallback = callback;
    return g_restorationCallback;
}
