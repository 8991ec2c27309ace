#pragma once
// The bundled analog example (examples/analog): a resistor divider and an RC low-pass filter
// (a block of its own, filter.sch) with their analysis set-ups, written through the document
// code as the editor draws.

#include "capture/simulation/analysis_set.h"

#include <string>

namespace capture::test {

// The set-ups the example carries: bias point, a DC sweep of V1, an AC sweep and a transient.
analysisSet analogExampleSetups();

// Writes analog.sch and filter.sch into the folder, beside a copy of analog.slb and analog.lib;
// in the bundled folder it writes analog.slb anew. Answers "" or what failed.
std::string writeAnalogExample(const std::string& folder);

// Two instances of the filter block in a chain, for the names inside blocks: chain.sch holds V1
// (DC 10) VIN-0, X1 VIN-A, X2 A-B and RL 1k B-0; filter.sch is written anew as IN - R3 1k - MID
// - R4 1k - OUT with C1 159.155n OUT-0. The bias point: X1.MID 8 V, A 6 V, X2.MID 4 V, B 2 V.
// `setups` become the root's analysis section. Answers "" or what failed.
std::string writeFilterChain(const std::string& folder, const analysisSet& setups);

} // namespace capture::test
