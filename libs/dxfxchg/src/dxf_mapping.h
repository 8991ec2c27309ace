#pragma once
// The mapping file (qeldxf.ini): which DXF layer each design layer or target goes to, and the
// numeric settings of a conversion.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dxfxchg {

// The eight numeric settings, in file order.
enum MappingSetting {
    DefaultTrackWidth,
    OverrideTrackWidth,
    DefaultPourWidth,
    OverridePourWidth,
    CaptureRange,
    UnitsDivisor,
    XOffset,
    YOffset,
    SettingCount
};
using MappingSettings = std::array<double, SettingCount>;
MappingSettings DefaultMappingSettings();

inline constexpr uint8_t MappingSeen = 0x1;
inline constexpr uint8_t MappingDeclaring = 0x2;

struct MappingEntry {
    std::string dxfLayer;
    std::string key;
    std::string compName, footprintName;
    double originX = 0, originY = 0, rotation = 0;
    MappingSettings settings{};
    uint8_t flags = 0;
    int32_t group = 0;
    int32_t subtype = 0;
    uint16_t kind = 0; // category mask: 1 texts, 2 lines and polylines, 4 circles
    int32_t layer = 0;
    int32_t next = -1; // next entry of the same DXF layer (import)
};

struct MappingList {
    std::vector<MappingEntry> entries;
};

// The settings read last, kept for the conversion.
struct MappingGlobals {
    MappingSettings settings = DefaultMappingSettings();
};
MappingGlobals& mappingGlobals();

// Fails the run unless the file has [VERSION] with INI_VERSION = 2.00.
void CheckMappingVersion(const std::string& path);
// One section for the export; none (with a warning) when the file has no such section.
std::optional<MappingList> ReadMappingSection(const std::string& path, const char* name);
// The whole file for the import: entries keyed by DXF layer, chained per DXF layer.
MappingList ReadImportMapping(const std::string& path);

// The design layer, category mask, target code and group number a key names; `component` says
// whether the entry takes the current component, `toHead` whether it is tried first.
void ApplyKeyTarget(MappingEntry& e, const std::string& key, int32_t group, uint16_t sectionKind,
                    int32_t sectionSubtype, bool& component, bool& toHead);

// A list of DXF files, each with the target of all its entities: every file line calls
// `importFile`; numeric settings go to `onSetting` as they come.
void RunListFile(const std::string& path, const std::function<void(int setting, double value)>& onSetting,
                 const std::function<void(const std::string& dxf, const MappingEntry& target, uint16_t cls)>& importFile);

const MappingEntry* FindMappingByDxfLayer(const MappingList* list, const std::string& name);
const MappingEntry* FindMappingByKey(const MappingList* list, const std::string& name);

} // namespace dxfxchg
