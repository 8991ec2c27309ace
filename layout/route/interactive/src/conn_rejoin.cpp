// The shared-copper merge after a manual route: repeated corners, loops back to an earlier
// corner on one layer, and straight runs of the routed connections in the open level.
#include "pcb/route/interactive/conn_rejoin.h"

#include "route_tool_internal.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/route_mode.h"

#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// Two consecutive corners at one place and on one layer: the second goes, its via to the first.
bool dupCornersRemove(uint8_t* c) {
    bool changed = false;
    for (int i = 0; i + 1 < ncorners(c);) {
        const bool interior = i + 1 < ncorners(c) - 1;
        if (interior && samePoint(c, i, i + 1) && layerOf(c, i) == layerOf(c, i + 1) && !arcAt(c, i) &&
            !arcAt(c, i + 1)) {
            if (!viaOf(c, i))
                setVia(c, i, viaOf(c, i + 1));
            deleteCorners(c, i + 1, 1);
            changed = true;
            continue;
        }
        ++i;
    }
    return changed;
}

// A later corner j back at corner i's place, with the segments into both and the one after j
// routed on one layer: the loop between them is cut out.
bool loopsRemove(uint8_t* c, int16_t& first, int16_t& last) {
    bool changed = false;
    for (int i = 1; i + 1 < ncorners(c); ++i)
        for (int j = ncorners(c) - 2; j > i; --j) {
            if (!samePoint(c, i, j))
                continue;
            const int l = layerOf(c, i - 1);
            if (l == 0 || layerOf(c, j - 1) != l || layerOf(c, j) != l)
                continue;
            bool arcs = false;
            for (int k = i; k <= j; ++k)
                arcs = arcs || arcAt(c, k);
            if (arcs)
                continue;
            if (!viaOf(c, i))
                setVia(c, i, viaOf(c, j));
            setLayer(c, i, layerOf(c, j));
            setWidth(c, i, widthOf(c, j));
            deleteCorners(c, i + 1, j - i);
            first = last = int16_t(i);
            changed = true;
            break;
        }
    return changed;
}

} // namespace

int UrJunctionRepair() {
    int changed = 0;
    MzGoal& g = mzGoal();
    ConnBuffer c;
    const int n = AltGetDepth() > 0 ? AltGetMax() : 0;
    std::vector<int32_t> ids;
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) && v.kind == DbKind::Conn && !(v.flags & kAltViewDelete))
            ids.push_back(v.id);
    }
    for (const int32_t id : ids) {
        AltGet(DbKind::Conn, id, c.data());
        int16_t first = g.crn1Index, last = g.crn2Index;
        bool any = dupCornersRemove(c.data());
        any = loopsRemove(c.data(), first, last) || any;
        any = connReduce(c.data()) == 1 || any;
        if (!any)
            continue;
        putConn(id, c.data());
        ++changed;
    }
    return changed;
}

} // namespace pcb
