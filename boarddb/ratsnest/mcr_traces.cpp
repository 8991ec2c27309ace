// Nets rebuilt from connection copies kept by an importer (TraceAdd), with the pads it could
// only place by their position (TraceUnknownPad): the library interchange import and the
// netlist-to-board program.
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "mcr_drivers.h"
#include "mcr_job.h"
#include "records/db_context.h"

#include <algorithm>
#include <array>
#include <new>
#include <unordered_map>
#include <vector>

namespace boarddb::rats {
namespace {

constexpr int32_t kSiteTraceNode = 9506;
constexpr int32_t kSiteTraceCopy = 9514;
// The parallel arrays grow by this many entries at a time, so most recorded pads need no resizing.
constexpr size_t kUnknownPadGrowth = 1024;

// Copies kept in the order added; they are read newest first.
std::vector<std::vector<uint8_t>>& keptTraces() {
    static std::vector<std::vector<uint8_t>> traces;
    return traces;
}

// Parallel arrays indexed by entry number. They are sized ahead of use, so only the first count
// entries hold recorded pads. The map holds those entry numbers under the packed position, which
// spares a scan of the whole table for each trace end.
struct UnknownPads {
    std::vector<int32_t> x, y, layer;
    std::vector<int16_t> comp, pin;
    size_t count = 0;
    // Entries by position, in the order they were recorded.
    std::unordered_map<uint64_t, std::vector<int32_t>> at;
};
UnknownPads& unknownPads() {
    static UnknownPads table;
    return table;
}

// The first recorded pad at (x, y) on the layer (an entry of layer 0 stands on every layer).
int32_t unknownPadAt(int32_t x, int32_t y, int32_t layer) {
    const UnknownPads& t = unknownPads();
    const auto it = t.at.find(pointKey(x, y));
    if (it == t.at.end())
        return -1;
    // Recording order decides between several matches: with an entry of layer 0 recorded before
    // one of layer 3 at the same point, a lookup for layer 3 returns the layer 0 entry.
    for (const int32_t e : it->second)
        if (t.layer[size_t(e)] == 0 || t.layer[size_t(e)] == layer)
            return e;
    return -1;
}

// Adds entry e to the open job at its recorded position; the component record is read just to find
// the padstack of the pin. An entry whose component number is outside 1 to compCount is passed
// over.
void addUnknownPad(int32_t e) {
    const UnknownPads& t = unknownPads();
    const int32_t comp = t.comp[size_t(e)], pin = t.pin[size_t(e)];
    if (comp < 1 || comp > rec::dbHeader().compCount)
        return;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    uint8_t pad[SymPad::size];
    SymGetPadFromAlt(c, pin, pad);
    MCRAddPad(comp, pin, t.x[size_t(e)], t.y[size_t(e)], getField(pad, SymPad::padstack));
}

// The design's extents widened by every corner of the kept copper: it is in no record yet, so
// the extents need not cover it, and a job over the extents alone would cut it at their edges.
std::array<int64_t, 4> tracedExtents(const std::vector<std::vector<uint8_t>>& traces) {
    const DbRec& h = rec::dbHeader();
    std::array<int64_t, 4> box{h.minX, h.minY, h.maxX, h.maxY};
    for (const auto& t : traces)
        for (int32_t i = 0, n = getField(t.data(), ConnRec::cornerCount); i < n; ++i) {
            // Reading by cornerCount stays inside the copy, because TraceAdd stores the same count
            // it sized the copy for. A single corner is enough to turn inverted extents (minimum
            // above maximum) into a valid box.
            const uint8_t* c = element(t.data(), ConnRec::corners, i);
            const int64_t x = getField(c, ConnCorner::x), y = getField(c, ConnCorner::y);
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
    return box;
}

int32_t rebuildFromTraces() {
    DbCalcMinMax(0, 0);
    const int32_t nets = rec::dbHeader().netCount;
    auto& traces = keptTraces();
    const std::array<int64_t, 4> box = tracedExtents(traces);
    // The traces of each net, newest first.
    std::vector<std::vector<size_t>> ofNet(size_t(nets) + 1);
    // The index is tested before it is decremented, so three traces are visited as 2, 1, 0 without
    // the unsigned counter wrapping. Traces with a net number outside 1 to nets are left out of
    // the rebuild.
    for (size_t i = traces.size(); i-- > 0;) {
        const int32_t net = getField(traces[i].data(), ConnRec::net);
        if (net >= 1 && net <= nets)
            ofNet[size_t(net)].push_back(i);
    }
    for (int32_t net = 1; net <= nets; ++net) {
        // A box still inverted here means there is nothing to span, and every net is passed over.
        // Nets without traces still get a job and are reconnected.
        if (box[0] > box[2] || box[1] > box[3] || !openJob(net, box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1))
            continue;
        for (const size_t i : ofNet[size_t(net)]) {
            uint8_t* t = traces[i].data();
            if ((MCRAddConnView(-1, -1, t) & 0xFF) == 0) {
                // The kept copy is only as long as its corners need, so the record is put from a
                // full-size buffer whose remainder is zero.
                std::vector<uint8_t> copy(ConnRec::bufferSize);
                std::copy(traces[i].begin(), traces[i].end(), copy.begin());
                ConnPut(ConnCreate(), copy.data());
            }
            const int32_t n = getField(t, ConnRec::cornerCount);
            if (n >= 1) {
                const uint8_t* first = element(t, ConnRec::corners, 0);
                const int32_t e = unknownPadAt(getField(first, ConnCorner::x), getField(first, ConnCorner::y),
                                               getField(first, ConnCorner::layer));
                if (e >= 0)
                    addUnknownPad(e);
            }
            // The last corner is looked up on the layer of the corner before it, the one its final
            // segment starts from: with four corners, the position comes from corner 3 and the
            // layer from corner 2. A trace of one corner has been looked up already.
            if (n >= 2) {
                const uint8_t* last = element(t, ConnRec::corners, n - 1);
                const uint8_t* before = element(t, ConnRec::corners, n - 2);
                const int32_t e = unknownPadAt(getField(last, ConnCorner::x), getField(last, ConnCorner::y),
                                               getField(before, ConnCorner::layer));
                if (e >= 0)
                    addUnknownPad(e);
            }
        }
        // Runs once all traces and pads of this net are in the job, and before the next net opens
        // its own.
        MCReconnect();
        MCRCleanup();
    }
    return nets;
}

} // namespace
} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

void TraceInit(void) {
    if (!keptTraces().empty())
        TraceClose();
}

void TraceClose(void) {
    keptTraces().clear();
    // Clearing destroys the copies but keeps the list's capacity; this asks for that to be given
    // back too.
    keptTraces().shrink_to_fit();
}

// Keeps its own copy, cut to the corners in use, so the caller may reuse its buffer.
int32_t TraceAdd(const void* connection) {
    const auto* r = static_cast<const uint8_t*>(connection);
    int32_t n = getField(r, ConnRec::cornerCount);
    n = std::clamp<int32_t>(n, 0, ConnRec::maxCorners);
    auto& traces = keptTraces();
    try {
        traces.emplace_back(r, r + ConnRec::sizeFor(n));
    } catch (const std::bad_alloc&) {
        // A list with no spare capacity had to grow for this entry, which tells a failure to
        // extend the list from one to allocate the copy.
        mcrOutOfMemory(traces.capacity() == traces.size() ? kSiteTraceNode : kSiteTraceCopy);
    }
    // The copy must carry the clamped count, since later loops over its corners trust it; a count
    // of -1 is stored as 0.
    setField(traces.back().data(), ConnRec::cornerCount, int16_t(n));
    return 0;
}

// Returns the number of recorded pads including this one, so the first call gives 1, and 0 when
// memory runs out.
int32_t TraceUnknownPad(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t layer) {
    UnknownPads& t = unknownPads();
    try {
        if (t.count == t.x.size()) {
            const size_t grown = t.count + kUnknownPadGrowth;
            t.x.resize(grown);
            t.y.resize(grown);
            t.layer.resize(grown);
            t.comp.resize(grown);
            t.pin.resize(grown);
        }
        t.at[pointKey(x, y)].push_back(int32_t(t.count));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    t.x[t.count] = x;
    t.y[t.count] = y;
    t.layer[t.count] = layer;
    t.comp[t.count] = int16_t(comp);
    t.pin[t.count] = int16_t(pin);
    // The count rises last, once every array holds the new entry.
    return int32_t(++t.count);
}

// Returns the net count of the design, not the number of nets that had traces. The kept copies
// remain until TraceClose or the next TraceInit.
int32_t TraceReconn(void) {
    return rebuildFromTraces();
}

int32_t EcoReconn(void) {
    McrSwitches& sw = switches();
    // The switch is off just for this rebuild and is on afterwards, whatever it was before.
    sw.redundantVias = false;
    const int32_t nets = rebuildFromTraces();
    sw.redundantVias = true;
    return nets;
}
