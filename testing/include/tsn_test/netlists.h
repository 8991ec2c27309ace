#pragma once
// Checks of the SPICE-style netlists our programs write, made outside them: the structure reader
// (python/subckt_structure.py) and ngspice's batch run of a circuit.

#include <tsn_test/support.h>

#include <filesystem>
#include <string>

namespace tsn::test {

// The structure reader's account of a hierarchical netlist: one line per subcircuit and per
// instance, ending "ok" (exit code 0) when the file is sound.
ToolResult subcircuitStructure(const std::filesystem::path& netlist);
// How many instance lines of that account use the subcircuit.
int usesOf(const std::string& structure, const std::string& subckt);
// ngspice run in batch on `circuit`, from the circuit's own folder so that its includes resolve.
ToolResult runSpiceBatch(const std::filesystem::path& circuit);
// The voltage ngspice printed for a node in its operating point table (NaN when none).
double nodeVoltage(const std::string& output, const std::string& node);

} // namespace tsn::test
