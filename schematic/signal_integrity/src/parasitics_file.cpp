// The native-mode parasitics file.

#include "capture/signal_integrity/parasitics_file.h"

#include "capture/netlist/flat_design.h"
#include "capture/signal_integrity/net_name_map.h"
#include "capture/signal_integrity/tln_file.h"
#include "platform/atomic_file.h"

#include "text_lines.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <strings.h>

namespace capture::si {

namespace fs = std::filesystem;

namespace {

bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The walk over the nets has no early end, so the test of `found` keeps the first match. Null when
// no live net has the name.
flatNet* liveNetNamed(flatDesign& flat, const std::string& name) {
    flatNet* found = nullptr;
    flat.nets().forEachLive([&](flatNet& net) {
        if (!found && sameText(net.storedName(), name))
            found = &net;
    });
    return found;
}

} // namespace

// Finds a pin by number, or by name with `byName`. A part with the right designator but without
// the pin does not end the search, as several parts can share one package designator. Both
// pointers are null when nothing matches.
std::pair<flatPart*, memberPin*> findFlatPin(const std::string& refdes, const std::string& pin, flatDesign& flat,
                                             bool byName) {
    for (auto& owned : flat.parts.parts) {
        flatPart& part = *owned;
        std::optional<std::string> designator = byName ? std::nullopt : part.attribute("pkgref");
        if (!designator)
            designator = part.attribute("refdes");
        if (!designator)
            continue;
        // A dot in the wanted designator means it carries a path, so the part's own path is put in
        // front before comparing.
        const std::string full = refdes.find('.') != std::string::npos ? part.path + *designator : *designator;
        if (!sameText(full, refdes))
            continue;
        for (pinGroup& g : part.groups)
            for (memberPin& m : g.members)
                if (sameText(byName ? m.name : m.pinNumber, pin))
                    return {&part, &m};
    }
    return {nullptr, nullptr};
}

// Besides writing the file this changes `flat`: extracted pins move from their schematic net to
// their node of the line network. ERC findings do not stop the work; the file is still written and
// ercError returned, unless saving fails.
int writeParasiticsFile(const parasiticsRequest& request, flatDesign& flat, siMessages& messages) {
    const fs::path tln = fs::path(request.schematicPath).replace_extension(".tln");
    const fs::path folder = tln.parent_path();
    const nameMapTable map = readNetNameMap(folder, request.netMapFile);
    tlnFile model(tln, request.minLength, folder);
    auto save = [&](const std::string& text) {
        std::string error;
        if (platform::writeFileAtomically(request.ptpPath, text, &error))
            return 0;
        messages.add(sicode::cannotOpen, "Cannot open file " + request.ptpPath.string() + ": " + error);
        return sicode::cannotOpen;
    };
    // An unreadable extraction still writes an empty parasitics file, replacing any earlier one,
    // before -1 is returned.
    if (model.error()) {
        if (int rc = save(std::string()))
            return rc;
        return -1;
    }
    int result = 0;
    std::set<const flatNet*> done;
    while (auto name = model.nextNetSection()) {
        if (request.entries) {
            const auto entry = std::find_if(request.entries->begin(), request.entries->end(),
                                            [&](const signalEntry& e) { return sameText(entryNet(e.text), *name); });
            // A null entry list takes every net; otherwise a net must be listed and selected. A
            // section passed over must still be skipped, or the next header would not be found.
            if (request.entries->empty() || entry == request.entries->end() || !entry->selected) {
                model.skipNetSection();
                continue;
            }
        }
        const std::string translated = map.reverseLookup(*name);
        flatNet* schematicNet = liveNetNamed(flat, translated);
        // Two sections can translate to one schematic net; only the first is read.
        if (schematicNet && done.count(schematicNet)) {
            model.skipNetSection();
            continue;
        }
        model.readNetSection(translated);
        // Must be set before finishSection(), which hands the section's pins over to the devices
        // list.
        if (!model.sectionDevices.empty())
            model.sectionDevices.front().netlistNode = translated;
        const flatNet* sectionNet = nullptr;
        for (const tlnDevice& d : model.sectionDevices) {
            // The pin reference follows the caret: "NET1^U1.3" gives part U1 and pin 3.
            const size_t caret = d.node.find('^');
            std::string refdes, pin;
            if (caret == std::string::npos || !splitPinReference(d.node.substr(caret + 1), refdes, pin))
                continue;
            const auto [part, member] = findFlatPin(refdes, pin, flat, false);
            const std::string quoted = "\"" + refdes + "." + pin + "\"";
            if (!member) {
                messages.add(sicode::ercError, "ERC: Warning: can't find pin " + quoted);
                result = sicode::ercError;
                continue;
            }
            const flatNet* net = member->ref ? static_cast<const flatNet*>(member->ref->net) : nullptr;
            // The first pin with a net sets the section's net; a later pin on another net, or on
            // none, is reported.
            if (!sectionNet)
                sectionNet = net;
            else if (net != sectionNet) {
                messages.add(sicode::ercError, "ERC: Error: Inconsistent pin " + quoted);
                result = sicode::ercError;
            }
        }
        model.finishSection();
        if (schematicNet)
            done.insert(schematicNet);
    }
    model.readCouplings();
    model.mergeCouplings(false);
    model.chainSegments();
    model.mergeCouplings(true);
    model.nameDeviceNodes();
    std::string text;
    model.writeLines(text);
    model.writeVias(text);
    model.writeDummyResistors(text);
    for (const siMessage& m : model.messages.list)
        messages.add(m.code, m.text);

    // Each extracted pin now hangs on its own node of the network.
    for (const tlnNode& node : model.deviceNodes) {
        std::string refdes, pin;
        if (!splitPinReference(node.pin, refdes, pin))
            continue;
        const auto [part, member] = findFlatPin(refdes, pin, flat, false);
        if (!member || !member->ref)
            continue;
        flatNet* target = liveNetNamed(flat, node.name);
        // Two pins given the same node name share one net: the second finds the net made for the
        // first.
        if (!target) {
            target = flat.nets().newNet();
            target->outputNameCache = node.name;
        }
        // The reference leaves its old net's members before it is moved, so it is not listed under
        // two nets. The lists hold plain pointers; the member pin owns the reference.
        if (flatNet* old = member->ref->net; old && old != target)
            old->members.remove(member->ref.get());
        member->ref->net = target;
        if (std::find(target->members.begin(), target->members.end(), member->ref.get()) == target->members.end())
            target->members.push_back(member->ref.get());
    }
    if (int rc = save(text))
        return rc;
    return result;
}

// Returns -1 and leaves `out` untouched when the file cannot be opened. Carriage returns are
// trimmed, and each line gets a plain line feed, even a last one that had none.
int appendParasitics(std::string& out, const fs::path& ptpPath) {
    std::ifstream in(ptpPath, std::ios::binary);
    if (!in)
        return -1;
    out += "\n** Kestrin Parasitics **\n";
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        out += line + "\n";
    }
    return 0;
}

} // namespace capture::si
