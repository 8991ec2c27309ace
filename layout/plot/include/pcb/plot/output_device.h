#pragma once
// The output device of every plot and print: where the output goes, how the design is placed on
// it, and the operation slots that a device's set-up fills. The drawing side converts design
// coordinates into device units through the conversions below, packs them into the small
// records (DevSegment ... DevText) and calls the slots; it never knows which device it feeds.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

enum class DeviceKind : int32_t { None = 0, Dxf = 1, PrintManager = 5 };

// Flash shapes (DevFlash::shape); 5 comes only from via pads.
enum FlashShape : int16_t {
    FlashRound = 1,
    FlashSquare = 2,
    FlashOblong = 3,
    FlashRectangle = 4,
    FlashOval = 5,
    FlashThermal = 6,
    FlashAnnular = 7
};
// Bits of DevFlash::flags.
inline constexpr int16_t FlashLargeThermal = 0x1; // use the large thermal relief set
inline constexpr int16_t FlashHoleMark = 0x2;     // a drill-hole mark
inline constexpr int16_t FlashThermalDot = 0x4;   // the 5-mil dot that stands for a flooded thermal

// Colours: 0x00BBGGRR; any of the top four bits set means not plotted.
inline constexpr uint32_t ColourHidden = 0xf0000000;
inline constexpr uint32_t ColourWhite = 0xffffff;
inline bool colourPlotted(uint32_t c) { return (c & ColourHidden) == 0; }

struct DevSegment {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t width = 0;
    int16_t layer = 0;
    int32_t colour = 0;
};

struct DevArc {
    int32_t startX = 0, startY = 0, endX = 0, endY = 0, centreX = 0, centreY = 0;
    int32_t counterClockwise = 1;
    int32_t width = 0;
    int16_t layer = 0;
    int32_t colour = 0;
};

struct DevFlash {
    int16_t shape = FlashRound;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    int32_t inner = 0;
    int16_t layer = 0;
    int32_t colour = 0;
    int16_t flags = 0;
    int16_t rotation = 0; // arc minutes, thermals only
};

struct DevPolygonCorner {
    int32_t x = 0, y = 0;
    int16_t flags = 0; // the obstacle corner's arc bits
};

struct DevPolygon {
    int32_t width = 0;
    int16_t layer = 0;
    int32_t colour = 0;
    std::vector<DevPolygonCorner> corners;
};

struct DevText {
    int32_t lineWidth = 0, height = 0;
    int32_t x = 0, y = 0;
    int16_t rotation = 0; // arc minutes 0..21599
    int32_t mirror = 0;
    int16_t layer = 0;
    int32_t colour = 0;
    std::string text; // at most 255 characters
};

// Each slot returns nonzero to go on, 0 to stop the current pass.
struct OutputDevice {
    std::string designName; // document name of a print job
    std::string outputFile; // the DXF file, or the print file when toFile is set
    DeviceKind deviceKind = DeviceKind::None;
    int32_t units = 0; // units code: 2 inches, 3 centimetres, 4 millimetres for DXF
    int32_t originX = 0, originY = 0; // scaled base units, set by the device's set-up
    int32_t shiftX = 0, shiftY = 0;   // user shift, base units
    int32_t toFile = 0;
    int32_t centerOnPage = 0;
    int16_t rotation = 0; // 0, 90, 180 or 270 degrees counter-clockwise
    uint16_t scaleMul = 1, scaleDiv = 1;
    int32_t mirror = 0;
    double unitsPerInch = 0;
    int32_t keepDrillHolesOpen = 0;

    std::function<int()> opBegin;
    std::function<int(const DevSegment&)> opSegment;
    std::function<int(const DevFlash&)> opFlash;
    std::function<int(const DevPolygon&)> opPolygon;
    std::function<int(const DevText&)> opText;
    std::function<int(const DevArc&)> opArc;
    std::function<int()> opEnd;

    int32_t forceBlackAndWhite = 0;
    std::string printerName;
    int32_t preview = 0;
    int32_t watermark = 0;
};

// Inches per base unit of the active design.
double inchesPerBaseUnit();

struct DevPoint {
    int32_t x = 0, y = 0;
};
// Design point to device coordinates: mirror, rotation, scale, units and origin.
DevPoint devPoint(const OutputDevice& d, int32_t x, int32_t y);
// The same without mirror and rotation.
DevPoint devPointRaw(const OutputDevice& d, int32_t x, int32_t y);
int32_t devLength(const OutputDevice& d, int32_t length);
int32_t devLengthUnscaled(const OutputDevice& d, int32_t length);
// Rounds away from zero by 0.4999, as every conversion does.
int32_t devRound(double v);

int devSegment(OutputDevice& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t layer,
               int transform, uint32_t colour);
int devArc(OutputDevice& d, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t cx, int32_t cy, int ccw,
           int32_t width, int32_t layer, int transform, uint32_t colour);
// The points of an arc in design units, always counter-clockwise; the last is the end point.
std::vector<DevPoint> decomposeArc(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t ex, int32_t ey,
                                   int32_t width, int ccw);

// The origin that puts the lower-left corner of the scaled, mirrored and rotated rectangle on
// (0, 0), in scaled base units.
DevPoint deviceOrigin(const OutputDevice& d, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
// A point scaled, mirrored and rotated as deviceOrigin does with the corners.
DevPoint devScaledRotated(const OutputDevice& d, int32_t x, int32_t y);

// Closes the DXF device's file; false (with the reason logged) when it could not be written.
bool closeOutputFile();

} // namespace pcb
