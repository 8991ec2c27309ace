#pragma once
// Technology analysis: the figures of a board compared with one manufacturing preset of a
// fabricator (a technology), row by row, as the ordering wizard's Technology page and the Analyze
// Design dialog show them. The board's figures are measured by the caller (the shell reads the
// active design) and handed in as DesignFigures, so the rules here run on plain values.

#include <string>
#include <vector>

namespace nimbconfig {
class INimbConfig;
}

namespace pcb::ordering {

using nimbconfig::INimbConfig;

// What was measured on the board. Lengths in inches, the area in square inches.
struct DesignFigures {
    int copperLayers = 0;
    bool hasNets = false;
    double minTraceWidth = 0;   // the narrowest net width (when hasNets)
    double defaultNetWidth = 0; // the header's default width (shown without nets)
    bool spacingMeasured = false;
    double minSpacing = 0;
    bool drillTableEmpty = true;
    double minHole = 0;
    double boardArea = 0, xExtent = 0, yExtent = 0;
    bool cutouts = false; // more than one board outline
    std::string smdSides = "None", maskSides = "None", legendSides = "None";
    std::string viaTechnology = "None"; // "Through Holes", "Blind/Buried Vias", "Microvias" joined by ","
    bool advancedVias = false;
    int drillSizeCount = 0;
    bool metric = false; // the design shows millimetres
};

struct TechnologyAnalysisResult {
    int advancedVias = 0;
    int cutouts = 0;
    double minTraceWidth = 0, minTraceSpacing = 0, minHoleSize = 0; // inches
};

// One row of the result list: label, value in design, pass, description.
struct AnalysisRow {
    std::string label;
    std::string value;
    bool pass = true;
    std::string description;
};

// Inches per preset unit code (0 mils, 1 inches, 2 cm, 3 mm, 4 microns, other mils).
double presetUnitFactor(int unit);

// A value in inches (or square inches) in the design's units: "0.0080 in" / "0.203 mm", or
// with the long names "inches" / "millimeters".
std::string FormatDesignValue(bool isArea, double inches, bool metric, bool longUnitName);

// Fills `rows` (replacing only what changed) and `result`; 1 when every row passes.
int AnalyzeDesignTechnology(const INimbConfig& preset, std::vector<AnalysisRow>& rows, const DesignFigures& design,
                            TechnologyAnalysisResult& result);

// A preset text made lower case and stripped of blanks, as the rows compare them.
std::string presetWord(const INimbConfig& preset, const char* key);

// One row of the Standard Technology Specifications dialog: the property and its value.
struct TechSpecRow {
    std::string property, value;
};

// The properties a standard technology's preset states, in the dialog's order: the finished
// thickness in the design's units, the others as the preset writes them, empty where the preset
// lacks one. No rows without a preset.
std::vector<TechSpecRow> StandardTechSpecRows(const INimbConfig* preset, bool metric);

} // namespace pcb::ordering
