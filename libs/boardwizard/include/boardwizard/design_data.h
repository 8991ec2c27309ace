#pragma once
// CPCBDesignData: everything the new-board wizard collects (form factor, size, units, origin,
// tooling holes, technology, trace settings, the paths of the board, the DXF drawing and the
// netlist), the five technology template databases it works on, unit conversions, the board
// size check against the technology's limits, and the user's choices kept from one run to the
// next in the suite's registry.

#include <array>
#include <cstdint>
#include <string>

namespace nimbconfig {
class INimbConfig;
}

namespace boardwizard {

// The base units of the templates and what goes with them.
struct UnitSet {
    double baseInches;              // one base unit in inches
    int32_t defaultSize;            // default side of the board
    int32_t defaultUnits;           // display units of a first run
    std::array<int32_t, 10> widths; // standard trace widths
    int32_t holeOffset, holeDiameter;
    std::array<int32_t, 4> tools;         // tool diameters
    std::array<const char*, 4> toolNames; // their footprints
};
extern const UnitSet ImperialUnits; // 1/60000 inch
extern const UnitSet MetricUnits;   // 10 nanometres

// Display units: 0 mils, 1 inches, 2 centimetres, 3 millimetres, 4 microns.
enum DisplayUnits : int32_t {
    UnitMils = 0,
    UnitInches = 1,
    UnitCentimetres = 2,
    UnitMillimetres = 3,
    UnitMicrons = 4
};
// Display units per base unit of the unit set.
double BaseUnitSize(const UnitSet& set, int32_t units);

struct ToolingHole {
    int32_t enabled = 1;
    int32_t offsetX = 0, offsetY = 0; // inward from the hole's corner to the hole's edge
    int32_t diameter = 0;
};

class CPCBDesignData {
public:
    // Loads the five templates and the user's last choices. netlistPath may be null.
    CPCBDesignData(int calledFromLayoutEditor, const char* netlistPath);
    // Saves the choices and deletes the template databases.
    virtual ~CPCBDesignData();
    CPCBDesignData(const CPCBDesignData&) = delete;
    CPCBDesignData& operator=(const CPCBDesignData&) = delete;

    virtual void Load();
    virtual void Save();

    int formFactorType = 0; // 0 drawn by the wizard, 1 from a DXF file, 2 drawn later
    std::string dxfPath;
    int technology = 1;
    int standardTechnology = 1;
    int32_t units = UnitMils;
    int origin = 0;    // 0 lower left, 1 lower right, 2 upper left, 3 upper right
    int precision = 2; // 1 to 4 decimals
    int32_t sizeX = 0, sizeY = 0;
    std::array<ToolingHole, 4> holes;
    int32_t ffMinTraceWidth = 0, ffMinTraceSpacing = 0;
    std::array<std::string, 5> databaseNames;
    int calledFromLayoutEditor = 0;
    std::string outputPath;
    int hasNetlist = 0;
    std::string netlistPath;
    const UnitSet* unitSet = &MetricUnits;

    double BaseUnitSize() const { return boardwizard::BaseUnitSize(*unitSet, units); }
    std::string UnitsName(bool lowerCase) const;
    std::string UnitsAbbreviation() const;
    int DisplayDecimals() const { return precision + 1; }
    int DisplayWidth() const;
    std::string FormatValue(double value, bool withUnits) const;
    std::string TechnologyName() const;
    double toDisplay(int32_t base) const { return base * BaseUnitSize(); }
    int32_t toBase(double display) const;

    // Whether X by Y (display units) fits the limits of the current technology's preset; when
    // not, the sides of the smallest allowed square in corrected X and Y (when asked).
    int CheckBoardLimits(double x, double y, double* correctedX = nullptr,
                         double* correctedY = nullptr) const;
    // Whether a board of X by Y display units fits the design's coordinate space.
    bool FitsWorkspace(double x, double y) const;

    // Tooling holes as the grid shows them: relative to the origin corner, display units.
    double shownHoleX(int hole) const;
    double shownHoleY(int hole) const;
    void SetHoleX(int hole, double value);
    void SetHoleY(int hole, double value);
    void SetHoleDiameter(int hole, double value);

    // The template database of a kind (-1: the technology's) active, the host's remembered
    // when called from the layout editor; false when that template was not loaded.
    bool SelectDatabase(int kind = -1);
    void RestoreDatabase();
    // The database name of a technology kind (empty when its template could not be loaded).
    const std::string& databaseOf(int kind) const;

private:
    uint8_t hostDatabase_ = 0;
};

// A preset's length (in its own units) in base units.
int32_t presetToBase(const nimbconfig::INimbConfig& preset, const UnitSet& set, double value);

} // namespace boardwizard
