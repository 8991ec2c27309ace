#include "capture/shell/tool_table.h"

#include "capture/cfg_registry.h"

#include <string.h>
#include <strings.h>

#include <array>

namespace capture {

namespace {

constexpr const char* interfacesSection = "INTERFACES";
constexpr size_t toolTextSize = 1024;
constexpr size_t toolFormSize = 100;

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
    cfgRegistry& registry = cfgRegistry::global();
    std::array<char, toolTextSize> keys{};
    if (registry.readSectionKeys(interfacesSection, keys.data(), keys.size(), 1)) {
        // NUL-separated names, ended by an empty one; the last name is cut off by the buffer.
        for (const char* key = keys.data(); key < keys.data() + keys.size() && *key;) {
            const std::string name(key, strnlen(key, static_cast<size_t>(keys.data() + keys.size() - key)));
            key += name.size() + 1;
            std::array<char, toolTextSize> value{};
            registry.readKey(interfacesSection, name.c_str(), value.data(), value.size(), 1);
            auto entry = std::make_unique<translatorDef>(name.c_str());
            entry->kind = static_cast<int>(toolKind::layout);
            entry->parse(value.data());
            entries_.push_back(std::move(entry));
        }
    }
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
        char form[toolFormSize];
        entry->format(form, sizeof form);
        if (cfgRegistry::global().writeKey(interfacesSection, entry->name->c_str(), form, sizeof form, 1))
            entry->changed = 0;
        else
            ++failed;
    }
    return failed;
}

toolDescArray* toolTable() {
    return theToolTable.get();
}

void loadToolTable() {
    theToolTable = std::make_unique<toolDescArray>();
    theToolTable->fill();
}

int saveToolTable() {
    return theToolTable ? theToolTable->save() : 0;
}

void releaseToolTable() {
    saveToolTable();
    theToolTable.reset();
}

} // namespace capture
