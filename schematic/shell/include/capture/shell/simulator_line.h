#pragma once
// The simulator line as NimbCapture drives it: the Simulate command's flow past the netlist
// (the viewer's data unloaded, the PLD database checked, include files saved, the simulator
// started and handed its files), the replies of the PLD synthesis program, bias-point results
// put on the schematic, and the requests of the simulator and the waveform viewer
// ("STARTULVICFILE", "OKtoAddTraces", "CheckNetlist").
//
// Nothing here waits inside a command for a reply that arrives as a request: the PLD check
// hands its request on and returns, the simulator starts when the "MakeDatabase" reply comes
// (the state below says a check is pending). Waits for a program to let go of a file are
// bounded and pause through `pause`, so the windows keep painting.

#include "capture/shell/fpga_models.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class CVschedDoc;
class ipcSched;
struct probeMarker;
class schematic;
class translatorDef;

// What the simulator line asks of the program's user: a Yes/No/Cancel question (answered 1 Yes,
// 0 No, -1 Cancel); without one the question's unattended answer is taken (No).
using questionFn = std::function<int(const std::string& text)>;

class simulatorLine {
public:
    enum pldCheck { idle = 0, forRequest = 1, beforeSimulation = 2 };

    // Without the application, requests find no schematic and bias results reach the one
    // document alone.
    simulatorLine(CVschedApp* app, ipcSched& control) : app_(app), control_(control) {}

    // Where the flow's prompts (status line) and failures (message, extra text) go.
    std::function<void(const std::string&)> onPrompt;
    std::function<void(int, const std::string&)> onError;
    questionFn ask;
    // The schematic's windows shown anew (a simulation started or ended: their titles say so).
    std::function<void(CVschedDoc&)> onSimulationStarted;
    // One pause of a wait for a companion program (default: the thread sleeps).
    std::function<void(std::chrono::milliseconds)> pause;
    // The FPGA models' run before a simulation: its progress box and Cancel; members left
    // empty take the prompt, `pause`, `onError` and the text editor (TEXTEDITCMD).
    fpgaRunHost fpgaHost;
    // How long a program may take to close or save a file it holds.
    std::chrono::milliseconds unloadLimit{20000};
    std::chrono::milliseconds saveLimit{30000};

    // A batch run (SIMULATORPROGRAM set, an analog simulator): asked between waits whether the
    // user cancelled; without one the run's progress box with its Cancel button decides.
    std::function<bool()> batchCancelled;
    // The message of the last batch run that did not finish with its bias point (empty else).
    std::string lastRunProblem;

    int pldCheckState() const { return pldState_; }
    const std::string& pendingSimulation() const { return pendingPath_; }

    // The Simulate command: netlist when stale (the KESTRIN description always; a schematic with
    // DSL files whose ".edf" is missing), then the PLD check (the simulator waits for its reply)
    // or the include files and the simulator. 0 also after a failure that was told; the
    // netlister's code when the netlist failed.
    int runSimulation(CVschedDoc& doc, const translatorDef& def);
    // The simulator netlist: 0 ("Netlist complete."), 2453, 2431 ("Netlisting aborted."), 2611
    // when the simulator holds the circuit file, or the netlister's code. `written` is set when
    // a netlist file was written.
    int createNetlist(CVschedDoc& doc, const translatorDef& def, int* written = nullptr);
    // The Create Netlist command: the netlist, then (XILINXSIM on) the FPGA models; a model
    // failure is told and answered.
    int createNetlistAndModels(CVschedDoc& doc, const translatorDef& def);
    // The FPGA models of the document's design (`createFpgaModels`); a failure is told.
    int makeFpgaModels(CVschedDoc& doc);

    // ---- the PLD synthesis program ("Zelvo") ----
    // Starts it ("ZELVOCMD -min") and hands it the database request for the schematic's DSL
    // files; 0 (also for a schematic without DSL files, nothing done) or the start's code.
    int checkPldDatabase(CVschedDoc& doc, int netlistFlag);
    // The user (or the program's "Abort") stops a pending check: the abort request, prompt
    // "Zelvo database checking aborted.". 2638 when a check was pending, else 0.
    int cancelPldCheck();
    // The "MakeDatabase" reply: with a check pending before a simulation and no failure the
    // simulator is started; otherwise the outcome is prompted. 0 or the start's code.
    int onPldDatabaseChecked(const std::string& path, int failed);
    // The "CheckSyntax" reply: its outcome prompted. 0.
    int onPldSyntaxChecked(const std::string& path, int failed);

    // Include and library files of the schematic's analysis set-up that another program of the
    // line holds with unsaved changes: asked about one by one; Yes has that program save it and
    // waits (bounded) until it has. 0 to go on, 1 when cancelled.
    int checkModifiedIncludes(CVschedDoc& doc);
    // Has the waveform viewer let go of a data file it holds: 0, or 2617 when it still holds it
    // after `unloadLimit`.
    int unloadViewerData(const std::string& dataPath);
    // Bias-point results (the open schematics of the file: the root's ".1op" read again, every
    // loaded page's values shown anew) unless BiasBackAnnotate is off. The number of pages.
    int applyBiasPointResults(const std::string& schematicPath);
    // Bias Point > Enable: BiasBackAnnotate turned over (its changed mark with it); turned on,
    // the schematic's results are shown at once. The pages given the results.
    int toggleBiasDisplay(CVschedDoc& doc);
    // ".cat": the extractor's ".pdt" then the simulator's ".dat", written whole or not at all;
    // empty (the failure told) when a file is missing or cannot be written.
    std::string buildCombinedDataFile(CVschedDoc& doc);

    // ---- commands of the Analysis and Tools menus ----
    // Create Subcircuit: the schematic and its hierarchy as one ".SUBCKT" in its ".sub" file
    // (the simulator's description in block mode). 1 for a schematic without a file (saved
    // first by the caller, 29123), else as `createNetlist`.
    int createSubcircuit(CVschedDoc& doc);
    // Run Ulvic: a given data file (".cat" opens as a catalog), else the schematic's simulator
    // data and, with a KESTRIN tool, the extractor's data (the text forms with the set-up's
    // CSDF switch); when both exist `chooseData` decides (0 the extractor's, 1 the
    // simulator's, 2 both as the ".cat" file, -1 Cancel; none asked: the simulator's). The
    // viewer is started as a program of the line and handed the file (WINDOWSZUDUZI on), else
    // run as a tool on it. The start's code (0 started, also 0 when there is nothing to show),
    // or for a tool 1 started / 0 not.
    int runWaveformViewer(CVschedDoc& doc, const std::string& dataFile = {});
    std::function<int()> chooseData;
    // The file the last Run Ulvic handed on (empty when none).
    std::string lastViewerFile;

    // ---- requests of the simulator line ----
    // "SimulationDone": the companion simulator ended its run of `circuit`. The open designs
    // whose circuit file it is have their results located as a batch run's are: the bias
    // solution found in the output file ("(current)"), else, and after a failed run,
    // "(simulation error)"; the bias point shown. 0, or 2636 when no open design has that
    // circuit file.
    int onSimulationEnded(const std::string& circuit, int failed);
    // "STARTULVICFILE": with the monitor flag of the schematic's set-up, the viewer started and
    // handed the data file. The start's code, 0 when nothing was asked.
    int openDataFileInViewer(const std::string& path);
    // "CheckNetlist": the netlist made current for the simulator (asking before the save), then
    // the PLD database request when the schematic has DSL files (its code) or 2444; 2637 for
    // a tool other than ZUDUZI or ZELVO, 2636 for a schematic that is not open.
    int checkNetlistForRequest(const std::string& path, const std::string& tool);
    // "OKtoAddTraces": by the set-up's viewer start-up display: 1 the windows' selected
    // markers (`sendSelectedMarkers`), 2 every marker of the schematic, 3 the viewer's last
    // session. 0.
    int okToAddTraces(const std::string& path);
    std::function<void(CVschedDoc&)> sendSelectedMarkers;
    // The probe markers among the items (by id) of a page of the schematic as one trace batch to
    // the viewer: what a window's show-selected sends. The number of traces.
    int sendMarkersOf(CVschedDoc& doc, int pageNumber, const std::vector<int>& itemIds);
    // Every probe marker of the schematic and its hierarchy as one trace batch to the viewer;
    // the number of traces, -1 when they could not be collected (told).
    int sendAllMarkers(CVschedDoc& doc);

    // The simulator's command line and the texts of the simulator kind.
    struct simulatorKind {
        std::string command;
        int startText;
        int failure;
    };
    static simulatorKind currentSimulator();

    // Starts a companion program of the line with the program's settings; its failure is told
    // through `onError`. 0, or the start's code.
    int startCompanion(const std::string& command, int bit);

private:
    fpgaRunHost& fpgaRun();
    // The simulator run in batch on the circuit file and waited for; its bias point shown on the
    // schematic's pages. 0, also after a failure that was told.
    int runBatchSimulation(CVschedDoc& doc, const std::string& circuit);
    int startSimulator(CVschedDoc& doc, const translatorDef& def, bool startViewer, bool dropStaleBinary);
    void prompt(int message);
    void prompt(const std::string& text);
    void fail(int code, const std::string& extra);
    void wait(std::chrono::milliseconds step);
    CVschedDoc* documentOf(const std::string& path);
    // The markers as one trace batch to the viewer: their number.
    int sendTraceBatch(CVschedDoc& doc, const std::vector<probeMarker>& markers);

    CVschedApp* app_;
    ipcSched& control_;
    int pldState_ = idle;
    std::string pendingPath_; // the schematic whose simulation waits for the PLD check
};

// The DSL files the schematic lists (its ".cnl" file's section), empty when none.
std::vector<std::string> dslFilesOf(const schematic& design);

} // namespace capture
