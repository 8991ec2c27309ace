// The crash reporter: a crashing process leaves a report in this user's crash folder, made
// anew under a name of its own, and ends with a failure; a second report in a process
// writes nothing; a custom error writes its own header.
#include "capture/shell/crash_reporter.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace capture {
namespace {

// Makes forked children crash and reads the reports they leave, while custom errors are reported
// in the test process itself. The fixture points XDG_STATE_HOME at a temporary folder before any
// fork, so the children inherit it and the parent knows where to look. The parent waits for a
// child to end before it lists the folder. Reporting works once per process, so the test that
// reports in this process has to rearm the reporter between reports.
std::vector<std::filesystem::path> crashLogsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        out.push_back(e.path());
    return out;
}

struct crashFolderTest : ::testing::Test {
    tsn::test::TempDir dir;
    // Member initialisers run before the constructor's body, so this still reads the value from
    // before setenv replaces it.
    std::string oldState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    crashFolderTest() { ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1); }
    ~crashFolderTest() override {
        if (oldState.empty())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", oldState.c_str(), 1);
    }
    std::filesystem::path folder() const { return dir.path() / "Tessarine" / "crash"; }
};

TEST(CrashReporter, ExceptionCodeTexts) {
    EXPECT_STREQ(exceptionCodeText(0xc0000005), "an Access Violation");
    EXPECT_STREQ(exceptionCodeText(0xe06d7363), "a Microsoft C++ Exception");
    EXPECT_STREQ(exceptionCodeText(0x12345678), "an Unknown exception type");
    // The signal's own code picks the text: SIGFPE with FPE_INTDIV becomes the integer division,
    // not a general arithmetic error.
    EXPECT_STREQ(exceptionCodeText(signalExceptionCode(SIGFPE, FPE_INTDIV)), "an Integer Divide by Zero");
    EXPECT_STREQ(exceptionCodeText(signalExceptionCode(SIGSEGV, 0)), "an Access Violation");
}

TEST_F(crashFolderTest, ACrashWritesAReportAndEndsInFailure) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // If raise returned, _exit(0) would end the child as a success, which the parent's checks
    // reject. _exit also keeps the child from running the rest of the tests.
    if (child == 0) {
        installCrashReporter("NimbCapture");
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a crash never ends as a success";
    // The child must die of the signal itself, so the parent sees SIGSEGV and not just a nonzero
    // exit code.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
    const auto logs = crashLogsIn(folder());
    ASSERT_EQ(logs.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is this user's alone";
    ASSERT_EQ(::stat(logs[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = tsn::test::readFile(logs[0]);
    EXPECT_NE(text.find("NimbCapture caused an Access Violation (0xc0000005"), std::string::npos) << text;
    EXPECT_NE(text.find("Exception handler called in ExceptionAttacher"), std::string::npos);
    EXPECT_NE(text.find("Stack:"), std::string::npos);
    // The closing line carries the file's own name, which shows that the report was written to its
    // end.
    EXPECT_NE(text.find("===== [end of " + logs[0].filename().string() + "] ====="), std::string::npos);
}

// kill -11 from another process: the report read the sender's process id, which the system
// puts where a fault's address goes, as the address of an access violation.
TEST_F(crashFolderTest, ASignalFromAnotherProcessNamesTheSenderAndAFaultItsAddress) {
    // Returns the report of one child, killed by this process when sent is true, else by its own
    // bad write. The checks inside are EXPECT because ASSERT needs a function that returns
    // nothing.
    auto reportOf = [&](bool sent) {
        // The child writes a byte once its handler is installed. Without that wait the kill could
        // arrive first and end the child with no report.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            installCrashReporter("NimbCapture");
            // The volatile store must really happen, as its fault address 0x40 is what the report
            // has to name.
            if (!sent)
                *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(0x40)) = 1;
            (void)!::write(ready[1], "r", 1);
            // pause returns after a handled signal, so the loop keeps the child alive until a
            // signal ends it.
            for (;;)
                ::pause();
        }
        char byte = 0;
        // The faulting child dies before it writes. Reading then would block for good, since the
        // parent holds the pipe's write end open itself.
        if (sent) {
            EXPECT_EQ(::read(ready[0], &byte, 1), 1);
            ::kill(child, SIGSEGV);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        ::close(ready[0]);
        ::close(ready[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
        const auto logs = crashLogsIn(folder());
        EXPECT_EQ(logs.size(), 1u);
        std::string text = logs.empty() ? "" : tsn::test::readFile(logs[0]);
        // Both calls use the same folder, so the reports are removed to let the next call find
        // exactly one.
        for (const auto& l : logs)
            std::filesystem::remove(l);
        return text;
    };
    const std::string sentText = reportOf(true);
    char pidHex[32];
    // Prints the sender's process id as an address would look, to prove that it does not appear as
    // one.
    std::snprintf(pidHex, sizeof pidHex, "%p", reinterpret_cast<void*>(static_cast<uintptr_t>(::getpid())));
    EXPECT_EQ(sentText.find("Access to location"), std::string::npos) << sentText;
    EXPECT_EQ(sentText.find(pidHex), std::string::npos) << sentText;
    EXPECT_NE(sentText.find("Signal 11 was sent by process " + std::to_string(::getpid()) + " (user " +
                            std::to_string(::getuid()) + ")"),
              std::string::npos)
        << sentText;

    const std::string faultText = reportOf(false);
    EXPECT_NE(faultText.find("Access to location 0x40 caused an access violation."), std::string::npos)
        << faultText;
    EXPECT_EQ(faultText.find("was sent by process"), std::string::npos) << faultText;
}

TEST_F(crashFolderTest, ReportsOncePerProcessAndNeverOverAnOlderFile) {
    // An earlier report in this process would otherwise make the first call here write nothing.
    rearmCrashReporterForTest();
    std::filesystem::create_directories(folder());
    const std::filesystem::path first = reportCustomError(5);
    ASSERT_FALSE(first.empty());
    const std::string text = tsn::test::readFile(first);
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(text.rfind("NimbCapture caused custom error with code 5\n", 0), 0u) << text;
    EXPECT_EQ(text.find("access violation"), std::string::npos);
    EXPECT_TRUE(reportCustomError(6).empty()) << "the second report of a process writes nothing";
    EXPECT_EQ(crashLogsIn(folder()).size(), 1u);
    // Stands in for a new process: the next report may be written, and must take another name
    // because the first file is still there.
    rearmCrashReporterForTest();
    const std::filesystem::path second = reportCustomError(7);
    EXPECT_NE(second, first) << "each report is a file of its own";
    EXPECT_EQ(tsn::test::readFile(first), text) << "an older report is left as it was";
    // Leaves the reporter ready for later tests, including children, which inherit its state
    // through fork.
    rearmCrashReporterForTest();
}

} // namespace
} // namespace capture
