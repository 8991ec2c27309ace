#pragma once
// The IDF import translator: an IDF board file and, optionally, its library file become board
// outlines, keep-outs and regions, placed or updated components and mounting holes of the
// active design. Both files are read whole before the design is touched, so a run that stops
// at a damaged line leaves the design as it was.
#include "idf_reader.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pcb {

struct IdfImportOptions {
    std::string technologyFile; // empty: work on the active design
    std::string boardFile;
    std::string libraryFile; // empty: no library file
    bool centerPlacedParts = false; // kept with the options; the run does not use it
    bool ignoreAllParts = false;
    bool preserveOutlines = false;
    bool excludeHoles = false;
};
IdfImportOptions& idfImportOptions();

// A component outline read from a library file, keyed by geometry name and part number.
struct IdfOutlineDef {
    IdfBox box;
    int32_t height = 0;
    std::vector<IdfCorner> corners;
};
using IdfOutlineTable = std::map<std::pair<std::string, std::string>, IdfOutlineDef>;

// What a board file asks of the design, in file order.
struct IdfPendingObstacle {
    std::string prefix;
    uint8_t kind = 0;
    int side = 0; // 0 all layers, 1 top, 2 bottom, 3 both
    int32_t width = 0;
    std::vector<IdfCorner> corners;
};
struct IdfPendingPlacement {
    std::string refdes, geometry, partNumber;
    int32_t x = 0, y = 0;
    int16_t rotation = 0; // arc minutes, 0..21599
    uint16_t flags = 0;   // 0x200 bottom, 0x20 fixed, 0x4 unplaced
};
struct IdfPendingHole {
    int32_t x = 0, y = 0, diameter = 0;
    int16_t plating = 0; // 2 non-plated
};
struct IdfPendingHoles {
    std::vector<IdfPendingHole> holes;
};

using IdfAction = std::variant<IdfPendingObstacle, IdfPendingPlacement, IdfPendingHoles>;

struct IdfImportPlan {
    std::vector<IdfAction> actions; // in file order
    IdfOutlineTable outlines;
};

// The run: messages and result code in the translator state.
void IdfToQel();

// Readers (on the current input file) that fill the plan.
void IdfReadLibraryFile(IdfImportPlan& plan);
void IdfReadBoardFile(IdfImportPlan& plan);
void IdfReadPlacement(IdfImportPlan& plan);
void IdfReadDrilledHoles(IdfImportPlan& plan);

// Writers that apply the plan to the active design.
void IdfApplyPlan(const IdfImportPlan& plan);
// Set when a placement moved or turned an existing component: its connections need repair.
bool& idfMovedFlag();
void IdfCreateObstacle(const IdfPendingObstacle& obstacle);
// The library footprint of each geometry name, found or made once per run.
using IdfLibraryFootprints = std::map<std::string, int32_t>;
void IdfPlaceComponent(const IdfPendingPlacement& placement, const IdfOutlineTable& outlines,
                       IdfLibraryFootprints& libraryFootprints);
// Deletes every component named MTHOLE..., from the highest number down.
void IdfDeleteMountingHoles();
void IdfCreateMountingHole(int32_t x, int32_t y, int32_t diameter, int16_t plating);
int32_t IdfHoleFootprint(int16_t plating, int32_t diameter, const std::string& name);
int32_t IdfHolePadstack(int16_t plating, int32_t diameter);
// The drill layer: the padstacks' reference layer, else the layer named (or nicknamed) DRL; 0
// when the design has neither.
int32_t IdfDrillLayer();

} // namespace pcb
