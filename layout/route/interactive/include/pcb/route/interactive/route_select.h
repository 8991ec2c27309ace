#pragma once
// Route mode's selection of the connections to route: those whose unrouted stretches cross the
// drag box (or end in it), every connection of the routing window, or those of a picked
// component; the autorouter then runs over the selection alone. A picked component's
// connections can be unrouted instead.

#include <cstdint>

namespace pcb {

// The selection commands: 30020 (the drag box finished), 30038, 30268, 30270 (route the box's
// connections, or every connection without a box), 30272 (pick a component), 30276 (route the
// window). 1 when handled; an unknown command beeps (0).
int RouteSelectCommand(int command);
// Marks the connections of the box (x1, y1, x2, y2) selected in the router object list: those
// with an end in the box whose unrouted stretches meet it, or when there are none, every one
// whose unrouted stretches meet it. 1 when any was selected (the run's scope set to the box),
// else a beep and 0.
int selectArea(const int32_t box[4]);
// 1 when an unrouted segment of the connection meets the rectangle (bounds included).
int connInRectangle(const uint8_t* conn, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Whether the segment a-b meets the closed rectangle, exactly in base units.
bool segmentMeetsBox(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2);
// The tool call-back of the component pick (pointer moves, the pick, cancel).
int CompPickCallback(int command);
// Whether the view shows a drag box.
bool dragBoxShown();
// What a component pick does: 0 route the component's connections, 1 unroute them, 2 nothing
// (after a pick).
int& compPickAction();

} // namespace pcb
