#pragma once
// The IDF export translator: the active design as an IDF 2.0 board file and library file. Both
// files are written through the atomic writer and replace their targets together, only when
// the whole run succeeded.
#include "translator_runtime.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pcb {

struct IdfExportOptions {
    std::string inputDesign = "DEFAULT.QEL";
    std::string boardFile;
    std::string libraryFile;
    bool carriageReturn = false;
    bool omitMechanical = false;
    bool omitPadDrills = false;
    bool useDisplayUnits = false;
    bool useLibraryFootprints = false;
    bool transliterate = false;
    bool noSilkscreen = false;
    double boardThickness = 0;
    double defaultHeight = 0;
};
IdfExportOptions& idfExportOptions();

// What a run of the export shares between the board file and the library file.
struct IdfExportRun {
    bool metric = false;
    int32_t top = 0, bottom = 0, drill = 0;
    double inchesPerBase = 1.0 / 60000;
    int32_t originX = 0, originY = 0;
    TrFile* out = nullptr;
    std::unordered_set<std::string> writtenGeometries;
    // The design's obstacles by owner (a component's negated id, a footprint's id, 0 for the
    // board), in id order: made at the first look, since the export changes no obstacle.
    std::unordered_map<int32_t, std::vector<int32_t>> obstaclesByOwner;
    bool obstaclesIndexed = false;
    struct Outline {
        int32_t obstacle;
        int32_t height;
    };
    std::vector<Outline> placementOutlines;
};
IdfExportRun& idfExportRun();
// The ids of the obstacles the owner holds (IdfExportRun::obstaclesByOwner), in id order.
const std::vector<int32_t>& IdfObstaclesOf(int32_t owner);

void QelToIDF();

// Formatting shared by the two files.
std::string IdfOutName(const std::string& text);
std::string IdfOutLength(double value);
std::string IdfOutX(int32_t x);
std::string IdfOutY(int32_t y);
double IdfOutAngle(int32_t rotation);
void IdfOutRecord(const std::string& line);
double IdfOutDirection(double x0, double y0, double x1, double y1);
int32_t IdfOutCircleSpan(const uint8_t* obstacle);
std::string IdfOutDateText();
// The loop records of an obstacle record (board coordinates, or with `relative` plain lengths
// relative to its owner).
void IdfOutLoop(const uint8_t* obstacle, int label, bool relative = false);
// Pads one text to a width as printf's "%Ns" (right) or "%-Ns" (left) would.
std::string IdfPad(const std::string& text, int width);

// The library file and the per-component texts.
void IdfOutLibraryFile();
std::string IdfOutGeometryName(int32_t component);
std::string IdfOutPartNumber(int32_t component);
bool IdfOutBottomOnly(int32_t footprint);
std::string IdfOutHeight(int32_t component);
std::string IdfOutExtraName(const std::string& text, int n);
// The value of a component's attribute of the name, empty when it has none.
std::string IdfComponentAttribute(int32_t component, const char* name);

} // namespace pcb
