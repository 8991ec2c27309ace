#pragma once
// Clearing space for components: instead of refusing a drop onto a crowded board, the placer
// pushes the components the dropped ones overlap out of the way. For each outline that overlaps
// another component's obstacle the directions are tried in an order that prefers moving the
// other component away from the outline's centre and into free space, shoving it step by step
// until the overlap is gone. Every attempt runs in an edit level of its own, so that a failed
// attempt is discarded whole.

#include "pcb/placement/placer_error.h"

#include <cstdint>
#include <vector>

namespace pcb::placement {

// Clears every component of the edit store; 1 when all could be cleared (installed), else 0
// (everything discarded).
int PlClearAlt();
// Clears one component; installs the result on success, discards it on failure.
void PlClearOneComp(int32_t comp, uint8_t* record, int limit, int scoreMode);
int clearOneComp(int32_t comp, const uint8_t* record, int limit, int scoreMode);
int clearObsObs(const uint8_t* ownOutline, int ownGroup, int32_t otherComp, int32_t otherObs,
                const uint8_t* otherPlaced, int limit, int scoreMode);
uint8_t findBlockedDir(int32_t otherComp, const uint8_t* otherPlaced);
int clearOneDir(const uint8_t* ownOutline, int ownGroup, int32_t otherComp, int32_t otherObs,
                uint8_t direction, int limit, int scoreMode);
int clearAltCheck();
int areaIsFree(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t excluded, int layer);

} // namespace pcb::placement
