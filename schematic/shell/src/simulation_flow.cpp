/*
 * Derives the simulator's file names from a schematic's path, puts a file name into a tool's
 * command line, and creates netlists or runs simulations for callers that want a report instead of
 * prompts. Each such call builds its own simulator line, which lives for that call and writes its
 * messages into the caller's report.
 */
#include "capture/shell/simulation_flow.h"

#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/companion/link.h"
#include "capture/companion/program_control.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/simulator_line.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"
#include "platform/process.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

namespace {

// A simulator line whose prompts and failures go into the report.
struct reportingLine {
    // The callbacks keep a reference to the report, so it must outlive the line. A new prompt
    // replaces the last one, while errors are collected. The line gets no application and
    // therefore finds no open documents by path.
    reportingLine(ipcSched& control, flowReport& report)
        : line(nullptr, control) {
        line.onPrompt = [&report](const std::string& text) { report.prompt = text; };
        line.onError = [&report](int code, const std::string& extra) { report.errors.emplace_back(code, extra); };
    }
    simulatorLine line;
};

} // namespace

namespace {

std::string withExtension(const std::string& path, const char* ext) {
    return fs::path(path).replace_extension(ext ? ext : "").string();
}

} // namespace

// Extensions that the definition lacks fall back to fixed ones: amp.sch gives amp.cir, amp.out,
// amp.dat and amp.csd.
simulationFiles simulationFilesOf(const std::string& schematicPath, const translatorDef& def) {
    simulationFiles f;
    f.circuit = withExtension(schematicPath, def.ext ? def.ext->c_str() : ".cir");
    f.output = withExtension(schematicPath, def.fileExts[2] ? def.fileExts[2] : ".out");
    f.binaryData = withExtension(schematicPath, def.fileExts[3] ? def.fileExts[3] : ".dat");
    f.textData = withExtension(schematicPath, def.fileExts[4] ? def.fileExts[4] : ".csd");
    return f;
}

// Only an argument that is exactly %f is replaced: "view -r %f" ends in the file, and plain "view"
// gets it appended. An empty command stays empty, which runSimulation relies on to see that there
// is nothing to start.
std::vector<std::string> toolArgumentsWithFile(const std::string& commandLine, const std::string& file) {
    std::vector<std::string> args = companion::splitCommandLine(commandLine);
    bool placed = false;
    for (std::string& a : args)
        if (a == "%f") {
            a = file;
            placed = true;
        }
    if (!placed && !args.empty())
        args.push_back(file);
    return args;
}

int createNetlist(CVschedDoc& doc, const translatorDef& def, flowReport& report) {
    return reportingLine(ipcSched::instance(), report).line.createNetlistAndModels(doc, def);
}

int runSimulation(CVschedDoc& doc, const translatorDef& def, ipcSched& control, flowReport& report) {
    return reportingLine(control, report).line.runSimulation(doc, def);
}

} // namespace capture
