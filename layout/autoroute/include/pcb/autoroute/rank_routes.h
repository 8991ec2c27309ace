#pragma once
// Ranking the connections of a pass: a sort key per connection of the routing window that has
// work in the pass, groups of parallel connections between the same two components kept
// together, and the ranked list linked for the route loop (`MzGoal::nextObj`).

#include <cstdint>
#include <vector>

namespace pcb {

struct RankRec {
    int16_t object = 0;
    int16_t weightKey = 0;
    int16_t crowdKey = 0;
    int32_t pairKey = 0;
    int16_t endKey = 0;
    int32_t dirKey = 0;
    int32_t distKey = 0;
};
inline constexpr int32_t kRankLoneKey = 0x8000000;

// Ranks and links the connections; sets `remainingCount` and `nextObj`.
void RankRoutes();
// The next ranked object after `object` (0 at the end, -1 when it was not ranked).
int rankNext(int object);
int RankWindowTest(const uint8_t* conn);
int WindowCornerRoute(uint8_t* conn);
// The key order: weight, crowding, component pair, ends, direction, distance.
bool rankBefore(const RankRec& a, const RankRec& b);
// Sorts records 1..n of the table (entry 0 unused).
void heapSort(std::vector<RankRec>& table, int n);
// Forms the groups of parallel connections; the number of groups.
int RankGroups(std::vector<RankRec>& table, int n);
// The direction and length code of a connection from its two end points in grid steps; the
// to-end component decides the sign of a vertical one.
int32_t rankDirKey(int32_t dx, int32_t dy, bool toNotBelowFrom);
// The end-class key of a connection from the classes (0..3) of its ends.
int16_t rankEndKey(int sourceClass, int targetClass, bool sameLayer);

} // namespace pcb
