// Run Travene, Run Zelvo and Use Optimized Params on a copy of the analog example, with the
// program link recorded.
#include "capture/sim_dialogs/simulation_tools.h"

#include "capture/design_document.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"
#include "capture/schematic_list_mgr.h"
#include "capture/simulation/analysis_set.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Runs the tool commands on a design loaded from a temporary copy of the example. Hooks replace
// the netlister, the program start, the file opening and the error display; they and the message
// box sink append a line to `calls`, so a test checks the order of the steps as well as their
// presence. netlistCode and startCode decide what the hooks return, and a test that runs several
// commands clears `calls` between them. SetUp changes the current directory, the schematic list
// and the box sink for the whole process, and TearDown puts them back.
struct SimulationTools : ::testing::Test {
    tsn::test::TempDir work;
    vSchedSchematicListMgr designs;
    schematicListMgr* listWas = nullptr;
    platform::MessageBoxSink sinkWas;
    schematic design;
    std::vector<std::string> calls;
    toolHooks hooks;
    int netlistCode = 0, startCode = 0;
    // Taken when the fixture is constructed, before SetUp moves into the temporary directory.
    fs::path cwdWas = fs::current_path();

    void SetUp() override {
        for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
            fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, work.path() / f);
        fs::current_path(work.path()); // a save's backup goes beside the design
        listWas = schematicListMgr::install(&designs);
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            calls.push_back("box " + r.text);
            return platform::MbResult::Ok;
        });
        // A failure here ends SetUp and skips the test body, but TearDown still runs. The previous
        // list and sink must therefore be saved before this point.
        ASSERT_EQ(design.load((work.path() / "analog.sch").string().c_str()), 0);
        hooks.netlistExtension = ".cir";
        // The file appears only on success, as a real netlister would leave it. With netlistCode
        // 2453 the hook records its call, writes nothing and returns 2453.
        hooks.createNetlist = [this](schematic&) {
            calls.push_back("netlist");
            if (netlistCode == 0)
                tsn::test::writeFile(work.path() / "analog.cir", "* circuit\n");
            return netlistCode;
        };
        hooks.startProgram = [this](const std::string& command, int bit) {
            calls.push_back("start " + command + " " + std::to_string(bit));
            return startCode;
        };
        // Only the file name is recorded, because the temporary directory in front of it differs
        // from run to run.
        hooks.openFile = [this](const std::string& file, int bit) {
            calls.push_back("open " + fs::path(file).filename().string() + " " + std::to_string(bit));
            return 0;
        };
        // The message text is dropped; tests compare the code alone.
        hooks.showError = [this](int code, const std::string&) { calls.push_back("error " + std::to_string(code)); };
    }
    void TearDown() override {
        platform::setMessageBoxSink(sinkWas);
        schematicListMgr::install(listWas);
        fs::current_path(cwdWas);
    }
};

TEST_F(SimulationTools, TheOptimizerGetsACurrentNetlistAndTheParameterFile) {
    // Each row stops the chain at a different step. Code 2453 from the netlister is shown through
    // showError and returned, and the optimizer is not started. Code 2641 from the start is
    // returned too, but the command adds no "error" line of its own and opens no file.
    const struct {
        const char* id;
        bool netlistOnDisk;
        int netlistCode, startCode, result;
        std::vector<std::string> calls;
    } cases[] = {
        {"no netlist file yet", false, 0, 0, 0, {"netlist", "start travene.exe 8", "open analog.opt 8"}},
        {"the netlist fails", false, 2453, 0, 2453, {"netlist", "error 2453"}},
        {"the optimizer does not start", false, 0, 2641, 2641, {"netlist", "start travene.exe 8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        calls.clear();
        // The first case leaves an analog.cir behind, so it is removed to make every case begin
        // without a netlist. Removing a file that does not exist is no error.
        fs::remove(work.path() / "analog.cir");
        netlistCode = c.netlistCode;
        startCode = c.startCode;
        EXPECT_EQ(runOptimizerCommand(design, hooks), c.result);
        EXPECT_EQ(calls, c.calls);
    }
    // An up-to-date netlist file is not made again.
    calls.clear();
    startCode = 0;
    tsn::test::writeFile(work.path() / "analog.cir", "* circuit\n");
    // Two things make the netlist current here: the file is on disk and the design counts as
    // unchanged since it was made. With both in place "netlist" is absent from the calls.
    design.setModifiedSinceNetlist(0);
    EXPECT_EQ(runOptimizerCommand(design, hooks), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"start travene.exe 8", "open analog.opt 8"}));
    // Without a simulator configured nothing happens.
    calls.clear();
    // A copy is changed so that the fixture's hooks keep their ".cir" extension.
    toolHooks none = hooks;
    none.netlistExtension.clear();
    EXPECT_EQ(runOptimizerCommand(design, none), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SimulationTools, ZelvoIsHandedTheSavedDesign) {
    EXPECT_EQ(runPldSynthesisCommand(design, hooks), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"start zelvo.exe 2048", "open analog.sch 2048"}));
    // A newly constructed schematic has no file yet, so the command has to tell the user and ask
    // for a name first.
    schematic unsaved;
    calls.clear();
    // Returning false plays the user giving up the save. The command then returns 1, and the box
    // is the only call recorded, so no program was started.
    hooks.saveAs = [](schematic&) { return false; };
    EXPECT_EQ(runPldSynthesisCommand(unsaved, hooks), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"box New schematics must first be saved."}));
}

TEST_F(SimulationTools, ErcAndTheLvsNetlistRunOnTheDesign) {
    std::vector<std::string> prompts;
    hooks.prompt = [&](const std::string& text) { prompts.push_back(text); };
    EXPECT_EQ(electricalRuleCheckCommand(design, hooks), 0);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Running ERC...", "ERC complete."}));

    translatorDef simulator("ZUDUZI");
    simulator.kind = nlkind::simulator;
    simulator.ext = ".cir";
    EXPECT_EQ(createLvsNetlistCommand(design, simulator, hooks), 0);
    // The result takes the design's name with ".lvs", although the simulator entry passed in says
    // ".cir".
    const std::string lvs = tsn::test::readFile(work.path() / "analog.lvs");
    // The leading line break in the pattern makes .SUBCKT match only at the start of a line.
    EXPECT_NE(lvs.find("\n.SUBCKT filter "), std::string::npos) << lvs;
    EXPECT_EQ(simulator.kind, nlkind::simulator) << "the tool's own entry keeps its kind";

    schematic unsaved;
    calls.clear();
    hooks.saveAs = [](schematic&) { return false; };
    EXPECT_EQ(createLvsNetlistCommand(unsaved, simulator, hooks), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"box New schematics must be saved prior to netlisting"}));
}

TEST_F(SimulationTools, EditStimuliMakesTheLibraryListsItAndOpensItInTheEditor) {
    stimulusEditorLink editor;
    // Zero from start means the editor is running; any other value set in startCode makes the
    // command fail.
    editor.start = [this] {
        calls.push_back("start");
        return startCode;
    };
    editor.openFile = [this](const std::string& file) {
        calls.push_back("open " + fs::path(file).filename().string());
        return true;
    };
    design.setupFlags &= ~setupflag::autoStimulus;
    EXPECT_EQ(editStimuliCommand(design, editor, hooks), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "open analog.stl"}));
    const std::string library = tsn::test::readFile(work.path() / "analog.stl");
    // Searching backwards from position 0 can match only at the very beginning, so this checks
    // that the library opens with the header line.
    EXPECT_EQ(library.rfind("* \"", 0), 0u) << library;
    EXPECT_NE(library.find("* by Schematic Editor, Version "), std::string::npos) << library;
    const fs::path file = work.path() / "analog.sch";
    // The command changes the design in memory. It has to be saved before the .STMLIB line can be
    // looked for in the file.
    ASSERT_EQ(design.save(file.string().c_str()), 0);
    EXPECT_NE(tsn::test::readFile(file).find(".STMLIB analog.stl"), std::string::npos) << tsn::test::readFile(file);

    // A second run finds the library listed and leaves its text alone; an editor that does
    // not start stops the command.
    calls.clear();
    EXPECT_EQ(editStimuliCommand(design, editor, hooks), 0);
    // The whole text is compared with the first run's, so a second header or any other addition
    // would show.
    EXPECT_EQ(tsn::test::readFile(work.path() / "analog.stl"), library);
    // The editor now refuses to start: the command returns the 1 it was given, and no "open"
    // follows "start".
    startCode = 1;
    calls.clear();
    EXPECT_EQ(editStimuliCommand(design, editor, hooks), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
}

// Whether the simulator netlists take the optimized values: the design's analysis set as the
// netlister reads it.
bool usesOptimizedParams(schematic& design) {
    // A fresh set is filled from the stored lines on each call, so the answer reflects what the
    // command wrote into the design and not an earlier reading.
    analysisSet set;
    set.readLines(designData(*design.root()).analysis.lines(), nullptr);
    return set.optimizerParamsEnabled();
}

TEST_F(SimulationTools, UseOptimizedParamsTurnsOverAndTheSavedSectionKeepsIt) {
    EXPECT_FALSE(usesOptimizedParams(design));
    EXPECT_EQ(useOptimizedParamsCommand(design), 0);
    EXPECT_TRUE(usesOptimizedParams(design));
    EXPECT_EQ(design.isModified(), 1);
    const fs::path file = work.path() / "analog.sch";
    ASSERT_EQ(design.save(file.string().c_str()), 0);
    EXPECT_NE(tsn::test::readFile(file).find(".opt_param 1"), std::string::npos);
    // The command is a toggle: the second call takes the design from on to off again, without
    // being told which state is wanted.
    EXPECT_EQ(useOptimizedParamsCommand(design), 0);
    EXPECT_FALSE(usesOptimizedParams(design));
}

} // namespace
} // namespace capture
