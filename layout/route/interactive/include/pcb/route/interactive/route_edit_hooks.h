#pragma once
// The editing tools over routed copper (selection, unrouting, segment drag) live beside the
// interactive route (layout/route/edit) and build on it; the route tool reaches them through
// these call-backs, which `installRouteEdit` fills. Empty: the tool says it is not available.

#include <functional>

namespace pcb {

struct RouteEditHooks {
    // The held connection selected as a whole (30024; end 0); 1 when the selection tool is
    // installed. With end 1 the selection and the marks end (a Shift or Ctrl click beside every
    // route).
    std::function<int(int end)> select;
    // Unrouting at the held connection (30230, 31210, 30260, 30262); 1 when done.
    std::function<int(int command)> unrouteHeld;
    // Unrouting in the view's drag box (30230, 31210) or the routing window (30260); 1 when
    // anything changed.
    std::function<int(int command)> unrouteArea;
    // The segment drag on the held segment (remember: the pointer is put back when it ends).
    std::function<int(int remember)> drag;
    // The corner move on the held corner (any-angle and curve modes); 1 when it runs, 0 leaves
    // the click to the segment drag or the interactive route.
    std::function<int(int mayMove)> cornerMove;
    // Steering on the held stretch (tools 30424, 30426, 30428); 1 when it runs.
    std::function<int(int tool)> steer;
    // The steer-through point on the held segment (30264); 1 when the tool runs.
    std::function<int()> steerPoint;
    // The router's maps painted for debugging (30910, 30914, 30916; only while debugging is on).
    std::function<void(int command)> routeMap;
};
RouteEditHooks& routeEditHooks();

} // namespace pcb
