#pragma once
// Net membership as sets of "<package reference>-<pin number>" per net, from the flattened design
// and from what pcb-rnd imports of a netlist file.

#include "capture/netlist/flat_design.h"

#include <filesystem>
#include <set>
#include <string>

namespace capture::writertest {

using netMembership = std::set<std::set<std::string>>;

// The nets of two or more packaged pins.
netMembership flatMembership(flatDesign& design);
// pcb-rnd run in batch mode on the file with the import action (a pattern with one %s for the
// file), its board saved and its netlist read back.
netMembership importedMembership(const std::filesystem::path& file, const char* actionPattern,
                                 const std::filesystem::path& workDir);

} // namespace capture::writertest
