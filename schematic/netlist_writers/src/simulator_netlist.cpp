// The flat simulator netlist.

#include "capture/netlist_writers/simulator_netlist.h"

#include "capture/netlist_writers/pld_netlist.h"

#include "capture/equivalent_nodes.h"
#include "capture/name_checks.h"
#include "capture/name_stepping.h"
#include "capture/netlist/alias_mapper.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/net_naming.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_status.h"
#include "capture/sim_name_map.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/optimizer_params.h"
#include "capture/simulation/simulator_lines.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

// The initializer of a function-local static runs once, so repeated calls add nothing.
// writeNetlist, writeSchematic and writeHierCircuitFile call this first, so the texts are in place
// before they report a code.
void registerSimulatorStrings() {
    static const bool registered = [] {
        static const resString texts[] = {
            {simcode::cannotOpen, "Cannot open file "},
            {simcode::siSameName,
             "In Kestrin external mode, schematic and layout file names cannot be the same"},
            {simcode::noModel, "Part '%s' does not have a simulation model"},
            {simcode::modelNoTemplate,
             "Part '%s' not included in simulation.  Has a MODEL but no TEMPLATE attribute."},
            {simcode::noTemplate, "Part '%s' not included in simulation. Template attribute is undefined."},
            {simcode::optParamTwice, "OPTPARAM symbol already found.  Ignoring this OPTPARAM symbol"},
            {simcode::optParamNotTop,
             "OPTPARAM symbol must be in top schematic.  Ignoring this OPTARAM symbol"},
            {simcode::notAvailable, "This netlist format is not available: "},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

namespace {

constexpr size_t kTemplateBuffer = 4096;
// OPTPARAM attributes are read as name1 to name8, each with its curval and initval.
constexpr int kOptimizerSets = 8;

// The names of the alias file this run is writing, as the schematic's name map answers them once
// the file is saved: the marker probes are translated before it is.
class runAliasNames : public simNameMap {
public:
    // Keeps only a reference, so the mapper has to outlive this object and be open for reading
    // when names are asked for.
    explicit runAliasNames(const aliasMapper& aliases) : aliases_(aliases) {}
    std::optional<std::string> mapName(const std::string& name) const override {
        return aliases_.mapNameToBuffer(name, 1024);
    }
    std::optional<std::string> mapExpression(const std::string& expression) const override {
        std::string translated;
        if (aliases_.mapExpression(expression, translated) != 0)
            return std::nullopt;
        return translated;
    }

private:
    const aliasMapper& aliases_;
};

// The first non-zero code stays, whatever follows: if 0, 3 and 5 arrive in turn, the result is 3.
void keepFirstCode(int& result, int code) {
    if (!result && code)
        result = code;
}

// Blank pieces are dropped, so " a, ,b" gives "a" and "b". The list is never empty, because
// "template" stands in when nothing is left.
std::vector<std::string> splitTemplateList(const std::string& text) {
    std::vector<std::string> names;
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) {
        // For a piece of blanks only, the search returns npos and this erase empties the name. In
        // the next line npos + 1 wraps to 0, which is a valid start for erasing an empty string.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty())
            names.push_back(name);
    }
    if (names.empty())
        names.push_back("template");
    return names;
}

// The first character tells a simulator command from an element line. writeParts uses this to
// choose between the circuit text and the netlist text.
bool isCommandText(const std::string& text) {
    return !text.empty() && (text[0] == '.' || std::strchr("@?~#&", text[0]) != nullptr);
}

// A missing attribute equals nothing, not even an empty text.
bool equalsNoCase(const std::optional<std::string>& value, const char* text) {
    return value && strcasecmp(value->c_str(), text) == 0;
}

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened reads as empty
// text.
std::string fileSlurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A sibling of the target that the alias library writes, removed when the run ends.
class stagedAliasFile {
public:
    // The staged file sits in the target's own folder: for amp.als it is .amp.als.building.
    explicit stagedAliasFile(const fs::path& target)
        : path_(target.parent_path() / ("." + target.filename().string() + ".building")) {}
    ~stagedAliasFile() {
        // The error code overload keeps a failed or needless removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The node an interface port's member stands on, as the element lines of its schematic write
// it: the net's name in the netlist's spelling, in its global form ("$G_IN") when a connector
// named the net. The ".SUBCKT" line and the ".EXTERNAL" lines name it so.
std::string interfaceNodeName(const memberPin& m) {
    // The caller has to test m.ref first, since it is dereferenced here. A reference without a net
    // is allowed and merely skips the global form.
    const flatNet* net = m.ref->net;
    std::string node = copyWithoutBrackets(dotsToUnderscores(m.ref->netName()));
    if (net && (net->flags & netflag::preferred))
        globalNodeName(node);
    return node;
}

} // namespace

// The stamp comes from the passed time and not from the clock, so a run repeated with the same
// settings in the same time zone gives the same header. Kind 2 marks the title as having
// parasitics.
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

// Takes the members of the 'h' connectors as ports. The pins and nodes lists are optional and are
// filled in step, so entry i of one belongs to entry i of the other; writeSchematic hands both to
// the alias block.
void zuduziNetlist::writeSubcktHeader(std::string& out, const std::string& name,
                                      const flatConnectorList& connectors, bool sortPins,
                                      const std::string& parameters, std::vector<std::string>* pins,
                                      std::vector<std::string>* nodes) {
    if (pins)
        pins->clear();
    if (nodes)
        nodes->clear();
    // Each member by its name, written as the node its net is inside the subcircuit: the name the
    // parts' lines use for it, so that the nodes of an instance line meet them by position.
    std::vector<std::pair<std::string, std::string>> taken;
    for (const auto& c : connectors) {
        if (c->kind != 'h')
            continue;
        for (const memberPin& m : c->group.members) {
            // Node 0 is the ground of the whole circuit in SPICE netlists and is not passed as a
            // port. A name that occurs again keeps its first place and its first node.
            if (!m.ref || m.name == "0" ||
                std::any_of(taken.begin(), taken.end(), [&m](const auto& t) { return t.first == m.name; }))
                continue;
            auto at = taken.end();
            // Inserting before the first greater name keeps the list sorted as it grows. In
            // natural order IN2 comes before IN10. Without sorting, members stay in connector
            // order.
            if (sortPins)
                at = std::find_if(taken.begin(), taken.end(), [&m](const auto& t) {
                    return naturalCompare(t.first.c_str(), m.name.c_str()) > 0;
                });
            taken.insert(at, {m.name, interfaceNodeName(m)});
        }
    }
    std::string header = ".SUBCKT " + name + " ";
    for (const auto& [pin, node] : taken) {
        header += node + " ";
        if (pins)
            pins->push_back(pin);
        if (nodes)
            nodes->push_back(node);
    }
    if (!parameters.empty())
        header += parameters;
    out += "\n";
    writeWrappedLine(out, header);
}

// A connector's own external text is used as the direction. Without it, only 'h' connectors count
// and their ERC code decides: 'i' gives INPUT, 'o' gives OUTPUT and 'b' gives BIDIRECTIONAL.
void zuduziNetlist::writeExternalPorts(std::string& out, const flatConnectorList& connectors) {
    std::vector<std::string> written;
    for (const auto& c : connectors) {
        if (!c->external && c->kind != 'h')
            continue;
        std::string direction = c->external.value_or("");
        if (!c->external) {
            const char erc = c->group.erc;
            direction = std::strchr("ceho", erc) ? "OUTPUT"
                        : std::strchr("ip", erc) ? "INPUT"
                                                 : "BIDIRECTIONAL";
        }
        for (const memberPin& m : c->group.members) {
            const flatNet* net = m.ref ? static_cast<const flatNet*>(m.ref->net) : nullptr;
            // Members without a net and nets tied high or low get no external line.
            if (!net || (net->flags & (netflag::tiedHi | netflag::tiedLo)))
                continue;
            const std::string node = interfaceNodeName(m);
            // Nodes are compared without regard to case. When two connectors share a node, the
            // first one's direction is the one written.
            if (std::any_of(written.begin(), written.end(),
                            [&](const std::string& w) { return strcasecmp(w.c_str(), node.c_str()) == 0; }))
                continue;
            written.push_back(node);
            out += ".EXTERNAL " + direction + " " + node + "\n";
        }
    }
    out += "\n\n";
}

void zuduziNetlist::writeEquivalentNodes(std::string& out, const std::vector<std::string>& groups) {
    if (groups.empty())
        return;
    // ".equal " takes 7 characters, so a group of 122 makes a line of 129. Groups of 123 and 124
    // reach the loop below but still fit the limit of 131, and 125 is the first length that gets
    // broken.
    constexpr size_t kOneLine = 123, kLineLimit = 131, kBreakAt = 125;
    out += "\n** Equivalent nodes **\n";
    for (const std::string& group : groups) {
        std::string prefix = ".equal ";
        if (group.size() < kOneLine) {
            out += prefix + group + "\n";
            continue;
        }
        std::string rest = group;
        while (rest.size() + prefix.size() > kLineLimit) {
            // The last blank that keeps the line within the limit, else the first blank.
            size_t cut = std::string::npos;
            // On the first line the prefix has 7 characters, so the last usable blank is at index
            // 118 and the line ends at 125 characters. On "+" lines it may be at index 124.
            for (size_t i = 0; i < rest.size() && i + prefix.size() <= kBreakAt; ++i)
                if (rest[i] == ' ')
                    cut = i;
            if (cut == std::string::npos)
                cut = rest.find(' ');
            // A remainder without a blank cannot be split between names, so it is written whole,
            // even beyond the limit.
            if (cut == std::string::npos)
                break;
            out += prefix + rest.substr(0, cut) + "\n";
            // The blank at the cut is dropped along with the written text, so the next line starts
            // with a name right after its "+".
            rest.erase(0, cut + 1);
            prefix = "+";
        }
        out += prefix + rest + "\n";
    }
    out += "\n\n";
}

// Nets that share a label or a global name end up in one set. If N1 and N2 both carry CLK, the
// first net puts CLK under N1 and the second puts N1 under N2, so all three names form one group.
std::vector<std::string> zuduziNetlist::equivalentNodeTexts(flatDesign& flat) {
    // Every name of a net is joined to the node the netlist writes for it; the model turns the
    // joined sets into texts.
    std::map<std::string, std::unique_ptr<nodeRecord>> records;
    auto recordOf = [&records](const std::string& name) {
        auto& r = records[name];
        if (!r)
            r = std::make_unique<nodeRecord>();
        // The raw pointer stays valid while names are added, because each record is a heap object
        // of its own. The parent links depend on that.
        return r.get();
    };
    auto setRoot = [](nodeRecord* r) {
        while (r->parent)
            r = r->parent;
        return r;
    };
    flat.nets().forEachLive([&](flatNet& net) {
        const std::string node = copyWithoutBrackets(dotsToUnderscores(net.storedName()));
        if (node.empty() || node == "???")
            return;
        // Names that start with '$' or hold a '.' or ':' are not joined. The others lose their
        // brackets first, so that they compare with the node's written form.
        auto join = [&](const std::string& name) {
            if (name.empty() || name[0] == '$' || name.find_first_of(".:") != std::string::npos)
                return;
            const std::string other = copyWithoutBrackets(name);
            if (other == node)
                return;
            nodeRecord* a = setRoot(recordOf(node));
            nodeRecord* b = setRoot(recordOf(other));
            // Two names already in one set share a root. Linking that root to itself would make
            // setRoot loop forever.
            if (a != b)
                b->parent = a;
        };
        for (const std::string& n : net.globalNames)
            join(n);
        for (const std::string& n : net.labels)
            join(n);
    });
    // The table only borrows the records, which live until this method returns. The groups are
    // texts and do not depend on them.
    std::map<std::string, nodeRecord*> table;
    for (auto& [name, record] : records)
        table[name] = record.get();
    std::vector<std::string> groups;
    equivalentNodeGroups(table, groups);
    return groups;
}

// With schematicFpga off, each part flagged both fpga and expandedNoLibver gets an instance line
// and an include of its model. With it on, the design itself is the one implementation, and it is
// recorded and included only if the caller supplied an implementations list.
int zuduziNetlist::writeImplementationSubckts(flatDesign& flat) {
    if (!settings_.schematicFpga) {
        int result = 0;
        for (const auto& owned : flat.parts.parts) {
            const flatPart& part = *owned;
            if (!(part.flags & partflag::fpga) || !(part.flags & partflag::expandedNoLibver))
                continue;
            const fs::path file = platform::toNativePath(part.implementation);
            // The model is expected beside the implementation with the same stem: alu.edf leads to
            // alu.sub, and the instance calls the subcircuit by the identifier made from "alu".
            const fs::path model = fs::path(file).replace_extension(".sub");
            if (settings_.implementations)
                settings_.implementations->push_back(
                    {part.attribute("IMPL").value_or(""), file.string(), part.locationText(), part.path});
            std::string call, element, hier;
            flatPart::pinLists lists;
            keepFirstCode(result, part.expandDefaultTemplate(call, makeIdentifier(model.stem().string()),
                                                             &element, &hier, &lists));
            writeWrappedLine(netlist_, call);
            writeIncludeLine(netlist_, model.string());
        }
        return result;
    }
    if (settings_.implementations) {
        settings_.implementations->push_back({settings_.schematicImplementation,
                                              settings_.designPath.string(), settings_.instancePath,
                                              std::string()});
        writeIncludeLine(netlist_, fs::path(settings_.designPath).replace_extension(".sub").string());
    }
    return 0;
}

// The heading comes with the first stimulus found, so a design without any adds nothing at all. A
// connector name that recurs in another case counts as a repeat.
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

// An extension given by the translator definition replaces the one in the settings. An empty one
// is ignored.
zuduziNetlist::zuduziNetlist(const translatorDef& def, simulatorWriterSettings settings)
    : kind_(def.kind), settings_(std::move(settings)) {
    if (def.ext && !def.ext->empty())
        settings_.circuitExtension = *def.ext;
}

// Defaulted here, where pldTexts is a complete type, because the unique_ptr member pldTexts_ needs
// that to delete its object.
zuduziNetlist::~zuduziNetlist() = default;

fs::path zuduziNetlist::circuitFile() const {
    return fs::path(settings_.designPath).replace_extension(settings_.circuitExtension);
}
// Subcircuit mode fixes the extension to ".sub" and ignores the configured one. The circuit,
// netlist and alias paths differ only in extension, so the three lie in one folder.
fs::path zuduziNetlist::netlistFile() const {
    return fs::path(settings_.designPath)
        .replace_extension(settings_.subcircuitMode ? ".sub" : settings_.netlistExtension);
}
fs::path zuduziNetlist::aliasFile() const {
    return fs::path(settings_.designPath).replace_extension(settings_.aliasExtension);
}

// The order of the list decides, not the order of the attributes: with the list "spice,template" a
// part that has both gets "spice". A blank value also counts as present, which writeParts needs
// for its blank template test.
std::string zuduziNetlist::templateNameOf(const flatPart& part, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        for (const flatAttr& a : part.attrs)
            if (strcasecmp(a.name.c_str(), n.c_str()) == 0)
                return n;
    return "template";
}

// Builds the text of the ".par" file and links it into the circuit, but does not write it. The
// return code tells why a symbol was ignored; writeParts does not take it into its own result.
int zuduziNetlist::writeOptimizerParamFile(const flatPart& part, hierNodeSettings* node) {
    netlistLog& log = netlistLog::instance();
    if (optimizerSeen_) {
        log.warning(simcode::optParamTwice, nullptr, part.x, part.y, part.page);
        return simcode::optParamTwice;
    }
    if (part.location || (node && !node->isRoot)) {
        log.warning(simcode::optParamNotTop, nullptr, part.x, part.y, part.page);
        return simcode::optParamNotTop;
    }
    // Set only after both tests, so an OPTPARAM symbol refused for its place does not block a
    // later one in the top schematic.
    optimizerSeen_ = true;
    const bool current = settings_.analysis && settings_.analysis->optimizerParamsEnabled();
    // The sets name1 ... name8, up to the first missing name.
    optFileParams sets;
    // The sets have to be numbered without gaps: with name1 and name3 only the first is read.
    // Missing current or initial values become "0".
    for (int i = 1; i <= kOptimizerSets; ++i) {
        const std::string n = std::to_string(i);
        auto name = part.attribute("name" + n);
        if (!name)
            break;
        optFileParam& p = sets.emplace_back();
        p.name = *name;
        p.current = part.attribute("curval" + n).value_or("0");
        p.initial = part.attribute("initval" + n).value_or("0");
    }
    optimizerParams_ = "* Optimizer Parameters *\n\n" + writeParams(sets, current);
    // The bare file name is enough, as the circuit file lies in the same folder. In a hierarchical
    // run it is queued on the node, since the circuit text is built later.
    const std::string parFile = fs::path(settings_.designPath).replace_extension(".par").filename().string();
    if (node)
        node->circuitIncludes.push_back(parFile);
    else
        writeIncludeLine(circuit_, parFile);
    return 0;
}

// Turns a template of several devices into a subcircuit of its own plus one instance line. For
// owner "amp" and part "U1.A" the subcircuit is amp_U1_A and the instance X_U1_A. It returns false
// before changing anything when the template does not qualify, and the caller then writes the
// ordinary line.
bool zuduziNetlist::makeMultiDeviceSubckt(const std::string& expanded, const flatPart::pinLists& lists,
                                          const std::string& partName, const flatPart& part, flatDesign& flat,
                                          std::string& aliasLine, const hierNodeSettings* node) {
    if (!settings_.multiDeviceSubcircuits || expanded.empty() || !isMultiDeviceTemplate(expanded))
        return false;
    std::string key = partName;
    std::replace(key.begin(), key.end(), '.', '_');
    // These lines belong to the current part alone, so the caller has to write them before the
    // next call.
    instanceLines_.clear();
    const std::string owner =
        node ? node->subcircuitName : makeIdentifier(settings_.designPath.stem().string());
    const std::string name = owner + "_" + key;

    std::string parameters, passThrough;
    // Parameters matter only to a template with an expression in braces. Without one both
    // parameter texts stay empty.
    if (expanded.find('{') != std::string::npos) {
        auto it = flat.context.run.subcircuitParameters.find(subcircuitParameterKey(owner));
        if (it != flat.context.run.subcircuitParameters.end() && !it->second.empty()) {
            parameters = "PARAMS:";
            for (const auto& [n, v] : it->second)
                parameters += " " + n + "=" + v;
        }
        // The list is cut into words to build the call. "PARAMS: R=1k C=2n" gives PARAMS:, R, 1k,
        // C, 2n; odd places are names and even ones values, so the result is "PARAMS: R={R}
        // C={C}". This works as long as each value is a single word. The instance thus passes on
        // the surrounding subcircuit's values instead of the defaults.
        std::vector<std::string> words;
        size_t i = 0;
        while ((i = parameters.find_first_not_of("= \t\n", i)) != std::string::npos) {
            const size_t end = parameters.find_first_of("= \t\n", i);
            words.push_back(parameters.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? parameters.size() : end;
        }
        for (size_t w = 0; w < words.size(); ++w)
            passThrough += w == 0 ? words[w] : w % 2 ? " " + words[w] : "={" + words[w - 1] + "}";
    }

    // The map orders the pins by name. The pin list of the definition and the node list of the
    // instance are both built from this one loop, so they match by position. A repeated pin name
    // keeps its last node.
    std::map<std::string, std::string> pins;
    for (size_t k = 0; k < lists.pinNames.size() && k < lists.nodeNames.size(); ++k)
        pins[lists.pinNames[k]] = lists.nodeNames[k];
    std::string pinList, nodeList, pairList;
    for (const auto& [pin, net] : pins) {
        if (pin == "0")
            continue;
        pinList += pin + " ";
        nodeList += net + " ";
        pairList += pin + "=" + net + " ";
    }
    instanceLines_.push_back("X_" + key + "    " + nodeList + name + " " + passThrough);
    aliasLine = "X_" + key + "    " + partName + "(" + pairList + ")";

    // A single '%' is dropped, so the pin reference "%1" becomes "1", the very name that the
    // .subckt line uses for that node. "%%" is kept in full for expandPinList.
    std::string body;
    for (size_t k = 0; k < expanded.size(); ++k) {
        if (expanded[k] != '%')
            body += expanded[k];
        else if (k + 1 < expanded.size() && expanded[k + 1] == '%')
            body += "%%", ++k;
    }
    std::string translated, bodyMap;
    part.expandPinList(body, translated, bodyMap, nullptr, nullptr, nullptr, &flat.nets(), &flat.parts);
    // The definition is only stored here. writeNetlist and writeSchematic write it after the
    // element lines, and after .ENDS when they are writing a subcircuit.
    subcircuitDefinitions_.push_back("\n.subckt " + name + " " + pinList + " " + parameters);
    subcircuitDefinitions_.push_back(translated);
    subcircuitDefinitions_.push_back(".ends " + name);
    return true;
}

// Sends each part to the netlist, the circuit text, the alias file or a combination of them, then
// adds the PLD and FPGA output for the whole design. A null node means a flat run; otherwise the
// node collects what has to wait for the top-level circuit file.
int zuduziNetlist::writeParts(flatDesign& flat, aliasMapper& aliases, hierNodeSettings* node) {
    int result = 0;
    optimizerSeen_ = false;
    bool fpgaSeen = settings_.schematicFpga;
    bool pldSeen = false;
    const bool lvs = kind_ == 6; // the LVS netlist: element lines and subcircuits only
    const std::vector<std::string> templateNames = splitTemplateList(settings_.templateList);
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
                pldSeen = true; // the PLD device stands for it
            } else if (equalsNoCase(part.attribute("Model"), "*NOMODEL*")) {
                part.reportAt(simcode::noModel, "Part '" + refdes + "' does not have a simulation model",
                              true);
            } else if (auto templ = part.attribute(templateName)) {
                if (settings_.progress && partCount)
                    settings_.progress->setPercent(static_cast<int>(100 * position / partCount));
                std::string expanded, line, pinMap, element, hier;
                flatPart::pinLists lists;
                keepFirstCode(result,
                              part.expandTemplate(*templ, expanded, kTemplateBuffer, nullptr, nullptr));
                keepFirstCode(result, part.expandPinList(expanded, line, pinMap, &element, &hier, &lists,
                                                         &flat.nets(), &flat.parts));
                // From here the order of the tests matters: commands are told apart first, and
                // only a remaining element line is tried as a multi-device template.
                if (isCommandText(line) && lvs) {
                    // The LVS netlist keeps the parameters and no other command.
                    if (strncasecmp(line.c_str(), ".param", 6) == 0)
                        netlist_ += line + "\n";
                } else if (lvs) {
                    writeWrappedLine(netlist_, line);
                } else if (isCommandText(line)) {
                    // A flat run puts commands into the circuit text. In a hierarchical run a
                    // command local to its schematic stays beside the elements, and the others
                    // wait in topLevelLines for writeHierCircuitFile.
                    if (!node)
                        circuit_ += line + "\n";
                    else if (isLocalDotCommand(line, node->paramGlobal))
                        netlist_ += line + "\n";
                    else
                        node->topLevelLines.push_back(line);
                } else if (makeMultiDeviceSubckt(expanded, lists, hier, part, flat, pinMap, node)) {
                    for (const std::string& instance : instanceLines_)
                        writeWrappedLine(netlist_, instance);
                    // makeMultiDeviceSubckt has replaced pinMap with the alias line of the new
                    // instance, so the instance and not the inner devices is recorded.
                    aliases.writeLine(pinMap);
                } else {
                    writeWrappedLine(netlist_, line);
                    aliases.writeLine(pinMap);
                }
            } else if (equalsNoCase(part.attribute("part"), "OPTPARAM")) {
                if (!lvs)
                    writeOptimizerParamFile(part, node);
            } else if (!equalsNoCase(part.attribute("Model"), "*IGNORE*")) {
                // Reached only without a template attribute. A Model of *IGNORE* leaves the part
                // out silently, and the two messages tell a part with a model from one with
                // neither.
                if (part.hasValue("Model"))
                    part.reportAt(simcode::modelNoTemplate,
                                  "Part '" + refdes +
                                      "' not included in simulation.  Has a MODEL but no TEMPLATE attribute.",
                                  true);
                else
                    part.reportAt(simcode::noTemplate,
                                  "Part '" + refdes +
                                      "' not included in simulation. Template attribute is undefined.",
                                  true);
            }
        }
        if (!packaged && fpga)
            fpgaSeen = true;
        if (!packaged && pld)
            pldSeen = true;
        // True for a template attribute that is there but empty. Such a part yields no device of
        // its own and is handled like a block below.
        const bool blankTemplate = part.hasAttribute(templateName) && !part.hasValue(templateName);
        if (fpga || !packaged || (pld && part.hasAttribute(templateName)) || blankTemplate) {
            std::string line, element, hier;
            flatPart::pinLists lists;
            keepFirstCode(result, part.deviceBlockLine(line, false, &element, &hier, &lists));
            if (node && !fpga && (!packaged || blankTemplate || pld)) {
                // The block's instance of its child schematic's subcircuit.
                std::string call, callElement, callHier;
                flatPart::pinLists callLists;
                // The called name is made from the stem of the implementation file: sub/filter.sch
                // gives "filter". It has to equal the name on the child's .SUBCKT line for the
                // instance to resolve.
                const std::string subcircuit =
                    makeIdentifier(platform::toNativePath(part.implementation).stem().string());
                keepFirstCode(result, part.expandDefaultTemplate(call, subcircuit, &callElement, &callHier,
                                                                 &callLists, part.subcircuitParameterList()));
                writeWrappedLine(netlist_, call);
                // A block of a child schematic is an instance of that schematic's alias block, so
                // that names inside it are found under the instance's name. (Each schematic of a
                // block netlist has a file of its own and no alias block.)
                const bool childSchematic =
                    kind_ != 7 && !packaged && isSchematicFileName(part.implementation.c_str()) != 0;
                aliases.addDevice(callElement, childSchematic ? subcircuit : std::string(), callHier,
                                  callLists.pinNames, callLists.nodeNames);
            } else {
                aliases.addDevice(element, std::string(), hier, lists.pinNames, lists.nodeNames);
            }
        }
    }
    // Dropping the texts of the previous call matters later: addPldFiles and
    // removeStalePldSignature take a null pointer to mean that there are no PLD parts.
    pldTexts_.reset();
    if (pldSeen) {
        pldRunSettings pld;
        pld.designPath = node ? node->schematicPath : settings_.designPath;
        pld.dsl = settings_.dsl;
        pld.timeStamp = settings_.timeStamp;
        if (settings_.analysis) {
            const implSetup& impl = settings_.analysis->impl;
            pld.power = impl.text[1];
            pld.ground = impl.text[2];
            pld.ioLevel = impl.ioLevel;
            pld.delay = impl.delay;
            if (impl.testVectors)
                pld.testVector = impl.text[0];
        }
        pldTexts_ = std::make_unique<pldTexts>();
        const int code = writePldNetlist(flat, pld, netlist_, *pldTexts_);
        // An abort replaces whatever code stands. Another code replaces only success or warnings,
        // so an earlier error is kept. The FPGA step below follows the same rule.
        if (code == nlcode::aborted || (code && (result == 0 || result == nlcode::warnings)))
            result = code;
    }
    if (fpgaSeen) {
        const int code = writeImplementationSubckts(flat);
        if (code == nlcode::aborted || (code && (result == 0 || result == nlcode::warnings)))
            result = code;
    }
    return result;
}

// Only warns and never changes the result. Relative names are looked up from the design's folder,
// and a file whose state cannot be read counts as missing.
void zuduziNetlist::checkLibraries() const {
    if (!settings_.analysis)
        return;
    const fs::path folder = settings_.designPath.parent_path();
    const includeSetup& files = settings_.analysis->incl;
    for (const auto* list : {&files.includes, &files.libraries, &files.stimulusLibraries})
        for (const std::string& name : *list) {
            const fs::path file = platform::toNativePath(name);
            std::error_code ec;
            if (!fs::exists(file.is_absolute() ? file : folder / file, ec))
                netlistLog::instance().warningText(
                    simcode::cannotOpen,
                    (std::string("Cannot open file ") + name + " (a library of the analysis set-up)").c_str(),
                    -1, -1);
        }
}

void zuduziNetlist::writeFixups(flatDesign& flat) {
    if (flat.context.unmodeledPins.empty())
        return;
    netlist_ += "\n** Floating/unmodeled pin fixups **\n";
    int counter = 0; // the first fix-up is R__UC0001
    // Pins without a reference or a net are passed over and use up no resistor number.
    for (const memberPin* pin : flat.context.unmodeledPins)
        if (pin && pin->ref && pin->ref->net)
            writeTieOffResistor(*pin->ref->net, netlist_, counter, settings_.largeResistor);
    netlist_ += "\n\n";
}

// The alias mapper has to be open for reading by now, because marker probes are translated through
// it. Both callers reopen or open it with "r" beforehand.
void zuduziNetlist::writeDataCollection(const std::vector<probeMarker>& markers, const aliasMapper& aliases) {
    if (!settings_.analysis)
        return;
    circuit_ += settings_.analysis->dataCollectionCommand();
    const int mask = settings_.analysis->probeCollectionMask();
    // With none of these bits set, the collection command is enough and no probe of a marker is
    // written.
    if (!(mask & 0x444440))
        return;
    std::string probes;
    const runAliasNames names(aliases);
    writeMarkerProbes(
        markers, [&names](const std::string& probe) { return simulatorProbeName(names, probe); }, &probes,
        mask, settings_.analysis->viewer.csdf != 0);
    circuit_ += probes;
}

// The texts are passed by pointer and have to live until the call ends. A failure while staging
// returns before the first commit, so no old file has been touched yet.
int zuduziNetlist::writeFiles(const std::vector<std::pair<fs::path, const std::string*>>& files) {
    // Every file is staged and written before any replaces its old file.
    netlistLog& log = netlistLog::instance();
    std::vector<std::unique_ptr<platform::AtomicFileWriter>> writers;
    for (const auto& [path, text] : files) {
        auto w = std::make_unique<platform::AtomicFileWriter>(path);
        if (!w->write(*text)) {
            log.report(simcode::cannotOpen, (path.string() + ": " + w->error()).c_str(), -1, -1);
            return simcode::cannotOpen;
        }
        writers.push_back(std::move(w));
    }
    // Files are replaced in list order. If one commit fails, the earlier ones stay replaced and
    // the later ones are not attempted.
    for (size_t i = 0; i < writers.size(); ++i)
        if (!writers[i]->commit()) {
            log.report(simcode::cannotOpen, (files[i].first.string() + ": " + writers[i]->error()).c_str(),
                       -1, -1);
            return simcode::cannotOpen;
        }
    return 0;
}

// Has to run before writeParts, since the extraction may move pins onto other nets. Without a
// parasitics callback it returns an empty text and leaves the result alone.
std::string zuduziNetlist::nativeParasitics(flatDesign& flat, int& result) {
    if (!settings_.parasitics)
        return {};
    if (settings_.progress)
        settings_.progress->setPrompt("Processing Parasitics...");
    const fs::path ptp = fs::path(settings_.designPath).replace_extension(".ptp");
    // Without an extraction file (-1) the netlist goes on without parasitics.
    std::string parasitics;
    const int rc = settings_.parasitics(flat, ptp, parasitics);
    if (rc > 0)
        keepFirstCode(result, rc);
    // The ".ptp" file is removed whether or not the extraction worked, and a failed removal is
    // ignored.
    std::error_code ec;
    fs::remove(ptp, ec);
    return parasitics;
}

// Builds the texts of a flat run in memory and replaces the files only at the end. The alias file
// is written first, closed and read again, because analysis commands and probes need its finished
// names. The members are cleared so that one object can serve several runs.
int zuduziNetlist::writeNetlist(flatDesign& flat) {
    registerSimulatorStrings();
    netlistLog& log = netlistLog::instance();
    circuit_.clear();
    netlist_.clear();
    aliasText_.clear();
    subcircuitDefinitions_.clear();
    optimizerParams_.clear();
    int result = 0;
    flat.context.run.sortPins = settings_.sortPins;
    flat.context.run.localizeHiddenPins = settings_.localizeHiddenPins;

    if (settings_.designPath.empty()) {
        log.report(simcode::cannotOpen, "<new>", -1, -1);
        return simcode::cannotOpen;
    }
    // Declared before the mapper and so destroyed after it: the mapper is gone by the time the
    // staged file is removed, on early returns too.
    const stagedAliasFile staged(aliasFile());
    aliasMapper aliases;
    if (!aliases.openAliasFile(staged.path().string(), "w")) {
        log.report(simcode::cannotOpen, aliasFile().string().c_str(), -1, -1);
        return simcode::cannotOpen;
    }

    const std::string schematicPath = settings_.designPath.string();
    circuit_ = circuitFileHeader(schematicPath, kind_, settings_.timeStamp);
    if (settings_.siExternal && !settings_.siFile.empty()) {
        // The names are compared without extension and without regard to case, because the
        // includes below swap only the extension. The run goes on after the report, and the stored
        // code is judged before the files are replaced.
        if (strcasecmp(fs::path(settings_.siFile).replace_extension().string().c_str(),
                       fs::path(settings_.designPath).replace_extension().string().c_str()) == 0) {
            log.report(simcode::siSameName, nullptr, -1, -1);
            keepFirstCode(result, simcode::siSameName);
        }
        // A signal-integrity netlist takes the ".pnt" file instead, which is included further
        // down.
        if (kind_ != 2) {
            writeIncludeLine(circuit_, fs::path(settings_.siFile).replace_extension(".net").string());
            circuit_ += "\n";
        }
    }
    // The signal-integrity netlist: in external mode the extractor's netlist with the line models;
    // in native mode the parasitics of the design's own extraction.
    std::string parasitics;
    if (kind_ == 2 && settings_.siExternal) {
        if (settings_.progress)
            settings_.progress->setPrompt("Processing Parasitics...");
        if (!settings_.siFile.empty())
            writeIncludeLine(circuit_, fs::path(settings_.siFile).replace_extension(".pnt").string());
    } else if (kind_ == 2) {
        parasitics = nativeParasitics(flat, result);
    }

    const std::string subcircuitName = makeIdentifier(settings_.designPath.stem().string());
    // In subcircuit mode the elements stand between .SUBCKT and .ENDS, and the interface is the
    // port list. Otherwise the ports are declared as external lines with their stimuli.
    if (settings_.subcircuitMode) {
        netlist_ += "* Brevane Subcircuit *\n\n";
        writeSubcktHeader(netlist_, subcircuitName, flat.connectors(), settings_.sortPins, {}, nullptr);
    } else {
        netlist_ += "* Brevane Netlist *\n\n";
        writeExternalPorts(netlist_, flat.connectors());
        writePortStimuli(netlist_, flat.connectors());
    }

    keepFirstCode(result, writeParts(flat, aliases, nullptr));

    flat.nets().forEachLive([&](flatNet& net) { writeAliases(net, aliases, false, true); });
    aliases.closeAliasFile();
    // The alias file is read back for the analysis commands; one that could not be written
    // ends the run before any file is replaced.
    if (!aliases.openAliasFile(staged.path().string(), "r")) {
        log.report(simcode::cannotOpen, aliasFile().string().c_str(), -1, -1);
        return simcode::cannotOpen;
    }
    // Kept in memory because the staged file vanishes when this method returns. writeFiles puts
    // this text into the real alias file.
    aliasText_ = fileSlurp(staged.path());

    circuit_ += "\n** Analysis setup **\n";
    checkLibraries();
    if (settings_.analysis)
        keepFirstCode(result, settings_.analysis->writeNetlistCommands(circuit_, aliases, log.log()));
    if (flat.context.viewPointFlag)
        circuit_ += ".OP\n";
    circuit_ += "\n\n";
    circuit_ += "* From [ZUDUZI NETLIST] section of " + settings_.iniPath + ":\n";
    for (const std::string& l : settings_.iniLines)
        writeCommandLine(circuit_, l + "\n");
    circuit_ += "\n";
    // Only the file name is written, as both files share the design's folder.
    writeIncludeLine(circuit_, netlistFile().filename().string());
    circuit_ += "\n\n";

    // Has to come before .ENDS is added, so that in subcircuit mode the resistors lie inside the
    // subcircuit whose nodes they tie.
    writeFixups(flat);

    writeDataCollection(flat.markers(), aliases);
    circuit_ += "\n\n.END\n";
    if (settings_.subcircuitMode)
        netlist_ += ".ENDS    " + subcircuitName + "\n";
    // Parasitics and the generated subcircuits follow .ENDS, so they stand at the top level of the
    // netlist.
    netlist_ += parasitics;
    for (const std::string& d : subcircuitDefinitions_)
        writeWrappedLine(netlist_, d);
    aliases.closeAliasFile();

    // The list points at the member texts, so these must not change before writeFiles has run. The
    // circuit file comes last of the three, after the netlist it includes.
    std::vector<std::pair<fs::path, const std::string*>> files = {
        {aliasFile(), &aliasText_}, {netlistFile(), &netlist_}, {circuitFile(), &circuit_}};
    if (!optimizerParams_.empty())
        files.emplace_back(fs::path(settings_.designPath).replace_extension(".par"), &optimizerParams_);
    addPldFiles(files, settings_.designPath);
    // A run with errors replaces none of the old files.
    if (result && result != nlcode::warnings)
        return result;
    if (int rc = writeFiles(files))
        return rc;
    // Done only after the new files are in place, so a failed run leaves the earlier signature
    // where it was.
    removeStalePldSignature(settings_.designPath);
    return result;
}

void zuduziNetlist::addPldFiles(std::vector<std::pair<fs::path, const std::string*>>& files,
                                const fs::path& base) const {
    if (!pldTexts_)
        return;
    // The pointers lead into pldTexts_ and stay good only until the next writeParts resets it.
    files.emplace_back(fs::path(base).replace_extension(".edf"), &pldTexts_->edf);
    files.emplace_back(fs::path(base).replace_extension(".cnl"), &pldTexts_->cnl);
}

void zuduziNetlist::removeStalePldSignature(const fs::path& base) const {
    // Without PLD parts the signature of an earlier run would claim a PLD that is gone.
    if (pldTexts_)
        return;
    std::error_code ec;
    fs::remove(fs::path(base).replace_extension(".cnl"), ec);
}

// Writes one schematic of a hierarchical run. Kind 7 puts each schematic into a ".sub" file of its
// own; the other kinds append the text to the caller's netlist, with the root's elements at the
// top level and the other schematics as subcircuits.
int zuduziNetlist::writeSchematic(flatDesign& flat, hierNodeSettings& node, aliasMapper& aliases,
                                  std::string& netlist) {
    registerSimulatorStrings();
    netlist_.clear();
    subcircuitDefinitions_.clear();
    flat.context.run.sortPins = settings_.sortPins;
    flat.context.run.localizeHiddenPins = settings_.localizeHiddenPins;
    int result = 0;
    if (settings_.siExternal && !settings_.siFile.empty() &&
        strcasecmp(fs::path(settings_.siFile).replace_extension().string().c_str(),
                   fs::path(settings_.designPath).replace_extension().string().c_str()) == 0) {
        netlistLog::instance().report(simcode::siSameName, nullptr, -1, -1);
        keepFirstCode(result, simcode::siSameName);
    }
    // The signal-integrity netlist in native mode: the extraction concerns the lines of the
    // board, which join the root's nets; its pins move onto the line network before the root's
    // parts are written, and the parasitics follow the root's element lines at the top level.
    const std::string parasitics =
        kind_ == 2 && node.isRoot && !settings_.siExternal ? nativeParasitics(flat, result) : std::string();
    const bool ownFile = kind_ == 7;
    if (ownFile)
        netlist_ += "* Brevane Hierarchical Subcircuit *\n\n";
    if (node.isRoot && !ownFile) {
        netlist_ += kind_ == 6 ? "* Brevane LVS Netlist *\n\n" : "* Brevane Hierarchical Netlist *\n\n";
    } else {
        std::vector<std::string> pins, nodes;
        writeSubcktHeader(netlist_, node.subcircuitName, flat.connectors(), settings_.sortPins,
                          node.parameters, &pins, &nodes);
        // Opens an alias block that endSubcircuit closes below under the same conditions. Devices
        // and net aliases written in between belong to this subcircuit.
        if (!ownFile)
            aliases.beginSubcircuit(node.subcircuitName, pins, nodes);
    }
    keepFirstCode(result, writeParts(flat, aliases, &node));
    flat.nets().forEachLive([&](flatNet& net) { writeAliases(net, aliases, false, false); });
    // Only the root's sets are kept. They are meant for the ".equal" lines that
    // writeHierCircuitFile puts at the head of the circuit.
    if (node.isRoot)
        node.equivalences = equivalentNodeTexts(flat);
    // Comes before .ENDS for the same reason as in the flat run: the resistors have to sit on the
    // subcircuit's own nodes.
    writeFixups(flat);
    netlist_ += parasitics;
    if (!node.isRoot || ownFile) {
        netlist_ += ".ENDS    " + node.subcircuitName + "\n";
        if (!ownFile)
            aliases.endSubcircuit();
    }
    for (const std::string& d : subcircuitDefinitions_)
        writeWrappedLine(netlist_, d);
    std::vector<std::pair<fs::path, const std::string*>> pldFiles;
    addPldFiles(pldFiles, node.schematicPath);
    if (ownFile) {
        // With an error the schematic's old ".sub" file stays, and its PLD files are not written
        // either.
        if (result && result != nlcode::warnings)
            return result;
        pldFiles.emplace_back(fs::path(node.schematicPath).replace_extension(".sub"), &netlist_);
        if (int rc = writeFiles(pldFiles))
            return rc;
    } else {
        // The text is appended even after an error, and the returned code tells the caller whether
        // to use it. The PLD files are written only on success or warnings.
        netlist += netlist_;
        if (!pldFiles.empty() && (result == 0 || result == nlcode::warnings))
            if (int rc = writeFiles(pldFiles))
                return rc;
    }
    if (result == 0 || result == nlcode::warnings)
        removeStalePldSignature(node.schematicPath);
    if (!optimizerParams_.empty())
        if (int rc =
                writeFiles({{fs::path(settings_.designPath).replace_extension(".par"), &optimizerParams_}}))
            keepFirstCode(result, rc);
    return result;
}

// Builds the circuit text only; commitHierFiles writes it. The alias file has to be finished by
// then, either at aliasSource, such as a staged copy, or at the design's own path when that is
// empty.
int zuduziNetlist::writeHierCircuitFile(const std::vector<std::string>& topLevelLines,
                                        const std::vector<std::string>& circuitIncludes,
                                        const std::vector<probeMarker>& markers,
                                        const std::vector<std::string>& equivalences,
                                        const fs::path& aliasSource) {
    registerSimulatorStrings();
    netlistLog& log = netlistLog::instance();
    int result = 0;
    aliasMapper aliases;
    const fs::path source = aliasSource.empty() ? aliasFile() : aliasSource;
    if (settings_.designPath.empty() || !aliases.openAliasFile(source.string(), "r")) {
        log.report(simcode::cannotOpen, settings_.designPath.empty() ? "<new>" : aliasFile().string().c_str(),
                   -1, -1);
        return simcode::cannotOpen;
    }
    // Kind 1 gives the plain title. The mark for parasitics is added further down, ahead of the
    // include of the ".net" file.
    circuit_ = circuitFileHeader(settings_.designPath.string(), 1, settings_.timeStamp);
    writeEquivalentNodes(circuit_, equivalences);
    for (const std::string& file : circuitIncludes)
        writeIncludeLine(circuit_, file);
    circuit_ += "\n\n";
    circuit_ += "\n** Analysis setup **\n";
    checkLibraries();
    if (settings_.analysis)
        keepFirstCode(result, settings_.analysis->writeNetlistCommands(circuit_, aliases, log.log()));
    circuit_ += "\n\n";
    circuit_ += "* From [ZUDUZI NETLIST] section of " + settings_.iniPath + ":\n";
    for (const std::string& l : settings_.iniLines)
        writeCommandLine(circuit_, l + "\n");
    circuit_ += "\n\n";
    if (settings_.siExternal && !settings_.siFile.empty()) {
        circuit_ += "* " + settings_.designPath.string() + (kind_ == 2 ? " - with Parasitics" : "") + "\n\n";
        writeIncludeLine(circuit_, fs::path(settings_.siFile).replace_extension(".net").string());
    }
    writeIncludeLine(circuit_, netlistFile().filename().string());
    // These are the commands that writeParts held back because they are not local to a subcircuit.
    // They follow the include of the netlist.
    for (const std::string& line : topLevelLines)
        circuit_ += line + "\n";
    circuit_ += "\n\n";
    writeDataCollection(markers, aliases);
    circuit_ += "\n\n.END\n";
    return result;
}

// For kind 7 and the default case writeHierCircuitFile has to run first, since circuit_ holds its
// result. The LVS case needs only the netlist passed in.
int zuduziNetlist::commitHierFiles(const std::string& netlist) {
    if (kind_ == 7) // every schematic wrote its own ".sub" file
        return writeFiles({{circuitFile(), &circuit_}});
    if (kind_ == 6) // the LVS netlist has no circuit file
        return writeFiles({{fs::path(settings_.designPath).replace_extension(".lvs"), &netlist}});
    return writeFiles({{netlistFile(), &netlist}, {circuitFile(), &circuit_}});
}

} // namespace capture
