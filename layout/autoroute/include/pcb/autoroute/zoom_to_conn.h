#pragma once
// Centring the view on the stretch of the route state's connection before it is routed in a
// sweep without windows, and validating the router again for the new view.

#include <cstdint>
#include <functional>

namespace pcb {

// The view's zoom to a centre with a width and height (the program fills it with the board
// drawing's synchronous zoom); false when no view is shown. Without one, or without a view, the
// design header's view request and visible window are set, as the drawing would leave them.
using ViewZoomHook = std::function<bool(int32_t x, int32_t y, int32_t width, int32_t height)>;
void setViewZoomHook(ViewZoomHook hook);

// Shows the routing window the sweep moved to (its centre as the design records it, the map's
// size) in the view; nothing without a view, where the design keeps its stored view.
void UrZoomToWindow();

// Centres the view, keeping its width and height, on the midpoint of corners `crn1Index` and
// `crn2Index` of `connId`; puts the pointer there; validates the router with `connId` cleared
// and looks up `objIndex`. Returns the new `objIndex`.
int UrZoomToConn();

} // namespace pcb
