#pragma once
// The rubber-band layout: on every pointer move the stretch from the held corner to the pointer
// is laid out again on one or two segments obeying the angle mode (any angle, 90 degrees, 45
// degrees, or quarter arcs in curve mode), on a layer chosen in turn from the layers the route
// may use, with a via where the layer changes and the route width; each try is checked against
// the design rules in a nested edit level. The layout that passes stays in the open level.

#include <cstdint>

namespace pcb {

// The layout's memory between pointer moves.
struct RubberBandState {
    uint8_t rememberedVia = 0;
    int firstLegAxis = 0;   // 0 none, 1 x first, 2 y first
    int firstLegSign = 1;   // 1 or 2: the direction along that axis of the last first leg
    int bendPreference = 0; // 0, 1 orthogonal first, 2 diagonal first
    bool endKnown = false;  // the target is the connection's far end
    int checking = 0;       // a layout's design-rule check is running
};
RubberBandState& rubberBand();

// The angle mode number of the settings: 2 (45 degrees), 1 (90), 0 (any angle), 3 (curves).
int angleMode();

// Lays out the held stretch to the pointer; finishing 1 must reach the far pad. 1 when laid out.
int LayoutToPointer(int finishing);
// Fills the gap at corner i of `conn` (a copy of connection `connId`) for the shared-copper
// repair; the laid-out connection is left in `conn`. 1 when laid out.
int GapLayout(uint8_t* conn, int i, int connId);
// Tries the layers in turn on the scratch copy of the held connection; 1 at the first layer that
// passes.
int LayerSearch(uint8_t* scratch, int finishing, int checkMode);
// One layer: the dog-leg from corner i, the via at the start, widths, the check.
int SingleLayerLayout(uint8_t* conn, int i, int layer, int finishing, int checkMode);
// The one or two corners from corner i toward the target in an angle mode; the number inserted.
int DogLeg(uint8_t* conn, int mode, int i, int layer);
// The curve-mode layout from corner i: quarter arcs after a horizontal or vertical segment.
int TestArcPath(uint8_t* conn, int i, int layer, int finishing);
// Vias at every change of layer at corners 1..min(n, count - 2) that have none.
void ViasAtLayerChanges(uint8_t* conn, int n);
// Corner p, and each of the next n corners whose segment has no layer, take the route width.
void WidthSetting(uint8_t* conn, int p, int n);
// The via for a change from layer e to layer L at a corner of a connection of `net`: the
// remembered via, the layer pair's via, or one the net's via list allows; 0 when none.
int ViaForLayerChange(int net, int e, int layer);
// The fold-back test of a candidate middle corner M after the segment P -> S toward T.
bool FoldsBack(int32_t px, int32_t py, int32_t sx, int32_t sy, int32_t mx, int32_t my, int32_t tx,
               int32_t ty);

} // namespace pcb
