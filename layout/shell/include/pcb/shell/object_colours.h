#pragma once
// The object colour assignments a design opened in the window is given when it has none besides
// its layer colours: the board's background, the display grid, the datum and the DRC boundary
// (hidden), in the colours the views draw them with anyway. The display bar's "Other" tab then
// lists them, and the background, which "Add Object Color" does not offer, can be changed. A
// design without a highlight colour gets white, so that selected and probed objects show.

namespace pcb {

// Adds them to the active design when it holds no colour assignment but layer colours (the
// highlight when it has none); how many were added (0 without an open design).
int addDefaultObjectColours();

} // namespace pcb
