// The entries the commands call: a recorded run, an unrecorded run, a run over a hierarchy tree
// and the electrical rule check.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"

namespace capture {

namespace {

// Kinds 5 and 6, and the simulator and signal-integrity netlists of a hierarchical design, take
// the hierarchical path.
bool takesHierarchicalPath(const translatorDef& def, const schematic& design) {
    return def.kind == nlkind::logic || def.kind == nlkind::lvs ||
           ((def.kind == nlkind::simulator || def.kind == nlkind::signalIntegrity) &&
            design.root()->netlistHierarchical);
}

// Simulator runs read the subcircuit parameters of every schematic of the hierarchy.
bool preparesSubcircuits(int kind) {
    return kind == nlkind::simulator || kind == nlkind::signalIntegrity || kind == nlkind::lvs ||
           kind == nlkind::simulatorBlock;
}

void postCreatingMessage(schematic& design, const translatorDef& def) {
    if (def.kind == nlkind::packaging)
        return;
    logRecord record;
    record.text = formatMessage(drvtext::creating, def.name.value_or("").c_str());
    design.getMessageLog()->add(std::move(record));
}

} // namespace

int schematic::writeNetlist(const netlistRequest& request) {
    if (!request.def)
        return -1;
    const translatorDef& def = *request.def;
    int64_t time = request.timeStamp ? request.timeStamp : netlistClock();
    char letter = 0;
    revRecord* record = findNetlistRevision(def, &letter, time);
    postCreatingMessage(*this, def);
    std::vector<std::string> privateList;
    std::vector<std::string>* pldList = request.pldList ? request.pldList : &privateList;
    if (preparesSubcircuits(def.kind))
        gatherSubcircuitParameters();

    int status;
    if (takesHierarchicalPath(def, *this)) {
        status = writeHierarchicalNetlist(def, request.refdesMode, time, request.hierarchicalAll ? 1 : 0, nullptr);
    } else {
        netlistRun run;
        run.def = &def;
        run.design = this;
        run.source = request.source;
        run.out = request.design;
        run.refdesMode = request.refdesMode;
        run.passThrough = request.passThrough;
        run.timeStamp = time;
        run.pldList = pldList;
        run.progress = request.progress;
        run.outputPath = request.outputPath;
        run.presetService = request.presetService;
        status = netlistDesign(run);
    }
    recordNetlistRevision(def, record, letter, time, status, pldList);
    // The simulator's names of the nets are those of the alias file just written: a map read
    // before (none, when this is the session's first netlist) would keep the results of a run
    // off the wires.
    (void)root()->nameMap(true);
    return status;
}

int schematic::writeNetlistUnrecorded(const translatorDef& def) {
    if (def.kind == nlkind::simulatorBlock)
        gatherSubcircuitParameters();
    if (root()->netlistHierarchical)
        return writeHierarchicalNetlist(def, 2, netlistClock(), 0, nullptr);
    netlistRun run;
    run.def = &def;
    run.design = this;
    run.nodeOnly = true;
    run.refdesMode = 2;
    return netlistDesign(run);
}

int schematic::checkElectricalRules(const translatorDef& def) {
    netlistRun run;
    run.def = &def;
    run.design = this;
    run.write = false;
    run.nodeOnly = true;
    run.expand = false;
    run.refdesMode = 2;
    int status = netlistDesign(run);
    int64_t now = netlistClock();
    schematic* top = root();
    if (revRecord* record = top->revisions.find('e', nullptr))
        record->setTime(now);
    else
        top->revisions.add(std::make_unique<revRecord>(now, nullptr, 'e', status, nullptr, 0));
    // The check changes nothing of the design: its record is kept for the next save the designer
    // makes, without marking the design modified (no "*", no save question at the close).
    return status;
}

} // namespace capture
