#pragma once
// Clusters of the automatic placer. Cluster assignment partitions the movable components into
// up to 255 clusters by simulated annealing over membership: strongly connected components end
// together (the cost counts how many clusters each net spans, by its weight) and clusters keep
// about the same area; a group travels as one unit. Bubble placement then arranges the clusters
// on the board as square bubbles of their members' area, by annealing their positions against
// the connection length between clusters, their overlaps and the regions; finally each movable
// member goes onto its cluster's centre with the master's id in its cluster field.

#include <cstdint>

namespace pcb::placement {

// The cluster placement pass: 1, or 0 when the design has no component.
int ClusterPlace(const uint8_t* selection, int attempts, int iterations);
void BubblePlace();
void PutClustInf();
void randomBubblePos(int cluster, int32_t& x, int32_t& y);
int32_t updateTempBub(int32_t temperature);

// The cluster assignment pass: 1 when the annealing converged and the result was written.
int ClusterAssign(const uint8_t* selection, int attempts, int iterations, int clusters);
int32_t updateTempClust(int32_t temperature);
// The target number of clusters for a requested count: 8 for none, 2 for 1, at most 255.
int clusterTarget(int clusters);

struct BubbleState {
    int32_t scale = 600;
    int64_t score1 = 0, score2 = 0;
    int32_t temperature = 0;
    int32_t xStep = 1, yStep = 1;
    int16_t iterationFactor = 0;
    int16_t coolingPercent = 0;
    bool clustersFound = false;
    int32_t side[256] = {};
};
BubbleState& bubbleState();
void scoreBubble();

} // namespace pcb::placement
