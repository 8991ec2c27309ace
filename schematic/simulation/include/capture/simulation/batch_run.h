#pragma once
// The simulator run in batch from NimbCapture: the circuit file the netlister wrote is put into
// the batch simulator's dialect, the program named in the settings is started by argument vector
// (never a shell) in the circuit's folder, and the run is watched: a time limit and the user's
// Cancel end it. Its results come back as the plots of its raw file, and the bias point becomes
// the ".1op" file the schematic's pages show their values from.

#include <chrono>
#include <complex>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace capture::simrun {

// The circuit text in the batch simulator's dialect: the viewer's data-collection command and
// the nominal settings library dropped, LIN dropped from ".DC LIN", a zero transient print step
// made 1us, /OP and SKIPBP dropped, {1/GMIN} made 1e12, the brackets of translated node names in
// output variables (V([OUT])) dropped. Everything else passes unchanged.
std::string toBatchDialect(std::string_view circuit);

// The circuit as the run reads it: the dialect above, the netlist file it includes by the name
// `netlistName` put in its place (translated too), and a ".op" before ".END" when the circuit
// asks for no bias point of its own, so that every run leaves one. A ".four" line becomes the
// same Fourier analysis in a control block run after the analyses, since the batch simulator
// ignores ".four" when it writes a raw file. The analyses go into the forms the batch simulator
// runs (".noise" with the AC sweep's frequencies, a nested DC sweep on the ".DC" line); those it
// has no form of (.STEP, .MC, .WCASE, .SAVEBIAS, .LOADBIAS, a DC sweep by octave, decade, value
// list or parameter, all temperatures of a list but the first) are left in as comments and
// named in `notRun`, so that the other analyses still run.
std::string runnableCircuit(std::string_view circuit, std::string_view netlistName, std::string_view netlist,
                            std::vector<std::string>* notRun = nullptr);
// Whether a circuit asks for a Fourier analysis.
bool asksForFourier(std::string_view circuit);
// The Fourier analyses of a simulator's output, each from its "Fourier analysis for ..." line to
// the last row of its table.
std::vector<std::string> fourierResults(std::string_view output);

// One plot of a raw file: its variables in file order with their values per point.
struct rawPlot {
    std::string name;
    std::vector<std::string> variables;                    // as written, e.g. "v(mid)", "v1#branch"
    std::vector<std::string> kinds;                        // "voltage", "current", ...
    std::vector<std::vector<std::complex<double>>> values; // [variable][point]
};
// Reads the plots of a raw file in its text ("Values:") or binary ("Binary:") form. A file cut
// short keeps the plots read whole; `error` says what stopped the read.
std::vector<rawPlot> readRawFile(std::string_view bytes, std::string* error = nullptr);
const rawPlot* findPlot(const std::vector<rawPlot>& plots, std::string_view prefix);

// The bias-point file of a plot's first point: node voltages ("v(x)" or a voltage variable "x")
// as 'N' records named x, branch currents ("x#branch", "i(x)") as 'P' records named x. A name
// longer than the file can hold (127 bytes) is left out and counted in `skipped`, never cut to
// a name that could stand for another node. Written whole through the atomic writer: false and
// the old file unchanged when it cannot be written.
// `moreCurrents` are pin currents worked out besides the plot's (control pins, blocks netlisted
// flat), written as 'P' records after them.
bool writeBiasPointFile(const std::filesystem::path& target, const rawPlot& op, std::string* error = nullptr,
                        int* skipped = nullptr,
                        const std::vector<std::pair<std::string, double>>& moreCurrents = {});

enum class runStatus { finished, missingProgram, failed, timedOut, cancelled, noProgram };

struct runRequest {
    std::string program;           // the program, a name looked up on PATH or a path; no arguments
    std::filesystem::path circuit; // the circuit file in the batch dialect
    std::filesystem::path log;     // where the simulator's output goes
    std::filesystem::path raw;     // where its results go
    std::chrono::milliseconds timeLimit{std::chrono::minutes(10)};
    // Asked between waits: true ends the run (Cancel).
    std::function<bool()> cancelled;
    // One pause of the wait; the window keeps painting here (default: the thread sleeps).
    std::function<void(std::chrono::milliseconds)> pause;
};

struct runOutcome {
    runStatus status = runStatus::failed;
    int exitCode = -1;
    std::string output; // the simulator's output (its log), for the message of a failure
    std::string error;  // why the program could not be started
};

// Starts the program as "<program> -b -D ngbehavior=ps -o <log> -r <raw> <circuit>" (batch, the
// netlists' dialect of expressions and libraries) and waits for it as above.
// A run that ends with a non-zero code, or without a raw file, has failed.
runOutcome runBatch(const runRequest& request);

// A design's circuit file run in batch: its runnable copy "<stem>.batch.cir" written beside it
// (with the netlist "<stem>.net" it includes put in), the output in "<stem>.out", the results in
// "<stem>.raw", and the bias point in "<stem>.1op" when the run finished, with the pin currents
// of the voltage-controlled sources' control pins and, through the alias file "<stem>.als", of
// the blocks netlisted flat. The request gives the program, the time limit, Cancel and the
// pause; its files are set here.
struct circuitRun {
    runOutcome run;
    std::string problem; // why a finished run gave no bias point (unreadable results, a write)
    int skippedNames = 0;
    bool biasWritten = false;
    std::vector<std::string> fourier; // the Fourier analyses the run made (fourierResults)
    std::string fourierProblem;       // a Fourier analysis was asked for and none was made
    std::string notRun;               // the analyses the batch simulator has no form of, left out
    std::filesystem::path output, raw, bias;
};
circuitRun simulateCircuit(const std::filesystem::path& circuit, runRequest request);

// What the user is told of a run that did not finish with its bias point: the reason with the
// simulator's last output lines; empty for a run that did.
std::string describeRun(const circuitRun& run, const std::string& program);

// The last lines of a simulator's output that a message shows (at most `lines`).
std::string outputTail(std::string_view output, size_t lines = 25);

} // namespace capture::simrun
