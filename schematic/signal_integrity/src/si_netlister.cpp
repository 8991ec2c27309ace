// The external-mode netlist builder and the alternate device models.

#include "capture/signal_integrity/si_netlister.h"

#include "capture/netlist/net_naming.h"
#include "capture/pkgdef.h"
#include "capture/signal_integrity/net_name_map.h"
#include "platform/atomic_file.h"

#include "text_lines.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <strings.h>
#include <vector>

namespace capture::si {

namespace fs = std::filesystem;

// The netlister keeps a family as an index into this table, so each index it holds must come from
// familyIndex().
const std::vector<logicFamily>& logicFamilies() {
    static const std::vector<logicFamily> table = {
        {"LS", "IO_LS", "IO_LS", "$G_DPWR", "$G_DGND"},
        {"ALS", "IO_ALS00", "IO_ALS00", "$G_DPWR", "$G_DGND"},
        {"ACT", "IO_ACT", "IO_ACT", "$G_DPWR", "$G_DGND"},
        {"HC", "IO_HC", "IO_HC", "$G_DPWR", "$G_DGND"},
        {"HCT", "IO_HCT", "IO_HCT", "$G_DPWR", "$G_DGND"},
        {"F", "IO_F", "IO_F", "$G_DPWR", "$G_DGND"},
        {"S", "IO_S", "IO_S", "$G_DPWR", "$G_DGND"},
        {"ECL10K", "IO_10K_IN", "IO_10K_OUT", "$G_ECL_10K_VCC1", "$G_ECL_10K_VEE"},
        {"ECL100K", "IO_100K_IN", "IO_100K_OUT", "$G_ECL_100K_VCC1", "$G_ECL_100K_VEE"},
        {"CD4000", "IO_4000A", "IO_4000A", "$G_CD4000_VDD", "$G_CD4000_VSS"},
    };
    return table;
}

namespace {

bool same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }


// Ignores case; no value for an unknown name, which leaves the caller's current family unchanged.
std::optional<size_t> familyIndex(const std::string& name) {
    const auto& table = logicFamilies();
    for (size_t i = 0; i < table.size(); ++i)
        if (same(table[i].name, name))
            return i;
    return std::nullopt;
}

constexpr size_t kTemplateSize = 4096;

} // namespace

// One entry per layout type name, shared by all records of that type. Records point to it
// directly, which works because types_ holds each entry by its own pointer, so growth of the list
// does not move it. An empty packageType makes connectDevices() treat the part as a single gate.
struct siNetlister::partType {
    std::string layoutName, mappedName;
    const pkgdef* package = nullptr;
    std::string packageType;
};

// One line of the part list. `library` is null exactly when `unmodeled` is set; such a record gets
// no instances, and its pins go to the alternate models instead.
struct siNetlister::partRecord {
    std::string refdes, typeName; // the layout part type
    partType* type = nullptr;
    bool unmodeled = false, singleGate = false;
    const siLibraryPart* library = nullptr;
    std::vector<std::pair<std::string, std::string>> values; // VALUE, TOLERANCE
    std::vector<flatPart*> gates;                             // instances, owned by flat_.parts
};

// model_ is built from request_, so request_ must be the earlier of the two members. An unknown
// family sets `error` to 1; an empty one is accepted.
siNetlister::siNetlister(siNetlistRequest request, int& error)
    : request_(std::move(request)), model_(request_.tlnPath, request_.minLength, request_.tlnPath.parent_path()) {
    const std::string& f = request_.format;
    formatKind_ = same(f, "pads") ? 1 : same(f, "pcad") ? 2 : same(f, "tango") ? 3 : same(f, "trimond") ? 4 : 0;
    error = 0;
    if (!request_.family.empty()) {
        if (auto index = familyIndex(request_.family))
            family_ = *index;
        else
            error = 1;
    }
}

// Defined here because the owned partType and partRecord objects can only be destroyed where their
// types are complete.
siNetlister::~siNetlister() = default;

// Draws on the model's own node counter, stepped before use: a count of 7 gives "$$P008". The
// width is a minimum, so numbers above 999 simply grow longer.
std::string siNetlister::newNodeName() {
    char name[32];
    std::snprintf(name, sizeof name, "$$P%03ld", ++model_.nodeCount);
    return name;
}

// Finds the live net of that name, ignoring case, or makes it, so pins given the same name end up
// on one net. It never returns null.
flatNet* siNetlister::netNamed(const std::string& name) {
    flatNet* found = nullptr;
    flat_.nets().forEachLive([&](flatNet& net) {
        if (!found && same(net.storedName(), name))
            found = &net;
    });
    if (found)
        return found;
    flatNet* net = flat_.nets().newNet();
    net->outputNameCache = name;
    net->addGlobalName(name);
    return net;
}

// A name set while the sections were read wins; otherwise the model's device nodes are searched
// for the same pin and node. An empty result means the pin has no node, and callers skip it.
std::string siNetlister::deviceNodeName(const tlnDevice& device) const {
    if (!device.netlistNode.empty())
        return device.netlistNode;
    for (const tlnNode& n : model_.deviceNodes)
        if (same(n.pin, device.pin) && same(n.node, device.node))
            return n.name;
    return {};
}

// The first record wins when a designator is listed twice; null when the part list does not have
// it.
siNetlister::partRecord* siNetlister::recordOf(const std::string& refdes) {
    for (auto& r : parts_)
        if (same(r->refdes, refdes))
            return r.get();
    return nullptr;
}

// Turns the ".dmp" part list beside the output into records. Returns 1 for a format it cannot
// handle, otherwise 0; missing maps, unknown packages and missing models only add messages.
int siNetlister::readPartList() {
    const fs::path folder = request_.outputPath.parent_path();
    bool mapRead = false;
    const std::string mapName = request_.format + ".pmp";
    // The text is not used: this call only tells whether the file is there, as readNetNameMap()
    // does not report a missing file.
    readTextLines(folder / mapName, &mapRead);
    const nameMapTable partMap = readNetNameMap(folder, mapName);
    if (!mapRead)
        messages.add(sicode::noPartMap, "No part/device map table generated " + (folder / mapName).string());
    std::set<std::pair<std::string, std::string>> badPackages;
    const fs::path dmp = fs::path(request_.outputPath).replace_extension(".dmp");
    for (const std::string& line : readTextLines(dmp)) {
        if (line.empty() || line[0] == '*')
            continue;
        const std::vector<std::string> w = splitWords(line);
        if (w.size() < 3) {
            if (!w.empty())
                messages.add(sicode::badFormat, dmp.string() + ": a part line is cut short: " + line);
            continue;
        }
        // Tested at the first complete part line, so a list without such lines passes with any
        // format.
        if (formatKind_ == 0 || formatKind_ == 4) {
            messages.add(sicode::unsupportedFormat, "Unsupported PCB format specified " + request_.format);
            return 1;
        }
        auto record = std::make_unique<partRecord>();
        record->refdes = w[0];
        std::string typeName = w[1], package = w[2];
        // For pads the second word holds comma-separated fields: "RES,10K,5%" gives type RES,
        // VALUE 10K and TOLERANCE 5%. The package is cut at its first colon, so "DIP14:SO14"
        // becomes "DIP14".
        if (formatKind_ == 1) {
            std::vector<std::string> fields;
            std::stringstream in(w[1]);
            for (std::string field; std::getline(in, field, ',');)
                fields.push_back(field);
            typeName = fields.empty() ? std::string() : fields[0];
            if (fields.size() > 1)
                record->values.emplace_back("VALUE", fields[1]);
            if (fields.size() > 2)
                record->values.emplace_back("TOLERANCE", fields[2]);
            package = package.substr(0, package.find_first_of(":\t "));
        }
        record->typeName = typeName;
        auto type = std::find_if(types_.begin(), types_.end(),
                                 [&](const auto& t) { return same(t->layoutName, typeName); });
        if (type == types_.end()) {
            auto made = std::make_unique<partType>();
            made->layoutName = typeName;
            const std::string mapped = partMap.valueOf(typeName);
            // A type without a map entry is looked up in the library under its layout name.
            made->mappedName = mapped.empty() ? typeName : mapped;
            if (request_.library)
                made->package = request_.library->findPackage(made->mappedName);
            types_.push_back(std::move(made));
            // Appending invalidates the iterator, so it is set again to the new last entry.
            type = types_.end() - 1;
        }
        record->type = type->get();
        record->library = request_.library ? request_.library->findPart(record->type->mappedName) : nullptr;
        if (record->library) {
            if (record->type->package && record->type->package->hasType(package.c_str()))
                record->type->packageType = package;
            else if (badPackages.insert({package, typeName}).second)
                messages.add(sicode::badPackage, "Invalid or undefined package type " + package + " Part " +
                                                     record->refdes + " Part type " + typeName);
        } else {
            record->unmodeled = true;
            messages.add(sicode::noModel, "No model available for component Part " + record->refdes + " Part type " +
                                              typeName);
        }
        parts_.push_back(std::move(record));
    }
    return 0;
}

// Puts each extracted pin on its node, creating a part instance per gate when its first pin turns
// up. It needs the device nodes named beforehand, and leaves the pins the layout does not mention
// to fixUnconnectedPins().
void siNetlister::connectDevices() {
    for (const tlnDevice& device : model_.devices) {
        std::string refdes, number;
        if (!splitPinReference(device.pin, refdes, number))
            continue;
        partRecord* record = recordOf(refdes);
        if (!record)
            continue;
        // Kept for writeAlternateModels(). This test also guards the uses of record->library
        // below, which is null for such a part.
        if (record->unmodeled) {
            unmodeled_.push_back(device);
            continue;
        }
        std::string gate, pinName;
        const partType& type = *record->type;
        if (type.package && !type.packageType.empty())
            type.package->mapPin(type.packageType.c_str(),
                                 record->library->gateType.empty() ? nullptr : record->library->gateType.c_str(),
                                 number.c_str(), gate, pinName);
        // Without a usable package type or a gate from mapPin(), the part is one instance whose
        // pins go by number. The flag stays set, so later pins of the part join the first instance
        // too.
        if (type.packageType.empty() || gate.empty()) {
            record->singleGate = true;
            gate.clear();
            pinName = number;
        }
        // An inverted signal written between backslashes.
        if (pinName.size() > 2 && pinName.front() == '\\' && pinName.back() == '\\')
            pinName = pinName.substr(1, pinName.size() - 2) + "bar";
        flatPart* instance = nullptr;
        if (record->singleGate && !record->gates.empty())
            instance = record->gates.front();
        for (flatPart* g : record->gates)
            if (!instance && g->attribute("GATE").value_or("") == gate)
                instance = g;
        if (!instance) {
            auto part = std::make_unique<flatPart>();
            part->run = &flat_.context.run;
            // Library attributes go in first, so that the VALUE and TOLERANCE of the layout
            // replace them where they exist and are appended where they do not.
            for (const auto& [name, value] : record->library->attributes)
                part->attrs.emplace_back(name, value);
            for (const auto& [name, value] : record->values)
                if (part->setAttribute(name, value) != 0)
                    part->attrs.emplace_back(name, value);
            part->attrs.emplace_back("GATE", gate);
            // The gate letter joins the designator: gate A of U1 becomes U1A, and a single gate,
            // whose gate text is empty, stays U1.
            if (part->setAttribute("REFDES", record->refdes + gate) != 0)
                part->attrs.emplace_back("REFDES", record->refdes + gate);
            // Each library pin gets a group of its own, with the name also used as its number.
            // They start without a net reference, which is how fixUnconnectedPins() later tells
            // the ones left over.
            for (const siLibraryPin& p : record->library->pins) {
                pinGroup group;
                group.kind = p.kind;
                memberPin m;
                m.name = p.name;
                m.pinNumber = p.name;
                group.members.push_back(std::move(m));
                part->groups.push_back(std::move(group));
            }
            instance = part.get();
            // The plain pointer is taken before ownership moves to flat_; the part itself stays at
            // the same address.
            record->gates.push_back(instance);
            flat_.parts.parts.push_back(std::move(part));
        }
        const std::string node = deviceNodeName(device);
        if (node.empty())
            continue;
        for (pinGroup& g : instance->groups)
            for (memberPin& m : g.members)
                if (same(m.name, pinName) && !m.ref) {
                    m.ref = std::make_unique<netRef>();
                    m.ref->net = netNamed(node);
                }
    }
}

// Gives the pins still without a net a named net, a node of their own or a floating node, by
// attribute, pin kind and the ".psm" pin map. It must follow connectDevices(), or it would claim
// pins that have an extracted node.
void siNetlister::fixUnconnectedPins() {
    const nameMapTable pinMap =
        readNetNameMap(request_.basePath.parent_path(),
                       fs::path(request_.basePath).replace_extension(".psm").filename().string());
    for (auto& record : parts_)
        for (flatPart* instance : record->gates)
            for (pinGroup& g : instance->groups)
                for (memberPin& m : g.members) {
                    if (m.ref)
                        continue;
                    auto join = [&](const std::string& name) {
                        m.ref = std::make_unique<netRef>();
                        m.ref->net = netNamed(name);
                    };
                    auto floating = [&](const std::string& text) {
                        join(newNodeName());
                        // Remembered so that writeParts() can add a tie-off resistor for this net.
                        floating_.push_back(m.ref->net);
                        messages.add(sicode::floatingPin, "Fixed floating pin " + text);
                    };
                    // An instance attribute naming the pin, such as "ipin(VCC)" for VCC, gives the
                    // net and comes before the pin's kind.
                    if (auto named = instance->attribute("ipin(" + m.name + ")")) {
                        join(*named);
                        continue;
                    }
                    const std::string text = record->refdes + "." + m.name;
                    switch (g.kind) {
                    // 'n' gets a fresh node without a message, 'r' is tied off without asking the
                    // pin map, and 'u' stays without a net. Any other kind is looked up in the pin
                    // map as designator, dot and pin name, such as "U1.VCC".
                    case 'n': join(newNodeName()); break;
                    case 'r': floating("part " + record->refdes + " pin number " + m.name); break;
                    case 'u': break;
                    default: {
                        const std::string net = pinMap.valueOf(text);
                        // A pin mapped to its own text counts as unmapped and becomes a floating
                        // pin.
                        if (!net.empty() && net != text)
                            join(net);
                        else
                            floating(text);
                    }
                    }
                }
}

// Writes a buffer for each pin of a part without a library model, as the ".apm" file describes it.
// A pin that fails is reported and skipped, so the others are still written. With no such pins the
// file is not needed and the result is 0.
int siNetlister::writeAlternateModels() {
    if (unmodeled_.empty())
        return 0;
    const fs::path apm = fs::path(request_.basePath).replace_extension(".apm");
    bool ok = false;
    const std::vector<std::string> lines = readTextLines(apm, &ok);
    if (!ok || lines.empty()) {
        messages.add(sicode::noApm, "Alternate pin model file not found " + apm.string());
        return sicode::noApm;
    }
    netlist_ += "\n**** Alternate Device Models ******\n";
    int result = 0; // the first error met stays the result
    for (const tlnDevice& device : unmodeled_) {
        std::string refdes, number;
        if (!splitPinReference(device.pin, refdes, number))
            continue;
        const partRecord* record = recordOf(refdes);
        if (!record)
            continue;
        // The DEVICE section of the part type, its FAMILY, and the pin's type.
        int code = sicode::noModel;
        std::string pinType;
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto w = splitWords(lines[i]);
            if (w.empty() || lines[i][0] == '*' || w[0] != "DEVICE")
                continue;
            if (w.size() < 2) {
                code = sicode::badApm;
                break;
            }
            if (!same(w[1], record->typeName))
                continue;
            code = sicode::badApm;
            size_t j = i + 1;
            // The search for FAMILY ends at the next DEVICE line, so a section cannot borrow the
            // family of the one after it.
            for (; j < lines.size(); ++j) {
                const auto f = splitWords(lines[j]);
                if (f.empty() || lines[j][0] == '*')
                    continue;
                if (f[0] == "DEVICE")
                    break;
                if (f[0] == "FAMILY") {
                    if (f.size() >= 2)
                        if (auto index = familyIndex(f[1])) {
                            family_ = *index;
                            code = 0;
                        }
                    break;
                }
            }
            if (code)
                break;
            code = sicode::badApm;
            // Pins are looked for from the line after FAMILY, so a PIN line ahead of it is not
            // seen.
            for (++j; j < lines.size(); ++j) {
                const auto p = splitWords(lines[j]);
                if (p.empty() || lines[j][0] == '*')
                    continue;
                if (p[0] == "DEVICE")
                    break;
                if (p[0] == "PIN" && p.size() >= 3 && same(p[1], number)) {
                    pinType = p[2];
                    code = 0;
                    break;
                }
            }
            // The first section of the part type decides, even if a later one would list the pin.
            break;
        }
        if (code) {
            messages.add(code, std::string(code == sicode::badApm ? "Invalid format in .apm file"
                                                                  : "No model available for component ") +
                                   " Part " + refdes + " pin " + number);
            if (!result)
                result = code;
            continue;
        }
        const std::string node = deviceNodeName(device);
        if (node.empty())
            continue;
        const logicFamily& f = logicFamilies()[family_];
        // For pin 3 of U1 this is "U_U1__PIN__3", the stem of the element name and of its _STM,
        // _DEV and _ENA nodes, which keeps them distinct per pin.
        const std::string p = "U_" + refdes + "__PIN__" + number;
        // A leading '+' continues the element line above it, as the simulator's netlist syntax has
        // it.
        const std::string supply = std::string("+") + f.power + " " + f.ground + "\n";
        if (same(pinType, "I"))
            netlist_ += "\nU_" + p + "_S buf\n" + supply + "+" + p + "_STM " + node + "\n+D0_GATE " + f.inputModel + "\n";
        else if (same(pinType, "O"))
            netlist_ += "\nU_" + p + "_D buf\n" + supply + "+" + node + " " + p + "_DEV\n+D0_GATE " + f.outputModel + "\n";
        else if (same(pinType, "ITRI"))
            netlist_ += "\nU_" + p + "_S buf\n" + supply + "+" + p + "_STM " + p + "_ENA " + node + "\n+D0_GATE " +
                        f.inputModel + "\n";
        else if (same(pinType, "OTRI"))
            netlist_ += "\nU_" + p + "_D buf\n" + supply + "+" + node + " " + p + "_ENA " + p + "_DEV\n+D0_GATE " +
                        f.outputModel + "\n";
    }
    return result;
}

// Writes the element line and alias entry of each instance, then the alternate models and the
// tie-off resistors. A missing template returns -1 and a failed expansion its own code, both at
// once and with the alias section left open.
int siNetlister::writeParts() {
    aliases_ += "\n.aliases\n";
    for (auto& record : parts_)
        for (flatPart* instance : record->gates) {
            const auto templ = instance->attribute("template");
            if (!templ) {
                messages.add(sicode::badFormat, "Part " + record->refdes + " has no template");
                return -1;
            }
            // expandPinList() works on the text expandTemplate() produced, and yields the element
            // line for the netlist and the pin map for the alias file.
            std::string expanded, line, pinMap;
            if (int rc = instance->expandTemplate(*templ, expanded, kTemplateSize, nullptr, nullptr))
                return rc;
            if (int rc = instance->expandPinList(expanded, line, pinMap, nullptr, nullptr, nullptr, &flat_.nets(),
                                                 &flat_.parts))
                return rc;
            netlist_ += line + "\n";
            aliases_ += pinMap + "\n";
        }
    // The result is held back so that the tie-offs and the end of the alias section are written
    // even when a model is missing.
    const int models = writeAlternateModels();
    netlist_ += "\n** Floating/unmodeled pin fixups **\n";
    int counter = 0; // the first fix-up is R__UC0001
    for (const flatNet* net : floating_)
        writeTieOffResistor(*net, netlist_, counter, request_.largeResistor);
    aliases_ += "\n.endaliases\n";
    return models;
}

// The part list comes first because both the reading of the sections and connectDevices() look
// parts up in it. The output files are touched only at the end, so an earlier return leaves the
// old ones in place.
int siNetlister::run() {
    netlist_.clear();
    aliases_.clear();
    unmodeled_.clear();
    if (int rc = readPartList())
        return rc;
    const nameMapTable netMap = readNetNameMap(request_.tlnPath.parent_path(), request_.format + ".xnt");
    // Net sections and couplings may alternate in the file, so both are read in turn until
    // readCouplings() reports its end.
    do {
        while (auto name = model_.nextNetSection()) {
            const std::string translated = netMap.reverseLookup(*name);
            model_.readNetSection(translated);
            for (tlnDevice& d : model_.sectionDevices) {
                std::string refdes, pin;
                // Pins of parts missing from the part list are passed over, so the net's name goes
                // to a pin that will be in the netlist.
                if (!splitPinReference(d.pin, refdes, pin) || !recordOf(refdes))
                    continue;
                d.netlistNode = translated;
                // With lines written, one pin carries the net's name and the network links the
                // rest. Without lines nothing would link them, so every listed pin takes the name
                // and they share one node.
                if (!request_.withoutLines)
                    break; // the other pins hang on their own nodes of the network
            }
            model_.finishSection();
        }
    } while (model_.readCouplings());
    model_.mergeCouplings(false);
    model_.chainSegments();
    model_.mergeCouplings(true);
    model_.nameDeviceNodes();
    // Follows nameDeviceNodes(), since deviceNodeName() reads the names it gives.
    connectDevices();
    fixUnconnectedPins();
    const int result = writeParts();
    // Trouble with alternate models still leaves a usable result, so noApm, badApm and noModel go
    // on to write the files; any other code ends the run without them.
    if (result == -1 || (result && result != sicode::noApm && result != sicode::badApm && result != sicode::noModel)) {
        unmodeled_.clear();
        return result;
    }
    if (!request_.withoutLines) {
        model_.writeLines(netlist_);
        model_.writeVias(netlist_);
        model_.writeDummyResistors(netlist_);
    }
    // Copied after the writers, which can add messages of their own.
    for (const siMessage& m : model_.messages.list)
        messages.add(m.code, m.text);
    unmodeled_.clear();
    // The two modes use different alias extensions, so a run without lines does not replace the
    // alias file of one with them.
    const fs::path aliasFile = fs::path(request_.outputPath).replace_extension(request_.withoutLines ? ".als" : ".pas");
    // Both files are written in full before either replaces its old file, so that a disk that
    // fills on the second leaves the old pair together rather than a new netlist beside old aliases.
    const std::pair<fs::path, const std::string*> files[] = {{request_.outputPath, &netlist_},
                                                              {aliasFile, &aliases_}};
    std::vector<std::unique_ptr<platform::AtomicFileWriter>> writers;
    for (const auto& [file, text] : files) {
        auto writer = std::make_unique<platform::AtomicFileWriter>(file);
        if (!writer->write(*text)) {
            messages.add(sicode::cannotOpen, "Cannot open file " + file.string() + ": " + writer->error());
            // No commit has been made at this point, for either file.
            return sicode::cannotOpen;
        }
        writers.push_back(std::move(writer));
    }
    for (size_t i = 0; i < writers.size(); ++i)
        if (!writers[i]->commit()) {
            messages.add(sicode::cannotOpen,
                         "Cannot open file " + files[i].first.string() + ": " + writers[i]->error());
            return sicode::cannotOpen;
        }
    // Can still be noApm, badApm or noModel although both files were written, so a nonzero result
    // does not by itself mean there is no output.
    return result;
}

} // namespace capture::si
