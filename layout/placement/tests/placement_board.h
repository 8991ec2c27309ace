// Boards for the placer's tests and benchmarks, deterministic from a seed: clusters of
// components (an integrated circuit of 8 or 14 pins with resistors and capacitors around it, a
// connector now and then) whose nets stay mostly within their cluster, a few nets between
// clusters, power nets with a decoupling capacitor per circuit, every net's pins joined by
// unrouted connections; footprints with place outlines, a board outline, two routing layers.
// The generator places the components itself, cluster by cluster, which is the reference the
// placer's result is measured against.
// A second kind of board, in cells: 60 % two-pad 0603 parts, 30 % SO-8 and 10 % DIP-16, one part
// per 11 x 24 mm cell in serpentine order, half the surface-mount parts turned half a turn;
// ground takes about 15 % of the pads, the supply 5 %, one in ten is on no net, the rest form
// nets of 2 to 5 pads drawn
// from runs of 64 neighbouring pads. Its outline is the cells' grown about its corner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace placetest {

inline constexpr int32_t kMil = 60; // base units per mil

enum class BoardKind { Clusters, Cells };

struct BoardSpec {
    BoardKind kind = BoardKind::Clusters;
    int components = 100;
    uint64_t seed = 1;
    int clusterSize = 10;
    double interCluster = 0.15; // share of nets between two clusters
    bool powerNets = true;      // VCC and GND with a decoupling capacitor per circuit
    bool placed = true;         // at the generator's placement; else beside the board, not placed
    double slack = 1.6;         // board side over the generator's layout side
    double cellGrowth = 1.5;    // cells: the outline over the cells' extent, grown about its corner
};

struct Position {
    int32_t comp = 0, x = 0, y = 0;
};

struct PlacementBoard {
    int32_t width = 0, height = 0;   // the outline from (0, 0), base units
    std::vector<Position> generated; // the generator's placement of every component
};

// A rectangular obstacle (x1 y1 x2 y2 in base units, five corners) of the owner (a footprint,
// or 0 for the board), kind, width and layer; its id.
int32_t putRectObstacle(int16_t owner, uint8_t kind, std::array<int32_t, 4> box, int32_t width = 0,
                        uint8_t layer = 0);
// Starts a fresh design (BoardDb must be bound) and builds the board into it.
PlacementBoard buildPlacementBoard(const BoardSpec& spec);
// Moves the components to the positions and flags them placed (locked ones stay).
void placeAt(const std::vector<Position>& positions);
// Every component that is not locked or fixed at a random place on the placement grid inside
// the outline where its box meets no other placed box (rejection sampling); false when some
// found no place.
bool randomLegalPlacement(uint64_t seed);
// Reconnects every net by its shortest ratsnest and returns the total length of the minimum
// spanning trees over each net's pads (Euclidean, computed here from the pads alone).
double minimumRatsnest();
// The placement as text for the outside checks: "outline x1 y1 x2 y2" and one line per placed
// component "comp NAME SIDE x1 y1 x2 y2" (its box of pads and place outlines).
std::string describePlacement();
// Each net's pad positions, one line per net: "net x y x y ...".
std::string describeNetPads();

} // namespace placetest
