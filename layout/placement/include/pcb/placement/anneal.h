#pragma once
// The proximity placement: every placeable component (or the selected ones) is placed by
// simulated annealing over the score terms (wire length, overlap, group cohesion), in memory on
// the component table: a first phase of moves within a window that narrows as fewer moves are
// accepted (every other one aimed at the part's connections; swaps once cool), a second of moves
// within three grid steps with overlap weighted a hundred times. The decouplers
// then go beside their integrated circuits, every component that still overlaps another or
// stands where it may not is moved to the nearest free place (or, when none is left, set beside
// the board as not placed and named in the run's report), and the positions are written into the
// open edit level.

#include "pcb/placement/placer_error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::placement {

// 1 when the run completed, 0 when the design has no component.
int PlaceComponents(const uint8_t* selection, int attempts, int iterations, int flags);
// Batch operation 16: no effect.
void compSwapPass();

// What the last PlaceComponents left: the components it could not place, by name.
struct PlacementReport {
    int placed = 0;
    std::vector<std::string> notPlaced;
    std::vector<std::string> why; // for each of notPlaced
};
// "NAME (why) NAME (why) ..." of the last PlaceComponents's parts left without a place.
std::string notPlacedText();
const PlacementReport& lastPlacementReport();

void initCompPlace();
void initSelectPlace();
void InitScore();
int SimAnnComp(int attempts);
// The factor by which a cooling percent (0..100) lowers the temperature at each step; a percent
// outside 0..100 stops the operation with the fault code.
double coolingFactor(int percent, int32_t faultCode);
double coolingCoef();
int32_t updateTempComp(double coef, int32_t temperature);

// The acceptance test of every annealing of the placer.
void PlInitTestTable();
int32_t plTestTable(int i);
int plAccept(int64_t delta, int64_t temperature);
// The placer's 15-bit random source; never reseeded by the placer itself.
int plRand();
void plRandSeed(uint32_t seed);

void randomCompPosition(int32_t comp, int32_t& x, int32_t& y, bool local);
// A target at the centre of the pins the component's nets join it to, shifted at random by up to
// a quarter of the first phase's window (at least a grid step), within its cluster's box and the
// board; a random place (randomCompPosition) when it has no such pin.
void centroidCompPosition(int32_t comp, int32_t& x, int32_t& y);
void moveCompTo(int32_t comp, int32_t x, int32_t y, int32_t oldX, int32_t oldY);
int compPositionLegal(int32_t comp);
int32_t compHeight(int32_t comp);

// The annealing's state, for the tests.
struct AnnealState {
    int16_t coolingPercent = 0;
    int32_t temperature = 0;
    int64_t scoreDivisor = 600;
    int64_t score1 = 0, score2 = 0, score3 = 0;
    int32_t windowX = 0, windowY = 0;
    // Half sizes of the window of the first phase's moves, around the part (0: the board); they
    // shrink with the share of moves accepted.
    int32_t rangeX = 0, rangeY = 0;
    // Where the first phase's window starts (0: the board): a few parts' sizes after the global
    // stage.
    int32_t startRangeX = 0, startRangeY = 0;
    bool selectedMode = false;
    int steps = 0; // temperature steps run
};
AnnealState& annealState();

} // namespace pcb::placement
