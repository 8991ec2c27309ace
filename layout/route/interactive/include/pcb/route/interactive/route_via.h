#pragma once
// A via put on the held connection's corner where its layer changes (the route menu's Add Via),
// and the acceptance of such an edit in the way of the current route tool.

namespace pcb {

// Whether the edit in the open level may stay: the working-set check of the route tools (with
// ALLOW_DRC_ERRORS, the on-line check's markers accept it too). viaAdded 1 for an added via.
int UrAcceptRoute(int viaAdded);
// The via at the held corner (or the layer change next to it); freeVia 1 (a via turned into a
// free via) is not built. 1 when a via was put there.
int UrAddVia(int freeVia);

} // namespace pcb
