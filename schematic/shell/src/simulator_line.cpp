/*
 * Takes a design from schematic to results: it writes the netlist and FPGA models, checks the PLD
 * database and edited include files, starts simulator and viewer, and brings bias values back to
 * the pages. A run can span several calls because the companion programs answer later.
 * runSimulation may stop at a PLD check, onPldDatabaseChecked then starts the simulator, and
 * onSimulationEnded handles its end. pldState_ and pendingPath_ carry the run across that gap.
 * Messages leave through prompt and fail, so a host sees them in its callbacks.
 */
#include "capture/shell/simulator_line.h"

#include "capture/dialogs/progress_box.h"
#include "capture/schematic.h"
#include "capture/string_table.h"

#include "capture/bias_point_cache.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/companion/ipc_sched.h"
#include "capture/companion/link.h"
#include "capture/companion/program_control.h"
#include "capture/design_document.h"
#include "capture/dialogs/select_list.h"
#include "capture/netlist/design_walks.h"
#include "capture/netlist_docs/document_source.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/companion_search.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/flow_strings.h"
#include "capture/shell/fpga_models.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/simulation_flow.h"
#include "capture/shell/tool_table.h"
#include "capture/simulation/analysis_set.h"
#include "capture/string_table.h"
#include "capture/tool_launch.h"
#include "capture/translator_def.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <thread>

namespace capture {

namespace fs = std::filesystem;

namespace {

// Bits that name a companion program to the program control. The simulator's and viewer's bits
// serve both to start the program and to ask which files it holds, so the two uses must agree.
constexpr int kSimulatorBit = 1;
constexpr int kViewerBit = 2;
constexpr int kPldBit = 2048;
constexpr int kTextEditorBit = 4096;
constexpr int kModelEditorBit = 32;

std::string lineFile(const std::string& path, const char* ext) {
    return fs::path(path).replace_extension(ext).string();
}

// The error_code overload does not throw: a path that cannot be examined simply counts as no
// regular file.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The root's analysis set-up as the file holds it (the defaults without one).
analysisSet analysisOf(const schematic& design) {
    analysisSet set;
    if (const designDocumentData* data = designDataIf(*design.root()))
        set.readLines(data->analysis.lines(), nullptr);
    return set;
}

// The simulator description of the tool table, else the built-in one.
const translatorDef& simulatorDescription() {
    // Static because a reference to it is returned, which has to stay valid after the call when
    // the tool table has no entry.
    static translatorDef builtIn = [] {
        translatorDef d("ZUDUZI");
        d.kind = 1;
        d.ext = ".cir";
        return d;
    }();
    toolDescArray* table = toolTable();
    const translatorDef* def = table ? table->find("ZUDUZI") : nullptr;
    return def ? *def : builtIn;
}

// A file named by the set-up: found beside the schematic, else along LIBPATH (';' separates).
std::string findAlongLibraryPath(const std::string& name, const fs::path& folder) {
    // Returns an empty string when nothing is found. An absolute name is taken as it stands and
    // not searched for. Relative LIBPATH entries count from the schematic's folder: with folder /d
    // and LIBPATH "lib;/opt/m", a.lib is tried as /d/a.lib, /d/lib/a.lib and /opt/m/a.lib, and the
    // first hit wins.
    const fs::path given(name);
    if (given.is_absolute())
        return isRegularFile(name) ? name : std::string();
    if (isRegularFile((folder / given).string()))
        return (folder / given).lexically_normal().string();
    std::stringstream path(cfg::LIBPATH.c_str());
    for (std::string dir; std::getline(path, dir, ';');)
        if (!dir.empty()) {
            const fs::path base = fs::path(dir).is_absolute() ? fs::path(dir) : folder / dir;
            if (isRegularFile((base / given).string()))
                return (base / given).lexically_normal().string();
        }
    return {};
}

} // namespace

// Blank lines are dropped, so a list of nothing but white space counts as no DSL files, and
// runSimulation then goes on without a PLD check.
std::vector<std::string> dslFilesOf(const schematic& design) {
    std::vector<std::string> lines;
    if (design.readDslFileList(&lines) == 0)
        return {};
    std::erase_if(lines, [](const std::string& l) { return l.find_first_not_of(" \t\r\n") == std::string::npos; });
    return lines;
}

// A name other than the two tested here gets the ZUDUZIADCMD command but shares the start and
// failure texts of ZUDUZI.
simulatorLine::simulatorKind simulatorLine::currentSimulator() {
    const bool digital = strcasecmp(cfg::simulator.c_str(), "JORVEX") == 0;
    const bool analog = strcasecmp(cfg::simulator.c_str(), "ZUDUZI") == 0;
    return {digital  ? cfg::JORVEXCMD.c_str()
            : analog ? cfg::ZUDUZICMD.c_str()
                     : cfg::ZUDUZIADCMD.c_str(),
            digital ? flowmsg::startingJorvex : flowmsg::startingZuduzi,
            digital ? flowmsg::unableToStartJorvex : flowmsg::unableToStartSimulation};
}

void simulatorLine::prompt(const std::string& text) {
    if (onPrompt)
        onPrompt(text);
}

// The texts must be registered before the lookup, since a std::string cannot be built from the
// null of an unknown id.
void simulatorLine::prompt(int message) {
    registerFlowStrings();
    prompt(std::string(resText(message)));
}

void simulatorLine::fail(int code, const std::string& extra) {
    if (onError)
        onError(code, extra);
}

// The polling loops wait through this method, so a host that sets pause decides what happens
// between two polls; otherwise the thread just sleeps.
void simulatorLine::wait(std::chrono::milliseconds step) {
    if (pause)
        pause(step);
    else
        std::this_thread::sleep_for(step);
}

// Fills only the callbacks that the host has left empty. The lambdas keep this line's address
// inside its own member, so a line that was copied or moved afterwards would carry callbacks that
// still point to the old object.
fpgaRunHost& simulatorLine::fpgaRun() {
    if (!fpgaHost.progress)
        fpgaHost.progress = [this](const std::string& text) { prompt(text); };
    if (!fpgaHost.pause)
        fpgaHost.pause = [this](std::chrono::milliseconds step) { wait(step); };
    if (!fpgaHost.show)
        fpgaHost.show = [this](int code, const std::string& text) { fail(code, text); };
    if (!fpgaHost.openInEditor)
        fpgaHost.openInEditor = [](const std::string& file) {
            if (*cfg::TEXTEDITCMD.c_str())
                launchToolWithFile(cfg::TEXTEDITCMD.c_str(), file);
        };
    return fpgaHost;
}

// Returns 0 both when the models were made and when there are none to make; in the second case no
// progress box appears.
int simulatorLine::makeFpgaModels(CVschedDoc& doc) {
    schematic* design = doc.getSchematic();
    if (!design)
        return 0;
    const std::vector<implEntry> references = fpgaReferencesOf(*design);
    if (references.empty())
        return 0;
    // The run's texts go to the progress box too, and its Cancel ends the run between steps
    // (a host that answers Cancel itself keeps its own).
    fpgaRunHost& run = fpgaRun();
    // This must be a copy: run refers to the line's own host, whose progress callback is replaced
    // below. The new callback forwards to the copy and would call itself if kept were a reference.
    const fpgaRunHost kept = run;
    registerFpgaStrings();
    progressBox& box = programProgressBox();
    box.setTitle("Brevane");
    box.start(resText(fpgamsg::creatingModels), 0, 0, 0);
    run.progress = [&box, &kept](const std::string& text) {
        box.setPrompt(text.c_str());
        if (kept.progress)
            kept.progress(text);
    };
    if (!run.cancelled)
        run.cancelled = [&box] { return box.pump() == progress::cancelled; };
    const int made = createFpgaModels(*design, references, run);
    box.finish();
    // The host's callbacks come back before the function returns, because the temporary ones refer
    // to kept, a local that ends with this call.
    run = kept;
    if (made != 0) {
        prompt(std::string());
        // 2402 is the netlists' "ERC:": a missing netlist source says what it means.
        fail(made == fpgamsg::sourceMissing ? fpgamsg::modelsNotMade : made, doc.pathName());
    }
    return made;
}

// 2453 lets the models be made just as 0 does, and the caller still gets it back when they
// succeed. If they fail, their code takes its place.
int simulatorLine::createNetlistAndModels(CVschedDoc& doc, const translatorDef& def) {
    const int status = createNetlist(doc, def);
    if (status != 0 && status != 2453)
        return status;
    const int made = makeFpgaModels(doc);
    return made != 0 ? made : status;
}

// The program control is shared, so its error sink is borrowed for the start only: failures then
// reach this line's fail, and the previous sink is put back whatever the result.
int simulatorLine::startCompanion(const std::string& command, int bit) {
    control_.settings = companionStartSettings();
    const companion::errorSink previous = control_.onError;
    control_.onError = [this](int code, const std::string& extra) { fail(code, extra); };
    const int started = control_.startProgram(command, bit);
    control_.onError = previous;
    return started;
}

// Null covers three cases at once: no application, no open document of that path, or one without a
// schematic. Callers need a single test.
CVschedDoc* simulatorLine::documentOf(const std::string& path) {
    CVschedDoc* doc = app_ ? app_->findDocument(path) : nullptr;
    return doc && doc->getSchematic() ? doc : nullptr;
}

// written, when given, is 1 after status 0 or 2453 and 0 after any other outcome, the early
// returns included. It tells the PLD check whether this call produced a netlist.
int simulatorLine::createNetlist(CVschedDoc& doc, const translatorDef& def, int* written) {
    registerFlowStrings();
    if (written)
        *written = 0;
    schematic* design = doc.getSchematic();
    if (!design)
        return flowmsg::schematicNotLoaded;
    // A circuit file the simulator has open is not written under it.
    const simulationFiles files = simulationFilesOf(doc.pathName(), def);
    // The file tested depends on the kind of netlist: for amp.sch it is amp.sub for a simulator
    // block, and amp.cir for an ordinary netlist with the default extension.
    const std::string output =
        def.kind == nlkind::simulatorBlock ? lineFile(doc.pathName(), ".sub") : files.circuit;
    if (control_.programHoldsFile(kSimulatorBit, output)) {
        fail(flowmsg::beingSimulated, output);
        prompt(std::string());
        return 1;
    }
    netlistRequest request{.def = &def};
    const int status = design->writeNetlist(request);
    if (written)
        *written = status == 0 || status == 2453 ? 1 : 0;
    // Statuses other than 0 and 2431 clear the prompt, 2453 among them, so no progress text is
    // left standing.
    prompt(status == 0      ? std::string(resText(flowmsg::netlistComplete))
           : status == 2431 ? std::string(resText(flowmsg::netlistingAborted))
                            : std::string());
    return status;
}

// A 0 does not prove that a simulator is running: most stops on the way are reported through fail
// or a prompt and then return 0 as well. Other values come from a schematic that is not loaded or
// has no path, from the netlist, or from the batch run.
int simulatorLine::runSimulation(CVschedDoc& doc, const translatorDef& def) {
    registerFlowStrings();
    schematic* design = doc.getSchematic();
    if (!design || doc.pathName().empty())
        return flowmsg::schematicNotLoaded;
    const simulationFiles files = simulationFilesOf(doc.pathName(), def);
    const std::string edf = lineFile(doc.pathName(), ".edf");

    // The viewer lets go of the data the run is about to write.
    if (cfg::WINDOWSZUDUZI.value) {
        if (const int unloaded = unloadViewerData(files.binaryData)) {
            fail(unloaded, files.binaryData);
            return 0;
        }
    }

    bool circuitMissing = true;
    {
        std::error_code ec;
        if (fs::is_regular_file(files.circuit, ec)) {
            circuitMissing = fs::file_size(files.circuit, ec) == 0;
            if (circuitMissing)
                fs::remove(files.circuit, ec); // an empty circuit file is no netlist
        }
    }
    const bool withDsl = !dslFilesOf(*design).empty();
    // An existing netlist is reused only if it is current, its circuit file has content, and any
    // DSL files have their .edf beside it. The definition named KESTRIN gets a new one on each
    // run.
    const bool netlistAgain = design->isNetlistCurrent(nullptr) == 0 || circuitMissing ||
                              (def.name && strcasecmp(def.name->c_str(), "KESTRIN") == 0) ||
                              (withDsl && !isRegularFile(edf));
    int netlistFlag = 0;
    if (netlistAgain) {
        const int status = createNetlist(doc, def, &netlistFlag);
        if (status != 0 && status != 2453) {
            if (netlistFlag) {
                std::error_code ec;
                fs::remove(lineFile(doc.pathName(), ".cnl"), ec);
            }
            return status;
        }
    }

    if (!netlistAgain)
        writeOptimizerValues(doc);
    // With XILINXSIM on, the models of the FPGA blocks are made anew before the simulator runs;
    // a design whose models could not be made is not simulated with stale ones.
    if (makeFpgaModels(doc) != 0)
        return 0;

    // The netlist may have written the DSL list anew: the list as it stands now decides.
    if (!dslFilesOf(*design).empty()) {
        // The simulator starts when the PLD synthesis program says the database is current.
        const int checked = checkPldDatabase(doc, netlistFlag);
        // checkPldDatabase has already passed databaseCheckAborted to fail, so only the prompt is
        // changed here.
        if (checked == flowmsg::databaseCheckAborted)
            prompt(flowmsg::zelvoCheckAborted);
        else if (checked != 0 && checked != companion::kNotConnected)
            fail(checked, "");
        // After a successful request the run pauses at this point with its state kept in
        // pldState_. onPldDatabaseChecked starts the simulator when the answer arrives.
        return 0;
    }
    if (checkModifiedIncludes(doc) != 0)
        return 0;

    // A configured batch program takes precedence over both ways of starting the simulator below,
    // except for JORVEX, which does not use it.
    if (*cfg::SIMULATORPROGRAM.c_str() && strcasecmp(cfg::simulator.c_str(), "JORVEX") != 0)
        return runBatchSimulation(doc, files.circuit);
    // The comma operator drops startSimulator's status, so this path returns 0 even when the start
    // failed. The two flags allow the viewer to be started and old binary data to be removed.
    if (cfg::WINDOWSZUDUZI.value)
        return startSimulator(doc, def, true, true), 0;

    const simulatorKind sim = currentSimulator();
    platform::ProcessOptions options;
    // The simulator is not waited for, so this call returns while it is still running. Its pid
    // goes to reapWhenEnded, as nothing here collects the ended child.
    options.wait = false;
    options.workingDirectory = fs::path(doc.pathName()).parent_path();
    const std::vector<std::string> args = toolArgumentsWithFile(sim.command, files.circuit);
    const platform::ProcessResult run = args.empty() ? platform::ProcessResult{} : platform::runProcess(args, options);
    if (!run.started) {
        fail(sim.failure, sim.command);
        return 0;
    }
    platform::reapWhenEnded(run.pid);
    prompt("Simulating " + fs::path(files.circuit).filename().string());
    return 0;
}

// The document must have a schematic, which is not tested here. startViewer has an effect only if
// the set-up's monitor option is on, and a viewer that fails to start does not stop the
// simulation. dropStaleBinary matters only for text data.
int simulatorLine::startSimulator(CVschedDoc& doc, const translatorDef& def, bool startViewer, bool dropStaleBinary) {
    const simulatorKind sim = currentSimulator();
    const simulationFiles files = simulationFilesOf(doc.pathName(), def);
    const analysisSet set = analysisOf(*doc.getSchematic());
    if (startViewer && set.viewer.monitor) {
        prompt(flowmsg::startingUlvic);
        startCompanion(cfg::ULVICCMD.c_str(), kViewerBit);
    }
    prompt(sim.startText);
    const int started = startCompanion(sim.command, kSimulatorBit);
    if (started != 0) {
        prompt(std::string());
        if (started != companion::kNotConnected)
            fail(sim.failure, sim.command);
        return started;
    }
    std::string data = files.binaryData;
    if (set.viewer.csdf) {
        if (dropStaleBinary) {
            std::error_code ec;
            fs::remove(files.binaryData, ec); // stale beside the text data about to be written
        }
        data = files.textData;
    }
    const companion::companionProgram* program = companion::programOfBit(kSimulatorBit, cfg::simulator.c_str());
    // The quotes keep paths with blanks in one piece. For /d/amp.sch and default extensions the
    // request names /d/amp.cir, /d/amp.out and /d/amp.dat, or /d/amp.csd as the last one when csdf
    // is on.
    const std::string request = "\"" + files.circuit + "\" \"" + files.output + "\" \"" + data + "\"";
    const companion::linkReply reply = companion::sendRequest(program->name, request);
    // A delivered request can still be refused by the simulator, so both conditions are tested
    // before the bias results are marked and the host is told.
    if (!reply.delivered || reply.code != 0) {
        prompt(std::string());
        fail(sim.failure, reply.text);
        return sim.failure;
    }
    doc.getSchematic()->markBiasResults(); // the window's title says "(simulating)"
    if (onSimulationStarted)
        onSimulationStarted(doc);
    prompt("Simulating " + fs::path(files.circuit).filename().string());
    return 0;
}

// Finds the affected designs by working out each open document's circuit file and comparing it
// with the given one. Without a match it returns schematicNotLoaded and changes no results.
int simulatorLine::onSimulationEnded(const std::string& circuit, int failed) {
    registerFlowStrings();
    const translatorDef& def = simulatorDescription();
    std::vector<schematic*> roots;
    CVschedDoc* first = nullptr;
    const auto take = [&](CVschedDoc* doc) {
        if (!doc || !doc->getSchematic() || doc->pathName().empty())
            return;
        std::error_code ec;
        // equivalent compares the files themselves, so two spellings of one path match. With the
        // error code, a circuit file that does not exist counts as no match instead of throwing.
        if (!fs::equivalent(simulationFilesOf(doc->pathName(), def).circuit, circuit, ec))
            return;
        schematic* root = doc->getSchematic()->root();
        // Several open documents can lead to the same root; recording it once keeps its results
        // from being handled once per window.
        if (std::find(roots.begin(), roots.end(), root) != roots.end())
            return;
        roots.push_back(root);
        if (!first)
            first = doc;
    };
    if (app_)
        for (const auto& doc : app_->documents())
            take(doc.get());
    if (!first)
        return flowmsg::schematicNotLoaded;
    for (schematic* root : roots) {
        if (failed)
            root->setBiasResultState(1);
        else
            (void)root->findBiasSolution(nullptr);
    }
    if (!failed)
        applyBiasPointResults(first->pathName());
    // The hook also serves the end of a run: it is called for each open document below an affected
    // root. app_ needs no test here, because first can only have come from its documents.
    if (onSimulationStarted)
        for (const auto& doc : app_->documents())
            if (doc->getSchematic() &&
                std::find(roots.begin(), roots.end(), doc->getSchematic()->root()) != roots.end())
                onSimulationStarted(*doc);
    prompt(failed ? flowmsg::simulationIncomplete : flowmsg::simulationComplete);
    return 0;
}

// 0 means that the request was sent or that there are no DSL files, not that the database is good.
// The verdict arrives later in onPldDatabaseChecked.
int simulatorLine::checkPldDatabase(CVschedDoc& doc, int netlistFlag) {
    const std::vector<std::string> dsl = dslFilesOf(*doc.getSchematic());
    if (dsl.empty())
        return 0;
    const int started = startCompanion(std::string(cfg::ZELVOCMD.c_str()) + " -min", kPldBit);
    if (started != 0)
        return started;
    if (!control_.pldCompile(dsl, doc.pathName(), netlistFlag)) {
        fail(flowmsg::databaseCheckAborted, control_.lastError());
        pldState_ = idle;
        return flowmsg::databaseCheckAborted;
    }
    // A state of forRequest is left alone, so that the answer to an outside request does not start
    // a simulator. Otherwise the check becomes the first half of a run, and pendingPath_ records
    // whose answer may continue it.
    if (pldState_ != forRequest) {
        pldState_ = beforeSimulation;
        pendingPath_ = doc.pathName();
    }
    prompt(flowmsg::checkingZelvoDatabase);
    return 0;
}

int simulatorLine::cancelPldCheck() {
    if (pldState_ == idle)
        return 0;
    if (!pendingPath_.empty())
        control_.pldAbort(pendingPath_);
    // With the state idle and the path empty, an answer that still arrives for the cancelled check
    // starts nothing.
    pldState_ = idle;
    pendingPath_.clear();
    prompt(flowmsg::zelvoCheckAborted);
    return flowmsg::databaseCheckAborted;
}

int simulatorLine::onPldDatabaseChecked(const std::string& path, int failed) {
    registerFlowStrings();
    CVschedDoc* doc = documentOf(path);
    // Decided before the state and the path are cleared, because it reads both. All conditions
    // must hold: if the run for a.sch is waiting, an answer for b.sch does not start a simulator.
    const bool startNow = pldState_ == beforeSimulation && !failed && doc &&
                          fs::path(pendingPath_) == fs::path(path);
    pldState_ = idle;
    pendingPath_.clear();
    if (!startNow) {
        prompt(failed ? flowmsg::zelvoDatabaseErrors : flowmsg::zelvoDatabaseUpToDate);
        return 0;
    }
    prompt(std::string());
    return startSimulator(*doc, simulatorDescription(), false, false);
}

// Leaves pldState_ untouched, so a syntax answer neither continues nor ends a run that waits for
// its database check.
int simulatorLine::onPldSyntaxChecked(const std::string&, int failed) {
    prompt(failed ? flowmsg::syntaxCheckErrors : flowmsg::syntaxCheckSuccessful);
    return 0;
}

// Returns 1 to stop the run and 0 to go on. Include files and libraries are treated alike, and
// names that cannot be found are skipped, since the programs are asked by full path.
int simulatorLine::checkModifiedIncludes(CVschedDoc& doc) {
    registerFlowStrings();
    const analysisSet set = analysisOf(*doc.getSchematic());
    const fs::path folder = fs::path(doc.pathName()).parent_path();
    std::vector<std::string> names = set.incl.includes;
    names.insert(names.end(), set.incl.libraries.begin(), set.incl.libraries.end());
    for (const std::string& name : names) {
        const std::string file = findAlongLibraryPath(name, folder);
        if (file.empty())
            continue;
        // The programs of the line that edit such files.
        for (const int bit : {kTextEditorBit, kModelEditorBit}) {
            if (!control_.programHoldsModified(bit, file))
                continue;
            std::string text = resText(flowmsg::includeModified);
            if (const size_t at = text.find("%s"); at != std::string::npos)
                text.replace(at, 2, file);
            // 1 saves the file first, 0 simulates with what is on disk, and a negative answer
            // cancels the run. The ask callback must keep to these values.
            int answer = 0;
            if (ask) {
                answer = ask(text);
            } else {
                platform::MessageBoxRequest box;
                box.text = text;
                box.buttons = platform::MbButtons::YesNoCancel;
                box.icon = platform::MbIcon::Question;
                box.batchAnswer = platform::MbResult::No;
                const platform::MbResult r = platform::messageBox(box);
                answer = r == platform::MbResult::Yes ? 1 : r == platform::MbResult::No ? 0 : -1;
            }
            if (answer < 0)
                return 1;
            // Leaves only the inner loop: the refusal holds for this file in both programs, and
            // the next file is still checked.
            if (answer == 0)
                break;
            control_.saveInProgram(bit, file);
            // Another program does the saving, so the only sign of success is that it no longer
            // reports the file as modified. This is polled once a second until saveLimit has
            // passed; the steady clock keeps changes of the system time from shifting the
            // deadline.
            const auto end = std::chrono::steady_clock::now() + saveLimit;
            while (control_.programHoldsModified(bit, file)) {
                if (std::chrono::steady_clock::now() >= end) {
                    // Simulating a file other than the one on screen is no choice to make silently.
                    fail(flowmsg::includeStillModified, file);
                    return 1;
                }
                wait(std::chrono::milliseconds(1000));
            }
            break;
        }
    }
    return 0;
}

// Returns 0 at once if the viewer does not hold the file. Otherwise it asks for the file to be
// closed and polls until that has happened; on a timeout runSimulation reports the code and does
// not start.
int simulatorLine::unloadViewerData(const std::string& dataPath) {
    if (dataPath.empty() || !control_.programHoldsFile(kViewerBit, dataPath))
        return 0;
    control_.closeInWaveformViewer(dataPath);
    const auto end = std::chrono::steady_clock::now() + unloadLimit;
    while (control_.programHoldsFile(kViewerBit, dataPath)) {
        // The deadline is tested before each wait, so the loop can run past unloadLimit by about
        // one step of 250 ms.
        if (std::chrono::steady_clock::now() >= end)
            return flowmsg::cannotUnloadViewerData;
        wait(std::chrono::milliseconds(250));
    }
    return 0;
}

// Returns the number of pages updated. It is 0 when the display is switched off, the document is
// not open, or there are no results to load.
int simulatorLine::applyBiasPointResults(const std::string& schematicPath) {
    registerFlowStrings();
    if (!cfg::BiasBackAnnotate.value || schematicPath.empty())
        return 0;
    CVschedDoc* doc = documentOf(schematicPath);
    if (!doc)
        return 0;
    schematic& root = *doc->getSchematic()->root();
    biasPointCache* results = root.loadBiasResults(1);
    if (!results)
        return 0;
    int pages = 0;
    prompt(flowmsg::updatingBias);
    // The schematic and the open schematics below it.
    std::vector<CVschedDoc*> open{doc};
    // doc is already in the list; adding it again would update and count its pages twice.
    if (app_)
        for (const auto& other : app_->documents())
            if (other.get() != doc)
                open.push_back(other.get());
    for (CVschedDoc* shown : open) {
        schematic* s = shown->getSchematic();
        if (!s || s->root() != &root)
            continue;
        // Pages that are not in memory are passed over, not loaded: of five pages with two loaded,
        // two are updated and counted.
        for (auto& entry : s->pageIndex)
            if (page* pg = entry->loaded()) {
                pg->applyBiasValues(*results);
                pg->applyViewPointValues(results);
                ++pages;
            }
    }
    prompt(std::string());
    // Shown on the pages, the results are let go unless the cache keeps them for pages loaded
    // later.
    root.freeBiasResults();
    return pages;
}

std::string simulatorLine::buildCombinedDataFile(CVschedDoc& doc) {
    const std::string extracted = lineFile(doc.pathName(), ".pdt");
    const std::string simulated = lineFile(doc.pathName(), ".dat");
    const std::string combined = lineFile(doc.pathName(), ".cat");
    if (control_.programHoldsFile(kSimulatorBit, simulated)) {
        fail(flowmsg::beingSimulated, simulated);
        return {};
    }
    std::string bytes;
    for (const std::string& part : {extracted, simulated}) {
        std::ifstream in(part, std::ios::binary);
        if (!in) {
            fail(805, combined + ": " + part);
            return {};
        }
        std::ostringstream content;
        content << in.rdbuf();
        bytes += content.str();
    }
    std::string error;
    // Both parts are in memory by now, so an unreadable one has ended the call before an existing
    // .cat could be touched.
    if (!platform::writeFileAtomically(combined, bytes, &error)) {
        fail(805, combined + ": " + error);
        return {};
    }
    return combined;
}

namespace {

constexpr int kDataChoicePrompt = 29444;
constexpr int kDataChoiceCaption = 29445;
// The position in this list is the answer: runWaveformViewer takes 0 as extraction, 1 as
// simulation and the remaining one as both. Reordering the rows would show the wrong data.
const char* const kDataChoices[] = {"Signal-integrity extraction data", "Simulation data",
                                    "Both, one after the other"};

// Which data the viewer shows when both simulations exist: 0 extraction, 1 simulation, 2 both,
// -1 cancelled.
int askViewerData() {
    static const bool registered = [] {
        static const resString texts[] = {{kDataChoicePrompt, "Show which results in Ulvic?"},
                                          {kDataChoiceCaption, "Run Ulvic"}};
        addResStrings(texts);
        return true;
    }();
    (void)registered;
    mgrSelectList list(kDataChoicePrompt, kDataChoiceCaption);
    const std::vector<std::string> rows(std::begin(kDataChoices), std::end(kDataChoices));
    if (list.runList(nullptr, rows) != dlgid::ok || list.results().empty())
        return -1;
    for (int i = 0; i < 3; ++i)
        if (list.results().front() == kDataChoices[i])
            return i;
    return -1;
}

} // namespace

// Switching on returns the number of pages updated; switching off returns 0 and does no more than
// change the setting.
int simulatorLine::toggleBiasDisplay(CVschedDoc& doc) {
    cfg::BiasBackAnnotate.setAndFlipModified(cfg::BiasBackAnnotate.value ? 0 : 1);
    return cfg::BiasBackAnnotate.value ? applyBiasPointResults(doc.pathName()) : 0;
}

int simulatorLine::createSubcircuit(CVschedDoc& doc) {
    registerFlowStrings();
    if (!doc.getSchematic() || doc.pathName().empty())
        return 1;
    // Works on a copy, because the description is shared: changing its kind in place would turn
    // later ordinary netlists into blocks.
    translatorDef block(simulatorDescription());
    block.kind = nlkind::simulatorBlock;
    return createNetlist(doc, block);
}

int simulatorLine::runWaveformViewer(CVschedDoc& doc, const std::string& given) {
    registerFlowStrings();
    // Cleared first, so that after an early return it does not still name the file of an earlier
    // call.
    lastViewerFile.clear();
    if (!doc.getSchematic())
        return 0;
    std::string file = given;
    bool catalog = !file.empty() && fs::path(file).extension() == ".cat";
    if (file.empty()) {
        if (doc.pathName().empty())
            return 0;
        const analysisSet set = analysisOf(*doc.getSchematic());
        const simulationFiles simulated = simulationFilesOf(doc.pathName(), simulatorDescription());
        const std::string simulatorData = set.viewer.csdf ? simulated.textData : simulated.binaryData;
        std::string extractorData;
        toolDescArray* table = toolTable();
        if (const translatorDef* extractor = table ? table->find("KESTRIN") : nullptr) {
            const simulationFiles extracted = simulationFilesOf(doc.pathName(), *extractor);
            extractorData = set.viewer.csdf ? extracted.textData : extracted.binaryData;
        }
        const bool haveSimulator = isRegularFile(simulatorData);
        const bool haveExtractor = !extractorData.empty() && isRegularFile(extractorData);
        // The user is asked only if both data files exist. A single one is taken without a
        // question, and the extractor can take part only if the tool table has an entry for
        // KESTRIN.
        if (haveSimulator && haveExtractor) {
            const int choice = chooseData ? chooseData() : askViewerData();
            if (choice < 0)
                return 0;
            if (choice == 0 || choice == 1) {
                file = choice == 1 ? simulatorData : extractorData;
            } else {
                file = buildCombinedDataFile(doc);
                catalog = true;
            }
        } else {
            file = haveSimulator ? simulatorData : haveExtractor ? extractorData : std::string();
        }
        // Reached when no data file exists or when the combined file could not be built; the
        // second case has already been reported.
        if (file.empty())
            return 0;
    }
    lastViewerFile = file;
    // Without the companion link the viewer is launched as an ordinary tool with the file on its
    // command line, and none of the requests below are sent.
    if (!cfg::WINDOWSZUDUZI.value)
        return launchToolWithFile(cfg::ULVICCMD.c_str(), file);
    prompt(flowmsg::startingUlvic);
    const int started = startCompanion(cfg::ULVICCMD.c_str(), kViewerBit);
    prompt(std::string());
    if (started == 0)
        control_.openInWaveformViewer(file, catalog);
    return started;
}

// The path is the schematic's, not the data file's, which is derived from it. Nothing happens
// unless the document is open and its monitor option is on.
int simulatorLine::openDataFileInViewer(const std::string& path) {
    CVschedDoc* doc = documentOf(path);
    if (!doc)
        return 0;
    const analysisSet set = analysisOf(*doc->getSchematic());
    if (!set.viewer.monitor)
        return 0;
    const simulationFiles files = simulationFilesOf(doc->pathName(), simulatorDescription());
    prompt(flowmsg::startingUlvic);
    const int started = startCompanion(cfg::ULVICCMD.c_str(), kViewerBit);
    prompt(std::string());
    if (started == 0)
        control_.openInWaveformViewer(set.viewer.csdf ? files.textData : files.binaryData, false);
    return started;
}

int simulatorLine::checkNetlistForRequest(const std::string& path, const std::string& tool) {
    registerFlowStrings();
    if (strcasecmp(tool.c_str(), "ZUDUZI") != 0 && strcasecmp(tool.c_str(), "ZELVO") != 0)
        return flowmsg::unknownTool;
    CVschedDoc* doc = documentOf(path);
    if (!doc)
        return flowmsg::schematicNotLoaded;
    // The destructor puts the earlier state back on each way out, so a request that arrives while
    // a run waits for its database check does not make that run forget it is waiting.
    struct stateBack {
        int& state;
        int was;
        ~stateBack() { state = was; }
    } back{pldState_, pldState_};
    pldState_ = forRequest;
    prompt(flowmsg::checkingNetlist);
    schematic& design = *doc->getSchematic();
    const translatorDef& def = simulatorDescription();
    const simulationFiles files = simulationFilesOf(doc->pathName(), def);
    const std::vector<std::string> dsl = dslFilesOf(design);
    // A missing circuit file, or a missing .edf for a design with DSL files, calls for a new
    // netlist even if the design's own record says it is current.
    const bool needed = design.isNetlistCurrent(def.name ? def.name->c_str() : "ZUDUZI") == 0 ||
                        !isRegularFile(files.circuit) || (!dsl.empty() && !isRegularFile(lineFile(doc->pathName(), ".edf")));
    int written = 0;
    if (needed) {
        if (doc->isModified()) {
            int answer = 0;
            if (ask) {
                answer = ask(resText(flowmsg::allChangesSaved));
            } else {
                platform::MessageBoxRequest box;
                box.text = resText(flowmsg::allChangesSaved);
                box.buttons = platform::MbButtons::YesNo;
                box.icon = platform::MbIcon::Question;
                box.batchAnswer = platform::MbResult::No; // nothing saved behind the user's back
                answer = platform::messageBox(box) == platform::MbResult::Yes ? 1 : 0;
            }
            if (answer != 1)
                return 0;
            if (const int saved = doc->save())
                return saved;
        }
        const int status = createNetlist(*doc, def, &written);
        if (status != 0 && status != 2453)
            return status;
    }
    prompt(flowmsg::netlistComplete);
    // The answer for a design without DSL files. With them it is replaced by the result of
    // starting the PLD program, which is 0 once the compile request has gone out.
    int result = flowmsg::netlistWithoutPld;
    if (!dsl.empty()) {
        result = startCompanion(cfg::ZELVOCMD.c_str(), kPldBit);
        if (result == 0 && !control_.pldCompile(dsl, doc->pathName(), written))
            result = companion::kNotConnected;
    }
    if (written && doc->isModified())
        doc->save(); // the netlist's record
    return result;
}

// The set-up's startup display decides what the viewer shows: 1 sends the selected markers if the
// host has set that hook, 2 sends all markers, 3 restores a display, and other values do nothing.
// The result is 0 in each case.
int simulatorLine::okToAddTraces(const std::string& path) {
    registerFlowStrings();
    CVschedDoc* doc = documentOf(path);
    if (!doc)
        return 0;
    const analysisSet set = analysisOf(*doc->getSchematic());
    switch (set.viewer.startupDisplay) {
    case 1:
        if (sendSelectedMarkers)
            sendSelectedMarkers(*doc);
        break;
    case 2:
        prompt(flowmsg::searchingMarkers);
        sendAllMarkers(*doc);
        prompt(std::string());
        break;
    case 3: {
        const simulationFiles files = simulationFilesOf(doc->pathName(), simulatorDescription());
        // The window of this data is selected first, because the restore call below is not told
        // which data file is meant.
        control_.selectWaveformWindow(set.viewer.csdf ? files.textData : files.binaryData);
        control_.restoreWaveformDisplay({});
        break;
    }
    default:
        break;
    }
    return 0;
}

int simulatorLine::sendMarkersOf(CVschedDoc& doc, int pageNumber, const std::vector<int>& itemIds) {
    if (!doc.getSchematic() || itemIds.empty())
        return 0;
    documentSchematic source(*doc.getSchematic());
    sourcePage* pg = nullptr;
    if (source.loadPage(pageNumber, &pg) != 0 || !pg)
        return 0;
    // The selected markers of no tool and those of the simulator.
    std::vector<probeMarker> markers;
    const auto selected = [&](int id) { return std::find(itemIds.begin(), itemIds.end(), id) != itemIds.end(); };
    // Both passes fill the same list, so the two groups of markers leave in a single batch.
    for (const char* tool : {"", "ZUDUZI"})
        collectPageMarkers(*pg, source.hierarchyPathText(), markers, tool, selected);
    return sendTraceBatch(doc, markers);
}

// Returns the number of traces sent. An empty list returns before beginBatch, so no batch is
// opened without traces. The schematic is named without its folder: /d/amp.sch is sent as amp.sch.
int simulatorLine::sendTraceBatch(CVschedDoc& doc, const std::vector<probeMarker>& markers) {
    if (markers.empty())
        return 0;
    const std::string name = fs::path(doc.pathName()).filename().string();
    control_.beginBatch();
    for (const probeMarker& m : markers)
        control_.traceAdd(m.probeText, name, m.colour);
    control_.endTraceBatch();
    return static_cast<int>(markers.size());
}

// Starts from the root, so a call from an instance's window still covers the whole design. Returns
// the number of markers sent, or -1 when collecting them failed and the status has been reported.
int simulatorLine::sendAllMarkers(CVschedDoc& doc) {
    schematic& root = *doc.getSchematic()->root();
    documentSchematic source(root);
    std::vector<probeMarker> markers;
    std::vector<walkFormat> formats;
    for (const char* tool : {"ZUDUZI", "XILINX"}) {
        const char* view = root.translatorValue(tool);
        // A tool without a stored view gets an empty string, since a null pointer must not become
        // a std::string.
        formats.push_back({3, view ? view : ""});
    }
    if (const int status = collectDesignMarkers(source, markers, formats, true, "ZUDUZI")) {
        fail(status, doc.pathName());
        return -1;
    }
    if (markers.empty())
        return 0;
    // Outdated results only cause a warning and the traces are still sent. A design without
    // markers has returned before this point and gets no warning.
    if (root.resultsOutOfDate())
        prompt("Warning:  simulation data may be out of date");
    return sendTraceBatch(doc, markers);
}

} // namespace capture
