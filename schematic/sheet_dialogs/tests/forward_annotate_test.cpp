// Forward annotation run headless on a copy of the preamp example: the real AsciiXchg and
// EcoEditor, the messages view and its log file, and every refusal of the board name.
#include "capture/sheet_dialogs/forward_annotate.h"

#include "capture/cfg_keys.h"
#include "capture/dialogs/dialog.h"
#include "capture/message_log.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/msg_html_logger.h"
#include "capture/sheet_dialogs/msg_html_view.h"
#include "capture/shell/msg_log.h"
#include "capture/translator_def.h"
#include "platform/held_file_lock.h"
#include "platform/message_box.h"
#include <tsn_test/support.h>

#include "example_design.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Records every box and answers from a queue (the unattended answer once it is empty).
struct boxRecorder {
    std::vector<std::string> texts;
    std::vector<platform::MbResult> answers;
    platform::MessageBoxSink old = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        if (answers.empty())
            return platform::unattendedAnswer(r);
        const platform::MbResult a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    ~boxRecorder() { platform::setMessageBoxSink(old); }
};

struct scriptedScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    ~scriptedScope() { setDialogHost(old); }
};

constexpr int64_t kFixedTime = 1700000000;

struct testForwardHost : forwardAnnotateHost {
    testForwardHost() {
        torvy.kind = 3;
        torvy.ext = ".asc";
        programFolder = ASCIIXCHG_FOLDER;
        netlistTime = kFixedTime;
    }
    int saveBeforeNetlist() override {
        ++saves;
        return design && saveAnswer == 0 ? design->save(design->filePath.c_str()) : saveAnswer;
    }
    int saveSchematic() override { return design ? design->save(design->filePath.c_str()) : 0; }
    const translatorDef* layoutFormat() override { return format; }
    std::string chooseBoardFile(const std::string&) override { return chosen; }
    bool openDocument(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    bool startLayoutProgram(const std::string& program, const std::string& board) override {
        opened.push_back(program + " " + board);
        return true;
    }
    int assignFootprints(const std::string& netlist) override {
        assigned.push_back(netlist);
        return footprintAnswer;
    }
    void launchBoardWizard(const std::string& netlist) override { wizard.push_back(netlist); }

    translatorDef torvy{"TORVY"};
    const translatorDef* format = &torvy;
    schematic* design = nullptr;
    int saveAnswer = 0;
    int saves = 0;
    int footprintAnswer = 1;
    std::string chosen;
    std::vector<std::string> opened, assigned, wizard;
};

class ForwardAnnotation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(root, nullptr);
        host.design = root;
    }
    // Runs the dialog: the script fills it; answers the dialog's result.
    int runDialog(bool newBoard, std::function<void(CForwardAnnotateDlg&)> script,
                  CForwardAnnotateDlg** out = nullptr) {
        scripted.host.push([&](dialog& d) { script(static_cast<CForwardAnnotateDlg&>(d)); });
        dlg = std::make_unique<CForwardAnnotateDlg>(host, root, newBoard);
        if (out)
            *out = dlg.get();
        return dlg->run();
    }
    std::string viewText() const {
        std::string all;
        for (const std::string& l : dlg->messages().lines())
            all += l + "\n";
        return all;
    }

    tsn::test::TempDir dir{"capture-fwd-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    schematic* root = preamp.root;
    scriptedScope scripted;
    testForwardHost host;
    std::unique_ptr<CForwardAnnotateDlg> dlg;
    fs::path asc = dir.path() / "preamp.asc";
    fs::path mnl = dir.path() / "preamp.mnl";
};

// New-board mode: package, the netlist (the same file the driver writes headless for the same
// choices), AsciiXchg's binary netlist, the messages in the view and in the log file.
TEST_F(ForwardAnnotation, StartPackagesWritesTheNetlistAndConvertsIt) {
    boxRecorder boxes;
    const int result = runDialog(true, [&](CForwardAnnotateDlg& d) {
        EXPECT_FALSE(d.isItemEnabled(fwdid::fileName));
        EXPECT_EQ(d.getItemText(fwdid::fileName), (dir.path() / "preamp.qel").string())
            << "the name of the board the forward annotation makes";
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok));
        d.command(fwdid::start);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(result, dlgid::ok) << viewText() << ::testing::PrintToString(boxes.texts);
    EXPECT_EQ(dlg->packageImage().getState(), CStateImgStatic::success);
    EXPECT_EQ(dlg->netlistImage().getState(), CStateImgStatic::success);
    EXPECT_EQ(dlg->getItemText(fwdid::packageCount), "0 Errors");
    EXPECT_TRUE(dlg->isItemVisible(fwdid::netlistLabel));
    EXPECT_TRUE(fs::exists(mnl));
    EXPECT_EQ(dlg->binaryNetlistPath(), mnl.string());
    // The conversion log held no error: it is gone, its lines are in the view and the log file.
    EXPECT_FALSE(fs::exists(dir.path() / "preamp.log"));
    const std::string log = tsn::test::readFile(dir.path() / "preamp.frwannlog.txt");
    EXPECT_NE(log.find("Netlist"), std::string::npos) << log;
    EXPECT_TRUE(dlg->isItemEnabled(fwdid::openLog));
    dlg->command(fwdid::openLog);
    EXPECT_EQ(host.opened, std::vector<std::string>{dlg->logPath()});

    // The driver on a fresh copy, packaged and netlisted with the same choices.
    tsn::test::TempDir other{"capture-fwd-ref-"};
    test::exampleDesign reference{other.path(), "preamp", test::preampFiles, "preamp.sch"};
    schematic* ref = reference.root;
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ref->package(0, &host.torvy), 0);
    flatDesign flat;
    netlistRequest request{.def = &host.torvy};
    request.design = &flat;
    request.refdesMode = 2;
    request.timeStamp = kFixedTime;
    ASSERT_EQ(ref->writeNetlist(request), 0);
    EXPECT_EQ(tsn::test::readFile(asc), tsn::test::readFile(other.path() / "preamp.asc"));

    // After Continue a new board goes to the wizard with the binary netlist.
    EXPECT_EQ(runForwardAnnotation(host, nullptr, true), 0); // cancelled: nothing further
    EXPECT_TRUE(host.wizard.empty());
}

// The program's document hands the design's log on to its own at every save; the notices the
// packaging and the netlist leave there ("Packaging complete.", "Creating ... netlist...",
// "Netlist completed.") are no errors, and the flow goes on to the binary netlist.
TEST_F(ForwardAnnotation, NoticesHandedOnBySavesAreNoErrors) {
    struct documentHost : testForwardHost {
        shell::messageLog documentLog{"preamp.sch"};
        shell::logErrHandler handler{"Brevane", 0};
        shell::messageLog* messageLogOf(schematic&) override { return &documentLog; }
        int saveSchematic() override {
            const int rc = testForwardHost::saveSchematic();
            handler.forwardLibraryLog(*design->getMessageLog(), &documentLog);
            return rc;
        }
    } documented;
    documented.design = root;
    boxRecorder boxes;
    scripted.host.push([&](dialog& d) {
        d.command(fwdid::start);
        d.command(dlgid::ok);
    });
    dlg = std::make_unique<CForwardAnnotateDlg>(documented, root, true);
    ASSERT_EQ(dlg->run(), dlgid::ok) << viewText() << ::testing::PrintToString(boxes.texts);
    EXPECT_EQ(dlg->getItemText(fwdid::packageCount), "0 Errors");
    EXPECT_EQ(dlg->getItemText(fwdid::netlistCount), "0 Errors") << viewText();
    EXPECT_TRUE(fs::exists(mnl));
}

// AsciiXchg neither in the programs' folder nor on the PATH: the box, the messages and the log
// file name the program and where it was looked for; the run fails and nothing is converted.
TEST_F(ForwardAnnotation, AMissingConverterIsNamedInTheBoxAndTheLog) {
    const fs::path programs = dir.path() / "programs";
    fs::create_directories(programs);
    host.programFolder = programs.string();
    const std::string pathWas = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/usr/bin:/bin", 1);
    boxRecorder boxes;
    const int result = runDialog(true, [&](CForwardAnnotateDlg& d) {
        d.command(fwdid::start);
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok)) << "no Continue after a failed run";
        d.command(dlgid::cancel);
    });
    ::setenv("PATH", pathWas.c_str(), 1);
    EXPECT_EQ(result, dlgid::cancel);
    const std::string missing = "The executable file \"" + (programs / "AsciiXchg").string() + "\" is not found";
    EXPECT_EQ(boxes.texts, std::vector<std::string>{missing});
    EXPECT_NE(viewText().find(missing), std::string::npos) << viewText();
    EXPECT_NE(tsn::test::readFile(dir.path() / "preamp.frwannlog.txt").find(missing), std::string::npos);
    EXPECT_EQ(dlg->netlistImage().getState(), CStateImgStatic::failure);
    EXPECT_FALSE(fs::exists(mnl));
}

// Update mode refuses a board it cannot use before anything runs.
TEST_F(ForwardAnnotation, UpdateModeRefusesABoardItCannotUse) {
    const fs::path board = dir.path() / "board.qel";
    tsn::test::writeFile(board, "board");
    const fs::path readOnly = dir.path() / "ro.qel";
    tsn::test::writeFile(readOnly, "board");
    fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
    const fs::path locked = dir.path() / "locked.qel";
    tsn::test::writeFile(locked, "board");
    // Another process holds the board (a child keeps a write lock while we probe).
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        platform::HeldFileLock held;
        held.lock(locked.string(), false);
        char c = 1;
        (void)!::write(pipeFds[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char ready = 0;
    ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1);

    struct row {
        std::string name, typed, message;
    };
    const row rows[] = {
        {"empty", "", "The NimbPCB file name is not specified"},
        {"missing", (dir.path() / "none.qel").string(), "The NimbPCB file does not exist"},
        {"read-only", readOnly.string(), "File \"" + readOnly.string() + "\" has read-only access"},
        {"locked", locked.string(), "File \"" + locked.string() + "\" is locked by another process"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        boxRecorder boxes;
        runDialog(false, [&](CForwardAnnotateDlg& d) {
            d.setItemText(fwdid::fileName, c.typed);
            d.command(fwdid::start);
        });
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
        EXPECT_EQ(host.saves, 0);
        EXPECT_FALSE(fs::exists(asc));
    }
    ::kill(holder, SIGTERM);
    ::waitpid(holder, nullptr, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// A format that cannot name the netlist, and a save that is refused: the netlist step shows one
// error, nothing is written and Continue stays off.
TEST_F(ForwardAnnotation, NoUsableFormatOrNoSaveStopsBeforeTheNetlist) {
    translatorDef noExt("TORVY");
    struct row {
        const char* name;
        const translatorDef* format;
        int saveAnswer;
        const char* message;
    };
    const row rows[] = {{"no format", nullptr, 0, "Bad Layout format"},
                        {"no extension", &noExt, 0, "Bad Layout format"},
                        {"save refused", &host.torvy, 2669, "Netlist creating preparation failed"}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        host.format = c.format;
        host.saveAnswer = c.saveAnswer;
        boxRecorder boxes;
        const int result = runDialog(true, [&](CForwardAnnotateDlg& d) {
            d.command(fwdid::start);
            d.command(dlgid::ok); // refused while Continue is off
        });
        EXPECT_NE(result, dlgid::ok);
        EXPECT_NE(viewText().find(c.message), std::string::npos) << viewText();
        EXPECT_EQ(dlg->getItemText(fwdid::netlistCount), "1 Errors");
        EXPECT_EQ(dlg->netlistImage().getState(), CStateImgStatic::failure);
        EXPECT_FALSE(fs::exists(asc));
    }
}

// After Continue in update mode: footprint assignment, EcoEditor on the board, then NimbPCB;
// a footprint answer other than 1 stops there. The two-level example names the footprints of
// the template board.
TEST_F(ForwardAnnotation, ContinueUpdatesTheBoardThroughEcoEditor) {
    tsn::test::TempDir two{"capture-fwd-two-"};
    test::exampleDesign twoLevel{two.path(), "twolevel", {"top.sch", "amp.sch", "twolevel.slb"}, "top.sch"};
    schematic* top = twoLevel.root;
    ASSERT_NE(top, nullptr);
    host.design = top;
    host.presetService = "Tarvel"; // the template board works in inches
    const fs::path board = two.path() / "top.qel";
    fs::copy_file(ECO_TEMPLATE, board);
    const fs::path binary = two.path() / "top.mnl";
    boxRecorder boxes;
    scripted.host.push([&](dialog& dl) {
        auto& f = static_cast<CForwardAnnotateDlg&>(dl);
        EXPECT_EQ(f.getItemText(fwdid::fileName), board.string())
            << "the board beside the design is proposed";
        f.command(fwdid::start);
        f.command(dlgid::ok);
    });
    CForwardAnnotateDlg dialogUnderTest(host, top, false);
    ASSERT_EQ(dialogUnderTest.run(), dlgid::ok) << ::testing::PrintToString(boxes.texts);
    ASSERT_TRUE(fs::exists(binary));
    const std::string before = tsn::test::readFile(board);

    host.footprintAnswer = 0;
    EXPECT_FALSE(dialogUnderTest.runFootprintAssignment(binary.string()));
    host.footprintAnswer = 1;
    ASSERT_TRUE(dialogUnderTest.runFootprintAssignment(binary.string()));
    host.programFolder = ECOEDITOR_FOLDER;
    const bool updated = dialogUnderTest.runEcoEditor(board.string());
    EXPECT_TRUE(updated) << ::testing::PrintToString(boxes.texts);
    EXPECT_FALSE(fs::exists(binary));                 // handed over, then deleted
    EXPECT_FALSE(fs::exists(two.path() / "top.LIS")); // read, then deleted
    EXPECT_TRUE(tsn::test::readFile(board) != before) << "EcoEditor saved the merged board";

    // Without a binary netlist EcoEditor is not started.
    boxes.texts.clear();
    EXPECT_FALSE(dialogUnderTest.runEcoEditor(board.string()));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("top.mnl"), std::string::npos);

    EXPECT_TRUE(dialogUnderTest.openInLayoutProgram(board.string()));
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_NE(host.opened[0].find(board.string()), std::string::npos);
}

// A tool that runs past its period: No waits another period, Yes ends it and says so.
TEST_F(ForwardAnnotation, AToolThatDoesNotEndIsAskedAboutEachPeriod) {
    host.waitPeriod = std::chrono::milliseconds(100);
    boxRecorder boxes;
    boxes.answers = {platform::MbResult::No, platform::MbResult::Yes};
    CForwardAnnotateDlg d(host, root, false);
    // Input handled while a tool runs does not start the steps again or close the dialog.
    scripted.host.queueInput([&] {
        d.command(fwdid::start);
        d.command(dlgid::cancel);
    });
    const toolRun run = d.runAndWait({"/bin/sleep", "30"});
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.terminated);
    EXPECT_FALSE(d.ended());
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_NE(boxes.texts[0].find("/bin/sleep has not responding"), std::string::npos);
    EXPECT_EQ(boxes.texts[2], "The operation was interrupted by the user.");

    boxes.texts.clear();
    EXPECT_EQ(d.runAndWait({(dir.path() / "NoSuchTool").string()}).result, 0);
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"The executable file \"" + (dir.path() / "NoSuchTool").string() +
                                       "\" is not found"});
    // A tool that ends is not asked about, however long a loaded machine takes to start it.
    host.waitPeriod = std::chrono::minutes(10);
    boxes.texts.clear();
    EXPECT_EQ(d.runAndWait({"/bin/true"}).result, 1);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

// The tools' logs: markers in any case, "*EOF*" only alone, "Operation is failed" without a
// success line; counts by severity; the view's colours and its log file.
TEST(ToolLogs, LinesBecomeMessagesBySeverity) {
    tsn::test::TempDir dir{"capture-toollog-"};
    struct row {
        const char* name;
        const char* text;
        bool success;
        int errors, warnings;
        std::vector<std::string> lines;
    };
    const row rows[] = {
        {"success line",
         "Reading\nwarning:  odd pad \nSuccess: 3 parts\n",
         true,
         0,
         1,
         {"Reading", "odd pad", "3 parts"}},
        {"eof alone", "*EOF*\n", true, 0, 0, {}},
        {"eof with a blank", "*EOF* \n", false, 1, 0, {"*EOF* ", "Operation is failed"}},
        {"errors, no success",
         "ERROR: no footprint R1\r\nerror:x\n",
         false,
         3,
         0,
         {"no footprint R1", "x", "Operation is failed"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        tsn::test::writeFile(dir.path() / "t.log", c.text);
        CMsgHtmlView view;
        CMsgHtmlLogger logger(nullptr, &view);
        EXPECT_EQ(logger.readToolLog((dir.path() / "t.log").string()), c.success);
        EXPECT_EQ(logger.errors, c.errors);
        EXPECT_EQ(logger.warnings, c.warnings);
        EXPECT_EQ(view.lines(), c.lines);
    }
    CMsgHtmlLogger counter(nullptr, nullptr);
    EXPECT_FALSE(counter.readToolLog((dir.path() / "missing.log").string()));
    EXPECT_EQ(counter.errors, 0);

    // Errors red, warnings black, texts escaped; the log file is appended to, never overwritten.
    tsn::test::writeFile(dir.path() / "f.txt", "earlier run\n");
    CMsgHtmlView view;
    view.setLogFile((dir.path() / "f.txt").string());
    shell::messageLog log("design");
    {
        CMsgHtmlLogger logger(&log, &view);
        log.addMessage(shell::msgRecord("R<1> & C2", shell::severity::error, 5, "", "", "", 0));
        log.addMessage(shell::msgRecord("", shell::severity::error, 5, "", "", "", 0));
        log.addMessage(shell::msgRecord("check", shell::severity::warning, 5, "", "", "", 0));
        EXPECT_EQ(logger.errors, 1);
        EXPECT_EQ(logger.warnings, 1);
    }
    view.addRule();
    view.closeLogFile();
    EXPECT_NE(view.html().find("<font color=\"#C80000\">R&lt;1&gt; &amp; C2</font>"), std::string::npos)
        << view.html();
    EXPECT_NE(view.html().find("<font color=\"#000000\">check</font>"), std::string::npos);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "f.txt"), "earlier run\nR<1> & C2\ncheck\n\n");
}

} // namespace
} // namespace capture
