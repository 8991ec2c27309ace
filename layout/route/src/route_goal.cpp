/*
 * Prepares the maze search for one connection: it turns strategy percentages into step, via and
 * hop costs, picks the ends and layers of the stretch to route, and marks the map around them.
 * ViaTypesInit comes first, as PrepCost needs its usable via types; PrepCost fills the costs and
 * sums that PrepNet and PrepConn insist on. PrepConn then runs GoalEnds, PrepNet, GoalCostLimit
 * and the mapping calls in that order. Results travel through the shared MzGoal, the maze layers
 * and the tables kept here. The pad exit and seek functions answer separate questions about sides
 * and distances.
 */
#include "pcb/route/route_goal.h"

#include "pcb/route/block_map.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/path_search.h"
#include "pcb/route/route_mode.h"
#include "router_internal.h"

#include "pcb/batch.h"
#include "pcb/commands.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {
ViaPairTable pairTable;
// One sum per via padstack, built by PrepCost and compared by ViaPairTableBuild. Being empty also
// serves as the sign that costs have not been prepared, which PrepNet and PrepConn treat as fatal.
std::vector<int32_t> useSums;
// Indexed by padstack number from 1. Until ViaTypesInit has sized it, the bounds checks in
// PrepCost and ViaPairTableBuild treat every padstack as unusable.
std::vector<uint8_t> usable;
int32_t usableCount = 0;
int32_t hopCostValue = 0;

// The range test must come before the flags are read, as it guards the index. Layer 0 counts as
// not routable because its entry holds the minimum costs over the layers instead of a layer of its
// own.
bool noRouting(int layer) {
    return layer < 1 || layer >= int(mazeLayers().size()) || (mazeLayers()[size_t(layer)].flags & 0x36) != 0;
}
} // namespace

const ViaPairTable& viaPairTable() { return pairTable; }
int32_t hopCost() { return hopCostValue; }

// Stops at the first bad value, reports it through refuse and returns 0. The same values would
// otherwise end in routerFatal: PrepCost does so for too many via padstacks, and CostScale for a
// percentage outside 0..100.
int ValidateStrategy() {
    readHeader();
    readStrategy();
    char text[160];
    if (header().viaPadstackCount > kMaxViaPadstacks) {
        std::snprintf(text, sizeof text, "The design has %d via padstacks; the router takes at most %d",
                      header().viaPadstackCount, kMaxViaPadstacks);
        refuse(text);
        return 0;
    }
    for (int p = 0; p < SfRec::passCount; ++p)
        for (RecArray a : {SfRec::viaValues, SfRec::retryValues, SfRec::limits, SfRec::attempts})
            if (passByte(a, p) > 100) {
                std::snprintf(text, sizeof text, "The routing strategy has a percentage of %d in pass %d; it must lie in 0..100",
                              passByte(a, p), p);
                refuse(text);
                return 0;
            }
    for (int l = 1; l <= header().layerCount && l < SfRec::layerSlots; ++l)
        for (RecArray a : {SfRec::layerDirections, SfRec::layerCosts, SfRec::layerBottlenecks})
            if (layerByte(a, l) > 100) {
                std::snprintf(text, sizeof text, "The routing strategy has a percentage of %d on layer %d; it must lie in 0..100",
                              layerByte(a, l), l);
                refuse(text);
                return 0;
            }
    return 1;
}

// Maps a percentage to a cost so that 50 gives base, lower values fall in proportion to 0, and
// higher ones rise ever more steeply up to upper. With base 11, 25 gives 11 * 25 / 50 = 5, 75
// gives 11 * 50 / 25 = 22, and 100 gives upper itself, which also avoids a division by zero.
int CostScale(int upper, int percent, int base, int lower) {
    if (percent < 0 || percent > 100)
        routerFatal(2164040, percent);
    if (base < 0)
        routerFatal(2164042, base);
    int64_t v;
    if (percent <= 50)
        v = int64_t(base) * percent / 50;
    else if (percent == 100)
        v = upper;
    else
        v = int64_t(base) * 50 / (100 - percent);
    // The upper bound is applied last, so it wins should lower ever exceed it. The 64-bit value
    // keeps the products from overflowing before they are cut back.
    v = std::max<int64_t>(v, lower);
    v = std::min<int64_t>(v, upper);
    return int(v);
}

// After this, PrepCost has to run again before PrepNet or PrepConn may be called.
void PrepCostReset() { useSums.clear(); }

void PrepCost(int pass) {
    readHeader();
    readStrategy();
    // Passes beyond the last one reuse its settings: pass 7 is prepared as pass 4, and g.pass
    // keeps the clamped number for GoalCostLimit.
    pass = std::clamp(pass, 0, 4);
    trace("PrepCost: Preparing costs for sweep=%d, pass=%d", header().strategyIndex, pass);
    const int count = header().viaPadstackCount;
    if (count > kMaxViaPadstacks)
        routerFatal(2164020, 285);
    if (useSums.empty())
        useSums.assign(251, 0);
    MzGoal& g = mzGoal();
    g.iterateLimit = int16_t(std::max(1, CostScale(1000, passByte(SfRec::attempts, pass), 50, 1)));
    g.pass = int16_t(pass);
    auto& vc = viaCosts();
    // Each via cost starts at 1 and grows with every layer on which the padstack has a shape; slot
    // 0 is filled in later as the general via cost.
    vc.assign(size_t(count + 1), 1);
    std::fill(useSums.begin(), useSums.end(), 0);
    auto& layers = mazeLayers();
    // Without maze layers the function ends here: the via costs stay at 1, and the hop cost and
    // the via pair table keep what they held before.
    if (layers.empty())
        return;
    // Entry 0 starts at the highest cost and is lowered to the cheapest step over the routable
    // layers. GoalCostLimit takes these minima for its distance estimate.
    layers[0].yCost[0] = layers[0].xCost[0] = 4076;
    const int L = layerCount();
    for (int l = 1; l <= L; ++l) {
        MazeLayer& m = layers[size_t(l)];
        if (m.flags & 0x36)
            continue;
        const int c = CostScale(4076, layerByte(SfRec::layerCosts, l), 11, 1);
        const int dir = layerByte(SfRec::layerDirections, l);
        // The direction percentage makes one axis dear and the other cheap. With c = 11 and a
        // direction of 75, a vertical step costs 11 * 50 / 25 = 22 and a horizontal one 11 * 25 /
        // 50 = 5; at 50 both cost 11. The lower bound of 2 keeps the halved cost further down from
        // reaching 0.
        m.yCost[0] = uint16_t(CostScale(4076, dir, c, 2));
        m.xCost[0] = uint16_t(CostScale(4076, 100 - dir, c, 2));
        trace("PrepCost: Costs for lev=%d, h:%d, v:%d", l, m.xCost[0], m.yCost[0]);
        for (int j = 1; j <= count; ++j) {
            if (j >= int(usable.size()) || !usable[size_t(j)]) {
                vc[size_t(j)] = 8182;
                continue;
            }
            const PadDef d = padDef(j, l);
            if (d.shape == 0)
                continue;
            const int32_t grid = std::max(header().gridDiv, 1);
            // The pad's reach plus half the spacing, rounded up to whole grid steps, so a via that
            // covers part of a step is charged for all of it.
            const int32_t cells = int32_t(std::ceil((m.spacing[0][2] / 2.0 + d.ext[0]) / grid));
            // With 3 cells and both step costs at 11, t is 2 * 3 * 22 = 132. The plain sum ranks
            // padstacks against each other in ViaPairTableBuild, while the via cost takes 132 * 65
            // / 50 = 171, capped per layer.
            const int32_t t = 2 * cells * (m.yCost[0] + m.xCost[0]);
            useSums[size_t(j)] += t;
            vc[size_t(j)] += std::min<int32_t>(t * 65 / 50, 8182);
        }
        // Layers that may not be routed keep their own costs but must not lower the shared minima.
        if (m.routable) {
            layers[0].yCost[0] = std::min(layers[0].yCost[0], m.yCost[0]);
            layers[0].xCost[0] = std::min(layers[0].xCost[0], m.xCost[0]);
        }
    }
    vc[0] = 8182;
    for (int j = 1; j <= count; ++j) {
        if (j >= int(usable.size()) || !usable[size_t(j)]) {
            vc[size_t(j)] = 8182;
        } else {
            // The summed cost is the base for the pass's via percentage, so 50 leaves it as it is,
            // up to the cap of 8182.
            vc[size_t(j)] = CostScale(8182, passByte(SfRec::viaValues, pass), vc[size_t(j)], 1);
            trace("PrepCost: via%d cost = %d", j, vc[size_t(j)]);
        }
        vc[0] = std::min(vc[0], vc[size_t(j)]);
    }
    if (count >= 1)
        vc[0] = vc[1]; // one via type unless the design allows several
    // A hop is priced from ten steps along each axis at the cheapest rates, and never from less
    // than two vias. The pass's retry percentage then scales that base, down to 0 if it is 0.
    int32_t hopBase = 10 * (layers[0].yCost[0] + layers[0].xCost[0]);
    if (count >= 1)
        hopBase = std::max(hopBase, 2 * vc[0]);
    hopCostValue = CostScale(4076, passByte(SfRec::retryValues, pass), hopBase, 0);
    trace("PrepCost: hop cost = %d", hopCostValue);
    for (int l = 1; l <= L; ++l) {
        MazeLayer& m = layers[size_t(l)];
        if (!m.routable || (m.flags & 0x36))
            continue;
        // A direction below 50 makes vertical steps the cheap ones, matching the costs set above,
        // so cheap and dear name the two axes without comparing them.
        const int dir = layerByte(SfRec::layerDirections, l);
        const int cheap = dir < 50 ? m.yCost[0] : m.xCost[0];
        const int dear = dir < 50 ? m.xCost[0] : m.yCost[0];
        // The bottleneck cost lies above the cheap one by a scaled share of the gap. With cheap 5
        // and dear 22 the gap is 17: 50 percent gives 5 + 17 = 22, and 75 percent gives 5 + 34 =
        // 39. Since the share is capped at 4076 - cheap, the sum stays within 4076.
        const int bottle = cheap + CostScale(4076 - cheap, layerByte(SfRec::layerBottlenecks, l), std::max(dear - cheap, 0), 0);
        trace("PrepCost: L%d bottle cost = %d", l, bottle);
        // Fills the cost for each nonzero index k, so that a step's cost is one table lookup.
        // Entry 0 holds the plain costs and is the source for the others, so it must be set first
        // and is left alone here.
        for (int k = 1; k < 256; ++k) {
            int y, x;
            // Both top bits are tested together: 0x40 alone selects the hop cost, whereas 0xC0
            // falls to the other branch and is halved through bit 0x80.
            if ((k & 0xC0) == 0x40) {
                y = x = hopCostValue;
            } else {
                y = m.yCost[0], x = m.xCost[0];
                // Bits 0x10 and 0x20 raise the cost only along the layer's cheap axis. If the
                // raised cost passes the dear one, both axes take it, as otherwise the cross
                // direction would become the cheaper of the two. With cheap 5, dear 22 and bottle
                // 39, both become 39.
                if ((k & 0x10) && m.yCost[0] <= m.xCost[0]) {
                    y = bottle;
                    if (bottle > dear)
                        x = bottle;
                } else if ((k & 0x20) && m.xCost[0] <= m.yCost[0]) {
                    x = bottle;
                    if (bottle > dear)
                        y = bottle;
                }
                if (k & 0x80)
                    y /= 2, x /= 2;
            }
            m.yCost[k] = uint16_t(y);
            m.xCost[k] = uint16_t(x);
        }
    }
    trace("PrepCost: iterate limit = %d", g.iterateLimit);
    trace("PrepCost: min horz=%d, min vert=%d, min via=%d", layers[0].xCost[0], layers[0].yCost[0], vc[0]);
    // Must come last, since the choice of padstacks compares the sums built above. It also resets
    // the table's net to 0, so the next net with a via rule gets a table built on the new sums.
    ViaPairTableBuild(0);
}

// Finds the via padstacks that are defined on at least one layer open to routing. If there is just
// one, the table is filled with it once and frozen, as there is nothing left to choose per net.
int ViaTypesInit() {
    readHeader();
    const int count = header().viaPadstackCount;
    usable.assign(size_t(count + 1), 0);
    usableCount = 0;
    for (int j = 1; j <= count; ++j)
        for (int l = 1; l <= header().layerCount; ++l)
            if (!noRouting(l) && ThruIsDefined(j, l)) {
                usable[size_t(j)] = 1;
                ++usableCount;
                break;
            }
    pairTable = ViaPairTable{};
    if (usableCount == 1) {
        int only = 0;
        for (int j = 1; j <= count; ++j)
            if (usable[size_t(j)])
                only = j;
        for (int a = 1; a <= header().layerCount && a < 31; ++a)
            for (int b = 1; b <= header().layerCount && b < 31; ++b)
                if (a != b && !noRouting(a) && !noRouting(b))
                    pairTable.pad[a][b] = uint8_t(only);
        pairTable.frozen = 1;
    }
    return 1;
}

// Picks a padstack for each pair of different routing layers: it must be defined on both, and the
// smallest sum wins. The comparison is strict, so the lower number wins a tie. Only whether
// restrictionNet is zero steers the choice: zero allows padstack 1 alone, any other value opens
// all usable ones. A pair without a match holds 0.
void ViaPairTableBuild(int restrictionNet) {
    if (pairTable.frozen)
        return;
    const int count = header().viaPadstackCount;
    const int L = std::min<int>(header().layerCount, 30);
    for (int a = 0; a <= L; ++a)
        for (int b = 0; b <= L; ++b) {
            uint8_t best = 0;
            if (a != b && a && b && !noRouting(a) && !noRouting(b)) {
                int32_t bestSum = 10000000;
                for (int s = 1; s <= count; ++s) {
                    if (s >= int(usable.size()) || !usable[size_t(s)])
                        continue;
                    if (!restrictionNet && s != 1)
                        continue;
                    if (!ThruIsDefined(s, a) || !ThruIsDefined(s, b))
                        continue;
                    const int32_t sum = s < int(useSums.size()) ? useSums[size_t(s)] : 0;
                    if (sum < bestSum)
                        bestSum = sum, best = uint8_t(s);
                }
            }
            pairTable.pad[a][b] = pairTable.pad[b][a] = best;
        }
    pairTable.net = int16_t(restrictionNet);
}

// Sets the layers and via table for one net. PrepCost must have run before. A net number out of
// range leaves the record zeroed, so its layer mask is 0 and no layer is switched on.
void PrepNet(int net) {
    if (useSums.empty())
        routerFatal(2164398, 1283);
    if (mazeLayers().empty())
        routerFatal(2164399, 1284);
    uint8_t n[NetRec::size] = {};
    if (net >= 1 && net <= header().netCount)
        NetGet(net, n);
    const uint32_t mask = uint32_t(getField(n, NetRec::layerMask));
    MzGoal& g = mzGoal();
    // Bit 0 of the mask stands for layer 1: a mask of 5 allows layers 1 and 3, provided they are
    // routable as well.
    for (int l = 1; l < 32; ++l)
        g.layerOn[l] = uint8_t(layerRoutable(l) && (mask & (1u << (l - 1))) ? 1 : 0);
    int restriction = 0;
    if (getField(n, NetRec::flags) & NetFlagViaRule) {
        trace("PrepNet: NET_VIA_RESTRICT on net %d", net);
        restriction = net;
    }
    // The table is kept only if it was last built for this same net with a via rule. Nets without
    // the rule ask for a build with 0 each time, unless the table is frozen.
    if (!(restriction != 0 && pairTable.net == restriction))
        ViaPairTableBuild(restriction);
}

namespace {

bool onGoalGrid(int32_t x, int32_t y) {
    const MazeGeometry& g = mazeGeometry();
    const int32_t h = g.halfGrid;
    // The double remainder brings negative offsets into 0..m-1 before the test, so points left of
    // or below the origin are judged like the others. A step of 0 or less matches nothing.
    auto on = [](int32_t v, int32_t m) { return m > 0 && ((v % m) + m) % m == 0; };
    if (!on(x - g.originX, h) || !on(y - g.originY, h))
        return false;
    // With a grid of 10 and a halfGrid of 5, an offset of 15 passes only while routeGridDoubled is
    // set; an offset of 20 passes either way.
    return dispatchState().routeGridDoubled || (on(x - g.originX, g.grid) && on(y - g.originY, g.grid));
}

int cornerX(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
int cornerY(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }
int cornerLayer(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::layer); }
int cornerFlags(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::flags); }

} // namespace

// Narrows the connection to the corners between which it may be routed again, and stores them in
// crn1Index and crn2Index. It works inward from both ends, and equal indices mean that nothing is
// left. With five corners whose first and last segments lie outside the route area, the range
// becomes 1..3.
void GoalRipRange(const uint8_t* conn) {
    const int n = connCount(conn);
    MzGoal& g = mzGoal();
    int i = 0;
    while (i < n - 1) {
        // An arc takes three corners with its centre in the middle, so the step goes from end to
        // end and never stops on the centre.
        const bool arc = i + 2 < n && (cornerFlags(conn, i + 1) & ConnCornerArcCentre);
        const int j = arc ? i + 2 : i + 1;
        if (!SegInRouteArea(cornerX(conn, i), cornerY(conn, i), cornerX(conn, j), cornerY(conn, j), cornerLayer(conn, i))) {
            i = j;
            continue;
        }
        // Arcs are kept as they are, and so is a routed segment with either of the low two flag
        // bits set at both of its corners. Layer 0 marks an unrouted segment, which is never held
        // back by those flags.
        if (arc || ((cornerFlags(conn, i) & 0x3) && (cornerFlags(conn, j) & 0x3) && cornerLayer(conn, i))) {
            i = j;
            continue;
        }
        // The search can only start from a corner on the grid; an unrouted segment ends the walk
        // wherever its corner lies.
        if (onGoalGrid(cornerX(conn, i), cornerY(conn, i)) || cornerLayer(conn, i) == 0)
            break;
        i = j;
    }
    int j = n - 1;
    while (j > i) {
        const bool arc = j - 2 >= 0 && (cornerFlags(conn, j - 1) & ConnCornerArcCentre);
        const int k = arc ? j - 2 : j - 1;
        if (!SegInRouteArea(cornerX(conn, k), cornerY(conn, k), cornerX(conn, j), cornerY(conn, j), cornerLayer(conn, k))) {
            j = k;
            continue;
        }
        if (arc || ((cornerFlags(conn, k) & 0x3) && (cornerFlags(conn, j) & 0x3) && cornerLayer(conn, k))) {
            j = k;
            continue;
        }
        // A corner's layer belongs to the segment that follows it, so the segment arriving at j is
        // read from j - 1.
        if (onGoalGrid(cornerX(conn, j), cornerY(conn, j)) || cornerLayer(conn, j - 1) == 0)
            break;
        j = k;
    }
    g.crn1Index = int16_t(i);
    g.crn2Index = int16_t(j);
}

// Numbers the window's nine zones by column 1..3 from left to right, plus 0 for the upper row, 3
// for the middle and 6 for the lower: upper left is 1, the inside 5, lower right 9. A direction
// state of 1, 2, 4 or 8 turns two of the corner codes into a neighbouring edge code, so 2 makes 1
// into 4 and 3 into 6.
int WindowEdgeCode(int x, int y) {
    const MazeGeometry& g = mazeGeometry();
    const int col = x <= kBorderCells ? 1 : x >= 2 * g.W - kBorderCells ? 3 : 2;
    const int row = y <= kBorderCells ? 6 : y >= 2 * g.H - kBorderCells ? 0 : 3;
    int code = col + row;
    const int dir = getField(strategy().data(), SfBatch::directionState) & 0x1F;
    if (dir == 2 && (code == 1 || code == 3))
        code += 3;
    else if (dir == 1 && (code == 7 || code == 9))
        code -= 3;
    else if (dir == 4 && (code == 3 || code == 9))
        code -= 1;
    else if (dir == 8 && (code == 1 || code == 7))
        code += 1;
    return code;
}

// Gives the one routable layer on which the end's pad exists, or 0 when there are several or none,
// so callers must not take 0 for a layer. An end without a component carries its layer as a
// negative pin number: pin -3 means layer 3.
int PadEndLayer(int comp, int pin) {
    if (comp == 0)
        return uint8_t(-pin);
    int found = 0;
    for (int l = 1; l <= layerCount(); ++l) {
        if (!layerRoutable(l))
            continue;
        if (padShape(comp, pin, l).exists) {
            if (found)
                return 0;
            found = l;
        }
    }
    return found;
}

namespace {

// One end of the goal: walks from corner b toward the connection's end while the stretch may
// be routed again; fills the end's index, point, cell, edge code and layer.
bool goalEnd(const uint8_t* conn, bool source) {
    MzGoal& g = mzGoal();
    const MazeGeometry& geo = mazeGeometry();
    const int n = connCount(conn);
    int b = source ? g.crn1Index : g.crn2Index;
    bool onEdge = false;
    int16_t edge = 0;
    auto cellOf = [&](int i) { return std::pair<int, int>(cellX(cornerX(conn, i)), cellY(cornerY(conn, i))); };
    auto onBorderLine = [&](int x, int y) {
        return x == kBorderCells || x == 2 * geo.W - kBorderCells || y == kBorderCells || y == 2 * geo.H - kBorderCells;
    };
    if (source) {
        // Unrouted segments are crossed freely, but routed ones only with ripBack 1 and from a
        // corner on the grid. The walk stops at corners outside the area and at flagged ones.
        while (b > 0) {
            const auto [cx, cy] = cellOf(b);
            if (!cellInArea(cx, cy) || (cornerFlags(conn, b - 1) & 0x07))
                break;
            if (cornerLayer(conn, b - 1) == 0) {
                if (onBorderLine(cx, cy)) {
                    // On the border line the edge code is taken from this corner first; then b
                    // moves one corner past it and the walk ends.
                    onEdge = true;
                    edge = int16_t(WindowEdgeCode(cx, cy));
                    --b;
                    break;
                }
                --b;
            } else if (g.ripBack == 1 && onGoalGrid(cornerX(conn, b), cornerY(conn, b))) {
                --b;
            } else {
                break;
            }
        }
    } else {
        // The mirror of the source walk, but here the segment ahead belongs to corner b itself, so
        // flags and layer are read from b instead of b - 1.
        while (b < n - 1) {
            const auto [cx, cy] = cellOf(b);
            if (!cellInArea(cx, cy) || (cornerFlags(conn, b) & 0x03) ||
                (b + 1 < n && (cornerFlags(conn, b + 1) & ConnCornerArcCentre)))
                break;
            if (cornerLayer(conn, b) == 0) {
                if (onBorderLine(cx, cy)) {
                    onEdge = true;
                    edge = int16_t(WindowEdgeCode(cx, cy));
                    ++b;
                    break;
                }
                ++b;
            } else if (g.ripBack == 1 && onGoalGrid(cornerX(conn, b), cornerY(conn, b))) {
                ++b;
            } else {
                break;
            }
        }
    }
    const auto [cx, cy] = cellOf(b);
    int16_t* cell = source ? g.srcCell : g.tgtCell;
    int32_t* point = source ? g.srcPoint : g.tgtPoint;
    uint8_t& layer = source ? g.srcLayer : g.tgtLayer;
    int16_t& edgeOut = source ? g.srcEdge : g.tgtEdge;
    (source ? g.crn1Index : g.crn2Index) = int16_t(b);
    point[0] = cornerX(conn, b), point[1] = cornerY(conn, b);
    // Board positions far outside the window would not fit 16 bits, so cells are clamped before
    // they are narrowed.
    cell[0] = int16_t(std::clamp(cx, -32000, 32000)), cell[1] = int16_t(std::clamp(cy, -32000, 32000));
    const ConnEnd end = source ? ConnEnd::From : ConnEnd::To;
    if (onEdge) {
        edgeOut = edge;
        layer = 0;
    } else if (cellInArea(cx, cy)) {
        edgeOut = 0;
        // Short of the connection's end, the path joins track that stays, and must meet it on that
        // segment's layer. At the end itself the pad decides the layer.
        if (source ? b > 0 : b < n - 1) {
            const int l = source ? cornerLayer(conn, b - 1) : cornerLayer(conn, b);
            layer = uint8_t(layerRoutable(l) ? l : 0);
        } else {
            layer = uint8_t(PadEndLayer(getField(conn, ConnRec::comp(end)), getField(conn, ConnRec::pin(end))));
        }
    } else {
        edgeOut = int16_t(WindowEdgeCode(cx, cy));
        const int l = source ? cornerLayer(conn, b) : cornerLayer(conn, std::max(b - 1, 0));
        layer = uint8_t(layerRoutable(l) ? l : 0);
        // The end lies outside the window, so the neighbouring corner toward the stretch is used
        // to find where the segment crosses the border. No neighbour, or a segment that misses the
        // window, means there is no goal here.
        const int other = source ? b + 1 : b - 1;
        if (other < 0 || other >= n)
            return false;
        const auto [ox, oy] = cellOf(other);
        int16_t x1 = int16_t(std::clamp(cx, -32000, 32000)), y1 = int16_t(std::clamp(cy, -32000, 32000));
        int16_t x2 = int16_t(std::clamp(ox, -32000, 32000)), y2 = int16_t(std::clamp(oy, -32000, 32000));
        if (!ClipSegment(&x1, &y1, &x2, &y2, kBorderCells, kBorderCells, 2 * geo.W - kBorderCells, 2 * geo.H - kBorderCells))
            return false;
        // With a known layer the search end is the exact crossing point; without one the outside
        // cell is just pulled back to the map's edge.
        if (layer) {
            cell[0] = x1, cell[1] = y1;
        } else {
            cell[0] = int16_t(std::clamp<int>(cx, 0, 2 * geo.W));
            cell[1] = int16_t(std::clamp<int>(cy, 0, 2 * geo.H));
        }
    }
    return true;
}

} // namespace

// Settles both ends of the goal, or returns 0 if there is nothing to route in the window. A range
// given with ripBack 0 is used only if it is valid; otherwise ripBack becomes 1 and GoalRipRange
// picks a new one.
int GoalEnds(const uint8_t* conn) {
    MzGoal& g = mzGoal();
    const int n = connCount(conn);
    if (g.ripBack == 0 && (g.crn1Index < 0 || g.crn2Index <= g.crn1Index || g.crn2Index > n - 1))
        g.ripBack = 1;
    if (g.ripBack == 1) {
        GoalRipRange(conn);
        if (g.crn1Index >= g.crn2Index)
            return 0;
    }
    g.trackWidth = getField(corner(conn, g.crn1Index), ConnCorner::width);
    if (g.trackWidth <= 0) {
        // An unrouted stretch carries no width: the path takes its net's.
        uint8_t netRec[NetRec::size] = {};
        const int net = getField(conn, ConnRec::net);
        if (net >= 1 && net <= header().netCount)
            NetGet(net, netRec);
        g.trackWidth = getField(netRec, NetRec::width);
    }
    g.pathCost = 0;
    g.cornerCount = int16_t(n);
    // Each call may move its own index outward from the range, so the width above is read from the
    // corner where the range began.
    if (!goalEnd(conn, true) || !goalEnd(conn, false))
        return 0;
    return 1;
}

// Sets how costly a path may become before it is given up. The base is the straight distance at
// the cheapest step costs; the extra adds detour steps and three vias. With dx 10, dy 4, both
// steps at 5 and a via at 172, base is 70 and extra 20 + 8 + 516 = 544. A limit of 50 percent
// gives 614, and a nonzero attemptKind halves that to 307.
void GoalCostLimit() {
    MzGoal& g = mzGoal();
    const auto& layers = mazeLayers();
    const int64_t dx = std::abs(g.srcCell[0] - g.tgtCell[0]), dy = std::abs(g.srcCell[1] - g.tgtCell[1]);
    const int64_t base = dx * layers[0].xCost[0] + dy * layers[0].yCost[0];
    const int64_t extra = dx * (layers[0].yCost[0] / 2) + dy * (layers[0].xCost[0] / 2) + 3 * int64_t(viaCosts().empty() ? 0 : viaCosts()[0]);
    readStrategy();
    const int percent = passByte(SfRec::limits, std::clamp<int>(g.pass, 0, 4));
    int64_t limit;
    if (percent <= 50)
        limit = base + extra * percent / 50;
    else if (percent < 100)
        limit = base + extra * 50 / (100 - percent);
    else
        limit = 0x70000000;
    if (g.attemptKind != 0)
        limit /= 2;
    g.costLimit = int32_t(std::min<int64_t>(limit, 0x70000000));
}

// Returns the sides through which a track may leave the pad, one bit for each of eight directions;
// 0xFF leaves all open. 0x01 is above, 0x04 right, 0x10 below and 0x40 left. The flag behind
// unblocked is only ever set, never cleared, so the caller has to initialise it.
int PadExits(int comp, int pin, int layer, int* unblocked) {
    if (comp == 0 || layer == 0)
        return 0xFF;
    const PadShape p = padShape(comp, pin, layer);
    if (!p.exists)
        return 0xFF;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    // A full turn is 21600 units, so 5400 is a quarter and 2700 half of that. The double remainder
    // turns negative sums into 0..21599.
    const int angle = ((p.angle + getField(c, CompRec::rotation)) % 21600 + 21600) % 21600;
    // Pads on a diagonal leave along one diagonal pair only: 2700 gives 0x22, 8100 gives 0x88.
    if (angle % 5400 == 2700)
        return ((angle / 5400) & 1) ? 0x88 : 0x22;
    const int32_t w = p.box[2] - p.box[0], h = p.box[3] - p.box[1];
    if (p.round || w == h)
        return 0xFF;
    uint8_t pad[SymPad::size];
    // Parts with up to seven pads let an oblong pad be left on all four straight sides, unless the
    // pad is flagged for its ends only. Larger parts always get the ends: above and below for a
    // tall pad, left and right for a wide one.
    SymGetPadFromAlt(c, pin, pad);
    if (padCount(comp) <= 7 && !(getField(pad, SymPad::flags) & SymPadLongEnd))
        return 0x55;
    if (unblocked)
        *unblocked = 1;
    return h > w ? 0x11 : 0x44;
}

// Closes the sides of a pad that PadExits does not allow, by marking the free cells right beside
// its centre line on each routable layer. For a tall pad with exits 0x11, the columns cx - 1 and
// cx + 1 are marked, so a path can only run out through the ends.
void PadSideBlock(int comp, int pin) {
    if (comp == 0 || padPrep(comp, pin) != 1)
        return;
    const MazeGeometry& geo = mazeGeometry();
    for (int l = 1; l <= layerCount(); ++l) {
        if (!layerRoutable(l))
            continue;
        const PadShape p = padShape(comp, pin, l);
        if (!p.exists)
            continue;
        const bool doubled = dispatchState().routeGridDoubled != 0;
        int cx = cellX(p.x + geo.halfGrid / 2), cy = cellY(p.y + geo.halfGrid / 2);
        // Without the doubled grid, paths run on even cells only, so the centre is rounded to a
        // full grid step and then doubled: an offset of 26 on a grid of 10 gives cell 6.
        if (!doubled)
            cx = int(std::lround(double(p.x - geo.originX) / geo.grid)) * 2,
            cy = int(std::lround(double(p.y - geo.originY) / geo.grid)) * 2;
        if (!cellInArea(cx, cy))
            return;
        const int open = PadExits(comp, pin, l, nullptr);
        // The box describes the pad's sides only when the pad stands at a quarter turn; at other
        // angles nothing is marked.
        if (!p.round && p.angle % 5400 != 0)
            continue;
        int x1 = cellX(GridRoundDown(p.box[0])), y1 = cellY(GridRoundDown(p.box[1]));
        int x2 = cellX(GridRoundUp(p.box[2])), y2 = cellY(GridRoundUp(p.box[3]));
        x1 = std::max(x1, 2), y1 = std::max(y1, 2), x2 = std::min(x2, 2 * geo.W - 2), y2 = std::min(y2, 2 * geo.H - 2);
        if (!(x1 < x2 && y1 < y2))
            continue;
        auto mark = [&](int x, int y) {
            // Cells that already hold a mark in the low six bits keep it, and the bits under
            // kUseMask survive the write.
            if (uint8_t* c = mazeCellPtr(x, y, l); c && (*c & 0x3F) == 0)
                *c = uint8_t((*c & kUseMask) | kCellMark27);
        };
        if (!(open & 0x01))
            for (int x = x1 + 1; x <= x2 - 1; ++x)
                mark(x, cy + 1);
        if (!(open & 0x10))
            for (int x = x1 + 1; x <= x2 - 1; ++x)
                mark(x, cy - 1);
        if (!(open & 0x04))
            for (int y = y1 + 1; y <= y2 - 1; ++y)
                mark(cx + 1, y);
        if (!(open & 0x40))
            for (int y = y1 + 1; y <= y2 - 1; ++y)
                mark(cx - 1, y);
    }
}

namespace {

// The first object of the net at or after index i, 0 when none. The list is read in place
// (its entries stand one after another), so that the scan asks for nothing per object.
int nextOfNet(int i, int net) {
    const int count = urObjCount();
    if (i > count)
        return 0;
    const UrObj* objs = &urObj(0);
    // Comparing the last entry's address with the one computed from entry 0 confirms the layout
    // before the plain pointer is used. If they differ, the scan falls back to asking for each
    // object.
    if (&urObj(count) != objs + count) {
        for (; i <= count; ++i)
            if (urObj(i).net == net)
                return i;
        return 0;
    }
    for (; i <= count; ++i)
        if (objs[i].net == net)
            return i;
    return 0;
}

} // namespace

// Maps what the net already has on the board, so that the path can make use of it. A net flagged
// against sharing skips this altogether. The scan starts at object 2, so object 1 is never
// considered.
void NetObjectsPrep(int net) {
    uint8_t n[NetRec::size] = {};
    if (net >= 1 && net <= header().netCount)
        NetGet(net, n);
    if (getField(n, NetRec::flags) & NetFlagNoSharing)
        return;
    const MzGoal& g = mzGoal();
    // Taken when the net has a connection or an obstacle to map.
    std::optional<ConnBuffer> c;
    std::vector<uint8_t> o;
    uint8_t t[TextRec::size];
    for (int i = nextOfNet(2, net); i != 0; i = nextOfNet(i + 1, net)) {
        const UrObj u = urObj(i);
        switch (u.kind) {
        case ObjPad:
            PadSideBlock(u.id, u.aux);
            break;
        case ObjConn:
            // The goal's own connection is left out because PrepConn maps it itself, split at the
            // two goal corners.
            if (i != g.objIndex) {
                if (!c)
                    c.emplace();
                AltGet(DbKind::Conn, u.id, c->data());
                ConnMap(c->data(), i, 0, connCount(c->data()) - 1, 0);
            }
            break;
        case ObjObstacle:
            o.resize(ObsRec::bufferSize);
            ObsGetAbs(u.id, u.aux < 0 ? -u.aux : u.aux, o.data());
            ObsMap(i, o.data(), 0);
            break;
        case ObjText:
            TextGetAbs(u.id, u.aux < 0 ? -u.aux : u.aux, t);
            TextMap(i, t, 0);
            break;
        default:
            break;
        }
    }
}

// Loads the connection into the caller's buffer and makes the map ready for its search. It returns
// 1 when the search can start and 0 when there is nothing to route in the window or an end's layer
// is switched off. Inconsistent goal indices are fatal.
int PrepConn(uint8_t* conn) {
    if (useSums.empty())
        routerFatal(2164298, 1347);
    if (mazeLayers().empty())
        routerFatal(2164299, 1348);
    MzGoal& g = mzGoal();
    if (g.objIndex < 1 || g.objIndex > urObjCount())
        routerFatal(2164092, g.objIndex);
    if (urObj(g.objIndex).kind != ObjConn)
        routerFatal(2164090, 1356);
    readHeader();
    if (g.connId < 1 || g.connId > header().connCount)
        routerFatal(2164095, g.connId);
    trace("PrepConn (1): MzGoal->crn1Index == %d, MzGoal->crn2Index == %d, MzGoal->ripBack == %d", g.crn1Index,
          g.crn2Index, g.ripBack);
    AltGet(DbKind::Conn, g.connId, conn);
    const int n = connCount(conn);
    // Certain attempts try to keep what is already routed. If no corner is latched and no via
    // touches an unrouted segment, there is no partial result to keep, and the whole stretch is
    // routed again.
    if (g.attemptKind != 0 && g.attemptKind != 2 && g.noHop == 0) {
        bool latched = false, viaGap = false;
        for (int i = 0; i < n; ++i) {
            if (cornerFlags(conn, i) & ConnCornerLatched)
                latched = true;
            if (getField(corner(conn, i), ConnCorner::via) && (cornerLayer(conn, i) == 0 || (i > 0 && cornerLayer(conn, i - 1) == 0)))
                viaGap = true;
        }
        if (!latched && !viaGap) {
            g.ripBack = 1;
        } else {
            // The extra flags go into a copy, so that they affect only the choice of range by
            // GoalRipRange and not the corners mapped later. In the caller's buffer the flag is
            // then cleared inside the window, border included.
            ConnBuffer copy;
            std::copy(conn, conn + ConnRec::sizeFor(n), copy.data());
            for (int i = 0; i < n; ++i)
                setField(corner(copy.data(), i), ConnCorner::flags, uint16_t(cornerFlags(conn, i) | ConnCornerLatched));
            GoalRipRange(copy.data());
            g.ripBack = (g.crn2Index > g.crn1Index && g.crn2Index <= n - 1) ? 0 : 1;
            const MazeGeometry& geo = mazeGeometry();
            for (int i = 0; i < n; ++i) {
                const int32_t x = cornerX(conn, i), y = cornerY(conn, i);
                if (x >= geo.originX && y >= geo.originY && x <= geo.originX + geo.W * geo.grid && y <= geo.originY + geo.H * geo.grid)
                    setField(corner(conn, i), ConnCorner::flags, uint16_t(cornerFlags(conn, i) & ~ConnCornerLatched));
            }
        }
    }
    if (g.crn2Index <= g.crn1Index || g.crn2Index > n - 1)
        g.ripBack = 1;
    if (!GoalEnds(conn)) {
        trace("PrepConn: not in window");
        return 0;
    }
    // Has to come before the layer tests below, as it fills layerOn for this net.
    PrepNet(getField(conn, ConnRec::net));
    if (g.crn1Index < 0)
        routerFatal(2164093, 1432);
    if (g.crn2Index <= g.crn1Index || g.crn2Index > n - 1)
        routerFatal(2164094, g.crn2Index);
    trace("PrepConn: obj#%d, conn#%d, corners %d-%d", g.objIndex, g.connId, g.crn1Index, g.crn2Index);
    // With just two corners the path runs from one end of the connection to the other, so an end
    // tied to a disabled layer could never be reached. Layer 0 ties the end to no single layer and
    // passes.
    if (n == 2) {
        if (g.srcLayer && !g.layerOn[g.srcLayer]) {
            trace("PrepConn: sourceLev not enabled");
            return 0;
        }
        if (g.tgtLayer && !g.layerOn[g.tgtLayer]) {
            trace("PrepConn: targetLev not enabled");
            return 0;
        }
    }
    GoalCostLimit();
    // The stretch between the goal corners is mapped in two modes, and the parts before and after
    // it in the first mode only.
    ConnMap(conn, g.objIndex, g.crn1Index, g.crn2Index, 0);
    ConnMap(conn, g.objIndex, g.crn1Index, g.crn2Index, 1);
    ConnMap(conn, g.objIndex, 0, g.crn1Index, 0);
    ConnMap(conn, g.objIndex, g.crn2Index, n - 1, 0);
    PadSideBlock(getField(conn, ConnRec::fromComp), getField(conn, ConnRec::fromPin));
    PadSideBlock(getField(conn, ConnRec::toComp), getField(conn, ConnRec::toPin));
    NetObjectsPrep(urObj(g.objIndex).net);
    // Pads of other nets round the connection keep the path at its spacing: the band is
    // blocked over the connection's box grown by half its size and at least 16 grid steps.
    const int64_t reach = std::max<int64_t>(16 * int64_t(mazeGeometry().grid),
                                            std::max(std::abs(int64_t(g.srcPoint[0]) - g.tgtPoint[0]),
                                                     std::abs(int64_t(g.srcPoint[1]) - g.tgtPoint[1])) /
                                                2);
    // On a grid of 10, ends 400 apart give a reach of 200, while ends 300 apart give 160, since 16
    // steps exceed half the distance. The sums are made in 64 bits and then clamped, because a
    // point near the integer limits would overflow.
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int32_t region[4] = {clamp32(int64_t(std::min(g.srcPoint[0], g.tgtPoint[0])) - reach),
                               clamp32(int64_t(std::min(g.srcPoint[1], g.tgtPoint[1])) - reach),
                               clamp32(int64_t(std::max(g.srcPoint[0], g.tgtPoint[0])) + reach),
                               clamp32(int64_t(std::max(g.srcPoint[1], g.tgtPoint[1])) + reach)};
    PadBandBlock(region, g.trackWidth / 2);
    ObstacleBandBlock(region, g.trackWidth / 2);
    ExitListClear();
    return 1;
}

// Chooses the side by which to leave the pad at corner 0, following the way the connection heads.
// The dominant straight direction comes first, then a diagonal if the strategy permits it, then
// any straight side that fits. Excluded straight sides are a preference only and are taken at the
// end if nothing else matches; 0 means no match.
int PadExitChoose(const uint8_t* conn, int allowed, int excluded) {
    const int n = connCount(conn);
    if (n < 2)
        return 0;
    readHeader();
    const int64_t reach = 150 * int64_t(std::max(header().displayResolution, 1));
    int k = n - 1;
    for (int i = 1; i < n; ++i) {
        // An arc's centre is not a point on the track and would give a false direction.
        if (cornerFlags(conn, i) & ConnCornerArcCentre)
            continue;
        const int64_t dx = cornerX(conn, i) - cornerX(conn, 0), dy = cornerY(conn, i) - cornerY(conn, 0);
        // Short first segments say little about where the track goes, so the first corner beyond
        // the reach, or one with a via, sets the heading. If there is none, the last corner does.
        if (dx * dx + dy * dy > reach * reach || getField(corner(conn, i), ConnCorner::via)) {
            k = i;
            break;
        }
    }
    const int64_t dx = cornerX(conn, k) - cornerX(conn, 0), dy = cornerY(conn, k) - cornerY(conn, 0);
    int dominant = 0;
    if (std::abs(dy) > std::abs(dx))
        dominant = dy > 0 ? kExitN : kExitS;
    else if (std::abs(dx) > std::abs(dy))
        dominant = dx > 0 ? kExitE : kExitW;
    const int open = allowed & ~excluded;
    if (dominant & open)
        return dominant;
    readStrategy();
    if (getField(strategy().data(), SfRec::diagonal) & 0x1) {
        const std::pair<bool, int> diagonals[] = {{dx >= 0 && dy >= 0, kExitNE}, {dx <= 0 && dy >= 0, kExitNW},
                                                  {dx >= 0 && dy <= 0, kExitSE}, {dx <= 0 && dy <= 0, kExitSW}};
        for (const auto& [in, bit] : diagonals)
            if (in && (allowed & bit))
                return bit;
    }
    const std::pair<bool, int> straight[] = {{dy > 0, kExitN}, {dy < 0, kExitS}, {dx > 0, kExitE}, {dx < 0, kExitW}};
    for (const auto& [in, bit] : straight)
        if (in && (open & bit))
            return bit;
    if (dominant & allowed)
        return dominant;
    for (const auto& [in, bit] : straight)
        if (in && (allowed & bit))
            return bit;
    return 0;
}

// Finds the sides on which the pad's nearest neighbours stand, looking only along its own row and
// column in the footprint. Equal distances add up: neighbours 50 to the left and right and one 200
// above give left and right. A part not at a quarter turn, or a pad number out of range, returns
// 0xFF.
int PadBlockedSides(int comp, int pad) {
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    const int rotation = ((getField(c, CompRec::rotation) % 21600) + 21600) % 21600;
    if (rotation % 5400 != 0)
        return 0xFF;
    const int q = rotation / 5400;
    // Side bits by quarter turn: above, left, below, right.
    static constexpr int kSides[4][4] = {{kExitN, kExitW, kExitS, kExitE},
                                         {kExitW, kExitS, kExitE, kExitN},
                                         {kExitS, kExitE, kExitN, kExitW},
                                         {kExitE, kExitN, kExitW, kExitS}};
    // Positions in the footprint, before the component's turn.
    const int footprint = getField(c, CompRec::footprint);
    const int pads = padCount(comp);
    if (footprint <= 0 || pad < 1 || pad > pads)
        return 0xFF;
    const uint8_t* own = static_cast<const uint8_t*>(SymGetPadPtr(footprint, pad));
    const int32_t x = getField(own, SymPad::x), y = getField(own, SymPad::y);
    int64_t nearest = INT64_MAX;
    int bits = 0;
    for (int p = 1; p <= pads; ++p) {
        if (p == pad)
            continue;
        const uint8_t* other = static_cast<const uint8_t*>(SymGetPadPtr(footprint, p));
        const int32_t ox = getField(other, SymPad::x), oy = getField(other, SymPad::y);
        int side;
        int64_t d;
        if (ox == x && oy != y)
            side = oy > y ? 0 : 2, d = std::abs(int64_t(oy) - y);
        else if (oy == y && ox != x)
            side = ox < x ? 1 : 3, d = std::abs(int64_t(ox) - x);
        else
            continue;
        if (d < nearest)
            nearest = d, bits = kSides[q][side];
        else if (d == nearest)
            bits |= kSides[q][side];
    }
    // If all four sides tie, blocking them would leave no way out, so none is reported.
    if (bits == 0x55)
        return 0;
    if (bits & 0xa2)
        routerFatal(2187667, bits);
    return bits;
}

// Steps through the map from a point until it meets a pad, obstacle or text of another net, and
// returns the distance. The result limit + 1 means that nothing was found or that the grid or
// limit is unusable. Connections of other nets are passed over.
int32_t MapSeekDistance(int32_t x, int32_t y, int layer, int stepCol, int stepRow, int net, int32_t limit) {
    const MazeGeometry& geo = mazeGeometry();
    if (geo.grid <= 0)
        return limit + 1;
    const int32_t n = limit / geo.grid;
    if (n < 0)
        return limit + 1;
    int col = cellX(x), row = cellY(y);
    // One list for every step and call: it is large, and each step fills it afresh.
    static thread_local ObjList list;
    for (int32_t i = 0; i <= n; ++i) {
        col += stepCol, row += stepRow;
        BlockCellGet(boardX(col), boardY(row), layer, &list);
        for (int k = 0; k < list.count; ++k) {
            const int o = list.index[size_t(k)];
            if (o <= 1 || o > urObjCount())
                continue;
            const UrObj& u = urObj(o);
            // An object of the same net ends the look at this cell, and the walk goes on with the
            // next one.
            if (u.net == net)
                break;
            if (u.kind == ObjPad) {
                const PadShape p = keptPadShape(o, layer);
                // For a pad the result is the straight distance from the start to its centre, not
                // the number of steps taken. Obstacles and texts give whole steps counted from 0,
                // so one in the first cell stepped to returns 0.
                return int32_t(std::lround(std::hypot(double(p.x - x), double(p.y - y))));
            }
            if (u.kind == ObjObstacle || u.kind == ObjText)
                return i * geo.grid;
        }
    }
    return limit + 1;
}

} // namespace pcb
