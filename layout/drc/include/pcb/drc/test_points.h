#pragma once
// Test point rules: which padstacks are test points, where a test point may go, and the check
// that reports nets needing one (net flag 0x4000) that have none (type 23), test points closer
// than the pitch (type 24) and test points under components (type 25).

#include <cstdint>

namespace pcb {

inline constexpr uint16_t NetFlagNeedsTestPoint = 0x4000;

int TpIsMultiLayer(int padstack);
// Per layer, the preferred test-point padstack (0 none).
void TpBuildLayerTable();
int TpLayerTableAt(int layer);
// Whether test-point padstack `candidate` is preferred to `held` (0 none) on the layer: a
// single-layer one to a multi-layer one, else the smaller pad; the one held on a tie.
bool TpPrefer(int held, int candidate, int layer);
int16_t TpFootprintLayer(int footprint);
int TpUnderComponent(int32_t x, int32_t y, int padstack, int32_t* comp);
int TpSpacingConflict(int32_t x, int32_t y, int padstack, int checkVias, int pitchOnly,
                      int32_t* freeTestPoint, int32_t* distance);
int TpCheckNet(int net);
void TpCheckUnderComps(int net);
void TpCheckAll();

} // namespace pcb
