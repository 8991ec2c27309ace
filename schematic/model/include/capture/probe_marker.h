#pragma once
// A probe marker of the flattened design: what the simulator's probe commands are made from, and
// what a hierarchical simulator run keeps on its root schematic.

#include <string>

namespace capture {

struct probeMarker {
    std::string probeText;  // the marker's probe expression for its hierarchy path
    std::string colour;     // its COLOR value, or empty
    int markerType = 0;
    std::string path;       // hierarchy path text of its schematic
};

} // namespace capture
