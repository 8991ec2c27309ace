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

} // namespace tsn::data
