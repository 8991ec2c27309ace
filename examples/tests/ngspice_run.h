#pragma once
// Simulator netlists run by ngspice through the engine's batch run: the circuit put into the
// batch dialect (`simrun::toBatchDialect`), its raw file read by `simrun::readRawFile`, and the
// plots keyed by variable name for the tests.

#include "capture/message_log.h"
#include "capture/translator_def.h"

#include <complex>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace capture::test {

// The log's records as "<code> <text>" lines.
std::string logText(const messageLog& log);

// One plot of a raw file: the variables by name (as ngspice writes them: nodes in lower case)
// with their values.
struct rawPlot {
    std::string name;
    std::map<std::string, std::vector<std::complex<double>>> values;
    std::vector<std::string> order;
};
std::vector<rawPlot> readRawFile(const std::string& text);
const rawPlot* plotNamed(const std::vector<rawPlot>& plots, std::string_view prefix);

// The node a schematic net became, from the alias file's node lines ("_    _(NET=NODE)").
std::string nodeOfNet(const std::string& aliasText, const std::string& net);

// The circuit file in the batch simulator's dialect (`simrun::toBatchDialect`).
std::string forNgspice(std::string circuit);

// Runs the circuit file (and its ".net" beside it) in ngspice in its folder; the plots of the
// raw file, and in `report` ngspice's log with the files it read.
std::vector<rawPlot> simulate(const std::filesystem::path& circuitFile, std::string& report);

// The simulator netlist format of the examples, and a text in lower case.
translatorDef simulatorFormat();
std::string lowerCase(std::string s);

} // namespace capture::test
