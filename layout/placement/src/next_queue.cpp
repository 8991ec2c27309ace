// The next-component queue of interactive placement.
#include "pcb/placement/next_queue.h"

#include "placer_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <algorithm>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Ranks the components that still want placing and returns the foremost. PlNext caches the nets of
// each component, refreshes the net flags on every call, packs the criteria of each candidate into
// one integer through queueKey and sorts by it. The cached table is rebuilt when the component
// count changes or after NextQueueRelease. The flags are derived from that table, so it has to be
// built first.
struct QueueState {
    int32_t builtFor = -1;
    std::vector<std::vector<int16_t>> compNets; // newest first
    std::vector<uint8_t> netFlags;
};

QueueState q;

bool netLeftOut(int32_t net) {
    uint8_t r[NetRec::size];
    NetGet(net, r);
    return (getField(r, NetRec::flags) & NetFlagDisabled) || (getField(r, NetRec::style) & 0x1);
}

void buildCompNetTable() {
    trace("buildCompNetTable: Starting");
    const DbRec h = designHeader();
    q.compNets.assign(size_t(h.compCount) + 1, {});
    // Holds -1 for not yet looked up, then 0 or 1, so a net's record is read once however many
    // connections it has.
    std::vector<int8_t> leftOut(size_t(h.netCount) + 1, -1);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        if (!r)
            continue;
        const int16_t net = getField(r, ConnRec::net);
        if (net < 1 || net > h.netCount)
            continue;
        if (leftOut[size_t(net)] < 0)
            leftOut[size_t(net)] = netLeftOut(net) ? 1 : 0;
        if (leftOut[size_t(net)])
            continue;
        for (const int16_t comp : {getField(r, ConnRec::fromComp), getField(r, ConnRec::toComp)}) {
            if (comp < 1 || comp > h.compCount)
                continue;
            auto& nets = q.compNets[size_t(comp)];
            // A net is entered once per component, so several connections on it do not multiply
            // its weight in queueKey.
            if (std::find(nets.begin(), nets.end(), net) == nets.end())
                nets.push_back(net);
        }
    }
    q.builtFor = h.compCount;
    trace("buildCompNetTable: Done");
}

// Bit 0x1 marks nets of components held at the current edit depth, bit 0x2 nets of components
// already settled on the board. A net can carry both.
void buildNetFlagTable() {
    trace("buildNetFlagTable: starting");
    const DbRec h = designHeader();
    q.netFlags.assign(size_t(h.netCount) + 1, 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    const int32_t depth = AltGetDepth();
    for (int32_t p = AltGetMax(); p >= 1; --p) {
        AltView v{};
        AltLoad(p, &v, buffer.data());
        if (v.kind == DbKind::Comp && v.depth == depth && depth > 0 && v.id >= 1 && v.id <= h.compCount)
            for (const int16_t net : q.compNets[size_t(v.id)])
                q.netFlags[size_t(net)] |= 0x1;
    }
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompBuf r = altComp(c);
        // Clustered, selected and unplaced parts do not count as settled, so their nets gain no
        // 0x2 here.
        if (compCluster(r.data()) != 0 || (compState(r.data()) & (CompSelected | CompNotPlaced)))
            continue;
        if (CompIsOffBoard(r.data()))
            continue;
        for (const int16_t net : q.compNets[size_t(c)])
            q.netFlags[size_t(net)] |= 0x2;
    }
    trace("buildNetFlagTable: Done");
}

} // namespace

// Returns 0 for a net that is left out or has weight 0, otherwise at least 1 for a positive
// weight: 5 gives 1, 50 gives 6, 100 gives 11.
int16_t netQueueWeight(int32_t net) {
    uint8_t r[NetRec::size];
    NetGet(net, r);
    if ((getField(r, NetRec::flags) & NetFlagDisabled) || (getField(r, NetRec::style) & 0x1) ||
        getField(r, NetRec::weight) == 0)
        return 0;
    return int16_t(getField(r, NetRec::weight) / 10 + 1);
}

void NextQueueRelease() {
    q = QueueState{};
}

// Packs the criteria so that a plain integer comparison ranks them; 0 means not a candidate. From
// the top: replace, key component, placement state, weight shared with the edited parts, weight
// shared with settled parts, half the pad count. An unplaced part with weights 3 and 20 and 14
// pads gets 0x10000000 + 0x30000 + 0x140 + 7 = 0x10030147.
int32_t queueKey(int32_t comp, const uint8_t* record) {
    const uint16_t state = compState(record);
    if (state & (CompLocked | CompFixed | CompPlacedByHand))
        return 0;
    int32_t key = 0;
    if (compCluster(record) != 0) {
        key = 0x18000000;
    } else if (state & CompNotPlaced) {
        key = 0x10000000;
    } else {
        CompBuf probe{};
        std::copy(record, record + CompRec::size, probe.begin());
        if (CompIsOffBoard(probe.data()))
            key = 0x8000000;
        else if (!(state & (CompSelected | CompReplace)))
            return 0;
    }
    if (state & CompReplace)
        key += 0x40000000;
    if (state & CompKeyComponent)
        key += 0x20000000;
    int32_t d = 0, c = 0;
    if (size_t(comp) < q.compNets.size())
        for (const int16_t net : q.compNets[size_t(comp)]) {
            const int32_t w = netQueueWeight(net);
            // Before the first PlNext call the flag table is empty; the size test then leaves the
            // weight out.
            if (q.netFlags.size() > size_t(net) && (q.netFlags[size_t(net)] & 0x1))
                d += w;
            if (q.netFlags.size() > size_t(net) && (q.netFlags[size_t(net)] & 0x2))
                c += w;
        }
    // The caps keep each sum inside its own bits; 1024 shifted by 16 would already spill into the
    // bit above the field.
    key += std::min(1023, d) << 16;
    key += std::min(4095, c) * 16;
    const int16_t fp = getField(record, CompRec::footprint);
    key += std::min(15, (fp > 0 ? SymPads(fp) : 0) / 2);
    return key;
}

// Returns at most maximum component numbers, best first; zero or a negative maximum gives an empty
// result.
std::vector<int16_t> PlNext(int maximum) {
    const DbRec h = designHeader();
    if (q.builtFor != h.compCount)
        q = QueueState{};
    if (q.builtFor < 0)
        buildCompNetTable();
    buildNetFlagTable();
    struct Candidate {
        int16_t comp;
        int32_t key;
    };
    std::vector<Candidate> list;
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    const int32_t depth = AltGetDepth();
    for (int32_t p = AltGetMax(); p >= 1; --p) {
        AltView v{};
        AltLoad(p, &v, buffer.data());
        if (v.kind != DbKind::Comp || v.depth != depth || depth == 0 || v.id < 1 || v.id > h.compCount)
            continue;
        if (const int32_t key = queueKey(v.id, buffer.data()); key != 0)
            list.push_back({v.id, key});
    }
    // The whole design is searched only if the current edit depth offers no candidate.
    if (list.empty())
        for (int32_t c = 1; c <= h.compCount; ++c) {
            const CompBuf r = altComp(c);
            if (const int32_t key = queueKey(c, r.data()); key != 0)
                list.push_back({int16_t(c), key});
        }
    // Largest key first, by the quicksort of ranges on an explicit stack (not stable).
    if (list.size() > 1) {
        std::vector<std::pair<int, int>> stack{{0, int(list.size()) - 1}};
        while (!stack.empty()) {
            const auto [lo, hi] = stack.back();
            stack.pop_back();
            // Keys 5, 9, 7 take 9 as pivot and become 9, 5, 7; the range 1 to 2 is then split
            // again and ends as 9, 7, 5.
            const int32_t pivot = list[size_t((lo + hi) / 2)].key;
            int i = lo, j = hi;
            do {
                while (list[size_t(i)].key > pivot)
                    ++i;
                while (list[size_t(j)].key < pivot)
                    --j;
                // Equal keys are swapped too, which moves both indexes on and guarantees that the
                // loop ends.
                if (i <= j) {
                    std::swap(list[size_t(i)], list[size_t(j)]);
                    ++i, --j;
                }
            } while (i <= j);
            if (j > lo)
                stack.emplace_back(lo, j);
            if (i < hi)
                stack.emplace_back(i, hi);
        }
    }
    std::vector<int16_t> out;
    for (size_t k = 0; k < list.size() && int(k) < maximum; ++k)
        out.push_back(list[k].comp);
    return out;
}

} // namespace pcb::placement
