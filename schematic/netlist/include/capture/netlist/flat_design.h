#pragma once
// The flattened design that every netlist writer reads: the flat parts in flattening order, the
// live nets with their output names, and the connectors global to the design. Built by
// flattenDesign from a root schematic in one run: flattening, the whole-design net steps and the
// naming of every net.

#include "capture/netlist/flatten_context.h"

#include <string>

namespace capture {

class sourceSchematic;
class messageLog;

struct flattenOptions {
    int kind = 3;           // netlister kind (3 and 4 layout netlists, 1 and 7 simulation, ...)
    int refdesMode = 0;     // the reference designator check and packaging mode
    std::string viewName;   // the root's translator entry for the format: the view of blocks
    bool expand = true;     // expand hierarchical blocks
    bool keepInterface = false;
    // Parts and nets named without the schematic's hierarchy path: one schematic of a
    // hierarchical simulator netlist, written once as a subcircuit for all its instances. Its
    // probe markers keep the path (they probe the instance they were met in).
    bool localNames = false;
    std::string markerTool; // the tool whose probe markers the run collects (none: untagged ones)
    netlistProgress* progress = nullptr; // none: never cancels
    messageLog* log = nullptr;           // the design's Messages log
};

class flatDesign {
public:
    flattenContext context;
    flatPartList parts;
    int status = 0;

    netList& nets() { return context.nets; }
    flatConnectorList& connectors() { return context.portList; }
    const std::vector<probeMarker>& markers() const { return context.markers; }

    // A text dump of the design: the parts in order with their pins' nets, then the live nets with
    // their names and pins. The same design gives the same text on every run.
    std::string dump();
};

// Flattens the design of a root schematic and names its nets; answers the run's status (0, 2453,
// 2402, 2431 or the first error's number).
int flattenDesign(sourceSchematic& root, const flattenOptions& options, flatDesign& out);

} // namespace capture
