// Synthetic boards for the ratsnest tests and benchmark: components of two to 64 pads on a grid,
// a few large nets (ground and supplies with thousands of pads on large boards) and many small
// local nets, joined by unrouted lines in random order (and, on request, some routed tracks).
// The same seed gives the same board.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace ratsnest_gen {

struct BoardShape {
    int32_t pads = 1000;    // pads placed (when no component count is given)
    int32_t components = 0; // components placed instead, when positive
    uint64_t seed = 1;
    double routedShare = 0;             // share of two-pad nets joined by a routed track instead
    bool routeAnyNet = false;           // the routed share applies to the connections of every net
    int32_t linkReach = 1;              // with copper, each pad is linked to one of the linkReach pads
                                        // before it along the board (1: a chain of neighbours; more:
                                        // a tree whose links skip pads and cross one another)
    double halfRoutedShare = 0;         // share of the other connections routed from their first pad
                                        // to half way, unrouted on to the second
    double viaShare = 0;                // share of routed tracks with a bend that change layer there
                                        // through a via (via padstack 1)
    int32_t maxConnections = 31000;     // a design holds at most 32000 connections
    int32_t attributesPerComponent = 0; // user attributes of every component
    double coincidentShare = 0;         // share of components placed on the previous one
    double netShare = 0.9;              // share of the placed pads that are on nets
    double groundShare = 0.10;          // share of the pads on nets that the ground net holds
};

struct PadRef {
    int32_t comp, pin, x, y;
};

// The radius of the generated pads.
int32_t generatedPadRadius();

struct GeneratedBoard {
    int32_t padstack = 0;
    std::vector<int32_t> netIds;
    std::vector<std::vector<PadRef>> netPads; // by net, parallel to netIds
    int32_t padsOnNets = 0;
    int32_t components = 0;
    int32_t vias = 0; // via corners of the routed tracks
};

// Builds the board into the active, initialised database and computes its extents.
GeneratedBoard generateBoard(const BoardShape& shape);

} // namespace ratsnest_gen
