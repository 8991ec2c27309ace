#pragma once
// The IDF readers' line and field readers, units and outline loops, over the translator
// runtime's tokenizer. Lengths become base units of the active design as they are read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

// One corner of an outline as the obstacle records hold it.
struct IdfCorner {
    int32_t x = 0;
    int32_t y = 0;
    int16_t flags = 0; // 0x10 centre of a clockwise arc, 0x20 of a counter-clockwise one
};

// The outline box over the points read, arcs counted as full circles.
struct IdfBox {
    int32_t minX = 2147483647, minY = 2147483647;
    int32_t maxX = -2147483647 - 1, maxY = -2147483647 - 1;
    void add(int64_t x, int64_t y);
};

// The unit conversion: lengths read before any units word are inches, and the divisor of the
// last units word read stays in force for the next run of the program.
struct IdfUnits {
    double multiplier = 1.0;
    double divisor = 1.0;
};
IdfUnits& idfUnits();

// The active design's inches per base unit and user origin, taken at the start of a run.
struct IdfDesignFrame {
    double inchesPerBase = 1.0 / 60000;
    int32_t originX = 0;
    int32_t originY = 0;
};
IdfDesignFrame& idfFrame();
void IdfTakeDesignFrame();

// Coordinates and lengths beyond this many base units are refused: the design must still fit
// its workspace after the import moves it.
inline constexpr int64_t IdfMaxCoordinate = (int64_t(1) << 30) - 1;

// The longest designator, geometry or part name a file may give.
inline constexpr size_t IdfMaxNameLength = 135;

// Line readers on the current input file.
int IdfNextLine();
void IdfSkipTo(const char* keyword);
int IdfReadSide();
std::string IdfReadName();
std::string IdfReadString();
int32_t IdfLengthToBase(double value);
int32_t IdfReadLength();
int32_t IdfReadCoordinate(bool isY);
void IdfReadUnits();
// On the file line of a header (BOARD_FILE 2.0 ...): a version other than 2.0 is an error.
void IdfCheckVersion();
// Compares the current token with the end keyword of a section; a mismatch is an error.
void IdfExpectEnd(const char* keyword);
// Whether the current token begins a new section ('.').
bool IdfAtSectionLine();

// Outline loops.
struct IdfLoop {
    std::vector<IdfCorner> corners;
    IdfBox box;
    int32_t lastX = 0, lastY = 0;
    void addPoint(int32_t x, int32_t y, int16_t flags);
    void addCorner(int32_t x, int32_t y, double angle);
};
// Reads loop records (label, x, y, angle) up to a line beginning with '.', which stays current.
// Board outlines are in board coordinates (the user origin is added); a library outline is
// relative to its component (`relative`).
IdfLoop IdfReadLoop(bool relative = false);

} // namespace pcb
