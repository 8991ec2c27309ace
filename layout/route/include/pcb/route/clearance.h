#pragma once
// The clearance tests of gathered objects: per object kind, and the gatherers built on them.

#include "boarddb/geometry.h"
#include "pcb/route/block_map.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pcb {

enum ClashResult : int { ClashNone = 0, ClashSameNet = 1, ClashSoft = 2, ClashPad = 3, ClashHard = 4 };
enum SpacingClass : int { ClassTrack = 0, ClassPad = 1, ClassVia = 2 };

struct Seg {
    int32_t x1, y1, x2, y2;
};

int PadClash(int layer, const Seg& s, int cls, int32_t dist, int index, int goal, int side);
int ConnClash(const Seg& s, int cls, int layer, int32_t dist, int goal, int side, const uint8_t* conn);
int ObsClash(int index, const Seg& s, int cls, int layer, int32_t dist, int goal, int side);
int TextClash(int index, int side, const Seg& s, int layer);
void GatherNear(const Seg& s, int cls, int layer, int32_t dist, int asBox, ObjList* out);
void GatherClash(const Seg& s, int cls, int layer, int32_t dist, ObjList* out);
int GatherGoal(const Seg& s, int cls, int layer, int32_t dist, int goal, ObjList* out, int transposed, int sideType);
int GatherIsEmpty(const Seg& s, int cls, int layer, int32_t dist, int goal, int transposed);
// The spacing of the layer between two classes, raised to the nets' spacing attributes.
int32_t GoalSpacing(int layer, int cls, int objIndex, int cls2, int goalIndex);

// Distances in board units, by BoardDb's exact geometry (the rule checks' own) for a segment.
inline int32_t pointSegDist(int32_t px, int32_t py, const Seg& s) { return ::DistPointSeg(px, py, s.x1, s.y1, s.x2, s.y2); }
inline int32_t segSegDist(const Seg& a, const Seg& b) { return ::DistSegSeg(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2); }
inline int32_t segBoxDist(const Seg& s, int32_t l, int32_t b, int32_t r, int32_t t) {
    return ::DistSegRect(s.x1, s.y1, s.x2, s.y2, l, b, r, t);
}

} // namespace pcb
