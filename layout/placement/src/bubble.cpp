// Cluster bubble placement.
#include "pcb/placement/clusters.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/reconnect.h"
#include "pcb/placement/score_terms.h"
#include "placer_internal.h"

#include "pcb/messages.h"

#include "boarddb/footprints.h"

#include <algorithm>
#include <cmath>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Places whole clusters by simulated annealing, each cluster reduced to a square of its members'
// total area. ClusterPlace prepares the placer's tables, BubblePlace scatters the squares at
// random and anneals them, and PutClustInf writes the resulting centres into the component
// records. The running score lives in the shared bubble state: score1 is weighted net length,
// score2 is overlap plus region penalties. A trial changes the tables first and is scored
// afterwards, so a rejected one has to be moved back. Nothing reaches the database before
// PutClustInf.
constexpr int64_t RegionPenalty = 100100000;

BubbleState bubble;
// Holds a net's latest length and the one before the last trial, so that a rejected single move is
// undone without measuring again.
struct BubbleNet {
    int32_t current = 0, previous = 0;
};
std::vector<BubbleNet> bubbleNets;

struct Box {
    int32_t x1, y1, x2, y2;
};

// The left and bottom edges are taken from the right and top ones, not from the centre, so an odd
// side keeps its full width: side 5 at centre 10 gives right 12 and left 7.
Box bubbleBox(int k, int32_t cx, int32_t cy) {
    const int32_t s = bubble.side[k];
    const int32_t right = cx + s / 2, top = cy + s / 2;
    return {right - s, top - s, right, top};
}

Box clusterBox(int k) {
    const Cluster& c = placer().clusters[size_t(k)];
    return bubbleBox(k, c.cx, c.cy);
}

int64_t overlap(const Box& a, const Box& b) {
    // compOverlapArea takes both x values and then both y values, unlike the corner order of Box.
    return compOverlapArea(a.x1, a.x2, a.y1, a.y2, b.x1, b.x2, b.y1, b.y2);
}

const CompEntry& firstMember(int k) {
    return placer().table[size_t(placer().clusters[size_t(k)].first)];
}

// The cluster is judged by its first member alone: kinds 13 and 14 apply when its non-zero group
// matches the region's value, other kinds when its height reaches that value.
bool violates(int k, const Box& b, const Region& r) {
    const CompEntry& m = firstMember(k);
    bool applies;
    if (r.kind == 13 || r.kind == 14)
        applies = m.group != 0 && m.group == r.value;
    else
        applies = compHeight(m.comp) >= r.value;
    if (!applies)
        return false;
    // Kinds 9 and 14 are broken by entering the region, where merely touching an edge does not
    // count. The remaining kinds are broken by any part of the box lying outside.
    if (r.kind == 9 || r.kind == 14)
        return b.x1 < r.xMax && b.y1 < r.yMax && b.x2 > r.xMin && b.y2 > r.yMin;
    return !(b.x1 >= r.xMin && b.y1 >= r.yMin && b.x2 <= r.xMax && b.y2 <= r.yMax);
}

void calcNetBubble(int32_t net) {
    bubbleNets[size_t(net)].current = ReconnLength(net);
}

bool clusterEmpty(int k) {
    return placer().clusters[size_t(k)].first == 0;
}

// Moves the centre, the member entries and their net nodes together, since the net lengths are
// measured from the nodes and the overlaps from the centres. All nodes of a cluster share one
// point, so connections inside it add no length.
void moveBubble(int k, int32_t nx, int32_t ny, int32_t ox, int32_t oy) {
    PlacerState& s = placer();
    Cluster& c = s.clusters[size_t(k)];
    c.cx = nx, c.cy = ny;
    for (int16_t m = c.first; m != 0; m = s.table[size_t(m)].clusterNext) {
        if (m < 1 || m > s.compCount)
            placerFault(3602380, m);
        CompEntry& e = s.table[size_t(m)];
        // The members stand at the cluster's centre (initBubble put them there) and move with it.
        e.x = ox, e.y = oy;
        shiftEntry(e, nx, ny);
        for (int16_t net : e.nets) {
            if (size_t(net) >= s.netNodes.size() || !s.netNodes[size_t(net)])
                continue;
            for (NetNode& n : *s.netNodes[size_t(net)])
                if (n.comp == m)
                    n.x = nx, n.y = ny;
        }
    }
}

// Returns the scaled change in weighted net length and must run after moveBubble, because it
// measures the nodes where they now stand. Each net's old length goes to previous, which holds
// just one trial; restoreNetBubble has to come before the next call.
int64_t deltaNetBubble(int k) {
    PlacerState& s = placer();
    if (s.netClusters.empty())
        placerFault(3602620, 740);
    // The nets whose cluster set holds the cluster are its members' nets.
    static std::vector<int32_t> seen;
    static int32_t stamp = 0;
    if (seen.size() != size_t(s.netCount) + 1)
        seen.assign(size_t(s.netCount) + 1, 0), stamp = 0;
    // A new stamp makes all earlier marks stale without clearing the array, so a net shared by
    // several members is still counted once.
    ++stamp;
    std::vector<int16_t> nets;
    for (int16_t m = s.clusters[size_t(k)].first; m != 0; m = s.table[size_t(m)].clusterNext)
        for (int16_t net : s.table[size_t(m)].nets)
            if (seen[size_t(net)] != stamp) {
                seen[size_t(net)] = stamp;
                nets.push_back(net);
            }
    int64_t sum = 0;
    for (const int16_t net : nets) {
        if (s.netWeights[size_t(net)] == 0 || !plBitTest(k, s.netClusters[size_t(net)]))
            continue;
        BubbleNet& l = bubbleNets[size_t(net)];
        l.previous = l.current;
        calcNetBubble(net);
        sum += int64_t(l.current - l.previous) * s.netWeights[size_t(net)];
    }
    return sum / bubble.scale;
}

void restoreNetBubble(int k) {
    PlacerState& s = placer();
    for (int16_t m = s.clusters[size_t(k)].first; m != 0; m = s.table[size_t(m)].clusterNext)
        for (int16_t net : s.table[size_t(m)].nets)
            if (s.netWeights[size_t(net)] != 0)
                bubbleNets[size_t(net)].current = bubbleNets[size_t(net)].previous;
}

// Takes both positions as arguments and never reads the stored centre of k, so it gives the same
// result before or after the move. The other clusters are read at their stored centres.
int64_t deltaScoreBub2(int k, int32_t nx, int32_t ny, int32_t ox, int32_t oy) {
    PlacerState& s = placer();
    if (clusterEmpty(k))
        placerFault(3602220, 827);
    const Box nb = bubbleBox(k, nx, ny), ob = bubbleBox(k, ox, oy);
    int64_t sum = 0;
    for (int j = 1; j <= MaxClusters; ++j)
        if (j != k && !clusterEmpty(j))
            sum += overlap(nb, clusterBox(j)) - overlap(ob, clusterBox(j));
    for (const Region& r : plRegionTable()) {
        const Box rb{r.xMin, r.yMin, r.xMax, r.yMax};
        // Leaving a violated region earns back the penalty and the overlap, entering one costs
        // them, and staying in violation leaves just the difference in overlap.
        if (violates(k, nb, r))
            sum += RegionPenalty + overlap(nb, rb);
        if (violates(k, ob, r))
            sum -= RegionPenalty + overlap(ob, rb);
    }
    for (const CompEntry& e : s.table)
        if (e.exists && e.cluster == -1) {
            const Box eb{e.xMin, e.yMin, e.xMax, e.yMax};
            sum += overlap(nb, eb) - overlap(ob, eb);
        }
    return sum / bubble.scale;
}

void initBubble() {
    PlacerState& s = placer();
    const DbRec h = designHeader();
    bubble.scale = 10 * s.units.divisor;
    // A step of at least 1 keeps the division in randomBubblePos valid when the grid is finer than
    // the placer's unit.
    bubble.xStep = std::max<int32_t>(1, placeGridX(h) / s.units.divisor);
    bubble.yStep = std::max<int32_t>(1, placeGridY(h) / s.units.divisor);
    for (int k = 1; k <= MaxClusters; ++k) {
        if (clusterEmpty(k))
            continue;
        // The side has to be set before randomBubblePos, which keeps half of it clear of the
        // board's limits.
        bubble.side[k] = int32_t(std::min<double>(kPlaceReach, std::sqrt(s.clusters[size_t(k)].area)));
        int32_t x, y;
        randomBubblePos(k, x, y);
        const Cluster& c = s.clusters[size_t(k)];
        const int32_t ox = c.cx, oy = c.cy;
        // Members that do not stand at the centre yet take it first.
        for (int16_t m = c.first; m != 0; m = s.table[size_t(m)].clusterNext) {
            // moveBubble assumes that members stand at the old centre and overwrites their
            // coordinates with it, so they are really brought there first.
            shiftEntry(s.table[size_t(m)], ox, oy);
        }
        moveBubble(k, x, y, ox, oy);
    }
}

void initScoreBubble() {
    // Nets are numbered from 1, hence the extra element. scoreBubble then fills in the lengths
    // that the first deltas are measured against.
    bubbleNets.assign(size_t(placer().netCount) + 1, BubbleNet{});
    scoreBubble();
    // Annealing starts at a temperature equal to the whole starting score, capped to fit 32 bits.
    bubble.temperature =
        bubble.clustersFound ? int32_t(std::min<int64_t>(INT32_MAX, bubble.score1 + bubble.score2)) : 20;
}

int64_t total() {
    return bubble.score1 + bubble.score2;
}

// Each sweep makes iterationFactor times MaxClusters trials, and draws of empty slots use up
// trials too. Apart from an interrupt, the loop ends only after the temperature has reached 0, as
// neither stop counter moves before that.
void SimAnnBubble() {
    PlacerState& s = placer();
    PlInitTestTable();
    int frozen = 0, stall = 0;
    for (;;) {
        const int64_t before = total();
        const int64_t trials = int64_t(bubble.iterationFactor) * MaxClusters;
        for (int64_t t = 0; t < trials; ++t) {
            if (AskInterrupt())
                return;
            const int u = plRand() % MaxClusters + 1;
            if (clusterEmpty(u))
                continue;
            const int32_t r = s.clusters[size_t(u)].cx, tt = s.clusters[size_t(u)].cy;
            int64_t d1, d2;
            int v = 0;
            // Once the temperature is below 10, some trials exchange two clusters, which can get
            // past arrangements that no single move improves.
            if (bubble.temperature < 10 && plRand() < 3276) {
                v = plRand() % MaxClusters + 1;
                if (clusterEmpty(v) || v == u)
                    continue;
                const int64_t s1 = bubble.score1, s2 = bubble.score2;
                const int32_t vx = s.clusters[size_t(v)].cx, vy = s.clusters[size_t(v)].cy;
                moveBubble(u, vx, vy, r, tt);
                moveBubble(v, r, tt, vx, vy);
                // Two clusters moved at once, so everything is scored anew. The old totals are put
                // back afterwards because the acceptance step below adds the differences itself.
                scoreBubble();
                d1 = bubble.score1 - s1, d2 = bubble.score2 - s2;
                bubble.score1 = s1, bubble.score2 = s2;
            } else {
                int32_t x, y;
                randomBubblePos(u, x, y);
                moveBubble(u, x, y, r, tt);
                d1 = deltaNetBubble(u);
                d2 = deltaScoreBub2(u, x, y, r, tt);
            }
            if (plAccept(d1 + d2, bubble.temperature)) {
                bubble.score1 += d1, bubble.score2 += d2;
            } else if (v != 0) {
                const int32_t ux = s.clusters[size_t(u)].cx, uy = s.clusters[size_t(u)].cy;
                moveBubble(u, r, tt, ux, uy);
                moveBubble(v, ux, uy, r, tt);
                // The full scoring overwrote the net lengths as well as the totals, so a rejected
                // exchange needs another one after both clusters are back.
                scoreBubble();
            } else {
                moveBubble(u, r, tt, s.clusters[size_t(u)].cx, s.clusters[size_t(u)].cy);
                restoreNetBubble(u);
            }
        }
        // Deltas are divided by the scale one by one and lose their remainders, so the running
        // totals are replaced by a full score after each sweep.
        scoreBubble();
        if (AskInterrupt())
            return;
        if (bubble.temperature == 0) {
            ++frozen;
            if (total() < before)
                stall = 0;
            else
                ++stall;
        }
        // Stops at the fourth zero-temperature sweep in a row without a lower total, or at the
        // 21st such sweep in any case.
        if (stall > 3 || frozen > 20)
            return;
        bubble.temperature = updateTempBub(bubble.temperature);
    }
}

} // namespace

BubbleState& bubbleState() {
    return bubble;
}

void randomBubblePos(int k, int32_t& outX, int32_t& outY) {
    const PlacerState& s = placer();
    if (clusterEmpty(k))
        placerFault(3602730, 240);
    const int32_t hx = bubble.side[k] / 2, hy = bubble.side[k] / 2;
    auto pick = [](int32_t lo, int32_t hi, int32_t step, int32_t (*snap)(int32_t)) {
        // A square as large as the board leaves no range, so the range is narrowed to a single
        // unit above the low limit.
        if (lo >= hi)
            hi = lo + 1;
        const int32_t n = snap(hi - lo) / step;
        // With lo 100, step 25 and a snapped range of 100, n is 4 and the result is one of 100,
        // 125, 150, 175 or 200.
        return n >= 0 ? lo + (plRand() % (n + 1)) * step : lo;
    };
    const int32_t x = pick(s.units.bxMin + hx, s.units.bxMax - hx, bubble.xStep, snapToPlaceX);
    const int32_t y = pick(s.units.byMin + hy, s.units.byMax - hy, bubble.yStep, snapToPlaceY);
    // The low limit includes half the side and may lie off the grid, so the sum is snapped once
    // more.
    outX = snapToPlaceX(x);
    outY = snapToPlaceY(y);
}

int32_t updateTempBub(int32_t t) {
    return updateTempComp(coolingFactor(bubble.coolingPercent, 3602120), t);
}

void scoreBubble() {
    PlacerState& s = placer();
    int64_t a = 0, b = 0;
    for (int32_t net = 1; net <= s.netCount; ++net) {
        if (s.netWeights[size_t(net)] == 0)
            continue;
        calcNetBubble(net);
        a += int64_t(s.netWeights[size_t(net)]) * bubbleNets[size_t(net)].current;
    }
    // Parts outside every cluster stay where they are: their boxes, gathered once.
    std::vector<Box> fixedBoxes;
    for (const CompEntry& e : s.table)
        if (e.exists && e.cluster == -1)
            fixedBoxes.push_back({e.xMin, e.yMin, e.xMax, e.yMax});
    for (int i = 1; i <= MaxClusters; ++i) {
        if (clusterEmpty(i))
            continue;
        const Box bi = clusterBox(i);
        // Starting at i + 1 counts each pair of clusters once.
        for (int j = i + 1; j <= MaxClusters; ++j)
            if (!clusterEmpty(j))
                b += overlap(bi, clusterBox(j));
        for (const Region& r : plRegionTable())
            if (violates(i, bi, r)) {
                b += RegionPenalty;
                break;
            }
        for (const Box& f : fixedBoxes)
            if (f.x1 < bi.x2 && bi.x1 < f.x2 && f.y1 < bi.y2 && bi.y1 < f.y2)
                b += overlap(bi, f);
    }
    bubble.score1 = a / bubble.scale;
    bubble.score2 = b / bubble.scale;
}

// The order matters: the scatter sets the positions, the net nodes must exist before lengths are
// measured, and annealing needs the first score.
void BubblePlace() {
    initBubble();
    InitNetNode();
    initScoreBubble();
    SimAnnBubble();
}

void PutClustInf() {
    PlacerState& s = placer();
    const int32_t d = s.units.divisor;
    for (int k = 1; k <= MaxClusters; ++k) {
        const Cluster& c = s.clusters[size_t(k)];
        if (c.first == 0)
            continue;
        int16_t master = c.first;
        int32_t most = -1;
        for (int16_t m = c.first; m != 0; m = s.table[size_t(m)].clusterNext) {
            const int16_t fp = s.table[size_t(m)].footprint;
            const int32_t pads = fp > 0 ? SymPads(fp) : 0;
            // The member with the most pads becomes the master, and the earlier one wins a tie:
            // pads of 8, 14 and 14 choose the second.
            if (pads > most)
                most = pads, master = m;
        }
        // Centres are in placer units and records in board units: with a divisor of 10, a centre
        // at 150 is written as 1500.
        const int32_t tx = int32_t(c.cx) * d, ty = int32_t(c.cy) * d;
        for (int16_t m = c.first; m != 0; m = s.table[size_t(m)].clusterNext) {
            if (m < 1 || m > s.compCount)
                placerFault(3604070, m);
            CompBuf r = altComp(m);
            // Locked or fixed components keep their position and lose their cluster number.
            if (compState(r.data()) & (CompLocked | CompFixed)) {
                setField(r.data(), CompRec::cluster, int16_t(0));
            } else {
                shiftComp(r.data(), tx - getField(r.data(), CompRec::x), ty - getField(r.data(), CompRec::y));
                setField(r.data(), CompRec::cluster, master);
                setField(r.data(), CompRec::state, uint16_t(compState(r.data()) & ~CompNotPlaced));
            }
            putComp(m, r);
        }
    }
    // Grouped parts without nets, decouplers excepted, are released here. This must precede the
    // next loop, which clears the cluster number the loop above may have written to their records.
    for (CompEntry& e : s.table)
        if (e.exists && e.cluster != -1 && e.group != 0 && e.kind != KindDecoupler && e.nets.empty())
            e.cluster = 0;
    for (const CompEntry& e : s.table)
        if (e.exists && (e.cluster == -1 || e.cluster == 0)) {
            CompBuf r = altComp(e.comp);
            if (compCluster(r.data()) != 0) {
                setField(r.data(), CompRec::cluster, int16_t(0));
                putComp(e.comp, r);
            }
        }
}

// Here attempts scales the trials per sweep, while iterations is the cooling percentage. Returns 0
// only when PlaceInit fails; having no clusters, or being interrupted, still gives 1, and an
// interrupted run writes the arrangement reached so far.
int ClusterPlace(const uint8_t* selection, int attempts, int iterations) {
    if (!PlaceInit(selection, 1))
        return 0;
    PlacerState& s = placer();
    if (!s.clustersBuilt)
        ClustTableInit();
    bubble.coolingPercent = int16_t(iterations);
    bubble.clustersFound = false;
    for (int k = 1; k <= MaxClusters; ++k)
        bubble.clustersFound = bubble.clustersFound || !clusterEmpty(k);
    bubble.iterationFactor = int16_t(attempts);
    if (bubble.clustersFound) {
        BubblePlace();
        PutClustInf();
    } else {
        trace("ClusterPlace: No clusters");
    }
    PlaceClose();
    return 1;
}

} // namespace pcb::placement
