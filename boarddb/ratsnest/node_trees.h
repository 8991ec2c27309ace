// Joining the node trees of a net under rebuild: the net's pieces of copper join some of its
// nodes into trees, and unrouted pieces (ratsnest lines) join the trees into one, nearest pairs
// first. The node graph's rebuild calls it through the ratsnest hook of the record modules.
#pragma once

#include <cstdint>

namespace boarddb::rats {

// How NodeJoinTrees measures the distance of two nodes.
enum class NodeDistMode : int32_t {
    Manhattanish = 3, // the larger offset plus half the smaller
    Straight = 5      // the straight-line distance, truncated
};

int64_t NodeDist(NodeDistMode mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Joins the trees of the working nodes of the net being rebuilt with two-corner unrouted
// pieces, so that they form one tree.
void NodeJoinTrees(int32_t net);

// Above this many trees, nearby trees are joined window by window before the spanning tree.
inline constexpr int32_t kWindowJoinAbove = 200;

} // namespace boarddb::rats
