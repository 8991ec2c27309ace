#pragma once
// The rows of packages, layers and padstacks that the packages, layers and padstacks panes fill
// their rows from, and the texts of pad shapes and layer types. Readers only: every field's
// mixed flag stays clear.

#include "pcb/panes/part_fields.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pcb::panes {

struct PackagePinRow {
    RowField<int32_t> index; // 1 for the first pin
    RowField<std::string> number;
    RowField<int32_t> gate;
    RowField<std::string> name;
    RowField<int32_t> group;
    RowField<std::string> type; // "Source", "Load", "Terminator" or "None"
};

struct PackageRow {
    RowField<std::string> name;
    RowField<bool> sameFlag; // pins and gates swap within the component only
    std::vector<PackagePinRow> pins;
};

struct LayerRow {
    RowField<std::string> name, nickname, type, mirror, library;
};

struct PadstackLayerRow {
    RowField<std::string> layer, shape;
    RowField<int32_t> value, width, height, xOffset, yOffset;
    RowField<bool> flag; // the pad is switched off
};

struct PadstackRow {
    RowField<std::string> name;
    RowField<bool> flags[4];              // bits 0x02, 0x01, 0x04 and 0x08 of the padstack's flags
    std::vector<PadstackLayerRow> layers; // layers 1 to the design's layer count
};

// The padstacks a pad may take, as the padstack cells offer them: the design's ("NAME [Local]"),
// then those of the padstack libraries of the INI section PADSTACK_LIB ("NAME [entry]"), each
// from one above its file's reserved padstacks. The libraries are read once into `cache` (a
// library whose names cannot be loaded ends the reading; what was read stays).
using PadstackCache = std::vector<std::pair<std::string, std::string>>;
std::vector<std::string> padstackList(PadstackCache& cache);

// `package` is a whole package record (header and pins).
void FillPackageRows(PackageRow& row, const uint8_t* package);
// `global`: the row of the global layer, whatever the record.
void FillLayerRow(bool global, const uint8_t* layer, LayerRow& row);
void FillPadstackRows(PadstackRow& row, const uint8_t* padstack);

std::string PadShapeName(int shape);             // "Undefined" for an unknown shape
int PadShapeFromName(const std::string& text);   // 1..7, 0 when none
const std::vector<std::string>& padShapeNames(); // "Round" ... "Annular", "Undefined"
std::string LayerTypeName(int16_t layerFlags);   // "Routing" when no type bit is set
const std::vector<std::string>& layerTypeNames();

} // namespace pcb::panes
