#pragma once
// Centring the view on the stretch of the route state's connection before it is routed in a
// sweep without windows, and validating the router again for the new view.

#include <cstdint>
#include <functional>

namespace pcb {

// The view's zoom to a centre with a width and height (the board drawing fills it with its
// synchronous zoom). Without one the design header's view request and visible window are set,
// as the drawing would leave them.
using ViewZoomHook = std::function<void(int32_t x, int32_t y, int32_t width, int32_t height)>;
void setViewZoomHook(ViewZoomHook hook);

// Centres the view, keeping its width and height, on the midpoint of corners `crn1Index` and
// `crn2Index` of `connId`; puts the pointer there; validates the router with `connId` cleared
// and looks up `objIndex`. Returns the new `objIndex`.
int UrZoomToConn();

} // namespace pcb
