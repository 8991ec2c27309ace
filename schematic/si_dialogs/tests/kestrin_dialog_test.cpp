// The extraction dialog and its set-up over a scripted host: what each mode enables, the run's
// files and the extractor's arguments, the signal view, and the settings the design keeps.
#include "capture/si_dialogs/kestrin_dialog.h"

#include "capture/design_document.h"
#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/si_dialogs/extractor_files.h"
#include "capture/simulation/si_settings.h"

#include "platform/message_box.h"
#include <tsn_test/support.h>

#include "example_design.h"

#include "dialog_scope.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Exercises the signal integrity dialog, its set-up dialogs and the command around them from two
// scripted sides. Queued handlers play the user, in the order in which dialogs open, while
// testSiHost records the programs, simulations and prompts asked of it and starts nothing. The
// tests of mgrKestrin build a siJob over small files in a temporary folder and read the outcome
// from the job, the settings, the host and the files. The dialog works on the caller's job,
// settings and host, so these must outlive it.
struct testSiHost : siHost {
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> simulated, prompts;
    std::vector<siSignal> signals;
    // False acts out a program that cannot be started; the attempt is still recorded in started.
    bool startWorks = true;
    int simulate(schematic&, const char* entry) override {
        simulated.push_back(entry);
        return 0;
    }
    bool analysisSetup(schematic&) override { return true; }
    std::string chooseFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    void setPrompt(const std::string& text) override { prompts.push_back(text); }
    bool startProgram(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        return startWorks;
    }
    std::vector<siSignal> collectSignals(schematic&) override { return signals; }
    std::string layoutFormat() override { return "PADS"; }
};

using siScope = test::dialogScope;

// Each board has a folder of its own, so results and error files of one test are not met by
// another. The dir member is built before the constructor body, which already writes through path.
struct board {
    tsn::test::TempDir dir{"capture-si-"};
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    board() {
        tsn::test::writeFile(path("b.asc"), "routed\n");
        tsn::test::writeFile(path("b.bst"), "stack\n");
        tsn::test::writeFile(path("empty.bst"), "");
    }
    // The job has both status flags set and names its files, but b.tln and b.err are only named:
    // no results exist until a test writes them. A value of 1 for external selects the external
    // mode, 0 the native one. No design is assigned here.
    siJob job(int external) const {
        siJob j;
        j.external = external;
        j.boardFile = path("b.asc");
        j.boardStackFile = path("b.bst");
        j.resultFile = path("b.tln");
        j.errorFile = path("b.err");
        j.crosstalk = {8, "20mils", "500mils", 2};
        j.minLineLength = "250mils";
        j.setupDone = 1;
        j.analysisReady = 1;
        j.layoutNetlist = path("design.net");
        return j;
    }
};

TEST(KestrinDialog, WhatTheDialogOffersFollowsTheJob) {
    board b;
    struct row {
        const char* id;
        int external;
        bool netlist, boardFile;
        bool extract, simulateWith, simulateWithout;
        const char* netlistLabel;
    };
    // In the second row the job does have a layout netlist, yet the label says NONE, because the
    // external mode does not use it. Extract is off in the first row for want of that netlist and
    // in the second for want of the board file. No row has a result file, and simulateWith is off
    // in all three.
    const row rows[] = {
        {"native without layout netlist", 0, false, true, false, false, true, "PCB Layout Netlist: NONE"},
        {"external without board file", 1, true, false, false, false, false, "PCB Layout Netlist: NONE"},
        {"native, all set, no results yet", 0, true, true, true, false, true,
         "PCB Layout Netlist: design.net"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.id);
        siScope scope;
        siJob job = b.job(c.external);
        if (!c.netlist)
            job.layoutNetlist.clear();
        if (!c.boardFile)
            job.boardFile.clear();
        siSettings settings;
        // With a signal already named, an empty list is ruled out as the reason for a simulate
        // button being off.
        settings.simulateSignals = {"CLK"};
        testSiHost host;
        scope.host.push([&](dialog& d) {
            EXPECT_EQ(d.isItemEnabled(kesid::extract), c.extract);
            EXPECT_EQ(d.isItemEnabled(kesid::simulateWith), c.simulateWith);
            EXPECT_EQ(d.isItemEnabled(kesid::simulateWithout), c.simulateWithout);
            EXPECT_EQ(d.getItemText(kesid::netlistLabel), c.netlistLabel);
            // The two status boxes show the job whatever is clicked.
            d.command(kesid::setupDone);
            d.command(kesid::analysisReady);
            // Both flags are 1 in the job, so a click that toggled the box would leave 0 here.
            EXPECT_EQ(d.isButtonChecked(kesid::setupDone), 1);
            EXPECT_EQ(d.isButtonChecked(kesid::analysisReady), 1);
        });
        mgrKestrin dlg(job, host, settings);
        dlg.run();
    }
}

TEST(KestrinDialog, SwitchingModesEmptiesTheNamesAndShowsTheNetlist) {
    board b;
    siScope scope;
    siJob job = b.job(0);
    // Starting from 0, the 2 found after OK can only have been set during the run.
    job.crosstalk.crosstalkMode = 0;
    siSettings settings;
    // One name is put in first, so the empty lists at the end show that switching dropped it.
    settings.extractSignals = {"CLK"};
    testSiHost host;
    std::vector<std::string> labels;
    mgrKestrin dlg(job, host, settings);
    scope.host.push([&](dialog& d) {
        // Goes to external and back, ending in the mode the job began with. The netlist path
        // survives the round trip and its label returns, but the signal names do not.
        d.command(kesid::external);
        labels.push_back(d.getItemText(kesid::netlistLabel));
        d.command(kesid::native);
        labels.push_back(d.getItemText(kesid::netlistLabel));
        d.command(dlgid::ok);
    });
    ASSERT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"PCB Layout Netlist: NONE", "PCB Layout Netlist: design.net"}));
    EXPECT_EQ(job.crosstalk.crosstalkMode, 2);
    EXPECT_TRUE(dlg.names().empty());
    EXPECT_TRUE(dlg.takeExtractNames().empty());
}

TEST(KestrinDialog, ExtractWritesTheInputFileWholeAndStartsTheExtractorFromArguments) {
    board b;
    siScope scope;
    // Extract has to delete the error file of an earlier run, or its old text could be taken for
    // the outcome of the new one.
    tsn::test::writeFile(b.path("b.err"), "old errors\n");
    tsn::test::writeFile(b.path("b.tln"), "*OLD\n");
    siJob job = b.job(1);
    siSettings settings;
    testSiHost host;
    // This file is never written, so no stored profile can change the arguments expected below.
    host.profileFile = b.path("none.ini");
    mgrKestrin dlg(job, host, settings);
    ASSERT_EQ(dlg.extract({"CLK", "U1:3"}), 1);
    EXPECT_FALSE(fs::exists(b.path("b.err")));
    // The last results stay until the extractor replaces them.
    EXPECT_EQ(tsn::test::readFile(b.path("b.tln")), "*OLD\n");
    ASSERT_EQ(host.started.size(), 1u);
    // The vector is compared item by item, so the path of the input file has to arrive as one
    // argument. That file shares the folder and base name of the job's files: b.asc leads to
    // b.pdx.
    EXPECT_EQ(host.started[0], (std::vector<std::string>{"kestrin.exe", b.path("b.pdx"), "/FT", "/RC"}));
    const std::string input = tsn::test::readFile(b.path("b.pdx"));
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // file begins with this block.
    EXPECT_EQ(input.rfind(".ROUTED DATABASE\n" + b.path("b.asc") + "\n.BOARDSTACK\n" + b.path("b.bst"), 0),
              0u);
    // A name with a colon is taken as a pin and written with a dot, so U1:3 becomes U1.3 under
    // .PIN NAME, while CLK goes under .NET NAME.
    EXPECT_NE(input.find(".NET NAME\nCLK\n.PIN NAME\nU1.3\n"), std::string::npos);

    // Each row starts from a good external job and spoils it through change. The message is a part
    // of the single box expected; null means that the boxes are not checked.
    struct refusal {
        const char* id;
        std::function<void(siJob&, std::vector<std::string>&, testSiHost&)> change;
        const char* message;
    };
    // The name with a line end matters because the input file is made of lines: written as it is,
    // CLK followed by .MODE would add a line of its own that looks like a keyword.
    const refusal rows[] = {
        {"no names", [](siJob&, std::vector<std::string>& n, testSiHost&) { n.clear(); }, "Please specify"},
        {"a bad length",
         [](siJob& j, std::vector<std::string>&, testSiHost&) { j.crosstalk.maxRadius = "far"; }, nullptr},
        {"a name with a line end",
         [](siJob&, std::vector<std::string>& n, testSiHost&) { n = {"CLK\n.MODE"}; }, "line end"},
        {"native without a design to put the input beside",
         [](siJob& j, std::vector<std::string>&, testSiHost&) {
             j.external = 0;
             j.crosstalk.crosstalkMode = 1;
         },
         "Cannot open Kestrin input file"},
        {"the extractor missing",
         [](siJob&, std::vector<std::string>&, testSiHost& h) { h.startWorks = false; }, "not found"},
    };
    for (const refusal& r : rows) {
        SCOPED_TRACE(r.id);
        // Takes away the input file of the run before; otherwise the check that a refusal writes
        // none would find the old one.
        fs::remove(b.path("b.pdx"));
        siJob j = b.job(1);
        // The external rows do without a design. The native row depends on this null, since its
        // input file then has no place to go.
        j.design = nullptr;
        std::vector<std::string> names{"CLK"};
        testSiHost h;
        h.profileFile = b.path("none.ini");
        r.change(j, names, h);
        scope.boxes.clear();
        mgrKestrin d(j, h, settings);
        EXPECT_EQ(d.extract(names), 0);
        // A missing extractor is noticed only when it is started, after the input file was
        // written, so this row is left out of the check.
        if (std::string(r.id) != "the extractor missing") {
            EXPECT_FALSE(fs::exists(b.path("b.pdx")));
        }
        if (r.message) {
            ASSERT_EQ(scope.boxes.size(), 1u);
            EXPECT_NE(scope.boxes[0].find(r.message), std::string::npos) << scope.boxes[0];
        }
    }
}

TEST(KestrinDialog, SetupWithoutABoardStackLeavesExtractOffAndWritesTheParameterFile) {
    board b;
    siScope scope;
    siJob job = b.job(1);
    job.setupDone = 0;
    siSettings settings;
    testSiHost host;
    host.profileFile = b.path("none.ini");
    bool extractOn = true;
    // The handlers are nested: the set-up command opens the second dialog from inside this one, so
    // the second handler runs to its end before isItemEnabled is read. Queued the other way round,
    // each would meet the wrong dialog.
    scope.host.push([&](dialog& d) {
        d.command(kesid::setup);
        extractOn = d.isItemEnabled(kesid::extract);
        d.command(dlgid::ok);
    });
    scope.host.push([&](dialog& setup) {
        setup.setItemText(301, " 300mils");
        setup.setItemText(303, b.path("empty.bst"));
        setup.command(dlgid::ok); // asks whether to go on without a stack: Yes
    });
    scope.answers = {platform::MbResult::Ok, platform::MbResult::Yes}; // the notice, then go on
    mgrKestrin dlg(job, host, settings);
    ASSERT_EQ(dlg.run(), dlgid::ok);
    // Answering Yes lets the set-up close with the empty stack file, and its path is stored, but
    // the set-up does not count as done and Extract stays off.
    EXPECT_EQ(job.setupDone, 0);
    EXPECT_FALSE(extractOn);
    // The length is stored as typed, with its leading blank.
    EXPECT_EQ(job.minLineLength, " 300mils");
    EXPECT_EQ(job.boardStackFile, b.path("empty.bst"));
    // Calling back on an empty vector is undefined, so the test stops here if no prompt was set.
    ASSERT_FALSE(host.prompts.empty());
    EXPECT_EQ(host.prompts.back(), "No boardstack file found");
    // The parameter file is written even though the stack is missing, and it is compared whole.
    EXPECT_EQ(tsn::test::readFile(b.path("b.snf")), ".NOC\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 60\n");
}

TEST(KestrinDialog, TheCrosstalkSetupRefusesWhatIsNoNumber) {
    siScope scope;
    struct row {
        const char* neighbours;
        const char* radius;
        bool accepted;
    };
    // A blank before the number is accepted, as in " 7", but one behind it is not, as in "12 ". An
    // empty count passes, a negative one does not, and 99999999999 is more than a 32-bit integer
    // can hold.
    const row rows[] = {{"12", "20mils", true},      {"12 ", "20mils", false}, {"-3", "20mils", false},
                        {"", "20mils", true},        {" 7", " 5mils", true},   {"8", "x", false},
                        {"99999999999", "1m", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.neighbours);
        // The mode starts at 0 and the handler's choice of button 102 means 1, so the block shows
        // whether the dialog wrote back. After a refusal it must still be 0.
        siCrosstalk block{8, "20mils", "500mils", 0};
        mgrKesXTalk dlg(block, 0);
        bool stayed = false;
        scope.host.push([&](dialog& d) {
            d.setItemText(301, r.neighbours);
            d.setItemText(302, r.radius);
            d.checkButton(101, 0);
            d.checkButton(102, 1);
            d.command(dlgid::ok);
            stayed = !d.ended();
        });
        dlg.run();
        EXPECT_EQ(stayed, !r.accepted);
        EXPECT_EQ(block.crosstalkMode, r.accepted ? 1 : 0);
    }
}

TEST(KestrinDialog, TheSignalViewSelectsTheNamedRowsAndStoresTheChoice) {
    board b;
    siScope scope;
    // Two nets, each a starred name with one line below it, give the signal view two rows.
    tsn::test::writeFile(b.path("b.tln"), "*CLK\nTLINE a b len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                                          "*DATA\nTLINE c d len=0.02 r=1 l=2e-7 g=0 c=1e-10\n");
    siJob job = b.job(1);
    siSettings settings;
    // The result file spells it DATA, so finding the row shows that the match ignores case.
    settings.simulateSignals = {"data"};
    testSiHost host;
    std::vector<int> shown;
    scope.host.push([](dialog& d) {
        d.command(kesid::selectSignals);
        d.command(dlgid::ok);
    });
    scope.host.push([&](dialog& view) {
        // Taken before command 502 selects everything, so it holds only the row preselected from
        // the settings.
        shown = view.listSelectedItems(401);
        view.command(502); // all
        view.command(102); // coupled
        view.command(dlgid::ok);
    });
    mgrKestrin dlg(job, host, settings);
    ASSERT_EQ(dlg.run(), dlgid::ok);
    ASSERT_EQ(shown.size(), 1u);
    // One name went in and two come out: the choice made in the view has replaced the earlier
    // list.
    EXPECT_EQ(settings.simulateSignals.size(), 2u);
    EXPECT_EQ(job.selectCoupled, 1);
}

// The command takes only a host and a design, and returns 1 after OK and 0 after Cancel. Its
// choices are followed from the dialog into the design, from there into the saved file, and back
// through a second opening.
TEST(KestrinDialog, TheCommandKeepsTheSettingsInTheDesignsFile) {
    board b;
    siScope scope;
    test::exampleDesign preamp{b.dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    testSiHost host;
    scope.host.push([](dialog& d) {
        d.command(kesid::external);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(runSignalIntegrity(host, *preamp.root), 1);
    // The checks below read the file, so the design in memory has to be saved first.
    ASSERT_EQ(preamp.root->save(preamp.root->filePath.c_str()), 0);
    const std::string text = tsn::test::readFile(preamp.file);
    EXPECT_NE(text.find("@kestrin"), std::string::npos);
    EXPECT_NE(text.find("opmode=1"), std::string::npos);
    // Reading from a reopened design proves that opmode came from the file and not from the object
    // that was just changed.
    schematic* again = preamp.reopen();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(readSiSettings(*again).opmode, 1);

    // Cancel keeps the settings as they were.
    scope.host.push([](dialog& d) {
        d.command(kesid::native);
        d.command(dlgid::cancel);
    });
    // Native was clicked before Cancel, so an opmode still at 1 shows that the click did not reach
    // the design.
    EXPECT_EQ(runSignalIntegrity(host, *again), 0);
    EXPECT_EQ(readSiSettings(*again).opmode, 1);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST(KestrinDialog, SimulatingAnExternalJobBuildsTheLineNetlistFromTheDesignsLibrary) {
    board b;
    siScope scope;
    // The preamp's resistor with a simulation template, as a library for simulation has it.
    for (const char* f : {"preamp.sch", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, b.dir.path() / f);
    std::string symbols = tsn::test::readFile(tsn::test::projectDir() / "examples/preamp/preamp.slb");
    const std::string anchor = "a 0 u 0 0 0 0 hln 100 TOLERANCE=5%\n";
    // Without this check a missing anchor would go unnoticed: npos plus the anchor's length wraps
    // round to a small number, and the template would be inserted near the start of the library.
    ASSERT_NE(symbols.find(anchor), std::string::npos);
    symbols.insert(symbols.find(anchor) + anchor.size(),
                   "a 0 u 0 0 0 0 hln 100 template=R^@REFDES %1 %2 @VALUE\n");
    // Written before the design is opened below, so that the symbols are read with their template.
    tsn::test::writeFile(b.dir.path() / "preamp.slb", symbols);
    test::exampleDesign preamp{b.dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);

    tsn::test::writeFile(b.path("pads.pmp"), "RES R\n");
    // R1 has the value 10K here. The template begins with R^@REFDES and ends with @VALUE, which
    // matches the R_R1 and the closing 10K looked for in the netlist.
    tsn::test::writeFile(b.path("b.dmp"), "* parts\nR1 RES,10K,5% 0805\nR2 RES,1K,5% 0805\n");
    // One net in two pieces that meet at b, with a device pin at either end: R1.1 and R2.1.
    tsn::test::writeFile(b.path("b.tln"), "*NET1\n"
                                          "TLINE R1.1 b len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                                          "TLINE b R2.1 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                                          "DEVICE R1.1 dpin=R1.1\n"
                                          "DEVICE R2.1 dpin=R2.1\n");
    siJob job = b.job(1);
    job.design = preamp.root;
    siSettings settings;
    settings.simulateSignals = {"NET1"};
    testSiHost host;
    scope.host.push([](dialog& d) {
        // The order of the two clicks is the order expected in simulated: the run with lines
        // enters at KESTRIN, the one without at ZUDUZI.
        d.command(kesid::simulateWith);
        d.command(kesid::simulateWithout);
        d.command(dlgid::cancel);
    });
    mgrKestrin dlg(job, host, settings);
    dlg.run();
    EXPECT_EQ(host.simulated, (std::vector<std::string>{"KESTRIN", "ZUDUZI"}));
    // Collects the design's messages, so that a missing b.pnt is reported together with what the
    // run said.
    std::string logged;
    for (const logRecord& r : preamp.root->getMessageLog()->records)
        logged += r.text + "\n";
    ASSERT_TRUE(fs::exists(b.path("b.pnt"))) << logged;
    const std::string lines = tsn::test::readFile(b.path("b.pnt"));
    EXPECT_NE(lines.find("R_R1 "), std::string::npos) << lines;
    EXPECT_NE(lines.find(" 10K\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("** Uncoupled Lines"), std::string::npos) << lines;
    const std::string plain = tsn::test::readFile(b.path("b.net"));
    EXPECT_NE(plain.find("R_R2 "), std::string::npos) << plain;
    // Both netlists hold the resistors, but only b.pnt may have the section of lines; finding it
    // in b.net would mean that the two simulations were mixed up.
    EXPECT_EQ(plain.find("** Uncoupled Lines"), std::string::npos) << plain;
    // The minimum line length in use became the design's.
    EXPECT_EQ(readSiSettings(*preamp.root).mindelay, "250mils");
}

} // namespace
} // namespace capture
