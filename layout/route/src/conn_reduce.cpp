// Connection reduction and via repair: the one tidying of a connection record that routing,
// editing, the shove, clean-up and the checks share.
#include "pcb/route/conn_reduce.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/errors.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

using namespace boarddb;

namespace {

// Corners of a connection record.
int cornerCount(const void* c) {
    return getField(c, ConnRec::cornerCount);
}
const uint8_t* corner(const void* c, int i) {
    return element(static_cast<const uint8_t*>(c), ConnRec::corners, i);
}
uint8_t* corner(void* c, int i) {
    return element(static_cast<uint8_t*>(c), ConnRec::corners, i);
}
int32_t cx(const void* c, int i) {
    return getField(corner(c, i), ConnCorner::x);
}
int32_t cy(const void* c, int i) {
    return getField(corner(c, i), ConnCorner::y);
}
int32_t cwidth(const void* c, int i) {
    return getField(corner(c, i), ConnCorner::width);
}
int cvia(const void* c, int i) {
    return getField(corner(c, i), ConnCorner::via);
}
int clayer(const void* c, int i) {
    return getField(corner(c, i), ConnCorner::layer);
}
int cflags(const void* c, int i) {
    return getField(corner(c, i), ConnCorner::flags);
}
bool arcMiddle(const void* c, int i) {
    return (cflags(c, i) & ConnCornerArcCentre) != 0;
}
bool locked(const void* c, int i) {
    return (cflags(c, i) & (ConnCornerLocked | ConnCornerLatched)) != 0;
}
int connNet(const void* c) {
    return getField(c, ConnRec::net);
}

void setVia(void* c, int i, int via) {
    setField(corner(c, i), ConnCorner::via, uint8_t(via));
}

// The design's header as it is now: the reduction and the width repair run from routing and
// editing outside the checks, after padstacks were added or another design was opened, when the
// checks' copy of the header and their layer tables are old. Read once per call.
DbRec& now() {
    // One static copy serves the helpers below. connReduce and ConnFixWidth refill it with DbGet
    // before a helper reads it, and a new entry point that uses those helpers has to do the same.
    static DbRec h{};
    return h;
}

bool testPointVia(int via) {
    // The range test comes first, so 0 (no via) and numbers beyond the padstack count never reach
    // ThruGetPtr.
    return via >= 1 && via <= now().padstackCount &&
           (getField(static_cast<const uint8_t*>(ThruGetPtr(via)), ThruRec::flags) & ThruFlagTestPoint) != 0;
}

bool definedOn(int via, int layer) {
    return via >= 1 && via <= now().padstackCount && layer >= 0 && ThruIsDefined(via, layer);
}

// Layer of the segment that leaves corner i. It is 0 before the route and at the last corner, so
// callers can ask for b - 1 or b + 1 at either end without a test of their own.
int segLayer(const void* c, int i) {
    return i >= 0 && i < cornerCount(c) - 1 ? clayer(c, i) : 0;
}

// Corner b+1 merges into corner b, which takes the via; corner b keeps the flags of both and
// takes the layer and width of corner b+1.
void mergePair(void* c, int b, int via) {
    const int n = cornerCount(c);
    // Flags, layer and width are read before the delete, because corner b + 1 is gone after it.
    const uint16_t flags = uint16_t(cflags(c, b) | cflags(c, b + 1));
    const int layer = clayer(c, b + 1);
    const int32_t width = cwidth(c, b + 1);
    ConnCrnDelete(c, b + 1, 1);
    // n is the count before the delete, so b == n - 2 means that corner b is now the last one. No
    // segment leaves it, and its own fields stay.
    if (b < n - 2) {
        setField(corner(c, b), ConnCorner::flags, flags);
        setField(corner(c, b), ConnCorner::layer, uint8_t(layer));
        setField(corner(c, b), ConnCorner::width, width);
    }
    setVia(c, b, via);
}

// Step 1: coincident corners. True when something changed.
bool coincident(void* c) {
    bool changed = false;
    for (int b = 0; b < cornerCount(c) - 1; ++b) {
        const int n = cornerCount(c);
        if (cx(c, b) != cx(c, b + 1) || cy(c, b) != cy(c, b + 1))
            continue;
        // A route of two corners at one point stays as it is; a merge would leave a single corner.
        if (n < 3)
            return changed;
        const int vb = cvia(c, b), vn = cvia(c, b + 1);
        if (vb != 0 && vb == vn) {
            // The surviving corner has the same via and already carries the layer and width of the
            // segment going on. The scan ends here and connReduce starts another pass.
            ConnCrnDelete(c, b, 1);
            return true;
        }
        if (testPointVia(vb) || testPointVia(vn) || locked(c, b) || locked(c, b + 1))
            continue;
        // lp arrives at the pair, lb is the zero-length segment inside it and ln leaves it. After
        // a merge the one via left has to join lp to ln.
        const int lp = segLayer(c, b - 1), lb = segLayer(c, b), ln = segLayer(c, b + 1);
        if (b == n - 2 && vb != 0 && lp != lb)
            return changed;
        // -1 means that no single via serves the merged corner, while 0 is a valid answer: no via
        // at all.
        int via = -1;
        if (vb == vn) {
            // The last two corners meet at the pin: the pin must have copper on the layer the
            // route arrives on (the last routed segment's layer).
            const int32_t to = getField(c, ConnRec::toComp);
            if (b == n - 2 && to > 0 && to <= now().compCount) {
                const int arrive = lp != 0 ? lp : lb;
                const int padstack = CompGetPinPadstack(to, getField(c, ConnRec::toPin));
                if (arrive != 0 && !definedOn(padstack, arrive))
                    return changed;
            }
            via = 0;
        } else if (b > 0 && b < n - 2 && lp == ln) {
            // The route leaves on the layer it came in on. With lp 1, lb 3, ln 1 and vias 5 and 7,
            // corner b keeps via 5 for now, and layerChangeVias clears it later because both sides
            // are on layer 1.
            via = vb;
        } else if (vb != 0 && (b == n - 2 || ln == 0 || definedOn(vb, ln))) {
            // With lp 1, lb 2 and ln 3, the first via can stay if it is also defined on layer 3;
            // failing that, the next branch asks whether the second via is defined on layer 1.
            via = vb;
        } else if (vn != 0 && (b == 0 || lp == 0 || definedOn(vn, lp))) {
            via = vn;
        }
        if (via < 0) {
            if (DebugMode)
                ConnOut(c, "connReduce: stacked vias", 1);
            // The pair stays stacked and does not count as a change; otherwise connReduce would
            // repeat its passes for ever.
            continue;
        }
        mergePair(c, b, via);
        changed = true;
    }
    return changed;
}

// Step 2: corners in the middle of straight runs (horizontal, vertical or 45 degrees).
bool straightRuns(void* c) {
    bool changed = false;
    for (int i = 0; i < cornerCount(c) - 2; ++i) {
        const int n = cornerCount(c);
        // Corner i + 1 can go only if both segments beside it share layer and width. The segment
        // after them must match too, unless the route ends there or its layer is 0, so the corner
        // before a change of layer or width stays.
        const bool sameLayer = clayer(c, i) == clayer(c, i + 1) && cwidth(c, i) == cwidth(c, i + 1);
        const bool nextOk = i + 2 >= n - 1 || clayer(c, i + 2) == 0 || clayer(c, i + 2) == clayer(c, i);
        // The last corner carries no width of its own.
        const bool widthOk = i + 2 == n - 1 || cwidth(c, i + 2) == cwidth(c, i);
        if (!sameLayer || !nextOk || !widthOk || locked(c, i) || arcMiddle(c, i) ||
            (cflags(c, i + 1) & (ConnCornerLocked | ConnCornerLatched | ConnCornerArcCentre)) ||
            arcMiddle(c, i + 2) || testPointVia(cvia(c, i + 1)))
            continue;
        // Both offsets are taken from corner i, in 64 bits so that the difference of two far
        // coordinates cannot overflow. (0,0), (10,10), (30,30) is a line; (0,0), (20,10), (40,20)
        // is straight too but has none of the accepted directions, so its middle corner stays.
        // Signs are not compared, so (0,0), (30,0), (10,0) also loses its middle corner.
        const int64_t dx1 = int64_t(cx(c, i)) - cx(c, i + 1), dx2 = int64_t(cx(c, i)) - cx(c, i + 2);
        const int64_t dy1 = int64_t(cy(c, i)) - cy(c, i + 1), dy2 = int64_t(cy(c, i)) - cy(c, i + 2);
        const bool line = (dx1 == 0 && dx2 == 0) || (dy1 == 0 && dy2 == 0) || (dx1 == dy1 && dx2 == dy2) ||
                          (dx1 == -dy1 && dx2 == -dy2);
        if (!line)
            continue;
        const int32_t width = cwidth(c, i);
        ConnCrnDelete(c, i + 1, 1);
        setField(corner(c, i), ConnCorner::width, width);
        changed = true;
        // Corner i is tested again with its new neighbour, so a run of several corners shrinks to
        // its two ends in one pass.
        --i;
    }
    return changed;
}

// Step 3: a route that returns to a corner within ten corners on one layer loses the loop.
bool loops(void* c) {
    bool changed = false;
    for (int b = 0; b < cornerCount(c) - 1; ++b) {
        const int n = cornerCount(c);
        if (n < 3 || locked(c, b) || arcMiddle(c, b) || (b == 0 && clayer(c, 0) == 0) ||
            testPointVia(cvia(c, b)))
            continue;
        for (int s = b + 1; s <= std::min(b + 10, n - 1); ++s) {
            if (locked(c, s))
                break;
            if (arcMiddle(c, s) || cx(c, s) != cx(c, b) || cy(c, s) != cy(c, b))
                continue;
            // No segment leaves the last corner, so the layer on which the route arrives there is
            // used instead.
            const int layerS = s == n - 1 ? segLayer(c, s - 1) : clayer(c, s);
            const bool layersMatch =
                clayer(c, b) == layerS && (b != n - 2 || segLayer(c, b - 1) == clayer(c, b));
            // A route whose end lies on its own start is not cut, since only one corner would be
            // left.
            if (!layersMatch || (b == 0 && s == n - 1))
                continue;
            // The route goes on from corner b as it went on from corner s, at that width.
            const int32_t width = s == n - 1 ? cwidth(c, s - 1) : cwidth(c, s);
            // Corner s goes too, because corner b already stands at that point: with b = 2 and s =
            // 5, corners 3, 4 and 5 are deleted.
            ConnCrnDelete(c, b + 1, s - b);
            setField(corner(c, b), ConnCorner::width, width);
            changed = true;
            break;
        }
    }
    return changed;
}

int pairVia(int g, int l) {
    // The smaller of the two counts keeps the search inside the padstack table.
    return firstViaBetween(g, l, std::min<int>(now().viaPadstackCount, now().padstackCount));
}

// Step 4: the via at each change of layer is the via table's for the pair.
bool layerChangeVias(void* c) {
    bool changed = false;
    for (int k = 1; k < cornerCount(c) - 1; ++k) {
        const int g = clayer(c, k - 1), l = clayer(c, k);
        const int v = cvia(c, k), p = pairVia(g, l);
        if (v == p || g == 0 || l == 0)
            continue;
        if (g == l) {
            if (v != 0 && !testPointVia(v)) {
                setVia(c, k, 0);
                changed = true;
            }
        } else if (v == 0) {
            if (p != 0) {
                setVia(c, k, p);
                changed = true;
            }
        } else if (!(definedOn(v, g) && definedOn(v, l)) && p != 0) {
            // Reached only when the present via misses one of the two layers. A via defined on
            // both stays, even where the table's first choice is another one.
            setVia(c, k, p);
            changed = true;
        }
    }
    return changed;
}

} // namespace

// Returns 1 when the record changed, otherwise 0. The three steps repeat because each can make
// work for the others; for example, a merge of coincident corners may leave three corners in line.
// The loop ends because every change in them deletes at least one corner. The vias come last, when
// the layers on both sides of each corner are settled.
int connReduce(uint8_t* c) {
    if (cornerCount(c) < 2)
        return 0;
    DbGet(&now());
    bool changed = false;
    for (;;) {
        bool pass = coincident(c);
        // The step is called before pass is looked at; with the operands the other way round it
        // would be skipped after an earlier change.
        pass = straightRuns(c) || pass;
        pass = loops(c) || pass;
        if (!pass)
            break;
        changed = true;
    }
    return (layerChangeVias(c) || changed) ? 1 : 0;
}

// Cuts out the loop where a segment is crossed by a later one on the same layer, and puts one
// corner at the crossing. The earlier segment must start before last and the later one at first or
// after it. Returns 1 after a cut, with the index of the newest crossing corner in at; a bad
// range, fewer than three corners or a route from a pin to itself gives 0.
int ConnUnwind(uint8_t* c, int first, int last, int16_t* at) {
    const int n0 = cornerCount(c);
    if (first < 0 || first > last || last > n0 - 1)
        return 0;
    if (n0 < 3 ||
        (getField(c, ConnRec::fromComp) == getField(c, ConnRec::toComp) &&
         getField(c, ConnRec::fromPin) == getField(c, ConnRec::toPin) && getField(c, ConnRec::fromComp) != 0))
        return 0;
    int result = 0;
    for (bool cut = true; cut;) {
        cut = false;
        const int n = cornerCount(c);
        for (int a = 0; a < last && a < n - 1 && !cut; ++a) {
            if (arcMiddle(c, a) || arcMiddle(c, a + 1) || locked(c, a))
                continue;
            // Searching back from the far end removes the widest loop first. Segment a + 1 is left
            // out because it shares a corner with segment a.
            for (int b = n - 2; b > a + 1 && b >= first && !cut; --b) {
                if (clayer(c, a) == 0 || clayer(c, a) != clayer(c, b) || arcMiddle(c, b) ||
                    locked(c, b + 1) || arcMiddle(c, b + 1))
                    continue;
                int32_t x = 0, y = 0;
                if (IntSegSeg(&x, &y, cx(c, a), cy(c, a), cx(c, a + 1), cy(c, a + 1), cx(c, b), cy(c, b),
                              cx(c, b + 1), cy(c, b + 1)) != 1)
                    continue;
                if (!IntIsInSeg(x, y, cx(c, a), cy(c, a), cx(c, a + 1), cy(c, a + 1)) ||
                    !IntIsInSeg(x, y, cx(c, b), cy(c, b), cx(c, b + 1), cy(c, b + 1)))
                    continue;
                const int layer = clayer(c, a);
                const int32_t width = cwidth(c, a);
                // With a = 1 and b = 4, corners 2, 3 and 4 go and the crossing becomes corner 2,
                // so old corner 5 is now corner 3.
                ConnCrnDelete(c, a + 1, b - a);
                ConnCrnAdd(c, a, 1);
                uint8_t* k = corner(c, a + 1);
                setField(k, ConnCorner::x, x);
                setField(k, ConnCorner::y, y);
                setField(k, ConnCorner::via, uint8_t(0));
                setField(k, ConnCorner::layer, uint8_t(layer));
                setField(k, ConnCorner::width, width);
                if (at)
                    *at = int16_t(a + 1);
                // Keeps last on the same corner: in that example 6 becomes 6 + 1 - 4 + 1 = 4.
                last = last + a - b + 1;
                cut = true;
                result = 1;
            }
        }
    }
    return result;
}

// Brings segment widths to those of the net, for connections with the net attribute flag only. A
// width set for the net on that layer wins; the net's general width is used only when useNetWidth
// is 1, and otherwise the segment keeps its own.
void ConnFixWidth(uint8_t* c, int useNetWidth) {
    if (!(getField(c, ConnRec::flags) & ConnFlagNetAttribute))
        return;
    const int net = connNet(c);
    DbGet(&now());
    if (net <= 0 || net > now().netCount)
        return;
    uint8_t r[NetRec::size];
    NetGet(net, r);
    uint8_t a[AttrRec::size];
    for (int i = 0; i < cornerCount(c) - 1; ++i) {
        const int layer = clayer(c, i);
        // A segment counts as fixed only when both its ends are locked; one locked end does not
        // protect its width.
        if (layer == 0 || (locked(c, i) && locked(c, i + 1)))
            continue;
        // The layer record itself: the check's layer table may not have been read for this design.
        uint8_t lev[LevRec::size];
        LevGet(layer, lev);
        if (getField(lev, LevRec::flags) & 0x36)
            continue;
        int32_t wanted;
        if (AttrGet(AttrKeyNetLayerWidth, DbKind::Net, net, layer, a))
            wanted = getField(a, AttrRec::number);
        else if (useNetWidth == 1)
            wanted = getField(r, NetRec::width);
        else
            continue;
        if (wanted > 0 && cwidth(c, i) != wanted)
            setField(corner(c, i), ConnCorner::width, wanted);
    }
}

// The lowest-numbered padstack defined on both layers wins, so table order is the order of
// preference. 0 means that no via is needed or none fits. The caller must keep vias within the
// padstack table, as pairVia does.
int firstViaBetween(int g, int l, int vias) {
    if (g == l || g == 0 || l == 0)
        return 0;
    for (int v = 1; v <= vias; ++v)
        if (ThruIsDefined(v, g) && ThruIsDefined(v, l))
            return v;
    return 0;
}

} // namespace pcb
