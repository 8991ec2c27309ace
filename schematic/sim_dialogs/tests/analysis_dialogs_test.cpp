// The analysis set-up dialogs driven headless: the hub's boxes and buttons, each dialog's
// refusals, and the Setup command writing the design's section, whose commands the simulator
// then runs.
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/sim_dialogs/bias_commands.h"
#include "capture/sim_dialogs/digital_dialogs.h"
#include "capture/sim_dialogs/include_files.h"
#include "capture/sim_dialogs/options_dialog.h"
#include "capture/sim_dialogs/viewer_dialogs.h"
#include "capture/sim_dialogs/setup_commands.h"

#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "platform/paths.h"

#include "capture/design_document.h"
#include "capture/annotation.h"
#include "capture/attribute.h"
#include "capture/numbers.h"
#include "capture/sim_name_map.h"
#include "capture/page_item_list.h"
#include "capture/page.h"
#include "capture/pin_inst.h"
#include "capture/epart.h"
#include "capture/bias_point_cache.h"
#include "capture/netlist_docs/alias_name_maps.h"
#include "capture/message_log.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/simulation/batch_run.h"
#include "capture/translator_def.h"
#include "platform/message_box.h"

#include "scripted_dialogs.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Tests write netlists, results and saves beside the design, so they work on a copy and leave the
// project's example as it is. The libraries are copied with the two schematics.
fs::path copyOfAnalogFor(const tsn::test::TempDir& work) {
    for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
        fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, work.path() / f);
    return work.path() / "analog.sch";
}

// The design's simulator netlist, as Simulate writes it.
int writeSimulatorNetlist(schematic& design) {
    // The request holds a pointer to def, so def has to live until writeNetlist returns.
    translatorDef def("ZUDUZI");
    def.kind = nlkind::simulator;
    def.ext = ".cir";
    netlistRequest request{.def = &def};
    return design.writeNetlist(request);
}

// Each script pushed to host serves one dialog, in the order in which the dialogs open. Questions
// get the answer No unless a test sets another, and message texts collect in boxes.
struct SimDialogs : ::testing::Test, test::scriptedDialogs {
    SimDialogs() : scriptedDialogs(platform::MbResult::No) {}
    // Fills edits, then presses a button.
    void push(std::vector<std::pair<int, std::string>> texts, int press = dlgid::ok,
              std::vector<std::pair<int, int>> checks = {}) {
        // The script runs later, when a dialog opens, so it captures its arguments by value; the
        // callers pass temporaries.
        host.push([=](dialog& d) {
            // Setting a box alone doesn't tell the dialog, so its command follows as a click would
            // send it. Boxes go before texts, so that the typing comes after whatever a button's
            // command does to the fields.
            for (const auto& [id, on] : checks) {
                d.checkButton(id, on);
                d.command(id);
            }
            for (const auto& [id, text] : texts)
                d.setItemText(id, text);
            d.command(press);
        });
    }
};

// Follows one hub session through a confirmed, a cancelled and a dialog-less analysis, then checks
// that the set, the change callback and the list of opened dialogs agree.
TEST_F(SimDialogs, TheHubsBoxesFollowTheSetupsAndItsButtonsEnableAConfirmedAnalysis) {
    analysisSet set;
    set.tran.enabled = 1;
    int marks = 0;
    mgrSetup hub(set, [&] { ++marks; });
    host.push([&](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(212), 1) << "the transient box shows its flag";
        EXPECT_EQ(d.isButtonChecked(201), 0);
        // The AC dialog runs to its end inside this call, taking the next script in the queue, so
        // the box can be checked on the following line.
        d.command(501); // AC Sweep..., confirmed below
        EXPECT_EQ(d.isButtonChecked(201), 1) << "a confirmed dialog checks its box";
        d.command(504); // DC Sweep..., cancelled below
        EXPECT_EQ(d.isButtonChecked(204), 0);
        d.checkButton(212, 0);
        d.command(212); // cleared without a dialog: still a change
        d.command(506); // Bias Point Detail opens nothing
        d.command(dlgid::ok);
    });
    // This order must match the order of commands in the hub's script: the AC dialog opens first,
    // the DC dialog second.
    push({{301, "51"}});                // the AC dialog
    host.push([](dialog& d) { d.command(dlgid::cancel); }); // the DC dialog
    hub.run();
    EXPECT_TRUE(hub.ended());
    EXPECT_EQ(set.ac.enabled, 1);
    EXPECT_EQ(set.ac.text[0], "51");
    // A cancelled dialog must leave the analysis not just disabled but absent from the set-up.
    EXPECT_FALSE(set.dc.present);
    EXPECT_EQ(set.tran.enabled, 0);
    EXPECT_EQ(set.op.enabled, 1);
    // The three changes are the confirmed AC sweep, the cleared transient box and the toggled bias
    // point; the cancelled DC sweep doesn't count.
    EXPECT_EQ(marks, 3);
    // The bias point command opened no dialog, so the hub and two dialogs are all that was shown.
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Analysis Setup", "AC Sweep and Noise Analysis", "DC Sweep"}));

    // While a dialog it opened runs, the hub answers every command with 13051.
    analysisSet other;
    // No change callback is given here, as this hub is closed without an edit.
    mgrSetup busyHub(other, nullptr);
    host.push([&](dialog& d) {
        d.busy = 1;
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        // With the flag down again OK is accepted; without this step the script would leave the
        // hub open.
        d.busy = 0;
        d.command(dlgid::ok);
    });
    boxes.clear();
    busyHub.run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Nested dialog must be closed"), std::string::npos);
}

// Each row: the set-up, what is typed, the answer to a question, the message expected (empty:
// none) and whether the dialog ends with OK.
TEST_F(SimDialogs, EntriesAreCheckedOnOkAndARefusalKeepsTheDialogOpen) {
    using P = std::vector<std::pair<int, std::string>>;
    // The Monte Carlo rows sit on both sides of the limits: 1 and 1001 runs are refused and 1000
    // is taken, while a worst case passes even with 0 runs.
    struct row {
        const char* id;
        int index;
        P texts;
        std::vector<std::pair<int, int>> checks;
        // Matters where the message is a question: a start frequency of "ten" answered No keeps
        // the dialog open, while "{fstart}" answered Yes lets the entry through.
        platform::MbResult reply;
        const char* message;
        bool confirmed;
    } rows[] = {
        {"AC points missing", analysisSet::kAc, {{301, ""}}, {}, platform::MbResult::No,
         "data is required for field 'Total Pts.'", false},
        {"AC start not a number, kept open", analysisSet::kAc, {{302, "ten"}}, {}, platform::MbResult::No,
         "Incorrect number format  'ten'", false},
        {"AC start not a number, let through", analysisSet::kAc, {{302, "{fstart}"}}, {}, platform::MbResult::Yes,
         "Incorrect number format", true},
        {"AC noise needs its output", analysisSet::kAc, {}, {{201, 1}}, platform::MbResult::No,
         "'Output Voltage'", false},
        {"AC with engineering suffixes", analysisSet::kAc, {{302, "1.5MEG"}, {303, "10k"}}, {}, platform::MbResult::No,
         "", true},
        {"transient final time missing", analysisSet::kTran, {{302, ""}}, {}, platform::MbResult::No,
         "'Final Time'", false},
        {"transient schedule not checked", analysisSet::kTran, {{304, "{SCHEDULE(0,1n)}"}}, {},
         platform::MbResult::No, "", true},
        {"transient Fourier needs its outputs", analysisSet::kTran, {{305, "1k"}}, {{203, 1}},
         platform::MbResult::No, "'Output Vars.'", false},
        {"DC source needs a name", analysisSet::kDc, {{301, ""}, {305, "0"}, {306, "1"}, {307, "0.1"}}, {},
         platform::MbResult::No, "'Name'", false},
        {"DC over temperature with a list", analysisSet::kDc, {{308, "0 27 50"}}, {{102, 1}, {109, 1}},
         platform::MbResult::No, "", true},
        {"DC empty value list, kept open", analysisSet::kDc, {{301, "V1"}}, {{109, 1}}, platform::MbResult::No,
         "You must specify at least one value to sweep", false},
        {"parametric model parameter", analysisSet::kParam, {{302, "RES"}, {303, "RMOD"}, {304, "R"}, {305, "1"}, {306, "2"}, {307, "x"}},
         {{104, 1}}, platform::MbResult::No, "'x'", false},
        {"save bias without a file", analysisSet::kSaveBias, {}, {}, platform::MbResult::No,
         "bias point file name", false},
        {"load bias without a file", analysisSet::kLoadBias, {{301, ""}}, {}, platform::MbResult::No,
         "bias point file name", false},
        {"load bias", analysisSet::kLoadBias, {{301, "start.bsp"}}, {}, platform::MbResult::No, "", true},
        {"sensitivity enabled and empty", analysisSet::kSens, {{301, ""}}, {}, platform::MbResult::No,
         "Please enter one or more output variables", false},
        {"Monte Carlo with one run", analysisSet::kMonteCarlo, {{301, "1"}, {302, "V(OUT)"}}, {},
         platform::MbResult::No, "between 2 and 1000", false},
        {"Monte Carlo with 1001 runs", analysisSet::kMonteCarlo, {{301, "1001"}, {302, "V(OUT)"}}, {},
         platform::MbResult::No, "between 2 and 1000", false},
        {"Monte Carlo with 1000 runs", analysisSet::kMonteCarlo, {{301, "1000"}, {302, "V(OUT)"}}, {},
         platform::MbResult::No, "", true},
        {"Monte Carlo RISE needs its threshold", analysisSet::kMonteCarlo, {{301, "10"}, {302, "V(OUT)"}},
         {{109, 1}}, platform::MbResult::No, "'Rise/Fall'", false},
        {"worst case needs its output", analysisSet::kMonteCarlo, {{301, "0"}}, {{101, 1}}, platform::MbResult::No,
         "'Output Var'", false},
        {"worst case ignores the run count", analysisSet::kMonteCarlo, {{301, "0"}, {302, "V(OUT)"}}, {{101, 1}},
         platform::MbResult::No, "", true},
        {"transfer function as typed", analysisSet::kTf, {{301, "V(OUT)"}, {302, "V1"}}, {}, platform::MbResult::No,
         "", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        analysisSet set;
        // Set for every row, though it matters to the sensitivity row, which expects an enabled
        // analysis without output variables to be refused.
        set.sens.enabled = 1;
        // Taken after the flag is set, so the comparison at the end shows just what the dialog
        // changed.
        const analysisSet before = set;
        boxes.clear();
        answer = r.reply;
        bool endedOnOk = false;
        host.push([&](dialog& d) {
            for (const auto& [id, on] : r.checks) {
                d.checkButton(id, on);
                d.command(id);
            }
            for (const auto& [id, text] : r.texts)
                d.setItemText(id, text);
            d.command(dlgid::ok);
            // Read straight after OK, because a refused dialog is still open here and ends later
            // without being confirmed.
            endedOnOk = d.ended();
        });
        setupDialogRunner runner;
        const int taken = set.editAnalysis(r.index, runner);
        EXPECT_EQ(endedOnOk, r.confirmed);
        EXPECT_EQ(taken == 1, r.confirmed);
        // An empty message stands for "no box expected"; otherwise the first box must contain the
        // text, whatever follows it.
        if (*r.message) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes[0].find(r.message), std::string::npos) << boxes[0];
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes[0];
        }
        if (!r.confirmed) {
            EXPECT_TRUE(set == before) << "a refused or cancelled dialog changes nothing";
        }
    }
}

// Button 501 switches between the main and the nested page, and each showing of a page takes a
// script of its own, so both parts push three.
TEST_F(SimDialogs, TheNestedSweepPageKeepsOrDropsItsEditsAsThePagesSay) {
    analysisSet set;
    // The texts follow the controls from 301 on: entry 0 is the name in 301, and entries 4, 5 and
    // 6 are start, end and increment in 305 to 307.
    set.dc.primary.text = {"V1", "", "", "", "0", "10", "1", ""};
    const analysisSet before = set;
    setupDialogRunner runner;
    // Nested page edited then cancelled, main page cancelled: nothing changes.
    push({{301, "V9"}}, 501);
    // The nested entries are complete and valid, so it is the cancel and not a refused value that
    // discards them.
    push({{301, "V2"}, {305, "0"}, {306, "1"}, {307, "0.5"}}, dlgid::cancel);
    host.push([](dialog& d) { d.command(dlgid::cancel); });
    EXPECT_EQ(set.editAnalysis(analysisSet::kDc, runner), 0);
    EXPECT_TRUE(set == before);

    // Nested page kept through "Main Sweep...", then OK on the main page stores both blocks.
    push({}, 501);
    // Box 201 enables the nested sweep; leaving through 501 instead of OK must carry both the box
    // and the texts back to the main page.
    push({{301, "V2"}, {305, "0"}, {306, "1"}, {307, "0.5"}}, 501, {{201, 1}});
    push({{306, "12"}});
    EXPECT_EQ(set.editAnalysis(analysisSet::kDc, runner), 1);
    // Entry 5 belongs to control 306, so the end typed on the main page's second showing replaces
    // the 10 it started with.
    EXPECT_EQ(set.dc.primary.text[5], "12");
    EXPECT_EQ(set.dc.nested.text[0], "V2");
    EXPECT_EQ(set.dc.nested.enabled, 1);
}

// The design's files and the settings' lines for every design: shown together, edited, and the
// settings rewritten so that no other netlist line is lost behind a removed one.
TEST_F(SimDialogs, LibraryAndIncludeFilesKeepTheDesignsAndTheGlobalLinesApart) {
    tsn::test::TempDir dir;
    const fs::path ini = dir.path() / "NimbCapture.ini";
    // Two libraries, a stimulus library and an unrelated options line: the last sits behind the
    // line to be deleted and shows whether the rest survives.
    tsn::test::writeFile(ini, "[ZUDUZI NETLIST]\nLINE1=.lib \"c.lib\"\nLINE2=.stmlib \"s.stl\"\n"
                              "LINE3=.lib \"old.lib\"\nLINE4=.OPTIONS ITL4=40\n");
    // The registry is global, so the settings read here serve the dialog and readNetlistLines
    // alike.
    cfgRegistry::global().load(platform::toStoredPath(ini).c_str(), "Brevane");
    analysisSet set;
    set.incl.libraries = {"a.lib", "b.lib"};
    std::vector<std::string> shown;
    host.push([&](dialog& d) {
        // The list is copied before any edit and compared after the run, when the dialog is gone.
        for (int i = 0; i < d.listCount(401); ++i)
            shown.push_back(d.listText(401, i));
        d.command(501); // Add Library* with an empty name adds nothing
        EXPECT_EQ(d.listCount(401), 4);
        d.command(dlgid::help);
        // The global stimulus library changed: it stays global.
        d.listSelect(403, 0);
        // Selecting an entry needs its notification too; the edit field is filled in answer to it.
        d.command(403, notifycode::selectionChange);
        EXPECT_EQ(d.getItemText(301), "s.stl");
        d.setItemText(301, "t.stl");
        d.command(508);
        // old.lib* deleted; a design include added.
        d.listSelect(401, 3);
        d.command(401, notifycode::selectionChange);
        d.command(507);
        d.setItemText(301, "my models.inc");
        // Button 505 adds to the design, so the file must turn up in set.incl.includes and not
        // among the settings' lines.
        d.command(505);
        d.checkButton(201, 1);
        d.command(dlgid::ok);
    });
    // Kept because OK with box 201 ticked changes this global setting, which the test puts back
    // once it has checked it.
    const int searchWas = cfg::SearchLocalLibs.value;
    std::vector<int> topics;
    setHelpViewer([&](int topic) { topics.push_back(topic); });
    setupDialogRunner runner;
    EXPECT_EQ(set.editAnalysis(analysisSet::kIncl, runner), 1);
    // The viewer captured the local topics by reference, so it is removed before the test ends.
    setHelpViewer(nullptr);
    EXPECT_EQ(topics, std::vector<int>{53251});
    EXPECT_EQ(shown, (std::vector<std::string>{"a.lib", "b.lib", "c.lib*", "old.lib*"}));
    EXPECT_EQ(set.incl.libraries, (std::vector<std::string>{"a.lib", "b.lib"}));
    EXPECT_EQ(set.incl.includes, (std::vector<std::string>{"my models.inc"}));
    // The edited stimulus library came from the settings, so the design must not gain a copy of
    // it.
    EXPECT_TRUE(set.incl.stimulusLibraries.empty());
    EXPECT_EQ(readNetlistLines(),
              (std::vector<std::string>{".lib \"c.lib\"", ".stmlib \"t.stl\"", ".OPTIONS ITL4=40"}))
        << "the other line moved up past the removed one";
    EXPECT_EQ(cfg::SearchLocalLibs.value, 0);
    cfg::SearchLocalLibs.setAndFlipModified(searchWas);

    // The design's section carries the new include; the netlist lines read back as written.
    analysisSet again;
    // Writing the section and reading it into an empty set must give the same includes, the file
    // name with a space among them.
    again.readLines(set.sectionLines(), nullptr);
    EXPECT_EQ(again.incl.includes, set.incl.includes);
    // The old file lines are dropped and the new ones take their place from the front: three lines
    // with two file lines, given one new line, leave ".lib x" and then the note.
    EXPECT_EQ(rewriteNetlistLines({".lib a", "* note", ".inc b"}, {".lib x"}),
              (std::vector<std::string>{".lib x", "* note"}));
    EXPECT_EQ(rewriteNetlistLines({}, {".lib x", ".inc y"}), (std::vector<std::string>{".lib x", ".inc y"}));
}

// Covers the two ways a typed value can reach the set-up, by answering the question on OK or by
// Accept, and then that Cancel undoes even a full reset.
TEST_F(SimDialogs, OptionsAreAcceptedToggledResetAndAskedAboutOnOk) {
    // The second argument chooses between the options with a value and the switches; a switch is
    // looked up by its name, a tab and its state.
    const int reltol = optionIndexByName("RELTOL", false), nopage = optionIndexByName("NOPAGE\tN", true);
    ASSERT_GE(reltol, 0);
    ASSERT_GE(nopage, 0);
    EXPECT_EQ(optionIndexByName("reltol", false), -1) << "names compare exactly";
    // The selection change must be sent as well, since it brings the option's value into field
    // 301.
    auto selectValued = [](dialog& d, int option) {
        d.listSelect(402, option);
        d.command(402, notifycode::selectionChange);
    };
    struct row {
        const char* id;
        platform::MbResult reply;
        bool accepted, flagged;
    } rows[] = {{"typed, OK, Yes keeps it", platform::MbResult::Yes, true, false},
                {"typed, OK, No drops it", platform::MbResult::No, false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        optionsSetup o;
        answer = r.reply;
        boxes.clear();
        host.push([&](dialog& d) {
            selectValued(d, reltol);
            EXPECT_EQ(d.getItemText(301), o.value[size_t(reltol)]);
            // Typed but not accepted with button 101, which is why OK has to ask what to do with
            // it.
            d.setItemText(301, "0.01");
            d.listSelect(401, nopage);
            d.command(401, notifycode::selectionChange); // a single click changes nothing
            d.command(dlgid::ok);
        });
        mgrOpt dlg(o);
        dlg.run();
        // Exactly one question: the changed value asks, the switch that was clicked once doesn't.
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(o.value[size_t(reltol)] == "0.01", r.accepted);
        // The set mark follows the answer as the value does, so a dropped entry leaves the option
        // at its default and unmarked.
        EXPECT_EQ(o.set[size_t(reltol)], r.accepted);
        EXPECT_EQ(o.flag[size_t(nopage)], 0);
    }
    // Accept on the default still marks the option set; a double-click turns a switch over.
    optionsSetup o;
    host.push([&](dialog& d) {
        selectValued(d, reltol);
        // The value is untouched here, so the mark checked after the run comes from the button
        // alone.
        d.command(101);
        d.listSelect(401, nopage);
        d.command(401, notifycode::doubleClick);
        // The name NOPAGE has no Y in it, so finding one shows that the state in the list's text
        // has turned.
        EXPECT_NE(d.listText(401, nopage).find('Y'), std::string::npos);
        d.command(dlgid::ok);
    });
    mgrOpt accepted(o);
    accepted.run();
    EXPECT_TRUE(o.set[size_t(reltol)]);
    EXPECT_EQ(o.flag[size_t(nopage)], 1);
    // Reset All then Cancel: the set-up is as it was.
    analysisSet set;
    // The set-up starts with a marked option and a switch turned on, so a reset that leaked
    // through Cancel would show in the comparison.
    set.options = o;
    const analysisSet before = set;
    host.push([](dialog& d) {
        d.command(502);
        d.command(dlgid::cancel);
    });
    setupDialogRunner runner;
    EXPECT_EQ(set.editAnalysis(analysisSet::kOptions, runner), 0);
    EXPECT_TRUE(set == before);
}

TEST_F(SimDialogs, UlvicSetupShowsTheViewerSetupAndTheRunChoiceDefaultsToBoth) {
    analysisSet set;
    // Both collection values are set explicitly, so the button expected below doesn't depend on
    // the set-up's defaults.
    set.viewer.collectionMask = 0;
    set.viewer.legacyCollection = 0;
    host.push([](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(103), 1) << "all except internal subcircuit data";
        d.command(dlgid::ok);
    });
    setupDialogRunner runner;
    // Confirming without a change counts as no edit, so the viewer set-up isn't marked present and
    // the design gains nothing to save.
    EXPECT_EQ(set.editAnalysis(analysisSet::kViewer, runner), 0) << "OK without a change";
    EXPECT_FALSE(set.viewer.present);

    // Monitoring and the text format are both on, which the dialog can't show together: the text
    // format wins, and with autoRun 0 the radio expected is 107.
    set.viewer.monitor = 1;
    set.viewer.csdf = 1;
    set.viewer.autoRun = 0;
    host.push([](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(107), 1);
        EXPECT_FALSE(d.isItemEnabled(106)) << "no monitoring with the text format";
        // The text format has to go first, because the monitor button is disabled while it is on.
        d.checkButton(201, 0);
        d.command(201);
        d.command(106); // Monitor Waveforms clears the text format
        EXPECT_EQ(d.isButtonChecked(201), 0);
        EXPECT_FALSE(d.isItemEnabled(201));
        d.command(dlgid::ok);
    });
    EXPECT_EQ(set.editAnalysis(analysisSet::kViewer, runner), 1);
    EXPECT_EQ(set.viewer.monitor, 1);
    EXPECT_EQ(set.viewer.autoRun, 0);
    EXPECT_EQ(set.viewer.csdf, 0);

    push({});
    // The three results are told apart by value: 2 for both, 1 for the choice at button 102 and -1
    // for a cancelled dialog.
    EXPECT_EQ(askViewerData(), 2) << "confirmed without a choice: both";
    push({}, dlgid::ok, {{102, 1}});
    EXPECT_EQ(askViewerData(), 1);
    host.push([](dialog& d) { d.command(dlgid::cancel); });
    EXPECT_EQ(askViewerData(), -1);
}

// Three parts: stepping with the spin buttons, refusal of typed values outside the range, and the
// command that applies the digits to a design and, if asked, to the settings.
TEST_F(SimDialogs, BiasDisplayDigitsAreCheckedAndTheDesignTakesThem) {
    {
        // Its texts, and the up-down buttons that step the digits within 2 to 16.
        biasDisplayOptions options;
        // One below the upper limit, so the first step reaches 16 and the second has to stop
        // there.
        options.digits = 15;
        CSimDatOpt dlg(options);
        host.push([](dialog& d) {
            EXPECT_EQ(d.getTemplate().title, "Bias Point Data Display Options");
            EXPECT_EQ(d.controls().at(1075).text, "Significant Digits");
            EXPECT_EQ(d.controls().at(1073).text, "Save As Default");
            EXPECT_EQ(d.controls().at(1074).text, "Warn when Updating Schematic with Bias Information");
            EXPECT_EQ(d.isButtonChecked(1074), 1);
            auto* spin = dynamic_cast<CFloatSpin*>(d.modelOf(1072));
            ASSERT_NE(spin, nullptr);
            // A negative delta steps up, as an up-down control reports its upper arrow.
            spin->deltaPos(-1);
            EXPECT_EQ(d.getItemText(1076), "16");
            spin->deltaPos(-1);
            EXPECT_EQ(d.getItemText(1076), "16") << "no step past 16";
            d.command(dlgid::ok);
        });
        EXPECT_EQ(dlg.run(), dlgid::ok);
        EXPECT_EQ(options.digits, 16u);
    }
    // Just below and just above the range, no number, nothing at all and a negative number; each
    // must give a single box and leave the default of 4.
    for (const char* refused : {"1", "17", "x", "", "-4"}) {
        SCOPED_TRACE(refused);
        biasDisplayOptions options;
        CSimDatOpt dlg(options);
        boxes.clear();
        push({{1076, refused}});
        dlg.run();
        EXPECT_EQ(dlg.result, dlgid::cancel) << "refused on OK, then cancelled by the script";
        EXPECT_EQ(options.digits, 4u);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("from 2 to 16"), std::string::npos);
    }
    tsn::test::TempDir work;
    schematic design;
    ASSERT_EQ(design.load(copyOfAnalogFor(work).string().c_str()), 0);
    // The command below writes the setting because box 1073 is ticked, so the old value is kept
    // for the end of the test.
    const int defaultWas = cfg::SimulationDataSigDigits.value;
    push({{1076, "7"}}, dlgid::ok, {{1073, 1}});
    EXPECT_TRUE(biasDisplayOptionsCommand(design));
    EXPECT_EQ(design.biasDigits(), 7);
    EXPECT_EQ(cfg::SimulationDataSigDigits.value, 7);
    // The design already has 7 digits from the first call, so the command reports that nothing
    // changed.
    push({{1076, "7"}});
    EXPECT_FALSE(biasDisplayOptionsCommand(design)) << "the same digits: nothing to show again";
    cfg::SimulationDataSigDigits.setValue(defaultWas);
}

// Examine Output hands the simulator's output to the configured editor as one argument; a file
// not written yet is told, a design never saved does nothing.
TEST_F(SimDialogs, ExamineOutputOpensTheFileInTheTextEditor) {
    tsn::test::TempDir work;
    schematic design;
    ASSERT_EQ(design.load(copyOfAnalogFor(work).string().c_str()), 0);
    const fs::path seen = work.path() / "editor saw";
    const fs::path editor = work.path() / "editor.sh";
    tsn::test::writeFile(editor, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + seen.string() + "\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    // A copy of the text, because the setting is given other values several times before it is
    // restored.
    const std::string editorWas = cfg::TEXTEDITCMD.c_str();
    cfg::TEXTEDITCMD.set(("\"" + editor.string() + "\"").c_str());
    // The simulator hasn't run on this copy, so there is no .out file yet and the editor must not
    // be started.
    EXPECT_EQ(examineDesignFile(design, ".out"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("has not been written yet"), std::string::npos);
    tsn::test::writeFile(work.path() / "analog.out", "ngspice output");
    EXPECT_EQ(examineDesignFile(design, ".out"), 1) << boxes.back();
    // The editor writes the name it was given; the file is there before its bytes are.
    const std::string given = (work.path() / "analog.out").string();
    // The editor runs as a process of its own, so its result is polled for instead of read at
    // once.
    EXPECT_TRUE(tsn::test::waitUntil([&] { return tsn::test::tryReadFile(seen) == given; }))
        << tsn::test::tryReadFile(seen).value_or("(nothing)");
    schematic unsaved;
    boxes.clear();
    // A design without a file name has no output to look for; the call returns 0 as for a missing
    // file, but without a box.
    EXPECT_EQ(examineDesignFile(unsaved, ".net"), 0);
    EXPECT_TRUE(boxes.empty());

    // An editor that will not start is told why, by the program's name without its arguments.
    const std::string notes = (work.path() / "notes.txt").string();
    // An ordinary text file without execute permission, the case in which the file exists but
    // can't be run.
    tsn::test::writeFile(notes, "not a program\n");
    const std::string garbage = (work.path() / "broken editor").string();
    // Given execute permission below but neither a script line nor a program header, so the
    // failure comes from its format.
    tsn::test::writeFile(garbage, "\x01\x02 not a program either\n");
    fs::permissions(garbage, fs::perms::owner_all);
    const std::string lost = (work.path() / "no folder" / "ed").string();
    // One row for each way a start can fail; the arguments after the program, %f and the switches,
    // must not appear in the message.
    const struct {
        std::string command;
        std::string box;
    } failures[] = {
        {"no-such-editor-here -n %f", "Can't find file: no-such-editor-here"},
        {"\"" + lost + "\" %f", "Path not found"},
        {"\"" + notes + "\"", "Can't run file: " + notes},
        {"\"" + garbage + "\" -r", "Invalid .EXE file format for file: " + garbage},
    };
    for (const auto& f : failures) {
        cfg::TEXTEDITCMD.set(f.command.c_str());
        boxes.clear();
        // The output file exists by now, so the 0 and the single box come from the editor and not
        // from a missing file.
        EXPECT_EQ(examineDesignFile(design, ".out"), 0) << f.command;
        EXPECT_EQ(boxes, std::vector<std::string>{f.box}) << f.command;
    }

    // No editor set (as shipped): the desktop's program for the file gets it.
    const fs::path desktop = work.path() / "desktop";
    fs::create_directory(desktop);
    // Named like the desktop's opener and put first in PATH, so the script receives the file and
    // no real program starts.
    const fs::path opener = desktop / "xdg-open", handed = work.path() / "desktop got";
    tsn::test::writeFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + handed.string() + "\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    // Copied into a string before setenv changes the variable, since the pointer from getenv may
    // not outlive that.
    const std::string pathWas = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (desktop.string() + ":" + pathWas).c_str(), 1);
    cfg::TEXTEDITCMD.set("");
    boxes.clear();
    EXPECT_EQ(examineDesignFile(design, ".out"), 1);
    EXPECT_TRUE(tsn::test::waitUntil([&] { return tsn::test::tryReadFile(handed) == given; }));
    setenv("PATH", pathWas.c_str(), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    cfg::TEXTEDITCMD.set(editorWas.c_str());
}

// Analysis > Setup on the analog example: the set-ups edited in their dialogs are in the saved
// design's section, the next netlist carries their commands, and the simulator runs them. A
// setup left by Close without a change leaves the design unmodified.
TEST_F(SimDialogs, TheSetupCommandWritesTheSectionAndTheSimulatorRunsTheNewCommands) {
    tsn::test::TempDir work;
    const fs::path file = copyOfAnalogFor(work);
    const fs::path cwdWas = fs::current_path();
    fs::current_path(work.path()); // the save's backup goes beside the design
    // Declared before restoreList and so destroyed after it: the previous list is back in place
    // before this one goes.
    vSchedSchematicListMgr designs;
    schematicListMgr* previous = schematicListMgr::install(&designs);
    // The destructor also runs when an ASSERT leaves the test early, so later tests find the old
    // list and working folder.
    struct restore {
        schematicListMgr* list;
        fs::path cwd;
        ~restore() {
            schematicListMgr::install(list);
            fs::current_path(cwd);
        }
    } restoreList{previous, cwdWas};
    schematic design;
    ASSERT_EQ(design.load(file.string().c_str()), 0);
    // Compared after the hub is closed unchanged, to show that the section isn't rewritten, not
    // even to equal effect in another form.
    const std::vector<std::string> linesBefore = designData(design).analysis.lines();

    push({}); // the hub closed at once
    EXPECT_EQ(analysisSetupCommand(design), 0);
    EXPECT_EQ(designData(design).analysis.lines(), linesBefore);
    EXPECT_EQ(design.isModified(), 0);

    // The four dialogs open one after another inside this script, so the scripts pushed below
    // follow the same order: transient, AC, temperature, options.
    host.push([](dialog& d) {
        d.command(512); // Transient...
        d.command(501); // AC Sweep...
        d.command(510); // Temperature...
        d.command(507); // Options...
        d.command(dlgid::ok);
    });
    push({{301, "20us"}, {302, "2ms"}});
    // Button 103 chooses the sweep by decades, which is why the netlist is expected to say DEC 7.
    push({{301, "7"}, {302, "100"}, {303, "100k"}}, dlgid::ok, {{103, 1}});
    push({{301, "0 50"}});
    host.push([](dialog& d) {
        const int reltol = optionIndexByName("RELTOL", false);
        d.listSelect(402, reltol);
        d.command(402, notifycode::selectionChange);
        d.setItemText(301, "0.0001");
        // Accepts the typed value, so that OK has no question to ask; the default answer No would
        // drop it.
        d.command(101);
        d.command(dlgid::ok);
    });
    // The return value is 0 with and without a change, so the modified flag on the next line is
    // what tells the two apart.
    EXPECT_EQ(analysisSetupCommand(design), 0);
    EXPECT_EQ(design.isModified(), 1);
    ASSERT_EQ(design.save(file.string().c_str()), 0);

    // A second design reads the saved file, so the checks cover what was written and not what the
    // first one holds in memory.
    schematic again;
    ASSERT_EQ(again.load(file.string().c_str()), 0);
    analysisSet saved;
    messageLog log;
    saved.readLines(designData(again).analysis.lines(), &log);
    EXPECT_EQ(saved.tran.text[1], "2ms");
    EXPECT_EQ(saved.ac.text[0], "7");
    EXPECT_EQ(saved.temp.list, "0 50");
    EXPECT_EQ(saved.temp.enabled, 1);

    EXPECT_EQ(writeSimulatorNetlist(again), 0);
    const std::string circuit = tsn::test::readFile(work.path() / "analog.cir");
    EXPECT_NE(circuit.find(".ac DEC 7 100 100k"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find(".TEMP 0 50"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find("RELTOL=0.0001"), std::string::npos) << circuit;

    // Placed here so that the saving and netlist checks above run even where ngspice isn't
    // installed.
    TSN_REQUIRE_TOOL("ngspice");
    simrun::runRequest run;
    run.program = "ngspice";
    const simrun::circuitRun ran = simrun::simulateCircuit(work.path() / "analog.cir", run);
    ASSERT_TRUE(ran.biasWritten) << simrun::describeRun(ran, "ngspice") << circuit;
    const auto plots = simrun::readRawFile(tsn::test::readFile(ran.raw));
    int acPlots = 0, tranPlots = 0;
    for (const simrun::rawPlot& p : plots) {
        // A search from position 0 compares the start of the name, so plots whose names go on
        // after these words count too.
        acPlots += p.name.rfind("AC Analysis", 0) == 0;
        tranPlots += p.name.rfind("Transient Analysis", 0) == 0;
        if (p.name.rfind("AC Analysis", 0) == 0) {
            // From 100 to 100k is three decades, so 7 * 3 steps and the starting point make 22
            // values.
            EXPECT_EQ(p.values[0].size(), 7u * 3 + 1) << "7 points a decade over three decades";
        }
    }
    EXPECT_GE(acPlots, 1);
    EXPECT_GE(tranPlots, 1);
}

// A DC sweep with its nested sweep and a noise analysis set up through the hub's dialogs run in
// ngspice as the set-ups ask: six points of V1 for each of three of V2, and the noise over the
// AC sweep's frequencies. The Monte Carlo analysis, which ngspice has no form of, is left out
// and named, and the other analyses still run.
TEST_F(SimDialogs, SweepsAndNoiseFromTheDialogsRunInTheSimulator) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const fs::path file = copyOfAnalogFor(work);
    schematic design;
    ASSERT_EQ(design.load(file.string().c_str()), 0);
    analysisSet set;
    messageLog log;
    // The set starts from the design's own section, so its other set-ups are kept when the lines
    // are written back below.
    set.readLines(designData(design).analysis.lines(), &log);
    host.push([](dialog& d) {
        d.command(504); // DC Sweep...
        d.command(501); // AC Sweep...
        d.command(505); // Monte Carlo/Worst Case...
        d.command(dlgid::ok);
    });
    // Fills the primary sweep of V1, 0 to 5 in steps of 1, and goes on to the nested page.
    push({{301, "V1"}, {305, "0"}, {306, "5"}, {307, "1"}}, 501);
    // OK on the nested page must store both pages, since the main page isn't shown again; box 201
    // turns the nested sweep on.
    push({{301, "V2"}, {305, "0"}, {306, "2"}, {307, "1"}}, dlgid::ok, {{201, 1}, {101, 1}, {106, 1}});
    // Button 103 gives points per decade and box 201 turns on the noise analysis, whose output and
    // source are typed into 304 and 305.
    push({{301, "5"}, {302, "100"}, {303, "10k"}, {304, "V(OUT)"}, {305, "V2"}}, dlgid::ok,
         {{103, 1}, {201, 1}});
    push({{301, "5"}, {302, "V(OUT)"}}, dlgid::ok, {{102, 1}, {105, 1}});
    mgrSetup hub(set, [] {});
    hub.run();
    ASSERT_EQ(set.dc.nested.enabled, 1);
    ASSERT_EQ(set.ac.noiseEnabled, 1);
    // The hub edited a set of its own; the netlist writer works from the design, so the lines have
    // to be stored there first.
    designData(design).analysis.setLines(set.sectionLines());
    ASSERT_EQ(writeSimulatorNetlist(design), 0);
    const std::string circuit = tsn::test::readFile(work.path() / "analog.cir");
    ASSERT_NE(circuit.find(".noise"), std::string::npos) << circuit;
    // The Monte Carlo command does reach the netlist; it is the run that leaves it out and names
    // it in notRun.
    ASSERT_NE(circuit.find(".MC 5"), std::string::npos) << circuit;

    simrun::runRequest run;
    run.program = "ngspice";
    const simrun::circuitRun ran = simrun::simulateCircuit(work.path() / "analog.cir", run);
    ASSERT_TRUE(ran.biasWritten) << simrun::describeRun(ran, "ngspice") << circuit;
    EXPECT_NE(ran.notRun.find(".MC"), std::string::npos) << ran.notRun;
    EXPECT_EQ(ran.notRun.find(".DC"), std::string::npos) << ran.notRun;
    size_t dcPoints = 0, noisePoints = 0;
    for (const simrun::rawPlot& p : simrun::readRawFile(tsn::test::readFile(ran.raw))) {
        // A plot without vectors is passed over before its first one is read.
        if (p.name.rfind("DC transfer characteristic", 0) == 0 && !p.values.empty())
            dcPoints = p.values[0].size();
        if (p.name.rfind("Noise Spectral Density", 0) == 0 && !p.values.empty())
            noisePoints = p.values[0].size();
    }
    // Six values of V1 for each of three of V2 come as one plot of 18 points.
    EXPECT_EQ(dcPoints, 6u * 3) << "V1 from 0 to 5 for each V2 from 0 to 2";
    // From 100 to 10k is two decades, so 5 * 2 steps and the starting point make 11 values.
    EXPECT_EQ(noisePoints, 5u * 2 + 1) << "five points a decade over two decades";
}

// The currents at part pins after a bias point run by ngspice: each resistor pin of the divider
// shows the current into it, against the divider's own formula (10 V over 10k + 4.7k), the
// source's positive pin the current it takes back; a subcircuit's pins show nothing, and no pin
// shows its node's voltage.
TEST_F(SimDialogs, PinsShowTheCurrentsIntoThemAfterTheBiasPoint) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const fs::path file = copyOfAnalogFor(work);
    const fs::path cwdWas = fs::current_path();
    fs::current_path(work.path());
    struct restore {
        fs::path cwd;
        // Besides the working folder this removes the name map loader, which is global and would
        // otherwise reach later tests.
        ~restore() {
            fs::current_path(cwd);
            installSimNameMapLoader(nullptr);
        }
    } restoreCwd{cwdWas};
    schematic design;
    ASSERT_EQ(design.load(file.string().c_str()), 0);
    translatorDef def("ZUDUZI");
    def.kind = nlkind::simulator;
    def.ext = ".cir";
    netlistRequest request{.def = &def};
    ASSERT_EQ(design.writeNetlist(request), 0);
    simrun::runRequest run;
    run.program = "ngspice";
    const simrun::circuitRun ran = simrun::simulateCircuit(work.path() / "analog.cir", run);
    ASSERT_TRUE(ran.biasWritten) << simrun::describeRun(ran, "ngspice");

    // The maps are installed before the design is asked for its name map, and both come before the
    // results are loaded and applied to the page.
    installAliasNameMaps();
    design.nameMap(true);
    biasPointCache* results = design.loadBiasResults(1);
    ASSERT_NE(results, nullptr);
    page* pg = nullptr;
    ASSERT_EQ(design.loadPage(1, &pg, 0), 0);
    ASSERT_EQ(pg->applyBiasValues(*results), 0);
    // Joins the texts of the pin's attributes that show a simulation result. A missing part gives
    // "<no part>", while a part without such a pin or text gives an empty string.
    const auto pinText = [&](const char* refdes, int pin) {
        for (schitem* item : visibleItems(pg->parts))
            if (const attribute* r = item->findAttribute(akREFDES); r && r->value() == refdes) {
                const pinInst* p = dynamic_cast<epart*>(item) ? dynamic_cast<epart*>(item)->pinAtConst(pin) : nullptr;
                std::string out;
                if (p && p->attributes())
                    for (const attribute* a : *p->attributes())
                        if (a->showsSimResult())
                            out += a->value();
                return out;
            }
        return std::string("<no part>");
    };
    // Takes off the unit so that the engineering suffix ends the number; text that can't be parsed
    // becomes 1e9, which fails the comparison instead of passing for zero.
    const auto amps = [](const std::string& text) {
        std::string number = text;
        if (!number.empty() && number.back() == 'A')
            number.pop_back();
        double v = 0;
        return parseEngValue(number.c_str(), &v) == 0 ? v : 1e9;
    };
    // 10 V over 14.7k, about 680 microamperes.
    const double divider = 10.0 / (10e3 + 4.7e3);
    // Current into a pin is positive, so the two ends of a resistor have opposite signs, and the
    // source's positive pin, which feeds the divider, is negative.
    const struct {
        const char* refdes;
        int pin;
        double current;
    } cases[] = {{"R1", 0, divider},
                 {"R1", 1, -divider},
                 {"R2", 0, divider},
                 {"R2", 1, -divider},
                 {"V1", 0, -divider},
                 // The filter block, netlisted flat: its capacitor lets no direct current through.
                 {"X1", 0, 0.0},
                 {"X1", 1, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refdes) + " pin " + std::to_string(c.pin));
        const std::string shown = pinText(c.refdes, c.pin);
        // Holds for the X1 rows as well: their pins must show a text whose value is near zero.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.find('V'), std::string::npos) << shown;
        // The tolerance is a thousandth of the divider's current, about 0.7 microamperes, and so
        // also works for the rows that expect zero.
        EXPECT_NEAR(amps(shown), c.current, 1e-3 * divider) << shown;
    }
}

// The parametric sweep of a global parameter: what OK takes or refuses, as a table.
TEST_F(SimDialogs, TheGlobalParameterSweepChecksItsEntries) {
    const struct {
        const char* id;
        bool linear;
        const char *name, *start, *end, *step, *values;
        bool closes;
        const char* box; // the start of the message shown, empty for none
    } cases[] = {
        {"linear", true, "RVAL", "1k", "10k", "1k", "", true, ""},
        {"no name", true, "", "1k", "10k", "1k", "", false, "Warning: data is required"},
        {"no increment", true, "RVAL", "1k", "10k", "", "", false, "Warning: data is required"},
        {"start not a number", true, "RVAL", "one", "10k", "1k", "", false, "Incorrect number format"},
        {"value list", false, "RVAL", "", "", "", "1k 2k", true, ""},
        {"empty value list", false, "RVAL", "", "", "", "", false, "You must specify at least one value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        sweepBlock block;
        bool closed = false;
        host.push([&](dialog& d) {
            // Button 106 picks the linear sweep and 109 the value list; the list field 308 is
            // enabled just for the latter, as checked next.
            d.command(c.linear ? 106 : 109);
            EXPECT_EQ(d.isItemEnabled(308), !c.linear);
            // The fields are filled in every row, even those the chosen sweep type doesn't use.
            d.setItemText(301, c.name);
            d.setItemText(305, c.start);
            d.setItemText(306, c.end);
            d.setItemText(307, c.step);
            d.setItemText(308, c.values);
            d.command(dlgid::ok);
            closed = d.ended();
            // A refused dialog is still open, so it is cancelled here to let run return.
            if (!closed)
                d.command(dlgid::cancel);
        });
        mgrDPara dlg(block);
        dlg.run();
        EXPECT_EQ(closed, c.closes);
        if (*c.box) {
            ASSERT_FALSE(boxes.empty());
            // A result of 0 means that the message begins with the expected text, not merely that
            // it contains it.
            EXPECT_EQ(boxes.back().rfind(c.box, 0), 0u) << boxes.back();
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        if (c.closes) {
            // The linear sweep is stored as type 0 and the value list as 3; the variable kind is 4
            // for both, as this dialog sweeps a global parameter.
            EXPECT_EQ(block.sweepType, c.linear ? 0 : 3);
            EXPECT_EQ(block.variableKind, 4);
            EXPECT_EQ(block.text[0], c.name);
        }
    }
}

// Analysis Setup with the digital simulator configured: the timing and initialisation options
// read into the radios, a duration required, and OK's values in the design's section and the
// next netlist's transient and options commands.
TEST_F(SimDialogs, TheDigitalSetupWritesTheDurationAndOptionsIntoTheNetlist) {
    tsn::test::TempDir work;
    const fs::path file = copyOfAnalogFor(work);
    const fs::path cwdWas = fs::current_path();
    fs::current_path(work.path());
    const std::string simulatorWas = cfg::simulator.c_str();
    // With this simulator set, the same setup command opens the digital dialog that the script
    // below expects.
    cfg::simulator.set("Jorvex");
    // Puts back the global simulator setting and the working folder even when an ASSERT ends the
    // test early.
    struct restore {
        fs::path cwd;
        std::string simulator;
        ~restore() {
            fs::current_path(cwd);
            cfg::simulator.set(simulator.c_str());
        }
    } restoreAll{cwdWas, simulatorWas};
    schematic design;
    ASSERT_EQ(design.load(file.string().c_str()), 0);
    {
        // Stores two options in the design beforehand, so that the radios have something to show:
        // 7 must check button 104 and 5 button 107.
        analysisSet set;
        set.readLines(designData(design).analysis.lines(), nullptr);
        setOptionValue(set.options, "DIGMNTYMX", "7");
        setOptionValue(set.options, "DIGINITSTATE", "5");
        set.options.present = true;
        designData(design).analysis.setLines(set.sectionLines());
    }
    bool worstCase = false, allX = false;
    host.push([&](dialog& d) {
        // The radios are read before anything is changed, and checked after the command returns.
        worstCase = d.isButtonChecked(104);
        allX = d.isButtonChecked(107);
        d.setItemText(301, "");
        // The script goes on in the same dialog after each refusal, so one run covers both
        // refusals and the final OK.
        d.command(dlgid::ok); // refused: no duration
        d.setItemText(301, "1us");
        d.checkButton(201, 1);
        d.setItemText(302, "");
        d.command(dlgid::ok); // refused: test vectors without a window
        d.setItemText(302, "10ns");
        // Buttons 102 and 105 replace the options read at the start; the section must then hold 2
        // and 0.
        d.command(102);
        d.command(105);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(analysisSetupCommand(design), 0);
    EXPECT_TRUE(worstCase);
    EXPECT_TRUE(allX);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("'Simulation Duration'"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("'Sample Window'"), std::string::npos) << boxes[1];
    EXPECT_EQ(design.isModified(), 1);
    analysisSet saved;
    saved.readLines(designData(design).analysis.lines(), nullptr);
    EXPECT_EQ(saved.tran.enabled, 1);
    // The one duration typed fills both transient times, which gives ".tran 1us 1us" in the
    // netlist.
    EXPECT_EQ(saved.tran.text[0], "1us");
    EXPECT_EQ(saved.tran.text[1], "1us");
    EXPECT_EQ(optionValue(saved.options, "DIGMNTYMX"), "2");
    EXPECT_EQ(optionValue(saved.options, "DIGINITSTATE"), "0");
    EXPECT_EQ(saved.impl.testVectors, 1);
    EXPECT_EQ(saved.impl.text[0], "10ns");

    translatorDef def("ZUDUZI");
    def.kind = nlkind::simulator;
    def.ext = ".cir";
    netlistRequest request{.def = &def};
    ASSERT_EQ(design.writeNetlist(request), 0);
    const std::string circuit = tsn::test::readFile(work.path() / "analog.cir");
    EXPECT_NE(circuit.find(".tran 1us 1us"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find("DIGMNTYMX=2"), std::string::npos) << circuit;
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Ready to simulate: any set-up enabled, the bias point too, which a new design has on.
TEST(AnalysisReadiness, ANewDesignIsReadyByItsBiasPointAndNoneEnabledIsNot) {
    schematic design;
    EXPECT_TRUE(designAnalysisReady(design)) << "the bias point is on by default";
    analysisSet set;
    ASSERT_TRUE(enableAnalysis(set, analysisSet::kOp, 0));
    // The set-up is marked present before its lines are made, so that the section states the
    // disabled bias point and the default doesn't apply.
    set.op.present = true;
    designData(design).analysis.setLines(set.sectionLines());
    EXPECT_FALSE(designAnalysisReady(design)) << "nothing enabled";
    // The bias point stays off, so the readiness found below comes from the transient analysis
    // alone.
    ASSERT_TRUE(enableAnalysis(set, analysisSet::kTran, 1));
    designData(design).analysis.setLines(set.sectionLines());
    EXPECT_TRUE(designAnalysisReady(design));
}

} // namespace
} // namespace capture
