/*
 * Turns a root schematic into a flat list of parts and nets, and prints that result as text.
 * flattenDesign first fills the context that the later passes read, then flattens the schematic,
 * joins nets by pin name, classifies the pins and names the nets, in that order. The passes share
 * the context and the part list, and their codes are merged into one status. dump walks the same
 * parts and nets afterwards.
 */
#include "capture/netlist/flat_design.h"

#include "capture/cfg_keys.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"
#include "capture/package_class_settings.h"

#include <map>

namespace capture {

int flattenDesign(sourceSchematic& root, const flattenOptions& options, flatDesign& out) {
    // Both counters live outside `out`, so they are set back here; otherwise a second run would go
    // on from the first run's numbers.
    generatedNameCounter() = 0;
    connectorSerial() = 0;
    flattenContext& ctx = out.context;
    ctx.kind = options.kind;
    ctx.packagingMode = options.refdesMode;
    ctx.viewName = options.viewName;
    ctx.progress = options.progress;
    ctx.run.kind = options.kind;
    ctx.run.hierarchicalRoot = root.hierarchicalFormat();
    ctx.run.subcircuitParameters = root.subcircuitParameters();
    packageClassSettings packaging;
    packaging.load();
    ctx.run.packageClassOrder = std::move(packaging.order);
    ctx.run.packageClassOf = packaging.classMap();
    ctx.reportUnmodeled = options.kind == 1 || options.kind == 2 || options.kind == 7;
    ctx.unmodeledPins.clear();
    ctx.markers.clear();
    ctx.markerTool = options.markerTool;

    netlistLog& log = netlistLog::instance();
    log.begin(options.log);
    log.location = root.path().empty() ? std::string("<new>") : root.path();

    const std::string path = root.hierarchyPathText();
    // The path goes to one place only: with localNames the markers get it and flattening starts
    // from an empty path, otherwise the reverse.
    ctx.markerPath = options.localNames ? path : std::string();
    int status = ctx.flattenSchematic(root, options.expand, options.keepInterface,
                                      options.localNames ? std::string() : path, nullptr, out.parts);
    // An abort skips the remaining passes, but the status is still stored and the unmodeled pins
    // are still cleared below.
    if (status != nlcode::aborted) {
        mergeStatus(status, ctx.joinPinNamedNets(out.parts));
        mergeStatus(status, ctx.classifyPins(out.parts));
        mergeStatus(status, assignNetNames(ctx.nets, netNameTemplateOfKind(options.kind),
                                           cfg::nlpltemplate.c_str(), ctx.names, ctx.progress));
    }
    // A warning that was only logged raises a status of 0; a code returned by a pass is kept.
    if (status == 0 && log.warned)
        status = nlcode::warnings;
    out.status = status;
    ctx.unmodeledPins.clear();
    return status;
}

std::string flatDesign::dump() {
    std::string text;
    for (const auto& p : parts.parts) {
        text += "part " + p->path + p->refdes();
        text += formatMessage(" page=%d item=%d", p->page, p->itemId);
        if (!(p->flags & partflag::packaged))
            text += " block";
        text += '\n';
        for (const pinGroup& g : p->groups)
            for (const memberPin& m : g.members)
                text += "  pin " + m.name + " " + m.pinNumber + " -> " +
                        (m.ref && m.ref->net ? m.ref->net->storedName() : std::string("(none)")) + '\n';
    }
    // Each live net scans the pins of all parts, so the cost is nets times pins.
    context.nets.forEachLive([&](flatNet& n) {
        text += "net " + n.storedName() + '\n';
        std::string names;
        for (const std::string& g : n.globalNames)
            names += " " + g;
        for (const std::string& l : n.labels)
            names += " " + l;
        if (!names.empty())
            text += "  names" + names + '\n';
        // The pins of a net in the parts' order.
        for (const auto& p : parts.parts)
            for (const pinGroup& g : p->groups)
                for (const memberPin& m : g.members)
                    if (m.ref && m.ref->net == &n)
                        text += "  " + p->path + p->refdes() + ":" + m.name + '\n';
    });
    return text;
}

} // namespace capture
