#pragma once
// The silkscreen check's polygon primitives (also used by clean-up, routing and the hatching of
// areas for output) and the copper-obstacle contact test.

#include <cstdint>
#include <vector>

namespace pcb {

struct PadEdge {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The outline of a pad or via on one copper layer: its box and its edges.
struct PadShape {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<PadEdge> edges;
};

// How two segments meet: 0 not at all, 1 crossing (point out), 2 collinear overlap, 3 collinear
// and touching end to end (point out). Ends of the second segment within 2 of the first's
// coordinates snap to them.
int SegIntersect(int32_t& x, int32_t& y, PadEdge first, PadEdge second);
// 0 outside, 1 inside, 2 on the boundary (within 2 base units of an edge).
int PointInEdgeList(int32_t x, int32_t y, const PadShape& shape);

// The silkscreen check of one copper layer and its silkscreen layer.
void SilkCheckLayer(int copperLayer, int silkLayer);
// 1 when the connection keeps clear of the obstacle (in board coordinates), else 0 with the
// point and layer of contact.
int ObsTouchesConn(const void* conn, const void* obstacle, int32_t& x, int32_t& y, int& layer);

} // namespace pcb
