// The programmable-logic netlist writer in the writer table: kind 5, the XNF netlist of every
// schematic of an FPGA design, each into the folder named after the top schematic.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/hier_path.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist_writers/xnf_netlist.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"
#include "platform/paths.h"

namespace capture {

namespace {

// Fills the XNF writer's settings from a driver run, one group of values from the top schematic
// and one from the schematic being netlisted, then passes the flattened design on and returns the
// writer's status. The writer table reaches it through a factory for kind 5 that makes a new
// object for each request.
std::string schematicAttribute(const schematic& sch, const char* name) {
    const char* value = sch.attributeValue(name);
    return value ? std::string(value) : std::string();
}

class xnfTableWriter final : public netlistWriter {
public:
    int write(netlistWriteContext& context) override {
        schematic& top = context.design;
        // In a flat run node is null, so both references name the same document and the paired top
        // and written settings agree.
        schematic& written = context.node ? *context.node : top;
        xnfWriterSettings settings;
        settings.topPath = platform::toNativePath(top.filePath);
        settings.schematicPath = platform::toNativePath(written.filePath);
        // A format with no extension, or an empty one, leaves the default of the settings in
        // place.
        if (context.def.ext && !context.def.ext->empty())
            settings.extension = *context.def.ext;
        settings.topFpga = top.isXilinxImplementation() != 0;
        settings.schematicFpga = written.isXilinxImplementation() != 0;
        settings.topFamily = schematicAttribute(top, "FAMILY");
        settings.topImpl = schematicAttribute(top, "IMPL");
        settings.family = schematicAttribute(written, "FAMILY");
        settings.hasImpl = written.implementation() != nullptr;
        // An empty string here can mean a missing attribute or an empty one, as schematicAttribute
        // gives the same result for both.
        settings.impl = schematicAttribute(written, "IMPL");
        if (context.nodePath)
            settings.pathText = context.nodePath->toString();
        if (const char* where = written.instanceLocation())
            settings.instanceLocation = where;
        settings.timeStamp = context.timeStamp;
        settings.progress = context.progress;
        xilinxNetlist writer(std::move(settings));
        return writer.writeNetlist(context.flat);
    }
};

} // namespace

void registerLogicWriters(netlistWriterTable& table) {
    table.setKindWriter(nlkind::logic, [] { return std::make_unique<xnfTableWriter>(); });
}

} // namespace capture
