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
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_writers/simulator_netlist.h"
#include "capture/schematic.h"
#include "capture/signal_integrity/parasitics_file.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/si_settings.h"
#include "capture/simulation/simulator_lines.h"
#include "capture/translator_def.h"
#include "platform/paths.h"

#include <cstdlib>
#include <map>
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

// The parasitics step of a signal-integrity run in native mode: the design's extraction file
// for the signals chosen for simulation (all of them when none is chosen); its messages go to
// the netlist log.
std::function<int(flatDesign&, const std::filesystem::path&, std::string&)>
parasiticsStep(const siSettings& si) {
    std::vector<si::signalEntry> entries;
    for (const std::string& name : si.simulateSignals)
        entries.push_back({name, true});
    const std::string minLength = si.mindelay;
    return [entries, minLength](flatDesign& flat, const std::filesystem::path& ptp, std::string& text) {
        si::parasiticsRequest request;
        request.schematicPath = std::filesystem::path(ptp).replace_extension(".sch");
        request.entries = entries.empty() ? nullptr : &entries;
        request.minLength = minLength;
        request.ptpPath = ptp;
        si::siMessages messages;
        const int rc = si::writeParasiticsFile(request, flat, messages);
        for (const si::siMessage& m : messages.list)
            netlistLog::instance().reportText(m.code, m.text.c_str(), -1, -1);
        if (rc != -1)
            si::appendParasitics(text, ptp);
        return rc;
    };
}

// The writer's settings for a run on the root: its files, set-ups and settings.
simulatorWriterSettings settingsOfRoot(schematic& root, const translatorDef& def,
                                       const std::filesystem::path& output, analysisSet& analysis) {
    simulatorWriterSettings settings;
    if (!output.empty())
        settings.designPath = output;
    else if (!root.filePath.empty())
        settings.designPath = platform::toNativePath(root.filePath);
    if (def.kind == nlkind::signalIntegrity) {
        settings.netlistExtension = ".pnt";
        settings.aliasExtension = ".pas";
    }
    if (def.fileExts[0])
        settings.netlistExtension = def.fileExts[0];
    if (def.fileExts[1])
        settings.aliasExtension = def.fileExts[1];
    settings.subcircuitMode = def.kind == nlkind::simulatorBlock;
    if (const char* templates = root.attributeValue("UseTemplates"))
        settings.templateList = templates;
    siSettings si; // the defaults unless the design has the section
    if (const designDocumentData* data = designDataIf(root)) {
        analysis.readLines(data->analysis.lines(), root.getMessageLog());
        if (data->si)
            si.readLines(data->si->lines());
    }
    settings.siExternal = si.externalMode();
    settings.siFile = si.pcbfile;
    if (def.kind == nlkind::signalIntegrity)
        settings.parasitics = parasiticsStep(si);
    settings.analysis = &analysis;
    settings.largeResistor = cfg::LargeResistor.c_str();
    settings.sortPins = subcircuitSettingOn("SortPin");
    settings.localizeHiddenPins =
        !settingValue("SUBCKT SETTING", "LocalizeHiddenPin").empty() &&
        strcasecmp(settingValue("SUBCKT SETTING", "LocalizeHiddenPin").c_str(), "no") != 0;
    settings.multiDeviceSubcircuits = subcircuitSettingOn("CreateSubcktForMultDevice");
    settings.iniPath = cfgRegistry::global().filePath();
    settings.iniLines = netlistSectionLines();
    return settings;
}

// The netlist text of a hierarchical run being built, by root, until its circuit file is written.
struct pendingHierRun {
    std::string netlist;
    std::vector<std::string> equivalences; // the root's equivalent node groups
};
std::map<const schematic*, pendingHierRun>& pendingHierNetlists() {
    static std::map<const schematic*, pendingHierRun> pending;
    return pending;
}

class simulatorTableWriter final : public netlistWriter {
public:
    int write(netlistWriteContext& context) override {
        schematic& root = context.design;
        analysisSet analysis;
        simulatorWriterSettings settings = settingsOfRoot(root, context.def, context.outputPath, analysis);
        settings.timeStamp = context.timeStamp;
        settings.progress = context.progress;
        const schematic& netlisted = context.node ? *context.node : root;
        settings.schematicFpga = netlisted.isXilinxImplementation() != 0;
        if (const char* impl = netlisted.implementation())
            settings.schematicImplementation = impl;
        settings.instancePath = netlisted.instancePathText();
        if (!context.node) {
            zuduziNetlist writer(context.def, std::move(settings));
            return writer.writeNetlist(context.flat);
        }

        // One schematic of a hierarchical run: its lines join the root's netlist text.
        schematic& node = *context.node;
        hierNodeSettings nodeSettings;
        nodeSettings.isRoot = &node == &root;
        nodeSettings.schematicPath = platform::toNativePath(node.filePath);
        nodeSettings.subcircuitName = makeIdentifier(platform::toNativePath(node.filePath).stem().string());
        if (const char* global = root.attributeValue("MakeDotParamGlobal"))
            nodeSettings.paramGlobal = strcasecmp(global, "yes") == 0 || std::atoi(global) != 0;
        for (const auto& [name, parameters] : context.flat.context.run.subcircuitParameters)
            if (name == subcircuitParameterKey(nodeSettings.subcircuitName) && !parameters.empty()) {
                nodeSettings.parameters = "PARAMS:";
                for (const auto& [n, v] : parameters)
                    if (!n.empty() && !v.empty())
                        nodeSettings.parameters += " " + n + "=" + v;
            }
        pendingHierRun& run = pendingHierNetlists()[&root];
        std::string& netlist = run.netlist;
        if (nodeSettings.isRoot)
            netlist.clear();
        zuduziNetlist writer(context.def, std::move(settings));
        aliasMapper closed;
        closed.closeAliasFile(); // a mapper without its object ignores every write
        const int status = writer.writeSchematic(context.flat, nodeSettings,
                                                 context.aliases ? *context.aliases : closed, netlist);
        if (nodeSettings.isRoot)
            run.equivalences = std::move(nodeSettings.equivalences);
        for (const std::string& line : nodeSettings.topLevelLines)
            root.addGlobalNetlistLine(line);
        for (const std::string& file : nodeSettings.circuitIncludes)
            root.addCircuitInclude(file);
        root.keepProbeMarkers(context.flat.markers());
        return status;
    }

    int writeCircuitFile(hierCircuitContext& context) override {
        schematic& root = context.root;
        analysisSet analysis;
        simulatorWriterSettings settings = settingsOfRoot(root, context.def, {}, analysis);
        settings.timeStamp = context.timeStamp;
        zuduziNetlist writer(context.def, std::move(settings));
        auto pending = pendingHierNetlists().find(&root);
        pendingHierRun run;
        if (pending != pendingHierNetlists().end()) {
            run = std::move(pending->second);
            pendingHierNetlists().erase(pending);
        }
        const std::string& netlist = run.netlist;
        if (context.def.kind == nlkind::lvs)
            return writer.commitHierFiles(netlist);
        const int status =
            writer.writeHierCircuitFile(root.globalNetlistLines, root.circuitIncludes, root.probeMarkers,
                                        run.equivalences, context.aliasSource);
        if (status && status != nlcode::warnings)
            return status;
        if (int rc = writer.commitHierFiles(netlist))
            return rc;
        return status;
    }
};

} // namespace

void registerSimulatorWriters(netlistWriterTable& table) {
    for (int kind : {nlkind::simulator, nlkind::simulatorBlock, nlkind::signalIntegrity, nlkind::lvs})
        table.setKindWriter(kind, [] { return std::make_unique<simulatorTableWriter>(); });
}

} // namespace capture
