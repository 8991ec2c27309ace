// The flat simulator netlist.

#include "capture/netlist_writers/simulator_netlist.h"

#include "capture/netlist/flat_design.h"
#include "capture/netlist/net_naming.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/simulator_lines.h"
#include "capture/string_table.h"
#include "capture/name_stepping.h"
#include "capture/translator_def.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

void registerSimulatorStrings() {
    static const bool registered = [] {
        static const resString texts[] = {
            {simcode::cannotOpen, "Cannot open file "},
            {simcode::siSameName, "In Kestrin external mode, schematic and layout file names cannot be the same"},
            {simcode::noModel, "Part '%s' does not have a simulation model"},
            {simcode::modelNoTemplate, "Part '%s' not included in simulation.  Has a MODEL but no TEMPLATE attribute."},
            {simcode::noTemplate, "Part '%s' not included in simulation. Template attribute is undefined."},
            {simcode::optParamTwice, "OPTPARAM symbol already found.  Ignoring this OPTPARAM symbol"},
            {simcode::optParamNotTop, "OPTPARAM symbol must be in top schematic.  Ignoring this OPTARAM symbol"},
            {simcode::notAvailable, "This netlist format is not available: "},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

namespace {

constexpr size_t kTemplateBuffer = 4096;
constexpr int kOptimizerSets = 8;

void keepFirstCode(int& result, int code) {
    if (!result && code)
        result = code;
}

std::vector<std::string> splitTemplateList(const std::string& text) {
    std::vector<std::string> names;
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) {
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty())
            names.push_back(name);
    }
    if (names.empty())
        names.push_back("template");
    return names;
}

bool isCommandText(const std::string& text) {
    return !text.empty() && (text[0] == '.' || std::strchr("@?~#&", text[0]) != nullptr);
}

bool equalsNoCase(const std::optional<std::string>& value, const char* text) {
    return value && strcasecmp(value->c_str(), text) == 0;
}

std::string fileSlurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A sibling of the target that the alias library writes, removed when the run ends.
class stagedAliasFile {
public:
    explicit stagedAliasFile(const fs::path& target)
        : path_(target.parent_path() / ("." + target.filename().string() + ".building")) {}
    ~stagedAliasFile() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

std::string circuitFileHeader(const std::string& schematicPath, int kind, int64_t timeStamp) {
    std::string out = "* " + schematicPath + (kind == 2 ? " - with Parasitics" : "") + "\n\n";
    out += "* Brevane Version 16.6.0\n";
    const std::time_t t = static_cast<std::time_t>(timeStamp);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &local);
    out += std::string("* ") + stamp + "\n\n\n";
    return out;
}

void zuduziNetlist::writeSubcktHeader(std::string& out, const std::string& name, const flatConnectorList& connectors,
                                      bool sortPins, const std::string& parameters, std::vector<std::string>* pins) {
    if (pins)
        pins->clear();
    std::vector<std::string> taken;
    for (const auto& c : connectors) {
        if (c->kind != 'h')
            continue;
        for (const memberPin& m : c->group.members) {
            if (!m.ref || m.name == "0" || std::find(taken.begin(), taken.end(), m.name) != taken.end())
                continue;
            auto at = taken.end();
            if (sortPins)
                at = std::find_if(taken.begin(), taken.end(),
                                  [&m](const std::string& t) { return naturalCompare(t.c_str(), m.name.c_str()) > 0; });
            taken.insert(at, m.name);
        }
    }
    std::string header = ".SUBCKT " + name + " ";
    for (const std::string& t : taken) {
        header += t + " ";
        if (pins)
            pins->push_back(t);
    }
    if (!parameters.empty())
        header += parameters;
    out += "\n";
    writeWrappedLine(out, header);
}

void zuduziNetlist::writeExternalPorts(std::string& out, const flatConnectorList& connectors) {
    std::vector<std::string> written;
    for (const auto& c : connectors) {
        if (!c->external && c->kind != 'h')
            continue;
        std::string direction = c->external.value_or("");
        if (!c->external) {
            const char erc = c->group.erc;
            direction = std::strchr("ceho", erc) ? "OUTPUT" : std::strchr("ip", erc) ? "INPUT" : "BIDIRECTIONAL";
        }
        for (const memberPin& m : c->group.members) {
            const flatNet* net = m.ref ? static_cast<const flatNet*>(m.ref->net) : nullptr;
            if (!net || (net->flags & (netflag::tiedHi | netflag::tiedLo)))
                continue;
            const std::string netName = net->storedName();
            if (std::any_of(written.begin(), written.end(),
                            [&](const std::string& w) { return strcasecmp(w.c_str(), netName.c_str()) == 0; }))
                continue;
            written.push_back(netName);
            out += ".EXTERNAL " + direction + " " + netName + "\n";
        }
    }
    out += "\n\n";
}

void zuduziNetlist::writePortStimuli(std::string& out, const flatConnectorList& connectors) {
    std::vector<std::string> used;
    for (const auto& c : connectors) {
        std::string stimulus;
        if (!c->autoStimulusText(stimulus) || stimulus.empty())
            continue;
        if (std::any_of(used.begin(), used.end(),
                        [&](const std::string& u) { return strcasecmp(u.c_str(), c->name.c_str()) == 0; }))
            continue;
        if (used.empty())
            out += "** AutoGenerated Stimuli from Hierarchical ports **\n";
        used.push_back(c->name);
        writeWrappedLine(out, stimulus);
    }
    if (!used.empty())
        out += "\n\n";
}

zuduziNetlist::zuduziNetlist(const translatorDef& def, simulatorWriterSettings settings)
    : kind_(def.kind), settings_(std::move(settings)) {
    if (def.ext && !def.ext->empty())
        settings_.circuitExtension = *def.ext;
}

zuduziNetlist::~zuduziNetlist() = default;

fs::path zuduziNetlist::circuitFile() const {
    return fs::path(settings_.designPath).replace_extension(settings_.circuitExtension);
}
fs::path zuduziNetlist::netlistFile() const {
    return fs::path(settings_.designPath).replace_extension(settings_.subcircuitMode ? ".sub" : settings_.netlistExtension);
}
fs::path zuduziNetlist::aliasFile() const {
    return fs::path(settings_.designPath).replace_extension(settings_.aliasExtension);
}

std::string zuduziNetlist::templateNameOf(const flatPart& part, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        for (const flatAttr& a : part.attrs)
            if (strcasecmp(a.name.c_str(), n.c_str()) == 0)
                return n;
    return "template";
}

int zuduziNetlist::writeOptimizerParamFile(const flatPart& part) {
    netlistLog& log = netlistLog::instance();
    if (optimizerSeen_) {
        log.warning(simcode::optParamTwice, nullptr, part.x, part.y, part.page);
        return simcode::optParamTwice;
    }
    if (part.location) {
        log.warning(simcode::optParamNotTop, nullptr, part.x, part.y, part.page);
        return simcode::optParamNotTop;
    }
    optimizerSeen_ = true;
    const bool current = settings_.analysis && settings_.analysis->optimizerParamsEnabled();
    optimizerParams_ = "* Optimizer Parameters *\n\n";
    for (int i = 1; i <= kOptimizerSets; ++i) {
        const std::string n = std::to_string(i);
        auto name = part.attribute("name" + n);
        if (!name)
            break;
        std::string value = part.attribute((current ? "curval" : "initval") + n).value_or("0");
        optimizerParams_ += ".param " + *name + " = " + value + "\n";
    }
    writeIncludeLine(circuit_, fs::path(settings_.designPath).replace_extension(".par").filename().string());
    return 0;
}

int zuduziNetlist::writeNetlist(flatDesign& flat) {
    registerSimulatorStrings();
    netlistLog& log = netlistLog::instance();
    circuit_.clear();
    netlist_.clear();
    aliasText_.clear();
    subcircuitDefinitions_.clear();
    optimizerParams_.clear();
    optimizerSeen_ = false;
    int result = 0;

    if (settings_.designPath.empty()) {
        log.report(simcode::cannotOpen, "<new>", -1, -1);
        return simcode::cannotOpen;
    }
    const std::vector<std::string> templateNames = splitTemplateList(settings_.templateList);
    const stagedAliasFile staged(aliasFile());
    aliasMapper aliases;
    if (!aliases.openAliasFile(staged.path().string(), "w")) {
        log.report(simcode::cannotOpen, aliasFile().string().c_str(), -1, -1);
        return simcode::cannotOpen;
    }

    const std::string schematicPath = settings_.designPath.string();
    circuit_ = circuitFileHeader(schematicPath, kind_, settings_.timeStamp);
    if (settings_.siExternal && !settings_.siFile.empty()) {
        if (strcasecmp(fs::path(settings_.siFile).replace_extension().string().c_str(),
                       fs::path(settings_.designPath).replace_extension().string().c_str()) == 0) {
            log.report(simcode::siSameName, nullptr, -1, -1);
            keepFirstCode(result, simcode::siSameName);
        }
        writeIncludeLine(circuit_, fs::path(settings_.siFile).replace_extension(".net").string());
        circuit_ += "\n";
    }

    const std::string subcircuitName = makeIdentifier(settings_.designPath.stem().string());
    if (settings_.subcircuitMode) {
        netlist_ += "* Brevane Subcircuit *\n\n";
        writeSubcktHeader(netlist_, subcircuitName, flat.connectors(), settings_.sortPins, {}, nullptr);
    } else {
        netlist_ += "* Brevane Netlist *\n\n";
        writeExternalPorts(netlist_, flat.connectors());
        writePortStimuli(netlist_, flat.connectors());
    }

    const size_t partCount = flat.parts.size();
    size_t index = 0;
    for (const auto& owned : flat.parts.parts) {
        flatPart& part = *owned;
        const size_t position = index++;
        const std::string templateName = templateNameOf(part, templateNames);
        const bool packaged = (part.flags & partflag::packaged) != 0;
        const bool fpga = (part.flags & partflag::fpga) != 0;
        const bool pld = (part.flags & partflag::pld) != 0;
        const std::string refdes = part.attribute("refdes").value_or("");
        if (packaged && !fpga) {
            if (pld) {
                log.report(simcode::notAvailable, ("PLD part " + refdes).c_str(), part.x, part.y, part.page);
                keepFirstCode(result, simcode::notAvailable);
            } else if (equalsNoCase(part.attribute("Model"), "*NOMODEL*")) {
                part.reportAt(simcode::noModel, "Part '" + refdes + "' does not have a simulation model", true);
            } else if (auto templ = part.attribute(templateName)) {
                if (settings_.progress && partCount)
                    settings_.progress->setPercent(static_cast<int>(100 * position / partCount));
                std::string expanded, line, pinMap, element, hier;
                flatPart::pinLists lists;
                keepFirstCode(result, part.expandTemplate(*templ, expanded, kTemplateBuffer, nullptr, nullptr));
                keepFirstCode(result, part.expandPinList(expanded, line, pinMap, &element, &hier, &lists,
                                                         &flat.nets(), &flat.parts));
                if (isCommandText(line)) {
                    circuit_ += line + "\n";
                } else {
                    writeWrappedLine(netlist_, line);
                    aliases.writeLine(pinMap);
                }
            } else if (equalsNoCase(part.attribute("part"), "OPTPARAM")) {
                writeOptimizerParamFile(part);
            } else if (!equalsNoCase(part.attribute("Model"), "*IGNORE*")) {
                if (part.hasValue("Model"))
                    part.reportAt(simcode::modelNoTemplate,
                                  "Part '" + refdes + "' not included in simulation.  Has a MODEL but no TEMPLATE attribute.",
                                  true);
                else
                    part.reportAt(simcode::noTemplate,
                                  "Part '" + refdes + "' not included in simulation. Template attribute is undefined.",
                                  true);
            }
        }
        const bool blankTemplate = part.hasAttribute(templateName) && !part.hasValue(templateName);
        if (fpga || !packaged || (pld && part.hasAttribute(templateName)) || blankTemplate) {
            std::string line, element, hier;
            flatPart::pinLists lists;
            keepFirstCode(result, part.deviceBlockLine(line, false, &element, &hier, &lists));
            aliases.addDevice(element, std::string(), hier, lists.pinNames, lists.nodeNames);
        }
    }

    flat.nets().forEachLive([&](flatNet& net) { writeAliases(net, aliases, false, true); });
    aliases.closeAliasFile();
    aliases.openAliasFile(staged.path().string(), "r");
    aliasText_ = fileSlurp(staged.path());

    circuit_ += "\n** Analysis setup **\n";
    if (settings_.analysis)
        keepFirstCode(result, settings_.analysis->writeNetlistCommands(circuit_, aliases, log.log()));
    if (flat.context.viewPointFlag)
        circuit_ += ".OP\n";
    circuit_ += "\n\n";
    circuit_ += "* From [ZUDUZI NETLIST] section of " + settings_.iniPath + ":\n";
    for (const std::string& l : settings_.iniLines)
        writeCommandLine(circuit_, l + "\n");
    circuit_ += "\n";
    writeIncludeLine(circuit_, netlistFile().filename().string());
    circuit_ += "\n\n";

    if (!flat.context.unmodeledPins.empty()) {
        netlist_ += "\n** Floating/unmodeled pin fixups **\n";
        int counter = 1;
        for (const memberPin* pin : flat.context.unmodeledPins)
            if (pin && pin->ref && pin->ref->net)
                writeTieOffResistor(*pin->ref->net, netlist_, counter, settings_.largeResistor);
        netlist_ += "\n\n";
    }

    if (settings_.analysis) {
        circuit_ += settings_.analysis->dataCollectionCommand();
        const int mask = settings_.analysis->probeCollectionMask();
        if (mask & 0x444440) {
            std::string probes;
            writeMarkerProbes(
                flat.markers(),
                [&aliases](const std::string& probe) -> std::optional<std::string> {
                    std::string translated;
                    if (aliases.mapExpression(probe, translated) != 0)
                        return std::nullopt;
                    return translated;
                },
                &probes, mask, settings_.analysis->viewer.csdf != 0);
            circuit_ += probes;
        }
    }
    circuit_ += "\n\n.END\n";
    if (settings_.subcircuitMode)
        netlist_ += ".ENDS    " + subcircuitName + "\n";
    for (const std::string& d : subcircuitDefinitions_)
        writeWrappedLine(netlist_, d);
    aliases.closeAliasFile();

    // Every file is staged and written before any replaces its old file.
    std::vector<std::pair<fs::path, const std::string*>> files = {
        {aliasFile(), &aliasText_}, {netlistFile(), &netlist_}, {circuitFile(), &circuit_}};
    if (!optimizerParams_.empty())
        files.emplace_back(fs::path(settings_.designPath).replace_extension(".par"), &optimizerParams_);
    std::vector<std::unique_ptr<platform::AtomicFileWriter>> writers;
    for (const auto& [path, text] : files) {
        auto w = std::make_unique<platform::AtomicFileWriter>(path);
        if (!w->write(*text)) {
            log.report(simcode::cannotOpen, (path.string() + ": " + w->error()).c_str(), -1, -1);
            return simcode::cannotOpen;
        }
        writers.push_back(std::move(w));
    }
    for (size_t i = 0; i < writers.size(); ++i)
        if (!writers[i]->commit()) {
            log.report(simcode::cannotOpen, (files[i].first.string() + ": " + writers[i]->error()).c_str(), -1, -1);
            return simcode::cannotOpen;
        }
    return result;
}

} // namespace capture
