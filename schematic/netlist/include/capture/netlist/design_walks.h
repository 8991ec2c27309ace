#pragma once
// Walks of a design that need its flat parts or its signal markers without a netlist: pages in
// order, each loaded only for the walk, descending into the child schematics of hierarchical
// parts when asked, as the flattening does, but without tracing connectivity. Also the probe
// marker records and the simulator's marker probe commands.

#include "capture/netlist/flat_part.h"
#include "capture/probe_marker.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class sourcePage;
class sourceSchematic;

// A netlist format as the walks see it: its kind and the view name of the root's entry for it.
struct walkFormat {
    int kind = 3;
    std::string viewName;
};

// The markers of one page that pass the tool test (no TOOL attribute without a tool name, else a
// TOOL equal to it) and whose NODE is not "-"; with `only`, those whose item id it accepts.
void collectPageMarkers(const sourcePage& page, const std::string& pathText, std::vector<probeMarker>& markers,
                        const std::string& toolName, const std::function<bool(int)>& only = {});

// The markers of every page of a design (and, with descend, of its blocks' child schematics);
// answers the first page error.
int collectDesignMarkers(sourceSchematic& sch, std::vector<probeMarker>& markers,
                         const std::vector<walkFormat>& formats, bool descend, const std::string& toolName);

// The flat parts of pages firstPage to lastPage (0: the last) whose symbol type matches (0: any)
// and that pass the filter (none: every part), descending into blocks when asked.
int collectMatchingParts(sourceSchematic& sch, flatPartList& parts, const walkFormat& format, int symbolType,
                         const std::function<bool(const flatPart&)>& filter, int firstPage, int lastPage,
                         bool descend);

// The probe commands of the markers whose type the collection mask collects; the simulator name of
// a probe text comes from probeName (none: the marker is skipped). Answers 0.
int writeMarkerProbes(const std::vector<probeMarker>& markers,
                      const std::function<std::optional<std::string>(const std::string&)>& probeName,
                      std::string* out, int collectionMask, bool csdf);

} // namespace capture
