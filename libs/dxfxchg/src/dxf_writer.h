#pragma once
// The DXF writer: the active design as an ASCII DXF file of release 12, with padstacks and
// footprints as blocks, through the atomic writer.
#include "dxf_mapping.h"

#include "dxfxchg/dxf_groups.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dxfxchg {

struct DxfExportOptions {
    std::string outputPath;
    bool hollowPads = false;
    bool projectionPlots = false;
    bool omitCrossHairs = false;
    double textHeightPercent = 75;
};

// What one export shares between its parts.
struct ExportRun {
    DxfExportOptions options;
    std::optional<MappingList> layer, text, obstacle, mechanical, copper, tracks;
    std::vector<std::string> padstackBlocks;  // by padstack number
    std::vector<std::string> footprintBlocks; // by footprint number
    int32_t layerCount = 0;
    std::string out;
    // Projection plots: the DXF layer of each drill plot, in list order.
    std::vector<std::string> drillPlotLayers;
};

// Reads the mapping sections and writes the file; reports end the run.
void ExportDxf(ExportRun& run);

std::string SanitizeBlockName(const std::string& name);
// Makes the name unique (case-insensitive) among the names given so far.
std::string UniqueBlockName(const std::vector<std::string>& table, size_t number, std::string name,
                            const char* tooMany);
// The bulge of the arc from s to e about m; ccw when counter-clockwise.
double ArcBulge(double sx, double sy, double ex, double ey, double mx, double my, bool ccw);

void WriteDxfBlocks(ExportRun& run);
// Projection plots: the drill spans, and the ENTITIES section of flattened layers.
void ClassifyDrillSpans(ExportRun& run);
void WriteProjectionEntities(ExportRun& run);
// One obstacle in board coordinates on the given DXF layer; true when it was a board outline.
bool WriteProjectionObstacle(ExportRun& run, const uint8_t* record, const std::string& layer);
std::string DesignLayerName(int32_t layer);

} // namespace dxfxchg
