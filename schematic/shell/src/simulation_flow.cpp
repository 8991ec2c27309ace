#include "capture/shell/simulation_flow.h"

#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/companion/link.h"
#include "capture/companion/program_control.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"
#include "platform/process.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

namespace {

constexpr int kNetlistComplete = 29023;
constexpr int kNetlistAborted = 29127;
constexpr int kUnableToStartSimulation = 2603;
constexpr int kUnableToStartJorvex = 2642;

std::string withExtension(const std::string& path, const char* ext) {
    return fs::path(path).replace_extension(ext ? ext : "").string();
}

// Whether the circuit file is missing or empty; an empty one is deleted.
bool circuitMissing(const std::string& circuit) {
    std::error_code ec;
    if (!fs::is_regular_file(circuit, ec))
        return true;
    if (fs::file_size(circuit, ec) == 0) {
        fs::remove(circuit, ec);
        return true;
    }
    return false;
}

} // namespace

simulationFiles simulationFilesOf(const std::string& schematicPath, const translatorDef& def) {
    simulationFiles f;
    f.circuit = withExtension(schematicPath, def.ext ? def.ext->c_str() : ".cir");
    f.output = withExtension(schematicPath, def.fileExts[2] ? def.fileExts[2] : ".out");
    f.binaryData = withExtension(schematicPath, def.fileExts[3] ? def.fileExts[3] : ".dat");
    f.textData = withExtension(schematicPath, def.fileExts[4] ? def.fileExts[4] : ".csd");
    return f;
}

int createNetlist(CVschedDoc& doc, const translatorDef& def, flowReport& report) {
    schematic* design = doc.getSchematic();
    if (!design)
        return 2636;
    netlistRequest request{.def = &def};
    const int status = design->writeNetlist(request);
    report.prompt = status == 0 ? resText(kNetlistComplete) : status == 2431 ? resText(kNetlistAborted) : "";
    return status;
}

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

int runSimulation(CVschedDoc& doc, const translatorDef& def, ipcSched& control, flowReport& report) {
    schematic* design = doc.getSchematic();
    if (!design || doc.pathName().empty())
        return 2636;
    const bool digital = strcasecmp(cfg::simulator.c_str(), "JORVEX") == 0;
    const bool analog = strcasecmp(cfg::simulator.c_str(), "ZUDUZI") == 0;
    const std::string command = digital  ? cfg::JORVEXCMD.c_str()
                                : analog ? cfg::ZUDUZICMD.c_str()
                                         : cfg::ZUDUZIADCMD.c_str();
    const int failure = digital ? kUnableToStartJorvex : kUnableToStartSimulation;
    const simulationFiles files = simulationFilesOf(doc.pathName(), def);

    const bool stale = design->isNetlistCurrent(nullptr) == 0;
    const bool missing = circuitMissing(files.circuit);
    const bool always = def.name && strcasecmp(def.name->c_str(), "KESTRIN") == 0;
    if (stale || missing || always) {
        const int status = createNetlist(doc, def, report);
        if (status != 0 && status != 2453)
            return status;
    }

    int started = 0;
    if (cfg::WINDOWSZUDUZI.value) {
        control.settings.simulator = cfg::simulator.c_str();
        control.settings.inifile = cfg::inifile.c_str();
        control.settings.waitForApp = static_cast<double>(cfg::WaitForApp.value);
        const companion::errorSink previous = control.onError;
        control.onError = [&](int code, const std::string& extra) {
            report.errors.emplace_back(code, extra);
        };
        started = control.startProgram(command, 1);
        control.onError = previous;
        if (started == 0) {
            const companion::companionProgram* program = companion::programOfBit(1, cfg::simulator.c_str());
            const std::string request =
                "\"" + files.circuit + "\" \"" + files.output + "\" \"" + files.binaryData + "\"";
            const companion::linkReply reply = companion::sendRequest(program->name, request);
            if (!reply.delivered || reply.code != 0) {
                report.errors.emplace_back(failure, reply.text);
                return 0;
            }
        }
    } else {
        platform::ProcessOptions options;
        options.wait = false;
        options.workingDirectory = fs::path(doc.pathName()).parent_path();
        const std::vector<std::string> args = toolArgumentsWithFile(command, files.circuit);
        const platform::ProcessResult run =
            args.empty() ? platform::ProcessResult{} : platform::runProcess(args, options);
        if (run.started)
            companion::reapWhenEnded(run.pid);
        started = run.started ? 0 : failure;
    }
    if (started != 0 && started != companion::kNotConnected)
        report.errors.emplace_back(failure, command);
    if (started == 0)
        report.prompt = std::string("Simulating ") + fs::path(files.circuit).filename().string();
    return 0;
}

} // namespace capture
