#pragma once
// Component packing (the ALIGN pass): a greedy local descent over an existing placement. From a
// good seed component it walks from component to related neighbour and moves each step by step
// on the placement grid in the direction that lowers its placement score the most: out of
// overlaps, away from crowded channels, into line with its neighbours. The walk repeats, up to
// 11 times, while the total score keeps falling.

#include <cstdint>
#include <vector>

namespace pcb::placement {

void PackComponents(const uint8_t* selection);

struct PackEntry {
    double score = 0;
    bool done = false, packable = false;
};
void initPackTable();
double packTotalScore();
int32_t pickFirstComp();
int32_t pickNextComp(int32_t current);
int32_t connWeight(int32_t a, int32_t b);
void minimizeCompScore(int32_t comp);
double moveCompScore(int32_t comp, const uint8_t* record, int32_t dx, int32_t dy);

} // namespace pcb::placement
