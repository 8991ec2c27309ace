#pragma once
// The net name map of a layout format ("<format>.xnt"): read from the extraction's own folder
// (the design's), never from the process's current folder or a library path.

#include "capture/netlist_writers/name_map_table.h"

#include <filesystem>
#include <string>

namespace capture::si {

// The map, or an empty one (it translates nothing) when the file is missing or `fileName` is
// empty.
nameMapTable readNetNameMap(const std::filesystem::path& folder, const std::string& fileName);

} // namespace capture::si
