#pragma once
// The analysis commands of a circuit in the forms the batch simulator runs: ".noise" takes the
// frequencies of the ".ac" sweep before it, a DC sweep (nested too) becomes one line without its
// sweep word, a list of temperatures keeps its first. What the batch simulator has no form of
// (.STEP, .MC, .WCASE, .SAVEBIAS, .LOADBIAS, a DC sweep by octave, decade, value list or
// parameter) stays in the circuit as comments, so that the other analyses still run, and is
// named in `notRun`.

#include <string>
#include <string_view>
#include <vector>

namespace capture::simrun {

std::string batchAnalyses(std::string_view circuit, std::vector<std::string>* notRun);
// The warning that names what a run left out; empty when nothing was.
std::string notRunWarning(const std::vector<std::string>& notRun, const std::string& program);

} // namespace capture::simrun
