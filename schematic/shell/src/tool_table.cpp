#include "capture/shell/tool_table.h"

#include "capture/cfg_registry.h"
#include "capture/design_document.h"
#include "capture/shell/xilinx_settings.h"

#include "section_keys.h"

#include <string.h>
#include <strings.h>

#include <array>

namespace capture {

namespace {

constexpr const char* interfacesSection = "INTERFACES";

std::unique_ptr<toolDescArray> theToolTable;

struct builtInTool {
    const char* name;
    toolKind kind;
    const char* ext;
    const char* ecoExt; // null: the record keeps what the configuration gave
    std::array<const char*, 5> fileExts;
};

const builtInTool builtInTools[] = {
    {"TORVY", toolKind::layout, ".asc", ".swp", {".net", ".als", ".out", ".dat", ".csd"}},
    {"ZUDUZI", toolKind::simulator, ".cir", nullptr, {".net", ".als", ".out", ".dat", ".csd"}},
    {"XILINX", toolKind::fpga, ".xnf", nullptr, {".xnf", ".als", ".pot", ".pdt", ".ptt"}},
    {"KESTRIN", toolKind::signalIntegrity, ".pcr", nullptr, {".pnt", ".pas", ".pot", ".pdt", ".ptt"}},
};

bool keptInConfiguration(int kind) {
    switch (kind) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
        return false;
    default:
        return true;
    }
}

} // namespace

translatorDef* toolDescArray::find(const char* name) {
    if (!name)
        return nullptr;
    for (const auto& entry : entries_)
        if (entry->name && ::strcasecmp(entry->name->c_str(), name) == 0)
            return entry.get();
    return nullptr;
}

void toolDescArray::fill() {
    forEachSectionKey(interfacesSection, 1, [this](const std::string& name, const std::string& value) {
        auto entry = std::make_unique<translatorDef>(name.c_str());
        entry->kind = static_cast<int>(toolKind::layout);
        entry->parse(value.c_str());
        entries_.push_back(std::move(entry));
    });
    // The built-in formats follow; they always carry their own extensions, so a fresh one is
    // marked changed for each of them.
    for (const builtInTool& tool : builtInTools) {
        auto entry = std::make_unique<translatorDef>(tool.name);
        entry->kind = static_cast<int>(tool.kind);
        entry->setExt(tool.ext);
        if (tool.ecoExt)
            entry->setEcoExt(tool.ecoExt);
        entry->fileExts = tool.fileExts;
        entries_.push_back(std::move(entry));
    }
}

int toolDescArray::save() {
    int failed = 0;
    for (const auto& entry : entries_) {
        if (!entry->changed || !keptInConfiguration(entry->kind) || !entry->name)
            continue;
        // The whole text form: a record with long map file paths does not fit the hundred
        // characters a fixed buffer once gave it, and the cut value lost its last map files.
        const std::string form = entry->formatText();
        if (cfgRegistry::global().writeKey(interfacesSection, entry->name->c_str(), form.c_str(),
                                           form.size() + 1, 1))
            entry->changed = 0;
        else
            ++failed;
    }
    return failed;
}

toolDescArray* toolTable() {
    return theToolTable.get();
}

namespace {
std::unique_ptr<xilinxSettings> theXilinxSettings;
} // namespace

xilinxSettings* fpgaToolSettings() {
    return theXilinxSettings.get();
}

void loadToolTable() {
    theXilinxSettings = std::make_unique<xilinxSettings>();
    theXilinxSettings->load();
    // A design's FPGA family names its libraries through these settings.
    setFamilyLibrariesHook([](const char* family, std::vector<std::string>& out) {
        return theXilinxSettings ? theXilinxSettings->valuesOf(family, out) : familyNotConfigured;
    });
    theToolTable = std::make_unique<toolDescArray>();
    theToolTable->fill();
}

int saveToolTable() {
    return theToolTable ? theToolTable->save() : 0;
}

void releaseToolTable() {
    saveToolTable();
    setFamilyLibrariesHook(nullptr);
    theToolTable.reset();
    theXilinxSettings.reset();
}

} // namespace capture
