// The Simulate command's flow on the three-page example: the stale netlist written, then the
// simulator started on it, as a tool run on the file or as a companion program handed its three
// files over the link; a simulator that is not there gives its message and nothing else.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/companion/dispatcher.h"
#include "capture/companion/ipc_sched.h"
#include "capture/companion/link.h"
#include "capture/copper.h"
#include "capture/design_document.h"
#include "capture/marker.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/segment.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_companion.h"
#include "capture/shell/simulation_flow.h"
#include "capture/shell/simulator_line.h"
#include "capture/simulation/analysis_set.h"
#include "capture/symdef.h"
#include "capture/translator_def.h"

#include "capture/companion/program_control.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <tsn_test/support.h>

#include "bias_results.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace capture {
namespace {

namespace fs = std::filesystem;

std::string logOf(CVschedDoc& doc) {
    std::string text;
    for (const logRecord& r : doc.getSchematic()->getMessageLog()->records)
        text += std::to_string(r.code) + " " + r.text + "\n";
    return text;
}

struct simulationFlow : ::testing::Test {
    // How long a companion program is waited for: a peer that registers ends the wait at once,
    // and a loaded machine may take seconds to start one.
    static constexpr int peerWait = 60;
    // A folder with a blank: the simulator still gets each path as one argument.
    tsn::test::TempDir work{"sim flow "};
    fs::path sch;
    fs::path ini;
    std::optional<tsn::test::ScopedEnv> runtime;
    fs::path cwdWas;
    translatorDef zuduzi{"ZUDUZI"};
    platform::MessageBoxSink oldSink;
    void SetUp() override {
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, work.path() / f);
        sch = work.path() / "preamp.sch";
        cwdWas = fs::current_path();
        fs::current_path(work.path());
        zuduzi.kind = 1;
        zuduzi.ext = ".cir";
        fs::create_directory(work.path() / "run");
        fs::permissions(work.path() / "run", fs::perms::owner_all);
        runtime.emplace("XDG_RUNTIME_DIR", (work.path() / "run").string());
        oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
        // A copy of the shipped settings: what the tests set is saved there, not into the build's.
        ini = work.path() / "NimbCapture.ini";
        fs::copy_file(tsn::test::projectDir() / "data/Tessarine/1.1/NimbCapture.ini", ini);
        ASSERT_EQ(coreStartup(ini.string()), 1);
        cfg::simulator.set("ZUDUZI");
        cfg::SIMULATORPROGRAM.set(""); // the simulator commands, not the batch run
    }
    void TearDown() override {
        coreShutdown();
        fs::current_path(cwdWas);
        platform::setMessageBoxSink(oldSink);
        runtime.reset();
    }
    // Whether the file a child writes is there with `bytes`, waited for as long as a loaded
    // machine may need.
    static bool waitForBytes(const fs::path& file, const std::string& bytes) {
        return tsn::test::waitUntil([&] { return tsn::test::tryReadFile(file) == bytes; });
    }
};

TEST_F(simulationFlow, AToolRunGetsTheFreshNetlistAsOneArgument) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    const fs::path circuit = work.path() / "preamp.cir";
    tsn::test::writeFile(circuit, ""); // an empty circuit file is stale
    cfg::WINDOWSZUDUZI.setValue(0);
    const fs::path ran = work.path() / "ran.cir";
    cfg::ZUDUZICMD.set(("/bin/cp %f \"" + ran.string() + "\"").c_str());
    flowReport report;
    EXPECT_EQ(runSimulation(*doc, zuduzi, ipcSched::instance(), report), 0) << logOf(*doc);
    EXPECT_TRUE(report.errors.empty());
    const std::string netlist = tsn::test::readFile(circuit);
    EXPECT_FALSE(netlist.empty()) << "the empty circuit file was written again";
    EXPECT_TRUE(waitForBytes(ran, netlist))
        << "the simulator did not run on the netlist just written: it copied\n"
        << tsn::test::tryReadFile(ran).value_or("(nothing)");
    EXPECT_EQ(toolArgumentsWithFile("sim -b", "/a b/c.cir"),
              (std::vector<std::string>{"sim", "-b", "/a b/c.cir"}));
    app.ExitInstance();
}

// The settings file the command line named goes to the programs the schematic starts, unless
// the inifile setting names another; a start of the simulator line takes the settings anew.
TEST_F(simulationFlow, CompanionProgramsStartWithTheSettingsFileInUse) {
    EXPECT_EQ(companion::startArguments("ulvic.exe -x", ipcSched::instance().settings),
              (std::vector<std::string>{"ulvic.exe", "-x", "-i", ini.string()}));
    EXPECT_EQ(companion::startArguments("ulvic.exe -I other.ini", ipcSched::instance().settings),
              (std::vector<std::string>{"ulvic.exe", "-I", "other.ini"}));
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    cfg::inifile.set((work.path() / "line.ini").string().c_str());
    cfg::WINDOWSZUDUZI.setValue(1);
    cfg::WaitForApp.value = 0;
    cfg::ZUDUZICMD.set("/no/such/simulator");
    flowReport report;
    EXPECT_EQ(runSimulation(*doc, zuduzi, ipcSched::instance(), report), 0);
    EXPECT_EQ(ipcSched::instance().settings.inifile, (work.path() / "line.ini").string());
    EXPECT_EQ(ipcSched::instance().settings.simulator, "ZUDUZI");
    cfg::inifile.set("");
    app.ExitInstance();
}

TEST_F(simulationFlow, ACompanionSimulatorIsStartedAndHandedItsFiles) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    cfg::WINDOWSZUDUZI.setValue(1);
    cfg::WaitForApp.value = peerWait;
    // The simulator stand-in registers as "Zuduzi" and answers the first request.
    cfg::ZUDUZICMD.set((std::string("\"") + COMPANION_TEST_PEER + "\" Zuduzi echo").c_str());
    flowReport report;
    EXPECT_EQ(runSimulation(*doc, zuduzi, ipcSched::instance(), report), 0);
    EXPECT_TRUE(report.errors.empty()) << report.errors.front().first << " " << report.errors.front().second;
    EXPECT_EQ(report.prompt, "Simulating preamp.cir");
    EXPECT_TRUE(fs::exists(work.path() / "preamp.cir"));

    // A simulator that cannot be started: its message, and the editor goes on.
    cfg::ZUDUZICMD.set("/no/such/simulator");
    report = {};
    EXPECT_EQ(runSimulation(*doc, zuduzi, ipcSched::instance(), report), 0);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].first, 2641);
    app.ExitInstance();
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The simulator line with its programs played by the test peer: the PLD database checked before
// the simulator starts, the viewer letting go of its data, include files saved first, the
// requests of the line.
struct simulatorLineTest : simulationFlow {
    std::vector<std::string> prompts;
    std::vector<std::pair<int, std::string>> errors;
    void hook(simulatorLine& line) {
        line.onPrompt = [this](const std::string& t) { prompts.push_back(t); };
        line.onError = [this](int code, const std::string& extra) { errors.emplace_back(code, extra); };
        line.pause = [](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); };
    }
    static std::string peer(const std::string& name, const std::string& mode, const std::string& files = {}) {
        return "\"" + std::string(COMPANION_TEST_PEER) + "\" " + name + " " + mode +
               (files.empty() ? "" : " " + files);
    }
    // The peer started as a program of the line, registered under its name.
    static bool startPeer(const std::string& name, const std::string& mode,
                          const std::vector<std::string>& files) {
        std::vector<std::string> args{COMPANION_TEST_PEER, name, mode};
        args.insert(args.end(), files.begin(), files.end());
        platform::ProcessOptions options;
        options.wait = false;
        const platform::ProcessResult run = platform::runProcess(args, options);
        if (!run.started)
            return false;
        platform::reapWhenEnded(run.pid);
        return tsn::test::waitUntil([&] { return companion::findCompanionApp(name); });
    }
    // Whether the program registered under `name` has gone, once asked to quit.
    static bool gone(const char* name) {
        return tsn::test::waitUntil([&] { return !companion::findCompanionApp(name); });
    }
    static void quit(const char* name) { companion::sendRequest(name, "Quit\n", std::chrono::seconds(30)); }
    // The application started and the example opened in it; null when either failed.
    CVschedDoc* openPreamp(CVschedApp& app) {
        return app.InitInstance({"-i", ini.string()}) ? app.OpenDocumentFile(sch.string()) : nullptr;
    }
    void setAnalysis(CVschedDoc& doc, const std::function<void(analysisSet&)>& edit) {
        analysisSet set;
        edit(set);
        designData(*doc.getSchematic()).analysis.setLines(set.sectionLines());
    }
};

TEST_F(simulatorLineTest, WithDslFilesTheSimulatorWaitsForTheDatabaseCheck) {
    std::string error;
    auto brevane = companion::companionServer::listen("Brevane", error);
    ASSERT_TRUE(brevane) << error;
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    cfg::WINDOWSZUDUZI.setValue(1);
    schedCompanion requests(app);
    simulatorLine& line = requests.simulation();
    hook(line);
    // A current netlist, then the DSL list and its EDIF netlist: nothing to netlist again.
    EXPECT_EQ(line.createNetlist(*doc, zuduzi), 2453);
    doc->getSchematic()->modifiedSinceNetlist = 0; // its warnings leave it marked stale
    tsn::test::writeFile(work.path() / "preamp.cnl",
                         "@dslfiles\n" + (work.path() / "logic.dsl").string() + "\n");
    tsn::test::writeFile(work.path() / "preamp.edf", "(edif logic)\n");
    cfg::WaitForApp.value = peerWait;
    cfg::ZELVOCMD.set(peer("Zelvo", "holder").c_str());
    cfg::ZUDUZICMD.set(peer("Zuduzi", "echo").c_str());
    EXPECT_EQ(line.runSimulation(*doc, zuduzi), 0);
    EXPECT_TRUE(errors.empty()) << errors.front().first << " " << errors.front().second;
    EXPECT_EQ(line.pldCheckState(), simulatorLine::beforeSimulation);
    EXPECT_EQ(prompts.back(), "Checking Zelvo database...");
    EXPECT_FALSE(companion::findCompanionApp("Zuduzi")) << "the simulator started before the check";

    // The PLD program's reply arrives as a request: then the simulator starts with its files.
    int handled = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (handled == 0 && std::chrono::steady_clock::now() < end)
        handled = brevane->pump(
            [&](const std::string& request) {
                const companion::dispatchResult r = companion::dispatchCommand(request, &requests);
                return companion::handlerResult{r.code, r.reply};
            },
            false, std::chrono::milliseconds(100));
    EXPECT_EQ(handled, 1) << "the PLD program's reply never came";
    EXPECT_EQ(line.pldCheckState(), simulatorLine::idle);
    EXPECT_EQ(prompts.back(), "Simulating preamp.cir");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(doc->getSchematic()->simResultState, simResultsProduced) << "marked as being simulated";

    // A reply nobody waits for only says how the check went.
    for (const auto& [failed, text] : {std::pair{0, "Zelvo database up-to-date."},
                                       std::pair{1, "Errors occurred during checking of Zelvo database."}}) {
        EXPECT_EQ(companion::dispatchCommand(
                      "MakeDatabase \"" + sch.string() + "\" " + std::to_string(failed), &requests)
                      .code,
                  0);
        EXPECT_EQ(prompts.back(), text);
    }
    // The program's Abort ends a pending check without the simulator.
    EXPECT_EQ(line.cancelPldCheck(), 0) << "nothing pending";
    quit("Zelvo");
    app.ExitInstance();
}

// A run by the companion simulator: the design says "(simulating)" until the simulator tells
// NimbCapture over the link that the run ended; then its results are located as a batch run's
// are, "(current)" with a bias solution in the output file, "(simulation error)" after a failed
// run.
TEST_F(simulatorLineTest, TheCompanionSimulatorsEndMakesTheResultsCurrentOrAnError) {
    std::string error;
    auto brevane = companion::companionServer::listen("Brevane", error);
    ASSERT_TRUE(brevane) << error;
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    cfg::WINDOWSZUDUZI.setValue(1);
    cfg::WaitForApp.value = peerWait;
    schedCompanion requests(app);
    simulatorLine& line = requests.simulation();
    hook(line);
    const fs::path output = work.path() / "preamp.out";
    struct {
        const char* mode;
        int state;
        const char* prompt;
    } rows[] = {{"simulator", simResultsLocated, "Simulation complete: bias point shown."},
                {"simulator fail", simResultsNotFound, "The simulation did not complete."}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        fs::remove(output);
        errors.clear();
        cfg::ZUDUZICMD.set(peer("Zuduzi", r.mode).c_str());
        EXPECT_EQ(line.runSimulation(*doc, zuduzi), 0);
        EXPECT_TRUE(errors.empty()) << errors.front().first << " " << errors.front().second;
        EXPECT_EQ(doc->getSchematic()->simResultState, simResultsProduced);

        std::string told;
        int handled = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (handled == 0 && std::chrono::steady_clock::now() < end)
            handled = brevane->pump(
                [&](const std::string& request) {
                    told = request;
                    const companion::dispatchResult d = companion::dispatchCommand(request, &requests);
                    return companion::handlerResult{d.code, d.reply};
                },
                false, std::chrono::milliseconds(100));
        ASSERT_EQ(handled, 1) << "the simulator never told the end of its run";
        EXPECT_EQ(told, "SimulationDone \"" + (work.path() / "preamp.cir").string() + "\" " +
                            (r.state == simResultsLocated ? "0" : "1"));
        EXPECT_EQ(doc->getSchematic()->simResultState, r.state);
        EXPECT_EQ(prompts.back(), r.prompt);
        ASSERT_TRUE(gone("Zuduzi")) << "the simulator's run did not end";
    }
    // An end for a circuit no open design simulates changes nothing.
    const fs::path other = work.path() / "other.cir";
    tsn::test::writeFile(other, "* other\n");
    EXPECT_EQ(line.onSimulationEnded(other.string(), 0), 2636);
    EXPECT_EQ(doc->getSchematic()->simResultState, simResultsNotFound);
    app.ExitInstance();
}

TEST_F(simulatorLineTest, TheViewerLetsGoOfTheDataOrTheRunStops) {
    const std::string data = (work.path() / "preamp.dat").string();
    simulatorLine line(nullptr, ipcSched::instance());
    hook(line);
    cfg::WaitForApp.value = peerWait;
    EXPECT_EQ(line.unloadViewerData(data), 0) << "no viewer running";
    ASSERT_TRUE(startPeer("Ulvic", "holder", {data}));
    EXPECT_TRUE(ipcSched::instance().programHoldsFile(2, data));
    EXPECT_EQ(line.unloadViewerData(data), 0);
    EXPECT_FALSE(ipcSched::instance().programHoldsFile(2, data));
    quit("Ulvic");
    ASSERT_TRUE(gone("Ulvic")) << "the viewer did not quit";

    ASSERT_TRUE(startPeer("Ulvic", "stubborn", {data}));
    line.unloadLimit = std::chrono::milliseconds(600);
    EXPECT_EQ(line.unloadViewerData(data), 2617);
    quit("Ulvic");
}

TEST_F(simulatorLineTest, IncludeFilesHeldWithChangesAreSavedOrTheRunStops) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    fs::create_directory(work.path() / "models");
    const fs::path lib = work.path() / "models" / "parts.lib";
    tsn::test::writeFile(lib, "* models\n");
    cfg::LIBPATH.set(((work.path() / "nowhere").string() + ";models").c_str());
    setAnalysis(*doc, [](analysisSet& set) { set.addIncludeFile("parts.lib", 0); });
    cfg::WaitForApp.value = peerWait;
    ASSERT_TRUE(startPeer("TEXTEDIT", "holder", {"modified:" + lib.lexically_normal().string()}));
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    std::vector<std::string> asked;
    struct row {
        int answer;
        int result;
        bool stillModified;
    };
    for (const row& r : {row{-1, 1, true}, row{0, 0, true}, row{1, 0, false}, row{1, 0, false}}) {
        line.ask = [&](const std::string& text) {
            asked.push_back(text);
            return r.answer;
        };
        EXPECT_EQ(line.checkModifiedIncludes(*doc), r.result) << r.answer;
        EXPECT_EQ(ipcSched::instance().programHoldsModified(4096, lib.lexically_normal().string()),
                  r.stillModified);
    }
    ASSERT_EQ(asked.size(), 3u) << "the saved file is not asked about again";
    EXPECT_EQ(asked[0], lib.lexically_normal().string() + " has been modified.  Save it?");
    quit("TEXTEDIT");
    app.ExitInstance();
}

TEST_F(simulatorLineTest, RequestsOfTheLine) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    schedCompanion requests(app);
    hook(requests.simulation());
    const std::string file = "\"" + sch.string() + "\"";
    // CheckNetlist: tools other than the simulator's are refused; the netlist is written when
    // stale, and without DSL files the answer says there is nothing for the PLD program.
    const companion::dispatchResult other =
        companion::dispatchCommand("CheckNetlist " + file + " Kestrin", &requests);
    EXPECT_EQ(other.code, 2637);
    EXPECT_EQ(other.reply, "CheckNetlist \"" + sch.string() + "\" 2637");
    fs::remove(work.path() / "preamp.cir");
    EXPECT_EQ(companion::dispatchCommand("CheckNetlist " + file, &requests).code, 2444);
    EXPECT_TRUE(fs::exists(work.path() / "preamp.cir")) << "the missing netlist was written";
    EXPECT_EQ(requests.simulation().pldCheckState(), simulatorLine::idle);

    // STARTULVICFILE starts the viewer only with the monitor flag; OKtoAddTraces with "all
    // markers" sends the viewer one batch (nothing to send when the design has no markers).
    cfg::WaitForApp.value = peerWait;
    cfg::ULVICCMD.set(peer("Ulvic", "holder").c_str());
    EXPECT_EQ(companion::dispatchCommand("STARTULVICFILE " + file, &requests).code, 0);
    EXPECT_FALSE(companion::findCompanionApp("Ulvic"));
    setAnalysis(*doc, [](analysisSet& set) {
        set.viewer.present = true;
        set.viewer.monitor = 1;
        set.viewer.startupDisplay = 2;
    });
    ipcSched::instance().takeHandedOn();
    EXPECT_EQ(companion::dispatchCommand("STARTULVICFILE " + file, &requests).code, 0);
    EXPECT_TRUE(companion::findCompanionApp("Ulvic"));
    EXPECT_EQ(ipcSched::instance().takeHandedOn(),
              (std::vector<std::string>{"File Open\n" + (work.path() / "preamp.dat").string() + "\n"}));
    EXPECT_EQ(companion::dispatchCommand("OKtoAddTraces " + file, &requests).code, 0);
    EXPECT_EQ(prompts.back(), "") << "the search's prompt is cleared";
    quit("Ulvic");
    app.ExitInstance();
}

TEST_F(simulatorLineTest, BiasResultsReachTheLoadedPagesUnlessTurnedOff) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    EXPECT_EQ(line.applyBiasPointResults(sch.string()), 0) << "no results file";
    tsn::test::writeFile(work.path() / "preamp.1op", test::biasResultsFile({{"OUT", 3.3}}));
    cfg::BiasBackAnnotate.setValue(0);
    EXPECT_EQ(line.applyBiasPointResults(sch.string()), 0);
    cfg::BiasBackAnnotate.setValue(1);
    // The navigation tree read every page of the design for its blocks: each shows the results.
    const int loaded = doc->getSchematic()->pageCount();
    EXPECT_EQ(line.applyBiasPointResults(sch.string()), loaded);
    EXPECT_NE(doc->getSchematic()->bias, nullptr) << "the cache keeps the results";
    const int64_t cacheWas = cfg::BiasBackAnnotateCache.value;
    cfg::BiasBackAnnotateCache.value = 0;
    EXPECT_EQ(line.applyBiasPointResults(sch.string()), loaded);
    EXPECT_EQ(doc->getSchematic()->bias, nullptr) << "without the cache the results go once shown";
    cfg::BiasBackAnnotateCache.value = cacheWas;
    EXPECT_EQ(prompts.back(), "") << "the update's prompt is cleared";
    // Bias Point > Enable: off shows nothing new, on shows the results at once.
    EXPECT_EQ(line.toggleBiasDisplay(*doc), 0);
    EXPECT_EQ(cfg::BiasBackAnnotate.value, 0);
    EXPECT_EQ(line.toggleBiasDisplay(*doc), loaded);
    EXPECT_EQ(cfg::BiasBackAnnotate.value, 1);
    app.ExitInstance();
}

// The bias point of a run reaches the wires of its node in the session whose netlist was the
// first: the simulator's names come from the alias file the netlist wrote, not from a look made
// before it existed.
TEST_F(simulatorLineTest, BiasResultsReachTheWiresAfterTheSessionsFirstNetlist) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    ASSERT_EQ(doc->getSchematic()->nameMap(), nullptr) << "no netlist yet";
    (void)line.createNetlist(*doc, zuduzi);
    ASSERT_TRUE(fs::exists(work.path() / "preamp.als"));
    tsn::test::writeFile(work.path() / "preamp.1op", test::biasResultsFile({{"IN", 1.5}}));
    const int64_t biasWas = cfg::BiasBackAnnotate.value;
    cfg::BiasBackAnnotate.setValue(1);
    EXPECT_GT(line.applyBiasPointResults(sch.string()), 0);
    page* pg = nullptr;
    ASSERT_EQ(doc->getSchematic()->getPage(1, &pg), 0);
    int values = 0;
    for (schitem* item : visibleItems(pg->wires))
        if (copper* c = item->getCopper())
            for (segment* seg : c->liveSegments())
                if (int state = -1; seg->countLayerAttributes(33, &state) > 0)
                    ++values;
    EXPECT_GT(values, 0) << "the value stands on a segment of IN";
    cfg::BiasBackAnnotate.setValue(biasWas);
    app.ExitInstance();
}

TEST_F(simulatorLineTest, TheCombinedDataHoldsTheExtractorsDataFirst) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    EXPECT_EQ(line.buildCombinedDataFile(*doc), "") << "no extractor data";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(fs::exists(work.path() / "preamp.cat"));
    tsn::test::writeFile(work.path() / "preamp.pdt", std::string("PDT\0\x01", 5));
    tsn::test::writeFile(work.path() / "preamp.dat", std::string("DAT\xff\n", 5));
    EXPECT_EQ(line.buildCombinedDataFile(*doc), (work.path() / "preamp.cat").string());
    EXPECT_EQ(tsn::test::readFile(work.path() / "preamp.cat"), std::string("PDT\0\x01", 5) + "DAT\xff\n");
    app.ExitInstance();
}

// Run Ulvic as a tool run on the data file (a copy command stands for the viewer), by which
// data exist and what the designer chooses; Create Subcircuit writes the ".sub" file.
TEST_F(simulatorLineTest, RunUlvicHandsTheChosenDataAndCreateSubcircuitWritesTheSubFile) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    cfg::WINDOWSZUDUZI.setValue(0);
    const fs::path seen = work.path() / "viewer saw.bin";
    cfg::ULVICCMD.set(("cp %f \"" + seen.string() + "\"").c_str());
    int choice = 1;
    int asked = 0;
    line.chooseData = [&] {
        ++asked;
        return choice;
    };
    EXPECT_EQ(line.runWaveformViewer(*doc), 0) << "no data yet: nothing to show";
    EXPECT_EQ(line.lastViewerFile, "");
    tsn::test::writeFile(work.path() / "preamp.dat", "simulated");
    struct row {
        bool extraction;
        int choice;
        const char* shown; // the bytes the viewer gets; null: not started
        int asked;
    } rows[] = {
        {false, 0, "simulated", 0}, // one kind of data: no question
        {true, 1, "simulated", 1},
        {true, 0, "extracted", 1},
        {true, 2, "extractedsimulated", 1}, // both, as the ".cat" file
        {true, -1, nullptr, 1},             // cancelled
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.choice);
        fs::remove(seen);
        fs::remove(work.path() / "preamp.pdt");
        if (r.extraction)
            tsn::test::writeFile(work.path() / "preamp.pdt", "extracted");
        choice = r.choice;
        asked = 0;
        const int started = line.runWaveformViewer(*doc);
        EXPECT_EQ(asked, r.asked);
        if (!r.shown) {
            EXPECT_EQ(started, 0);
            EXPECT_EQ(line.lastViewerFile, "");
            continue;
        }
        EXPECT_EQ(started, 1) << "the tool started";
        EXPECT_TRUE(waitForBytes(seen, r.shown)) << tsn::test::tryReadFile(seen).value_or("(nothing)");
    }
    EXPECT_EQ(line.runWaveformViewer(*doc, (work.path() / "preamp.dat").string()), 1)
        << "a file given is used";

    // Create Subcircuit: the whole design as one subcircuit beside the schematic.
    fs::remove(work.path() / "preamp.sub");
    const int made = line.createSubcircuit(*doc);
    EXPECT_TRUE(made == 0 || made == 2453) << made;
    ASSERT_TRUE(fs::exists(work.path() / "preamp.sub"));
    const std::string sub = tsn::test::readFile(work.path() / "preamp.sub");
    EXPECT_NE(sub.find(".SUBCKT"), std::string::npos) << sub;
    EXPECT_NE(sub.find(".ENDS"), std::string::npos) << sub;
    app.ExitInstance();
}

// A window's show-selected: the selected probe markers of its page, and only those, go to the
// viewer as one batch.
TEST_F(simulatorLineTest, ShowSelectedSendsOnlyTheSelectedMarkers) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    page* pg = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &pg, 0), 0);
    // The markers' symbol outlives the page that deletes them.
    static symdef probe("PROBE");
    probe.typeLetter = 'e';
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        auto* m = new marker("PROBE", mtNode, &probe);
        m->id = pg->newItemId();
        pg->markers.append(m);
        ids.push_back(static_cast<int>(m->id));
    }
    ipcSched::instance().takeHandedOn();
    EXPECT_EQ(line.sendMarkersOf(*doc, 1, {}), 0) << "nothing selected";
    EXPECT_EQ(line.sendMarkersOf(*doc, 1, {ids[0], ids[2], 99999}), 2);
    EXPECT_EQ(line.sendMarkersOf(*doc, 2, {ids[0]}), 0) << "another page holds none of them";
    app.ExitInstance();
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Simulate with the batch simulator on the analog example: the divider's wire shows the hand
// calculation's bias point (10 V * 4.7k / 14.7k); a simulator that is missing, refuses the
// circuit or hangs is told with its output and leaves the page as it was.
struct batchSimulation : simulatorLineTest {
    CVschedDoc* openAnalog(CVschedApp& app) {
        for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
            fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, work.path() / f);
        return app.InitInstance({"-i", ini.string()})
                   ? app.OpenDocumentFile((work.path() / "analog.sch").string())
                   : nullptr;
    }
    static std::string wireValues(page& pg) {
        std::string out;
        for (schitem* item : visibleItems(pg.wires))
            for (const attribute* a : *item->attrs)
                if (a->showsSimResult())
                    out += std::string(a->value()) + " ";
        return out;
    }
};

TEST_F(batchSimulation, SimulateShowsTheBiasPointOnThePage) {
    TSN_REQUIRE_TOOL("ngspice");
    CVschedApp app;
    CVschedDoc* doc = openAnalog(app);
    ASSERT_NE(doc, nullptr);
    page* first = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &first, 0), 0);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    cfg::SIMULATORPROGRAM.set("ngspice");
    cfg::BiasBackAnnotate.setValue(1);
    EXPECT_EQ(line.runSimulation(*doc, zuduzi), 0);
    EXPECT_TRUE(errors.empty()) << errors.front().second;
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), "Simulation complete: bias point shown.") << line.lastRunProblem;
    EXPECT_NE(wireValues(*first).find("3.197V"), std::string::npos) << wireValues(*first);
    EXPECT_TRUE(fs::exists(work.path() / "analog.out")) << "the simulator's output, for Examine Output";
    // The page tabs say "(current)": the bias solution was found in the output.
    schematic& root = *doc->getSchematic();
    EXPECT_EQ(root.simResultState, simResultsLocated);
    EXPECT_EQ(root.simOutputFile, root.outputFileName());

    // Missing, failing and hanging simulators: a message with the reason, the values stay.
    const std::string shown = wireValues(*first);
    const fs::path failing = work.path() / "failing sim";
    tsn::test::writeFile(failing, "#!/bin/sh\necho 'Error: unknown subcircuit xfilter' > \"$5\"\nexit 1\n");
    const fs::path hanging = work.path() / "hanging sim";
    tsn::test::writeFile(hanging, "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(failing, fs::perms::owner_all);
    fs::permissions(hanging, fs::perms::owner_all);
    cfg::SIMULATORTIMELIMIT.value = 1;
    struct {
        std::string program;
        int code;
        const char* said;
    } rows[] = {
        {"no-such-simulator", 2603, "cannot be started"},
        {failing.string(), 29480, "unknown subcircuit xfilter"},
        {hanging.string(), 29480, "time limit"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.program);
        errors.clear();
        cfg::SIMULATORPROGRAM.set(r.program.c_str());
        EXPECT_EQ(line.runSimulation(*doc, zuduzi), 0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].first, r.code);
        EXPECT_NE(errors[0].second.find(r.said), std::string::npos) << errors[0].second;
        EXPECT_EQ(wireValues(*first), shown);
        // A simulator that ran and failed leaves "(simulation error)"; one that never started
        // leaves the results as they were.
        EXPECT_EQ(root.simResultState, r.code == 2603 ? simResultsLocated : simResultsNotFound);
    }

    // Cancel ends the run at once and tells no error.
    errors.clear();
    cfg::SIMULATORTIMELIMIT.value = 600;
    line.batchCancelled = [] { return true; };
    EXPECT_EQ(line.runSimulation(*doc, zuduzi), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(prompts.back(), "Simulation cancelled.");
    cfg::SIMULATORPROGRAM.set("");
    app.ExitInstance();
}

// A design saved while its simulation's results were not yet located has them looked up in
// its output file when it is opened: "(current)" when the file is there, else "(simulation
// error)".
TEST_F(batchSimulation, OpeningADesignLocatesTheResultsOfItsLastSimulation) {
    struct {
        bool output;
        int state;
    } rows[] = {{true, simResultsLocated}, {false, simResultsNotFound}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.output);
        {
            CVschedApp app;
            CVschedDoc* doc = openAnalog(app);
            ASSERT_NE(doc, nullptr);
            doc->getSchematic()->markBiasResults();
            ASSERT_EQ(doc->save(), 0);
            app.ExitInstance();
        }
        const fs::path out = work.path() / "analog.out";
        if (r.output)
            tsn::test::writeFile(out, "Circuit: analog\n\n SMALL SIGNAL BIAS SOLUTION\n\n V(1) 10\n");
        else
            fs::remove(out);
        CVschedApp app;
        ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
        CVschedDoc* again = app.OpenDocumentFile((work.path() / "analog.sch").string());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getSchematic()->simResultState, r.state);
        app.ExitInstance();
        for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
            fs::remove(work.path() / f);
    }
}

} // namespace
} // namespace capture

#include "capture/dialogs/dialog.h"
#include "capture/option_dialogs/questions.h"
#include "capture/shell/simulation_commands.h"

namespace capture {
namespace {

// Create Netlist and Simulate around the simulator line: the design saved before and after, the
// digital set-up made ready, and Simulate's two questions. The simulator is a copy command, so a
// run leaves "ran.cir".
struct simulationCommands : simulatorLineTest {
    struct host : simulationCommandHost {
        std::string saveAsPath; // empty: the designer cancels Save As
        int savesAs = 0, setups = 0, stimuli = 0;
        std::function<void(CVschedDoc&)> setup;
        std::vector<int> shownErrors;
        std::vector<std::string> prompts;
        int saveAs(CVschedDoc& doc) override {
            ++savesAs;
            return saveAsPath.empty() ? 2669 : doc.save(saveAsPath);
        }
        void analysisSetup(CVschedDoc& doc) override {
            ++setups;
            if (setup)
                setup(doc);
        }
        int editStimuli(CVschedDoc&) override {
            ++stimuli;
            return 0;
        }
        void prompt(const std::string& text) override { prompts.push_back(text); }
        void showError(int code) override { shownErrors.push_back(code); }
    };
    std::vector<std::string> boxes;
    platform::MbResult answer = platform::MbResult::Ok;
    scriptedDialogHost dialogs;
    dialogHost* dialogsWere = nullptr;
    fs::path ran;
    void SetUp() override {
        simulatorLineTest::SetUp();
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return r.buttons == platform::MbButtons::Ok ? platform::MbResult::Ok : answer;
        });
        dialogsWere = setDialogHost(&dialogs);
        cfg::WINDOWSZUDUZI.setValue(0);
        ran = work.path() / "ran.cir";
        cfg::ZUDUZICMD.set(("/bin/cp %f \"" + ran.string() + "\"").c_str());
    }
    void TearDown() override {
        setDialogHost(dialogsWere);
        cfg::asksavebeforenetlist.setValue(0);
        cfg::simulator.set("ZUDUZI");
        simulatorLineTest::TearDown();
    }
    bool simulatorRan() {
        return tsn::test::waitUntil([&] { return fs::exists(ran); });
    }
    bool saidBox(const std::string& part) const {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const std::string& b) { return b.find(part) != std::string::npos; });
    }
};

TEST_F(simulationCommands, ANewDesignIsSavedFirstAndTheRootAfterwards) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    simulatorLine line(&app, ipcSched::instance());
    hook(line);

    // A design without a file: 29123, then Save As; cancelled, nothing is netlisted.
    CVschedDoc* untitled = app.onFileNew();
    ASSERT_NE(untitled, nullptr);
    host h;
    EXPECT_EQ(createNetlistCommand(h, line, *untitled, zuduzi), 1);
    EXPECT_EQ(h.savesAs, 1);
    EXPECT_TRUE(saidBox("New schematics must be saved prior to netlisting"));
    EXPECT_TRUE(untitled->pathName().empty());
    h.saveAsPath = (work.path() / "fresh.sch").string();
    (void)createNetlistCommand(h, line, *untitled, zuduzi);
    EXPECT_EQ(untitled->pathName(), h.saveAsPath);
    EXPECT_TRUE(fs::exists(h.saveAsPath));
    EXPECT_NE(std::find(h.prompts.begin(), h.prompts.end(), "Creating netlist..."), h.prompts.end());

    // A changed design: saved before the run, so the simulator reads what the file holds; the
    // netlist's record is saved after it.
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    page* first = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &first, 0), 0);
    first->markModified(1);
    ASSERT_TRUE(doc->isModified());
    const std::string before = tsn::test::readFile(sch);
    EXPECT_EQ(simulateCommand(h, line, *doc, zuduzi), 0);
    EXPECT_TRUE(simulatorRan());
    EXPECT_NE(tsn::test::readFile(sch), before) << "the changed design was not saved";
    EXPECT_FALSE(doc->isModified()) << "the root was not saved after Simulate";
    EXPECT_EQ(h.savesAs, 2);

    // With asksavebeforenetlist the designer is asked; No stops the command and keeps the file.
    cfg::asksavebeforenetlist.setValue(1);
    first->markModified(1);
    const std::string saved = tsn::test::readFile(sch);
    answer = platform::MbResult::No;
    fs::remove(ran);
    EXPECT_EQ(simulateCommand(h, line, *doc, zuduzi), 1);
    EXPECT_TRUE(saidBox("All changes will be saved.  Continue?"));
    EXPECT_EQ(tsn::test::readFile(sch), saved);
    EXPECT_FALSE(fs::exists(ran));
    app.ExitInstance();
}

// The analog example with an input port CLK on its top page: it has no stimulus.
fs::path analogWithInputPort(const fs::path& folder) {
    for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
        fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, folder / f);
    std::string text = tsn::test::readFile(folder / "analog.sch");
    text.replace(0, text.find('\n'), "*version 16.6 0"); // no checksum: the text is edited here
    const std::string ports = "@ports\n",
                      port = "port 40 IPORT 500 100 h\na 0 sr 14 0 0 0 hln 100 LABEL=CLK\n";
    text.insert(text.find(ports) + ports.size(), port);
    // The index holds the page's length.
    const std::string index = "pageloc 1 0 ";
    const size_t at = text.find(index) + index.size();
    const size_t end = text.find(' ', at);
    text.replace(at, end - at, std::to_string(std::stoul(text.substr(at, end - at)) + port.size()));
    tsn::test::writeFile(folder / "analog.sch", text);
    return folder / "analog.sch";
}

TEST_F(simulationCommands, SimulateAsksAboutInputsWithoutStimulusAndPageLocalLabels) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    CVschedDoc* doc = app.OpenDocumentFile(analogWithInputPort(work.path()).string());
    ASSERT_NE(doc, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    schematic& design = *doc->getSchematic();
    ASSERT_NE(design.setupFlags & setupflag::noStimulusWarnings, 0);
    const struct {
        const char* id;
        int button;
        bool runs;
        int stimuli;
    } rows[] = {
        {"Continue", mgr3Buttons::second, true, 0},
        {"Run NuvIK", mgr3Buttons::first, false, 1},
        {"Cancel", mgr3Buttons::third, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        fs::remove(ran);
        host h;
        std::string asked, caption;
        dialogs.push([&](dialog& d) {
            asked = d.getItemText(mgr3Buttons::message);
            caption = d.title();
            d.command(r.button);
        });
        EXPECT_EQ(simulateCommand(h, line, *doc, zuduzi), 0);
        EXPECT_EQ(
            asked.rfind("There were 1 top level input/bidirectional interface port(s) without stimulus.", 0),
            0u)
            << asked;
        EXPECT_EQ(caption, "Brevane");
        EXPECT_EQ(h.stimuli, r.stimuli);
        EXPECT_EQ(r.runs ? simulatorRan() : fs::exists(ran), r.runs);
    }

    // "Append Page number to wire labels" on: 2705 asked; Cancel stops, OK runs.
    design.setupFlags =
        (design.setupFlags & ~setupflag::noStimulusWarnings) | setupflag::connectViaLocalLabels;
    for (const platform::MbResult a : {platform::MbResult::Cancel, platform::MbResult::Ok}) {
        fs::remove(ran);
        boxes.clear();
        answer = a;
        host h;
        EXPECT_EQ(simulateCommand(h, line, *doc, zuduzi), 0);
        EXPECT_TRUE(
            saidBox("The Restricted Operation 'Append Page number to wire labels' option is enabled."));
        EXPECT_EQ(a == platform::MbResult::Ok ? simulatorRan() : fs::exists(ran),
                  a == platform::MbResult::Ok);
    }
    app.ExitInstance();
}

TEST_F(simulationCommands, TheDigitalSimulatorNeedsItsTransientSetupFirst) {
    CVschedApp app;
    CVschedDoc* doc = openPreamp(app);
    ASSERT_NE(doc, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    hook(line);
    setAnalysis(*doc, [](analysisSet& set) {
        set.op.present = true;
        set.op.enabled = 1;
    });
    cfg::simulator.set("JORVEX");
    const fs::path circuit = work.path() / "preamp.cir";
    host h;
    // Analysis Setup left without a transient run: nothing is netlisted.
    EXPECT_EQ(createNetlistCommand(h, line, *doc, zuduzi), 1);
    EXPECT_EQ(h.setups, 1);
    EXPECT_FALSE(fs::exists(circuit));
    // A transient of 0 is no run either; 1ms is.
    for (const char* finalTime : {"0", "1ms"}) {
        h.setup = [&](CVschedDoc& d) {
            setAnalysis(d, [&](analysisSet& set) {
                set.op.present = true;
                set.op.enabled = 1;
                set.tran.present = true;
                set.tran.enabled = 1;
                set.tran.text[1] = finalTime;
            });
        };
        (void)createNetlistCommand(h, line, *doc, zuduzi);
    }
    EXPECT_EQ(h.setups, 3);
    EXPECT_TRUE(fs::exists(circuit));
    // The designer's bias point stays in the set-up.
    analysisSet after;
    after.readLines(designData(*doc->getSchematic()).analysis.lines(), nullptr);
    EXPECT_EQ(after.op.enabled, 1);
    app.ExitInstance();
}

} // namespace
} // namespace capture
