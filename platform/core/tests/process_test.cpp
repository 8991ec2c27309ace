#include "platform/process.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

using namespace platform;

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
