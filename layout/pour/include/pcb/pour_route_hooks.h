#pragma once
// Route mode's undo asks the pour engine which fills the undone edit made stale, so that it
// refills and repaints the window only when one was; this fills those hooks when the pour
// library is linked into a program that runs route mode.

namespace pcb {

// The fills of the copper pours and copper areas of the working set that changed: a pour owned
// by a component is dropped whenever it is in the working set, a board pour only when its
// record differs from the stored one (or it is deleted). 1 when a fill was dropped.
int PourAltObsChanged();
// The fills the working set's objects reach, in their old or new place (`PourDropForEdits`);
// 1 when a fill was dropped.
int PourAltChanged(int mode);

// Fills the route-mode hooks this library serves (`pourObstaclesChanged`, `poursChanged`);
// `installPourRouteHooks(false)` empties them again, leaving the other members as they are.
void installPourRouteHooks(bool on = true);

} // namespace pcb
