// Boards the batch autorouter can route, deterministic from a seed: single-pad components on a
// lattice of the routing grid, nets of two pads joined by unrouted connections (some of them in
// line, for the straight routes), a board outline, two or four routing layers. Options add the
// bad input of the tests: a locked track, a locked unrouted connection, a net of one pad.
#pragma once

#include "route_board.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace autoroutetest {

// The router's test boards' units, grid and spacing rule, and their design start.
using routetest::kGrid;
using routetest::kMil;
using routetest::kPadRadius;
using routetest::kSpacing;
using routetest::kViaRadius;
using routetest::kWidth;

struct BoardSpec {
    int connections = 50;
    int layers = 2;
    uint64_t seed = 1;
    int pitch = 3;          // lattice pitch in grid steps
    int reach = 3;          // how far apart (in lattice steps) the pads of a net may be
    bool lockedTrack = false;     // a routed track of another net with locked corners
    bool lockedUnrouted = false;  // an unrouted connection whose corners are locked
    bool onePadNet = false;       // a connection from a pad back to the same pad
};

struct AutorouteBoard {
    int32_t connections = 0;     // connections to route
    int32_t lockedTrack = 0;     // connection id of the locked track (0 none)
    int32_t lockedUnrouted = 0;
    int32_t onePad = 0;
};

// Starts a fresh design (BoardDb must be bound) and builds the board into it; sweep 1 of the
// strategy is left for the caller (pcb::batchSweepDefault).
AutorouteBoard buildAutorouteBoard(const BoardSpec& spec);
// A board of `footprints` two-pad parts (their pads one lattice step apart) on a lattice of the
// routing grid, half its points taken, every pad joined by an unrouted connection to a pad of
// another part up to `reach` lattice steps away each way (not only its neighbours), two routing
// layers and a board outline; sweep 1 is left for the caller. The dense boards of the benchmark:
// 8000 parts hold more pads and connections than the router's object list.
AutorouteBoard buildPartsBoard(int footprints, uint64_t seed, int reach = 3);
// The fine-pitch lattice: `side` by `side` points 75 mils apart on a 25-mil grid, every point a
// pad (two-pad parts in rows), each pad joined to a pad of another part up to three lattice
// steps away: two tracks between neighbouring pads, vias only between four of them.
AutorouteBoard buildFinePitchBoard(int side, uint64_t seed);
// The chained lattice: `side` by `side` points `pitch` steps of a 25-mil grid apart, each holding
// a 30-mil round through-hole pad (a part of its own) with probability `density`; nets of 2 to 4
// pads, each pad of a net chained to the nearest pad still free within two lattice steps (a pad
// left without one is of no net); 8-mil tracks and spacing, 24-mil vias, two routing layers. At a
// pitch of 75 mils no grid line passes between two neighbouring pads with the spacing kept (the
// line between them, half a grid step off, does). `keepouts` square trace keep-outs of
// `keepoutSize` mils, each over the middle of a lattice square of its own, chosen at random.
struct ChainedLatticeSpec {
    int side = 48;
    int pitch = 3; // grid steps
    double density = 0.7;
    uint64_t seed = 1;
    int keepouts = 0;
    int keepoutSize = 10; // mils
    int retryCost = 50;   // of every pass of sweep 0: 100 rips nothing up, as a new design's
};
AutorouteBoard buildChainedLattice(const ChainedLatticeSpec& spec);
// A board larger than one routing map (30 connections over about 1100 by 1100 grid steps) with
// a route box of 300 steps: it is routed window by window, and some connections cross windows.
void buildWindowedBoard();
// A pad of a net of its own at (x, y) (a copy of component 1), joined by a connection to a second
// pad at (px, py): copper of another net in the way of a route. The connection is unrouted, or
// has the corners of `route` (x, y, layer, via each). Its component id.
int32_t addBlockingPad(int32_t x, int32_t y, int32_t px, int32_t py, const std::vector<std::array<int32_t, 4>>& route = {});
// Moves the board outline to the design's extents grown by `margin` (after DbCalcMinMax), so that
// parts placed beside the generated board stand on it.
void outlineTheDesign(int32_t margin);
// A pad of no net at (x, y), a copy of component 1; its component id.
int32_t addLonePad(int32_t x, int32_t y);
// The board as text for the outside checks: one line per pad at a connection's end (key
// component * 1000 + pin, x y radius net), per connection (net, the keys of its ends, then x y
// layer via width of each corner), the spacing and the via radius.
std::string describeBoard();
// One connection's line of that description: its net, the ids of its two pads (`padOf` gives
// them for a component and pad number) and its corners.
std::string describeConnection(int32_t id, const std::function<int(int32_t comp, int32_t pin)>& padOf);

} // namespace autoroutetest
