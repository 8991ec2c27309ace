// The layout tool commands on a copy of the preamp example: which files are written, which
// questions are asked, and which argument vectors would start.
#include "capture/si_dialogs/layout_tools.h"

#include "capture/cfg_keys.h"
#include "capture/dialogs/progress_box.h"
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/shell/program_progress.h"
#include "capture/shell/tool_table.h"
#include "capture/translator_def.h"

#include <tsn_test/support.h>

#include "dialog_scope.h"
#include "example_design.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Runs the layout tool commands on a copy of a real design and checks the files, questions, errors
// and argument vectors they lead to. The commands turn to recordingHost for each question, save
// and program start; it replies from a prepared list and keeps a record in order. A test sets the
// configuration keys, calls a command and compares the records with the folder. Keys and tool
// table are shared by the process, so layoutSettings must be built before the first key is set and
// live until the test ends.
struct recordingHost : layoutToolsHost {
    std::vector<std::string> errors, questions;
    std::vector<platform::MbResult> answers;
    std::vector<std::vector<std::string>> started;
    int packaged = 0;
    int saveBeforeNetlist(schematic& root) override { return root.save(root.filePath.c_str()); }
    int saveSchematic(schematic& root) override { return root.save(root.filePath.c_str()); }
    platform::MbResult ask(const std::string& text, platform::MbButtons) override {
        questions.push_back(text);
        // A question nobody prepared for is answered with Cancel, so the command gives up instead
        // of going on unnoticed.
        if (answers.empty())
            return platform::MbResult::Cancel;
        const platform::MbResult a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    int packageWithDialog(schematic&, const translatorDef*) override {
        // Counts the request but does no packaging, so the design is still unpackaged for a later
        // row or run.
        ++packaged;
        return 0;
    }
    void showError(int code, const std::string& extra) override {
        // Code and text are joined with a blank, so an error without text ends in one: 2622 is
        // recorded as "2622 ".
        errors.push_back(std::to_string(code) + " " + extra);
    }
    // Every tool the tests configure may really start ("true"), or fails to start.
    bool startDetached(const std::vector<std::string>& argv) override {
        // Recorded before the attempt, so the arguments can be checked even when the program fails
        // to start.
        started.push_back(argv);
        // Drops a message left from earlier, so that the one taken after a failure belongs to this
        // start.
        errorReporter::takeLastShown();
        if (!layoutToolsHost::startDetached(argv)) {
            errors.push_back(errorReporter::takeLastShown());
            return false;
        }
        return true;
    }
    int openInOwnLayoutProgram(const std::vector<std::string>& argv, const std::string& sch) override {
        started.push_back(argv);
        // The extra last item shows that the command took this way and not startDetached.
        started.back().push_back("open " + sch);
        return 0;
    }
};

// The configuration keys a test changes, put back afterwards.
struct layoutSettings {
    // These are copies made before the constructor body runs. Keeping the c_str pointers would not
    // do, because a later set may replace the text behind them.
    std::string format = cfg::LAYOUTFORMAT.c_str(), editor = cfg::WENDAROCMD.c_str(),
                text = cfg::TEXTEDITCMD.c_str();
    layoutSettings() {
        if (!toolTable())
            loadToolTable();
        // Gives both formats a known extension, whatever the loaded table holds. The file names in
        // the tests rest on it: preamp.net for PADS and preamp.asc for WENDARO.
        for (const auto& [name, ext] : {std::pair{"PADS", ".net"}, std::pair{"WENDARO", ".asc"}}) {
            translatorDef* def = toolTable()->find(name);
            if (!def) {
                // The table takes over the new definition, so it is looked up again to get a
                // pointer to the entry that stays.
                toolTable()->append(std::make_unique<translatorDef>(name));
                def = toolTable()->find(name);
            }
            def->kind = 3;
            def->ext = ext;
        }
    }
    // Also runs when a failed ASSERT leaves the test early, since that is an ordinary return.
    ~layoutSettings() {
        cfg::LAYOUTFORMAT.set(format.c_str());
        cfg::WENDAROCMD.set(editor.c_str());
        cfg::TEXTEDITCMD.set(text.c_str());
    }
};

// The order of the members matters: dir must exist before preamp takes its path, and in the
// reverse order of destruction the design goes before its folder.
struct preampCopy {
    tsn::test::TempDir dir{"capture-laytools-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    fs::path file(const char* name) const { return dir.path() / name; }
};

TEST(LayoutTools, RunLayoutEditorStartsTheConfiguredProgramAsArgumentsOrSaysWhy) {
    layoutSettings keep;
    preampCopy design;
    ASSERT_NE(design.preamp.root, nullptr);
    const std::string netlist = design.file("preamp.net").string();
    struct row {
        const char* id;
        const char* format;
        const char* command;
        std::vector<std::string> argv; // empty: nothing starts
        const char* error;
    };
    const std::string truePath = findProgram("true");
    const std::string plain = design.file("plain.txt").string();
    tsn::test::writeFile(plain, "not a program\n");
    // Without the execute permission the file exists but cannot be run, which is a different
    // failure from a missing path.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    // Held in a variable because the row stores only a pointer; the text of a temporary would be
    // gone before the loop reads it.
    const std::string plainError = "Can't run file: " + plain;
    // Some rows really start this program, so its absence is reported here and not as a puzzling
    // failure in the loop.
    ASSERT_FALSE(truePath.empty());
    // The command is split at blanks and quotes are removed. With %f the netlist takes that place:
    // true "%f" ;rm -rf becomes four arguments, the semicolon being plain text. Without %f it is
    // added at the end, so true -x becomes true, -x and the netlist.
    const row rows[] = {
        {"no editor", "PADS", "", {}, "2622 "},
        {"file appended", "PADS", "true -x", {"true", "-x", netlist}, nullptr},
        {"%f takes the file", "PADS", "true \"%f\" ;rm -rf", {"true", netlist, ";rm", "-rf"}, nullptr},
        {"a missing program", "PADS", "/no/such/router %f", {"/no/such/router", netlist}, "Path not found"},
        {"a program off the path",
         "PADS",
         "no-such-router %f",
         {"no-such-router", netlist},
         "Can't find file: no-such-router"},
        {"not executable", "PADS", plain.c_str(), {plain, netlist}, plainError.c_str()},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.id);
        cfg::LAYOUTFORMAT.set(c.format);
        cfg::WENDAROCMD.set(c.command);
        recordingHost host;
        runLayoutEditor(host, *design.preamp.root);
        if (c.argv.empty()) {
            EXPECT_TRUE(host.started.empty());
        } else {
            EXPECT_EQ(host.started, std::vector<std::vector<std::string>>{c.argv});
        }
        if (c.error) {
            EXPECT_EQ(host.errors, std::vector<std::string>{c.error});
        } else {
            // The call to front is reached only if the check fails, which means that the list has
            // an entry.
            EXPECT_TRUE(host.errors.empty()) << host.errors.front();
        }
    }
}

TEST(LayoutTools, TheOwnLayoutProgramGetsAFreshNetlistOnlyWhenAskedOrMissing) {
    layoutSettings keep;
    preampCopy design;
    cfg::LAYOUTFORMAT.set("WENDARO");
    cfg::WENDAROCMD.set("true");
    schematic& root = *design.preamp.root;
    const fs::path asc = design.file("preamp.asc");
    // The first run depends on there being no netlist, since that is the case in which one is
    // written unasked.
    ASSERT_FALSE(fs::exists(asc));

    // No netlist yet: it is written without a question (the design is not packaged: No goes on).
    recordingHost first;
    first.answers = {platform::MbResult::No};
    EXPECT_EQ(runLayoutEditor(first, root), 0);
    ASSERT_TRUE(fs::exists(asc));
    ASSERT_EQ(first.started.size(), 1u);
    EXPECT_EQ(first.started[0].back(), "open " + design.file("preamp.sch").string());
    EXPECT_EQ(first.questions.size(), 1u); // only whether to package

    // Up to date: neither rewritten nor asked about.
    const auto written = fs::last_write_time(asc);
    // No answers are prepared, so a question would both be recorded and be met with Cancel.
    recordingHost second;
    EXPECT_EQ(runLayoutEditor(second, root), 0);
    EXPECT_TRUE(second.questions.empty());
    EXPECT_EQ(fs::last_write_time(asc), written);
    EXPECT_EQ(second.started.size(), 1u);

    // Without a command the suite's own layout program is looked for beside this one.
    cfg::WENDAROCMD.set("");
    recordingHost third;
    // The search is pointed at the design's own folder, which holds no layout program, so the
    // outcome does not depend on what is installed. The path that was tried ends up in the error.
    third.programFolder = design.dir.path().string();
    EXPECT_EQ(runLayoutEditor(third, root), laymsg::unableToStart);
    EXPECT_TRUE(third.started.empty());
    EXPECT_EQ(third.errors, std::vector<std::string>{"2696 " + (design.dir.path() / "NimbPCB").string()});
}

TEST(LayoutTools, CreateLayoutNetlistAsksToPackageAndCancelWritesNothing) {
    layoutSettings keep;
    preampCopy design;
    cfg::LAYOUTFORMAT.set("PADS");
    schematic& root = *design.preamp.root;
    // The rows answer the question about packaging, which is put only for a design that is not
    // packaged.
    ASSERT_FALSE(root.isPackaged());
    struct row {
        platform::MbResult answer;
        int result;
        bool written;
        int packaged;
    };
    // Cancel returns 1 and writes nothing. Yes packages once and then writes, and No writes
    // without packaging; both return 0.
    const row rows[] = {{platform::MbResult::Cancel, 1, false, 0},
                        {platform::MbResult::Yes, 0, true, 1},
                        {platform::MbResult::No, 0, true, 0}};
    for (const row& c : rows) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Removes the netlist of the row before, so that the existence check speaks for this row
        // alone.
        fs::remove(design.file("preamp.net"));
        recordingHost host;
        host.answers = {c.answer};
        EXPECT_EQ(createLayoutNetlist(host, root), c.result);
        EXPECT_EQ(fs::exists(design.file("preamp.net")), c.written);
        EXPECT_EQ(host.packaged, c.packaged);
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_NE(host.questions[0].find("has not been packaged"), std::string::npos);
    }
    recordingHost unknown;
    // An unknown format is reported through showError, while the result is 0 as after a run that
    // worked.
    EXPECT_EQ(createLayoutNetlist(unknown, root, "NOSUCH"), 0);
    EXPECT_EQ(unknown.errors, std::vector<std::string>{"2623 NOSUCH"});
}

// Create Layout Netlist runs under the program's progress box: "Netlisting..." with Cancel, the
// main window held back meanwhile. A Cancel while it works ends the run with 2431 and
// "Netlisting aborted." in the design's messages, the old netlist kept; a run left alone takes
// its box down and writes.
TEST(LayoutTools, CreateLayoutNetlistRunsUnderTheProgressBoxWhoseCancelAbortsIt) {
    layoutSettings keep;
    preampCopy design;
    cfg::LAYOUTFORMAT.set("PADS");
    schematic& root = *design.preamp.root;
    test::dialogScope dialogs;
    // Remembers the latest state set by the box, so the test can see that input is held during the
    // run and given back after it.
    struct frameWindow : progressOwner {
        bool enabled = true;
        void enableInput(bool enable) override { enabled = enable; }
    } frame;
    progressBox box("Brevane", &frame);
    hostProgramProgress(&box);
    const fs::path net = design.file("preamp.net");
    // A known text in the file makes it possible to tell a kept netlist from a rewritten one.
    tsn::test::writeFile(net, "the netlist before\n");

    std::string shownPrompt;
    bool frameHeld = false;
    // Queued now but carried out while createLayoutNetlist is at work and the box is up, so the
    // Cancel lands in the middle of the run.
    dialogs.host.queueInput([&] {
        dialog* up = progressBox::boxDialog();
        // This leaves only the lambda. The locals then keep their first values and the checks
        // after the run fail as well.
        ASSERT_NE(up, nullptr);
        shownPrompt = up->getItemText(progress::promptLabel);
        frameHeld = !frame.enabled;
        up->command(progress::cancelButton);
    });
    recordingHost cancelled;
    cancelled.answers = {platform::MbResult::No};
    EXPECT_EQ(createLayoutNetlist(cancelled, root), 2431);
    EXPECT_EQ(shownPrompt, "Netlisting...");
    EXPECT_TRUE(frameHeld) << "the main window takes no input while the box is up";
    EXPECT_TRUE(frame.enabled);
    EXPECT_EQ(tsn::test::readFile(net), "the netlist before\n");
    std::string logged;
    for (const logRecord& r : root.getMessageLog()->records)
        logged += r.text + "\n";
    EXPECT_NE(logged.find("Netlisting aborted."), std::string::npos) << logged;

    // Nothing is queued this time, so the second run goes through to its end on the same design
    // and box.
    recordingHost leftAlone;
    leftAlone.answers = {platform::MbResult::No};
    EXPECT_EQ(createLayoutNetlist(leftAlone, root), 0);
    EXPECT_EQ(progressBox::boxDialog(), nullptr);
    EXPECT_TRUE(frame.enabled);
    EXPECT_NE(tsn::test::readFile(net), "the netlist before\n");
    EXPECT_EQ(dialogs.host.shown.size(), 2u) << "one box for each run";
    // The program still refers to the box, so it is taken back before box and frame go out of
    // scope.
    hostProgramProgress(nullptr);
}

TEST(LayoutTools, TheBackAnnotationLogIsShownOnlyForTheOwnFormatAndWhenItExists) {
    layoutSettings keep;
    preampCopy design;
    // The program true ends at once and ignores its arguments, so it can serve as the editor
    // without opening a window.
    cfg::TEXTEDITCMD.set("true");
    schematic& root = *design.preamp.root;
    const std::string blg = design.file("preamp.blg").string();
    struct row {
        const char* format;
        bool logExists;
        const char* error;
    };
    // The format is judged before the log: an unknown one gives 2623, and PADS, known but not the
    // own format, gives 2657 although the log is there.
    const row rows[] = {{"NOSUCH", false, "2623 NOSUCH"},
                        {"PADS", true, "2657 PADS"},
                        {"WENDARO", false, nullptr},
                        {"WENDARO", true, nullptr}};
    for (const row& c : rows) {
        SCOPED_TRACE(std::string(c.format) + (c.logExists ? " with log" : ""));
        cfg::LAYOUTFORMAT.set(c.format);
        if (c.logExists)
            tsn::test::writeFile(blg, "log\n");
        else
            fs::remove(blg);
        recordingHost host;
        browseBackAnnotationLog(host, root);
        if (c.error) {
            EXPECT_EQ(host.errors, std::vector<std::string>{c.error});
        } else if (!c.logExists) {
            // This message contains the path of the log, which is known only at run time, so it is
            // put together here and the row's error is null.
            EXPECT_EQ(host.errors, std::vector<std::string>{"2658 " + blg});
        } else {
            EXPECT_TRUE(host.errors.empty());
            EXPECT_EQ(host.started, (std::vector<std::vector<std::string>>{{"true", blg}}));
        }
    }
    // Browse Netlist with no text editor configured says so and starts nothing.
    cfg::TEXTEDITCMD.set("");
    recordingHost host;
    browseNetlist(host, root);
    EXPECT_TRUE(host.started.empty());
    EXPECT_EQ(host.errors, std::vector<std::string>{"2697 "});
}

} // namespace
} // namespace capture
