// The programmable-logic netlist: the EDIF file of the PLD parts, their signature file and the
// device line of the simulator netlist.

#include "capture/netlist_writers/pld_netlist.h"

#include "capture/bus_names.h"
#include "capture/eco/dsl_file.h"
#include "capture/netlist/flat_connector.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/net_naming.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/name_stepping.h"
#include "capture/simulation/simulator_lines.h"
#include "capture/string_table.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

void registerPldStrings() {
    // The initialiser of a function-local static runs once, so later calls skip the registration,
    // even when several threads arrive together.
    static const bool registered = [] {
        static const resString texts[] = {
            {pldcode::missingPlmodel, "Missing PLMODEL attribute on DSL block"},
            {pldcode::dslNamedLikeSchematic,
             "DSL files cannot have the same name as the schematic in which they are used."},
            {pldcode::analogGround, "Zelvo part '%s:%s' connected to analog ground.  Use LO instead."},
            {pldcode::badPinType, "Invalid pin type for PLD"},
            {pldcode::spaceInRefdes, "Reference designators cannot contain spaces"},
            {pldcode::offendingPin, "  Part "},
            {pldcode::noDslFile, "  DSL file not found, "},
            {pldcode::noProcedure, "  DSL procedure '%s' is not found in '%s'"},
            {pldcode::noPortPin, "  No corresponding pin for port "},
            {2473, "Pin of unknown ERC type encountered:"},
            {2470, "Multiple outputs driving the same net:"},
            {2471, "Output(s) and tristate(s) mixed:"},
            {2472, "Output(s) and power supplies (HI or LO) mixed:"},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

namespace {

bool sameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Used for the instanceRef texts and for the instance lines alike, so "X1.U2" becomes "X1_U2" in
// both and the references still find their instances.
std::string dotsMadeUnderscores(std::string text) {
    std::replace(text.begin(), text.end(), '.', '_');
    return text;
}

// A line of the EDIF file, one blank per nesting level in front (at most 100).
void edifLine(std::string& out, int level, const std::string& text) {
    out.append(static_cast<size_t>(std::clamp(level, 0, 100)), ' ');
    out += text;
    out += '\n';
}

// Null means the pin code has no direction; the callers then write "unknown" themselves.
const char* pinDirection(char erc) {
    switch (erc) {
    case 'b':
    case 'h': return "inout";
    case 'i': return "input";
    case 'o': return "output";
    default: return nullptr;
    }
}

// The port direction of a net by its drive class, or the message of a class that has none.
const char* portDirection(int driveClass, int* message) {
    static const int messages[] = {2473, 2470, 2471, 2472};
    switch (driveClass) {
    case 0: return "output";
    case 1: return "input";
    case 2: return "inout";
    default:
        if (message && driveClass >= 3 && driveClass <= 6)
            *message = messages[driveClass - 3];
        return "unknown";
    }
}

// One cell to write, with the names of the parts that use it. The part pointer refers into the
// flat design and owns nothing, so the design must outlive the list.
struct pldType {
    std::string key;
    const flatPart* first = nullptr;
    std::vector<std::string> instances; // sorted, unique, ignoring case
};

// plmodel takes precedence over model. With neither, the part has no cell, and the callers have to
// deal with the empty result.
std::optional<std::string> cellNameOf(const flatPart& part) {
    if (auto v = part.attribute("plmodel"))
        return v;
    return part.attribute("model");
}

// A part without the packaged flag is a block: its interface is read from a DSL file, where a
// packaged part's comes from its own pins.
bool isBlock(const flatPart& part) { return !(part.flags & partflag::packaged); }

// A DSL file as the signature file lists it: relative to the design's folder when it lies there,
// so that a design moved with its DSL files keeps its signature.
std::string listedDslName(const flatPart& part, const fs::path& folder) {
    const fs::path file(part.implementation);
    if (!file.is_absolute() || folder.empty())
        return part.implementation;
    // With the folder /d/work, /d/work/pld/a.dsl is listed as "pld/a.dsl". /d/other/a.dsl would
    // become "../other/a.dsl", so it keeps its full path. The comparison is purely textual and
    // does not touch the disk.
    const fs::path relative = file.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return part.implementation;
    return relative.string();
}

// The designator a PLD part is known by: PKGREF, else REFDES (reported once per part).
std::string instanceNameOf(const flatPart& part, int& result) {
    if (auto pkgref = part.attribute("pkgref"))
        return *pkgref;
    const std::string refdes = part.attribute("refdes").value_or("");
    part.reportAt(pldcode::noPkgref, "PLD part " + refdes + " has no PKGREF; its REFDES stands in", true);
    mergeStatus(result, nlcode::warnings);
    return refdes;
}

// Keeps the first error: an error replaces 0 or a warning, but not an earlier error. An abort
// replaces anything, and a code of 0 changes nothing.
void keepResult(int& result, int code) {
    if (code == nlcode::aborted || (code && (result == 0 || result == nlcode::warnings)))
        result = code;
}

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the line feed, so a carriage return left from a CR LF ending is
        // dropped here and such files compare equal to plain ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == '\x1a')
            continue;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// Compares line by line in order, ignoring case, line endings, empty lines and lines that start
// with '#'. Adding a comment line to one text therefore does not count as a change, while swapping
// two lines does.
bool textFilesDiffer(const std::string& a, const std::string& b) {
    const auto la = nonEmptyLines(a), lb = nonEmptyLines(b);
    if (la.size() != lb.size())
        return true;
    for (size_t i = 0; i < la.size(); ++i)
        if (!sameNoCase(la[i], lb[i]))
            return true;
    return false;
}

int dslFileReader::procedurePorts(const fs::path& file, const std::string& procedure,
                                  std::vector<dslPort>& ports) const {
    dslFile dsl(file.string());
    if (!dsl.existed())
        return dslmsg::fileUnreadable;
    std::vector<dslPin> pins;
    const int rc = dsl.selectProcedure(procedure, pins);
    // Ports are appended to whatever the caller's list holds, and those found are handed over even
    // when the procedure lookup returned a nonzero code.
    for (const dslPin& pin : pins)
        ports.push_back({pin.name, static_cast<char>(pin.type)});
    return rc;
}

// Works in passes that build on each other: it groups the PLD parts into types and tags their
// nets, lets connectors name the nets, checks the nets, and then composes the EDIF text, the
// signature text and the device lines. Errors are reported and remembered while the run goes on,
// so one call shows as many problems as it can. The two file texts are returned in out, and only
// the earlier signature file is read from disk here.
int writePldNetlist(flatDesign& flat, const pldRunSettings& settings, std::string& netlist, pldTexts& out) {
    registerPldStrings();
    netlistLog& log = netlistLog::instance();
    int result = 0;
    const dslFileReader plainReader;
    // A source given in the settings replaces reading DSL files from disk. The plain reader is a
    // local of this function, so the reference stays valid to the end.
    const dslSource& dsl = settings.dsl ? *settings.dsl : plainReader;
    const fs::path folder = settings.designPath.parent_path();
    const fs::path edfPath = fs::path(settings.designPath).replace_extension(".edf");
    // The same name serves as cell, view and design name, which is how the closing design form
    // finds its cell.
    const std::string designName = makeEdifName(makeIdentifier(settings.designPath.stem().string()));

    // Step 1: the nets' attributes.
    flat.nets().forEachLive([&](flatNet& net) { mergeStatus(result, net.collectAttributes()); });

    // The PLD parts, their types and instance references; the PLD pin entries of the nets.
    std::vector<const flatPart*> pldParts;
    std::vector<pldType> types;
    std::vector<std::string> dslFiles;
    for (const auto& owned : flat.parts.parts) {
        const flatPart& part = *owned;
        if (!(part.flags & partflag::pld))
            continue;
        std::string key = cellNameOf(part).value_or("");
        const std::string dslName = isBlock(part) ? listedDslName(part, folder) : std::string();
        // The file name is part of a block's key, so a procedure "cnt" in a.dsl and one in b.dsl,
        // "cnt(a.dsl)" and "cnt(b.dsl)", are separate types.
        if (isBlock(part))
            key += "(" + dslName + ")";
        const std::string instance = instanceNameOf(part, result);
        auto type = std::find_if(types.begin(), types.end(), [&](const pldType& t) { return sameNoCase(t.key, key); });
        if (type == types.end()) {
            // Inserting before the first greater key keeps the types sorted without regard to
            // case, so the output order does not depend on the order of the parts.
            auto at = std::find_if(types.begin(), types.end(),
                                   [&](const pldType& t) { return strcasecmp(t.key.c_str(), key.c_str()) > 0; });
            // The iterator has to be taken from insert, because growing the vector invalidates the
            // old ones. The first part met stands for the type when its cell is written.
            type = types.insert(at, {key, &part, {}});
        }
        // Parts of the same package share an instance name, which is listed once.
        if (std::none_of(type->instances.begin(), type->instances.end(),
                         [&](const std::string& n) { return sameNoCase(n, instance); })) {
            auto at = std::find_if(type->instances.begin(), type->instances.end(), [&](const std::string& n) {
                return strcasecmp(n.c_str(), instance.c_str()) > 0;
            });
            type->instances.insert(at, instance);
        }
        pldParts.push_back(&part);
        if (isBlock(part)) {
            auto at = std::find_if(dslFiles.begin(), dslFiles.end(), [&](const std::string& n) {
                return strcasecmp(n.c_str(), dslName.c_str()) > 0;
            });
            dslFiles.insert(at, dslName);
        }
        if (instance.find_first_of(" \t") != std::string::npos) {
            part.reportAt(pldcode::spaceInRefdes, "Reference designators cannot contain spaces " + instance);
            keepResult(result, pldcode::error);
        }
        // Path, designator and gate run together: path "X1.", instance "U2" and gate "A" give
        // "(instanceRef &X1_U2A)".
        const std::string instanceRef =
            dotsMadeUnderscores("(instanceRef &" + part.path + instance + part.attribute("gate").value_or("") + ")");
        for (const pinGroup& g : part.groups) {
            // Groups with the code 'p' get no pin entry and do not tag their net, and they are
            // left out of the cell's ports as well.
            if (g.erc == 'p')
                continue;
            std::string ref = instanceRef;
            // A pin that belongs to a group is reached through the group: a group named "D[7-0]"
            // wraps the reference as "(portref &D (instanceRef &X1_U2A))". A single pin refers to
            // the instance directly.
            if (g.members.size() > 1) {
                const std::string name = g.name();
                ref = "(portref &" + makeEdifName(name.substr(0, name.find('['))) + " " + instanceRef + ")";
            }
            for (const memberPin& m : g.members)
                if (m.ref && m.ref->net) {
                    flatNet* net = m.ref->net;
                    net->addPinEntry(ref, m.name, &part);
                    // The mark selects the nets that are counted here and written later as ports
                    // and connections.
                    net->flags |= netflag::pldPins;
                }
        }
    }

    // Step 1 (the count): the nets that leave the PLD.
    int nodeCount = 0;
    // Nets that stay inside the PLD are not counted; the total goes into the parentheses of the
    // device line.
    flat.nets().forEachLive([&](flatNet& net) {
        if ((net.flags & netflag::pldPins) && net.isBoundary())
            ++nodeCount;
    });

    // Connector names name their nets.
    for (const auto& c : flat.connectors())
        for (const memberPin& m : c->group.members) {
            flatNet* net = m.ref ? static_cast<flatNet*>(m.ref->net) : nullptr;
            // Nets tied high or low keep their names, and so do nets whose connector pin name
            // holds a colon.
            if (!net || (net->flags & (netflag::tiedHi | netflag::tiedLo)) || m.name.find(':') != std::string::npos)
                continue;
            // Has to happen before the checks and the EDIF text, both of which use the stored net
            // name.
            net->setPreferredName(m.name);
            for (const flatAttr& a : c->attributes)
                net->addAttribute(a.name, a.value.value_or(""));
        }

    // Checks of the PLD nets: drive conflicts and PLD pins on analog ground.
    flat.nets().forEachLive([&](flatNet& net) {
        // A class 6 conflict counts only on nets that leave the PLD, so inside it an output may
        // share a net with HI or LO.
        if (net.pinEntries.empty() || (!net.isBoundary() && net.driveClass() == 6))
            return;
        // Stays 0 for the classes without a message, and those nets pass.
        int message = 0;
        portDirection(net.driveClass(), &message);
        if (!message)
            return;
        log.report(message, nullptr, -1, -1);
        keepResult(result, pldcode::error);
        const int cls = net.driveClass();
        for (const flatNet::pinEntry& e : net.pinEntries)
            for (const pinGroup& g : e.part->groups)
                for (const memberPin& m : g.members) {
                    // A part usually has pins on other nets too, so only the members attached to
                    // this net are looked at.
                    if (!m.ref || m.ref->net != &net)
                        continue;
                    // Which pins are named depends on the conflict: those with code 'x' for class
                    // 3, outputs and 'b' pins for class 5, and outputs alone for classes 4 and 6.
                    const bool offending = cls == 3 ? g.erc == 'x' : cls == 5 ? (g.erc == 'o' || g.erc == 'b')
                                                                              : g.erc == 'o';
                    if (offending)
                        log.report(pldcode::offendingPin, e.part->attribute("refdes").value_or("").c_str(), g.x, g.y,
                                   e.part->page);
                }
    });
    flat.nets().forEachLive([&](flatNet& net) {
        // The net named "0" is analog ground. Each PLD pin on it is reported separately, with its
        // own designator and pin name.
        if (net.storedName() != "0")
            return;
        for (const flatNet::pinEntry& e : net.pinEntries) {
            if (!e.part || !(e.part->flags & partflag::pld))
                continue;
            const std::string refdes = e.part->attribute("refdes").value_or("");
            e.part->reportAt(pldcode::analogGround, "Zelvo part '" + refdes + ":" + e.pinName +
                                                        "' connected to analog ground.  Use LO instead.");
            keepResult(result, pldcode::error);
        }
    });

    // The EDIF file.
    std::string& edf = out.edf;
    // The EDIF text starts afresh on each call, while the netlist text further down is appended to
    // what the caller already has.
    edf.clear();
    const std::time_t t = static_cast<std::time_t>(settings.timeStamp);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[96];
    // The tm fields count years from 1900 and months from 0, so a year field of 99 prints as 1999
    // and a month field of 0 as 1.
    std::snprintf(stamp, sizeof stamp, "(timeStamp %d %d %d %d %d %d)", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    edifLine(edf, 0, "(edif &" + designName);
    for (const char* l : {"(edifVersion 2 0 0)", "(edifLevel 0)", "(keywordMap (keywordLevel 0))", "(status"})
        edifLine(edf, 1, l);
    edifLine(edf, 2, "(written");
    edifLine(edf, 3, stamp);
    edifLine(edf, 3, "(author \"Zuduzi\")");
    edifLine(edf, 3, "(program \"vsched\" (version \"16.6.0\"))");
    edifLine(edf, 2, ")");
    edifLine(edf, 1, ")");
    auto technology = [&edf] {
        edifLine(edf, 2, "(edifLevel 0)");
        edifLine(edf, 2, "(technology");
        edifLine(edf, 3, "(numberDefinition )");
        edifLine(edf, 3, "(simulationInfo");
        edifLine(edf, 4, "(logicValue H (booleanMap (true)))");
        // The two extra parentheses at the end close simulationInfo and technology, so nothing
        // more has to be written for them.
        edifLine(edf, 4, "(logicValue L (booleanMap (false)))))");
    };
    edifLine(edf, 1, "(library KXLIB");
    technology();
    for (const pldType& type : types) {
        const flatPart& part = *type.first;
        const auto cell = cellNameOf(part);
        // Without a cell name there is nothing to declare. The instance loop below skips such
        // parts too, so no instance refers to a cell that was never written.
        if (!cell) {
            part.reportAt(pldcode::missingPlmodel,
                          "Missing PLMODEL attribute on DSL block " + part.attribute("refdes").value_or(""));
            keepResult(result, pldcode::error);
            continue;
        }
        edifLine(edf, 2, "(cell &" + *cell + " (cellType GENERIC)");
        // The DSL file lies beside the design (or where its absolute path says).
        fs::path dslFile = fs::path(part.implementation);
        // A relative DSL path is taken from the design's folder, not from the directory the
        // program runs in.
        if (!dslFile.is_absolute())
            dslFile = folder / dslFile;
        if (isBlock(part)) {
            // Both paths are compared without extension and case: a design top.dsn and a file
            // Top.dsl in the same folder collide.
            if (sameNoCase(fs::path(dslFile).replace_extension().string(), fs::path(edfPath).replace_extension().string())) {
                part.reportAt(pldcode::dslNamedLikeSchematic,
                              "DSL files cannot have the same name as the schematic in which they are used.");
                keepResult(result, pldcode::error);
            }
            edifLine(edf, 3, "(userData sourceFile (string \"" + fs::path(dslFile).replace_extension().string() + "\"))");
        }
        edifLine(edf, 3, "(view &" + *cell + " (viewType NETLIST)");
        edifLine(edf, 4, "(interface");
        if (!isBlock(part)) {
            for (const pinGroup& g : part.groups) {
                if (g.erc == 'p')
                    continue;
                const char* direction = pinDirection(g.erc);
                if (!direction) {
                    log.report(pldcode::badPinType, g.name().c_str(), g.x, g.y, part.page);
                    keepResult(result, pldcode::error);
                    // The port is still written after the error, so the EDIF text keeps its
                    // structure.
                    direction = "unknown";
                }
                for (const memberPin& m : g.members)
                    edifLine(edf, 5, "(port &" + makeEdifName(m.name) + " (direction " + direction + "))");
            }
        } else {
            std::vector<dslPort> ports;
            const int rc = dsl.procedurePorts(dslFile, *cell, ports);
            if (rc == 2439) {
                part.reportAt(pldcode::noDslFile, "  DSL file not found, \"" + dslFile.string() + "\"");
                keepResult(result, pldcode::error);
            } else if (rc) {
                part.reportAt(pldcode::noProcedure,
                              "  DSL procedure '" + *cell + "' is not found in '" + dslFile.string() + "'");
                keepResult(result, pldcode::error);
            }
            // Bus ports are brought to the "high-low" form first: "D[7..0]" becomes "D[7-0]", and
            // a bare width as in "D[8]" also becomes "D[7-0]". A spec without closing brackets is
            // used as it stands.
            for (dslPort& port : ports) {
                std::string spec = port.spec;
                if (const size_t open = spec.find('['); open != std::string::npos && spec.back() == ']') {
                    if (const size_t dots = spec.find(".."); dots != std::string::npos)
                        spec.replace(dots, 2, "-");
                    else if (spec.find_first_of(":-", open) == std::string::npos) {
                        const int width = std::atoi(spec.c_str() + open + 1);
                        spec = spec.substr(0, open) + "[" + std::to_string(width - 1) + "-0]";
                    }
                }
                const int members = busMemberCount(spec.c_str());
                int level = 5;
                // A bundle opens a form of its own, so its members are written one level deeper
                // than a single port.
                if (members >= 2)
                    edifLine(edf, level++, "(portBundle &" + spec.substr(0, spec.find('[')) + " (listOfPorts");
                // A port that is no bus still needs one pass, hence the max with 1.
                for (int k = 0; k < std::max(members, 1); ++k) {
                    char memberName[256];
                    // When no member name can be formed, the spec itself is the name to look for,
                    // which covers plain ports.
                    if (!busMemberName(spec.c_str(), k, memberName, sizeof memberName))
                        std::snprintf(memberName, sizeof memberName, "%s", spec.c_str());
                    const pinGroup* group = nullptr;
                    const memberPin* pin = nullptr;
                    for (const pinGroup& g : part.groups)
                        for (const memberPin& m : g.members)
                            if (!pin && compareMemberNames(m.name.c_str(), memberName) == 0) {
                                group = &g;
                                pin = &m;
                            }
                    if (!pin) {
                        part.reportAt(pldcode::noPortPin, "  No corresponding pin for port " + port.spec);
                        keepResult(result, pldcode::error);
                        continue;
                    }
                    const char* direction = pinDirection(group->erc);
                    edifLine(edf, level, "(port &" + makeEdifName(pin->name) + " (direction " +
                                             (direction ? direction : "unknown") + "))" +
                                             (members >= 2 && k == members - 1 ? "))" : ""));
                }
            }
        }
        edifLine(edf, 4, ")");
        edifLine(edf, 3, ")");
        edifLine(edf, 2, ")");
    }
    edifLine(edf, 1, ")");
    edifLine(edf, 1, "(library KXLDESIGN");
    technology();
    edifLine(edf, 2, "(cell &" + designName + " (cellType GENERIC)");
    edifLine(edf, 3, "(view &" + designName + " (viewType NETLIST)");
    edifLine(edf, 4, "(interface");
    flat.nets().forEachLive([&](flatNet& net) {
        // The design's own interface holds just the nets that carry PLD pins and also leave the
        // PLD.
        if (!(net.flags & netflag::pldPins) || !net.isBoundary() || net.pinEntries.empty())
            return;
        const std::string port = "(port &" + makeEdifName(net.storedName()) + " (direction " +
                                 portDirection(net.driveClass(), nullptr) + ")";
        if (const flatAttr* polarity = net.attribute("POLARITY"); polarity && polarity->value) {
            // With a POLARITY value the port form stays open to take the property and is closed on
            // a line of its own; otherwise it ends on the same line.
            edifLine(edf, 5, port);
            edifLine(edf, 6, "(property PIN_TYPE (string \"" + *polarity->value + "\"))");
            edifLine(edf, 5, ")");
        } else {
            edifLine(edf, 5, port + ")");
        }
    });
    edifLine(edf, 4, ")");
    edifLine(edf, 4, "(contents");
    for (const flatPart* part : pldParts) {
        const auto cell = cellNameOf(*part);
        if (!cell)
            continue;
        // Reads the attributes again instead of calling instanceNameOf, which would report a
        // missing PKGREF a second time. The result must be built like the instanceRef text above,
        // or the connections would point at unknown instances.
        const std::string instance = part->attribute("pkgref").value_or(part->attribute("refdes").value_or(""));
        edifLine(edf, 5, dotsMadeUnderscores("(instance &" + part->path + instance + part->attribute("gate").value_or("") +
                                             " (viewRef &" + *cell + " (cellRef &" + *cell + ")))"));
    }
    std::vector<const flatNet*> vcc, gnd;
    flat.nets().forEachLive([&](flatNet& net) {
        if (!(net.flags & netflag::pldPins) || net.pinEntries.empty())
            return;
        // Tied nets inside the PLD are set aside and merged below, so the design gets at most one
        // VCC and one GND net made from them. A tied net that leaves the PLD is written under its
        // own name.
        if (!net.isBoundary() && (net.flags & netflag::tiedHi)) {
            vcc.push_back(&net);
            return;
        }
        if (!net.isBoundary() && (net.flags & netflag::tiedLo)) {
            gnd.push_back(&net);
            return;
        }
        edifLine(edf, 5, "(net &" + makeEdifName(net.storedName()));
        edifLine(edf, 6, "(joined");
        for (const flatNet::pinEntry& e : net.pinEntries) {
            edifLine(edf, 7, "(portRef &" + makeEdifName(e.pinName));
            // The reference text: each nested form on a line of its own, one level deeper.
            int level = 8;
            const std::string& ref = e.partName;
            size_t i = 0;
            // Traced for "(portref &D (instanceRef &X1_U2A))": the text up to the inner
            // parenthesis goes out at level 8 and raises the level to 9, the complete inner form
            // follows at 9, and the last parenthesis closes at 8. A simple instanceRef takes one
            // line at level 8.
            while (i < ref.size()) {
                if (ref[i] == '(') {
                    const size_t close = ref.find(')', i);
                    const size_t open = ref.find('(', i + 1);
                    const size_t end = std::min(open, close == std::string::npos ? close : close + 1);
                    edifLine(edf, level, ref.substr(i, end - i));
                    if (end == open)
                        ++level;
                    i = end;
                } else if (ref[i] == ')') {
                    edifLine(edf, --level, ")");
                    ++i;
                } else {
                    ++i;
                }
            }
            edifLine(edf, 7, ")");
        }
        // A net that leaves the PLD is also joined to the design's port of the same name, declared
        // in the interface above.
        if (net.isBoundary())
            edifLine(edf, 7, "(portRef &" + makeEdifName(net.storedName()) + ")");
        edifLine(edf, 6, ")");
        edifLine(edf, 5, ")");
    });
    for (auto [list, name] : {std::pair{&vcc, "VCC"}, std::pair{&gnd, "GND"}}) {
        if (list->empty())
            continue;
        edifLine(edf, 5, std::string("(net &") + name);
        edifLine(edf, 6, "(joined");
        for (const flatNet* net : *list)
            for (const flatNet::pinEntry& e : net->pinEntries)
                edifLine(edf, 7, "(portRef &" + makeEdifName(e.pinName) + " " + e.partName + ")");
        edifLine(edf, 6, ")");
        edifLine(edf, 5, ")");
    }
    edifLine(edf, 4, ")");
    edifLine(edf, 3, ")");
    edifLine(edf, 2, ")");
    edifLine(edf, 1, ")");
    edifLine(edf, 1, "(design &" + designName + " (cellRef &" + designName + " (libraryRef KXLDESIGN)))");
    edifLine(edf, 0, ")");

    // The signature file.
    std::string& cnl = out.cnl;
    cnl = "@dslfiles\n";
    for (const std::string& f : dslFiles)
        cnl += f + "\n";
    cnl += "@signatures\n";
    writePldSignatures(flat.nets(), cnl);
    cnl += "@parttypes\n";
    for (const pldType& type : types) {
        char key[64];
        // Short keys are padded to eight characters: "AND2" with U1 and U2 gives "AND2", five
        // blanks and "U1,U2". Keys of eight or more are taken from the string itself, so the
        // buffer size never cuts them.
        std::snprintf(key, sizeof key, "%-8s", type.key.c_str());
        std::string line = std::string(type.key.size() < 8 ? key : type.key.c_str());
        for (size_t i = 0; i < type.instances.size(); ++i)
            line += (i ? "," : " ") + type.instances[i];
        cnl += line + "\n";
    }
    // The signature file of the last run, beside the design, tells whether anything relevant has
    // changed. If it cannot be opened, the result counts as changed.
    std::ifstream previous(fs::path(settings.designPath).replace_extension(".cnl"), std::ios::binary);
    if (previous) {
        std::stringstream old;
        old << previous.rdbuf();
        out.changed = textFilesDiffer(old.str(), cnl);
    } else {
        out.changed = true;
    }

    // The device that stands for the PLD.
    netlist += "\n\n** ZELVO device**\n";
    // Empty power and ground settings fall back to the names $G_DPWR and $G_DGND.
    netlist += "UPL ZELVO(" + std::to_string(nodeCount) + ") " + (settings.power.empty() ? "$G_DPWR" : settings.power) +
               " " + (settings.ground.empty() ? "$G_DGND" : settings.ground) + "\n";
    writeDeviceNodes(flat.nets(), netlist, false);
    writeDeviceNodes(flat.nets(), netlist, true);
    // Names the design without folder or extension.
    netlist += "+ DATABASE = \"" + settings.designPath.stem().string() + "\"\n";
    if (!settings.testVector.empty())
        netlist += "+ TESTVECTOR = " + settings.testVector + "\n";
    netlist += "+ IO_LEVEL = " + std::to_string(settings.ioLevel) + "\n";
    netlist += "+ MNTYMXDLY = " + std::to_string(settings.delay) + "\n";
    // The texts are complete even when errors were found, so the caller has to look at this status
    // before using them.
    return result;
}

} // namespace capture
