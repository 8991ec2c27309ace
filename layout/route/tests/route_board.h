// Boards for the router's tests and benchmark, deterministic from a seed: round pads, vias,
// tracks of other nets and keep-outs, all on the routing grid, so that every free maze cell
// keeps the spacing rules; one unrouted connection between two pads to route.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace routetest {

inline constexpr int32_t kMil = 60;
inline constexpr int32_t kGrid = 50 * kMil;
inline constexpr int32_t kSpacing = 8 * kMil;
inline constexpr int32_t kWidth = 8 * kMil;
inline constexpr int32_t kPadRadius = 12 * kMil;
inline constexpr int32_t kViaRadius = 12 * kMil;

struct BoardSpec {
    int layers = 2;           // routing layers
    uint64_t seed = 1;
    int columns = 40, rows = 30; // board size in grid steps
    int keepouts = 6;
    int otherTracks = 8;
    int otherPads = 12;
    int retryCost = 100;      // 100: no rip-up
    int layerCost = 50;       // Cost(Low-High) of every layer
    int vias = 1;             // via padstacks (1 VIA24, the others VIA24_2 ... alike)
};

struct RouteBoard {
    int32_t conn = 0;      // the connection to route
    int32_t net = 0;
    int32_t padstack = 0;  // of the pads
    int32_t via = 1;       // the via padstack
};

// Starts a fresh design (BoardDb must be bound) and builds the board into it.
RouteBoard buildRouteBoard(const BoardSpec& spec);
// Starts a fresh design named `file` with `vias` via padstack slots, the routing grid and
// `layers` routing layers L1..Ln keeping the spacing rule; the test boards build on it.
void startRoutingDesign(const char* file, int layers, int vias = 1);
// A name record for the text; its id.
int32_t nameId(const std::string& text);
// A component of the footprint at (x, y) named `name`; its id.
int32_t putComp(const std::string& name, int32_t footprint, int32_t x, int32_t y);
// A footprint of pads of one padstack at the given offsets from its origin, named 1, 2, ...;
// its id.
int32_t padFootprint(int32_t padstack, const std::vector<std::pair<int32_t, int32_t>>& pads = {{0, 0}});
// A net of the given name with the boards' track width on every layer; its id.
int32_t newNet(const std::string& text);
// A rectangle obstacle of the kind (a keep-out, the board outline) on the layer (0 every layer).
void keepout(uint8_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t kind);
// An obstacle of no net of the kind on the layer over the closed polygon of the corners.
void polygonObstacle(uint8_t kind, uint8_t layer, const std::vector<std::pair<int32_t, int32_t>>& corners);
// Writes the strategy used by the tests: pass 0 enabled with the maze.
void writeStrategy(int layers, int retryCost, int layerCost);
// A hand-made board: round pads of one size on the given grid, each at (x, y) in base units, and
// unrouted two-pad connections between them (indexes into `pads`); a pad that no connection
// reaches belongs to no net. A board outline around the pads, the test strategy.
struct PadBoardSpec {
    int layers = 2;
    int32_t grid = kGrid;
    int32_t padRadius = kPadRadius;
    std::vector<std::pair<int32_t, int32_t>> pads;
    std::vector<std::pair<int, int>> links;
    std::vector<int> keptOut; // pads under a track keep-out of a grid step each way, every layer
    // The board outline's corners (empty: a rectangle round the pads, ten grid steps off them).
    std::vector<std::pair<int32_t, int32_t>> outline;
    // Areas of copper of no net on every layer, each by its corners.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> copper;
};
// Builds it into a fresh design (BoardDb must be bound); the connection ids, in link order.
std::vector<int32_t> buildPadBoard(const PadBoardSpec& spec);
// A generated board of one connection (link 0, pads 0 and 1) on a 25-mil grid with 30-mil pads,
// two or four layers: a pad of no net at or next to one corner of the connection's bounding box
// and a few more scattered round it, so that often only one of the two L-shaped routes is clear.
PadBoardSpec cornerPadSpec(uint64_t seed);
// Rows of `nets` short two-pad connections, each pad's partner three grid steps to its right;
// the first pads of the first `keptOut` connections under keep-outs (those cannot be routed).
PadBoardSpec netRowsSpec(int nets, int keptOut);
// A one-layer board whose connection (pads below and above a channel between two keep-outs, on
// the channel's grid line) must run up the channel beside another net's track, 8 mils off the
// line: the track cannot be pushed a whole step aside and the next grid line has no room, so
// the route is made only by track samples that step half a step aside, pushing what is beside
// them where it bends back to its pads.
struct ChannelBoard {
    int32_t conn = 0;       // the connection to route
    int32_t net = 0;        // its net
    int32_t track = 0;      // the other net's connection in the channel
    int32_t x = 0;          // the channel's grid line
    int32_t y1 = 0, y2 = 0; // the channel's ends
};
ChannelBoard buildChannelBoard();
// A text description of the design for the outside checks: layers, pads (all of one radius),
// vias, tracks, keep-outs and the connection's installed corners.
std::string describeForClearance(int32_t conn, int32_t padRadius = kPadRadius);

} // namespace routetest
