#pragma once
// The least of the routing map that obstacle mapping needs, until the router's own map joins
// it: a raster of cells at half the routing grid per layer (the low six bits a state code, 27
// and above blocking), and a via-site raster per via padstack. ObsMap enters an obstacle into
// them (or erases it): its edges as blocked tracks, its inside row by row for the kinds that
// block their area, the via sites it forbids, and the net it stands for.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

inline constexpr uint8_t MapBlocked = 30;        // cell code of mapped copper or keep-out
inline constexpr uint8_t MapViaForbidden = 0xA0; // via-site mark: no via here, no search beyond

class RouteGrid {
public:
    // A map of the box (x1, y1)-(x2, y2) at the routing grid, for layers 1..layers and via
    // padstacks 1..vias.
    void init(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t grid, int layers, int vias);
    int columns() const { return cols_; }
    int rows() const { return rows_; }
    int col(int32_t x) const; // (int)(2x / grid - shift), not clamped
    int row(int32_t y) const;
    int32_t cellX(int c) const; // a cell's base position
    int32_t cellY(int r) const;
    uint8_t cell(int c, int r, int layer) const;
    uint8_t viaSite(int c, int r, int padstack) const;
    // Writes (mode 0 or 1) or erases (mode 2) the cells a box, or a segment grown by a half
    // width, covers on the layer; nothing outside the map.
    void box(int layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int mode);
    void track(int layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t half, int mode);
    void viaMark(int padstack, int c1, int r1, int c2, int r2, uint8_t value);

private:
    int32_t x1_ = 0, y1_ = 0, grid_ = 1;
    int32_t shiftX_ = 0, shiftY_ = 0;
    int cols_ = 0, rows_ = 0, layers_ = 0, vias_ = 0;
    std::vector<uint8_t> cells_, sites_;
};

// What ObsMap did: the net the obstacle stands for (-1 none), and the reason when it could not
// map the obstacle (then nothing was written).
struct ObsMapResult {
    int net = 0;
    std::string problem;
};

// The net of an obstacle's pin reference: (component, pin) -> net, -1 when the pin has none.
using PinNetLookup = std::function<int(int32_t comp, int pin)>;
// The positive net of copper that the segment (grown by a half width) touches on the layer, 0
// when none: what an obstacle without a net of its own takes.
using OverlapNetLookup =
    std::function<int(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, int32_t half)>;

// Enters (or erases) a text's box, grown by its line width, on its layer or, for layer 0, on
// every routing layer; texts on other layers are left out.
void TextMap(RouteGrid& map, const void* text, int erase);

ObsMapResult ObsMap(RouteGrid& map, const void* obstacle, int erase, int32_t options,
                    const PinNetLookup& pinNet = {}, const OverlapNetLookup& overlapNet = {});

} // namespace pcb
