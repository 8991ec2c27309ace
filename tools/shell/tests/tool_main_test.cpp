#include "toolshell/command_line.h"
#include "toolshell/file_dialogs.h"
#include "toolshell/status_lines.h"
#include "toolshell/tool_shell.h"

#include "boarddb/args.h"
#include "boarddb/errors.h"
#include "boarddb/lang.h"

#include "platform/message_box.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace toolshell;

// A window host that records what the shell asks of it and answers dialogs from a script.
struct RecordingHost final : ToolHost {
    struct Log {
        bool started = false;
        std::optional<bool> completionBox;
        std::vector<std::pair<int, std::string>> statusLines;
        std::vector<FileDialogRequest> dialogs;
        std::optional<std::string> dialogAnswer;
        bool escape = false;
    };
    explicit RecordingHost(Log& log) : log_(log) {}
    bool canAskUser() const override { return true; }
    void jobStarting(std::string_view) override { log_.started = true; }
    void statusLineChanged(int line, std::string_view text) override {
        log_.statusLines.emplace_back(line, text);
    }
    bool escapePressed() override { return std::exchange(log_.escape, false); }
    bool flashRequested() override { return false; }
    void flashCaption() override {}
    std::optional<std::string> runFileDialog(const FileDialogRequest& request) override {
        log_.dialogs.push_back(request);
        return log_.dialogAnswer;
    }
    void jobEnded(bool completionBox, std::string_view) override { log_.completionBox = completionBox; }
    Log& log_;
};

class ToolMainTest : public ::testing::Test {
protected:
    int run(std::vector<std::string> args, std::function<int32_t()> job, bool withWindowHost = true) {
        args.insert(args.begin(), "Tool");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        WindowHostFactory factory;
        if (withWindowHost)
            factory = [this](bool showWindow) {
                shown = showWindow;
                return std::make_unique<RecordingHost>(log);
            };
        return ToolMain(ToolDefinition{"Test Tool", std::move(job)}, int(argv.size()), argv.data(), factory);
    }

    tsn::test::TempDir work{"tool-main-", true};
    RecordingHost::Log log;
    std::optional<bool> shown;
};

TEST_F(ToolMainTest, ExitStatusTellsWhetherTheJobSucceeded) {
    EXPECT_EQ(run({"-b"}, [] { return 1; }), ExitSuccess);
    EXPECT_EQ(run({"-b"}, [] { return 0; }), ExitJobFailed);
}

TEST_F(ToolMainTest, CompletionBoxOnlyWithoutBatchOrCloseSwitch) {
    run({}, [] { return 0; });
    EXPECT_TRUE(log.started);
    EXPECT_EQ(log.completionBox, true);
    EXPECT_EQ(shown, true);

    log = {};
    run({"-k"}, [] { return 1; });
    EXPECT_EQ(log.completionBox, false);
    EXPECT_EQ(shown, false); // the window stays hidden

    log = {};
    shown.reset();
    run({"-b"}, [] { return 1; });
    EXPECT_FALSE(shown.has_value()); // a batch run makes no window at all
    EXPECT_FALSE(log.started);
}

TEST_F(ToolMainTest, HeadlessRunShowsTheCompletionBoxThroughTheLog) {
    std::vector<platform::MessageBoxRequest> boxes;
    auto previous = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return platform::MbResult::Ok;
    });
    run(
        {}, [] { return 1; }, false);
    run(
        {"-b"}, [] { return 1; }, false);
    platform::setMessageBoxSink(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Processing completed");
    EXPECT_EQ(boxes[0].caption, "Test Tool");
}

TEST_F(ToolMainTest, OpenDialogStartsFromTheOutputNameAndKeepsTheChosenCase) {
    log.dialogAnswer = "/Work/Chosen Netlist.ASC";
    int32_t opened = -1;
    std::string loaded;
    run({"", "Out/Board.mnl"}, [&] {
        opened = UFileOpenDialog("Open", "ASCII|*.asc", ".asc");
        loaded = LoadFilename;
        return 1;
    });
    ASSERT_EQ(log.dialogs.size(), 1u);
    EXPECT_FALSE(log.dialogs[0].save);
    EXPECT_EQ(log.dialogs[0].initialPath, "Out/Board.asc");
    EXPECT_EQ(log.dialogs[0].defaultExtension, "asc");
    ASSERT_EQ(log.dialogs[0].filters.size(), 1u);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(loaded, "/Work/Chosen Netlist.ASC");

    log.dialogAnswer.reset();
    run({"", "Out/Board.mnl"}, [&] {
        opened = UFileOpenDialog("Open", "ASCII|*.asc", ".asc");
        loaded = LoadFilename;
        return 1;
    });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(loaded, "Out/Board.asc");
}

TEST_F(ToolMainTest, BatchRunNeverOpensADialog) {
    int32_t opened = -1;
    int32_t saved = -1;
    std::string saveName;
    run({"-b", "In/Board.asc"}, [&] {
        opened = UFileOpenDialog("Open", "ASCII|*.asc", ".asc");
        saved = UFileSaveDialog("Save", "Netlist|*.mnl|Binary|*.qel", ".mnl");
        saveName = SaveFilename;
        return 1;
    });
    EXPECT_TRUE(log.dialogs.empty());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(saveName, "In/Board.mnl");
}

TEST_F(ToolMainTest, InterruptIsReportedOnceAsEscapeThenAsSet) {
    std::vector<int32_t> polls;
    run({"-b"}, [&] {
        polls.push_back(AskInterrupt());
        std::raise(SIGINT); // stands for ESC
        polls.push_back(AskInterrupt());
        polls.push_back(AskInterrupt());
        AskInterruptReset();
        polls.push_back(AskInterrupt());
        return 1;
    });
    EXPECT_EQ(polls, (std::vector<int32_t>{0, 27, 1, 0}));

    polls.clear();
    run({}, [&] {
        log.escape = true; // ESC in the tool window
        polls.push_back(AskInterrupt());
        return 1;
    });
    EXPECT_EQ(polls, (std::vector<int32_t>{27}));
}

TEST_F(ToolMainTest, StatusLinesAreKeptAndDrawn) {
    run({}, [] {
        UStatusLine(2, "first");
        UStatusLine(2, "second, longer");
        UStatusLine(2, "third");
        EXPECT_EQ(UStatusLine(101, "ignored"), 0);
        UStatusLine(100, std::string(300, 'x').c_str());
        return 1;
    });
    EXPECT_EQ(statusLineText(2), "third");
    EXPECT_EQ(statusLineText(100).size(), StatusLineTextMax);
    EXPECT_EQ(statusLineText(101), "");
    ASSERT_EQ(log.statusLines.size(), 4u);
    EXPECT_EQ(log.statusLines[1], (std::pair<int, std::string>{2, "second, longer"}));
}

TEST_F(ToolMainTest, DebugSwitchesNeedQelDebug) {
    uint8_t mode = 9;
    run({"-b", "-a"}, [&] {
        mode = DebugMode;
        return 1;
    });
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(fs::exists(work / "debug.lis"));

    setenv("QELDEBUG", "1", 1);
    run({"-b", "-a"}, [&] {
        mode = DebugMode;
        return 1;
    });
    unsetenv("QELDEBUG");
    DebugEnabled = 0;
    DebugMode = 0;
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(fs::exists(work / "debug.lis"));
}

TEST(ToolFatalReport, LineHasSevenDigitsAndAPoint) {
    EXPECT_EQ(fatalReportLine(32903, ""), "Error code 0032.903");
    EXPECT_EQ(fatalReportLine(32908, "Cannot find LAYOUT.CTL"),
              "Error code 0032.908 (Cannot find LAYOUT.CTL)");
    EXPECT_EQ(fatalReportLine(2, "x"), "Error code 0000.002 (x)");
}

using ToolFatalDeathTest = ToolMainTest;

TEST_F(ToolFatalDeathTest, FatalReportEndsWithSixAfterTheJobsAbortStep) {
    const auto fatalJob = [] {
        setJobAbortStep([](std::string_view line) { tsn::test::writeFile("aborted.txt", line); });
        UFatalError(1234, "Job gave up");
        return 1;
    };
    EXPECT_EXIT(run({"-b"}, fatalJob), ::testing::ExitedWithCode(ExitFatal), "");
    EXPECT_EQ(tsn::test::readFile(work / "aborted.txt"), "Error code 0001.234 (Job gave up)");
    EXPECT_NE(tsn::test::readFile(work / "layout.log").find("Error code 0001.234 (Job gave up)"),
              std::string::npos);
}

TEST_F(ToolFatalDeathTest, LibraryFatalErrorsEndThroughTheExitCallback) {
    // A code that fits an exit status is that status; a larger one must not read as success.
    EXPECT_EXIT(run({"-b"},
                    [] {
                        ComErrVoid(77);
                        return 1;
                    }),
                ::testing::ExitedWithCode(77), "");
    EXPECT_EXIT(run({"-b"},
                    [] {
                        ComErrVoid(5200128);
                        return 1;
                    }),
                ::testing::ExitedWithCode(ExitFatal), "");
    // A fatal error while the abort step runs takes the short way out.
    EXPECT_EXIT(run({"-b"},
                    [] {
                        setJobAbortStep([](std::string_view) { UFatalError(2, "again"); });
                        ComErrVoid(21412);
                        return 1;
                    }),
                ::testing::ExitedWithCode(ExitFatal), "");
    EXPECT_EXIT(UStatusLine(-1, "x"), ::testing::ExitedWithCode(ExitFatal), "");
}

TEST_F(ToolFatalDeathTest, MissingCatalogueAndWrongVersionAreFatalReports) {
    tsn::test::TempDir emptyHome("tool-home-");
    EXPECT_EXIT(
        {
            setenv("TSN_HOME", emptyHome.path().c_str(), 1);
            run({"-b"}, [] { return 1; });
        },
        ::testing::ExitedWithCode(ExitFatal), "");
    EXPECT_NE(tsn::test::readFile(work / "layout.log").find("Error code 0032.908 (Cannot find LAYOUT.CTL)"),
              std::string::npos);

    tsn::test::writeFile(emptyHome / "Tessarine" / "1.1" / "LAYOUT.CTL", "not a catalogue");
    EXPECT_EXIT(
        {
            setenv("TSN_HOME", emptyHome.path().c_str(), 1);
            run({"-b"}, [] { return 1; });
        },
        ::testing::ExitedWithCode(ExitFatal), "");
    EXPECT_NE(tsn::test::readFile(work / "layout.log").find("Error code 0032.909 (Cannot read LAYOUT.CTL)"),
              std::string::npos);

    HeadlessHost host;
    EXPECT_EXIT(UiInit(9201, host, nullptr, "Test Tool"), ::testing::ExitedWithCode(ExitFatal), "");
    EXPECT_NE(tsn::test::readFile(work / "layout.log")
                  .find("Error code 0032.903 (Incompatible version of Library)"),
              std::string::npos);
}

TEST_F(ToolMainTest, SwitchSChainsOnlyToAnInstalledProgram) {
    // An install root with the catalogue and font of the build, and the old host program.
    tsn::test::TempDir home("tool-home-");
    const fs::path product = home / "Tessarine" / "1.1";
    const fs::path built = tsn::test::installRoot() / "Tessarine" / "1.1";
    fs::create_directories(product);
    for (const char* file : {"LAYOUT.CTL", "Layout.fnt"})
        fs::create_symlink(built / file, product / file);
    const std::string previousHome = tsn::test::installRoot().string();
    setenv("TSN_HOME", home.path().c_str(), 1);

    EXPECT_EQ(run({"-b", "-s"}, [] { return 1; }), ExitSuccess); // not installed: nothing happens

    const fs::path marker = work / "chained.txt";
    tsn::test::writeFile(product / "TORVY.EXE", "#!/bin/sh\necho chained > '" + marker.string() + "'\n");
    fs::permissions(product / "TORVY.EXE", fs::perms::owner_all);
    EXPECT_EQ(run({"-b", "-s"}, [] { return 1; }), ExitSuccess);
    setenv("TSN_HOME", previousHome.c_str(), 1);
    EXPECT_TRUE(tsn::test::waitUntil([&] { return fs::exists(marker); }))
        << "the chained program did not run";
}

} // namespace
