// The first step of the flow from schematic to board: a schematic is opened, packaged (every
// part instance gets its package reference and gate) and written as the layout netlist text
// file that AsciiXchg reads, through the netlist driver with the layout tool's "TORVY" entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace walkthrough {

struct schematicNetlist {
    int openStatus = 0;     // opening the schematic
    int packageStatus = 0;  // packaging: 0, 2453 or the numbering error
    int netlistStatus = 0;  // the netlist run: 0, 2453 or the error
    std::filesystem::path netlistFile;
    std::vector<std::string> messages; // the design's message log
    // The parts as packaged: "PKGREF PART FOOTPRINT", in the design's order.
    std::vector<std::string> parts;
    // The flat nets of two or more pins: each its pins "PKGREF.PIN", sorted, and the nets sorted.
    std::vector<std::vector<std::string>> nets;
    std::vector<std::string> netNames;
};

// Packages the schematic and writes its netlist beside it (its path with ".asc", the
// cross-reference file with ".xrf"); a time stamp of 0 takes the clock.
schematicNetlist writeSchematicNetlist(const std::filesystem::path& schematicFile, int64_t timeStamp = 0);

} // namespace walkthrough
