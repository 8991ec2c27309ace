// The clean-up of the connections of an installation's edit level: each connection against the
// connections of its net that touch it, the overlapping copper resolved by the shove's pair
// resolution around their meeting point, each result kept only while the level passes the
// working-set check.
#include "pcb/autoroute/clean_routes.h"

#include "autoroute_internal.h"
#include "pcb/autoroute/straighten.h"

#include "pcb/route/block_map.h"
#include "pcb/route/clearance.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/shove/join.h"

#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

// The layer of the segment at one end of a connection (0 for an unrouted end).
int endLayer(const uint8_t* c, bool to) { return to ? clayer(c, ccount(c) - 2) : clayer(c, 0); }

// Whether end `e1` of c1 meets end `e2` of c2: the same pad, or the same point on one layer.
bool endsMeet(const uint8_t* c1, bool e1, const uint8_t* c2, bool e2) {
    const int16_t comp1 = e1 ? getField(c1, ConnRec::toComp) : getField(c1, ConnRec::fromComp);
    const int16_t pin1 = e1 ? getField(c1, ConnRec::toPin) : getField(c1, ConnRec::fromPin);
    const int16_t comp2 = e2 ? getField(c2, ConnRec::toComp) : getField(c2, ConnRec::fromComp);
    const int16_t pin2 = e2 ? getField(c2, ConnRec::toPin) : getField(c2, ConnRec::fromPin);
    if (comp1 && pin1 && comp1 == comp2 && pin1 == pin2)
        return true;
    const int i1 = e1 ? ccount(c1) - 1 : 0, i2 = e2 ? ccount(c2) - 1 : 0;
    const int l1 = endLayer(c1, e1);
    return cx(c1, i1) == cx(c2, i2) && cy(c1, i1) == cy(c2, i2) && l1 && l1 == endLayer(c2, e2);
}

// The router objects near the routed copper of a connection; false when the block map stands a
// whole crowded net for them (the caller then stops).
bool gatherNear(const uint8_t* c, std::vector<int>& out) {
    const std::vector<MazeLayer>& layers = mazeLayers();
    for (int i = 0; i + 1 < ccount(c); ++i) {
        const int layer = clayer(c, i);
        if (!layer || !layerRoutable(layer))
            continue;
        const int32_t reach = getField(ccorner(c, i), ConnCorner::width) / 2 +
                              (layer < int(layers.size()) ? layers[size_t(layer)].classSpacing[ClassTrack] : 0);
        ObjList list;
        ObjListClear(list);
        BlockGatherSeg(cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1), layer, reach, &list);
        if (list.merged)
            return false;
        for (int k = 0; k < list.count; ++k)
            if (std::find(out.begin(), out.end(), list.index[size_t(k)]) == out.end())
                out.push_back(list.index[size_t(k)]);
    }
    return true;
}

void copyConnTo(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, size_t(ConnRec::sizeFor(ccount(from)))); }

// Resolves one pair around their meeting point, each turned so that a shared end comes first.
void cleanPair(int32_t id1, int obj1, int32_t id2, int obj2) {
    ConnBuffer s1, s2;
    AltGet(DbKind::Conn, id1, s1.data());
    AltGet(DbKind::Conn, id2, s2.data());
    if (ccount(s1.data()) < 2 || ccount(s2.data()) < 2)
        return;
    ConnRange a, b;
    a.obj = obj1, b.obj = obj2;
    copyConnTo(a.conn.data(), s1.data());
    copyConnTo(b.conn.data(), s2.data());
    bool rev1 = false, rev2 = false, shared = false;
    // By the ends that meet (from-from first); none: the two meet at a corner or a crossing.
    static constexpr bool kEnds[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& e : kEnds)
        if (endsMeet(s1.data(), e[0], s2.data(), e[1])) {
            rev1 = e[0], rev2 = e[1], shared = true;
            break;
        }
    if (rev1)
        connReverse(a.conn.data());
    if (rev2)
        connReverse(b.conn.data());
    // One resolution around the meeting point of the pair as it stands; false when there is none
    // or the join failed.
    auto resolve = [&] {
        int m1 = 0, m2 = 0;
        if (!CleanCommonPoint(a.conn.data(), b.conn.data(), &m1, &m2))
            return false;
        a.last = m1, b.last = m2;
        joinFailed() = 0;
        PairResolve(a, b);
        return joinFailed() == 0;
    };
    if (!resolve())
        return;
    if (!shared) {
        // A crossing is resolved from both sides: once more with the second connection turned
        // round, then with the first turned round too; both are turned back after.
        // A join that fails there leaves the pair as the first resolution made it.
        const ConnRange keptA = a, keptB = b;
        connReverse(b.conn.data());
        bool ok = resolve();
        if (ok) {
            connReverse(a.conn.data());
            ok = resolve() || !joinFailed();
            connReverse(a.conn.data());
        } else {
            ok = !joinFailed();
        }
        connReverse(b.conn.data());
        if (!ok)
            a = keptA, b = keptB;
    }
    if (rev1)
        connReverse(a.conn.data());
    if (rev2)
        connReverse(b.conn.data());
    if (a.changed)
        TidyCommit(id1, obj1, s1.data(), a.conn.data());
    if (b.changed)
        TidyCommit(id2, obj2, s2.data(), b.conn.data());
}

} // namespace

int CleanAlt() {
    trace("CleanAlt: starting");
    if (!urObjValid())
        return 1;
    AltRecordBuffer rec;
    ConnBuffer conn1;
    for (int pass = 0; pass < 2; ++pass) {
        const int count = AltGetMax();
        for (int step = 0; step < count; ++step) {
            const int p = pass == 0 ? step + 1 : count - step;
            AltView v{};
            AltLoad(p, &v, rec.data());
            if (v.kind != DbKind::Conn || (v.flags & kAltViewDelete))
                continue;
            AltGet(DbKind::Conn, v.id, conn1.data());
            const int obj1 = v.tag ? v.tag : UrObjFindConn(v.id);
            const int net = getField(conn1.data(), ConnRec::net);
            std::vector<int> near;
            if (!gatherNear(conn1.data(), near)) {
                trace("CleanAlt: complete");
                return 1;
            }
            for (auto it = near.rbegin(); it != near.rend(); ++it) {
                if (*it <= 1 || *it > urObjCount())
                    continue;
                const UrObj& o = urObj(*it);
                if (o.kind != ObjConn || o.id == v.id || o.net != net)
                    continue;
                cleanPair(v.id, obj1, o.id, *it);
            }
        }
    }
    trace("CleanAlt: complete");
    return 1;
}

} // namespace pcb
