// The simulator netlist writers in the writer table: kind 1 (a simulator netlist of the whole
// design) and kind 7 (one block written as a subcircuit). Each run reads the root's analysis
// set-ups from its "@analysis" section, its signal-integrity settings and the settings file's
// lines for the circuit file.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/design_document.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/simulator_netlist.h"
#include "capture/schematic.h"
#include "capture/simulation/analysis_set.h"
#include "capture/translator_def.h"
#include "platform/paths.h"

#include <strings.h>

namespace capture {

namespace {

constexpr size_t kSettingLength = 1024;
constexpr int kMostIniLines = 10000;

std::string settingValue(const char* section, const char* key) {
    char buffer[kSettingLength] = {};
    const char* value = cfgRegistry::global().readKey(section, key, buffer, sizeof buffer, 0);
    return value ? std::string(value) : std::string();
}

// LINE1, LINE2, ... of the section, up to the first missing or empty one.
std::vector<std::string> netlistSectionLines() {
    std::vector<std::string> lines;
    for (int i = 1; i <= kMostIniLines; ++i) {
        std::string value = settingValue("ZUDUZI NETLIST", ("LINE" + std::to_string(i)).c_str());
        if (value.empty())
            break;
        lines.push_back(std::move(value));
    }
    return lines;
}

// On unless the setting is "no" (a missing or empty one counts as on).
bool subcircuitSettingOn(const char* key) {
    return strcasecmp(settingValue("SUBCKT SETTING", key).c_str(), "no") != 0;
}

class simulatorTableWriter final : public netlistWriter {
public:
    int write(netlistWriteContext& context) override {
        schematic& root = context.design;
        simulatorWriterSettings settings;
        if (!context.outputPath.empty())
            settings.designPath = context.outputPath;
        else if (!root.filePath.empty())
            settings.designPath = platform::toNativePath(root.filePath);
        if (context.def.fileExts[0])
            settings.netlistExtension = context.def.fileExts[0];
        if (context.def.fileExts[1])
            settings.aliasExtension = context.def.fileExts[1];
        settings.subcircuitMode = context.def.kind == nlkind::simulatorBlock;
        if (const char* templates = root.attributeValue("UseTemplates"))
            settings.templateList = templates;
        analysisSet analysis;
        if (const designDocumentData* data = designDataIf(root)) {
            analysis.readLines(data->analysis.lines(), root.getMessageLog());
            if (data->si) {
                settings.siExternal = data->si->value("opmode") == "1";
                settings.siFile = data->si->value("pcbfile");
            }
        }
        settings.analysis = &analysis;
        settings.largeResistor = cfg::LargeResistor.c_str();
        settings.sortPins = subcircuitSettingOn("SortPin");
        settings.iniPath = cfgRegistry::global().filePath();
        settings.iniLines = netlistSectionLines();
        settings.timeStamp = context.timeStamp;
        settings.progress = context.progress;
        zuduziNetlist writer(context.def, std::move(settings));
        return writer.writeNetlist(context.flat);
    }
};

} // namespace

void registerSimulatorWriters(netlistWriterTable& table) {
    for (int kind : {nlkind::simulator, nlkind::simulatorBlock})
        table.setKindWriter(kind, [] { return std::make_unique<simulatorTableWriter>(); });
}

} // namespace capture
