#pragma once
// The simulator names of a design come from the alias file the netlister writes next to its
// root schematic (".als"). Installing this loader lets the schematic model map its names
// through AliasServer (bias values on the page, net search).

namespace capture {

// Installs the loader (for every schematic of the process).
void installAliasNameMaps();

} // namespace capture
