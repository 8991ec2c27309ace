#pragma once
// A via, a free via or a test point put on the held connection's corner (the route menu's Add
// Via, Add Free Via, Add Test Point), the via chooser, and the acceptance of such an edit in the
// way of the current route tool.

namespace pcb {

// Whether the edit in the open level may stay: the working-set check of the route tools (with
// ALLOW_DRC_ERRORS, the on-line check's markers accept it too). viaAdded 1 for an added via.
int UrAcceptRoute(int viaAdded);
// The via at the held corner (or the layer change next to it); freeVia 1: at the held corner as
// it is (on a connection of two corners, a corner at the pointer), turned into a free via that splits
// the connection. 1 when a via was put there.
int UrAddVia(int freeVia);
// A test point (the net's or the layer's test-point padstack) at the held corner, splitting the
// connection there. 1 when placed.
int AddTestPoint();
// The via chooser: the via at the held corner replaced by one chosen among those that are
// defined on both layers, allowed for the net and keep the rules. 1 when the via changed or
// stayed by choice.
int UrViaSelect();

} // namespace pcb
