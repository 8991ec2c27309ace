#pragma once
// The pad list of the pad-array wizard: the live parameters of one style page, the two pad
// definitions taken from the chosen padstacks, the pads each style generates with their names,
// the copper's bounding box and the array centre, the grid's centre void, and the checks that
// keep an array buildable (pad count, overall size).

#include "pcb/footprints/array_alphabet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::fp {

enum class ArrayStyle : int {
    DualQuad = 1,    // "Dual/Quad Inline"
    StaggerX = 2,    // "Connector Stagger X"
    StaggerY = 3,    // "Connector Stagger Y"
    ChipCarrier = 4, // "QFP/Chip Carrier"
    Circular = 5,    // "Circular"
    GridArray = 6,   // "Grid Array"
};

// A footprint holds at most this many pads.
inline constexpr int maxArrayPads = 3201;
// The overall size limit of an array, inches.
inline constexpr double maxArrayInches = 32.0;

struct AxisParams {
    int32_t count = 1;
    int32_t start = 0;
    int32_t increment = 1;
    bool alphabetic = false;
    int32_t voids = 0;  // grid: void columns (X) or rows (Y)
    int32_t centre = 0; // grid: centre columns or rows kept inside the void
    double spacing = 0; // display units
};

// What the builders, the checks and the footprint creation read of a page.
struct PadArrayLiveState {
    ArrayStyle style = ArrayStyle::GridArray;
    std::string pattern = "%Y%X"; // at most 10 characters
    AxisParams x, y;
    double staggerW = 0, staggerZ = 0, radius = 0;              // display units
    int16_t angleStep = 0;                                      // minutes of arc
    int16_t rowDelta = 0;                                       // -1, 0 or 1
    bool pin1Corner = false;                                    // chip carrier: "Corner (QFP)"
    bool continuousNumbering = false;                           // grid: "Numeric" pad names
    int32_t silkSpacing = 0, placeSpacing = 0, placeHeight = 0; // base units
    bool createSilkscreen = false, addNotch = false, createPlaceOutline = false;
    bool showPadNames = true, showDrillHole = true;
    std::string defaultPadstack, pin1Padstack;
};

// The geometry of a padstack's outer pad as the array uses it.
struct ArrayPadDef {
    int16_t shape = 1; // 1 round, 3 oblong, 2 and 4 rectangles, 0 none
    int32_t xExtent[2] = {1500, 1500};
    int32_t yExtent[2] = {1500, 1500};
    int16_t rotation = 0; // minutes of arc
    int32_t drill[2] = {750, 750};
    uint32_t colour = 0x00FF00; // RGB for the preview
    int32_t width() const { return xExtent[0] + xExtent[1]; }
    int32_t height() const { return yExtent[0] + yExtent[1]; }
};

struct PadLocation {
    int32_t x = 0, y = 0; // base units, y upward
    int16_t angle = 0;    // minutes of arc
    std::string name;
};

struct Box {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct PadArrayLayout {
    std::vector<PadLocation> pads; // pin 1 first
    Box bounds;                    // the copper of all pads
    int32_t centreX = 0, centreY = 0;
    ArrayPadDef defaultPad, pin1Pad;
};

// The database units the builder converts to.
struct BaseUnits {
    double inchesPerBase = 1.0 / 60000.0;
    int displayUnit = 1;
};

// Clears the list and builds the pads of the live state's style, then the extents (except for
// the empty arrays) and, for a grid, removes its centre void.
void rebuildPadArray(const PadArrayLiveState& live, const ArrayAlphabet& alphabet, const BaseUnits& units,
                     PadArrayLayout& layout);

// The builders' steps, one by one.
void buildPadArray(const PadArrayLiveState& live, const ArrayAlphabet& alphabet, const BaseUnits& units,
                   PadArrayLayout& layout);
void computeArrayExtents(PadArrayLayout& layout);
bool isGridVoidValid(const PadArrayLiveState& live);
void removeGridVoid(const PadArrayLiveState& live, PadArrayLayout& layout);

// Keeps a rotation in 0..21599.
int16_t normaliseRotation(int32_t minutes);

// The number of pads the counts give for the style.
int64_t padCountFor(ArrayStyle style, int64_t p, int64_t q);
// Empty when the count fits a footprint, else the message text and caption of the refusal.
struct Refusal {
    std::string text, caption;
    explicit operator bool() const { return !text.empty(); }
};
Refusal checkPadCount(ArrayStyle style, int64_t p, int64_t q);

// The array's width and height in display units, with the two pads' sizes.
struct ArraySize {
    double width = 0, height = 0;
};
ArraySize arraySize(const PadArrayLiveState& live, const PadArrayLayout& layout, const BaseUnits& units);
// The refusals of an array wider or higher than 32 inches (width first, then height).
std::vector<Refusal> checkArraySize(const PadArrayLiveState& live, const PadArrayLayout& layout,
                                    const BaseUnits& units);

// Sine and cosine of whole degrees, exact at the quarter turns.
double sinDeg(double degrees);
double cosDeg(double degrees);

} // namespace pcb::fp
