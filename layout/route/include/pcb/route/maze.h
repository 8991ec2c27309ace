#pragma once
// The maze map: one byte per fine cell (half a routing grid) and routing plane, the cost-class
// map beside it, the shadow copy used while a path is installed, the maze layer table, the
// via site map, and the conversions between board points and cells.

#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"

#include <cstdint>
#include <vector>

namespace pcb {

// Low five bits of a cell: the codes.
inline constexpr uint8_t kCellFree = 0;
inline constexpr uint8_t kCellSeed = 25;
inline constexpr uint8_t kCellFastFree = 26;
inline constexpr uint8_t kCellMark27 = 27;
inline constexpr uint8_t kCellMark28 = 28;
inline constexpr uint8_t kCellBlockedForGood = 29;
inline constexpr uint8_t kCellBlocked = 30;
inline constexpr uint8_t kCellBorder = 31;
inline constexpr uint8_t kSideSource = 0x20;
// Use flags (bits 7-6).
inline constexpr uint8_t kUseRippable = 0x40;
inline constexpr uint8_t kUseOwn = 0x80;
inline constexpr uint8_t kUseOwnRipped = 0xC0;
inline constexpr uint8_t kUseMask = 0xC0;

inline constexpr int kMaxPlanes = 16;    // via codes hold plane numbers 1..16
inline constexpr int kMaxMapSteps = 1000; // map size in routing-grid steps
inline constexpr int kBorderCells = 12;
inline constexpr int kMaxViaPadstacks = 250;

struct MazeLayer {
    int32_t spacing[3][4] = {}; // rows of classes track, pad, via; column 3 the row maximum
    int32_t classSpacing[4] = {};
    int16_t flags = 0;
    int32_t routable = 0;
    int32_t coloured = 0;
    int16_t plane = 0;
    int16_t layerOfPlane = 0;
    uint16_t yCost[256] = {};
    uint16_t xCost[256] = {};
};

// The map's geometry.
struct MazeGeometry {
    int32_t W = 0, H = 0;   // map size in routing-grid steps
    int32_t FW = 0, FH = 0; // fine size 2W+1, 2H+1
    int32_t planes = 0;     // P, planes allocated
    int32_t activePlanes = 0;
    int32_t grid = 0, halfGrid = 0;
    int32_t originX = 0, originY = 0;
    int32_t shiftX = 0, shiftY = 0;
    int32_t box[4] = {}; // routing box: left, bottom, right, top (board units)
    int32_t changed = 0;
    int32_t started = 0;
    int32_t windowed = 0; // the map covers a window of the board, not all of it
};
const MazeGeometry& mazeGeometry();

// The maze layer table, records 0..layer count.
std::vector<MazeLayer>& mazeLayers();
// Via costs per padstack (entry 0 the smallest).
std::vector<int32_t>& viaCosts();

// Sets the map window (origin and size in grid steps) before mzInit; refuses with a message
// (0) a grid of 0, a size outside 2..1000, more planes than the maze can search, or a map that
// does not fit the memory.
int MazeSetWindow(int32_t originX, int32_t originY, int32_t W, int32_t H);
// Places the next maps at a fixed window instead of over the board (off: over the board).
void MazeWindowOverride(bool on, int32_t originX = 0, int32_t originY = 0, int32_t W = 0, int32_t H = 0);
// Caps the memory the maps may take (0: half the machine's memory, at most 4 GiB).
void setMazeMemoryLimit(int64_t bytes);
// The part of the design's extents routing needs: clipped, when the board has an outline, to the
// box of the outline, the components and the connections (`src/route_extents.cpp`).
boarddb::DbBox routingExtents(const DbRec& h);
// The window that covers the routing extents with the border.
int MazeWindowFromBoard();

int mzInit(int routeMode);
void mzClose();
int mzGridInit();
// Whether the routing grid the maps were made with is still the design's (true without maps).
bool mzGridCurrent();
int32_t GridRoundUp(int32_t v);
int32_t GridRoundDown(int32_t v);
int32_t HalfGridRoundDown(int32_t v);
int ClipSegment(int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2, int left, int bottom, int right, int top);
int SegInRouteArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int keep);
int MazeAlloc();
void MazeClear();
int MazePlaneOfLayer(int layer);
int MazeLayerOfPlane(int plane);
int MazeCellGet(int x, int y, int layer);
int MazeCostClass(int x, int y, int layer);
int MazeStepCost(int x, int y, int layer, int code);
void CostClassOr(int x1, int y1, int x2, int y2, int layer, int bits);
void MazeLayersBuild();
void MazeLayersUpdate();
void MazeReset(int clearMarks, int hardMode);
void MazeResetChanged(int clearMarks, int hardMode);
void MazeShadowSave(int save);
void MazeCellsClear(int x1, int y1, int x2, int y2, int layer);
// Direct access for the marking and the wavefront: the cell byte of a routable layer, or
// nullptr outside the map.
uint8_t* mazeCellPtr(int x, int y, int layer);
// The first of the n cells from (x, y) along the row, which the caller may all write; nullptr
// unless all n lie on the map.
uint8_t* mazeRunPtr(int x, int y, int layer, int n);
uint8_t* shadowCellPtr(int x, int y, int layer);
// The map laid open for loops that visit many cells (the wavefront's): the cells of row y on
// plane p start at cells[y] + (p - 1) * FW, the cost classes of square row j at classes[j] +
// (p - 1) * (W + 1), and bit p - 1 of classPlanes[j] set when any square of that row holds a
// class; nullptr where a row holds nothing. Valid until the maps are made again,
// swapped with the shadow or released. Reading through it leaves the resets' record of the
// rows alone; a write of cell (x, y) through it must widen the row's written span to x
// (written[2y] its lowest x, written[2y + 1] its highest), so that the next reset goes over it.
struct MazeRowView {
    uint8_t* const* cells = nullptr;
    const uint8_t* const* classes = nullptr;
    const uint16_t* classPlanes = nullptr;
    int32_t* written = nullptr;
    int32_t FW = 0, FH = 0, W = 0, H = 0;
};
MazeRowView mazeRowView();
// The class bits a cell takes from the grid squares it touches, square(i, j) giving a square's:
// a cell inside a square one, a cell on an edge the two beside it, a grid point the four round it.
template <class Square> int cellSquaresClass(int x, int y, Square square) {
    const int i = x / 2, j = y / 2;
    if ((x & 1) == 0 && (y & 1))
        return square(i - 1, j) | square(i, j);
    if ((x & 1) && (y & 1))
        return square(i, j);
    if ((x & 1) && (y & 1) == 0)
        return square(i, j - 1) | square(i, j);
    return square(i - 1, j - 1) | square(i, j - 1) | square(i - 1, j) | square(i, j);
}
bool layerRoutable(int layer);

// Board point to cell and back.
int32_t cellX(int32_t bx);
int32_t cellY(int32_t by);
int32_t boardX(int32_t cx);
int32_t boardY(int32_t cy);
bool cellInArea(int32_t cx, int32_t cy);
bool cellInMap(int32_t cx, int32_t cy);

// Via site map.
int ViaInit();
void ViaClear();
int ViaSiteGet(int x, int y, int padstack);
void ViaSiteOr(int x1, int y1, int x2, int y2, int padstack, int bits);
void ViaReset();
int LayerPairVia(int fromLayer, int toLayer);
int ConnViasCheck(uint8_t* c, int first, int last);

} // namespace pcb
