#pragma once
// The bundled analog example (examples/analog): a resistor divider and an RC low-pass filter
// (a block of its own, filter.sch) with their analysis set-ups, written through the document
// code as the editor draws.

#include "capture/simulation/analysis_set.h"

#include <string>

namespace capture::test {

// The set-ups the example carries: bias point, a DC sweep of V1, an AC sweep and a transient.
analysisSet analogExampleSetups();

// Writes analog.sch and filter.sch into the folder (beside a copy of analog.slb and analog.lib
// unless the folder is the bundled one); answers "" or what failed.
std::string writeAnalogExample(const std::string& folder);

} // namespace capture::test
