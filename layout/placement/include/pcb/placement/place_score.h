#pragma once
// The placement score of a component at a position given in its record (which need not be
// stored yet): the area by which its outlines overlap forbidden obstacles (weighted very high),
// the area of other parts inside a routing channel kept free around it, and a reward for lining
// up with its neighbours. Lower is better; 0 is a perfect position. Local searches move a
// component downhill on it (packing, shove, clearing).

#include <cstdint>
#include <vector>

namespace pcb::placement {

double PlTreeScoreComp(int32_t comp, const uint8_t* record, int withChannel);
double PlTreeScoreObsObs(const uint8_t* ownObs, int ownGroup, int32_t otherComp, int32_t otherObs,
                         std::vector<uint8_t>& scratch);
double scoreCompChannel(int32_t comp, const uint8_t* record, const uint8_t* ownOutline);
// How much two outline boxes face each other, 0..2 (given as left, bottom, right, top each).
double calcAlignCoef(const int32_t a[4], const int32_t b[4]);
double boxOverlapArea(int32_t xMin1, int32_t xMax1, int32_t yMin1, int32_t yMax1, int32_t xMin2,
                      int32_t xMax2, int32_t yMin2, int32_t yMax2);
int32_t rangeOverlap(int32_t min1, int32_t max1, int32_t min2, int32_t max2);

} // namespace pcb::placement
