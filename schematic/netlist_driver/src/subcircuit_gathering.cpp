// The subcircuit parameters a simulator run reads: the SUBPARAM parts of every schematic of the
// hierarchy, stored in the root's parameter table under the name of the subcircuit the schematic
// becomes (its file's base name), which is the name the writers look the parameters up by: the
// ".SUBCKT" line of the schematic and the device call of every block that it implements.

#include "capture/netlist_driver/netlist_driver.h"

#include "hier_expansion.h"

#include "capture/hier_tree.h"
#include "capture/netlist/design_walks.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_docs/document_source.h"
#include "capture/schematic.h"
#include "capture/subckt_params.h"
#include "capture/translator_def.h"

#include "platform/paths.h"

#include <memory>

namespace capture {

namespace {

// The parameter table's view of a flat part: its PART value as its name, and every attribute,
// marked set when it is shown on the page. A parameter part shows its parameters; its PART,
// REFDES and the like stay hidden, and so never become parameters of the subcircuit.
paramPart subcircuitParamPartOf(const flatPart& part) {
    paramPart p;
    p.name = part.attribute("PART").value_or("");
    for (const flatAttr& a : part.attrs)
        p.attributes.push_back(paramAttribute{a.name, a.value.value_or(""), a.visible});
    return p;
}

// Stores the SUBPARAM parts of the node's own pages under its schematic's subcircuit name. (Under
// the node's instance path, as first built, no writer found them: a block's parameters were lost
// from the netlist.) Every instance of one schematic sets the same parameters.
void gatherNodeParameters(schematic& root, hierNode& node, const std::string& viewName) {
    documentSchematic source(*node.sch);
    flatPartList parts;
    collectMatchingParts(source, parts, walkFormat{nlkind::simulator, viewName}, 0, nullptr, 1, 0, false);
    std::vector<paramPart> converted;
    converted.reserve(parts.size());
    for (const auto& part : parts.parts)
        converted.push_back(subcircuitParamPartOf(*part));
    std::vector<const paramPart*> refs;
    for (const paramPart& p : converted)
        refs.push_back(&p);
    const std::string subcircuit = platform::toNativePath(node.sch->filePath).stem().string();
    root.subcircuitParams.buildFromParts(subcircuit.c_str(), refs);
}

} // namespace

int schematic::gatherSubcircuitParameters() {
    schematic& top = *root();
    translatorDef simulator("ZUDUZI");
    simulator.kind = nlkind::simulator;
    int treeError = 0;
    hierTree tree(&top, &treeError, &simulator, 0);
    // The gathering runs ahead of the netlist run, whose log it uses: attached to this design.
    netlistLog& netLog = netlistLog::instance();
    netLog.clear();
    netLog.begin(top.getMessageLog());
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        hierNode& node = *tree.nodes[i];
        if (int loaded = loadHierNodeSchematic(node)) {
            netLog.report(loaded, node.file.fullPath().c_str(), -1, -1);
            continue;
        }
        // A schematic whose state pair is set with 0 keeps what an earlier run gathered.
        bool keep = top.subcircuitsPrepared && node.sch->netlistStateSet && node.sch->netlistStateValue == 0;
        if (!keep)
            gatherNodeParameters(top, node, tree.viewText);
        expandHierNodeWithPages(tree, node);
        node.releaseSchematic();
    }
    top.subcircuitsPrepared = 1;
    return treeError;
}

} // namespace capture
