#include "platform/process.h"
#include "platform/paths.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

TEST(Process, AwkwardFileNamesArriveAsOneUnchangedArgument) {
    tsn::test::TempDir dir("platform-test-");
    tsn::test::writeFile(dir / "source", "payload");
    for (const std::string name :
         {"two words.sch", "it's \"quoted\".sch", "a;rm -rf x.sch", "$HOME `x`.sch"}) {
        auto result = runProcess({"cp", (dir / "source").string(), (dir / name).string()});
        ASSERT_TRUE(result.started) << result.error;
        EXPECT_EQ(result.exitCode, 0) << name;
        EXPECT_EQ(tsn::test::readFile(dir / name), "payload") << name;
    }
}

TEST(Process, ExitCodesAndMissingPrograms) {
    EXPECT_EQ(runProcess({"false"}).exitCode, 1);
    ProcessOptions inRoot;
    inRoot.workingDirectory = "/";
    EXPECT_EQ(runProcess({"test", "-d", "proc"}, inRoot).exitCode, 0);
    auto missing = runProcess({"no-such-program-here"});
    EXPECT_TRUE(!missing.started || missing.exitCode == 127);
    EXPECT_FALSE(runProcess({}).started);
}

TEST(Process, StartWithoutWaitingThenWait) {
    ProcessOptions options;
    options.wait = false;
    auto result = runProcess({"sh", "-c", "exit 3"}, options);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(waitForProcess(result.pid), 3);
}

// Whether the process is a child of this one that has not been collected: running yet, or
// ended and left defunct. Process ids come round again on a busy machine, so an entry under the
// same number that belongs to another parent is not it.
bool stillOurChild(int pid) {
    const std::optional<std::string> stat = tsn::test::tryReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return false;
    const size_t close = stat->rfind(')');
    char state = 0;
    int parent = 0;
    return close != std::string::npos &&
           std::sscanf(stat->c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid();
}

// A program started and forgotten is collected when it ends: no defunct entry stays behind for
// the rest of the session (a defunct child keeps its /proc entry until someone waits for it).
TEST(Process, DetachedStartsLeaveNoDefunctChildren) {
    std::vector<int> pids;
    for (int i = 0; i < 5; ++i) {
        const auto started = startDetached({"true"});
        ASSERT_TRUE(started.started) << started.error;
        pids.push_back(started.pid);
    }
    for (const int pid : pids)
        EXPECT_TRUE(tsn::test::waitUntil([&] { return !stillOurChild(pid); }))
            << "pid " << pid << " is left defunct";
}

// A run that is polled while it goes on, and one that is stopped: a program that ignores the
// polite request is ended hard, and both are collected. Each child says through a file when it
// has got so far, so that a loaded machine only makes the test slower.
TEST(Process, PollWhileRunningAndStopAHangingProgram) {
    tsn::test::TempDir dir("platform-process-");
    ProcessOptions options;
    options.wait = false;
    const std::string go = (dir / "go").string();
    auto quick =
        runProcess({"sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.02; done; exit 4", "sh", go}, options);
    ASSERT_TRUE(quick.started);
    EXPECT_FALSE(pollProcess(quick.pid).has_value()) << "still waiting for its go";
    tsn::test::writeFile(go, "");
    std::optional<int> code;
    EXPECT_TRUE(tsn::test::waitUntil([&] { return (code = pollProcess(quick.pid)).has_value(); }))
        << "the quick program never ended";
    EXPECT_EQ(code, 4);

    // The stubborn one says when its trap is set: a stop before then would end it by TERM.
    const std::string trapped = (dir / "trapped").string();
    auto stubborn = runProcess(
        {"sh", "-c", "trap '' TERM; : > \"$1\"; while :; do sleep 0.05; done", "sh", trapped}, options);
    ASSERT_TRUE(stubborn.started);
    EXPECT_TRUE(tsn::test::waitUntil([&] { return std::filesystem::exists(trapped); }))
        << "the stubborn program never set its trap";
    EXPECT_EQ(stopProcess(stubborn.pid, 200), 128 + 9);
    EXPECT_FALSE(stillOurChild(stubborn.pid)) << "the stopped program was collected";
}

// A companion program is the one in the programs' folder, else the one on PATH; when neither
// exists, the path in the folder (which a message names). A file that may not run does not count.
TEST(Process, CompanionProgramsBesideThenOnThePath) {
    tsn::test::TempDir dir("platform-companion-");
    namespace fs = std::filesystem;
    const fs::path bin = dir / "bin", onPath = dir / "path";
    fs::create_directories(bin);
    fs::create_directories(onPath);
    const auto program = [](const fs::path& p, bool runnable) {
        tsn::test::writeFile(p, "#!/bin/sh\n");
        fs::permissions(p, runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    };
    program(bin / "Both", true);
    program(onPath / "Both", true);
    program(onPath / "OnPath", true);
    program(bin / "NotRunnable", false);
    program(onPath / "NotRunnable", true);
    const std::string pathWas = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nonexistent::" + onPath.string()).c_str(), 1);
    EXPECT_EQ(companionProgram("Both", bin), bin / "Both");
    EXPECT_EQ(companionProgram("OnPath", bin), onPath / "OnPath");
    EXPECT_EQ(companionProgram("NotRunnable", bin), onPath / "NotRunnable");
    EXPECT_EQ(companionProgram("Missing", bin), bin / "Missing");
    // Without a folder: the running program's own.
    EXPECT_EQ(companionProgram("Missing"), programDir() / "Missing");
    ::setenv("PATH", pathWas.c_str(), 1);
}

} // namespace
