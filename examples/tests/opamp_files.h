#pragma once
// The bundled op-amp example (examples/opamp): an inverting amplifier drawn from the shipped
// sample library alone (its sources, simulation ground, resistors and op-amp), written through
// the document code as the editor draws.

#include "capture/simulation/analysis_set.h"

#include <filesystem>
#include <string>

namespace capture::test {

// The shipped sample library's folder (the install's library path).
std::filesystem::path sampleLibraryFolder();

// The set-ups the example carries: the bias point and an AC sweep.
analysisSet opampExampleSetups();

// Writes opamp.sch into the folder; the sample library is found along the library path, which
// the caller sets to sampleLibraryFolder(). Answers "" or what failed.
std::string writeOpampExample(const std::string& folder);

} // namespace capture::test
