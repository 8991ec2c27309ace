// Cluster assignment by annealing over membership.
#include "pcb/placement/anneal.h"
#include "pcb/placement/clusters.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/groups.h"
#include "placer_internal.h"

#include "pcb/messages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

namespace pcb::placement {

namespace {

// score1 is the net part and score2 the area part, each already multiplied by its scale.
// averageArea is the area a cluster may reach before it costs anything.
struct AssignState {
    int32_t temperature = 0;
    double score1 = 0, score2 = 0, scale1 = 1, scale2 = 1;
    double averageArea = 1, areaScale = 60;
    int16_t coolingPercent = 0;
    std::map<int16_t, int16_t> groupFirst; // group -> first component
};

AssignState as;

// Bit k of a net's set stands for cluster k. Bit 0 is no cluster and is taken off again, so a set
// with bits 0, 2 and 5 counts as 2.
int clustersOfNet(const std::vector<uint8_t>& set) {
    int n = 0;
    for (size_t b = 0; b < set.size(); ++b)
        n += std::popcount(unsigned(set[b]));
    return n - plBitTest(0, set);
}

// Puts the component at the head of the cluster's list and keeps the area and net bits in step.
// The component must not be in a list already, and k is used as an index unchecked, so callers
// pass 1..MaxClusters.
void addToCluster(int32_t comp, int k) {
    PlacerState& s = placer();
    if (comp < 1 || comp > s.compCount || !s.table[size_t(comp)].exists)
        placerFault(3604410, 377);
    if (s.netClusters.empty())
        placerFault(3604630, 382);
    CompEntry& e = s.table[size_t(comp)];
    Cluster& c = s.clusters[size_t(k)];
    e.cluster = int16_t(k);
    e.clusterNext = c.first;
    c.first = int16_t(comp);
    c.area += e.area;
    for (const int16_t net : e.nets) {
        if (net < 1 || net > s.netCount)
            placerFault(3604470, net);
        plBitSet(k, s.netClusters[size_t(net)]);
    }
}

// Whether a member of cluster k other than `comp` is on the net.
bool otherMemberOn(int k, int32_t comp, int16_t net) {
    const PlacerState& s = placer();
    for (int16_t m = s.clusters[size_t(k)].first; m != 0; m = s.table[size_t(m)].clusterNext)
        if (m != comp && netHasComp(net, m))
            return true;
    return false;
}

// Undoes addToCluster except for e.cluster, which keeps the old number; the annealing loop
// therefore calls addToCluster straight afterwards.
void removeFromCluster(int32_t comp) {
    PlacerState& s = placer();
    if (s.netClusters.empty())
        placerFault(3604740, 432);
    CompEntry& e = s.table[size_t(comp)];
    const int k = e.cluster;
    if (k < 1 || k > MaxClusters)
        placerFault(3604650, 435);
    Cluster& c = s.clusters[size_t(k)];
    // Walking the links rather than the entries lets the head and the inner members be unlinked in
    // the same way. A component missing from the list leaves area and bits unchanged.
    int16_t* link = &c.first;
    while (*link != 0 && *link != comp)
        link = &s.table[size_t(*link)].clusterNext;
    if (*link == 0)
        return;
    *link = e.clusterNext;
    e.clusterNext = 0;
    c.area -= e.area;
    // The net's bit may go only when no remaining member is on that net, since one bit stands for
    // all members.
    for (const int16_t net : e.nets)
        if (!otherMemberOn(k, comp, net))
            plBitClear(k, s.netClusters[size_t(net)]);
}

// Rebuilds both parts from the lists and bits, which also removes rounding drift from the deltas
// added during annealing. The scales chosen here are the ones deltaNetClust and deltaAreaClust use
// until the next call.
double clustCalcScore() {
    PlacerState& s = placer();
    as.score1 = 0, as.score2 = 0, as.scale1 = 1, as.scale2 = 1;
    // A net inside one cluster costs nothing, and each further cluster costs its weight: three
    // clusters at weight 2 add 4.
    for (int32_t net = 1; net <= s.netCount; ++net)
        as.score1 += double(clustersOfNet(s.netClusters[size_t(net)]) - 1) * s.netWeights[size_t(net)];
    for (int k = 1; k <= MaxClusters; ++k) {
        Cluster& c = s.clusters[size_t(k)];
        if (c.first == 0)
            continue;
        c.area = 0;
        for (int16_t m = c.first; m != 0; m = s.table[size_t(m)].clusterNext)
            c.area += s.table[size_t(m)].area;
        if (c.area > as.averageArea)
            as.score2 += c.area - as.averageArea;
    }
    as.score2 /= as.areaScale;
    // The floor of 1 keeps the division below from dividing by zero.
    if (as.score1 <= 0)
        as.score1 = 1;
    // Raises the weaker part so nets and area weigh alike, by a factor of at most 1000. With
    // averageArea 30000 and areaScale 60 the area side is 500: a score1 of 100 gives scale1 = 5,
    // while 2000 gives scale2 = 4.
    if (as.averageArea / as.areaScale > as.score1)
        as.scale1 = std::min(1000.0, as.averageArea / (as.areaScale * as.score1));
    else
        as.scale2 = std::min(1000.0, as.areaScale * as.score1 / as.averageArea);
    as.score1 *= as.scale1;
    as.score2 *= as.scale2;
    return as.score1 + as.score2;
}

// Change in the net part if the component moved to `target`, without moving it. It must be called
// before the move, and target must differ from the present cluster.
double deltaNetClust(int32_t comp, int target) {
    PlacerState& s = placer();
    if (s.netClusters.empty())
        placerFault(3604660, 519);
    if (comp < 1 || comp > s.compCount)
        placerFault(3604670, 521);
    const CompEntry& e = s.table[size_t(comp)];
    double sum = 0;
    for (const int16_t net : e.nets) {
        const int16_t w = s.netWeights[size_t(net)];
        if (w == 0)
            continue;
        const int d = plBitTest(target, s.netClusters[size_t(net)]);
        // k is 1 if the old cluster stays on the net without this component, d if the target is on
        // it already. k = 1 and d = 0 spread the net to one more cluster and cost w; k = 0 and d =
        // 1 save w.
        const int k = e.cluster >= 1 && otherMemberOn(e.cluster, comp, net) ? 1 : 0;
        sum += double(k - d) * w;
    }
    return sum * as.scale1;
}

// Only area above averageArea counts, and a move changes it by at most the component's own area.
// With average 100, area 30, old cluster 120 and target 90, leaving saves 20 and arriving costs
// 20, so the change is 0.
double deltaAreaClust(int32_t comp, int target) {
    const PlacerState& s = placer();
    const CompEntry& e = s.table[size_t(comp)];
    const double a = e.area;
    double change = 0;
    if (e.cluster >= 1) {
        const double old = s.clusters[size_t(e.cluster)].area;
        if (old > as.averageArea)
            change -= std::min(old - as.averageArea, a);
    }
    const double over = a + s.clusters[size_t(target)].area - as.averageArea;
    if (over > 0)
        change += std::min(a, over);
    return as.scale2 * change / as.areaScale;
}

void processGroup() {
    PlacerState& s = placer();
    as.groupFirst.clear();
    for (int32_t i = 1; i <= s.compCount; ++i) {
        CompEntry& e = s.table[size_t(i)];
        if (!e.exists || e.cluster == -1 || e.group == 0 || e.kind == KindDecoupler ||
            (e.flags & (CompLocked | CompFixed)))
            continue;
        const auto it = as.groupFirst.find(e.group);
        if (it == as.groupFirst.end()) {
            as.groupFirst[e.group] = int16_t(i);
            continue;
        }
        CompEntry& f = s.table[size_t(it->second)];
        for (const int16_t net : e.nets)
            addCompNet(f.comp, net);
        f.area += e.area;
        e.cluster = -1;
    }
}

// Gives the group members the cluster their first member ended in. Only the list grows, because
// the first member's area and nets already include theirs.
void retrieveGroups() {
    PlacerState& s = placer();
    for (int32_t i = 1; i <= s.compCount; ++i) {
        CompEntry& e = s.table[size_t(i)];
        if (!e.exists || e.group == 0 || e.kind == KindDecoupler)
            continue;
        const auto it = as.groupFirst.find(e.group);
        if (it == as.groupFirst.end() || it->second == i)
            continue;
        const int k = s.table[size_t(it->second)].cluster;
        if (k < 1 || k > MaxClusters)
            continue;
        e.cluster = int16_t(k);
        e.clusterNext = s.clusters[size_t(k)].first;
        s.clusters[size_t(k)].first = int16_t(i);
    }
}

void initClusterAssign() {
    PlacerState& s = placer();
    if (s.netClusters.empty())
        placerFault(3604710, 166);
    // Old bits must be cleared first, since addToCluster only sets them.
    for (auto& set : s.netClusters)
        std::fill(set.begin(), set.end(), uint8_t(0));
    s.clusters.fill(Cluster{});
    for (int32_t c = 1; c <= s.compCount; ++c) {
        CompEntry& e = s.table[size_t(c)];
        e.clusterNext = 0;
        if (!e.exists || e.cluster == -1 || e.nets.empty())
            continue;
        // A cluster number already assigned is kept; the rest start in a random cluster from 1 to
        // MaxClusters. Components without nets stay out, as no net could pull them anywhere.
        addToCluster(c, e.cluster >= 1 ? e.cluster : plRand() % MaxClusters + 1);
    }
}

void initClustTemper(int clusters) {
    const PlacerState& s = placer();
    as.areaScale = s.units.divisor;
    const double board = (double(s.units.bxMax) - s.units.bxMin) * (double(s.units.byMax) - s.units.byMin);
    // The requested cluster count acts through this area limit, not through the cluster numbers
    // used: a board of 1000 by 800 with 4 clusters gives 200000. The minimum of 1 keeps later
    // divisions valid.
    as.averageArea = std::max(1.0, board / clusterTarget(clusters));
    // The starting temperature is the whole part of the first score, capped to fit 32 bits. The
    // area values above must be set before, as the score uses them.
    as.temperature = int32_t(std::min<double>(INT32_MAX, std::trunc(clustCalcScore())));
}

// Returns 1 when the search has settled and 0 when it was interrupted.
int clustSimAnneal(int attempts) {
    PlacerState& s = placer();
    PlInitTestTable();
    // Entries of `goal` are used from index 1, so the usable count is one less than its size.
    const int goalCount = int(s.goal.size()) - 1;
    int frozen = 0, stall = 0;
    for (;;) {
        const double before = as.score1 + as.score2;
        const int64_t trials = int64_t(std::max(attempts, 0)) * goalCount;
        for (int64_t t = 0; t < trials && goalCount > 0; ++t) {
            if (AskInterrupt())
                return 0;
            const int32_t g = s.goal[size_t(plRand() % goalCount + 1)];
            const CompEntry& e = s.table[size_t(g)];
            if (e.cluster == -1 || e.nets.empty())
                continue;
            // A grouped component proposes the same cluster each time, derived from its group
            // number, while the others propose a random one.
            const int target = (e.group > 0 ? e.group : plRand()) % MaxClusters + 1;
            if (target == e.cluster)
                continue;
            // Both deltas are taken before the move because they read the present lists, bits and
            // areas.
            const double dn = deltaNetClust(g, target), da = deltaAreaClust(g, target);
            if (plAccept(int64_t(std::trunc(dn + da)), as.temperature)) {
                removeFromCluster(g);
                addToCluster(g, target);
                as.score1 += dn, as.score2 += da;
            }
        }
        const double now = clustCalcScore();
        // Passes are counted only at temperature 0. The search ends after four of them in a row
        // without a lower score, or after 21 in all.
        if (as.temperature == 0) {
            ++frozen;
            if (now < before)
                stall = 0;
            else
                ++stall;
        }
        if (stall > 3 || frozen > 20)
            return 1;
        as.temperature = updateTempClust(as.temperature);
    }
}

} // namespace

// Zero or less means the default of 8, and 1 is raised to 2 so that there is something to divide.
int clusterTarget(int clusters) {
    if (clusters <= 0)
        return 8;
    if (clusters == 1)
        return 2;
    return std::min(clusters, MaxClusters);
}

int32_t updateTempClust(int32_t t) {
    return updateTempComp(coolingFactor(as.coolingPercent, 3604120), t);
}

// `iterations` serves as the cooling percentage, both here and for BubblePlace; the passes per
// temperature come from `attempts`.
int ClusterAssign(const uint8_t* selection, int attempts, int iterations, int clusters) {
    if (!PlaceInitGrouped(selection, 1))
        return 0;
    PlacerState& s = placer();
    // Groups are merged before initClusterAssign, so that the first member enters its cluster with
    // the nets and area of the whole group.
    processGroup();
    if (!s.clustersBuilt)
        ClustTableInit();
    initClusterAssign();
    as.coolingPercent = int16_t(iterations);
    initClustTemper(clusters);
    const int converged = clustSimAnneal(attempts);
    if (converged) {
        // The members must rejoin their clusters before BubblePlace and while groupFirst is still
        // filled. After an interrupt nothing is placed or stored, but the cleanup below still
        // runs.
        retrieveGroups();
        bubbleState().iterationFactor = 5;
        bubbleState().coolingPercent = int16_t(iterations);
        BubblePlace();
        PutClustInf();
    }
    as.groupFirst.clear();
    PlaceClose();
    return converged;
}

} // namespace pcb::placement
