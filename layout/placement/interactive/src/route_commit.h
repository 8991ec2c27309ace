#pragma once
// A move committed outside placement mode: the route legality check of the moved parts, the
// rip-up of the routes in their way (with a countdown the designer may abort), and the free vias
// and test points that travel with a picked part.

namespace pcb::place {

// The result of the route legality check.
enum class RouteVerdict {
    Allowed, // the move may be installed
    Refused, // a moved part breaks the placement or routing rules
    Aborted, // the designer pressed Esc during the rip-up countdown
};

// In route mode every moved part that is neither new nor in a cluster must pass the placement
// tree and the spacing rules of its pads; its origin goes down onto the window's grid. Routes
// of other connections the moved parts now break are ripped up after a countdown. Outside route
// mode (artwork mode) nothing is checked. The working set's connections follow the parts.
RouteVerdict routeLegality();

// The connections of the working set's parts put into the edit level; with `freeVias` (and the
// free-via preference on, the pick filter off) also the free vias and test points at the far
// end of their routed connections, after the designer agreed ("Include associated ..."). A
// locked one asks to be unlocked; a free via reached by an unrouted stretch stays out.
void associatedObjects(bool freeVias);

} // namespace pcb::place
