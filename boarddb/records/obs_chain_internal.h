// The chaining of segments into obstacles, and where the segment table hands a net's plain
// segments to it.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

namespace boarddb::rec {

// One loose segment.
struct ChainSeg {
    int32_t x1, y1, x2, y2;
    int32_t width;
    int32_t layer;
    int32_t kind;
};

struct ChainStyle {
    bool kindOfHead;  // obstacles take the first segment's kind, and chains join only one kind
    int32_t minWidth; // obstacles are at least this wide
};

// Chains the segments in list order into obstacles; returns how many it made.
int32_t chainSegments(std::list<ChainSeg> segments, const ChainStyle& style);

// The plain track segments of a net's segment list, in list order (pads and vias left out).
using NetSegmentSourceFn = std::vector<ChainSeg> (*)(int32_t net);
// The segment table registers its source here; without one PlObsSeg finds no table.
void registerNetSegmentSource(NetSegmentSourceFn fn);

} // namespace boarddb::rec
