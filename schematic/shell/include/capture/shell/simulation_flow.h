#pragma once
// The netlisting and simulation flow of the Simulate command: the schematic's simulator
// netlist written again when it is stale, then the simulator started on it. With
// `WINDOWSZUDUZI` on the simulator is a companion program: started by its configured command
// (argument vector, no shell) unless it runs already, and handed the three files as one
// request "\"<circuit>\" \"<output>\" \"<data>\"" over the companion link. With it off the
// command runs as a tool on the circuit file (an argument "%f" becomes the file, else the file
// is appended). What the flow tells the user goes into a `flowReport`: the status prompt and
// the messages of its boxes.

#include <string>
#include <utility>
#include <vector>

namespace capture {

class CVschedDoc;
class ipcSched;
class translatorDef;

struct flowReport {
    std::string prompt;
    std::vector<std::pair<int, std::string>> errors; // message number, extra text
};

struct simulationFiles {
    std::string circuit, output, binaryData, textData;
};
// The simulator's files of a schematic: its path with the format's EXT and result extensions.
simulationFiles simulationFilesOf(const std::string& schematicPath, const translatorDef& def);

// Writes the format's netlist of the document's schematic: 0 (prompt "Netlist complete."),
// 2453 (warnings only), 2431 (prompt "Netlisting aborted."), or the netlister's error; then,
// with XILINXSIM on, the FPGA models (their failure answered and reported).
int createNetlist(CVschedDoc& doc, const translatorDef& def, flowReport& report);

// The Simulate command on the document: 0 when the simulator was started and handed its files
// (0 also after a failure that was reported), else the netlist's error.
int runSimulation(CVschedDoc& doc, const translatorDef& def, ipcSched& control, flowReport& report);

// The argument vector of a tool run on a file: "%f" arguments replaced by it, else appended.
std::vector<std::string> toolArgumentsWithFile(const std::string& commandLine, const std::string& file);

} // namespace capture
