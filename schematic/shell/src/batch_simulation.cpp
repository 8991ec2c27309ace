// Simulate with a batch simulator: the run watched behind a progress box with Cancel, its bias
// point put on the schematic's pages, or the simulator's complaint told.
#include "capture/shell/simulator_line.h"

#include "capture/cfg_keys.h"
#include "capture/dialogs/progress_box.h"
#include "capture/schematic.h"
#include "capture/shell/flow_strings.h"
#include "capture/shell/sched_doc.h"
#include "capture/simulation/batch_run.h"
#include "capture/string_table.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace capture {

namespace {

// The run's Fourier analyses in the design's Messages tab, a row per line of each table; a
// Fourier analysis that was asked for and not made is a warning.
void showFourierResults(CVschedDoc& doc, const simrun::circuitRun& run) {
    const std::string design = doc.pathName();
    for (const std::string& section : run.fourier) {
        std::istringstream lines(section);
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(' ') != std::string::npos)
                doc.log().addMessage(
                    shell::msgRecord(line, shell::severity::info, 0, nullptr, design.c_str(), nullptr, 0));
    }
    if (!run.fourierProblem.empty())
        doc.log().addMessage(shell::msgRecord(run.fourierProblem, shell::severity::warning, 0, nullptr,
                                              design.c_str(), nullptr, 0));
}

} // namespace

int simulatorLine::runBatchSimulation(CVschedDoc& doc, const std::string& circuit) {
    registerFlowStrings();
    lastRunProblem.clear();
    std::string text = resText(flowmsg::simulatingCircuit);
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, std::filesystem::path(circuit).filename().string());
    prompt(text);

    progressBox& box = programProgressBox();
    box.setTitle("Simulation");
    progressBox::state() = progress::running;
    box.start(text.c_str(), 0, 0, 0);
    simrun::runRequest request;
    request.program = cfg::SIMULATORPROGRAM.c_str();
    request.timeLimit = std::chrono::seconds(std::max(1, cfg::SIMULATORTIMELIMIT.value));
    request.cancelled = [&] {
        return batchCancelled ? batchCancelled() : progressBox::state() == progress::cancelled;
    };
    request.pause = [&](std::chrono::milliseconds step) {
        box.pump();
        wait(step);
    };
    const simrun::circuitRun run = simrun::simulateCircuit(circuit, request);
    box.finish();

    if (!run.notRun.empty())
        doc.log().addMessage(shell::msgRecord(run.notRun, shell::severity::warning, 0, nullptr,
                                              doc.pathName().c_str(), nullptr, 0));
    lastRunProblem = simrun::describeRun(run, request.program);
    if (run.run.status == simrun::runStatus::cancelled) {
        prompt(flowmsg::simulationCancelled);
        return 0;
    }
    schematic& root = *doc.getSchematic()->root();
    if (!lastRunProblem.empty()) {
        // A simulator that ran and failed leaves the design's results in error; one that never
        // started leaves them as they were.
        if (run.run.status != simrun::runStatus::missingProgram)
            root.setBiasResultState(1);
        prompt(std::string());
        fail(run.run.status == simrun::runStatus::missingProgram ? flowmsg::unableToStartSimulation
                                                                 : flowmsg::simulationIncomplete,
             lastRunProblem);
        return 0;
    }
    // The run's results: the page tabs say "(current)" once the bias solution is found in the
    // output file, "(simulation error)" when the output holds none.
    root.markBiasResults();
    (void)root.findBiasSolution(nullptr);
    applyBiasPointResults(doc.pathName());
    showFourierResults(doc, run);
    if (onSimulationStarted)
        onSimulationStarted(doc); // the windows show the new values
    prompt(flowmsg::simulationComplete);
    return 0;
}

} // namespace capture
