/*
 * Ranks the connections of the routing window so that the router can take them one after another.
 * RankRoutes passes over the router objects, marks those it leaves out as tried and gives each
 * remaining connection a record of sort keys, read from the shared maze goal after GoalEnds. The
 * records are sorted, runs of connections between the same two components are regrouped, and the
 * order is kept as a linked list in `links`, entered through the goal's nextObj and walked with
 * rankNext. The goal's current connection is overwritten at each step and cleared at the end.
 */
#include "pcb/autoroute/rank_routes.h"

#include "autoroute_internal.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/batch.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/route_mode.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

// The next links of the ranked list, by router object index (-1: not ranked).
std::vector<int16_t> links;

// Symmetric in the two end classes. The high nibble is the key for ends on one layer, the low
// nibble the key otherwise: 0x65 gives 6 or 5.
constexpr uint8_t kEndTable[4][4] = {
    {0x21, 0x33, 0x44, 0x99}, {0x33, 0x77, 0x88, 0xBB}, {0x44, 0x88, 0x65, 0xAA}, {0x99, 0xBB, 0xAA, 0xCC}};

// Window-corner routes by (source edge, target edge): the window corners as digits.
int cornerTable(int s, int t) {
    // Each nonzero decimal digit names one possible corner, so 37 offers corners 3 and 7. An edge
    // outside 0..9 gives 0, which means no corner.
    static const int table[10][10] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  {0, 0, 0, 0, 1, 0, 3, 0, 7, 37}, {0, 0, 0, 0, 1, 0, 3, 1, 0, 3},
        {0, 0, 0, 0, 0, 0, 0, 19, 9, 0}, {0, 0, 1, 1, 0, 0, 0, 0, 7, 7},  {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 3, 3, 0, 0, 0, 0, 9, 9, 0},  {0, 0, 1, 19, 0, 0, 9, 0, 0, 0}, {0, 7, 0, 9, 7, 0, 9, 0, 0, 0},
        {0, 37, 3, 0, 7, 0, 0, 0, 0, 0}};
    return s >= 0 && s < 10 && t >= 0 && t < 10 ? table[s][t] : 0;
}

// RankKeys lowers class 4 to 3 to fit the table, so the layer makes no difference to the class of
// an end with a nonzero edge.
int endClass(int layer, int edge) {
    if (edge == 0)
        return layer ? 1 : 2;
    return layer ? 3 : 4;
}

int routingLayerCount() {
    readHeader();
    int n = 0;
    for (int l = 1; l <= header().layerCount; ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        if (getField(lev, LevRec::flags) & LevFlagRouting)
            ++n;
    }
    return n;
}

// In each key the smaller value ranks earlier. The goal must already hold the ends of this same
// connection, and the header must have been read.
void RankKeys(const uint8_t* conn, RankRec& r, bool widthForm) {
    const MzGoal& g = mzGoal();
    const int net = getField(conn, ConnRec::net);
    uint8_t n[NetRec::size] = {};
    if (net >= 1 && net <= header().netCount)
        NetGet(net, n);
    // Heavier nets come first: weight 80 gives 20, weight 10 gives 90. A net number out of range
    // leaves the record zeroed.
    r.weightKey = int16_t(100 - getField(n, NetRec::weight));
    const int32_t grid = std::max(header().gridDiv, 1);
    if (widthForm) {
        const auto& layers = mazeLayers();
        const int32_t spacing = layers.size() > 1 ? layers[1].spacing[0][0] : 0;
        // Negated so that the connection needing the most room comes first. With spacing 8, track
        // width 6 and grid 5, (8 + 12 - 1) / 5 is 3 and the key is -3.
        r.crowdKey = int16_t(-((spacing + 2 * g.trackWidth - 1) / grid));
    } else {
        int count = 0;
        // Nets with fewer connections come first; the cap keeps the count within int16_t.
        for (int32_t k = ConnNetFirst(net); k > 0 && count < 32767; k = ConnNetNext(k))
            ++count;
        r.crowdKey = int16_t(count);
    }
    const int a = getField(conn, ConnRec::fromComp), b = getField(conn, ConnRec::toComp);
    // The smaller number goes in the high half, so both directions share a key: 7 to 3 and 3 to 7
    // both give 3 * 65536 + 7 = 196615. Zero means an end without a component, which RankGroups
    // never groups.
    r.pairKey = a > 0 && b > 0 ? (std::min(a, b) << 16) + std::max(a, b) : 0;
    r.endKey = rankEndKey(std::min(endClass(g.srcLayer, g.srcEdge), 3), std::min(endClass(g.tgtLayer, g.tgtEdge), 3),
                          g.srcLayer == g.tgtLayer);
    const int32_t dx = (g.srcPoint[0] - g.tgtPoint[0]) / grid, dy = (g.srcPoint[1] - g.tgtPoint[1]) / grid;
    r.dirKey = rankDirKey(dx, dy, b >= a);
    const int32_t startCol = cellX(header().checkWindow[2]), startRow = cellY(header().checkWindow[3]);
    const bool noStart = header().checkWindow[2] == NoBatchCentre;
    // Column and row each take the nearer end, possibly not the same one: offsets (2, 9) and (6,
    // 1) from the start give 2 + 1 = 3.
    r.distKey = noStart ? 0
                        : std::min(std::abs(g.srcCell[0] - startCol), std::abs(g.tgtCell[0] - startCol)) +
                              std::min(std::abs(g.srcCell[1] - startRow), std::abs(g.tgtCell[1] - startRow));
}

// pairKey and distKey become scratch coordinates for the sort here. RankGroupKey overwrites
// pairKey afterwards, while the new distKey stays and breaks ties in a later sort. An early return
// leaves the entries as they were.
void RankGroupOrder(std::vector<RankRec>& t, int i, int j) {
    for (int k = i; k <= j; ++k)
        if (t[size_t(k)].object < 1 || t[size_t(k)].object > urObjCount() || urObj(t[size_t(k)].object).kind != ObjConn)
            return;
    ConnBuffer c;
    ConnGet(urObj(t[size_t(i)].object).id, c.data());
    int n = ccount(c.data());
    if (n < 2)
        return;
    bool vertical = false;
    // The first connection decides for the whole group: level ends mean horizontal, ends in one
    // column vertical, and a slanted one keeps the present order.
    if (cy(c.data(), 0) != cy(c.data(), n - 1)) {
        if (cx(c.data(), 0) != cx(c.data(), n - 1))
            return;
        vertical = true;
    }
    for (int k = i; k <= j; ++k) {
        ConnGet(urObj(t[size_t(k)].object).id, c.data());
        n = ccount(c.data());
        const bool toBelow = getField(c.data(), ConnRec::toComp) < getField(c.data(), ConnRec::fromComp);
        if (vertical) {
            t[size_t(k)].pairKey = cx(c.data(), 0);
            t[size_t(k)].distKey = toBelow ? cy(c.data(), n - 1) : cy(c.data(), 0);
        } else {
            t[size_t(k)].pairKey = cy(c.data(), 0);
            t[size_t(k)].distKey = toBelow ? cx(c.data(), n - 1) : cx(c.data(), 0);
        }
    }
    std::sort(t.begin() + i, t.begin() + j + 1, rankBefore);
    for (int k = i; k <= j;) {
        int e = k;
        int64_t sum = 0;
        while (e <= j && t[size_t(e)].pairKey == t[size_t(k)].pairKey)
            sum += t[size_t(e++)].distKey;
        const int64_t avg = sum / (e - k);
        // The entry farthest from its run's average gets the smallest key: 100, 200 and 600
        // average 300 and become -200, -100 and -300.
        for (int m = k; m < e; ++m)
            t[size_t(m)].distKey = -int32_t(std::llabs(t[size_t(m)].distKey - avg));
        k = e;
    }
}

void RankGroupKey(std::vector<RankRec>& t, int i, int j) {
    const int c = j - i + 1;
    // The component numbers must be unpacked before RankGroupOrder replaces pairKey with
    // coordinates.
    const int32_t a = t[size_t(i)].pairKey >> 16, b = t[size_t(i)].pairKey & 0xFFFF;
    const int32_t base = (a & 0xFF) != (b & 0xFF) ? (1 << 26) : 0;
    bool same = true;
    int64_t sum = 0;
    for (int k = i; k <= j; ++k) {
        same = same && t[size_t(k)].dirKey == t[size_t(i)].dirKey;
        sum += t[size_t(k)].dirKey;
    }
    int32_t key;
    if (same) {
        const int32_t dir = t[size_t(i)].dirKey;
        RankGroupOrder(t, i, j);
        // Dividing by the count moves larger groups forward: a direction key of 24 gives 8 for
        // three connections and 6 for four.
        key = base + dir / c;
    } else if (c == 3) {
        key = kRankLoneKey;
    } else {
        // The average is divided by the count once more: keys 20, 20, 20 and 28 average 22 and
        // give 5, before the base and the offset for mixed groups are added.
        key = base + int32_t(sum / c) / c + (c > 3 ? 0x2000000 : 0);
    }
    for (int k = i; k <= j; ++k)
        t[size_t(k)].pairKey = key;
}

} // namespace

// A later key counts only when all earlier ones are equal. Equal records must compare false, as
// the standard sort and heap functions require. Comparing pairKey ahead of endKey and dirKey is
// what brings a pair's connections together for RankGroups.
bool rankBefore(const RankRec& a, const RankRec& b) {
    if (a.weightKey != b.weightKey)
        return a.weightKey < b.weightKey;
    if (a.crowdKey != b.crowdKey)
        return a.crowdKey < b.crowdKey;
    if (a.pairKey != b.pairKey)
        return a.pairKey < b.pairKey;
    if (a.endKey != b.endKey)
        return a.endKey < b.endKey;
    if (a.dirKey != b.dirKey)
        return a.dirKey < b.dirKey;
    return a.distKey < b.distKey;
}

// Sorts slots 1..n; slot 0 is a placeholder, so the table needs n + 1 entries. An n of 0 is an
// empty range. Records with equal keys may come out in any order.
void heapSort(std::vector<RankRec>& table, int n) {
    auto first = table.begin() + 1, last = table.begin() + 1 + n;
    std::make_heap(first, last, rankBefore);
    std::sort_heap(first, last, rankBefore);
    trace("heapSort: finished");
}

// Swapping the ends leaves the key unchanged, because dy changes sign along with dx: (2, 5) and
// (-2, -5) both give 5 + 10 * 2 = 25. When dx is zero, the order of the component numbers settles
// the sign instead.
int32_t rankDirKey(int32_t dx, int32_t dy, bool toNotBelowFrom) {
    const int32_t h = std::abs(dx);
    int32_t v;
    if (dx < 0)
        v = -dy;
    else if (dx > 0)
        v = dy;
    else
        v = toNotBelowFrom ? dy : -dy;
    const int32_t av = std::abs(v);
    // The smaller offset counts tenfold, so short, straight connections get low keys. For (5, -2),
    // v is -2 and the key is 1 + 5 + 20 + 2 = 28.
    return (v < 0 ? 1 : 0) + (h < av ? av + 10 * h : h + 10 * av + 2);
}

int16_t rankEndKey(int sourceClass, int targetClass, bool sameLayer) {
    const uint8_t b = kEndTable[std::clamp(sourceClass, 0, 3)][std::clamp(targetClass, 0, 3)];
    return int16_t(sameLayer ? b >> 4 : b & 0x0F);
}

// Expects slots 1..n sorted by rankBefore and replaces each pairKey with a group key or
// kRankLoneKey; below three entries the keys stay untouched.
int RankGroups(std::vector<RankRec>& t, int n) {
    if (n < 3)
        return 0;
    int groups = 0;
    int i = 1;
    while (i <= n - 2) {
        const int32_t key = t[size_t(i)].pairKey;
        // A group takes three neighbours with one nonzero key. The loop bound n - 2 keeps i + 2
        // inside the table.
        if (key == 0 || key != t[size_t(i + 1)].pairKey || key != t[size_t(i + 2)].pairKey) {
            t[size_t(i)].pairKey = kRankLoneKey;
            ++i;
            continue;
        }
        ++groups;
        int j = i;
        while (j + 1 <= n && t[size_t(j + 1)].pairKey == key)
            ++j;
        int first = i, last = j;
        // Looks for three successive equal direction keys, so 5, 9, 9, 9 is rearranged to 9, 9, 9,
        // 5. Without such a run the whole group is ranked together.
        for (int k = i; k <= j - 2; ++k) {
            const int32_t d = t[size_t(k)].dirKey;
            if (t[size_t(k + 1)].dirKey != d || t[size_t(k + 2)].dirKey != d)
                continue;
            int e = j;
            while (e > k && t[size_t(e)].dirKey != d)
                --e;
            // The run k..e moves to the front of the group.
            std::rotate(t.begin() + i, t.begin() + k, t.begin() + e + 1);
            const int m = e - k + 1;
            last = i + m - 1;
            break;
        }
        RankGroupKey(t, first, last);
        // Entries of the pair left behind the moved run are examined again and may form another
        // group.
        i = last + 1;
    }
    for (; i <= n; ++i)
        t[size_t(i)].pairKey = kRankLoneKey;
    return groups;
}

// Needs at least one corner, since the clamps use n - 1 as upper bound; RankRoutes calls it with
// two or more.
int RankWindowTest(const uint8_t* conn) {
    const MzGoal& g = mzGoal();
    const int word = passWord(g.pass);
    const int n = ccount(conn);
    const int a = std::clamp<int>(g.crn1Index, 0, n - 1), b = std::clamp<int>(g.crn2Index, 0, n - 1);
    auto inside = [](int32_t x, int32_t y) { return cellInArea(cellX(x), cellY(y)); };
    // With this bit some via in the corner range must lie in the area. Otherwise, unless 0x40 is
    // set, an unrouted segment must touch it.
    if (word & 0x200) {
        bool any = false;
        for (int i = a; i <= b && !any; ++i)
            any = cvia(conn, i) && inside(cx(conn, i), cy(conn, i));
        if (!any)
            return 0;
    } else if (!(word & 0x40)) {
        bool any = false;
        for (int i = a; i < b && !any; ++i)
            any = clayer(conn, i) == 0 && SegInRouteArea(cx(conn, i), cy(conn, i), cx(conn, i + 1), cy(conn, i + 1), 0);
        if (!any)
            return 0;
    }
    // This bit waives the final condition that both end corners lie in the area.
    if (word & 0x10)
        return 1;
    return inside(cx(conn, a), cy(conn, a)) && inside(cx(conn, b), cy(conn, b)) ? 1 : 0;
}

// Replaces the corners between the goal's two end corners by a single one near a window corner,
// leaving both segments unrouted. Returns 1 only when the changed connection has been stored.
int WindowCornerRoute(uint8_t* conn) {
    MzGoal& g = mzGoal();
    readStrategy();
    const int dir = getField(strategy().data(), SfBatch::directionState) & 0x1F;
    if (dir == 16 || !mazeGeometry().windowed)
        return 0;
    const int entry = cornerTable(g.srcEdge, g.tgtEdge);
    if (entry % 10 == 0 || g.srcLayer || g.tgtLayer)
        return 0;
    const int tens = entry / 10, units = entry % 10;
    auto has = [&](int d) { return tens == d || units == d; };
    const MazeGeometry& geo = mazeGeometry();
    int windowCorner = 0;
    // The first match wins. Entry 37 gives corner 7 for direction 2, but corner 3 for direction 1.
    if ((dir == 8 || dir == 2) && has(9))
        windowCorner = 9;
    else if ((dir == 4 || dir == 2) && has(7))
        windowCorner = 7;
    else if ((dir == 8 || dir == 1) && has(3))
        windowCorner = 3;
    else if ((dir == 4 || dir == 1) && has(1))
        windowCorner = 1;
    if (!windowCorner)
        return 0;
    const int fx = windowCorner == 9 || windowCorner == 3 ? 2 * geo.W - 12 : 12;
    const int fy = windowCorner == 3 || windowCorner == 1 ? 2 * geo.H - 12 : 12;
    const int first = g.crn1Index, last = g.crn2Index;
    // Deleting from the highest index down keeps the lower indices valid.
    for (int i = last - 1; i > first; --i)
        connDeleteCorner(conn, i);
    connInsertCorner(conn, first + 1);
    uint8_t* k = corner(conn, first + 1);
    setField(k, ConnCorner::x, boardX(fx));
    setField(k, ConnCorner::y, boardY(fy));
    for (int i : {first, first + 1}) {
        setField(corner(conn, i), ConnCorner::layer, uint8_t(0));
        setField(corner(conn, i), ConnCorner::via, uint8_t(0));
    }
    AltPut(DbKind::Conn, g.connId, g.objIndex, conn);
    return 1;
}

// Returns 0 after the last ranked object, and -1 for one that is unranked or out of range.
int rankNext(int object) {
    return object >= 0 && object < int(links.size()) ? links[size_t(object)] : -1;
}

void RankRoutes() {
    trace("RankRoutes: starting");
    MzGoal& g = mzGoal();
    UrObjConnFlagsClear(kObjTried);
    g.remainingCount = 0;
    readHeader();
    readStrategy();
    // Object numbers start at 1, hence the extra slot.
    links.assign(size_t(urObjCount() + 1), -1);
    // The table grows with the window's connections: none is left unranked.
    std::vector<RankRec> table(1);
    const bool widthForm = routingLayerCount() > 1;
    ConnBuffer c;
    const int first = urObjFirstConn(), last = urObjLastConn();
    for (int i = first; first && i <= last; ++i) {
        UrObj& o = urObj(i);
        if (o.kind != ObjConn)
            continue;
        if (o.flags & (kObjFixedNet | kObjInRun)) {
            o.flags |= kObjTried;
            continue;
        }
        // WindowCornerRoute stores under these two values, so they must be set before it is
        // called.
        g.objIndex = uint16_t(i);
        g.connId = o.id;
        AltGet(DbKind::Conn, o.id, c.data());
        const int n = ccount(c.data());
        g.crn1Index = 0;
        g.crn2Index = int16_t(std::max(n - 1, 0));
        g.ripBack = 1;
        const int fromComp = getField(c.data(), ConnRec::fromComp), toComp = getField(c.data(), ConnRec::toComp);
        // Skip reasons are reported only for connections that still have an unrouted segment;
        // finished ones are marked as tried silently.
        const bool work = hasUnroutedSegment(c.data());
        if (work && (n < 2 || fromComp <= 0 || toComp <= 0)) {
            autorouteSkip(o.id, "one of its ends has no pad (a net of one pad)");
            o.flags |= kObjTried;
            continue;
        }
        if (work && fromComp == toComp &&
            getField(c.data(), ConnRec::fromPin) == getField(c.data(), ConnRec::toPin)) {
            autorouteSkip(o.id, "both of its ends are the same pad");
            o.flags |= kObjTried;
            continue;
        }
        bool lockedGap = false;
        // An unrouted segment between two locked corners cannot be completed without moving one of
        // them.
        for (int k = 0; k + 1 < n && !lockedGap; ++k)
            lockedGap = clayer(c.data(), k) == 0 && (cflags(c.data(), k) & ConnCornerLocked) &&
                        (cflags(c.data(), k + 1) & ConnCornerLocked);
        if (work && lockedGap) {
            autorouteSkip(o.id, "its route is locked");
            o.flags |= kObjTried;
            continue;
        }
        if (n < 2 || fromComp <= 0 || toComp <= 0 || !GoalEnds(c.data())) {
            if (work) {
                bool locked = false;
                for (int k = 0; k < n; ++k)
                    locked = locked || (cflags(c.data(), k) & (ConnCornerLocked | ConnCornerLatched));
                autorouteSkip(o.id, locked ? "its route is locked" : "its ends cannot be reached in the routing map");
            }
            o.flags |= kObjTried;
            continue;
        }
        // The order matters: WindowCornerRoute changes the stored connection, so it runs only once
        // the window test has passed. A connection it handles is not ranked.
        if (!RankWindowTest(c.data()) || WindowCornerRoute(c.data())) {
            o.flags |= kObjTried;
            continue;
        }
        RankRec r;
        r.object = int16_t(i);
        RankKeys(c.data(), r, widthForm);
        table.push_back(r);
    }
    const int n = int(table.size()) - 1;
    heapSort(table, n);
    // RankGroups has rewritten pairKey, which takes full effect only through another sort.
    if (RankGroups(table, n) > 0 && widthForm)
        heapSort(table, n);
    g.remainingCount = int16_t(std::min(n, 32767));
    // The last ranked object links to 0, distinct from the -1 of unranked ones.
    for (int k = 1; k <= n; ++k)
        links[size_t(table[size_t(k)].object)] = int16_t(k < n ? table[size_t(k + 1)].object : 0);
    g.nextObj = int16_t(n > 0 ? table[1].object : 0);
    g.objIndex = 0;
    g.connId = 0;
    trace("RankRoutes: complete");
}

} // namespace pcb
