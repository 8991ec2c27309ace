#pragma once
// The placer's component table and its derived tables. Every placer operation works on a
// compact copy of the components in place units (base units divided by the place divisor, so
// that board coordinates fit 16 bits; the table itself holds 32, so that a box moved to the
// board's edge never wraps round): a reference point and a box per component, its cluster,
// group and kind, and its nets. PlaceInit builds the table, the operations move entries in
// memory, PutCompInform writes the positions back through the open edit level and PlaceClose
// drops everything. Beside it: which nets a component has and which components a net has, the
// nets' placement weights, the distinct pin positions of each net (the net node table), the
// clusters, the clusters each net touches, and the board's keep-ins and keep-outs (regions).

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pcb::placement {

inline constexpr int16_t KindMemory = 1024;
inline constexpr int16_t KindDecoupler = 2048;
inline constexpr int MaxClusters = 255;
inline constexpr int MaxNetNodes = 50;

// The table's places and boxes lie within ±kPlaceReach place units: the board itself fits 16
// bits, a part far beyond it keeps its size there, and a sum or difference of two places stays
// within 32 bits.
inline constexpr int32_t kPlaceReach = 1 << 29;
// Base units to place units, held within the reach.
inline int32_t toPlaceUnits(int64_t v, int32_t divisor) {
    const int64_t p = v / divisor;
    return int32_t(p < -kPlaceReach ? -kPlaceReach : p > kPlaceReach ? kPlaceReach : p);
}

struct PlaceUnits {
    int32_t divisor = 60;                               // doubled until the board's maxima fit 16 bits,
                                                        // then grown to hold the placement grid whole
    int32_t doubled = 60;                               // the divisor before the grid's growth
    int16_t initialDivisor = 60;                        // 60, or 10000 in a metric design
    int32_t xGrid = 1, yGrid = 1;                       // the placement grid in place units, at least 1
    int32_t xHalf = 0, yHalf = 0;                       // half grids
    int32_t bxMin = 0, byMin = 0, bxMax = 0, byMax = 0; // board limits
};

struct CompEntry {
    bool exists = false;
    int16_t clusterNext = 0; // next member of the same cluster (component id), 0 at the end
    int32_t x = 0, y = 0;    // reference point: pad 1, or the centre of the extents
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int16_t comp = 0;
    int16_t cluster = 0; // -1 not placeable; 0 none; 1..255
    int16_t group = 0;
    uint16_t flags = 0;
    int16_t layerClass = 0; // 0 several layers, -1 no pad on a routing layer, k the single layer's slot
    int16_t kind = 0;       // 0, KindMemory or KindDecoupler
    int16_t footprint = 0;
    int64_t area = 0;
    int32_t height = 0;        // compHeight, base units
    int32_t pads = 0;          // the footprint's pad count
    std::vector<int16_t> nets; // each once, in the order met
};

struct NetNode {
    int16_t comp = 0, pin = 0;
    int32_t x = 0, y = 0;
};

struct Cluster {
    int16_t first = 0; // head of the member list (component id), 0 when empty
    double area = 0;
    int32_t cx = 0, cy = 0, hx = 0, hy = 0;
};

struct Region {
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int16_t obstacle = 0, layer = 0, kind = 0;
    int32_t value = 0; // a height (kinds 8, 9) or a group number (13, 14)
};

// A board-level obstacle that decides whether a position is legal, read once per table.
struct BoardObstacle {
    int16_t id = 0;
    int kind = 0;
    int32_t value = 0; // width field: height or group
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool rectangular = false;
    std::vector<uint8_t> record; // the outline, for point tests
    // Point tests already made against the outline (x, y in base units -> the test's answer):
    // the placement tries the same corners again and again.
    mutable std::unordered_map<uint64_t, int8_t> tested;
};

// Two components can overlap only when their layer classes are compatible: either takes pads on
// several layers (0), or both sit on the same single layer.
inline bool classesCompatible(int16_t a, int16_t b) {
    return a == 0 || b == 0 || a == b;
}

// A bit set of the placer: bit i in byte i / 8 under 1 << (i % 8).
void plBitSet(int i, std::vector<uint8_t>& set);
void plBitClear(int i, std::vector<uint8_t>& set);
int plBitTest(int i, const std::vector<uint8_t>& set);

struct NetLength {
    int32_t current = 0, saved = 0;
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PlacerState {
    bool open = false, clusterReady = false, classified = false, memOrDecoupler = false, memoryRun = false;
    uint16_t flags = 0; // PlacerFlagBoxLength
    PlaceUnits units;
    int32_t compCount = 0, netCount = 0;
    std::vector<CompEntry> table; // 0..compCount; entry 0 never exists
    std::vector<int16_t> goal{0}; // CompTableGoal, 1-based
    std::vector<uint8_t> selection;
    bool selectionActive = false;
    // Per net: the components at the ends of its connections, sorted.
    std::vector<std::vector<int16_t>> netComps;
    bool netCompsBuilt = false;
    std::vector<int16_t> netWeights;
    std::vector<int8_t> netTypes; // the distance rule of each net (netReconnType)
    std::vector<std::optional<std::vector<NetNode>>> netNodes;
    bool netNodesBuilt = false;
    bool clustersBuilt = false;
    std::array<Cluster, 256> clusters{};
    std::vector<std::vector<uint8_t>> netClusters; // 0..netCount, 32 bytes each
    bool regionsBuilt = false;
    std::vector<Region> regions;
    std::vector<BoardObstacle> boardObstacles;
    // The score terms' per-net length cache and the nets touched by the last swap.
    std::vector<NetLength> lengths;
    std::vector<int16_t> touched;
};

inline constexpr uint16_t PlacerFlagBoxLength = 0x4;

PlacerState& placer();

// 1 when the table was built, 0 when the design has no component. Mode 1 moves components to
// their group's keep-in first.
int PlaceInit(const uint8_t* selection, int mode);
void PlaceClose();
int compTableInit(int mode);
// The layer class of a component: 0 pads on several layers, -1 none on a routing layer, else the
// slot of its single layer in `layers` (which grows as single layers are met).
int compLayerClass(int32_t comp, std::vector<int32_t>& layers);
// The place unit in base units: `least` (the unit at which the board fits 16 bits) or the next
// larger one that keeps the placement grid (gx, gy) whole, so that every place lies on the grid.
int64_t gridDivisor(int64_t least, int32_t gx, int32_t gy);
// The place divisor and the board limits in place units.
void placeBoardLimits();
int32_t snapToPlaceX(int32_t v);
int32_t snapToPlaceY(int32_t v);
// Writes the table's positions into the component records through the open edit level.
void PutCompInform(int clearClusters);
// Sets the entry's place to (x, y), its box moving with it (the overlap index and the pins are
// the caller's).
void shiftEntry(CompEntry& e, int32_t x, int32_t y);
CompEntry& entry(int32_t comp);

// Derived tables.
void buildNetCompSets();
void addCompNet(int32_t comp, int32_t net);
void initNetWeights();
void buildRegionTable();
const std::vector<Region>& plRegionTable();
const std::vector<std::vector<int16_t>>& plNetCompSets();
bool netHasComp(int32_t net, int32_t comp);
void ClustTableInit();
void InitNetNode();
void buildBoardObstacles();

} // namespace pcb::placement
