#pragma once
// The routing grid held at twice the designer's value, and the re-entry of the editing mode after
// the board or its grids changed. When the finest track pitch of the design (the smallest trace
// clearance of a layer that carries tracks plus the smallest net width, nets sampled in
// hundredths) is finer than 25.5 mils and finer than the routing grid, the engine routes on a
// grid of twice the value. Route mode takes the doubling up or gives it back whenever it is
// entered (`uigraph_enterRouteMode`) or re-entered (`uigraph_reenterMode`).

namespace pcb {

// 1 when the doubled-grid switch no longer matches what the design asks for.
int RouteGridDoublingDue();
// Doubles (on) or halves the design header's routing grid and sets the switches that say so,
// the dispatcher's and the file commands' (a save writes the designer's value).
void holdRouteGridDoubled(bool on);
// Flips the doubled state when it is due; true when it flipped.
bool RouteGridFlipIfDue();

// Shows the caution about a duplicate board outline (two on one layer) when the design has one;
// the batch switch keeps the box away (the text goes to the log).
void CheckDuplicateBoardOutline();

// Re-validates the editing mode after the board or the grids changed: the duplicate outline
// check, the doubled grid flipped when due, and the mode entered afresh (route and artwork mode
// through 30446, the others through 30448) with the tool chosen again.
void uigraph_reenterMode();

} // namespace pcb
