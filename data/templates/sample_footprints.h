#pragma once
#include <string>
#include <vector>

// The footprints of the bundled sample package library (sample.plb), added to the template board
// so that a design drawn from the sample parts on a fresh install finds every footprint its
// layout netlist names.
namespace tsn::data {

// Adds the footprints the board lacks, on the board's pad padstack "PAD60"; false when the
// board has no such padstack.
bool addSampleFootprints();

// The names of those footprints, in the order they are added.
std::vector<std::string> sampleFootprintNames();

// The tooling-hole footprints the new-board wizard places at the board's corners: TOOL_110,
// TOOL_120, TOOL_125 and TOOL_156 (0.110 to 0.156 inch holes) and TOOL_275, TOOL_310, TOOL_320
// and TOOL_400 (2.75 to 4.00 mm), each one pad on a padstack of its own sized to the hole.
// Adds those the board lacks; false when the board has no pad padstack "PAD60" to copy.
bool addToolingFootprints();
std::vector<std::string> toolingFootprintNames();

} // namespace tsn::data
