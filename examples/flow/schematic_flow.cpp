// The schematic end of the flow from schematic to board.

#include "schematic_flow.h"

#include "capture/netlist/flat_design.h"
#include "capture/netlist/flat_net.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/translator_def.h"

#include <algorithm>
#include <map>

namespace walkthrough {

// Opens the schematic, packages its parts, then writes the netlist with a flat design attached to
// the request. That flat design is afterwards read back into the result's part and net lists. A
// failed open returns early with only its status set, while a packaging error is recorded and the
// netlist run still goes ahead, so callers must look at all three statuses. The root is released
// on each path that obtained one.
schematicNetlist writeSchematicNetlist(const std::filesystem::path& schematicFile, int64_t timeStamp) {
    schematicNetlist result;
    capture::vSchedSchematicListMgr designs;
    capture::schematic* root = nullptr;
    result.openStatus = designs.openSchematic(schematicFile.string(), nullptr, nullptr, nullptr, &root, 0);
    if (result.openStatus != 0 || !root) {
        if (root)
            designs.release(root, 1);
        // An open that reports 0 but gives no root becomes status 1, so callers can test the
        // status alone.
        if (result.openStatus == 0)
            result.openStatus = 1;
        return result;
    }

    // The layout tool's entry: kind 3, the netlist and the cross-reference file.
    capture::translatorDef torvy("TORVY");
    torvy.kind = capture::nlkind::layout;
    torvy.ext = ".asc";
    result.packageStatus = root->package(2, &torvy);

    capture::flatDesign flat;
    capture::netlistRequest request;
    request.def = &torvy;
    request.design = &flat;
    request.timeStamp = timeStamp;
    result.netlistFile = std::filesystem::path(schematicFile).replace_extension(".asc");
    // The board is made by a service whose preset works in inches: the netlist's units are mils,
    // those of the template board.
    request.presetService = "Tarvel";
    result.netlistStatus = root->writeNetlist(request);
    for (const capture::logRecord& r : root->log.records)
        result.messages.push_back(r.code ? std::to_string(r.code) + " " + r.text : r.text);

    // Pins are gathered per net while walking the parts, because the pin name needs the part's
    // reference.
    std::map<const capture::flatNet*, std::vector<std::string>> pins;
    for (const auto& part : flat.parts.parts) {
        if (!(part->flags & capture::partflag::packaged))
            continue;
        const std::string ref = part->attribute("PKGREF").value_or(part->refdes());
        result.parts.push_back(ref + " " + part->attribute("PART").value_or("?") + " " +
                               part->attribute("PKGTYPE").value_or("-"));
        for (const capture::pinGroup& g : part->groups)
            for (const capture::memberPin& m : g.members)
                if (m.ref && m.ref->net)
                    pins[m.ref->net].push_back(ref + "." + m.pinNumber);
    }
    std::vector<std::pair<std::vector<std::string>, std::string>> nets;
    flat.nets().forEachLive([&](capture::flatNet& net) {
        auto it = pins.find(&net);
        // A net with no packaged pin, or just one, is left out.
        if (it == pins.end() || it->second.size() < 2)
            return;
        std::sort(it->second.begin(), it->second.end());
        // Name and pins travel as a pair through the sort, so netNames[i] still belongs to
        // nets[i].
        nets.emplace_back(it->second, net.storedName());
    });
    std::sort(nets.begin(), nets.end());
    for (auto& [members, name] : nets) {
        result.nets.push_back(members);
        result.netNames.push_back(name);
    }
    designs.release(root, 1);
    return result;
}

} // namespace walkthrough
